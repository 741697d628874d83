// The data table's model: what a row type answers the table (`TableRows`), the state a table
// view draws from (`TableState`, one entity per table), the per-frame column layout, the events a
// table emits to its owning view, and the few operations that change the state.
#pragma once

#include <gui/app.h>
#include <gui/color.h>
#include <gui/element.h>
#include <gui/entity_id.h>
#include <gui/geometry.h>
#include <gui/view.h>
#include <gui/window.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace gui {
class Div;
}

namespace kovex::kit {

// The least width a column can be resized to, unscaled.
inline constexpr float min_column_width = 40.0F;
// The least width a frozen column gives way to, unscaled: a symbol's first characters and "…".
inline constexpr float frozen_column_least = 72.0F;

// One display column as the row type defines it.
struct ColumnDef {
    std::string key;
    std::string title;
    float width { 100.0F };
    // Pinned at the left; does not scroll sideways.
    bool frozen { false };
    // 2: content at the end; any other value: at the start.
    std::uint8_t align { 0 };

    bool operator==(ColumnDef const&) const = default;
};

inline constexpr std::uint8_t column_align_end = 2;

// A column as drawn in one frame: its definition, its left edge in the unscrolled table and the
// width drawn.
struct ColumnLayout {
    ColumnDef def;
    float x { 0 };
    float width { 0 };
    // The column's index among the row type's columns.
    std::size_t index { 0 };
    // Drawn narrower than its width, at the width of the area it scrolls in: its texts are cut
    // with "…" and its cells are not measured.
    bool narrowed { false };

    bool end_aligned() const { return def.align == column_align_end; }
    bool operator==(ColumnLayout const&) const = default;
};

struct TableLayout {
    std::vector<ColumnLayout> columns;
    float total_width { 0 };
    // Columns that are not frozen can be dragged to a new place.
    bool reorderable { true };
    // The first header cell carries the column chooser button.
    bool column_menu { false };

    bool operator==(TableLayout const&) const = default;
};

// The leading columns that are frozen: counting stops at the first column that is not.
std::size_t frozen_count(TableLayout const& layout);
// The drawn width of those columns; 0 when there are none.
float frozen_width(TableLayout const& layout);

// An inline action of a body row, shown as a button while the row is hovered.
struct RowAction {
    std::shared_ptr<std::string const> id;
    std::shared_ptr<std::string const> label;
    // Builds the button's tooltip view; `tooltip_keep` is only kept alive with it.
    std::shared_ptr<std::function<gui::AnyView(gui::Window&, gui::App&)> const> tooltip;
    std::shared_ptr<void const> tooltip_keep;
    bool danger { false };
};

// What a row shows before the content of its first cell.
namespace row_lead {
struct None {
    bool operator==(None const&) const = default;
};
struct Spacer {
    bool operator==(Spacer const&) const = default;
};
struct Toggle {
    bool expanded { false };
    bool operator==(Toggle const&) const = default;
};
struct Branch {
    bool operator==(Branch const&) const = default;
};
} // namespace row_lead
using RowLead = std::variant<row_lead::None, row_lead::Spacer, row_lead::Toggle, row_lead::Branch>;

// A row's selection box, for a table whose rows can be ticked.
struct RowSelectBox {
    bool selectable { false };
    bool ticked { false };

