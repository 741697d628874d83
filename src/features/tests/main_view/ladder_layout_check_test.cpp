// The layout check of the live ladder in the default dock: with Auto send on, at a laptop's and
// a desktop's screen size, beside the sidebar ticket or not, with a quantity that reads as none
// or not, the "Live orders" badge and the Auto send box are seen whole, each working order's
// chip shows its quantity whole, and no value of the position header runs into the next. Every
// case saves a picture of the window under test-artefacts/layout-check/.
#include "kit_harness.h"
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
    // Whether the ladder's rows have room for a row with a working order.
    bool chips_shown;
};
constexpr std::array<LiveLadderFit, 6> live_ladder_fits { {
    { dock_screens[0], false, "100", true },
    { dock_screens[0], true, "100", false },
    { dock_screens[0], true, "0", false },
    { dock_screens[2], false, "100", true },
    { dock_screens[2], false, "0", true },
    { dock_screens[2], true, "100", true },
} };

std::string fit_name(LiveLadderFit const& fit)
{
    return screen_name(fit.screen) + (fit.sidebar_ticket ? "-ticket" : "")
        + (std::string_view(fit.quantity) == "100" ? "" : "-no-qty");
}

class LiveLadderLayoutCheck : public ::testing::TestWithParam<LiveLadderFit> { };

TEST_P(LiveLadderLayoutCheck, TheLiveBadgeTheChipsQuantitiesAndThePositionsValuesAreSeenWhole)
{
    auto const fit = GetParam();
    MainWindow main(fit.screen, kit::ThemePreset::Dark);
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
    auto const* trader = std::get_if<gui::Entity<active_trader::ActiveTraderView>>(
        &main.w.view().primaries.at(core::PanelKind::ActiveTrader));
    ASSERT_TRUE(trader) << "the ladder is drawn";
    trader->update(
        main.w.app(), [&](active_trader::ActiveTraderView& v, gui::Context<active_trader::ActiveTraderView>& cx) {
            v.auto_send = true;
            v.qty_input.update(cx.app(),
                [&](kit::InputState& input, auto& icx) { kit::set_input_text_if_changed(input, fit.quantity, icx); });
            cx.notify();
        });
    // The ladder measures its room, then draws the parts that room leaves.
    for (int frame = 0; frame < 3; ++frame)
        main.w.redraw();
    auto const widget = main.w.bounds("active-trader");
    ASSERT_TRUE(widget);

    // The ladder's texts, those of the other widgets being theirs to check.
    auto faults = main.faults(std::nullopt, testing::TableEdge::Right, { *widget });
    testing::GlyphReader const reader(main.w.app());
    auto const texts = testing::drawn_texts(main.w.window(), main.w.app(), reader);
    auto const inside = [&](gui::Bounds area) {
        std::vector<testing::DrawnText> found;
        for (auto const& text : texts)
            if (area.contains(text.box.center()))
                found.push_back(text);
        return found;
    };

    // Live sending says so, whatever room the ladder's rows are left: the badge, the box that
    // turns it off and why the quantity is none are seen whole, not scrolled out of the controls.
    std::vector<std::string> wanted { "Live orders" };
    if (auto const problem = active_trader::ladder_quantity_problem(fit.quantity))
        wanted.push_back(*problem);
    for (auto& fault : testing::unseen_text_faults(main.w.window(), inside(*widget), wanted))
        faults.push_back("the ladder: " + std::move(fault));
    auto const controls = main.w.bounds("at-controls");
    auto const box = main.w.bounds("at-auto-send");
    if (!controls || !box)
        faults.push_back("the ladder's Auto send box is not drawn");
    else if (auto const out = testing::overhang(*box, gui::intersect(*controls, *widget));
             out.x > testing::layout_slack || out.y > testing::layout_slack)
        faults.push_back("the ladder's Auto send box is not in view");

    // Each chip shows its working quantity whole, and the chip and its cancel mark stand in the
    // widget.
    struct Chip {
        char const* word;
        std::int64_t cents;
        double quantity;
    };
    std::size_t chips = 0;
    for (auto const [word, cents, quantity] : { Chip { "BUY", 554'10, 1500 }, Chip { "SELL", 554'14, 25'000 } }) {
        auto const where = std::string(word) + "-" + std::to_string(cents);
        auto const chip = main.w.bounds(gui::ElementId("at-ord-" + where));
        if (!chip)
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

    // The position header's values stand apart, each in its own cell.
    std::vector<gui::ElementId> cells;
    for (std::uint64_t cell = 0; cell < active_trader::position_cells_giving_way.size(); ++cell)
        cells.emplace_back("at-position-cell", cell);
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
    expect_no_faults("ladder-live-" + fit_name(fit), main.w.window(), faults);
}

INSTANTIATE_TEST_SUITE_P(Screens, LiveLadderLayoutCheck, ::testing::ValuesIn(live_ladder_fits), [](auto const& info) {
    auto name = fit_name(info.param);
    std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
    return name;
});

} // namespace
} // namespace kovex::features
