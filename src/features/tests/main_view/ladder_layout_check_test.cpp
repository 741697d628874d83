// The layout check of the live ladder in the default dock: at a laptop's and a desktop's screen
// size, beside the sidebar ticket or not, at the default font size and at "Larger", in a Trader
// dragged as short as it goes, with a quantity that reads as none or not. Ticking Auto send moves
// no control; the toolbar is in view, also after a wheel notch over the controls; with Auto send on the "Live orders"
// badge is seen whole beside the Auto send box, or at the toolbar's end where that row gave way; each working order's
// chip in a row shown shows its quantity whole; the position header has its five cells and no value runs into the next;
// the quote buttons and the position header give way only where the ladder's rows have no room left to give. Every case
// saves a picture of the window under test-artefacts/layout-check/.
#include "kit_harness.h"
#include "ladder_room.h"
#include "layout_check.h"
#include "layout_check_window.h"
#include "trading_day.h"
#include "workspace_harness.h"

#include <kovex/core/format.h>
#include <kovex/features/active_trader/active_trader_view.h>
#include <kovex/features/main_view/widget_views.h>
#include <kovex/kit/prim/input/input_state.h>

#include <gui/elements/div.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kovex::features {
namespace {

using testing::dock_screens;
using testing::expect_no_faults;
using testing::MainWindow;
using testing::Screen;
using testing::screen_name;

// The check of cells that hold a value each, on a window drawn for it: two cells side by side,
// the first one's value fitting it or running on under the second's.
TEST(LayoutCheckFaults, AValueRunningOutOfItsCellIsNamed)
{
    for (auto const& [value, count] : { std::pair { "1500 by 2300", 0U }, std::pair { "1500 by 2300 by 1500", 1U } }) {
        gui::TestApp t;
        kit::testing::load_fonts_and_icons(t);
        auto& window = t.draw({ 300, 60 }, [&] {
            auto const cell = [](std::uint64_t id, char const* text) {
                return gui::div()
                    .id(gui::ElementId("cell", id))
                    .w(gui::px(110))
                    .flex_none()
                    .whitespace_nowrap()
                    .font_family("Inter")
                    .text_size(gui::px(11))
                    .child(text);
            };
            return gui::AnyElement(gui::div().flex().flex_row().child(cell(0, value)).child(cell(1, "Pos Long")));
        });
        std::array<gui::ElementId, 2> const cells { gui::ElementId("cell", 0), gui::ElementId("cell", 1) };
        testing::GlyphReader const reader(t.app());
        auto const faults = testing::cell_overrun_faults(window, testing::drawn_texts(window, t.app(), reader), cells);
        EXPECT_EQ(faults.size(), count) << value << (faults.empty() ? "" : ": " + faults.front());
    }
}

struct LiveLadderFit {
    Screen screen;
    bool sidebar_ticket;
    // A quantity text that reads as none, whose reason then stands under the field.
    char const* quantity;
    float font_scale;
    // The handle below the Trader dragged up as far as it goes: a widget shorter than its controls.
    bool short_trader;
    // Whether the ladder's rows have room for a row with a working order.
    bool chips_shown;
};
constexpr std::array<LiveLadderFit, 10> live_ladder_fits { {
    { dock_screens[0], false, "100", 1, false, false },
    { dock_screens[0], true, "100", 1, false, false },
    { dock_screens[0], true, "0", 1, false, false },
    { dock_screens[2], false, "100", 1, false, true },
    { dock_screens[2], false, "0", 1, false, true },
    { dock_screens[2], true, "100", 1, false, true },
    { dock_screens[0], false, "100", testing::larger_font, false, false },
    { dock_screens[2], true, "100", testing::larger_font, false, false },
    { dock_screens[0], true, "100", 1, true, false },
    { dock_screens[2], false, "100", 1, true, false },
} };

std::string fit_name(LiveLadderFit const& fit)
{
    return screen_name(fit.screen) + (fit.sidebar_ticket ? "-ticket" : "")
        + (std::string_view(fit.quantity) == "100" ? "" : "-no-qty") + (fit.font_scale > 1 ? "-larger" : "")
        + (fit.short_trader ? "-short" : "");
}

// The controls that a tick of Auto send must leave where they are: the order buttons, the box
// itself and the ladder's rows.
constexpr std::array<char const*, 12> steady_ids { "at-toolbar", "at-buy-mkt", "at-sell-mkt", "at-cancel-all",
    "at-flatten", "at-reverse", "at-auto-send", "at-buy-ask", "at-buy-bid", "at-sell-ask", "at-sell-bid",
    "ladder-rows" };

class LiveLadderLayoutCheck : public ::testing::TestWithParam<LiveLadderFit> { };

TEST_P(LiveLadderLayoutCheck, TheLiveBadgeTheChipsQuantitiesAndThePositionsValuesAreSeenWhole)
{
    auto const fit = GetParam();
    MainWindow main(fit.screen, kit::ThemePreset::Dark, fit.font_scale);
    set_widget_symbol(main.w.view(), widget_ref::Primary { core::PanelKind::ActiveTrader }, "SPY", main.w.app());
    // Sizes and working quantities as wide as a busy book gives them.
    auto quote = testing::quote_of("SPY", 554.12);
    quote.bid_size = 1500;
    quote.ask_size = 2300;
    main.w.harness->deliver(net::event::QuoteUpdate { quote });
    testing::deliver_working_ladder_orders(*main.w.harness);
    if (fit.sidebar_ticket) {
        ASSERT_TRUE(main.dock_ticket_in_sidebar()) << "the ticket is docked in the sidebar";
    }
    if (fit.short_trader)
        testing::drag_below_trader(main, -1000);
    auto const* trader = std::get_if<gui::Entity<active_trader::ActiveTraderView>>(
        &main.w.view().primaries.at(core::PanelKind::ActiveTrader));
    ASSERT_TRUE(trader) << "the ladder is drawn";
    auto const redraw = [&] {
        // The ladder measures its room, then draws the parts that room leaves.
        for (int frame = 0; frame < 3; ++frame)
            main.w.redraw();
    };
    trader->update(
        main.w.app(), [&](active_trader::ActiveTraderView& v, gui::Context<active_trader::ActiveTraderView>& cx) {
            v.qty_input.update(cx.app(),
                [&](kit::InputState& input, auto& icx) { kit::set_input_text_if_changed(input, fit.quantity, icx); });
            cx.notify();
        });
    redraw();
    auto const widget = main.w.bounds("active-trader");
    ASSERT_TRUE(widget);
    std::vector<std::string> faults;
    if (fit.short_trader && widget->size.height > 215)
        faults.push_back("the Trader dragged short is " + std::to_string(widget->size.height) + " px high");

    // Ticking Auto send moves no control, and a second click where the box stood unticks it.
    auto const places = [&] {
        std::vector<std::optional<gui::Bounds>> found;
        for (auto const* id : steady_ids)
            found.push_back(main.w.bounds(gui::ElementId(id)));
        return found;
    };
    auto const auto_send = [&] { return trader->read(main.w.app()).auto_send; };
    auto const set_auto_send = [&](bool on) {
        trader->update(
            main.w.app(), [&](active_trader::ActiveTraderView& v, gui::Context<active_trader::ActiveTraderView>& cx) {
                v.auto_send = on;
                cx.notify();
            });
        redraw();
    };
    auto const off = places();
    auto const box_before = main.w.bounds("at-auto-send");
    if (box_before && gui::intersect(*box_before, *widget) == *box_before) {
        auto const click_box = [&] {
            main.w.test().advance_clock(std::chrono::seconds(1));
            main.w.test().click(main.w.window(), box_before->center());
            redraw();
        };
        click_box();
        if (!auto_send())
            faults.push_back("a click on the Auto send box does not tick it");
        click_box();
        if (auto_send())
            faults.push_back("a second click where the Auto send box stood does not untick it");
    }
    set_auto_send(true);
    auto const on = places();
    for (std::size_t i = 0; i < steady_ids.size(); ++i)
        if (on[i] != off[i])
            faults.push_back(std::string(steady_ids[i]) + " moves as Auto send is ticked");

    // A wheel notch over the toolbar and over the controls scrolls none of them away.
    for (auto const* id : { "at-toolbar", "at-controls" })
        if (auto const over = main.w.bounds(gui::ElementId(id)); over && over->size.height > 0) {
            main.w.test().scroll_wheel(main.w.window(), over->center(), gui::ScrollDelta::lines({ 0, -1 }));
            redraw();
        }

    // The ladder's texts, those of the other widgets being theirs to check.
    for (auto& fault : main.faults(std::nullopt, testing::TableEdge::Right, { *widget }))
        faults.push_back(std::move(fault));
    testing::GlyphReader const reader(main.w.app());
    auto const texts = testing::drawn_texts(main.w.window(), main.w.app(), reader);
    auto const inside = [&](gui::Bounds area) {
        std::vector<testing::DrawnText> found;
        for (auto const& text : texts)
            if (area.contains(text.box.center()))
                found.push_back(text);
        return found;
    };
    auto const in_view = [&](std::optional<gui::Bounds> control, std::optional<gui::Bounds> area) {
        if (!control || !area)
            return false;
        auto const out = testing::overhang(*control, gui::intersect(*area, *widget));
        return out.x <= testing::layout_slack && out.y <= testing::layout_slack;
    };

    // The toolbar always stands whole in the widget.
    auto const toolbar = main.w.bounds("at-toolbar");
    if (!in_view(toolbar, widget))
        faults.push_back("the ladder's toolbar is not in view");
    // Live sending says so, whatever room the ladder's rows are left: the badge is seen whole,
    // beside the box that turns it off where that row stands, at the toolbar's end where not;
    // and why the quantity is none, with the field.
    std::vector<std::string> wanted { "Live orders" };
    auto const controls = main.w.bounds("at-controls");
    bool const quantity_rows = main.w.shows("at-quantity");
    if (auto const problem = active_trader::ladder_quantity_problem(fit.quantity); problem && quantity_rows)
        wanted.push_back(*problem);
    for (auto& fault : testing::unseen_text_faults(main.w.window(), inside(*widget), wanted))
        faults.push_back("the ladder: " + std::move(fault));
    auto const box = main.w.bounds("at-auto-send");
    auto const beside = main.w.bounds("at-live-orders");
    auto const at_end = main.w.bounds("at-live-orders-toolbar");
    if (!in_view(box, controls) && !in_view(beside, controls) && !in_view(at_end, toolbar))
        faults.push_back("Auto send is on and neither the Live orders badge nor the Auto send box is in view");
    if (quantity_rows && (!in_view(box, controls) || !in_view(beside, controls)))
        faults.push_back("the ladder's Auto send box or the badge beside it is not in view");
    if (!quantity_rows) {
        auto const reverse = main.w.bounds("at-reverse");
        if (!in_view(at_end, toolbar))
            faults.push_back("the Auto send row gave way, and the toolbar does not show the Live orders badge");
        else if (!reverse || (at_end->top() < reverse->bottom() && at_end->left() < reverse->right()))
            faults.push_back("the Live orders badge does not stand at the toolbar's end");
    }

    // Each chip in a row shown whole shows its working quantity whole, and the chip and its
    // cancel mark stand in the widget.
    struct Chip {
        char const* word;
        std::int64_t cents;
        double quantity;
    };
    auto const rows = main.w.bounds("ladder-rows");
    std::size_t chips = 0;
    for (auto const [word, cents, quantity] : { Chip { "BUY", 554'10, 1500 }, Chip { "SELL", 554'14, 25'000 } }) {
        auto const where = std::string(word) + "-" + std::to_string(cents);
        auto const chip = main.w.bounds(gui::ElementId("at-ord-" + where));
        auto const row = main.w.bounds(gui::ElementId("at-row-" + std::to_string(cents)));
        if (!chip || !in_view(row, rows))
            continue;
        ++chips;
        std::array<std::string, 1> const amount { core::format_opt_trimmed(quantity) };
        for (auto& fault : testing::unseen_text_faults(main.w.window(), inside(*chip), amount))
            faults.push_back("the " + where + " chip: " + std::move(fault));
        std::array<gui::ElementId, 2> const parts { gui::ElementId("at-ord-" + where),
            gui::ElementId("at-ord-x-" + where) };
        std::array<gui::ElementId, 1> const scopes { gui::ElementId("active-trader") };
        for (auto& fault : testing::control_faults(main.w.window(), parts, scopes))
            faults.push_back(std::move(fault));
    }

    if (fit.chips_shown && chips == 0)
        faults.push_back("no chip of the working orders is drawn");

    // The position header, where drawn, has its five cells, B/S first, each value standing apart
    // in its own cell.
    std::vector<gui::ElementId> cells;
    for (std::uint64_t cell = 0; cell < active_trader::position_cell_count; ++cell)
        cells.emplace_back("at-position-cell", cell);
    if (auto const header = main.w.bounds("at-position")) {
        std::optional<gui::Bounds> before;
        for (auto const& id : cells) {
            auto const cell = main.w.bounds(id);
            if (!in_view(cell, header))
                faults.push_back("the position header: cell " + id.to_string() + " is not drawn whole in it");
            else if (before && cell->top() < before->bottom() && cell->left() < before->right())
                faults.push_back("the position header: cell " + id.to_string() + " stands before the one ahead of it");
            before = cell;
        }
    }
    for (auto& fault : testing::cell_overrun_faults(main.w.window(), texts, cells))
        faults.push_back("the position header: " + std::move(fault));
    // And apart from one another on each of its lines, whatever cells hold them.
    if (auto const header = main.w.bounds("at-position")) {
        auto line = inside(*header);
        std::ranges::sort(line, [](auto const& a, auto const& b) { return a.box.left() < b.box.left(); });
        for (std::size_t a = 0; a < line.size(); ++a)
            for (std::size_t b = a + 1; b < line.size(); ++b)
                if (gui::intersect(line[a].box, line[b].box).size.height > line[a].box.size.height / 2
                    && line[b].box.left() - line[a].box.right() < 1)
                    faults.push_back(
                        "the position header: \"" + line[a].text + "\" and \"" + line[b].text + "\" run together");
    }
    auto const name = "ladder-live-" + fit_name(fit);
    expect_no_faults(name, main.w.window(), faults);
    // Last, as it may leave the Trader at its tallest, which the second picture shows: the quote
    // buttons and the position header give way only where the ladder's rows have none to give.
    expect_no_faults(name + "-tallest", main.w.window(), testing::ladder_room_faults(main));
}

INSTANTIATE_TEST_SUITE_P(Screens, LiveLadderLayoutCheck, ::testing::ValuesIn(live_ladder_fits), [](auto const& info) {
    auto name = fit_name(info.param);
    std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
    return name;
});

} // namespace
} // namespace kovex::features
