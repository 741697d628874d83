// The canvas elements' listeners run in an update of the main view, with the window they were
// called in; a main view that is gone hears nothing.
#pragma once

#include <kovex/features/main_view/main_view.h>

#include <gui/app.h>
#include <gui/window.h>

#include <utility>

namespace kovex::features {

// A listener of `Event` that calls fn(view, event, window, cx).
template<typename Event, typename F>
auto in_canvas_view(gui::WeakEntity<MainView> self, F fn)
{
    return [self = std::move(self), fn = std::move(fn)](Event const& event, gui::Window& window, gui::App& app) {
        self.update(app, [&](MainView& view, gui::Context<MainView>& cx) { fn(view, event, window, cx); });
    };
}

} // namespace kovex::features