    bool operator==(RowSelectBox const&) const = default;
};

// The events a table emits on its state entity; the owning view decides what they mean.
namespace table_event {
struct RowDoubleClicked {
    std::uint64_t row { 0 };
    bool operator==(RowDoubleClicked const&) const = default;
};
struct RowActionClicked {
    std::shared_ptr<std::string const> id;
    std::uint64_t row { 0 };
    bool operator==(RowActionClicked const& other) const
    {
        return row == other.row && (id == other.id || (id && other.id && *id == *other.id));
    }
};
struct RowContextMenu {
    std::uint64_t row { 0 };
    gui::Point<gui::Pixels> position;
    bool operator==(RowContextMenu const&) const = default;
};
struct RowToggleClicked {
    std::uint64_t row { 0 };
    bool operator==(RowToggleClicked const&) const = default;
};
struct RowSelectClicked {
    std::uint64_t row { 0 };
    bool operator==(RowSelectClicked const&) const = default;
};
struct CellClicked {
    std::uint64_t row { 0 };
    std::uint64_t column_index { 0 };
    bool operator==(CellClicked const&) const = default;
};
struct EndReached {
    bool operator==(EndReached const&) const = default;
};
struct ColumnMoved {
    std::uint64_t from { 0 };
    std::uint64_t to { 0 };
    bool operator==(ColumnMoved const&) const = default;
};
struct ColumnsMenuClicked {
    bool operator==(ColumnsMenuClicked const&) const = default;
};
} // namespace table_event

using TableEvent = std::variant<table_event::RowDoubleClicked, table_event::RowActionClicked,
    table_event::RowContextMenu, table_event::RowToggleClicked, table_event::RowSelectClicked, table_event::CellClicked,
    table_event::EndReached, table_event::ColumnMoved, table_event::ColumnsMenuClicked>;

// A cell shown as one line of text, never wrapped, cut with "…" where its cell is narrower: what
// a row type gives for rows it draws as lines of text (`TableRows::text_row`).
struct TableTextCell {
    std::string text;
    gui::Hsla color;
    // Before the text on its line, in its own colour, 6 px apart from it (a date before a time).
    std::string lead;
    gui::Hsla lead_color;
    std::optional<std::uint16_t> font_weight;
};

// What a row type gives the table. The table asks only for what a frame draws: the columns, the
// row count, and the rows of the visible range.
class TableRows {
public:
    virtual ~TableRows() = default;

    virtual std::size_t column_count() const = 0;
    virtual ColumnDef column_def(std::size_t index) const = 0;
    virtual std::size_t row_count() const = 0;
    // The row type fetches further pages as the list nears its end.
    virtual bool loads_more() const { return false; }
    // The table ends in a totals row.
    virtual bool has_totals() const { return false; }
    virtual bool reorderable() const { return true; }
    virtual bool column_menu() const { return false; }
    // The row highlight is drawn on the cell of display column 0 only.
    virtual bool highlight_first_cell() const { return false; }

    virtual gui::AnyElement render_cell(std::size_t row, std::size_t column, gui::Window& window, gui::App& app) = 0;
    virtual gui::AnyElement render_empty(gui::Window& window, gui::App& app) = 0;
    virtual gui::AnyElement render_total_cell(std::size_t column, gui::Window& window, gui::App& app);

    virtual std::optional<gui::Hsla> row_tint(std::size_t row) const;
    virtual std::vector<RowAction> row_actions(std::size_t row) const;
    virtual bool row_selected(std::size_t /*row*/) const { return false; }
    virtual RowLead row_lead(std::size_t /*row*/) const { return row_lead::None {}; }
    // None: the table shows no selection boxes.
    virtual std::optional<RowSelectBox> row_select_box(std::size_t /*row*/) const { return std::nullopt; }
    virtual bool cell_clickable(std::size_t /*row*/, std::size_t /*column*/) const { return false; }
    // What the row stands for (an order, a position): a click on one of its controls acts only
    // while the row still stands for what it did when the control was drawn and pressed. None
    // (the default): rows are known by their index alone.
    virtual std::optional<std::string> row_identity(std::size_t /*row*/) const { return std::nullopt; }
    // Adds what the row type wants on an action's button of a row (a probe of where it is).
    virtual void mark_row_action(std::size_t /*row*/, RowAction const& /*action*/, gui::Div& /*button*/) const { }
    // Makes a part of the row (the frozen one and the scrolling one alike) a drag source of
    // what the row stands for; by default rows are not dragged.
    virtual void row_drag(std::size_t /*row*/, gui::Div& /*part*/) const { }
    // A row whose every cell is a line of text, one entry a column: the table draws the cells
    // as one element, for dense tables that redraw every frame. They look as `render_cell`'s
    // cells look when each is a block of that text in its colour and weight (a lead and the
    // text as a row of two blocks 6 px apart). Asked only in tables without frozen columns or
    // a highlighted first cell, of rows without a lead, a selection box or a clickable cell;
    // none (the default) draws each cell from `render_cell`.
    virtual std::optional<std::vector<TableTextCell>> text_row(std::size_t /*row*/, gui::App& /*app*/)
    {
        return std::nullopt;
    }
};

// A press on one of a row's controls, as the control was drawn: its row, the control ("action:cancel",
// "cell:3") and what the row stood for. Its click checks the row still matches.
struct RowPress {
    std::uint64_t row { 0 };
    std::string control;
    std::optional<std::string> identity;

