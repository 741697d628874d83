// The order entry's menu and picker cells and the open menu's panel under them.
#include <kovex/features/order_entry/entry_render.h>

#include <kovex/features/order_entry/entry_editing.h>
#include <kovex/features/order_entry/entry_grid_layout.h>
#include <kovex/features/order_entry/entry_menu_items.h>
#include <kovex/features/shared/position_log_probe.h>
#include <kovex/features/shared/shared_rows.h>

#include <kovex/app/shortcuts/shortcut_catalog.h>
#include <kovex/core/overloaded.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/check_menu_item.h>
#include <kovex/kit/prim/composite_rows.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/motion.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/deferred.h>
#include <gui/elements/div.h>

#include <utility>

namespace kovex::features::order_entry {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// Where the cells tell the debug log their place, for the end-to-end tests.
constexpr std::string_view probe_target = "kovex::features::order_entry::grid";

// The text returned here goes into the cell's element id, into its "-tip" tooltip id and, for row
// cells, into the probe line in the debug log, so renaming an entry changes all three at once. The
// return after the switch covers a value that matches no enumerator.
std::string_view cell_name(EntryMenuKind kind)
{
    switch (kind) {
    case EntryMenuKind::SendMode: return "oe-m-selector";
    case EntryMenuKind::Kind: return "oe-m-kind";
    case EntryMenuKind::PriceSource: return "oe-m-link";
    case EntryMenuKind::AuxPriceSource: return "oe-m-aux";
    case EntryMenuKind::OrderType: return "oe-m-order";
    case EntryMenuKind::TimeInForce: return "oe-m-tif";
    case EntryMenuKind::RowMenu: return "oe-m-row";
    case EntryMenuKind::ExpiryPicker: return "oe-m-exp";
    case EntryMenuKind::StrikePicker: return "oe-m-strike";
    }
    return "oe-m-row";
}

// Pairs a tooltip title with the shortcut action whose key is looked up for it. A kind that gives
// nullopt is drawn without a tooltip by entry_menu_cell.
std::optional<std::pair<std::string_view, std::string_view>> cell_tooltip(EntryMenuKind kind)
{
    switch (kind) {
    case EntryMenuKind::SendMode:
        return std::pair { std::string_view("Send mode"), std::string_view("cycle_send_mode") };
    case EntryMenuKind::OrderType:
        return std::pair { std::string_view("Order type"), std::string_view("cycle_order_type") };
    case EntryMenuKind::TimeInForce:
        return std::pair { std::string_view("Time in force"), std::string_view("cycle_tif") };
    default: return std::nullopt;
    }
}

} // namespace

// Takes the element by value and hands it back wired, so a caller must move its element in and use
// the returned one; the moved-from variable is spent.
gui::Div with_entry_tooltip(gui::Div element, gui::ElementId id, std::string text, gui::Window& window, gui::App& app)
{
    auto const trigger
        = kit::tooltip_trigger_new(window, std::move(id), kit::text_tooltip_builder(std::move(text)), app);
    kit::wire_tooltip_trigger(element, trigger, app);
    return element;
}

// The title stands alone when the action has no catalog entry in the order entry scope or its
// default key is empty. Otherwise two spaces and the key follow, so "Order type" with a default
// key of "T" reads "Order type  T".
std::string entry_shortcut_tooltip(std::string_view title, std::string_view action)
{
    std::string text(title);
    if (auto const entry = app::shortcut_catalog_entry(app::ShortcutScope::OrderEntry, action);
        entry && !entry->default_key.empty())
        text += "  " + std::string(entry->default_key);
    return text;
}

