// The watchlist's sort trigger and sort menu, and the row menu with its trading, linking,
// copying and transfer entries.
#include <kovex/features/watchlist/watchlist_render.h>

#include <kovex/app/platform/tray_state.h>
#include <kovex/app/shortcuts/shortcut_catalog.h>
#include <kovex/app/shortcuts/shortcut_keys.h>
#include <kovex/core/option_symbol.h>
#include <kovex/features/shared/position_log_probe.h>
#include <kovex/features/watchlist/watchlist_edits.h>
#include <kovex/features/watchlist/watchlist_layout.h>
#include <kovex/features/watchlist/watchlist_order.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/check_menu_item.h>
#include <kovex/kit/prim/composite_rows.h>
#include <kovex/kit/prim/drop_down.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/menu_keys.h>
#include <kovex/kit/prim/motion.h>
#include <kovex/kit/prim/scroll/menu_scroll_sign.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/anchored.h>
#include <gui/elements/deferred.h>
#include <gui/elements/div.h>

#include <utility>

namespace kovex::features::watchlist {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// One id serves three places: the menu element, its MenuItems, and the dismissal that the
// outside-click handler records and toggle_sort_menu looks up. If the last two used different ids,
// a click on the trigger would close the menu and open it again.
constexpr char const* sort_menu_id = "wl-sort-menu";
// Shared by the row menu's panel, its MenuItems and its scroll sign, which all have to refer to
// the same element.
constexpr char const* row_menu_id = "wl-row-menu";

// For labels only. Option symbols go through core::display_symbol and other symbols are shown
// unchanged; the menu's actions keep using the raw symbol.
std::string display_text(std::string const& symbol)
{
    return core::is_option_symbol(symbol) ? core::display_symbol(symbol) : symbol;
}

// The element id is id_tail followed by key_variant, so each sort key needs its own variant for
// the ids within the menu to stay distinct.
gui::Div sort_item(char const* id_tail, std::string_view key_variant, std::string label, bool checked, gui::App& app)
{
    auto item = kit::check_menu_item(
        gui::ElementId(std::string(id_tail) + std::string(key_variant)), std::move(label), checked, app);
    return item;
}

// Closes the row menu, then runs the action.
template<typename F>
gui::ClickListener row_menu_action(gui::WeakEntity<WatchlistView> self, F action)
{
    return on_view_click(std::move(self),
        [action = std::move(action)](WatchlistView& v, gui::Window& w, gui::Context<WatchlistView>& cx) {
            // Closing comes first, so the action already sees the view without a row menu. The
            // reset also destroys the stored RowMenu, which is why actions must capture their own
            // copy of the symbol and not refer to the menu's.
            if (v.row_menu) {
                v.row_menu.reset();
                cx.notify();
            }
            action(v, w, cx);
        });
}

// The key is appended to a fixed prefix, so "buy" gives the id wl-rowmenu-buy. Keys must differ
// from one another and must not look like the "cp-" and "mv-" ids of the list entries in the same
// panel. The check mark is always off here.
gui::Div row_menu_item(
    kit::MenuItems& keys, std::string key, std::string label, gui::ClickListener click, gui::App& app)
{
    auto item = kit::check_menu_item(gui::ElementId("wl-rowmenu-" + key), std::move(label), false, app);
    item.text_size(design_px(12));
    return keys.item(std::move(item), std::move(click));
}

// One entry per other list, for copying ("cp") or moving ("mv") the symbol there.
std::vector<gui::AnyElement> copy_move_menu_entries(kit::MenuItems& keys, std::vector<OtherWatchlist> const& targets,
    std::string const& symbol, bool move, gui::Context<WatchlistView>& cx)
{
    std::vector<gui::AnyElement> entries;
    for (auto const& target : targets) {
        // Only copy entries can carry a check mark, showing that the target list already holds the
        // symbol. Move entries stay unchecked and active even then, since moving still has to go
        // through send_symbol_to_list.
        bool const checked = !move && target.holds_symbol;
        // The same lists appear under both "Copy to" and "Move to", so the prefix keeps their ids
        // apart: list 7 gives wl-rowmenu-cp-7 and wl-rowmenu-mv-7.
        auto item = kit::check_menu_item(
            gui::ElementId(std::string("wl-rowmenu-") + (move ? "mv-" : "cp-") + std::to_string(target.id)),
            target.name, checked, cx.app());
        item.text_size(design_px(12)).pl(design_px(16));
        // The listener captures the symbol, the list id and the flags by value, because the vector
        // of targets belongs to the render call and is gone when the click arrives.
        entries.emplace_back(keys.item(std::move(item),
            on_view_click(cx.weak_entity(),
                [symbol, id = target.id, checked, move](
                    WatchlistView& v, gui::Window&, gui::Context<WatchlistView>& vcx) {
                    // The menu closes for a checked entry as well, so every click on an entry has
                    // a visible result.
                    if (v.row_menu) {
                        v.row_menu.reset();
                        vcx.notify();
                    }
                    // A checked copy target already has the symbol, so the click sends nothing.
                    // The flag is the one from the last render, not a fresh look at the store.
                    if (!checked)
                        send_symbol_to_list(v, symbol, id, move, vcx);
                })));
    }
    return entries;
}

} // namespace

