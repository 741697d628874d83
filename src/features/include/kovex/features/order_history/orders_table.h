// The order blotter's row type inside the kit's table state: its columns, cells, status and role
// badges, the selected row's highlight, the expand leads, the row actions and the empty body.
#pragma once

#include <kovex/features/order_history/order_entries.h>
#include <kovex/features/order_history/order_rows.h>
#include <kovex/kit/table/table_model.h>
#include <kovex/storage/prefs/prefs_enums.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/input.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kovex::features::order_history {

// The stored column choice; the Symbol column is always shown first and is not among them.
using OrderColumn = storage::OrderColumn;

std::vector<OrderColumn> default_order_columns();

// A selected row's identity that survives a rebuild.
struct OrderRowAnchor {
    std::string key;
    int kind_code { 0 }; // 1 a leg, 2 a group line, 0 anything else
    std::optional<std::string> order_id;

    bool operator==(OrderRowAnchor const&) const = default;
};

OrderRowAnchor row_anchor(OrderRow const& row);

// One item of a row's action list.
struct OrderRowMenuItem {
    std::string id; // "edit", "cancel" or "cancel_group"
    std::string label;
    bool destructive { false };
    // The order history action whose key the item shows beside its label; empty for none.
    std::string hint_action {};
    bool operator==(OrderRowMenuItem const&) const = default;
};

std::vector<OrderRowMenuItem> order_row_menu_items(std::vector<OrderRow> const& rows, std::size_t row);

// "OCO", "Entry", "TP", "SL", "Parent", "Child"; empty for no role.
std::string_view order_role_badge(core::AdvancedOrderRole role);
// The quantity rule: four decimals at most, trailing zeros dropped, "," grouping; "—" for no number.
std::string format_order_quantity(double value);
// The price rule: "—" when absent, at least two decimals, at most six, "," grouping.
std::string format_order_price(std::optional<double> value);

class OrdersTable : public kit::TableRows {
public:
    explicit OrdersTable(gui::App& app);

    std::vector<OrderRow> rows;
    std::vector<OrderColumn> columns; // visible, in display order
    std::set<std::string> collapsed;
    std::optional<std::size_t> selected;
    std::optional<OrderRowAnchor> anchor;
    OrderTableStatus status { table_status::NoOrders {} };
    std::size_t source_count { 0 };
    bool focused { false }; // the widget holds the keyboard lock
    bool near_end_reporting { false };
    gui::ClickListener retry_recent; // asks for the live orders again

    std::size_t column_count() const override { return columns.size() + 1; }
    kit::ColumnDef column_def(std::size_t index) const override;
    std::size_t row_count() const override { return rows.size(); }
    bool loads_more() const override { return near_end_reporting; }

    gui::AnyElement render_cell(std::size_t row, std::size_t column, gui::Window& window, gui::App& app) override;
    gui::AnyElement render_empty(gui::Window& window, gui::App& app) override;
    std::optional<gui::Hsla> row_tint(std::size_t row) const override;
    std::vector<kit::RowAction> row_actions(std::size_t row) const override;
    bool row_selected(std::size_t row) const override;
    kit::RowLead row_lead(std::size_t row) const override;
    // The row's kind, key and order: a row action acts only on the order it was drawn for.
    std::optional<std::string> row_identity(std::size_t row) const override;
    // "order action Cancel KVXA 10.25": where the button of that order's action is, logged.
    void mark_row_action(std::size_t row, kit::RowAction const& action, gui::Div& button) const override;

private:
    gui::App* m_app;
};

// The new rows in place of the old, the selection carried over: to the matching row nearest the
// old index, else the old index (or the last row); the first row when nothing was selected and
// the table has focus.
void install_order_rows(OrdersTable& table, std::vector<OrderRow> rows, OrderTableStatus status, std::size_t sources);

// The rows of one entry replaced and moved as the splice says, the selection carried over as
// install_order_rows carries it.
void splice_order_rows(OrdersTable& table, OrderRowSplice splice);

// Selects a row below the count (and anchors it), or clears the selection.
void select_order_table_row(OrdersTable& table, std::optional<std::size_t> row);

} // namespace kovex::features::order_history