namespace {

gui::AnyElement menu_item_element(
    EntryMenuItem const& item, RowId row_id, bool highlighted, gui::Window& window, gui::Context<OrderEntryView>& cx)
{
    auto& app = cx.app();
    gui::ElementId const id("oe-mi", item.id);
    // A blocked item returns early and so gets no check mark, probe or click handler; its tooltip
    // gives the reason it can't be picked.
    if (item.blocked) {
        auto row = gui::div();
        row.id(id)
            .w_full()
            .p_x(design_px(8))
            .p_y(design_px(5))
            .text_size(design_px(13))
            .text_color(theme_color(&ThemePalette::text_subtle, app))
            .child(item.label);
        return gui::AnyElement(
            with_entry_tooltip(std::move(row), gui::ElementId("oe-mi-tip", item.id), *item.blocked, window, app));
    }
    auto row = kit::check_menu_item(id, item.label, item.checked, app);
    row.relative().child(position_log_probe(std::string(probe_target), "order entry menu item " + item.label));
    if (highlighted)
        row.bg(theme_color(&ThemePalette::hover_bg, app));
    // The click runs long after this render. The handler therefore holds the view weakly and
    // copies row_id and the pick, because item refers into menu content that is gone once the
    // render ends.
    auto self = cx.weak_entity();
    row.on_click([self, row_id, pick = item.pick](gui::ClickEvent const&, gui::Window&, gui::App& a) {
        self.update(a,
            [&](OrderEntryView& v, gui::Context<OrderEntryView>& vcx) { pick_entry_menu_item(v, row_id, pick, vcx); });
    });
    if (item.tooltip)
        return gui::AnyElement(
            with_entry_tooltip(std::move(row), gui::ElementId("oe-mi-tip", item.id), *item.tooltip, window, app));
    return gui::AnyElement(std::move(row));
}

// Scrolls a laid-out list of `count` rows of one height so that row `index` sits in the middle;
// whether the offset changed.
bool center_list_item(gui::ScrollHandle handle, std::size_t index, std::size_t count)
{
    // Both sizes come from the last layout, so this has to run after the list has been laid out. A
    // list that fits its viewport has nothing to scroll and is left alone, and the count check
    // also keeps the division below from dividing by zero.
    auto const content = handle.content_size().height;
    auto const viewport = handle.viewport_size().height;
    if (count == 0 || index >= count || content <= viewport || viewport <= 0)
        return false;
    auto const row = content / static_cast<float>(count);
    auto const before = handle.offset();
    // For 20 rows in 560 of content and a viewport of 280, a row is 28 high; index 10 starts at
    // 280, less (280 - 28) / 2 = 126 gives 154, so the offset becomes -154. Offsets are negative
    // because the content moves up.
    handle.set_offset({ before.x, -(row * static_cast<float>(index) - (viewport - row) / 2) });
    return handle.offset() != before;
}

} // namespace

// The width is fixed and overflow is clipped, so long text can't push the columns of a row out of
// line; the right border is the divider to the next column.
gui::Div muted_cell_box(float width, gui::App& app)
{
    auto cell = kit::row_box();
    cell.flex_none()
        .w(design_px(width))
        .h(gui::full())
        .overflow_hidden()
        .border_r(design_px(1))
        .border_color(theme_color(&ThemePalette::surface_muted, app));
    return cell;
}

gui::Div dash_cell(float width, gui::App& app)
{
    auto cell = muted_cell_box(width, app);
    cell.p_x(design_px(6))
        .text_size(design_px(12))
        .text_color(theme_color(&ThemePalette::text_subtle, app))
        .child(std::string("\u2014"));
    return cell;
}