// Builds a tooltip of the text plus, where possible, the key of the given Watchlist action. The
// hint stays null, leaving plain text, when the window is not the main one, the catalog has no
// such action, or its default key does not parse as a single keystroke.
kit::TooltipBuilder hinted_tooltip(std::string text, std::string_view action, gui::Window const& window, gui::App& app)
{
    std::shared_ptr<kit::TooltipHint const> hint;
    if (app::main_window_handle_slot(app) == window.id()) {
        auto const entry = app::shortcut_catalog_entry(app::ShortcutScope::Watchlist, action);
        // The label comes from the catalog entry's default_key. It is turned into text once, here,
        // and the hint's closure keeps that string to build a new element on each call.
        if (auto const keystroke = entry ? app::parse_single_keystroke(entry->default_key) : std::nullopt)
            hint = std::make_shared<kit::TooltipHint const>(
                [key = app::key_display_label(*keystroke)] { return gui::AnyElement(gui::div().child(key)); });
    }
    // The builder runs after this function has returned, so it owns the text and shares the hint.
    // It moves neither out, which lets it be called repeatedly.
    return [text = std::move(text), hint](gui::Window&, gui::App& a) { return kit::new_tooltip(text, hint, a); };
}

// Also used as the heading of the row menu, where the text is a symbol. The label stays on one
// line, and text too long for the menu's width ends in an ellipsis.
gui::Div menu_section_label(std::string text, gui::App& app)
{
    auto label = gui::div();
    label.p_x(design_px(8))
        .pt(design_px(4))
        .pb(design_px(2))
        .text_size(design_px(11))
        .font_weight(500)
        .text_color(theme_color(&ThemePalette::text_muted, app))
        .whitespace_nowrap()
        .overflow_hidden()
        .text_ellipsis()
        .child(std::move(text));
    return label;
}

// Returned as a plain Div so that the caller can add an id, as the row menu does for each of its
// separators.
gui::Div menu_separator(gui::App& app)
{
    auto line = gui::div();
    line.h(gui::px(1)).mt(design_px(4)).mb(design_px(4)).bg(theme_color(&ThemePalette::border, app));
    return line;
}

void toggle_sort_menu(WatchlistView& view, gui::Context<WatchlistView>& cx)
{
    // Pressing the mouse on the trigger while the menu is open counts as a press outside the menu,
    // which closes it and records the dismissal. The click that follows lands here with
    // sort_menu_open already false; without this check it would flip the flag to true and reopen
    // the menu.
    if (kit::menu_just_dismissed(sort_menu_id, cx))
        return;
    view.sort_menu_open = !view.sort_menu_open;
    cx.notify();
}

gui::AnyElement render_sort_trigger(WatchlistView& view, gui::Window& window, gui::Context<WatchlistView>& cx)
{
    auto& app = cx.app();
    auto trigger = kit::fixed(kit::row_box());
    // The left margin of -4 cancels the padding of 4, so the label keeps its alignment while the
    // hover background reaches past it. The height of 20 must match the trigger_height that
    // render_sort_menu passes to the drop-down.
    trigger.gap(design_px(3))
        .p_x(design_px(4))
        .ml(design_px(-4))
        .h(design_px(20))
        .rounded(design_px(4))
        .cursor(gui::CursorStyle::PointingHand)
        .hover(kit::state_style::hover_secondary(app));
    // The stronger text colour marks either of two states: the list is sorted by symbol, or the
    // menu is open.
    if (view.sort_key == SortKey::Symbol || view.sort_menu_open)
        trigger.text_color(theme_color(&ThemePalette::text, app));
    trigger.child(std::string("Symbol"));
    // The direction arrow belongs to the Symbol key alone; under any other key the trigger shows
    // just the up-down chevrons. Up means ascending, down means descending.
    if (view.sort_key == SortKey::Symbol) {
        auto arrow = kit::new_icon(view.descending ? kit::IconName::ArrowDown : kit::IconName::ArrowUp);
        arrow.w(design_px(10)).h(design_px(10));
        trigger.child(std::move(arrow).into_element());
    }
    auto updown = kit::new_icon(kit::IconName::ChevronsUpDown).with_color(theme_color(&ThemePalette::text_muted, app));
    updown.w(design_px(10)).h(design_px(10));
    trigger.child(std::move(updown).into_element());
    trigger.on_click(on_view_click(cx.weak_entity(),
        [](WatchlistView& v, gui::Window&, gui::Context<WatchlistView>& vcx) { toggle_sort_menu(v, vcx); }));
    // The tooltip names the shortcut of "cycle_sort", which steps through the keys, whereas a
    // click on the trigger opens or closes the menu. The tooltip trigger and the element have to
    // carry the same id.
    auto const tip = kit::tooltip_trigger_new(
        window, gui::ElementId("wl-sort-trigger"), hinted_tooltip("Sort", "cycle_sort", window, app), app);
    trigger.id("wl-sort-trigger");
    kit::wire_tooltip_trigger(trigger, tip, app);
    return gui::AnyElement(std::move(trigger));
}

