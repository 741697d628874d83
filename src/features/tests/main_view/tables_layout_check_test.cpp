// The layout check of the dock's tables: every column of positions, orders, the tape and the
// watchlist's quotes drawn whole or brought into view by the table's sideways scroll, none
// narrower than its width unless its area is, every table value whole or its start cut with "…"
// and no watchlist value cut short, at the common screen sizes and font sizes, with nothing beside
// the dock, the sidebar ticket or the assistant. Every case saves a picture of the window under
// test-artefacts/layout-check/.
#include "layout_check.h"
#include "layout_check_window.h"
#include "workspace_harness.h"

#include <kovex/core/market/watchlist_columns.h>
#include <kovex/features/order_history/order_history_view.h>
#include <kovex/features/positions/positions_view.h>
#include <kovex/features/time_and_sales/time_sales_view.h>
#include <kovex/features/watchlist/watchlist_layout.h>
#include <kovex/kit/table/table_model.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kovex::features {
namespace {

using testing::essentials_fits;
using testing::expect_no_faults;
using testing::MainWindow;
using testing::open_side_panel;
using testing::screen_name;
using testing::side_panel_name;
using testing::SidePanel;
using testing::TableEdge;

struct TablesFit {
    testing::EssentialsFit fit;
    SidePanel panel;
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
    { essentials_fits[3], SidePanel::SidebarTicket },
    { essentials_fits[3], SidePanel::Assistant },
    { essentials_fits[4], SidePanel::SidebarTicket },
    { essentials_fits[4], SidePanel::Assistant },
} };

// The screen, the font size and the side panel, as a picture's name tells them.
std::string case_name(TablesFit const& c)
{
    auto name = screen_name(c.fit.screen) + (c.fit.font_scale == 1 ? "" : "-larger");
    if (c.panel == SidePanel::SidebarTicket)
        name += "-ticket";
    else if (c.panel == SidePanel::Assistant)
        name += "-assistant";
    return name;
}

// The case's name among the tests.
std::string test_case_name(TablesFit const& c)
{
    auto const screen = c.fit.screen;
    return std::to_string(screen.width) + "x" + std::to_string(screen.height) + "at"
        + std::to_string(static_cast<int>(screen.scale)) + (c.fit.font_scale == 1 ? "" : "Larger")
        + side_panel_name(c.panel);
}

// Every sideways area scrolled to its end by a sideways wheel over it, as a user's would go on
// while figures coming into view widen their columns.
void scroll_sideways_to_the_end(MainWindow& main)
{
    std::vector<gui::Bounds> areas;
    for (auto const* area : main.sideways_areas())
        areas.push_back(area->bounds);
    for (int pass = 0; pass < 2; ++pass) {
        for (auto const& area : areas)
            main.w.test().scroll_wheel(main.w.window(), area.center(), gui::ScrollDelta::pixels({ -100000, 0 }));
        main.w.redraw();
    }
}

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
    auto const [fit, panel] = GetParam();
    auto const [screen, font_scale] = fit;
    MainWindow main(screen, kit::ThemePreset::Dark, font_scale);
    auto const name = "tables-" + case_name(GetParam());
    open_side_panel(main, panel);
    if (HasFatalFailure())
        return;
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

    scroll_sideways_to_the_end(main);
    auto faults = main.faults(std::nullopt, TableEdge::Left, columns_areas());
    for (auto const* area : main.sideways_areas()) {
        auto const table = area->id.to_string();
        auto const* last = last_column_head(main.w.window(), *area);
        if (!last)
            faults.push_back("the table " + table + " draws no column header");
        else if (testing::overhang(last->bounds, area->bounds).x > testing::layout_slack)
            faults.push_back("the last column of the table " + table + " is not brought into view sideways");
    }
    expect_no_faults(name + "-scrolled", main.w.window(), faults);
}

INSTANTIATE_TEST_SUITE_P(Screens, TableColumnsLayoutCheck, ::testing::ValuesIn(tables_fits),
    [](auto const& info) { return test_case_name(info.param); });