// Opens the menu of a cell. It checks the stage itself, so a click handler wired while the rows
// were editable does nothing once they no longer are.
void click_entry_menu_cell(OrderEntryView& view, RowId row_id, EntryMenuKind kind, gui::Context<OrderEntryView>& cx)
{
    if (!rows_editable(view.stage))
        return;
    // The exchange clears the record whichever cell was clicked, so one closing can swallow at
    // most one click.
    auto const closed = std::exchange(view.last_closed_picker, std::nullopt);
    // A press on the cell of an open menu is outside the panel, so the panel's press handler
    // closes the menu before the click arrives here. Without this test that same click would open
    // it again. For the same row and kind, a click 120 ms after closing is ignored and one at 700
    // ms opens; another cell opens at once.
    if (closed && closed->first == std::pair { row_id, kind }
        && cx.app().clock().now() - closed->second < std::chrono::milliseconds(700))
        return;
    // The highlight, a fresh scroll handle and the pending flag are set before the picker opens,
    // so its first render starts from them and not from the offset of the previous list. With no
    // highlighted target there is nothing to centre, and the flag stays false.
    view.picker_highlight = picker_target_index(view, row_id, kind, cx.app());
    view.picker_scroll = gui::ScrollHandle {};
    view.picker_scroll_pending = view.picker_highlight.has_value();
    open_entry_picker(view, row_id, kind, cx);
}

// Draws one cell and, while it is open, the panel as its child. With a row id the cell takes the
// grid's muted box; without one it is a free-standing bordered box 24 high.
gui::AnyElement entry_menu_cell(OrderEntryView& view, std::optional<RowId> row_id, EntryMenuKind kind,
    std::string label, bool compact, bool has_problem, gui::Window& window, gui::Context<OrderEntryView>& cx)
{
    auto& app = cx.app();
    // A cell without a row uses id 0 for its element id and its open_picker key, so it is matched
    // as { 0, kind }.
    RowId const id = row_id.value_or(0);
    bool const open = view.open_picker == std::pair { id, kind };
    bool const editable = rows_editable(view.stage);
    float const width = compact ? 24 : entry_menu_width(kind);
    gui::Div cell;
    if (row_id) {
        cell = muted_cell_box(width, app);
    } else {
        cell = kit::row_box();
        cell.flex_none()
            .w(design_px(width))
            .h(design_px(24))
            .rounded(design_px(4))
            .border(design_px(1))
            .border_color(theme_color(&ThemePalette::input_border, app));
    }
    // The relative position is what the open panel's absolute placement is measured from.
    cell.id(gui::ElementId(std::string(cell_name(kind)), id)).relative().gap(design_px(4)).p_x(design_px(6));
    // A problem's border wins over the open border, so a faulty cell stays marked while its menu
    // is open.
    if (has_problem)
        cell.border(design_px(1)).border_color(theme_color(&ThemePalette::down, app));
    else if (open)
        cell.border(design_px(1)).border_color(theme_color(&ThemePalette::focus_ring, app));
    cell.justify_between().whitespace_nowrap().text_size(design_px(12)).child(std::move(label));
    if (kind != EntryMenuKind::RowMenu)
        cell.child(gui::AnyElement(kit::render_icon(kit::new_icon(kit::IconName::ChevronDown)
                                                        .with_size(kit::IconSize::Xs)
                                                        .with_color(theme_color(&ThemePalette::text_subtle, app)))));
    if (editable) {
        auto self = cx.weak_entity();
        cell.cursor(gui::CursorStyle::PointingHand)
            .hover(gui::styled().bg(theme_color(&ThemePalette::hover_bg, app)))
            .on_click([self, id, kind](gui::ClickEvent const&, gui::Window&, gui::App& a) {
                self.update(a, [&](OrderEntryView& v, gui::Context<OrderEntryView>& vcx) {
                    click_entry_menu_cell(v, id, kind, vcx);
                });
            });
    }
    // The send mode, a row's link, order type and menu cells tell the debug log where they are,
    // for the end-to-end tests; a row's by its id.
    if (!row_id)
        cell.child(position_log_probe(std::string(probe_target), "order entry oe-m-selector"));
    else if (kind == EntryMenuKind::PriceSource || kind == EntryMenuKind::OrderType || kind == EntryMenuKind::RowMenu)
        cell.child(position_log_probe(
            std::string(probe_target), "order entry " + std::string(cell_name(kind)) + " " + std::to_string(id)));
    // The panel needs both conditions: if the stage stops allowing edits while open_picker is
    // still set, no panel is drawn. The tooltip is the other branch, so it can't appear over an
    // open panel.
    if (open && editable) {
        // Only option rows anchor the panel to the cell's right edge. A cell without a row, or a
        // row that is no longer found, falls back to the left.
        bool const right = row_id && [&] {
            auto const* row = find_row(view, id);
            return row && core::is_option_kind(row->kind);
        }();
        cell.child(render_entry_row_menu(view, id, kind, right, window, cx));
    } else if (auto const tip = cell_tooltip(kind)) {
        auto text = entry_shortcut_tooltip(tip->first, tip->second);
        cell = with_entry_tooltip(
            std::move(cell), gui::ElementId(std::string(cell_name(kind)) + "-tip", id), std::move(text), window, app);
    }
    return gui::AnyElement(std::move(cell));
}

