// The layout check of the ticket window at its default size, an order of each class staged, in
// both themes: every drawn text inside its place and none over another; and the check's own test
// of a text that must be seen whole. The ticket with the problem Review found, and at a larger
// font size, is checked in ticket_problem_layout_check_test.cpp.
#include "kit_harness.h"
#include "layout_check.h"

#include "../order_ticket/ticket_harness.h"

#include <kovex/features/order_ticket/ticket_actions.h>
#include <kovex/features/order_ticket/ticket_staging.h>
#include <kovex/kit/theme/theme_presets.h>

#include <gui/elements/div.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <tuple>

namespace kovex::features {
namespace {

using order_ticket::testing::TicketHarness;
using testing::expect_no_faults;
using testing::theme_name;
using testing::themes;

// The ticket window at its default size, an order of each class staged.
class TicketLayoutCheck : public ::testing::TestWithParam<std::tuple<core::LinkKind, kit::ThemePreset>> { };

TEST_P(TicketLayoutCheck, EveryTextOfTheTicketFitsItsPlaceAndNoneOverlapsAnother)
{
    auto const [order_class, theme] = GetParam();
    TicketHarness h;
    kit::testing::load_fonts_and_icons(h.t);
    kit::set_theme_preset(theme, h.app());
    h.window->resize({ 340, 640 });
    h.draw_panel = true;
    h.quote("AAPL", 188.9, 188.92, 188.91);
    h.act([class_ = order_class](order_ticket::OrderTicket& t, gui::Window& w, auto& cx) {
        order_ticket::stage_order(t, { .symbol = "AAPL", .price = 186.25, .quantity = 1500 }, w, cx);
        order_ticket::set_order_class(t, class_, w, cx);
    });
    for (int frame = 0; frame < 2; ++frame) {
        h.window->refresh();
        h.t.run_until_parked();
    }
    testing::GlyphReader const reader(h.app());
    auto const class_name = core::enum_name(order_class, core::link_kind_names);
    expect_no_faults("ticket-" + std::string(class_name.empty() ? "OCO" : class_name) + "-" + theme_name(theme),
        *h.window, testing::text_faults(*h.window, testing::drawn_texts(*h.window, h.app(), reader)));
}

INSTANTIATE_TEST_SUITE_P(OrderClasses, TicketLayoutCheck,
    ::testing::Combine(::testing::Values(core::LinkKind::Single, core::LinkKind::Bracket, core::LinkKind::Oto,
                           core::LinkKind::Oco, core::LinkKind::Otoco),
        ::testing::ValuesIn(themes)),
    [](auto const& info) {
        auto const name = core::enum_name(std::get<0>(info.param), core::link_kind_names);
        return std::string(name.empty() ? "OCO" : name) + theme_name(std::get<1>(info.param));
    });

// The check of a text that must be seen, on windows drawn for it: a scrolled box over a fixed
// footer holds the text, wrapped or not, whole, cut at the box's edge, or under an opaque box.
TEST(LayoutCheckFaults, ATextToSeeIsFoundOverItsLinesAndFaultedWhenCutAtAScrolledEdgeOrUnderABox)
{
    struct Case {
        char const* what;
        float top; // of the text in the scrolled box, 100 high
        bool covered;
        char const* fault; // what the fault says, or none
    };
    std::array<Case, 4> const cases { {
        { "whole", 20, false, nullptr },
        { "cut at the scrolled box's edge", 90, false, "is cut by its clip" },
        { "under an opaque box", 20, true, "lies under" },
        { "scrolled out of sight", 300, false, "is not shown whole anywhere" },
    } };
    std::array<std::string, 1> const wanted { "There's no open position to protect" };
    for (auto const& [what, top, covered, fault] : cases) {
        SCOPED_TRACE(what);
        gui::TestApp t;
        kit::testing::load_fonts_and_icons(t);
        auto& window = t.draw({ 200, 140 }, [&] {
            auto scrolled = gui::div();
            scrolled.relative()
                .h(gui::px(100))
                .overflow_y_scroll()
                .child(gui::div().h(gui::px(400)))
                .child(gui::div()
                           .absolute()
                           .top(gui::px(top))
                           .left(gui::px(0))
                           .w(gui::px(150))
                           .font_family("Inter")
                           .text_size(gui::px(12))
                           .child(wanted.front()));
            auto page = gui::div();
            page.relative()
                .size_full()
                .flex()
                .flex_col()
                .child(std::move(scrolled))
                .child(gui::div().h(gui::px(40)).bg(gui::black()));
            if (covered)
                page.child(gui::div().absolute().top(gui::px(25)).left(gui::px(0)).size(gui::px(60)).bg(gui::black()));
            return page;
        });
        testing::GlyphReader const reader(t.app());
        auto const faults = testing::unseen_text_faults(window, testing::drawn_texts(window, t.app(), reader), wanted);
        if (!fault) {
            EXPECT_TRUE(faults.empty()) << faults.front();
            continue;
        }
        ASSERT_FALSE(faults.empty());
        EXPECT_NE(faults.front().find(fault), std::string::npos) << faults.front();
    }
}

} // namespace
} // namespace kovex::features