// A data table of the dock as it is drawn: its state, and where its panes lie.
struct DrawnTable {
    std::string name;
    kit::TableState const* state { nullptr };
    gui::RenderedElement const* sideways { nullptr };
    gui::RenderedElement const* frozen { nullptr };
};

bool drawn_inside(gui::RenderedElement const& element, std::string const& owner)
{
    return std::ranges::any_of(element.id.path, [&](gui::ElementId const& id) { return id.to_string() == owner; });
}

template<typename View>
std::optional<DrawnTable> drawn_table(MainWindow& main, core::PanelKind kind, std::string owner)
{
    auto const found = main.w.view().primaries.find(kind);
    auto const* view
        = found == main.w.view().primaries.end() ? nullptr : std::get_if<gui::Entity<View>>(&found->second);
    if (!view)
        return std::nullopt;
    DrawnTable table { owner, &view->read(main.w.app()).table_state.read(main.w.app()), nullptr, nullptr };
    for (auto const* area : main.w.window().rendered_all("table-h-scroll"))
        if (drawn_inside(*area, owner))
            table.sideways = area;
    for (auto const* pane : main.w.window().rendered_all("table-frozen"))
        if (drawn_inside(*pane, owner))
            table.frozen = pane;
    return table;
}

// A column header of the table's own, by its column.
gui::RenderedElement const* column_head(MainWindow& main, DrawnTable const& table, std::size_t column)
{
    for (auto const* head : main.w.window().rendered_all(gui::ElementId("col-head", column)))
        if (drawn_inside(*head, table.name))
            return head;
    return nullptr;
}

// Whether the table's sideways bar paints its thumb: a quad wider than high inside the bar.
bool sideways_bar_drawn(MainWindow& main, DrawnTable const& table)
{
    for (auto const* bar : main.w.window().rendered_all("table-h-scrollbar")) {
        if (!drawn_inside(*bar, table.name))
            continue;
        for (auto const& primitive : main.w.window().scene().primitives) {
            auto const* quad = std::get_if<gui::Quad>(&primitive.kind);
            auto const* fill = quad ? std::get_if<gui::Hsla>(&quad->background) : nullptr;
            if (fill && fill->a > 0.05F && quad->bounds.size.width > quad->bounds.size.height
                && testing::overhang(quad->bounds, bar->bounds).x <= testing::layout_slack
                && testing::overhang(quad->bounds, bar->bounds).y <= testing::layout_slack
                && quad->bounds.size.height < 16)
                return true;
        }
    }
    return false;
}

