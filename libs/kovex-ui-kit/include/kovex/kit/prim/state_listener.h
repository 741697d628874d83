// Element listeners bound to a control's state entity: each runs its body inside an update of the
// state, so that the controls' listeners hand their events on in one way.
#pragma once

#include <gui/app.h>
#include <gui/window.h>

#include <utility>

namespace kovex::kit {

// A listener of `Event` that runs `body(state, event, window, cx)` in an update of the state; a
// listener of an old frame finds a state released meanwhile gone and does nothing.
template<typename Event, typename T, typename Body>
auto in_state_update(gui::WeakEntity<T> weak, Body body)
{
    return [weak = std::move(weak), body = std::move(body)](Event const& event, gui::Window& window, gui::App& app) {
        weak.update(app, [&](T& state, gui::Context<T>& cx) { body(state, event, window, cx); });
    };
}

} // namespace kovex::kit
