// The layout check of the ticket window at its default size, an order of each class staged, in
// both themes: every drawn text inside its place and none over another.
#include "kit_harness.h"
#include "layout_check.h"

#include "../order_ticket/ticket_harness.h"

#include <kovex/features/order_ticket/ticket_actions.h>
#include <kovex/features/order_ticket/ticket_staging.h>
#include <kovex/kit/theme/theme_presets.h>

#include <gtest/gtest.h>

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

} // namespace
} // namespace kovex::features
