// The positions widget's element tree: the selection bar while contracts are ticked, the data
// table, the column chooser and the row menu.
#include <kovex/features/positions/positions_view.h>

#include <kovex/app/perf/perf_names.h>
#include <kovex/app/perf/perf_scope.h>
#include <kovex/app/platform/tray_state.h>
#include <kovex/app/shortcuts/shortcut_catalog.h>
#include <kovex/app/shortcuts/shortcut_keys.h>
#include <kovex/core/option_symbol.h>
#include <kovex/features/positions/positions_actions.h>
#include <kovex/features/shared/view_cache_switch.h>
#include <kovex/kit/column_picker/column_picker.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/check_menu_item.h>
#include <kovex/kit/prim/chips.h>
#include <kovex/kit/prim/composite_rows.h>
#include <kovex/kit/prim/drop_down.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/menu_keys.h>
#include <kovex/kit/prim/motion.h>
#include <kovex/kit/prim/painted_bounds.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/tokens/tokens.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gui/elements/anchored.h>
#include <gui/elements/deferred.h>
#include <gui/elements/div.h>

#include <memory>
#include <utility>

namespace kovex::features::positions {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

constexpr char const* columns_menu_id = "pos-columns-menu";
constexpr char const* row_menu_id = "pos-row-menu";
// Also the top offset and trigger height of the column chooser, so changing the bar's height moves
// that menu too.
constexpr float selection_bar_px = 28;

// The key the positions shortcut table binds to the action by default.
std::optional<std::string> default_key_label(std::string_view action)
{
    // An unknown action, or a default key that does not parse as a single keystroke, gives no
    // label, and the caller then leaves the hint out. The label is the catalogue's default.
    auto const entry = app::shortcut_catalog_entry(app::ShortcutScope::Positions, action);
    auto const keystroke = entry ? app::parse_single_keystroke(entry->default_key) : std::nullopt;
    return keystroke ? std::optional(app::key_display_label(*keystroke)) : std::nullopt;
}

// Key hints show only in the main window.
bool shows_key_hints(gui::Window const& window, gui::App& app)
{
    return app::main_window_handle_slot(app) == window.id();
}

// Wraps a function on the view as a click listener. The listener holds the view weakly, so a
// button left in the element tree does not keep the view alive.
template<typename F>
gui::ClickListener in_view(gui::WeakEntity<PositionsView> self, F fn)
{
    return [self = std::move(self), fn = std::move(fn)](gui::ClickEvent const&, gui::Window&, gui::App& app) {
        self.update(app, [&](PositionsView& view, gui::Context<PositionsView>& cx) { fn(view, cx); });
    };
}

// Builds a small button inside a wrapper that carries the tooltip. Button and wrapper have
// separate ids, and the trigger uses the wrapper's.
gui::AnyElement bar_button(char const* id, std::string tip_id, std::string label, std::string tooltip,
    std::string_view action, kit::ButtonVariant variant, gui::ClickListener click, bool hints, gui::Window& window,
    gui::App& app)
{
    // Stays null when hints are off or the action has no usable default key. It is shared because
    // the builder below may run more than once and passes the same hint each time.
    std::shared_ptr<kit::TooltipHint const> hint;
    if (auto const key = hints ? default_key_label(action) : std::nullopt)
        hint
            = std::make_shared<kit::TooltipHint const>([key = *key] { return gui::AnyElement(gui::div().child(key)); });
    // Must come before the wrapper is built: the id is copied here and moved away there.
    auto trigger = kit::tooltip_trigger_new(
        window, gui::ElementId(tip_id),
        [tooltip = std::move(tooltip), hint](gui::Window&, gui::App& a) { return kit::new_tooltip(tooltip, hint, a); },
        app);
    auto button = kit::button_size(
        kit::new_button(id).with_label(std::move(label)).with_variant(variant).with_on_click(std::move(click)),
        kit::ControlSize::Xs);
    auto wrapper = kit::fixed(gui::div());
    wrapper.id(std::move(tip_id)).child(std::move(button).into_element(window, app));
    kit::wire_tooltip_trigger(wrapper, trigger, app);
    return gui::AnyElement(std::move(wrapper));
}

gui::AnyElement selection_bar(
    std::size_t ticked, gui::WeakEntity<PositionsView> self, bool hints, gui::Window& window, gui::App& app)
{
    // The text side takes the free width and may shrink to zero, so in a narrow widget the limit
    // note is cut while the count and the two buttons stay whole.
    auto text = kit::filling(kit::row_box());
    text.min_w(gui::px(0))
        .gap(design_px(6))
        .text_size(design_px(11))
        .child(kit::fixed(gui::div())
                   .font_weight(500)
                   .text_color(theme_color(&ThemePalette::text, app))
                   .child(std::to_string(ticked) + " selected"))
        .child(kit::truncated(gui::div())
                   .min_w(gui::px(0))
                   .text_color(theme_color(&ThemePalette::text_muted, app))
                   .child(std::string("\u00B7 up to 4 contracts on one underlying")));
    auto bar = kit::fixed(kit::row_box());
    bar.id("positions-selection-bar")
        .w_full()
        .h(design_px(selection_bar_px))
        .p_x(design_px(8))
        .gap(design_px(8))
        .bg(theme_color(&ThemePalette::hover_bg, app))
        .border_b(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .child(std::move(text))
        .child(bar_button("positions-clear-selection", "positions-clear-selection-tip", "Clear",
            "Clear ticked contracts", "clear_selection", kit::ButtonVariant::Link,
            in_view(self, [](PositionsView& v, gui::Context<PositionsView>& cx) { clear_ticked_contracts(v, cx); }),
            hints, window, app))
        .child(bar_button("positions-close-selected", "positions-close-selected-tip", "Close Selected",
            "Close ticked contracts", "close_selected", kit::ButtonVariant::Ghost,
            in_view(self, [](PositionsView& v, gui::Context<PositionsView>& cx) { close_ticked_contracts(v, cx); }),
            hints, window, app));
    return gui::AnyElement(std::move(bar));
}

// Shows the saved column list, hidden columns included, since those are the ones a user may want
// to turn back on.
gui::AnyElement column_chooser(
    storage::PositionColumnList const& columns, gui::Window& window, gui::Context<PositionsView>& cx)
{
    auto panel = kit::positions_column_menu(columns_menu_id, columns, 3, std::nullopt, cx.entity(), window, cx.app());
    // Going up, it stands above the widget's top strip.
    return kit::drop_down_menu(
        kit::animated_with_id(std::move(panel), gui::ElementId("pos-columns-menu-enter"), 0, 0, nullptr),
        kit::DropDownPlace {
            .top = design_px(selection_bar_px), .left = design_px(8), .trigger_height = design_px(selection_bar_px) });
}

// What the open row menu needs from the current rows. It is worked out anew on each render and
// owns its title and action list, so it holds no reference into the table's rows.
struct ResolvedRowMenu {
    std::string title;
    std::vector<PositionRowAction> actions;
};

// Builds the menu from the stored place and key and the actions resolved in this render. It is
// deferred with a raised priority, so it is painted over the rest of the widget and is not cut off
// by the root's hidden overflow.
gui::AnyElement render_row_menu(
    PositionsRowMenu const& menu, ResolvedRowMenu const& resolved, bool hints, gui::Context<PositionsView>& cx)
{
    auto& app = cx.app();
    auto const self = cx.weak_entity();
    auto panel = kit::popover_surface(app);
    // The panel itself is the anchored content, so that a short room makes it scroll.
    panel.id(row_menu_id)
        .min_w(design_px(180))
        .overflow_y_scroll()
        .occlude()
        .on_mouse_down_out([self](gui::MouseDownEvent const&, gui::Window&, gui::App& a) {
            // A press outside closes the menu. The menu may already have been closed by another
            // path by then, so the view is redrawn only when there was something to close.
            self.update(a, [](PositionsView& v, gui::Context<PositionsView>& vcx) {
                if (!v.row_menu)
                    return;
                v.row_menu.reset();
                vcx.notify();
            });
        })
        .child(kit::menu_bounds_probe(kit::entity_menu_key(cx.entity_id()) | 2u).absolute().size_full())
        .child(kit::truncated(kit::menu_caption(resolved.title, app)));
    // Down, Up, Home, End and Enter wherever the pointer is, as in every other open menu.
    kit::MenuItems keys(cx.entity_id(), row_menu_id, app);
    // Each action becomes one item, registered with the key handling so that mouse and keyboard
    // reach the same listener.
    for (auto const& action : resolved.actions) {
        auto item = kit::check_menu_item(
            gui::ElementId("pos-rowmenu-" + std::string(action.id)), std::string(action.label), false, app);
        item.text_size(design_px(12));
        if (action.destructive)
            item.text_color(theme_color(&ThemePalette::down, app));
        if (auto const key = hints ? default_key_label(action.shortcut) : std::nullopt)
            item.child(kit::muted_chip(*key, app));
        // The listener takes copies of the row key and the action id. The menu and the resolved
        // actions it reads here may be gone when the click arrives, and the row may have moved, so
        // the row is named by key and not by index.
        panel.child(keys.item(std::move(item),
            in_view(self,
                [key = menu.key, id = std::string(action.id)](PositionsView& v, gui::Context<PositionsView>& vcx) {
                    run_positions_row_menu_item(v, key, id, vcx);
                })));
    }
    auto anchor = gui::anchored();
    // Placed where the menu was opened, not at the row, so it stays put while the rows beneath it
    // change.
    anchor.position(menu.at).child(
        kit::animated_with_id(std::move(panel), gui::ElementId("pos-row-menu-enter"), 0, 0, nullptr));
    return gui::AnyElement(gui::deferred(gui::AnyElement(std::move(anchor))).with_priority(2));
}

// Looks the menu's row up again by key, because rows may have moved or gone since it was opened. A
// row that is no longer there, or that has no actions left, gives nothing, and render then closes
// the menu.
std::optional<ResolvedRowMenu> resolve_row_menu(PositionsView const& view, gui::App& app)
{
    if (!view.row_menu)
        return std::nullopt;
    auto const& rows = positions_table(view, app).rows;
    auto const row = find_row_by_key(rows, view.row_menu->key);
    if (!row)
        return std::nullopt;
    auto actions = positions_row_actions(rows[*row]);
    if (actions.empty())
        return std::nullopt;
    return ResolvedRowMenu { core::display_symbol(rows[*row].label), std::move(actions) };
}

// Passes focus changes of the widget on to set_positions_focus. It is called on each render but
// does its work only when the window differs from the last one, as on the first render or after a
// move to another window.
void follow_focus(PositionsView& view, gui::Window& window, gui::Context<PositionsView>& cx)
{
    if (view.focus_window == window.id())
        return;
    view.focus_window = window.id();
    // The observers belong to the former window and are dropped first, so that just one focus and
    // blur pair is kept.
    view.focus_observers.clear();
    auto const self = cx.weak_entity();
    // Makes the two listeners, which differ only in the flag they pass on. They hold the view
    // weakly because the view itself stores the observers; a strong handle would form a cycle.
    auto listener = [self](bool focused) {
        return [self, focused](gui::Window&, gui::App& app) {
            self.update(app, [focused](PositionsView& v, gui::Context<PositionsView>& vcx) {
                set_positions_focus(v, focused, vcx);
            });
        };
    };
    view.focus_observers.push_back(window.on_focus(view.focus_handle, listener(true)));
    view.focus_observers.push_back(window.on_blur(view.focus_handle, listener(false)));
}

} // namespace

// Settles the state first and builds elements second: focus, then the row menu, then the
// registration of open menus, and last the tree. The table is a view of its own, so this draws
// just what surrounds it.
gui::AnyElement PositionsView::render(gui::Window& window, gui::Context<PositionsView>& cx)
{
    auto& app = cx.app();
    // Kept in a local until the function returns, so the measurement covers the whole render.
    auto scope = app::perf_scope_start(app::perf_name::positions, app.clock());
    follow_focus(*this, window, cx);
    auto const resolved = resolve_row_menu(*this, app);
    // Has to run before the menus are registered below; otherwise a menu whose row has gone would
    // still be registered as open.
    if (!resolved)
        row_menu.reset();
    bool const hints = shows_key_hints(window, app);

    // Registered on each render in which the menu is open. The first function tells whether it is
    // still open, the second closes it.
    if (columns_menu_open)
        kit::register_menu(
            columns_menu_id, window, cx, [](PositionsView const& v) { return v.columns_menu_open; },
            [](PositionsView& v, gui::Context<PositionsView>&) { v.columns_menu_open = false; });
    if (row_menu)
        kit::register_menu(
            row_menu_id, window, cx, [](PositionsView const& v) { return v.row_menu.has_value(); },
            [](PositionsView& v, gui::Context<PositionsView>&) {
                // Clears the menu and returns whether one was open, in a single step.
                return std::exchange(v.row_menu, std::nullopt).has_value();
            });

    auto root = kit::column_box();
    // Relative positioning makes the root the frame for the column chooser, and tracking the focus
    // handle is what lets the observers set in follow_focus hear about this widget.
    root.id("positions")
        .relative()
        .size_full()
        .min_w(gui::px(0))
        .overflow_hidden()
        .track_focus(focus_handle)
        .bg(theme_color(&ThemePalette::surface, app));
    // With no ticked contracts there is no bar at all, and the table takes its height.
    auto const ticked = positions_table(*this, app).ticked.size();
    if (ticked > 0)
        root.child(selection_bar(ticked, cx.weak_entity(), hints, window, app));
    auto body = kit::filling(gui::div());
    // The zero minimum height lets the body shrink to the space left, so a long table scrolls
    // inside it instead of growing past the widget.
    body.relative().min_h(gui::px(0)).w_full().child(cached_view(gui::AnyView(table)));
    root.child(std::move(body));
    if (columns_menu_open) {
        // Without a preference store the chooser shows the default columns.
        auto const columns
            = stores.prefs ? storage::prefs_position_columns(*stores.prefs) : storage::default_position_column_prefs();
        root.child(column_chooser(columns, window, cx));
    }
    // Both are tested because both are read. The menu is added last, after the bar, the table and
    // the chooser.
    if (row_menu && resolved)
        root.child(render_row_menu(*row_menu, *resolved, hints, cx));
    return gui::AnyElement(std::move(root));
}

} // namespace kovex::features::positions