// Each column of the table as wide as its width (the user's, or the row type's, or its widest
// value's when that is wider) at the table's scale, unless the table is too narrow to show its
// widest scrolling column beside the frozen one: then the frozen column gives way first, down to
// its least, and a scrolling column wider than the area left beside it is as wide as that area.
// Every column can be scrolled wholly into view: the area has room, the sideways bar is drawn
// while columns are out of view, and no column is wider than the area.
std::vector<std::string> column_width_faults(MainWindow& main, DrawnTable const& table)
{
    std::vector<std::string> faults;
    auto const& state = *table.state;
    auto const count = state.table->column_count();
    float const scale = kit::column_scale(state);
    float widest = 0;
    float frozen_part = 0;
    std::size_t frozen = 0;
    std::vector<float> part(count);
    for (std::size_t column = 0; column < count; ++column) {
        auto const def = state.table->column_def(column);
        auto const user = state.column_widths.find(def.key);
        float width = user != state.column_widths.end() ? user->second : def.width;
        if (auto const measured = state.content_widths->find(def.key); measured != state.content_widths->end())
            width = std::max(width, measured->second);
        part[column] = width * scale;
        if (def.frozen && frozen == column) {
            ++frozen;
            frozen_part += part[column];
        } else {
            widest = std::max(widest, part[column]);
        }
    }
    float const area = table.sideways ? table.sideways->bounds.size.width : 0.0F;
    float const room = area + (table.frozen ? table.frozen->bounds.size.width : 0.0F);
    // What each column is drawn at: the frozen ones given way from the right, the rest no wider
    // than the area left.
    std::vector<float> expected = part;
    float need = widest - (room - frozen_part);
    for (std::size_t column = frozen; column > 0 && need > 0; --column) {
        float const least = std::min(part[column - 1], kit::frozen_column_least * scale);
        float const cut = std::clamp(part[column - 1] - least, 0.0F, need);
        expected[column - 1] -= cut;
        need -= cut;
    }
    float beside = room;
    for (std::size_t column = 0; column < frozen; ++column)
        beside -= expected[column];
    for (std::size_t column = frozen; column < count; ++column)
        expected[column] = std::min(part[column], beside);
    if (frozen < count && area <= testing::layout_slack)
        faults.push_back("the table " + table.name + " leaves its scrolling columns no room beside its frozen one");
    for (std::size_t column = 0; column < count; ++column) {
        auto const* head = column_head(main, table, column);
        if (!head) {
            faults.push_back("the table " + table.name + " draws no header of its column " + std::to_string(column));
            continue;
        }
        auto const drawn = head->bounds.size.width;
        auto const title = "the column \"" + state.table->column_def(column).title + "\" of the table " + table.name;
        if (std::abs(drawn - expected[column]) > testing::layout_slack)
            faults.push_back(title + " is drawn " + std::to_string(drawn) + " px wide, not the "
                + std::to_string(expected[column]) + " px of its width beside the widest scrolling column");
        if (column >= frozen && drawn > area + testing::layout_slack)
            faults.push_back(title + " is " + std::to_string(drawn) + " px wide, wider than the " + std::to_string(area)
                + " px it scrolls in: no scroll shows it whole");
    }
    float scrolling = 0;
    for (std::size_t column = frozen; column < count; ++column)
        scrolling += expected[column];
    if (scrolling > area + testing::layout_slack && !sideways_bar_drawn(main, table))
        faults.push_back("the table " + table.name + " shows no sideways bar while columns are out of view");
    return faults;
}

// The texts drawn in one of the areas that are cut short: with an ellipsis, or, unless
// `ellipsis_cuts` lets a text end in one, cut by their clip; in an area that scrolls sideways, a
// text its edge cuts is shown whole by scrolling.
std::vector<std::string> cut_value_faults(MainWindow& main, std::vector<gui::Bounds> const& areas, bool sideways,
    std::string const& what, bool ellipsis_cuts = false)
{
    std::vector<std::string> faults;
    testing::GlyphReader const reader(main.w.app());
    for (auto const& text : testing::drawn_texts(main.w.window(), main.w.app(), reader)) {
        auto const place = text.clip ? text.clip->center() : text.box.center();
        auto const area = std::ranges::find_if(areas, [&](gui::Bounds a) { return a.contains(place); });
        if (area == areas.end())
            continue;
        bool const at_edge = text.clip
            && (std::abs(text.clip->left() - area->left()) <= testing::layout_slack
                || std::abs(text.clip->right() - area->right()) <= testing::layout_slack);
        bool const clipped = text.clip && testing::overhang(text.box, *text.clip).x > testing::layout_slack;
        if (clipped && !(sideways && at_edge))
            faults.push_back(what + " \"" + text.text + "\" is clipped to a part of it, not cut with an ellipsis");
        else if (text.ends_in_ellipsis && !ellipsis_cuts)
            faults.push_back(what + " \"" + text.text + "\" is cut short");
    }
    return faults;
}

// The watchlist's values cut short: in its symbol pane, and in its quotes but for those their
// pane's sideways scroll cuts at its edges.
std::vector<std::string> watchlist_cut_faults(MainWindow& main)
{
    std::vector<std::string> faults;
    auto const quotes = main.w.bounds("wl-table-h");
    auto const symbols = main.w.bounds("wl-table-symbols");
    if (!quotes || !symbols)
        faults.emplace_back("the watchlist's columns are not drawn");
    for (auto const& [area, sideways] : { std::pair { quotes, true }, std::pair { symbols, false } })
        if (area)
            for (auto& fault : cut_value_faults(main, { *area }, sideways, "the watchlist's value"))
                faults.push_back(std::move(fault));
    return faults;
}

