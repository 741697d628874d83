// The watchlist widget's render: the width watcher, the row menu, the header, the compact sort
// strip, the content (placeholders, the management panel, the compact list or the columns
// table) and the status bar, with the menus registered for the window and the widget's keys.
#include <kovex/features/watchlist/watchlist_render.h>

#include <kovex/app/perf/perf_names.h>
#include <kovex/app/perf/perf_scope.h>
#include <kovex/core/log.h>
#include <kovex/core/option_symbol.h>
#include <kovex/features/main_view/drag_previews.h>
#include <kovex/features/shared/position_log_probe.h>
#include <kovex/features/watchlist/watchlist_edits.h>
#include <kovex/features/watchlist/watchlist_keys.h>
#include <kovex/features/watchlist/watchlist_layout.h>
#include <kovex/features/watchlist/watchlist_order.h>
#include <kovex/features/watchlist/watchlist_streaming.h>
#include <kovex/kit/column_picker/column_drag.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/failed_state.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/input/input_field.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/scroll/scroll_area.h>
#include <kovex/kit/prim/scroll/scrollbar.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gui/elements/canvas.h>
#include <gui/elements/div.h>
#include <gui/elements/uniform_list.h>

#include <utility>

namespace kovex::features::watchlist {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// WatchlistView::render drives everything here: it resumes the stream, registers open menus and
// attaches the focus observer, then reads the store, picks one content element and stacks it
// between the header and the status bar. The builders turn the view and the store's state into
// elements and leave changes to callbacks. Clicks, keys, drops and focus reach the view later
// through a weak handle, so an element that outlives the view does nothing. Width travels the same
// way: the watcher measures one frame, and a deferred update sets auto_wide for the next.
// BodyState decides the content only while the management panel is closed.
enum class BodyState : std::uint8_t { Loading, Failed, Empty, Quotes };

std::shared_ptr<spdlog::logger> body_log()
{
    return core::logger("kovex::features::watchlist::body");
}

// Runs on every render and registers a menu only while it is open, giving the kit two callbacks:
// one that tells whether the menu is still open and one that closes it. Both work on the live
// view, not on the state seen at registration. A new menu needs its own block here with an id of
// its own.
void register_open_menus(WatchlistView const& view, gui::Window& window, gui::Context<WatchlistView>& cx)
{
    if (view.row_menu)
        kit::register_menu(
            "wl-row-menu", window, cx, [](WatchlistView const& v) { return v.row_menu.has_value(); },
            [](WatchlistView& v, gui::Context<WatchlistView>&) {
                // The exchange empties the menu and reports whether there was one, so a second
                // close in a row returns false.
                return std::exchange(v.row_menu, std::nullopt).has_value();
            });
    if (view.list_menu_open)
        kit::register_menu(
            "wl-list-menu", window, cx, [](WatchlistView const& v) { return v.list_menu_open; },
            [](WatchlistView& v, gui::Context<WatchlistView>&) { v.list_menu_open = false; });
    if (view.sort_menu_open)
        kit::register_menu(
            "wl-sort-menu", window, cx, [](WatchlistView const& v) { return v.sort_menu_open; },
            [](WatchlistView& v, gui::Context<WatchlistView>&) { v.sort_menu_open = false; });
    if (view.columns_menu_open)
        kit::register_menu(
            "wl-columns-menu", window, cx, [](WatchlistView const& v) { return v.columns_menu_open; },
            [](WatchlistView& v, gui::Context<WatchlistView>&) {
                // The set editor is closed together with the columns menu, so reopening the menu
                // does not bring a half-used editor back with it.
                v.columns_menu_open = false;
                v.set_editor_open = false;
            });
}

// Sees the body's bounds before paint and hands a crossed threshold to the view after the frame.
gui::AnyElement width_watcher(WatchlistView const& view, gui::Context<WatchlistView>& cx)
{
    // The canvas paints nothing; its first callback is there only to learn the laid-out size. It
    // captures the auto_wide value of this render, so the comparison below is against what this
    // frame was built with.
    auto watcher = gui::canvas(
        [self = cx.weak_entity(), wide = view.auto_wide](gui::Bounds bounds, gui::Window& window, gui::App& app) {
            // The current state goes in along with the width, so the answer may depend on which
            // layout is showing. The rem size is passed because the pixel width alone does not
            // tell how large the text is.
            bool const next = next_auto_wide(wide, bounds.size.width, window.rem_size());
            // Nothing is queued while the width stays on the same side, which keeps an idle widget
            // from scheduling work every frame. The change is deferred because the view must not
            // be altered in the middle of the frame that is measuring it.
            if (next != wide)
                app.defer([self, next](gui::App& a) {
                    self.update(a, [next](WatchlistView& v, gui::Context<WatchlistView>& vcx) {
                        // Another deferred update may have set the same value first; returning
                        // here avoids a needless extra render.
                        if (v.auto_wide == next)
                            return;
                        v.auto_wide = next;
                        vcx.notify();
                    });
                });
            // The value handed on to the paint callback, which ignores it.
            return 0;
        },
        [](gui::Bounds, int&, gui::Window&, gui::App&) {});
    // Absolute placement over the whole root takes the watcher out of the column's flow, so it
    // measures the body without pushing the header or content down. It relies on the root being
    // relative.
    watcher.absolute().top(gui::px(0)).left(gui::px(0)).size_full();
    return gui::AnyElement(std::move(watcher));
}

// Builds one label of the sort strip. An active label carries an arrow, a pointer cursor, a
// tooltip and a click that flips the direction; an inactive one is plain text, and its descending
// argument is not used.
gui::Div sort_column_label(char const* id, std::string text, bool active, bool descending, gui::Window& window,
    gui::Context<WatchlistView>& cx)
{
    auto& app = cx.app();
    auto label = kit::row_box();
    label.gap(design_px(2)).whitespace_nowrap().child(std::move(text));
    if (!active) {
        label.id(id);
        return label;
    }
    auto arrow = kit::new_icon(descending ? kit::IconName::ArrowDown : kit::IconName::ArrowUp);
    arrow.w(design_px(10)).h(design_px(10));
    label.text_color(theme_color(&ThemePalette::text, app))
        .cursor(gui::CursorStyle::PointingHand)
        .child(std::move(arrow).into_element())
        .on_click(on_view_click(cx.weak_entity(), [](WatchlistView& v, gui::Window&, gui::Context<WatchlistView>& vcx) {
            // Direction and key are read from the view at click time, not captured at render, so
            // two quick clicks flip twice. With Last sorted descending, one click gives Last
            // ascending and the key stays as it was.
            set_watchlist_sort(v, !v.descending, v.sort_key, vcx);
            vcx.notify();
        }));
    // The trigger is created under the same id the label takes below, which ties the tooltip's
    // state to this label from frame to frame. Two labels shown together therefore need different
    // ids.
    auto const trigger = kit::tooltip_trigger_new(
        window, gui::ElementId(id), hinted_tooltip("Flip sort direction", "flip_sort", window, app), app);
    label.id(id);
    kit::wire_tooltip_trigger(label, trigger, app);
    return label;
}

// Lays out the strip above the compact list: the sort trigger takes the free width, then comes a
// fixed box for the sorted value if the key has a label, then a fixed box on the right. The fixed
// widths keep the labels in place when their text changes.
gui::AnyElement sort_strip(WatchlistView& view, gui::Window& window, gui::Context<WatchlistView>& cx)
{
    auto& app = cx.app();
    auto strip = header_strip(kit::fixed(kit::row_box()), 28, app);
    strip.relative().w_full().p_x(design_px(10.5F)).gap(design_px(7));
    auto trigger_box = kit::row_box();
    trigger_box.flex_1().min_w(gui::px(0)).child(render_sort_trigger(view, window, cx));
    strip.child(std::move(trigger_box));
    // Keys without a value label yield nothing here, and the trigger grows into the room the box
    // would have taken.
    if (auto const label = sort_value_label(view.sort_key)) {
        auto box = kit::fixed(kit::row_box());
        box.w(design_px(56))
            .justify_end()
            .child(sort_column_label("wl-sort-value", std::string(*label), true, view.descending, window, cx));
        strip.child(std::move(box));
    }
    // The right box is present for every key. Sorting by Last or by change percent names that
    // value and makes it clickable; with another key it shows the combined caption without an
    // arrow, since a flip there would not concern those numbers.
    auto right = kit::fixed(kit::row_box());
    right.w(design_px(76)).justify_end();
    if (view.sort_key == SortKey::Last)
        right.child(sort_column_label("wl-sort-right", "Last", true, view.descending, window, cx));
    else if (view.sort_key == SortKey::ChangePercent)
        right.child(sort_column_label("wl-sort-right", "Chg %", true, view.descending, window, cx));
    else
        right.child(sort_column_label("wl-sort-right", "Last \u00B7 Chg", false, view.descending, window, cx));
    strip.child(std::move(right));
    // The menu is a child of the strip, which is relative, and receives the same 28 that
    // header_strip was given above. Change the two numbers together.
    if (view.sort_menu_open)
        strip.child(render_sort_menu(view, 28, cx));
    return gui::AnyElement(std::move(strip));
}

// Builds the rail list with its scrollbar. The count is the number of rows to draw, not of
// symbols: the caller passes one more than the list holds, so an empty list still has one row.
gui::AnyElement compact_list(WatchlistView& view, std::size_t count, gui::Context<WatchlistView>& cx)
{
    auto list = watchlist_rows_list("wl-quotes", count, RowsPane::Rail, view, cx);
    list.size_full();
    // The binding is made from the view's own scroll handle, so the position lives in the view and
    // survives the elements, which are rebuilt on each render.
    auto bar = kit::scroll_binding_for_uniform_list(view.list_scroll);
    bar.id = "wl-quotes-scrollbar";
    bar.axes = kit::ScrollbarAxes::Vertical;
    // The scrollbar sits in an absolute layer over the list, added after it, so it is drawn on top
    // and takes no width from the rows.
    auto layer = gui::div();
    layer.absolute()
        .top(gui::px(0))
        .bottom(gui::px(0))
        .left(gui::px(0))
        .right(gui::px(0))
        .child(std::move(bar).into_element());
    // A minimum height of zero lets the area shrink below its content; without it the list could
    // push the status bar out of the widget instead of scrolling. Leaving the area clears the
    // hovered row.
    auto area = gui::div();
    area.id("wl-quotes-area")
        .relative()
        .flex_1()
        .min_h(gui::px(0))
        .w_full()
        .on_hover(clear_hover_on_leave(cx.weak_entity()))
        .child(std::move(list))
        .child(std::move(layer))
        .child(position_log_probe("kovex::features::watchlist::rows", "watchlist rows"));
    return gui::AnyElement(std::move(area));
}

gui::AnyElement action_button(char const* id, std::string label, kit::ButtonVariant variant, bool disabled,
    gui::ClickListener click, gui::Window& window, gui::App& app)
{
    return kit::button_size(
        kit::new_button(id).with_label(std::move(label)).with_variant(variant).with_disabled(disabled),
        kit::ControlSize::Sm)
        .with_on_click(std::move(click))
        .into_element(window, app);
}

// Builds the management panel from top to bottom: the action buttons, the delete question, the
// name editor, the symbols or a placeholder, and the store's error. The store and the list are
// borrowed for this call only, so callbacks capture the weak view handle and look the list up
// again when they run. While the store is busy, New, Rename, Delete and the delete confirmation
// are disabled.
gui::AnyElement manage_panel(WatchlistView& view, gui::Window& window, gui::Context<WatchlistView>& cx)
{
    auto& app = cx.app();
    auto const self = cx.weak_entity();
    auto const& store = view.store.read(app);
    auto const* list = selected_list(store);
    auto panel = kit::column_box();
    panel.flex_grow().flex_basis(gui::px(0)).w_full().min_h(gui::px(0));

    auto actions = kit::row_box();
    actions.w_full().p_x(design_px(7)).pb(design_px(3.5F)).gap(design_px(8));
    actions.child(action_button("wl-new", "New", kit::ButtonVariant::Secondary, store.busy,
        on_view_click(self,
            [](WatchlistView& v, gui::Window& w, gui::Context<WatchlistView>& vcx) {
                open_watchlist_name_editor(v, NameEditorMode::New, w, vcx);
            }),
        window, app));
    // The default list is recognised by its name and gets neither Rename nor Delete. With no list
    // selected, only New is offered.
    if (list && list->name != default_list_name) {
        actions.child(action_button("wl-rename", "Rename", kit::ButtonVariant::Link, store.busy,
            on_view_click(self,
                [](WatchlistView& v, gui::Window& w, gui::Context<WatchlistView>& vcx) {
                    open_watchlist_name_editor(v, NameEditorMode::Rename, w, vcx);
                }),
            window, app));
        actions.child(action_button("wl-delete", "Delete", kit::ButtonVariant::Link, store.busy,
            on_view_click(self,
                [](WatchlistView& v, gui::Window&, gui::Context<WatchlistView>& vcx) { ask_watchlist_delete(v, vcx); }),
            window, app));
    }
    panel.child(std::move(actions));
    // The question appears only while the selected list is the one it was asked about, so
    // switching lists hides it and the confirm button never sits under another list's name.
    if (list && view.delete_asked && list->id == view.delete_asked) {
        auto question = kit::row_box();
        question.id("wl-delete-question")
            .w_full()
            .flex_wrap()
            .p_x(design_px(7))
            .pb(design_px(3.5F))
            .gap(design_px(8))
            .child(gui::div()
                       .flex_1()
                       .min_w(gui::px(0))
                       .text_size(design_px(11))
                       .text_color(theme_color(&ThemePalette::text, app))
                       .child(watchlist_delete_question(*list)))
            .child(action_button("wl-delete-confirm", "Delete", kit::ButtonVariant::Danger, store.busy,
                on_view_click(self,
                    [](WatchlistView& v, gui::Window&, gui::Context<WatchlistView>& vcx) {
                        confirm_watchlist_delete(v, vcx);
                    }),
                window, app))
            .child(action_button("wl-delete-cancel", "Cancel", kit::ButtonVariant::Secondary, false,
                on_view_click(self,
                    [](WatchlistView& v, gui::Window&, gui::Context<WatchlistView>& vcx) {
                        // Cancel stays enabled while the store is busy, because it only withdraws
                        // the question and touches no list.
                        v.delete_asked.reset();
                        vcx.notify();
                    }),
                window, app));
        panel.child(std::move(question));
    }

    // One editor serves both creating and renaming; the mode chooses the button text here, and the
    // text itself lives in view.name_input, so it is kept across renders.
    if (view.name_editor != NameEditorMode::Closed) {
        auto editor = kit::column_box();
        editor.w_full().p_x(design_px(7)).pb(design_px(3.5F)).gap(design_px(3.5F));
        auto line = kit::row_box();
        line.w_full().gap(design_px(8));
        auto field = gui::div();
        field.flex_grow()
            .flex_basis(gui::px(0))
            .child(kit::input_size(kit::new_input(view.name_input), kit::ControlSize::Sm).into_element(window, app));
        line.child(std::move(field));
        line.child(action_button("wl-name-save", view.name_editor == NameEditorMode::New ? "Create" : "Save",
            kit::ButtonVariant::Secondary, false,
            on_view_click(self,
                [](WatchlistView& v, gui::Window&, gui::Context<WatchlistView>& vcx) {
                    commit_watchlist_name(v, vcx);
                }),
            window, app));
        line.child(action_button("wl-name-cancel", "\u00D7", kit::ButtonVariant::Link, false,
            on_view_click(self,
                [](WatchlistView& v, gui::Window&, gui::Context<WatchlistView>& vcx) {
                    // The error is drawn inside the editor, so cancelling clears both; otherwise
                    // an old message could still be set when the editor opens again.
                    v.name_editor = NameEditorMode::Closed;
                    v.name_error.reset();
                    vcx.notify();
                }),
            window, app));
        editor.child(std::move(line));
        if (view.name_error)
            editor.child(gui::div()
                             .text_size(design_px(10))
                             .text_color(theme_color(&ThemePalette::down, app))
                             .child(*view.name_error));
        panel.child(std::move(editor));
    }

    // Three cases: no list selected, a list without symbols, and a list with rows. The null test
    // has to come first, since the other two read the list.
    if (!list) {
        panel.child(
            render_watchlist_placeholder("No watchlists", "Create one to get started", std::nullopt, window, cx));
    } else if (list->symbols.empty()) {
        auto empty = kit::column_box();
        empty.flex_grow().w_full().items_center().justify_center().child(
            gui::div()
                .text_size(design_px(10))
                .text_color(theme_color(&ThemePalette::text_muted, app))
                .child(std::string("Add symbols in the list's empty last row")));
        panel.child(std::move(empty));
    } else {
        // The rows scroll inside their own column while the scrollbar is a sibling in the
        // surrounding box. Both use view.manage_scroll, which is what keeps the thumb and the rows
        // in step.
        auto rows = kit::column_box();
        rows.id("wl-manage-list").size_full().overflow_y_scroll().track_scroll(view.manage_scroll);
        for (auto& row : manage_symbol_rows(list->symbols, store.pending, store.busy, window, cx))
            rows.child(std::move(row));
        auto box = gui::div();
        box.id("wl-manage-list")
            .relative()
            .flex_1()
            .min_h(gui::px(0))
            .w_full()
            .child(std::move(rows))
            .child(kit::vertical_scroll_area(
                gui::ElementId("wl-manage-scrollbar"), view.manage_scroll, kit::ScrollbarAxes::Vertical));
        panel.child(std::move(box));
    }
    // Shown whichever of the cases above applied, so a failed edit is reported even when no list
    // is selected.
    if (store.error)
        panel.child(gui::div()
                        .w_full()
                        .p_x(design_px(7))
                        .pb(design_px(3.5F))
                        .text_size(design_px(10))
                        .text_color(theme_color(&ThemePalette::down, app))
                        .child(*store.error));
    return gui::AnyElement(std::move(panel));
}

// Draws the bottom line: a notice if the view has one, otherwise the live mark, with the symbol
// count on the right. The count is the real number of symbols, without the extra row of the
// compact list.
gui::AnyElement status_bar(WatchlistView const& view, std::size_t count, gui::App& app)
{
    auto bar = kit::fixed(kit::row_box());
    // A notice longer than the bar is wide (an import's reasons and counts) wraps onto more
    // lines rather than being cut.
    bar.id("wl-status")
        .w_full()
        .min_h(design_px(kit::density_metrics(app).item_height_px))
        .p_x(design_px(10.5F))
        .gap(design_px(7))
        .justify_between()
        .border_t(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .text_size(design_px(11));
    if (view.notice) {
        // Shrinking with a minimum width of zero is what lets the notice wrap; the count beside it
        // neither shrinks nor wraps, so a long notice cannot squeeze it.
        bar.child(gui::div()
                      .id("wl-notice")
                      .flex_grow()
                      .flex_shrink()
                      .min_w(gui::px(0))
                      .p_y(design_px(2))
                      .text_color(theme_color(&ThemePalette::text, app))
                      .child(*view.notice));
    } else {
        bar.child(gui::div().text_color(theme_color(&ThemePalette::up, app)).child(std::string("\u25CF live")));
    }
    bar.child(gui::div()
                  .flex_none()
                  .whitespace_nowrap()
                  .text_color(theme_color(&ThemePalette::text_muted, app))
                  .child(symbol_count_text(count)));
    return gui::AnyElement(std::move(bar));
}

// Focus gained selects the first row when nothing is selected.
void follow_focus(WatchlistView& view, gui::Window& window, gui::Context<WatchlistView>& cx)
{
    // Called on every render, but the observer is attached once per window. Without this return
    // each frame would add another one.
    if (view.focus_window == window.id())
        return;
    view.focus_window = window.id();
    // Reached on the first render and when the view turns up in another window; the observers of
    // the former window are dropped before the new one is added.
    view.focus_observers.clear();
    // The focus may move while the widget is being updated (an editor takes it): the selection
    // follows after that update.
    view.focus_observers.push_back(
        window.on_focus(view.focus_handle, [self = cx.weak_entity()](gui::Window&, gui::App& app) {
            app.defer([self](gui::App& a) {
                self.update(
                    a, [](WatchlistView& v, gui::Context<WatchlistView>& vcx) { select_first_on_focus(v, true, vcx); });
            });
        }));
}

} // namespace

// Builds one draggable row per symbol for the management panel. The span is only borrowed, so each
// callback copies what it needs: the symbol for removal, the position for a drop. The pending
// symbol's row is dimmed, and busy disables the remove buttons.
std::vector<gui::AnyElement> manage_symbol_rows(std::span<std::string const> symbols,
    std::optional<std::string> const& pending, bool busy, gui::Window& window, gui::Context<WatchlistView>& cx)
{
    auto& app = cx.app();
    auto const self = cx.weak_entity();
    std::vector<gui::AnyElement> rows;
    rows.reserve(symbols.size());
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        auto const& symbol = symbols[i];
        // Option symbols are made readable for the row and the drag preview only; the element ids
        // and the removal keep using the stored symbol.
        std::string const shown = core::is_option_symbol(symbol) ? core::display_symbol(symbol) : symbol;
        auto row = kit::fixed(kit::row_box());
        row.id(gui::ElementId("wl-manage-" + symbol))
            .w_full()
            .gap(design_px(7))
            .p_x(design_px(10.5F))
            .p_y(design_px(3.5F))
            .border_b(gui::px(1))
            .border_color(kit::rgb_to_hsla(kit::palette_surface_muted(app)))
            .hover(kit::state_style::hover_bg(app))
            .cursor(gui::CursorStyle::OpenHand);
        // An empty optional never equals a string, so no row is dimmed when nothing is pending.
        if (pending == symbol)
            row.opacity(0.5F);
        row.child(kit::fixed(gui::div())
                      .text_size(design_px(12))
                      .text_color(theme_color(&ThemePalette::text_subtle, app))
                      .child(std::string("\u2261")));
        row.child(gui::div()
                      .flex_1()
                      .min_w(gui::px(0))
                      .overflow_hidden()
                      .whitespace_nowrap()
                      .text_ellipsis()
                      .text_size(design_px(12))
                      .font_weight(600)
                      .text_color(theme_color(&ThemePalette::text, app))
                      .child(shown));
        row.child(kit::button_size(kit::new_button_shared_id("wl-del-" + symbol)
                                       .with_label("\u00D7")
                                       .with_variant(kit::ButtonVariant::Link)
                                       .with_disabled(busy),
            kit::ControlSize::Xs)
                      .with_on_click(on_view_click(self,
                          [symbol](WatchlistView& v, gui::Window&, gui::Context<WatchlistView>& vcx) {
                              remove_watchlist_symbol(v, symbol, vcx);
                          }))
                      .into_element(window, app));
        // The payload carries the label for the preview and the row's position as the source.
        // Dropping row 3 on row 0 calls move_watchlist_symbol with 3 and 0. The payload's own type
        // keeps drags of other kinds from landing here.
        row.on_drag(ManageRowDrag { std::make_shared<std::string const>(shown), i },
               [](ManageRowDrag const& drag, gui::Point<gui::Pixels>, gui::Window&, gui::App& a) {
                   return a.new_entity(features::SymbolDragPreview { drag.label });
               })
            .drag_over<ManageRowDrag>(kit::state_style::hover_bg(app))
            .on_drop<ManageRowDrag>([self, i](ManageRowDrag const& dropped, gui::Window&, gui::App& a) {
                self.update(a, [&](WatchlistView& v, gui::Context<WatchlistView>& vcx) {
                    move_watchlist_symbol(v, dropped.index, i, vcx);
                });
            });
        rows.emplace_back(std::move(row));
    }
    return rows;
}

