// The data table's model: its column layout, frozen part, state and the rows' default cells.
#include <kovex/kit/table/table_model.h>

#include <gui/elements/div.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kovex::kit {

// Builds the table's column layout from its state and keeps the hover and width state that drawing
// reads back. column_layout makes a new TableLayout on every call from the column definitions, the
// user's widths and the measured ones, then narrows columns if a fit width is known. The store_
// functions change a plain TableState and return whether listeners need telling; the set_
// functions run them inside an entity update and notify only on true. The frozen columns are the
// unbroken run at the start of the layout, and everything after that run scrolls.
std::size_t frozen_count(TableLayout const& layout)
{
    // Frozen flags of true, true, false, true give 2: the last column scrolls, because the search
    // stops at the first column that does.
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

// The totals row still frames this empty element, so a column without a total keeps its width and
// the others stay in line.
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

float column_scale(TableState const& state)
{
    return state.width_scale * state.text_scale;
}

namespace {

// Must run again after any width changes, as x and total_width are derived from the widths. Widths
// 100, 50 and 80 give x of 0, 100 and 150, and a total of 230.
void place_columns(TableLayout& layout)
{
    float x = 0;
    for (auto& column : layout.columns) {
        column.x = x;
        x += column.width;
    }
    layout.total_width = x;
}

std::optional<float> stored_width(std::shared_ptr<ContentWidths> const& widths, std::string const& key)
{
    if (!widths)
        return std::nullopt;
    auto const found = widths->find(key);
    if (found == widths->end())
        return std::nullopt;
    return found->second;
}

// Where the table is too narrow to show its widest scrolling column beside the frozen ones, the
// frozen columns give way, the rightmost first, down to their least; a scrolling column still
// wider than the area left beside them is drawn as wide as that area.
void give_way_beside_frozen(TableLayout& layout, TableState const& state, float width)
{
    auto& columns = layout.columns;
    std::size_t const frozen = frozen_count(layout);
    float widest = 0;
    for (std::size_t i = frozen; i < columns.size(); ++i)
        widest = std::max(widest, columns[i].width);
    // With width 400, frozen columns of 120 and 180, a widest scrolling column of 250 and a scaled
    // least of 80, need starts at 150. The 180 column gives 100, the 120 column gives 40, and the
    // 10 still needed comes off the scrolling column, drawn at 240.
    float need = widest - (width - frozen_width(layout));
    for (std::size_t i = frozen; i > 0 && need > 0; --i) {
        auto& column = columns[i - 1];
        // The min keeps a column already narrower than the least at its own width, so cut is never
        // negative.
        float const least = std::min(column.width, frozen_column_least * column_scale(state));
        float const cut = std::clamp(column.width - least, 0.0F, need);
        column.width -= cut;
        need -= cut;
    }
    float const area = width - frozen_width(layout);
    // If the frozen columns take the whole width, the scrolling ones keep their widths rather than
    // shrink to zero or below.
    for (std::size_t i = frozen; i < columns.size() && area > 0; ++i)
        if (columns[i].width > area) {
            columns[i].width = area;
            columns[i].narrowed = true;
        }
    place_columns(layout);
}

} // namespace

TableLayout column_layout(TableState const& state)
{
    TableLayout layout;
    layout.reorderable = state.table->reorderable();
    layout.column_menu = state.table->column_menu();
    auto const count = state.table->column_count();
    layout.columns.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto def = state.table->column_def(i);
        auto const user = state.column_widths.find(def.key);
        float const set = user != state.column_widths.end() ? user->second : def.width;
        float const measured = stored_width(state.content_widths, def.key).value_or(0.0F);
        // Content can widen a column past the width set for it: 120 set and 150 measured at scale
        // 1.25 draws 187.5. The stored widths are unscaled, so a change of scale needs no rewrite
        // of them.
        float const drawn = (std::isnan(measured) ? set : std::max(set, measured)) * column_scale(state);
        layout.columns.push_back({ std::move(def), 0, drawn, i, false });
    }
    place_columns(layout);
    if (state.fit_width)
        give_way_beside_frozen(layout, state, *state.fit_width);
    return layout;
}

bool store_fit_width(TableState& state, float width)
{
    // Changes under half a pixel are dropped, so 800 followed by 800.4 causes no new layout.
    if (std::isnan(width) || width <= 0 || (state.fit_width && std::abs(*state.fit_width - width) < 0.5F))
        return false;
    state.fit_width = width;
    return true;
}

bool store_column_width(TableState& state, std::size_t display_index, float width)
{
    if (display_index >= state.table->column_count())
        return false;
    // The width arrives as drawn and is stored unscaled, the reverse of column_layout: 187.5 at
    // scale 1.25 is kept as 150.
    if (float const scale = column_scale(state); scale > 0)
        width /= scale;
    // NaN needs its own case, since std::max with NaN as its first argument returns NaN.
    width = std::isnan(width) ? min_column_width : std::max(width, min_column_width);
    state.column_widths[state.table->column_def(display_index).key] = width;
    return true;
}

bool store_row_hovered(TableState& state, std::uint64_t row, bool hovered)
{
    if (hovered) {
        auto identity = state.table->row_identity(row);
        if (state.hovered_row == row && state.hovered_identity == identity)
            return false;
        state.hovered_row = row;
        state.hovered_identity = std::move(identity);
        return true;
    }
    // A late leave from row 4 must not clear the hover that row 5 has already taken.
    if (state.hovered_row != row)
        return false;
    state.hovered_row.reset();
    state.hovered_identity.reset();
    return true;
}

// Refreshes the identity when the hovered row number now stands for other data, which a hover
// enter would not report as the pointer never left.
bool store_row_pointed(TableState& state, std::uint64_t row)
{
    if (state.hovered_row != row)
        return false;
    auto identity = state.table->row_identity(row);
    if (state.hovered_identity == identity)
        return false;
    state.hovered_identity = std::move(identity);
    return true;
}

// Both the number and the identity must match, so after a reorder the row that slid under a
// resting pointer does not offer its actions at once.
bool row_shows_actions(TableState const& state, std::uint64_t row)
{
    return state.hovered_row == row && state.hovered_identity == state.table->row_identity(row);
}

bool near_end(TableRows const& rows, std::size_t end)
{
    // With 100 rows this turns true once end reaches 90, and a table of ten rows or fewer that
    // loads more is always near its end.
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

void set_row_pointed(gui::Entity<TableState> const& state, gui::App& app, std::uint64_t row)
{
    state.update(app, [&](TableState& s, gui::Context<TableState>& cx) {
        if (store_row_pointed(s, row))
            cx.notify();
    });
}

void emit_table_event(gui::Entity<TableState> const& state, gui::App& app, TableEvent event)
{
    state.update(app, [&](TableState&, gui::Context<TableState>& cx) { cx.emit(std::move(event)); });
}

} // namespace kovex::kit
