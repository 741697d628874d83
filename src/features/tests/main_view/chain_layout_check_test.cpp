// The layout check of the option chain in the default dock at 1280 × 720, holding the trading
// day's chain: where the width cuts columns, its sideways scroll to the far end and back shows
// every column kind the width keeps drawn whole at one end or the other, and no strike row is
// cut under the column header.
#include "kit_harness.h"
#include "layout_check.h"
#include "trading_day.h"
#include "workspace_harness.h"

#include <kovex/features/main_view/drag_previews.h>
#include <kovex/features/main_view/option_chain_widgets.h>
#include <kovex/features/option_chain/column_fit.h>
#include <kovex/features/option_chain/option_chain_view.h>
#include <kovex/features/option_chain/strike_window.h>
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

} // namespace
} // namespace kovex::features