// Builds the whole widget for one frame. There is no early return between the start and the finish
// of the perf scope; a new one would have to finish the scope as well.
gui::AnyElement WatchlistView::render(gui::Window& window, gui::Context<WatchlistView>& cx)
{
    auto& app = cx.app();
    auto scope = app::perf_scope_start(app::perf_name::watchlist, app.clock());
    resume_watchlist_stream(*this, cx);
    register_open_menus(*this, window, cx);
    follow_focus(*this, window, cx);

    auto const& store_state = store.read(app);
    auto const* list = selected_list(store_state);
    // Zero when no list is selected, so the code below can use the count without testing the
    // pointer.
    std::size_t const symbol_count = list ? list->symbols.size() : 0;
    // The level is tested first, so with debug logging off no symbols are compared or copied. With
    // it on, a line is written only when the symbols differ from those last logged, not on every
    // frame.
    if (list && body_log()->should_log(spdlog::level::debug) && logged_symbols != list->symbols) {
        logged_symbols = list->symbols;
        std::string names;
        for (auto const& symbol : list->symbols)
            names += (names.empty() ? "" : ", ") + symbol;
        body_log()->debug("watchlist shows {} symbol(s): {}", list->symbols.size(), names);
    }
    // Without preferences the mode is Auto. The mode and the measured auto_wide together then
    // decide between the columns table and the compact list.
    auto const mode = prefs ? storage::prefs_watchlist_view(*prefs) : storage::WatchlistViewMode::Auto;
    bool const columns = effective_columns(mode, auto_wide);
    // The order matters: a load in progress wins over an earlier error, and an error wins over an
    // empty set of lists, so a failed load is not presented as having no watchlists.
    auto const state = store_state.loading ? BodyState::Loading
        : store_state.load_error           ? BodyState::Failed
        : store_state.lists.empty()        ? BodyState::Empty
                                           : BodyState::Quotes;

    // Each branch below fills this, which the unconditional dereference near the end depends on.
    // The management panel comes first and so replaces even the loading and failed states.
    std::optional<gui::AnyElement> content;
    if (manage_open)
        content = manage_panel(*this, window, cx);
    else if (state == BodyState::Loading)
        content = render_watchlist_placeholder("Loading watchlists\u2026", "", std::nullopt, window, cx);
    else if (state == BodyState::Failed)
        content = gui::AnyElement(kit::failed_state(
            "Couldn't load watchlists", *store_state.load_error, "watchlist-retry",
            [lists = store](gui::ClickEvent const&, gui::Window&, gui::App& a) {
                // Retry goes to the store, not the view; the callback holds its own copy of the
                // store handle because the view's reference is not available when the click
                // arrives.
                lists.update(a, [](app::WatchlistStore& s, gui::Context<app::WatchlistStore>& scx) {
                    app::retry_watchlist_load(s, scx);
                });
            },
            window, app));
    else if (state == BodyState::Empty)
        content = render_watchlist_placeholder("No watchlists", "Create one to get started",
            PlaceholderButton { "wl-empty-create", "New watchlist" }, window, cx);
    else if (columns)
        content = render_columns_table(*this, window, cx);
    else
        content = compact_list(*this, symbol_count + 1, cx);

    auto root = kit::column_box();
    root.id("watchlist")
        .relative()
        .size_full()
        .min_w(gui::px(0))
        .overflow_hidden()
        .bg(theme_color(&ThemePalette::surface, app))
        .track_focus(focus_handle)
        .on_key_down([self = cx.weak_entity()](gui::KeyDownEvent const& event, gui::Window& w, gui::App& a) {
            // The update runs at once, so the flag captured by reference is set before it is
            // tested. If the view is gone, the flag stays false and the key goes on to other
            // handlers.
            bool used = false;
            self.update(a, [&](WatchlistView& v, gui::Context<WatchlistView>& vcx) {
                used = watchlist_body_key(v, event.keystroke, vcx);
            });
            if (used)
                w.stop_propagation();
        })
        .child(width_watcher(*this, cx));
    // An open row menu is kept but not drawn while the management panel replaces the rows it
    // belongs to.
    if (row_menu && !manage_open)
        root.child(render_row_menu(*this, *row_menu, window, cx));
    root.child(render_watchlist_header(*this, window, cx));
    // The columns table and the management panel do without the strip. In compact mode it also
    // stands above the loading, failed and empty placeholders.
    if (!columns && !manage_open)
        root.child(sort_strip(*this, window, cx));
    root.child(std::move(*content));
    root.child(status_bar(*this, symbol_count, app));
    app::perf_scope_finish(scope);
    return gui::AnyElement(std::move(root));
}

} // namespace kovex::features::watchlist
