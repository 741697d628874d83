// The layout check of the ticket window at its default size, an order of each class staged, in
// both themes: every drawn text inside its place and none over another; and of the ticket with
// the problem Review found, docked in the sidebar and in its own window at a laptop's and a
// desktop's screen: the problem's text seen whole, not under the footer.
#include "kit_harness.h"
#include "layout_check.h"
#include "ticket_on_screen.h"

#include "../order_ticket/ticket_harness.h"

#include <kovex/features/order_ticket/ticket_actions.h>
#include <kovex/features/order_ticket/ticket_staging.h>
#include <kovex/kit/theme/theme_presets.h>

#include <gui/elements/div.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace kovex::features {
namespace {

using order_ticket::testing::TicketHarness;
using testing::expect_no_faults;
using testing::theme_name;
using testing::themes;
using testing::TicketHost;
using testing::TicketOnScreen;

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

// A problem that refuses Review, how the ticket comes to have it, and the text that says it.
struct ProblemCase {
    char const* name;
    void (*make)(TicketOnScreen&);
    char const* text;
};

constexpr std::array<ProblemCase, 2> problem_cases { {
    { "OcoWithoutPosition",
        [](TicketOnScreen& s) {
            s.act([](order_ticket::OrderTicket& t, gui::Window& w, auto& cx) {
                order_ticket::set_order_class(t, core::LinkKind::Oco, w, cx);
            });
            s.type_into(s.ticket().linked_children.front().price_input, "180");
            // Scrolled to the end before Review, the problem appears below what was shown.
            s.scroll_form(true);
        },
        "There's no open position to protect" },
    { "BracketWithoutStopLoss",
        [](TicketOnScreen& s) {
            s.act([](order_ticket::OrderTicket& t, gui::Window& w, auto& cx) {
                order_ticket::set_order_class(t, core::LinkKind::Bracket, w, cx);
            });
            s.type_into(s.ticket().stop_loss_input.input, "");
        },
        "Enter an offset" },
} };

struct TicketScreen {
    float width { 0 };
    float height { 0 };
    float scale { 1 };
};
constexpr std::array<TicketScreen, 2> ticket_screens { { { 1280, 720 }, { 1920, 1080 } } };
// Logical sizes, the last a screen of 2560 × 1440 at scale 2.
constexpr std::array<TicketScreen, 3> larger_screens { { { 1280, 720 }, { 1920, 1080 }, { 1280, 720, 2 } } };
constexpr std::array<TicketHost, 2> hosts { TicketHost::Sidebar, TicketHost::OwnWindow };

// The faults of the ticket's own texts (the rest of the main window has its own check), and of
// each of `wanted` unless it is seen whole.
std::vector<std::string> ticket_faults(TicketOnScreen& s, std::span<std::string const> wanted)
{
    auto& window = s.window();
    testing::GlyphReader const reader(s.w.app());
    auto texts = testing::drawn_texts(window, s.w.app(), reader);
    auto const ticket = s.w.test().bounds(window, "oet");
    if (!ticket)
        return { "the ticket is not drawn" };
    std::erase_if(texts, [&](testing::DrawnText const& text) {
        return testing::overhang(text.box, *ticket).x > 0 || testing::overhang(text.box, *ticket).y > 0;
    });
    auto faults = testing::text_faults(window, texts);
    for (auto& fault : testing::unseen_text_faults(window, texts, wanted))
        faults.push_back(std::move(fault));
    return faults;
}

class TicketProblemLayoutCheck
    : public ::testing::TestWithParam<std::tuple<ProblemCase, TicketHost, TicketScreen, kit::ThemePreset>> { };

TEST_P(TicketProblemLayoutCheck, TheProblemReviewFindsIsSeenWholeAndEveryTextOfTheTicketFits)
{
    auto const [problem, host, screen, theme] = GetParam();
    TicketOnScreen s({ screen.width, screen.height }, host, theme);
    problem.make(s);
    s.w.test().click(s.window(), gui::ElementId("oet-submit"));
    s.redraw();
    EXPECT_TRUE(s.ticket().show_field_errors) << "Review was refused";
    auto& window = s.window();
    std::array<std::string, 1> const wanted { problem.text };
    auto const faults = ticket_faults(s, wanted);
    expect_no_faults(std::string("ticket-problem-") + problem.name + "-" + testing::host_name(host) + "-"
            + std::to_string(static_cast<int>(screen.width)) + "x" + std::to_string(static_cast<int>(screen.height))
            + "-" + theme_name(theme),
        window, faults);
}

INSTANTIATE_TEST_SUITE_P(Problems, TicketProblemLayoutCheck,
    ::testing::Combine(::testing::ValuesIn(problem_cases), ::testing::ValuesIn(hosts),
        ::testing::ValuesIn(ticket_screens), ::testing::ValuesIn(themes)),
    [](auto const& info) {
        auto const screen = std::get<2>(info.param);
        return std::string(std::get<0>(info.param).name) + testing::host_name(std::get<1>(info.param))
            + std::to_string(static_cast<int>(screen.width)) + "x" + std::to_string(static_cast<int>(screen.height))
            + theme_name(std::get<3>(info.param));
    });

// The ticket at font size "Larger" (a quarter larger), docked and in its own window: its labels
// grow with its values and buttons, every text fits its place, the order's cost with the buying
// power left is shown whole at the form's end, and the footer's controls are in reach (the main
// button's label, one line, may end in an ellipsis).
class TicketLargerLayoutCheck : public ::testing::TestWithParam<std::tuple<TicketHost, TicketScreen>> { };

TEST_P(TicketLargerLayoutCheck, EveryTextFitsItsPlaceAndTheCostIsShownWhole)
{
    auto const [host, screen] = GetParam();
    TicketOnScreen s({ screen.width, screen.height }, host, kit::ThemePreset::Dark, 1.25F);
    auto& window = s.window();
    window.set_scale_factor(screen.scale);
    // The window of 340 × 640 scrolls its form to the cost.
    s.scroll_form(true);
    // A limit buy of one AAPL at 188.91 against 2,569,126.54 of buying power.
    std::array<std::string, 3> const wanted { "Est. cost", "$188.91", "\u00b7 BP left $2,568,937.63" };
    auto faults = ticket_faults(s, wanted);
    std::array<gui::ElementId, 3> const controls { gui::ElementId("oet-submit"), gui::ElementId("oet-skip-preview"),
        gui::ElementId("oet-cancel") };
    std::array<gui::ElementId, 1> const scopes { gui::ElementId("oet") };
    for (auto& fault : testing::control_faults(window, controls, scopes))
        faults.push_back(std::move(fault));
    auto const at
        = "x" + std::to_string(static_cast<int>(screen.height)) + "@" + std::to_string(static_cast<int>(screen.scale));
    expect_no_faults(std::string("ticket-larger-") + testing::host_name(host) + "-"
            + std::to_string(static_cast<int>(screen.width)) + at,
        window, faults);
}

INSTANTIATE_TEST_SUITE_P(Hosts, TicketLargerLayoutCheck,
    ::testing::Combine(::testing::ValuesIn(hosts), ::testing::ValuesIn(larger_screens)), [](auto const& info) {
        auto const screen = std::get<1>(info.param);
        return testing::host_name(std::get<0>(info.param)) + std::to_string(static_cast<int>(screen.width)) + "x"
            + std::to_string(static_cast<int>(screen.height)) + "at" + std::to_string(static_cast<int>(screen.scale));
    });

} // namespace
} // namespace kovex::features
