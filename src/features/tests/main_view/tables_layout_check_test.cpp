// The layout check of the dock's tables: every column of positions, orders, the tape and the
// watchlist's quotes drawn whole or brought into view by the table's sideways scroll, at the
// common screen sizes and font sizes, with nothing beside the dock, the sidebar ticket or the
// assistant. Every case saves a picture of the window under test-artefacts/layout-check/.
#include "layout_check.h"
#include "layout_check_window.h"
#include "workspace_harness.h"

#include <kovex/core/market/watchlist_columns.h>
#include <kovex/features/watchlist/watchlist_layout.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace kovex::features {
namespace {

using testing::essentials_fits;
using testing::expect_no_faults;
using testing::MainWindow;
using testing::screen_name;
using testing::TableEdge;

// What stands beside the dock and narrows it: nothing, the ticket docked in the sidebar, or the
// assistant's panel.
enum class SidePanel : std::uint8_t { None, SidebarTicket, Assistant };

std::string side_panel_name(SidePanel panel)
{
    switch (panel) {
    case SidePanel::None: return "";
    case SidePanel::SidebarTicket: return "SidebarTicket";
    case SidePanel::Assistant: return "Assistant";
    }
    return "";
}

struct TablesFit {
    testing::EssentialsFit fit;
    SidePanel panel;
    // At "Larger" beside a side panel on a 1280 × 720 window the Orders island is narrower than
    // its time column ("2025-01-02 14:33:00"): no sideways scroll can show that column whole.
    bool orders_time_wider_than_island { false };
};
constexpr std::array<TablesFit, 13> tables_fits { {
    { essentials_fits[0], SidePanel::None },
    { essentials_fits[1], SidePanel::None },
    { essentials_fits[2], SidePanel::None },
    { essentials_fits[3], SidePanel::None },
    { essentials_fits[4], SidePanel::None },
    { essentials_fits[5], SidePanel::None },
    { { testing::screens[3], 1 }, SidePanel::None },
    { essentials_fits[0], SidePanel::SidebarTicket },
    { essentials_fits[0], SidePanel::Assistant },
    { essentials_fits[3], SidePanel::SidebarTicket, true },
    { essentials_fits[3], SidePanel::Assistant, true },
    { essentials_fits[4], SidePanel::SidebarTicket },
    { essentials_fits[4], SidePanel::Assistant },
} };

// The rightmost column header drawn in a sideways area: a data table's or the watchlist's.
gui::RenderedElement const* last_column_head(gui::Window const& window, gui::RenderedElement const& area)
{
    auto const& path = area.id.path;
    std::vector<gui::ElementId> heads;
    constexpr std::uint64_t most_columns = 64;
    for (std::uint64_t column = 0; column < most_columns; ++column)
        heads.emplace_back("col-head", column);
    for (auto const column : core::watchlist_columns())
        heads.emplace_back("wl-th-" + std::string(watchlist::watchlist_column_variant(column)));
    gui::RenderedElement const* last = nullptr;
    for (auto const& id : heads)
        for (auto const* head : window.rendered_all(id))
            if (head->id.path.size() > path.size() && std::equal(path.begin(), path.end(), head->id.path.begin())
                && (!last || head->bounds.left() > last->bounds.left()))
                last = head;
    return last;
}

// Every data table of the default dock (positions, orders, the tape) and the watchlist's quote
// columns, at the default font size and at "Larger", with nothing beside the dock, the sidebar
// ticket or the assistant: what an area's width cuts at the right is brought into view by its
// sideways scroll. The check scrolls each area to its end by a sideways wheel over it and looks
// again: nothing is cut at the right edge any more, and the last column's header is drawn whole.
class TableColumnsLayoutCheck : public ::testing::TestWithParam<TablesFit> { };

TEST_P(TableColumnsLayoutCheck, EveryColumnIsDrawnWholeOrBroughtIntoViewByTheTablesSidewaysScroll)
{
    auto const [fit, panel, orders_time_wider_than_island] = GetParam();
    auto const [screen, font_scale] = fit;
    MainWindow main(screen, kit::ThemePreset::Dark, font_scale);
    auto name = "tables-" + screen_name(screen) + (font_scale == 1 ? "" : "-larger");
    if (panel == SidePanel::SidebarTicket) {
        name += "-ticket";
        ASSERT_TRUE(main.dock_ticket_in_sidebar()) << "the ticket is docked in the sidebar";
    } else if (panel == SidePanel::Assistant) {
        name += "-assistant";
        testing::open_chat_with_terms(main.w);
        ASSERT_TRUE(main.w.view().chat_open) << "the assistant is open";
    }
    main.w.redraw();
    // Beside a side panel the dock is narrow: the columns are looked at, in the tables' sideways
    // areas and the chain's header and rows.
    auto const columns_areas = [&] {
        std::vector<gui::Bounds> within;
        if (panel == SidePanel::None)
            return within;
        for (auto const* area : main.sideways_areas())
            within.push_back(area->bounds);
        for (auto const* id : { "option-chain-columns", "option-chain-rows" })
            if (auto const bounds = main.w.bounds(id))
                within.push_back(*bounds);
        return within;
    };
    std::vector<gui::Bounds> areas;
    for (auto const* area : main.sideways_areas())
        areas.push_back(area->bounds);
    ASSERT_GE(areas.size(), 4U) << "the positions, orders and tape tables and the watchlist's quotes are drawn";
    auto first_faults = main.faults(std::nullopt, TableEdge::Right, columns_areas());
    // The account's value stands whole beside the narrowed dock too.
    if (panel != SidePanel::None) {
        testing::GlyphReader const reader(main.w.app());
        std::array<std::string, 1> const wanted { "$1,282,491.22" };
        for (auto& fault : testing::unseen_text_faults(
                 main.w.window(), testing::drawn_texts(main.w.window(), main.w.app(), reader), wanted))
            first_faults.push_back(std::move(fault));
    }
    expect_no_faults(name, main.w.window(), first_faults);

    // Figures that come into view may widen their columns: the wheel goes on as a user's would.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto const& area : areas)
            main.w.test().scroll_wheel(main.w.window(), area.center(), gui::ScrollDelta::pixels({ -100000, 0 }));
        main.w.redraw();
    }
    auto faults = main.faults(std::nullopt, TableEdge::Left, columns_areas());
    for (auto const* area : main.sideways_areas()) {
        auto const table = area->id.to_string();
        auto const* last = last_column_head(main.w.window(), *area);
        if (!last)
            faults.push_back("the table " + table + " draws no column header");
        else if (testing::overhang(last->bounds, area->bounds).x > testing::layout_slack
            && !(orders_time_wider_than_island
                && table.ends_with("order-history > table-h-scroll-wrap > table-h-scroll")
                && last->bounds.size.width > area->bounds.size.width))
            faults.push_back("the last column of the table " + table + " is not brought into view sideways");
    }
    expect_no_faults(name + "-scrolled", main.w.window(), faults);
}

INSTANTIATE_TEST_SUITE_P(Screens, TableColumnsLayoutCheck, ::testing::ValuesIn(tables_fits), [](auto const& info) {
    auto const screen = info.param.fit.screen;
    return std::to_string(screen.width) + "x" + std::to_string(screen.height) + "at"
        + std::to_string(static_cast<int>(screen.scale)) + (info.param.fit.font_scale == 1 ? "" : "Larger")
        + side_panel_name(info.param.panel);
});

} // namespace
} // namespace kovex::features