// The widths of the dock's tables at the default font size and at "Larger", with nothing beside
// the dock, the sidebar ticket or the assistant: no column narrower than its width unless the
// island cannot show the widest scrolling column beside the frozen one, none wider than its area,
// every table value whole or its start cut with "…" and none clipped to a part that reads as a
// whole, and no watchlist value cut short, at the start of the sideways scroll and at its end.
class TableColumnWidthsLayoutCheck : public ::testing::TestWithParam<TablesFit> { };

TEST_P(
    TableColumnWidthsLayoutCheck, NoColumnIsNarrowerThanItsWidthOrItsAreaAndEveryTableValueIsWholeOrCutWithAnEllipsis)
{
    auto const [screen, font_scale] = GetParam().fit;
    MainWindow main(screen, kit::ThemePreset::Dark, font_scale);
    auto const name = "table-widths-" + case_name(GetParam());
    open_side_panel(main, GetParam().panel);
    if (HasFatalFailure())
        return;
    auto const look = [&](std::string const& when) {
        std::vector<std::string> faults;
        std::vector<std::optional<DrawnTable>> const tables {
            drawn_table<order_history::OrderHistoryView>(main, core::PanelKind::OrderHistory, "order-history"),
            drawn_table<positions::PositionsView>(main, core::PanelKind::Positions, "positions"),
            drawn_table<time_and_sales::TimeSalesView>(main, core::PanelKind::TimeSales, "time-sales"),
        };
        for (auto const& table : tables) {
            if (!table || !table->sideways) {
                faults.push_back("a table of the dock is not drawn " + when);
                continue;
            }
            for (auto& fault : column_width_faults(main, *table))
                faults.push_back(std::move(fault) + " " + when);
            auto cut = cut_value_faults(main, { table->sideways->bounds }, true, "the value", true);
            if (table->frozen) {
                auto const frozen = table->frozen->bounds;
                for (auto& fault : cut_value_faults(main, { frozen }, false, "the frozen value", true))
                    cut.push_back(std::move(fault));
                auto const island = main.w.bounds(gui::ElementId(table->name));
                if (island && frozen.right() > island->right() + testing::layout_slack)
                    cut.push_back("the frozen column is cut by its island ("
                        + std::to_string(island->right() - frozen.left()) + " px for "
                        + std::to_string(frozen.size.width) + " px)");
            }
            for (auto& fault : cut)
                faults.push_back(std::move(fault) + " of the table " + table->name + " " + when);
        }
        for (auto& fault : watchlist_cut_faults(main))
            faults.push_back(std::move(fault) + " " + when);
        return faults;
    };
    expect_no_faults(name, main.w.window(), look("at the start"));
    // The watchlist's quotes step by step along their sideways scroll: the columns between its
    // ends are seen too.
    std::set<std::string> on_the_way;
    if (auto const quotes = main.w.bounds("wl-table-h"))
        for (int step = 0; step < 40; ++step) {
            main.w.test().scroll_wheel(main.w.window(), quotes->center(), gui::ScrollDelta::pixels({ -40, 0 }));
            main.w.redraw();
            for (auto& fault : watchlist_cut_faults(main))
                on_the_way.insert(std::move(fault) + " on the way");
        }
    expect_no_faults(name + "-watchlist", main.w.window(), { on_the_way.begin(), on_the_way.end() });
    scroll_sideways_to_the_end(main);
    expect_no_faults(name + "-scrolled", main.w.window(), look("scrolled to the end"));
}

INSTANTIATE_TEST_SUITE_P(Screens, TableColumnWidthsLayoutCheck, ::testing::ValuesIn(tables_fits),
    [](auto const& info) { return test_case_name(info.param); });

} // namespace
} // namespace kovex::features
