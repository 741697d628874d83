// Small states kit controls keep between frames (a focus handle, a Hover, a trigger's bounds):
// an entity per control, kept in the framework's element state under the control's key and made
// on its first render. A change of the state redraws the view that first rendered the control.
#pragma once

#include <gui/app.h>
#include <gui/window.h>

#include <utility>

namespace kovex::kit {

template<typename T>
struct KeyedControlState {
    gui::Entity<T> entity;
    // Notifies the view that made the state whenever the state notifies.
    gui::Subscription redraw;
};

// The state under `key` within the element being built, made with `initial` when the control
// is rendered there for the first time.
template<typename T>
gui::Entity<T> keyed_control_state(gui::Window& window, gui::ElementId const& key, T initial, gui::App& app)
{
    auto id = window.global_id();
    id.path.push_back(key);
    auto kept = window.template element_state<KeyedControlState<T>>(id, [&] {
        auto entity = app.new_entity(std::move(initial));
        gui::Subscription redraw;
        if (auto const view = window.rendering_view())
            redraw = app.observe(entity, [view = *view](gui::Entity<T>, gui::App& observer) { observer.notify(view); });
        return KeyedControlState<T> { std::move(entity), std::move(redraw) };
    });
    return kept->entity;
}

// Whether the window has a kit root with an open dialog.
bool root_has_open_dialog(gui::Window const& window, gui::App& app);

} // namespace kovex::kit
