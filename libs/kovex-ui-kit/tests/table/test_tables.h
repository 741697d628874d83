// Row types for the table's tests, shaped like the program's three: a tape of prints with no
// frozen column, an order list that loads further pages and offers row actions, and a position
// list with a totals row, a column chooser and selectable rows.
#pragma once

#include <kovex/kit/table/table_model.h>

#include <gui/elements/div.h>
#include <gui/elements/text.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace kovex::kit::testing {

struct TestColumn {
    std::string key;
    std::string title;
    float width { 100 };
    std::uint8_t align { 0 };
};

// Cells show "<key>:<row>" unless a text is set for the cell.
class TestRows : public TableRows {
public:
    std::vector<TestColumn> columns;
    // Only for tables with a frozen symbol column at display index 0.
    std::optional<ColumnDef> symbol;
    std::size_t rows { 0 };
    bool more { false };
    bool totals { false };
    bool menu { false };
    bool first_cell_highlight { false };
    std::unordered_map<std::size_t, std::string> cell_texts;
    std::unordered_map<std::size_t, std::vector<RowAction>> actions;
    std::unordered_map<std::size_t, gui::Hsla> tints;
    std::unordered_map<std::size_t, RowLead> leads;
    std::optional<std::unordered_map<std::size_t, RowSelectBox>> select_boxes;
    std::vector<std::pair<std::size_t, std::size_t>> clickable;
    // What each row stands for; rows without one are known by their index.
    std::unordered_map<std::size_t, std::string> identities;

    std::size_t column_count() const override { return columns.size() + (symbol ? 1 : 0); }
    ColumnDef column_def(std::size_t index) const override
    {
        if (symbol) {
            if (index == 0 || index > columns.size())
                return *symbol;
            --index;
        }
        auto const& c = columns.at(index);
        return { c.key, c.title, c.width, false, c.align };
    }
    std::size_t row_count() const override { return rows; }
    bool loads_more() const override { return more; }
    bool has_totals() const override { return totals; }
    bool column_menu() const override { return menu; }
    bool highlight_first_cell() const override { return first_cell_highlight; }

    std::string cell_text(std::size_t row, std::size_t column) const
    {
        if (auto found = cell_texts.find(row * 1000 + column); found != cell_texts.end())
            return found->second;
        return column_def(column).key + ":" + std::to_string(row);
    }
    gui::AnyElement render_cell(std::size_t row, std::size_t column, gui::Window&, gui::App&) override
    {
        return gui::text(cell_text(row, column));
    }
    gui::AnyElement render_empty(gui::Window&, gui::App&) override { return gui::text("Nothing here"); }
    gui::AnyElement render_total_cell(std::size_t column, gui::Window&, gui::App&) override
    {
        return gui::text("total:" + column_def(column).key);
    }
    std::optional<gui::Hsla> row_tint(std::size_t row) const override
    {
        if (auto found = tints.find(row); found != tints.end())
            return found->second;
        return std::nullopt;
    }
    std::vector<RowAction> row_actions(std::size_t row) const override
    {
        if (auto found = actions.find(row); found != actions.end() && row < rows)
            return found->second;
        return {};
    }
    bool row_selected(std::size_t row) const override
    {
        auto box = row_select_box(row);
        return box && box->selectable && box->ticked;
    }
    RowLead row_lead(std::size_t row) const override
    {
        if (auto found = leads.find(row); found != leads.end())
            return found->second;
        return row_lead::None {};
    }
    std::optional<RowSelectBox> row_select_box(std::size_t row) const override
    {
        if (!select_boxes)
            return std::nullopt;
        if (auto found = select_boxes->find(row); found != select_boxes->end() && row < rows)
            return found->second;
        return RowSelectBox {};
    }
    bool cell_clickable(std::size_t row, std::size_t column) const override
    {
        return std::ranges::find(clickable, std::pair { row, column }) != clickable.end();
    }
    std::optional<std::string> row_identity(std::size_t row) const override
    {
        if (auto found = identities.find(row); found != identities.end() && row < rows)
            return found->second;
        return std::nullopt;
    }
};

inline RowAction test_row_action(std::string id, std::string label, bool danger = false)
{
    return { std::make_shared<std::string const>(std::move(id)), std::make_shared<std::string const>(std::move(label)),
        nullptr, nullptr, danger };
}

// A frozen 200 px symbol, then side, quantity, type and a 140 px time: 560 px in all.
inline std::unique_ptr<TestRows> frozen_symbol_rows()
{
    auto t = std::make_unique<TestRows>();
    t->symbol = ColumnDef { "symbol", "Symbol", 200, true, 0 };
    t->columns = { { "side", "Side", 60, 0 }, { "qty", "Qty", 60, 2 }, { "type", "Type", 100, 0 },
        { "time", "Time", 140, 0 } };
    t->rows = 3;
    return t;
}

// Time, price and size, as the tape shows them.
inline std::unique_ptr<TestRows> tape_rows(std::size_t rows)
{
    auto t = std::make_unique<TestRows>();
    t->columns = { { "time", "Time", 132, 0 }, { "price", "Price", 84, 2 }, { "size", "Size", 72, 2 } };
    t->rows = rows;
    return t;
}

// A frozen 220 px symbol column before side, quantity, price and status; further pages load.
inline std::unique_ptr<TestRows> order_rows(std::size_t rows)
{
    auto t = std::make_unique<TestRows>();
    t->symbol = ColumnDef { "symbol", "Symbol", 220, true, 0 };
    t->columns = { { "side", "Side", 70, 0 }, { "qty", "Qty", 80, 2 }, { "price", "Price", 90, 2 },
        { "status", "Status", 110, 0 } };
    t->rows = rows;
    t->more = true;
    return t;
}

// A frozen 232 px symbol column before quantity, P&L and value; a totals row and a column menu.
inline std::unique_ptr<TestRows> position_rows(std::size_t rows)
{
    auto t = std::make_unique<TestRows>();
    t->symbol = ColumnDef { "symbol", "Symbol", 232, true, 0 };
    t->columns = { { "qty", "Qty", 80, 2 }, { "pnl", "P&L", 100, 2 }, { "value", "Value", 110, 2 } };
    t->rows = rows;
    t->totals = true;
    t->menu = true;
    t->first_cell_highlight = true;
    return t;
}

} // namespace kovex::kit::testing