// Builds the menu without looking at sort_menu_open, so the caller decides whether it is shown.
// The check marks reflect the view's sort at the time of rendering.
gui::AnyElement render_sort_menu(WatchlistView& view, float anchor_top, gui::Context<WatchlistView>& cx)
{
    auto& app = cx.app();
    auto const self = cx.weak_entity();
    kit::MenuItems keys(cx.entity_id(), sort_menu_id, app);
    auto menu = kit::popover_surface(app);
    menu.id(sort_menu_id)
        .occlude()
        .w(design_px(176))
        .overflow_y_scroll()
        .text_size(design_px(12))
        .on_mouse_down_out([self](gui::MouseDownEvent const&, gui::Window&, gui::App& a) {
            self.update(a, [](WatchlistView& v, gui::Context<WatchlistView>& vcx) {
                // Recording the dismissal is what lets toggle_sort_menu tell the click that closed
                // the menu from a new request to open it.
                kit::record_menu_dismissal(sort_menu_id, vcx);
                v.sort_menu_open = false;
                vcx.notify();
            });
        })
        .child(menu_section_label("Sort by", app));
    // The loop relies on the SortKey values running without gaps from 0 to DivYield. A key added
    // after DivYield would not be listed until this bound changes; next_cycle_sort_key has the
    // same limit.
    for (int value = 0; value <= static_cast<int>(SortKey::DivYield); ++value) {
        auto const key = static_cast<SortKey>(value);
        menu.child(keys.item(
            sort_item("wl-sort-", sort_key_variant(key), std::string(sort_key_label(key)), key == view.sort_key, app),
            on_view_click(self, [key](WatchlistView& v, gui::Window&, gui::Context<WatchlistView>& vcx) {
                // Choosing the current key leaves the sort as it is, and set_watchlist_sort then
                // returns without a notify. The notify at the end of this handler is therefore
                // needed to redraw the closed menu.
                v.sort_menu_open = false;
                choose_watchlist_sort_key(v, key, vcx);
                vcx.notify();
            })));
    }
    // Manual order follows the list itself and has no direction, so the "Order" section is left
    // out for it.
    if (view.sort_key != SortKey::Manual) {
        auto order = kit::column_box();
        order.mt(design_px(4))
            .pt(design_px(4))
            .border_t(gui::px(1))
            .border_color(theme_color(&ThemePalette::border, app))
            .child(menu_section_label("Order", app));
        // Ascending is listed first. The labels depend on the current key as well as on the
        // direction.
        for (bool const descending : { false, true }) {
            order.child(keys.item(
                kit::check_menu_item(gui::ElementId(descending ? "wl-sort-desc" : "wl-sort-asc"),
                    std::string(sort_direction_label(view.sort_key, descending)), view.descending == descending, app),
                on_view_click(self, [descending](WatchlistView& v, gui::Window&, gui::Context<WatchlistView>& vcx) {
                    // The direction is fixed when the entry is built, but the key is read from the
                    // view at the click, so the entry applies to whatever key is current by then.
                    v.sort_menu_open = false;
                    set_watchlist_sort(v, descending, v.sort_key, vcx);
                    vcx.notify();
                })));
        }
        menu.child(std::move(order));
    }
    auto animated = kit::animated_with_id(std::move(menu), gui::ElementId("wl-sort-menu-enter"), 1, 0, nullptr);
    // Under the sort trigger, 20 px tall, whose bottom edge is 2 px above the strip's.
    return kit::drop_down_menu(std::move(animated),
        kit::DropDownPlace { .top = design_px(anchor_top - 2), .left = design_px(8), .trigger_height = design_px(20) });
}