    bool operator==(RowPress const&) const = default;
};

// Column widths measured from end-aligned cell contents, unscaled; written by cells while they
// lay out and read by the next frame's column layout, both on the UI thread.
using ContentWidths = std::unordered_map<std::string, float>;

struct TableState {
    using Event = TableEvent;

    std::unique_ptr<TableRows> table;
    std::optional<std::uint64_t> hovered_row;
    // What the hovered row stood for when the pointer came onto it or last moved over it: a row
    // that another order or position took under a resting pointer shows no actions until the
    // pointer moves, so that a click meant for the row that left takes nothing.
    std::optional<std::string> hovered_identity;
    // The last press on a row's control; its click takes it.
    std::optional<RowPress> press;
    // The last left press on a row itself (control "row"), for its double click.
    std::optional<RowPress> row_press;
    // Widths the user set by resizing, unscaled.
    std::unordered_map<std::string, float> column_widths;
    std::shared_ptr<ContentWidths> content_widths;
    float width_scale { 1.0F };
    // The interface font size at the table's last render: column widths are designed at a rem of
    // 14 px and grow with the text.
    float text_scale { 1.0F };
    // The width the table had at its last layout; none before the first.
    std::optional<float> fit_width;

    // The row type as the owning view made it.
    template<typename T>
    T& rows_as()
    {
        return static_cast<T&>(*table);
    }
    template<typename T>
    T const& rows_as() const
    {
        return static_cast<T const&>(*table);
    }
};

TableState new_table_state(std::unique_ptr<TableRows> table);

// The factor of every column width: the width scale times the font size.
float column_scale(TableState const& state);

// The columns of one frame: user widths over the defaults, measured widths as floors, all times
// the width scale; no column narrows to fit, and what does not fit is reached by the table's
// sideways scroll. Where the table is too narrow to show its widest scrolling column beside the
// frozen ones, the frozen columns give way first, down to `frozen_column_least` (scaled); a
// scrolling column still wider than the area left beside them is drawn at the area's width
// (`narrowed`), so that no part of a column is out of reach.
TableLayout column_layout(TableState const& state);

// Stores a resized width under the column's key; false (and nothing stored) for an index past the
// columns.
bool store_column_width(TableState& state, std::size_t display_index, float width);
// Whether the table's width changed.
bool store_fit_width(TableState& state, float width);
// Whether the hovered row, or what it stands for, changed.
bool store_row_hovered(TableState& state, std::uint64_t row, bool hovered);
// The pointer moved over `row`: while it is the hovered one, what it stands for now is the
// hovered identity. Whether that changed.
bool store_row_pointed(TableState& state, std::uint64_t row);
// The hovered row shows its actions: it still stands for what the pointer came onto.
bool row_shows_actions(TableState const& state, std::uint64_t row);
// Whether a list showing rows [.., end) is near enough to the end to ask for the next page.
bool near_end(TableRows const& rows, std::size_t end);

// The same as entity operations: each notifies the state when it changed.
void set_column_width(gui::Entity<TableState> const& state, gui::App& app, std::size_t display_index, float width);
void set_row_hovered(gui::Entity<TableState> const& state, gui::App& app, std::uint64_t row, bool hovered);
void set_row_pointed(gui::Entity<TableState> const& state, gui::App& app, std::uint64_t row);
// Emits an event on the state, from inside an update of it.
void emit_table_event(gui::Entity<TableState> const& state, gui::App& app, TableEvent event);

} // namespace kovex::kit
