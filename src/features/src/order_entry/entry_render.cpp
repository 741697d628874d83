// The order entry widget drawn: the toolbar with the send mode and the add button, the fit
// warning under it; the grid (covered while a request is out) or the review; the footer with the
// key hints and the main button. Editor upkeep and focus moves are scheduled after the frame.
#include <kovex/features/order_entry/entry_render.h>

#include <kovex/features/order_entry/entry_cell_editors.h>
#include <kovex/features/order_entry/entry_editing.h>
#include <kovex/features/order_entry/entry_grid_layout.h>
#include <kovex/features/order_entry/entry_keys.h>
#include <kovex/features/order_entry/entry_review.h>
#include <kovex/features/order_entry/entry_row_ops.h>
#include <kovex/features/order_entry/entry_sending.h>
#include <kovex/features/order_entry/entry_symbol_search.h>
#include <kovex/features/order_entry/entry_texts.h>
#include <kovex/features/shared/position_log_probe.h>

#include <kovex/app/perf/perf_names.h>
#include <kovex/app/perf/perf_scope.h>
#include <kovex/app/shortcuts/shortcut_catalog.h>
#include <kovex/core/order_entry/order_entry_send.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/chips.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

namespace kovex::features::order_entry {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// The open drop-down's name in the kit's menu registry.
constexpr std::string_view entry_menu_id = "oe-menu";

// Wraps a callback that works on the view as a plain click listener. The listener holds the view
// weakly, so a drawn button does not keep it alive, and fn runs inside update with a mutable view
// and its context. The stored lambda is not mutable, so fn must be callable as const.
template<typename F>
gui::ClickListener on_entry_click(gui::WeakEntity<OrderEntryView> self, F fn)
{
    return [self = std::move(self), fn = std::move(fn)](gui::ClickEvent const& event, gui::Window& w, gui::App& app) {
        // The event, the window and fn are captured by reference, which holds only because they
        // are used within this call and not stored for later.
        self.update(app, [&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { fn(v, event, w, cx); });
    };
}

gui::AnyElement key_hint(std::string key, std::string caption, gui::App& app)
{
    return gui::AnyElement(kit::row_box()
                               .gap(design_px(4))
                               .child(kit::muted_chip(std::move(key), app))
                               .child(gui::div()
                                          .text_size(design_px(11))
                                          .text_color(theme_color(&ThemePalette::text_muted, app))
                                          .child(std::move(caption))));
}

// Picks the hints by stage as key and caption pairs, in the order they are drawn. With no rows, or
// in a stage that none of the checks matches, the list is empty and the footer's hint strip stays
// blank.
std::vector<std::pair<std::string, std::string>> key_hints(OrderEntryView const& view)
{
    if (view.rows.empty())
        return {};
    if (rows_editable(view.stage))
        return { { "Ctrl \u21b5", "Review" }, { "Tab", "Next cell" } };
    if (std::holds_alternative<stage::Previewing>(view.stage))
        return { { "Esc", "Cancel" } };
    if (std::holds_alternative<stage::Review>(view.stage))
        return { { "\u21b5", "Send" }, { "Esc", "Back" } };
    return {};
}

// A band across the widget, 8 px in from its sides, with a rule under it.
void full_width_band(gui::Div& band, gui::App& app)
{
    band.w_full()
        .flex_none()
        .p_x(design_px(8))
        .border_b(design_px(1))
        .border_color(theme_color(&ThemePalette::border, app));
}

// Built only outside the review. The bar's height is fixed, so what needs more room, such as the
// fit warning, has to go on a line of its own.
gui::AnyElement toolbar(OrderEntryView& view, gui::Window& window, gui::Context<OrderEntryView>& cx)
{
    auto& app = cx.app();
    auto bar = kit::row_box();
    bar.id("oe-toolbar").h(design_px(28)).gap(design_px(8));
    full_width_band(bar, app);
    // At home the dock or canvas frame carries the link control.
    if (window.id() != view.window)
        bar.child(render_entry_link_chip(view, window, cx));
    bar.child(gui::div()
                  .text_size(design_px(11))
                  .text_color(theme_color(&ThemePalette::text_muted, app))
                  .child(std::string("Send")));
    bar.child(entry_menu_cell(view, std::nullopt, EntryMenuKind::SendMode,
        std::string(core::grouping_name(view.grouping)), false, false, window, cx));
    bar.child(gui::div().flex_1());
    // Room is judged before adding: one row short of max_entry_rows the button still works, at
    // max_entry_rows it is disabled and the tooltip names the limit. A button disabled only
    // because of the stage keeps the shortcut tooltip.
    bool const room = view.rows.size() < max_entry_rows;
    auto add = kit::button_size(kit::new_button("oe-add"), kit::ControlSize::Xs)
                   .with_label("+ Add order")
                   .with_disabled(!rows_editable(view.stage) || !room)
                   .with_on_click(on_entry_click(cx.weak_entity(),
                       [](OrderEntryView& v, gui::ClickEvent const&, gui::Window&, gui::Context<OrderEntryView>& vcx) {
                           try_add_entry_row(v, vcx);
                       }));
    auto tip = gui::div();
    // The button sits in a wrapper with its own id, and the tooltip and the probe are attached to
    // the wrapper rather than to the button.
    tip.id("oe-add-tip").relative().child(std::move(add).into_element(window, app));
    tip.child(position_log_probe("kovex::features::order_entry::panel", "order entry oe-add"));
    bar.child(with_entry_tooltip(std::move(tip), gui::ElementId("oe-add-tip-text"),
        room ? entry_shortcut_tooltip("Add order", "add_order")
             : "At most " + std::to_string(max_entry_rows) + " orders can be staged",
        window, app));
    return gui::AnyElement(std::move(bar));
}

// Why the send mode does not fit the rows, or that the legs of a would-be spread go out as
// single orders (a fifth leg turns the mode into Blast all), on a line of its own under the
// toolbar: the whole text, wrapped where the widget is narrow.
std::optional<gui::AnyElement> fit_warning(OrderEntryView const& view, gui::App& app)
{
    // A real misfit takes precedence: the note about orders going out singly is asked for only
    // when grouping_problems finds nothing, so at most one of the two texts is shown.
    auto const problem = core::grouping_problems(view.grouping, view.rows);
    auto const note = problem ? problem : core::sent_singly_note(view.grouping, view.rows);
    if (!note)
        return std::nullopt;
    auto fit = gui::div();
    // The id tells the two cases apart, as both look the same on screen.
    fit.id(problem ? "oe-fit" : "oe-sent-singly")
        .p_y(design_px(4))
        .text_size(design_px(11))
        .text_color(theme_color(&ThemePalette::warning, app));
    full_width_band(fit, app);
    fit.child(*note);
    if (!problem)
        fit.relative().child(position_log_probe("kovex::features::order_entry::panel", "order entry oe-sent-singly"));
    return gui::AnyElement(std::move(fit));
}

// Handles the main button in both the editing stages and the review. In a stage that is neither, a
// press does nothing, even if it was made on a button drawn a frame earlier.
void press_main_button(
    OrderEntryView& view, gui::ClickEvent const& event, gui::Window& window, gui::Context<OrderEntryView>& cx)
{
    // A keyboard press carries no mouse button worth checking, so only pointer clicks are held to
    // the left button.
    if (!event.keyboard && event.down.button != gui::MouseButton::Left)
        return;
    // The click that only activated the window neither sends nor confirms.
    std::optional<ActivatingClick> click;
    // Left empty for a keyboard press, which has no position and cannot be the click that
    // activated the window.
    if (!event.keyboard)
        click = ActivatingClick { window.id(), event.down.position };
    // Checked before rows_editable, because the review sends the plan it already holds and has no
    // cell editor to commit.
    if (std::holds_alternative<stage::Review>(view.stage)) {
        press_entry_send(view, click, cx);
        return;
    }
    if (!rows_editable(view.stage))
        return;
    // Text still being typed in the focused cell has to reach its row first; otherwise the press
    // would act on the cell's previous value.
    commit_focused_editor(view, cx);
    press_entry_send(view, click, cx);
}

gui::AnyElement footer(OrderEntryView& view, gui::Window& window, gui::Context<OrderEntryView>& cx)
{
    auto& app = cx.app();
    auto bar = kit::row_box();
    bar.id("oe-footer")
        .w_full()
        .flex_none()
        .h(design_px(36))
        .p_x(design_px(6))
        .gap(design_px(8))
        .border_t(design_px(1))
        .border_color(theme_color(&ThemePalette::border, app));
    auto self = cx.weak_entity();
    if (!view.rows.empty()) {
        // The wrapper is positioned relative so that the probe shares the button's place. Delete
        // needs editable rows and a selected one, and is left out altogether while there are no
        // rows.
        auto remove = gui::div();
        remove.relative()
            .child(kit::button_size(kit::new_button("oe-delete"), kit::ControlSize::Xs)
                       .with_label("Delete")
                       .with_disabled(!rows_editable(view.stage) || !selected_entry_row(view))
                       .with_on_click(on_entry_click(self,
                           [](OrderEntryView& v, gui::ClickEvent const&, gui::Window&,
                               gui::Context<OrderEntryView>& vcx) { delete_selected_entry_row(v, vcx); }))
                       .into_element(window, app))
            .child(position_log_probe("kovex::features::order_entry::panel", "order entry oe-delete"));
        bar.child(std::move(remove));
    }
    auto hints = kit::row_box();
    // With a minimum width of 0 and hidden overflow, the hints are what gives way in a narrow
    // widget: they are clipped instead of pushing the main button out.
    hints.id("oe-hints").min_w(design_px(0)).overflow_hidden().gap(design_px(12));
    // The loop keeps the returned vector alive until it ends, so the strings can be moved out of
    // it.
    for (auto& [key, caption] : key_hints(view))
        hints.child(key_hint(std::move(key), std::move(caption), app));
    bar.child(std::move(hints));
    bar.child(gui::div().flex_1());
    // The label and the enabled state come from one call, so the two cannot disagree within a
    // frame.
    auto const face = entry_main_button(view);
    auto button = kit::button_size(kit::new_button("oe-cta"), kit::ControlSize::Sm)
                      .with_variant(kit::ButtonVariant::Primary)
                      .with_label(face.label)
                      .with_disabled(!face.enabled);
    // The handler is attached only while the button is enabled, so a disabled face has nothing to
    // run.
    if (face.enabled)
        button = std::move(button).with_on_click(on_entry_click(self, press_main_button));
    auto holder = gui::div();
    holder.relative().min_w(design_px(0)).child(std::move(button).into_element(window, app));
    holder.child(position_log_probe("kovex::features::order_entry::panel", "order entry oe-cta"));
    bar.child(std::move(holder));
    return gui::AnyElement(std::move(bar));
}

// Settles the view's state before anything is drawn from it. Plain flags are changed at once; work
// that makes editors or moves the focus is deferred, since it must not happen in the middle of
// building the frame.
void before_frame(OrderEntryView& view, gui::Window& window, gui::Context<OrderEntryView>& cx)
{
    // An open drop-down closes with Escape and with the window's other menus.
    if (view.open_picker)
        kit::register_menu(
            entry_menu_id, window, cx, [](OrderEntryView const& v) { return v.open_picker.has_value(); },
            [](OrderEntryView& v, gui::Context<OrderEntryView>&) { v.open_picker.reset(); });
    // Back home, and in the review (no toolbar), the chip and its menu are not drawn.
    if (window.id() == view.window || std::holds_alternative<stage::Review>(view.stage))
        view.link_menu_open = false;
    // Comes after link_menu_open may have been cleared, so that the registration sees the menu as
    // it will be drawn.
    register_entry_link_menu(view, window, cx);
    if (!view.focused_cell)
        view.focus_applied.reset();
    // Drawn in a window its editors were not made for: they are made again once, after the frame.
    if (window.id() != view.editor_window) {
        // Remembers which window a rebuild was asked for, so further frames in that window do not
        // queue another while the first is waiting.
        if (view.rebuild_window != window.id()) {
            view.rebuild_window = window.id();
            cx.defer_in(window, [](OrderEntryView& v, gui::Window& w, gui::Context<OrderEntryView>& vcx) {
                // Drops a request that has been overtaken. If the view is drawn in window A and
                // then in window B before the deferred calls run, A's call finds B recorded and
                // does nothing, and B's call rebuilds.
                if (v.rebuild_window == w.id())
                    rebuild_entry_editors(v, w, vcx);
            });
        }
    } else if (!view.editor_sync_scheduled && editors_out_of_step(view)) {
        // Allows one pending sync at a time; without the flag, each frame drawn before the
        // deferred call would queue another. This branch is reached only when the editors belong
        // to the current window, as a rebuild takes precedence over a sync.
        view.editor_sync_scheduled = true;
        cx.defer_in(window, [](OrderEntryView& v, gui::Window& w, gui::Context<OrderEntryView>& vcx) {
            // Cleared before the sync, so that a later frame can schedule a new one if rows and
            // editors drift apart again.
            v.editor_sync_scheduled = false;
            sync_row_editors(v, w, vcx);
            // The frame that scheduled this was drawn with the old editors, so another one is
            // requested.
            vcx.notify();
        });
    }
    if (view.focus_on_render) {
        // A one-time request: it is used up here even when the view already has the focus and
        // nothing is moved.
        view.focus_on_render = false;
        if (!view.focus_handle.is_focused(window))
            cx.defer_in(window, [](OrderEntryView& v, gui::Window& w, gui::Context<OrderEntryView>&) {
                // By the time this runs the root has been built with track_focus on the same
                // handle, so the focus lands on an element that is there.
                v.focus_handle.focus(w);
                v.view_focused = true;
            });
    }
    refresh_quick_send(view, cx.app());
}

} // namespace

// Builds the whole widget for one frame. State is settled first, then the parts are stacked from
// top to bottom; the symbol search card is added last so that it lies over the rest.
gui::AnyElement render_order_entry(OrderEntryView& view, gui::Window& window, gui::Context<OrderEntryView>& cx)
{
    auto& app = cx.app();
    // The scope is held in a local until the function returns, so its time covers before_frame as
    // well as the drawing.
    auto scope = app::perf_scope_start(app::perf_name::order_entry, app.clock());
    before_frame(view, window, cx);
    bool const review = std::holds_alternative<stage::Review>(view.stage);
    auto self = cx.weak_entity();

    auto root = kit::column_box();
    root.id("oe")
        .key_context(entry_key_context)
        .track_focus(view.focus_handle)
        .relative()
        .size_full()
        .min_h(design_px(0))
        .bg(theme_color(&ThemePalette::surface, app))
        .text_color(theme_color(&ThemePalette::text, app))
        .on_key_down([self](gui::KeyDownEvent const& event, gui::Window& w, gui::App& a) {
            self.update(a, [&](OrderEntryView& v, gui::Context<OrderEntryView>& vcx) {
                // Only a key that was handled is stopped here; others go on to the handlers
                // further out.
                if (handle_entry_key_down(v, event, vcx))
                    w.stop_propagation();
            });
        })
        .on_action<actions::FocusNextCell>([self](actions::FocusNextCell const&, gui::Window&, gui::App& a) {
            // The flag is the direction: false moves forward, true, as used for the previous cell,
            // moves back.
            self.update(
                a, [](OrderEntryView& v, gui::Context<OrderEntryView>& vcx) { focus_adjacent_cell(v, false, vcx); });
        })
        .on_action<actions::FocusPrevCell>([self](actions::FocusPrevCell const&, gui::Window&, gui::App& a) {
            self.update(
                a, [](OrderEntryView& v, gui::Context<OrderEntryView>& vcx) { focus_adjacent_cell(v, true, vcx); });
        })
        .on_action<actions::OpenReview>([self](actions::OpenReview const&, gui::Window&, gui::App& a) {
            self.update(a, [](OrderEntryView& v, gui::Context<OrderEntryView>& vcx) {
                // The same order as in the main button's handler: the open cell is committed
                // first, so the review is opened on what the user has typed.
                commit_focused_editor(v, vcx);
                open_entry_review(v, vcx);
            });
        });
    if (!review) {
        root.child(toolbar(view, window, cx));
        if (auto fit = fit_warning(view, app))
            root.child(std::move(*fit));
    }
    auto body = kit::filling(gui::div());
    // The minimum height of 0 lets the body shrink below its content, which is then clipped, so
    // the footer keeps its place.
    body.relative().w_full().min_h(design_px(0)).overflow_hidden();
    if (review) {
        body.child(render_entry_review(view, window, cx));
    } else {
        // The grid goes in before the cover, because a later child lies on top. The cover spans
        // all four edges and takes the mouse, but it belongs to the body only, so the footer can
        // still be clicked while the grid is locked.
        body.child(render_entry_grid(view, window, cx));
        if (grid_locked(view.stage))
            body.child(gui::div()
                           .id("oe-lock")
                           .absolute()
                           .top(design_px(0))
                           .bottom(design_px(0))
                           .left(design_px(0))
                           .right(design_px(0))
                           .occlude());
    }
    root.child(std::move(body));
    root.child(footer(view, window, cx));
    if (auto card = entry_symbol_search_card(view, cx)) {
        root.child(std::move(*card));
        root.child(position_log_probe("kovex::features::order_entry::panel", "order entry symbol search"));
    }
    return gui::AnyElement(std::move(root));
}

gui::AnyElement OrderEntryView::render(gui::Window& window, gui::Context<OrderEntryView>& cx)
{
    return render_order_entry(*this, window, cx);
}

} // namespace kovex::features::order_entry