// The content is either a list of items or a message, and the message is shown as a single note
// row in the same scrolling list.
gui::AnyElement render_entry_row_menu(OrderEntryView& view, RowId row_id, EntryMenuKind kind, bool right_anchored,
    gui::Window& window, gui::Context<OrderEntryView>& cx)
{
    auto& app = cx.app();
    auto list = kit::column_box();
    list.id("oe-menu-list").w_full().max_h(design_px(280)).overflow_y_scroll().track_scroll(view.picker_scroll);
    std::visit(
        core::Overloaded {
            [&](std::vector<EntryMenuItem> const& items) {
                // The sizes needed for centring exist only after layout, so the work is deferred.
                // Clearing the flag makes it happen once per opening; otherwise each render would
                // undo the user's scrolling. The message branch leaves the flag set, so a list
                // that replaces the message later is still centred.
                if (std::exchange(view.picker_scroll_pending, false) && view.picker_highlight)
                    cx.defer_in(window,
                        [count = items.size()](OrderEntryView& v, gui::Window&, gui::Context<OrderEntryView>& vcx) {
                            // The highlight is read again because it may have changed since the
                            // render, and a redraw is asked for only when the offset moved.
                            if (v.picker_highlight && center_list_item(v.picker_scroll, *v.picker_highlight, count))
                                vcx.notify();
                        });
                std::size_t position = 0;
                for (auto const& item : items) {
                    // An empty highlight equals no position, so nothing is marked then. The other
                    // kinds can hold a highlight for centring but don't show it.
                    bool const marked = view.picker_highlight == position
                        && (kind == EntryMenuKind::ExpiryPicker || kind == EntryMenuKind::StrikePicker);
                    list.child(menu_item_element(item, row_id, marked, window, cx));
                    ++position;
                }
            },
            [&](std::string const& message) { list.child(menu_note_row(message, app)); },
        },
        entry_menu_content(view, row_id, kind, app));

    auto panel = kit::popover_surface(app);
    panel.id("oe-menu").min_w(design_px(140)).child(std::move(list));
    auto self = cx.weak_entity();
    auto blocker = gui::div();
    // Occluding keeps the pointer from reaching the cells under the panel; a press outside it
    // closes the picker.
    blocker.occlude()
        .on_mouse_down_out([self](gui::MouseDownEvent const&, gui::Window&, gui::App& a) {
            self.update(a, [](OrderEntryView& v, gui::Context<OrderEntryView>& vcx) { close_picker_by_press(v, vcx); });
        })
        .child(kit::animated_with_id(std::move(panel), gui::ElementId("oe-menu-enter"), 0, 0, nullptr));
    auto placed = gui::div();
    placed.absolute().top(design_px(26));
    if (right_anchored)
        placed.right(design_px(0));
    else
        placed.left(design_px(0));
    placed.child(gui::AnyElement(std::move(blocker)));
    // The cell clips its overflow and other rows follow it, so the panel goes through
    // gui::deferred instead of being painted in place.
    return gui::AnyElement(gui::deferred(gui::AnyElement(std::move(placed))).with_priority(1));
}

} // namespace kovex::features::order_entry
