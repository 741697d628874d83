// The layout check of the option chain in the default dock at 1280 × 720, holding the trading
// day's chain: where the width cuts columns, its sideways scroll to the far end and back shows
// every column kind the width keeps drawn whole at one end or the other, and no strike row is
// cut under the column header; and, beside the sidebar ticket or the assistant at "Larger" too,
// the strike rows scroll clear of the sideways bar.
#include "kit_harness.h"
#include "layout_check.h"
#include "layout_check_window.h"
#include "trading_day.h"
#include "workspace_harness.h"

#include <kovex/features/main_view/drag_previews.h>
#include <kovex/features/main_view/option_chain_widgets.h>
#include <kovex/features/option_chain/column_fit.h>
#include <kovex/features/option_chain/option_chain_view.h>
#include <kovex/features/option_chain/strike_window.h>
#include <kovex/kit/prim/scroll/scrollbar.h>
#include <kovex/kit/theme/theme_presets.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kovex::features {
namespace {

using option_chain::OptionChainView;

// The box one side's header cells are drawn in: the clip of a header text on that side.
std::optional<gui::Bounds> side_clip(std::vector<testing::DrawnText> const& texts, gui::Bounds header_cell)
{
    for (auto const& text : texts)
        if (text.clip && text.clip->contains(header_cell.center())
            && header_cell.contains({ header_cell.center().x, text.box.center().y }))
            return text.clip;
    return std::nullopt;
}

TEST(ChainColumnsLayoutCheck, EveryColumnTheWidthKeepsIsDrawnWholeAtOneEndOfTheSidewaysScroll)
{
    testing::Workspace w(testing::WorkspaceOptions { .dock = {}, .size = { 1280, 720 }, .seed = {} });
    kit::set_theme_preset(kit::ThemePreset::Dark, w.app());
    w.sign_in();
    testing::deliver_trading_day(*w.harness);
    w.redraw();
    // The workspace fades in after signing in.
    w.test().advance_clock(std::chrono::seconds(2));
    w.redraw();

    auto const chains = workspace_option_chains(w.view());
    ASSERT_FALSE(chains.empty()) << "the default dock holds a chain";
    auto const chain = chains.front();
    ASSERT_EQ(option_chain::chain_body_state(chain.read(w.app())), option_chain::ChainBodyState::Grid);
    auto const area = w.bounds("option-chain");
    auto const rows = w.bounds("option-chain-rows");
    ASSERT_TRUE(area && rows);
    testing::GlyphReader const reader(w.app());

    // The slots of each side whose header cell was drawn whole, and the faults of each end.
    std::array<std::set<std::size_t>, 2> whole;
    std::vector<std::string> faults;
    auto const look = [&](std::string const& end) {
        auto const texts = testing::drawn_texts(w.window(), w.app(), reader);
        for (std::size_t side = 0; side < 2; ++side)
            for (std::size_t slot = 0; slot < core::chain_column_count; ++slot) {
                auto const id = std::string(side == 0 ? "oc-th-c-" : "oc-th-p-") + std::to_string(slot);
                auto const cell = w.bounds(gui::ElementId(id));
                auto const clip = cell ? side_clip(texts, *cell) : std::nullopt;
                if (clip && testing::overhang(*cell, *clip).x <= testing::layout_slack
                    && testing::overhang(*cell, *area).x <= testing::layout_slack)
                    whole[side].insert(slot);
            }
        // No strike row reaches above the list's top, where the column header would hide it.
        for (auto const strike : chain.read(w.app()).strikes) {
            auto const name = option_chain::strike_id_text(strike);
            auto const half = w.bounds(gui::ElementId("oc-drag-c-" + name));
            if (half && half->bottom() > rows->top() + testing::layout_slack
                && half->top() < rows->top() - testing::layout_slack)
                faults.push_back("the strike row " + name + " is cut under the column header " + end);
        }
        // The chain's own texts, each inside its place.
        auto own = texts;
        std::erase_if(own, [&](testing::DrawnText const& text) { return !area->contains(text.box.center()); });
        for (auto& fault : testing::text_faults(w.window(), own))
            faults.push_back(std::move(fault) + " " + end);
    };
    look("at the start");
    auto const max_offset = chain.read(w.app()).layout.max_column_offset;
    EXPECT_GT(max_offset, 0U) << "1280 px cut the chain's columns";
    w.test().scroll_wheel(w.window(), rows->center(), gui::ScrollDelta::pixels({ -100000, 0 }));
    w.redraw();
    EXPECT_EQ(chain.read(w.app()).column_offset, max_offset) << "the scroll reaches its end";
    look("at the end");

    auto const& state = chain.read(w.app());
    for (std::size_t side = 0; side < 2; ++side) {
        auto const& order = side == 0 ? state.columns.calls : state.columns.puts;
        for (std::size_t slot = 0; slot < order.size(); ++slot) {
            if (option_chain::column_dropped(
                    order[slot], state.layout.show_oi, state.layout.show_volume, state.layout.show_last)
                || whole[side].contains(slot))
                continue;
            faults.push_back(std::string(side == 0 ? "the calls' " : "the puts' ")
                + std::string(chain_column_label(order[slot]))
                + " is drawn whole at neither end of the sideways scroll");
        }
    }
    testing::expect_no_faults("chain-1280x720@1", w.window(), faults);
}

struct ChainFit {
    testing::EssentialsFit fit;
    testing::SidePanel panel;
};
constexpr std::array<ChainFit, 4> chain_fits { {
    { testing::essentials_fits[0], testing::SidePanel::None },
    { testing::essentials_fits[3], testing::SidePanel::None },
    { testing::essentials_fits[3], testing::SidePanel::SidebarTicket },
    { testing::essentials_fits[3], testing::SidePanel::Assistant },
} };

// The chain's texts drawn where its sideways bar's strip lies, whose rows would sit under the bar.
std::vector<std::string> under_bar_faults(testing::MainWindow& main, gui::Bounds rows, float strip_top)
{
    std::vector<std::string> faults;
    testing::GlyphReader const reader(main.w.app());
    for (auto const& text : testing::drawn_texts(main.w.window(), main.w.app(), reader)) {
        auto const shown = text.clip ? gui::intersect(text.box, *text.clip) : text.box;
        if (shown.size.width <= 0 || shown.size.height <= 0
            || !rows.contains(text.clip ? text.clip->center() : text.box.center()))
            continue;
        if (shown.bottom() > strip_top + testing::layout_slack)
            faults.push_back("\"" + text.text + "\" of the strike rows lies under the sideways bar, its bottom at "
                + std::to_string(shown.bottom()) + " below the bar's top at " + std::to_string(strip_top));
    }
    return faults;
}

// Where the width cuts the chain's columns, its sideways bar has a strip of its own under the
// strike rows: at the start of the list and scrolled to its end, no text of the rows lies under
// the strip, and the last strike row is drawn whole above it.
class ChainRowsLayoutCheck : public ::testing::TestWithParam<ChainFit> { };

TEST_P(ChainRowsLayoutCheck, TheStrikeRowsScrollClearOfTheSidewaysBar)
{
    auto const [fit, panel] = GetParam();
    testing::MainWindow main(fit.screen, kit::ThemePreset::Dark, fit.font_scale);
    testing::open_side_panel(main, panel);
    if (HasFatalFailure())
        return;
    auto const chains = workspace_option_chains(main.w.view());
    ASSERT_FALSE(chains.empty()) << "the default dock holds a chain";
    auto const chain = chains.front();
    ASSERT_EQ(option_chain::chain_body_state(chain.read(main.w.app())), option_chain::ChainBodyState::Grid);
    ASSERT_GT(chain.read(main.w.app()).layout.max_column_offset, 0U) << "the width cuts the chain's columns";
    auto const rows = main.w.bounds("option-chain-rows");
    auto const bar = main.w.bounds("oc-columns-scrollbar");
    ASSERT_TRUE(rows && bar) << "the strike rows and the sideways bar are drawn";
    float const strip_top = bar->bottom() - kit::scrollbar_strip_thickness(main.w.window(), main.w.app());
    auto const name = "chain-rows-" + testing::screen_name(fit.screen) + (fit.font_scale == 1 ? "" : "-larger")
        + testing::side_panel_name(panel);

    auto faults = under_bar_faults(main, *rows, strip_top);
    main.w.test().scroll_wheel(main.w.window(), rows->center(), gui::ScrollDelta::pixels({ 0, -100000 }));
    main.w.redraw();
    for (auto& fault : under_bar_faults(main, *rows, strip_top))
        faults.push_back(std::move(fault) + " at the end of the list");
    auto const& view = chain.read(main.w.app());
    auto const& display = view.display;
    ASSERT_GT(display.rows, 0U);
    auto const last = view.strikes.at(display.window_start + display.rows - 1);
    auto const half = main.w.bounds(gui::ElementId("oc-drag-c-" + option_chain::strike_id_text(last)));
    if (!half)
        faults.push_back("the last strike row is not drawn at the end of the list");
    else if (half->bottom() > strip_top + testing::layout_slack)
        faults.push_back("the last strike row's bottom at " + std::to_string(half->bottom())
            + " lies under the sideways bar's top at " + std::to_string(strip_top));
    testing::expect_no_faults(name, main.w.window(), faults);
}

INSTANTIATE_TEST_SUITE_P(Screens, ChainRowsLayoutCheck, ::testing::ValuesIn(chain_fits), [](auto const& info) {
    auto const screen = info.param.fit.screen;
    return std::to_string(screen.width) + "x" + std::to_string(screen.height)
        + (info.param.fit.font_scale == 1 ? "" : "Larger") + testing::side_panel_name(info.param.panel);
});

} // namespace
} // namespace kovex::features
