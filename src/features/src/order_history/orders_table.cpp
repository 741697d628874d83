// The order blotter's table callbacks: column definitions, cells, badges, leads and the body of
// an empty table.
#include <kovex/features/order_history/orders_table.h>

#include <kovex/app/ports/network_port.h>
#include <kovex/app/shortcuts/shortcut_catalog.h>
#include <kovex/core/format.h>
#include <kovex/features/shared/empty_state.h>
#include <kovex/features/shared/order_status_colors.h>
#include <kovex/features/shared/position_log_probe.h>
#include <kovex/features/shared/shared_rows.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/failed_state.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/spinner.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

namespace kovex::features::order_history {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// Supplies what a grid needs to show a list of orders: column titles and widths, cell elements,
// row markers, row actions and the view that stands in for missing rows. Column 0 is the symbol,
// and the other columns come from a vector whose enum values index three parallel arrays. Rows,
// status and selection live on the table, and the callbacks read them by index. Rows are replaced
// whole or spliced, and both paths then carry the selection over by a stored anchor, because an
// index alone can point at a different order after a change.
std::vector<OrderColumn> default_order_columns()
{
    std::vector<OrderColumn> columns;
    // The bound and the three column arrays below must agree: each value from 0 to 9 is cast to an
    // enumerator and later used as an array index, so a new column needs a higher bound and an
    // entry in every array.
    for (std::uint8_t i = 0; i <= 9; ++i)
        columns.push_back(static_cast<OrderColumn>(i));
    return columns;
}

namespace {

// Only legs and groups get a code of their own. The other kinds share 0, so a row that changes
// between those kinds under the same key and order id still matches its old anchor.
int anchor_code(OrderRow const& row)
{
    return row.kind == OrderRowKind::Leg ? 1 : row.kind == OrderRowKind::Group ? 2 : 0;
}

} // namespace

// The three values name a row independently of its index. carry_selection compares them after a
// change, and row_identity joins them into one string.
OrderRowAnchor row_anchor(OrderRow const& row)
{
    return { row.key, anchor_code(row), row.order_id };
}

// Builds the actions from the row's own flags, so a row that allows neither gives an empty list,
// as does an index past the end. row_actions turns the result into buttons.
std::vector<OrderRowMenuItem> order_row_menu_items(std::vector<OrderRow> const& rows, std::size_t row)
{
    if (row >= rows.size())
        return {};
    auto const& r = rows[row];
    // A group takes a single action with its own id, \"cancel_group\", so the handler can tell it
    // from cancelling one order. Its can_edit flag is not looked at.
    if (r.kind == OrderRowKind::Group)
        return r.can_cancel ? std::vector<OrderRowMenuItem> { { "cancel_group", "Cancel group", true } }
                            : std::vector<OrderRowMenuItem> {};
    std::vector<OrderRowMenuItem> items;
    // The fourth value names a shortcut action. Edit is the one item here that has it, so it is
    // the one that gets a shortcut tooltip in row_actions.
    if (r.can_edit)
        items.push_back({ "edit", "Edit", false, "edit_selected_order" });
    if (r.can_cancel)
        items.push_back({ "cancel", "Cancel", true });
    return items;
}

// The returned views point at string literals, so they stay valid for as long as the program runs.
// A role without a case gives empty text; symbol_cell handles None before it asks for a badge.
std::string_view order_role_badge(core::AdvancedOrderRole role)
{
    using R = core::AdvancedOrderRole;
    switch (role) {
    case R::Sibling: return "OCO";
    case R::Entry: return "Entry";
    case R::ProfitTarget: return "TP";
    case R::StopLoss: return "SL";
    case R::Parent: return "Parent";
    case R::Child: return "Child";
    default: return "";
    }
}

std::string format_order_quantity(double value)
{
    return core::format_opt_trimmed(core::finite_or_absent(value));
}

// Takes an optional because an order may lack a limit, a stop or an average fill. The absent value
// is passed on to the formatter, which decides the text, so callers that want a blank cell must
// test for it first.
std::string format_order_price(std::optional<double> value)
{
    return core::format_opt_grouped_auto(core::finite_or_absent(value));
}

namespace {

// Indexed by the numeric value of OrderColumn, not by the place of a column in the table. The
// titles and widths below follow the same order, so all three must change together.
constexpr std::array<char const*, 10> column_keys { "status", "side", "type", "tif", "qty", "filled", "avg", "limit",
    "stop", "updated" };
constexpr std::array<char const*, 10> column_titles { "Status", "Side", "Type", "TIF", "Qty", "Filled", "Avg Fill",
    "Limit", "Stop", "Updated" };
constexpr std::array<float, 10> column_widths { 132, 56, 96, 56, 64, 64, 80, 76, 76, 140 };
// Keeps the text on one line and cuts it with an ellipsis, so a long value in a narrow column
// neither wraps nor spills into the next cell.
gui::AnyElement text_cell(std::string text, gui::Hsla color)
{
    return gui::AnyElement(
        gui::div().overflow_hidden().whitespace_nowrap().text_ellipsis().text_color(color).child(std::move(text)));
}

gui::AnyElement empty_cell()
{
    return gui::AnyElement(gui::div());
}

// The status badge, with a probe that logs it under `probe_label` for the end-to-end tests.
gui::AnyElement status_cell(std::size_t row, core::OrderStatus status, std::optional<std::string> const& note,
    std::string probe_label, gui::Window& window, gui::App& app)
{
    using S = core::OrderStatus;
    // These statuses use the fill for the border too, so the badge reads as one solid patch. The
    // others get the theme's border colour, which outlines the badge.
    bool const tinted = status == S::PartiallyFilled || status == S::Filled || status == S::Canceled
        || status == S::Rejected || status == S::Expired;
    auto const fill = kit::rgb_to_hsla(order_status_bg_color(status, app));
    auto badge = gui::div()
                     .flex_none()
                     .p_x(design_px(6))
                     .rounded(design_px(4))
                     .border(design_px(1))
                     .border_color(tinted ? fill : theme_color(&ThemePalette::border, app))
                     .bg(fill)
                     .text_size(design_px(11))
                     .font_weight(500)
                     .line_height(design_px(18))
                     .text_color(kit::rgb_to_hsla(order_status_text_color(status, app)))
                     .relative()
                     .child(std::string(core::order_status_label(status)))
                     .child(position_log_probe("kovex::features::order_history", std::move(probe_label)));
    // Without a note the badge is the whole cell, with no row around it and no tooltip.
    if (!note)
        return gui::AnyElement(std::move(badge));
    auto line = kit::row_box();
    // This id and the one handed to the tooltip below are built from the same name and row index,
    // so they must be changed together. The index keeps the ids of different rows apart.
    line.id(gui::ElementId("order-status", row))
        .items_center()
        .gap(design_px(6))
        .min_w(design_px(0))
        .child(std::move(badge))
        .child(gui::div()
                   .flex_1()
                   .min_w(design_px(0))
                   .overflow_hidden()
                   .whitespace_nowrap()
                   .text_ellipsis()
                   .text_size(design_px(11))
                   .text_color(theme_color(&ThemePalette::text_muted, app))
                   .child(*note));
    // The note may be clipped: hovering shows the status and the whole note.
    auto const id = gui::ElementId("order-status", row);
    // The text is built as an owned string before it moves into the tooltip builder, so the
    // tooltip does not depend on the note it was made from.
    auto tip = std::string(core::order_status_label(status)) + " \u2014 " + *note;
    return gui::AnyElement(
        with_hover_tooltip(std::move(line), id, kit::text_tooltip_builder(std::move(tip)), window, app));
}

// "order status KVXA 10.25 Working": what the row shows of the order, logged where it is by the
// symbol cell, which a narrow panel always keeps, and by the status cell.
std::string status_probe_label(OrderRow const& row)
{
    // Reads the status without a test, so callers must make sure the row has one. Both do:
    // symbol_cell checks it just before the call, and render_cell returns a blank cell first.
    return fmt::format(
        "order status {} {} {}", row.symbol, format_order_price(row.limit), core::order_status_label(*row.status));
}

// Has three outcomes: a small muted label for a leg, a plain label for a row without a role, and a
// role badge followed by the label for the rest.
gui::AnyElement symbol_cell(OrderRow const& row, gui::App& app)
{
    if (row.kind == OrderRowKind::Leg)
        return gui::AnyElement(gui::div()
                                   .overflow_hidden()
                                   .whitespace_nowrap()
                                   .text_ellipsis()
                                   .text_size(design_px(11))
                                   .text_color(theme_color(&ThemePalette::text_muted, app))
                                   .child(row.symbol));
    auto label = gui::div()
                     .overflow_hidden()
                     .whitespace_nowrap()
                     .text_ellipsis()
                     .font_weight(500)
                     .text_color(theme_color(&ThemePalette::text, app))
                     .child(row.symbol);
    if (row.role == core::AdvancedOrderRole::None) {
        if (row.status)
            label.relative().child(position_log_probe("kovex::features::order_history", status_probe_label(row)));
        return gui::AnyElement(std::move(label));
    }
    auto const badge_text = order_role_badge(row.role);
    // These are pointers to palette members, not colours. The role picks the pair first, and
    // theme_color looks both up in the current theme when the badge is built.
    auto fg = &ThemePalette::text_muted;
    auto bg = &ThemePalette::hover_bg;
    if (row.role == core::AdvancedOrderRole::ProfitTarget) {
        fg = &ThemePalette::up;
        bg = &ThemePalette::up_bg;
    } else if (row.role == core::AdvancedOrderRole::StopLoss) {
        fg = &ThemePalette::down;
        bg = &ThemePalette::down_bg;
    }
    auto line = kit::row_box();
    // The badge does not shrink and the label may, so in a narrow column the symbol is clipped
    // while the role stays readable.
    line.items_center()
        .gap(design_px(6))
        .min_w(design_px(0))
        .child(gui::div()
                   .flex_none()
                   .p_x(design_px(5))
                   .rounded(design_px(4))
                   .text_size(design_px(11))
                   .font_weight(500)
                   .line_height(design_px(16))
                   .bg(theme_color(bg, app))
                   .text_color(theme_color(fg, app))
                   .child(std::string(badge_text)))
        .child(std::move(label));
    return gui::AnyElement(std::move(line));
}

} // namespace

// Keeps the address of the application because row_tint is not handed one. The application must
// therefore outlive the table.
OrdersTable::OrdersTable(gui::App& app)
    : m_app(&app)
{
}

kit::ColumnDef OrdersTable::column_def(std::size_t index) const
{
    // Index 0 is the symbol, and an index past the last column falls back to the same definition
    // instead of reading outside the vector.
    if (index == 0 || index > columns.size())
        return { "symbol", "Symbol", 220, true, 0 };
    // The table's index is one ahead of the vector, as the symbol is not in it. With the default
    // columns, index 5 reads columns[4], whose value 4 gives \"Qty\" at width 64.
    auto const c = static_cast<std::size_t>(columns[index - 1]);
    // Values from 4 up are the quantities, the prices and the update time, which line up at the
    // end of the cell. Inserting an enumerator before 4 would shift this boundary.
    bool const end = c >= 4;
    return { column_keys[c], column_titles[c], column_widths[c], false, end ? kit::column_align_end : std::uint8_t(0) };
}

// Uses the same numbering as column_def: 0 is the symbol and n is columns[n - 1]. The two checks
// on row and column come before the lookups they guard, so neither vector is read out of range.
gui::AnyElement OrdersTable::render_cell(std::size_t row_index, std::size_t column, gui::Window& window, gui::App& app)
{
    if (row_index >= rows.size())
        return empty_cell();
    auto const& row = rows[row_index];
    if (column == 0)
        return symbol_cell(row, app);
    if (column > columns.size())
        return empty_cell();
    auto const text = theme_color(&ThemePalette::text, app);
    bool const leg = row.kind == OrderRowKind::Leg;
    switch (columns[column - 1]) {
    case OrderColumn::Status:
        if (!row.status)
            return empty_cell();
        return status_cell(row_index, *row.status, row.status_note, status_probe_label(row), window, app);
    case OrderColumn::Side:
        if (!row.side)
            return empty_cell();
        return gui::AnyElement(
            gui::div()
                .font_weight(500)
                .text_color(
                    theme_color(*row.side == core::OrderSide::Buy ? &ThemePalette::up : &ThemePalette::down, app))
                .child(std::string(*row.side == core::OrderSide::Buy ? "BUY" : "SELL")));
    case OrderColumn::Type: return text_cell(row.type_label, text);
    case OrderColumn::Tif: return text_cell(row.tif_label, text);
    case OrderColumn::Qty: return row.qty ? text_cell(format_order_quantity(*row.qty), text) : empty_cell();
    case OrderColumn::Filled: return row.filled ? text_cell(format_order_quantity(*row.filled), text) : empty_cell();
    case OrderColumn::AvgFill:
        // A leg without a fill stays blank, while any other row passes the absent value to the
        // formatter. Limit and stop below go further and are blank for a leg even when the row
        // holds a value.
        if (leg && !row.avg_fill)
            return empty_cell();
        return text_cell(format_order_price(row.avg_fill), text);
    case OrderColumn::Limit: return leg ? empty_cell() : text_cell(format_order_price(row.limit), text);
    case OrderColumn::Stop: return leg ? empty_cell() : text_cell(format_order_price(row.stop), text);
    case OrderColumn::Updated: return text_cell(row.updated, theme_color(&ThemePalette::text_muted, app));
    }
    // Reached when the column's value matches none of the cases, so the method still returns an
    // element.
    return empty_cell();
}

// Chooses the view from the status alone and does not look at the rows. Unanswered and Loading
// return early with views of their own; the remaining states share one card and differ in title,
// message, icon and colours.
gui::AnyElement OrdersTable::render_empty(gui::Window& window, gui::App& app)
{
    // An unanswered request is kept apart from a failed one: it states the time limit and offers a
    // retry through retry_recent, while Failed shows the message it carries and no button.
    if (std::holds_alternative<table_status::Unanswered>(status))
        return gui::AnyElement(kit::failed_state("Couldn't load orders", kit::no_answer_detail(app::rest_time_limit()),
            "order-history-recent-retry", retry_recent, window, app));
    auto const muted = theme_color(&ThemePalette::text_muted, app);
    if (std::holds_alternative<table_status::Loading>(status)) {
        auto line = kit::row_box();
        line.items_center()
            .gap(design_px(8))
            .text_size(design_px(11))
            .text_color(muted)
            .child(kit::Spinner { muted }.into_element())
            .child(std::string("Loading orders\u2026"));
        return gui::AnyElement(std::move(line));
    }
    bool const failed = std::holds_alternative<table_status::Failed>(status);
    std::string title;
    std::string message;
    if (auto const* f = std::get_if<table_status::Failed>(&status)) {
        title = "Couldn't load order history";
        message = f->message;
    } else if (std::holds_alternative<table_status::NoOrdersInRange>(status)) {
        title = "No orders in this range";
        // This case follows from the chosen dates, so the advice is to widen them. The last branch
        // takes every status not named above it.
        message = "Try a wider date range.";
    } else {
        title = "No orders yet";
        message = "Orders you place in this account appear here as they work and fill.";
    }
    return empty_state_card(EmptyStateLook { failed ? kit::IconName::TriangleAlert : kit::IconName::Inbox,
                                failed ? &ThemePalette::down_bg : &ThemePalette::hover_bg,
                                failed ? &ThemePalette::down : &ThemePalette::text_muted, 300 },
        std::move(title), std::move(message), app);
}

std::optional<gui::Hsla> OrdersTable::row_tint(std::size_t row) const
{
    // The tint needs focus as well as a selection. When focus leaves, the selection stays stored
    // but is not drawn, and it shows again at the same row when focus returns.
    if (focused && selected && *selected == row)
        return theme_color(&ThemePalette::secondary_active, *m_app);
    return std::nullopt;
}

bool OrdersTable::row_selected(std::size_t row) const
{
    return focused && selected && *selected == row;
}

// Starts from order_row_menu_items, so the buttons follow the same permissions, order and ids as
// that list.
std::vector<kit::RowAction> OrdersTable::row_actions(std::size_t row) const
{
    std::vector<kit::RowAction> actions;
    auto const kind = static_cast<std::uint8_t>(app::ShortcutScope::OrderHistory);
    for (auto const& item : order_row_menu_items(rows, row)) {
        // Stays null for an item without a shortcut action, which leaves the button with no
        // tooltip from here.
        std::shared_ptr<kit::TooltipBuilder const> hint;
        if (!item.hint_action.empty())
            hint
                = std::make_shared<kit::TooltipBuilder const>(shortcut_tooltip(item.label, { kind, item.hint_action }));
        actions.push_back({ std::make_shared<std::string const>(item.id),
            std::make_shared<std::string const>(item.label), std::move(hint), nullptr, item.destructive });
    }
    return actions;
}

std::optional<std::string> OrdersTable::row_identity(std::size_t row) const
{
    if (row >= rows.size())
        return std::nullopt;
    auto const anchor = row_anchor(rows[row]);
    // The parts are joined with the control character 0x1f, which is unlikely in a key or an id,
    // so neighbouring parts do not run together. A missing order id becomes empty text here,
    // whereas matches_anchor compares the optional itself.
    return fmt::format("{}\x1f{}\x1f{}", anchor.kind_code, anchor.key, anchor.order_id.value_or(""));
}

void OrdersTable::mark_row_action(std::size_t row, kit::RowAction const& action, gui::Div& button) const
{
    // The logging test comes before the text is formatted, so a normal run does not build a label
    // for each button.
    if (row >= rows.size() || !action.label || !position_logging("kovex::features::order_history"))
        return;
    button.relative().child(position_log_probe("kovex::features::order_history",
        fmt::format("order action {} {} {}", *action.label, rows[row].symbol, format_order_price(rows[row].limit))));
}

// Parents that can open get a toggle showing their state, and the rows under them get a branch
// mark. Other rows get a spacer, and an index past the end gets nothing.
kit::RowLead OrdersTable::row_lead(std::size_t row) const
{
    if (row >= rows.size())
        return kit::row_lead::None {};
    switch (rows[row].kind) {
    case OrderRowKind::MultiLeg:
    case OrderRowKind::Group: return kit::row_lead::Toggle { rows[row].expanded };
    case OrderRowKind::Leg:
    case OrderRowKind::GroupMember: return kit::row_lead::Branch {};
    default: return kit::row_lead::Spacer {};
    }
}

// Sets or clears the selected index and the anchor together, so the two describe the same row. An
// index past the end clears both, just as no index does.
void select_order_table_row(OrdersTable& table, std::optional<std::size_t> row)
{
    if (row && *row < table.rows.size()) {
        table.selected = row;
        table.anchor = row_anchor(table.rows[*row]);
    } else {
        table.selected.reset();
        table.anchor.reset();
    }
}

namespace {

bool matches_anchor(OrderRow const& row, OrderRowAnchor const& anchor)
{
    return anchor_code(row) == anchor.kind_code && row.key == anchor.key && row.order_id == anchor.order_id;
}

// The selection after the rows changed: the row matching the anchor nearest the old index (the
// earlier of two as near), looked for outwards from it, so a row that stayed or moved a little is
// found at once.
void carry_selection(OrdersTable& table)
{
    auto const n = table.rows.size();
    // With no rows there is nothing to anchor to, so the old choice is forgotten. Rows that arrive
    // later start without a selection.
    if (n == 0) {
        table.selected.reset();
        table.anchor.reset();
        return;
    }
    if (!table.selected) {
        // A focused table takes its first row, so that the keyboard has a row to act on. Without
        // focus nothing is selected.
        if (table.focused)
            select_order_table_row(table, 0);
        return;
    }
    auto const d = *table.selected;
    std::optional<std::size_t> chosen;
    if (table.anchor) {
        auto const matches = [&](std::size_t i) { return i < n && matches_anchor(table.rows[i], *table.anchor); };
        // Covers both directions whichever is longer. If row 5 was selected and 3 rows remain, the
        // search runs to distance 5 and tests rows 2, 1 and 0 at distances 3, 4 and 5.
        auto const farthest = std::max(d, n - 1);
        for (std::size_t distance = 0; !chosen && distance <= farthest; ++distance) {
            // The distance test keeps the unsigned subtraction from wrapping below zero. The other
            // direction needs no such test, because the lambda rejects an index past the end.
            if (distance <= d && matches(d - distance))
                chosen = d - distance;
            else if (distance > 0 && matches(d + distance))
                chosen = d + distance;
        }
    }
    // When the anchored row is gone, the selection stays at the same place, or at the last row if
    // the list is now shorter: index 7 with 5 rows becomes 4. Selecting again also stores a fresh
    // anchor for the row found.
    select_order_table_row(table, chosen ? *chosen : std::min(d, n - 1));
}

} // namespace

// The rows must be in place before the selection is carried over, because the search reads the new
// rows against the anchor taken from the old ones.
void install_order_rows(OrdersTable& table, std::vector<OrderRow> rows, OrderTableStatus status, std::size_t sources)
{
    table.rows = std::move(rows);
    table.status = std::move(status);
    table.source_count = sources;
    carry_selection(table);
}

// Replaces count rows starting at from with the given rows, placed at an index counted after the
// old ones are removed. The caller must keep both places within the list, as nothing is checked
// here. Status and source count stay as they were.
void splice_order_rows(OrdersTable& table, OrderRowSplice splice)
{
    auto& rows = table.rows;
    auto const from = rows.begin() + static_cast<std::ptrdiff_t>(splice.from);
    auto const to = from + static_cast<std::ptrdiff_t>(splice.count);
    if (splice.rows.size() == splice.count) {
        // As many rows as before: those between the two places move over by that count, each
        // once, and the entry's rows are written at their new place.
        auto const at = rows.begin() + static_cast<std::ptrdiff_t>(splice.at);
        // Moving to an earlier place shifts the rows between towards the end, so they are copied
        // from the back to avoid overwriting unread ones. With A B C D E, from 3, count 2 and at
        // 0, A B C land in places 2 to 4 and the new rows take 0 and 1.
        if (at < from)
            std::move_backward(at, from, to);
        else if (at > from)
            std::move(to, at + static_cast<std::ptrdiff_t>(splice.count), from);
        std::move(splice.rows.begin(), splice.rows.end(), at);
    } else {
        rows.erase(from, to);
        // The position is worked out again from begin(), because the erase has invalidated the
        // earlier iterators at and after the removed rows.
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(splice.at), std::make_move_iterator(splice.rows.begin()),
            std::make_move_iterator(splice.rows.end()));
    }
    carry_selection(table);
}

} // namespace kovex::features::order_history
