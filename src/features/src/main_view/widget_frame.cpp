// The widget frame's element and listeners, and the cached view element.
#include <kovex/features/main_view/widget_frame.h>

#include <kovex/app/shortcuts/shortcut_bindings.h>
#include <kovex/app/shortcuts/shortcut_keys.h>
#include <kovex/app/shortcuts/text_entry_context.h>
#include <kovex/features/main_view/focus_upkeep.h>
#include <kovex/features/main_view/panel_labels.h>
#include <kovex/features/main_view/widget_navigation.h>
#include <kovex/features/main_view/widget_symbol_search.h>
#include <kovex/features/main_view/widget_views.h>
#include <kovex/features/shared/view_cache_switch.h>
#include <kovex/storage/stores.h>

#include <gui/elements/div.h>

#include <string>

namespace kovex::features {

namespace {

// The cast relies on the widget scopes having the same numbers as panel_kind_index gives.
// Reordering one without the other would run another widget's shortcuts.
app::ShortcutScope scope_of(core::PanelKind kind)
{
    return static_cast<app::ShortcutScope>(core::panel_kind_index(kind));
}

// Reads view.files without a check, so callers test it first, as both key handlers below do.
bool matches_nav_binding(MainView const& view, std::string_view id, gui::Keystroke const& keystroke, gui::App& app)
{
    auto const binding = app::shortcut_current_binding(
        app::ShortcutScope::Nav, id, app::shortcut_cache(app), view.files->prefs_store());
    return binding && app::binding_matches_keystroke(keystroke, *binding);
}

// Capture phase: the locked widget's own shortcuts, before the widget's own key handling.
void locked_shortcut(MainView& view, WidgetRef const& ref, core::PanelKind kind, gui::KeyDownEvent const& event,
    gui::Window& window, gui::App& app)
{
    // In a text field the keys belong to the text, so widget shortcuts are left alone there.
    if (view.locked != ref || !view.files || app::focus_in_text_entry_context(window))
        return;
    auto& prefs = view.files->prefs_store();
    auto& cache = app::shortcut_cache(app);
    auto const action = app::shortcut_action_for_keystroke(scope_of(kind), event.keystroke, cache, prefs);
    if (!action)
        return;
    // A held key is swallowed when its action does not repeat, or when the key is also the lock
    // key. Holding the lock key locks the widget on the first press, and the repeats would
    // otherwise run a widget shortcut bound to the same key.
    if (event.is_held
        && (matches_nav_binding(view, "lock", event.keystroke, app)
            || !app::shortcut_runs_on_repeat(scope_of(kind), *action, event.keystroke, cache, prefs))) {
        window.stop_propagation();
        window.prevent_default();
        return;
    }
    auto const widget = widget_view_handle(view, ref);
    // The key is consumed only if the widget ran the action; otherwise it goes on to the widget's
    // own handling.
    if (widget && canvas_widget_run_shortcut(*widget, *action, window, app)) {
        window.stop_propagation();
        window.prevent_default();
    }
}

// Bubble phase: the unlock key leaves a text field first, then the lock.
void unlock_key(MainView& view, WidgetRef const& ref, gui::KeyDownEvent const& event, gui::Window& window,
    gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    if (!view.files || !matches_nav_binding(view, "unlock", event.keystroke, app))
        return;
    bool const in_text = app::focus_in_text_entry_context(window);
    // With the caret in a text field, the first press moves focus to the widget, or to its frame
    // if the widget has no handle, and the lock stays. The second press unlocks.
    if (view.locked == ref) {
        if (!in_text)
            unlock_widget(view, window, cx);
        else {
            auto const widget = widget_view_handle(view, ref);
            auto handle = widget ? canvas_widget_focus_handle(*widget, app) : std::nullopt;
            (handle ? *handle : widget_frame_focus_handle(view, ref)).focus(window);
        }
        window.stop_propagation();
        return;
    }
    auto const frame = widget_frame_focus_handle(view, ref);
    // Not locked, but focus is inside this frame: focus returns to the main view while the widget
    // stays the focused one.
    if (frame.contains_focused(window) && !in_text) {
        view.focused = ref;
        view.focus_handle.focus(window);
        cx.notify();
        window.stop_propagation();
    }
}

// Capture phase: a press focuses the widget, and locks it while the ring shows; nothing while
// the workspace is covered.
void frame_press(MainView& view, WidgetRef const& ref, gui::Window& window, gui::Context<MainView>& cx)
{
    if (workspace_covered(view))
        return;
    view.focused = ref;
    if (view.focus_display)
        lock_widget(view, ref, false, window, cx);
    auto const frame = widget_frame_focus_handle(view, ref);
    // Deferred so that whatever the press itself focuses is settled first. If focus ended on
    // something other than the frame, such as a field in the body, it is left there.
    cx.defer_in(window, [ref, frame](MainView& v, gui::Window& w, gui::Context<MainView>& vcx) {
        if (w.focused() != frame.id())
            return;
        // Read again in the deferred call. An unlocked widget gives the keyboard back to the main
        // view; a locked one gets it on its own handle.
        if (v.locked != ref) {
            v.focus_handle.focus(w);
            return;
        }
        if (auto const widget = widget_view_handle(v, ref))
            if (auto handle = canvas_widget_focus_handle(*widget, vcx.app()))
                handle->focus(w);
    });
    cx.notify();
}

// Wraps a main view handler as an element listener. The weak handle means the element does not
// keep the main view alive.
template<typename F>
auto in_view(gui::WeakEntity<MainView> self, F fn)
{
    return [self = std::move(self), fn = std::move(fn)](auto const& event, gui::Window& window, gui::App& app) {
        self.update(app, [&](MainView& view, gui::Context<MainView>& cx) { fn(view, event, window, cx); });
    };
}

} // namespace

gui::AnyElement render_widget_frame(MainView& view, WidgetRef const& ref, core::PanelKind kind, gui::AnyElement body,
    gui::Window&, gui::Context<MainView>& cx)
{
    auto const handle = widget_frame_focus_handle(view, ref);
    // Records that this widget was drawn.
    view.rendered_widgets.insert(ref);
    auto const self = cx.weak_entity();
    auto frame = gui::div();
    frame.key_context("Widget kind=" + std::string(panel_kind_key(kind)))
        .track_focus(handle)
        .size_full()
        .capture_key_down(in_view(self,
            [ref, kind](MainView& v, gui::KeyDownEvent const& event, gui::Window& w, gui::Context<MainView>& vcx) {
                locked_shortcut(v, ref, kind, event, w, vcx.app());
            }))
        .on_key_down(in_view(self,
            [ref](MainView& v, gui::KeyDownEvent const& event, gui::Window& w, gui::Context<MainView>& vcx) {
                unlock_key(v, ref, event, w, vcx);
            }))
        .capture_any_mouse_down(in_view(self,
            [ref](MainView& v, gui::MouseDownEvent const&, gui::Window& w, gui::Context<MainView>& vcx) {
                frame_press(v, ref, w, vcx);
            }))
        .child(std::move(body));
    // A widget's own symbol search lies over its body.
    if (auto card = widget_symbol_search_card(view, ref, cx))
        frame.relative().child(std::move(*card));
    return gui::AnyElement(std::move(frame));
}

gui::AnyElement widget_view_element(gui::AnyView const& view, bool cache)
{
    // Caching needs both the caller's request and the global switch; otherwise the view is drawn
    // directly.
    if (cache && view_cache_enabled())
        return gui::AnyElement(gui::div().size_full().child(gui::AnyElement(view.cached())));
    return gui::AnyElement(view);
}

} // namespace kovex::features
