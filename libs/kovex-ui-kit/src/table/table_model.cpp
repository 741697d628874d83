// The data table's model: its column layout, frozen part, state and the rows' default cells.
#include <kovex/kit/table/table_model.h>

#include <gui/elements/div.h>

#include <algorithm>
#include <cmath>

namespace kovex::kit {

std::size_t frozen_count(TableLayout const& layout)
{
    auto const first_scrolling
        = std::ranges::find_if(layout.columns, [](ColumnLayout const& c) { return !c.def.frozen; });
    return static_cast<std::size_t>(first_scrolling - layout.columns.begin());
}

float frozen_width(TableLayout const& layout)
{
    float width = 0;
    for (std::size_t i = 0; i < frozen_count(layout); ++i)
        width += layout.columns[i].width;
    return width;
}

gui::AnyElement TableRows::render_total_cell(std::size_t, gui::Window&, gui::App&)
{
    return gui::div();
}

std::optional<gui::Hsla> TableRows::row_tint(std::size_t) const
{
    return std::nullopt;
}

std::vector<RowAction> TableRows::row_actions(std::size_t) const
{
    return {};
}

TableState new_table_state(std::unique_ptr<TableRows> table)
{
    TableState state;
    state.table = std::move(table);
    state.content_widths = std::make_shared<ContentWidths>();
    return state;
}

TableLayout column_layout(TableState const& state)
{
    TableLayout layout;
    layout.reorderable = state.table->reorderable();
    layout.column_menu = state.table->column_menu();
    auto const count = state.table->column_count();
    layout.columns.reserve(count);
    float x = 0;
    for (std::size_t i = 0; i < count; ++i) {
        auto def = state.table->column_def(i);
        auto const user = state.column_widths.find(def.key);
        float const set = user != state.column_widths.end() ? user->second : def.width;
        float measured = 0;
        if (state.content_widths) {
            if (auto const found = state.content_widths->find(def.key); found != state.content_widths->end())
                measured = found->second;
        }
        float const wide = std::isnan(measured) ? set : std::max(set, measured);
        float const drawn = wide * state.width_scale;
        layout.columns.push_back({ std::move(def), x, drawn });
        x += drawn;
    }
    layout.total_width = x;
    return layout;
}

bool store_column_width(TableState& state, std::size_t display_index, float width)
{
    if (display_index >= state.table->column_count())
        return false;
    if (state.width_scale > 0)
        width /= state.width_scale;
    width = std::isnan(width) ? min_column_width : std::max(width, min_column_width);
    state.column_widths[state.table->column_def(display_index).key] = width;
    return true;
}

bool store_row_hovered(TableState& state, std::uint64_t row, bool hovered)
{
    if (hovered) {
        if (state.hovered_row == row)
            return false;
        state.hovered_row = row;
        return true;
    }
    if (state.hovered_row != row)
        return false;
    state.hovered_row.reset();
    return true;
}

bool near_end(TableRows const& rows, std::size_t end)
{
    return rows.loads_more() && end + 10 >= rows.row_count();
}

void set_column_width(gui::Entity<TableState> const& state, gui::App& app, std::size_t display_index, float width)
{
    state.update(app, [&](TableState& s, gui::Context<TableState>& cx) {
        if (store_column_width(s, display_index, width))
            cx.notify();
    });
}

void set_row_hovered(gui::Entity<TableState> const& state, gui::App& app, std::uint64_t row, bool hovered)
{
    state.update(app, [&](TableState& s, gui::Context<TableState>& cx) {
        if (store_row_hovered(s, row, hovered))
            cx.notify();
    });
}

void emit_table_event(gui::Entity<TableState> const& state, gui::App& app, TableEvent event)
{
    state.update(app, [&](TableState&, gui::Context<TableState>& cx) { cx.emit(std::move(event)); });
}

} // namespace kovex::kit