gui::AnyElement render_row_menu(
    WatchlistView& view, RowMenu const& menu, gui::Window& window, gui::Context<WatchlistView>& cx)
{
    auto& app = cx.app();
    auto const self = cx.weak_entity();
    auto const& store = view.store.read(app);
    // A copy, because the listeners below outlive this call and row_menu_action resets the view's
    // menu before it runs them.
    auto const symbol = menu.symbol;
    auto const shown = display_text(symbol);
    auto const* current = selected_list(store);
    std::string const list_name = current ? current->name : std::string();
    // Lists other than the selected one, each marked with whether it already holds the symbol.
    // When there are none, both the copy and the move sections are left out.
    auto const targets = other_watchlists(store.lists, store.selected, symbol);

    kit::MenuItems keys(cx.entity_id(), row_menu_id, app);
    auto panel = kit::popover_surface(app);
    panel.id(row_menu_id)
        .occlude()
        .w(design_px(220))
        .max_h(design_px(440))
        .overflow_y_scroll()
        .on_mouse_down_out([self](gui::MouseDownEvent const&, gui::Window&, gui::App& a) {
            self.update(a, [](WatchlistView& v, gui::Context<WatchlistView>& vcx) {
                // Skips the redraw when the menu has already been closed. No dismissal is recorded
                // as for the sort menu, because the row menu is opened by a right press that sets
                // it outright and never toggles it.
                if (!v.row_menu)
                    return;
                v.row_menu.reset();
                vcx.notify();
            });
        })
        .child(menu_section_label(shown, app))
        .child(row_menu_item(keys, "buy", "Buy " + shown,
            row_menu_action(self,
                [symbol](WatchlistView& v, gui::Window&, gui::Context<WatchlistView>& vcx) {
                    // The flag picks the side of the order: false for this buy entry, true for the
                    // sell entry below.
                    stage_watchlist_order(v, symbol, false, vcx);
                }),
            app)
                   .relative()
                   .child(position_log_probe("kovex::features::watchlist::rows", "watchlist row menu buy")))
        .child(row_menu_item(keys, "sell", "Sell " + shown,
            row_menu_action(self,
                [symbol](WatchlistView& v, gui::Window&, gui::Context<WatchlistView>& vcx) {
                    stage_watchlist_order(v, symbol, true, vcx);
                }),
            app))
        .child(menu_separator(app).id("wl-row-menu-sep-0"))
        .child(row_menu_item(keys, "chart", "Show in linked chart",
            row_menu_action(self,
                [symbol](WatchlistView& v, gui::Window&, gui::Context<WatchlistView>& vcx) {
                    // The same three steps as watchlist_row_click, in the same order, so this
                    // entry and a plain click on the row have the same effect. A change to one
                    // belongs in the other.
                    drop_link_task(v);
                    set_selected_symbol(v, symbol, vcx);
                    emit_symbol_chosen(symbol, vcx);
                }),
            app))
        .child(row_menu_item(keys, "copy", "Copy symbol",
            row_menu_action(self,
                [symbol](WatchlistView& v, gui::Window&, gui::Context<WatchlistView>& vcx) {
                    // The clipboard gets the raw symbol and not the display text, so for an option
                    // the copied text can differ from the menu's heading.
                    vcx.app().write_to_clipboard(symbol);
                    show_watchlist_notice(v, "Copied " + symbol, vcx);
                }),
            app));
    if (!targets.empty()) {
        panel.child(menu_separator(app).id("wl-row-menu-sep-targets")).child(menu_section_label("Copy to", app));
        for (auto& entry : copy_move_menu_entries(keys, targets, symbol, false, cx))
            panel.child(std::move(entry));
        panel.child(menu_section_label("Move to", app));
        for (auto& entry : copy_move_menu_entries(keys, targets, symbol, true, cx))
            panel.child(std::move(entry));
    }
    panel.child(menu_separator(app).id("wl-row-menu-sep-1"))
        .child(row_menu_item(keys, "remove", "Remove from " + list_name,
            row_menu_action(self,
                [symbol](WatchlistView& v, gui::Window&, gui::Context<WatchlistView>& vcx) {
                    remove_watchlist_symbol(v, symbol, vcx);
                }),
            app));
    auto signed_panel = kit::with_menu_scroll_sign(std::move(panel), gui::ElementId(row_menu_id), window, app);
    auto animated = kit::animated_with_id(std::move(signed_panel), gui::ElementId("wl-row-menu-enter"), 0, 0, nullptr);
    auto anchor = gui::anchored();
    // The menu opens at the point of the right press that was stored in RowMenu, and is shifted as
    // needed to keep a margin of 8 from the window's edges.
    anchor.position(menu.position).snap_to_window_with_margin(8).child(std::move(animated));
    return gui::AnyElement(gui::deferred(gui::AnyElement(std::move(anchor))).with_priority(2));
}

} // namespace kovex::features::watchlist
