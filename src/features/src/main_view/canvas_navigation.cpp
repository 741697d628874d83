// Navigation entries of the canvas, the reveal and its animation, and scrolling a window into view.
#include <kovex/features/main_view/canvas_navigation.h>

#include <kovex/features/main_view/canvas_chrome.h>
#include <kovex/features/main_view/canvas_geometry.h>
#include <kovex/features/main_view/canvas_gestures.h>
#include <kovex/features/main_view/canvas_save.h>
#include <kovex/features/main_view/canvas_view_actions.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kovex::features {

namespace {

// Brings a chosen window into view by moving the pan. reveal_canvas_window raises the window and
// glides until it is centred, as a chain of timed steps; scroll_canvas_window_into_view raises it
// and jumps by the least distance needed. Both share pan_animation and a generation number:
// raising the number makes steps scheduled earlier stop. The pan is saved when a glide ends, not
// on each step.
constexpr float reveal_margin = 24;

std::optional<std::size_t> index_of(core::CanvasLayout const& layout, std::uint64_t id)
{
    auto const found = std::find_if(
        layout.windows.begin(), layout.windows.end(), [id](core::CanvasWindow const& w) { return w.id == id; });
    if (found == layout.windows.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - layout.windows.begin());
}

// The pan of one axis that centres the window, or shows its start edge when it does not fit.
float centring_pan(float position, float size, float viewport, float zoom)
{
    // Checks for a margin on both sides. At viewport 600 and zoom 1, a window at 100 of size 200
    // gets pan -100 and 200 pixels free on each side. At zoom 2 a size of 300 needs 648, so its
    // start is put 24 pixels in.
    if (viewport < size * zoom + 2 * reveal_margin)
        return position - reveal_margin / zoom;
    return position + size / 2 - viewport / 2 / zoom;
}

// The pan of one axis that shows the window with as little movement as it takes.
float showing_pan(float pan, float position, float size, float viewport, float zoom)
{
    float const start = (position - pan) * zoom;
    float const extent = size * zoom;
    // A window already fully visible moves nothing, even if it is closer to the edge than the
    // margin.
    if (start >= 0 && start + extent <= viewport)
        return pan;
    if (start < 0 || extent + 2 * reveal_margin > viewport)
        return position - reveal_margin / zoom;
    // Only the far end sticks out, so it is brought in to the margin. With pan 0, zoom 1 and
    // viewport 600, a window from 500 to 700 gives 700 - 576 = 124.
    return position + size - (viewport - reveal_margin) / zoom;
}

void end_animation(MainView& view, gui::Context<MainView>& cx)
{
    view.pan_animation.reset();
    save_canvas_soon(view, cx);
}

// One step of the reveal; whether it is over.
bool step_reveal(MainView& view, std::uint64_t generation, gui::Context<MainView>& cx)
{
    // A step left over from an earlier reveal ends here without touching the pan or the newer
    // animation.
    if (view.pan_animation_generation != generation || !view.pan_animation)
        return true;
    auto& animation = *view.pan_animation;
    auto& layout = view.canvas;
    // The exact comparison works because current holds the very values last written to the pan.
    // Any difference means something else moved the canvas, so the glide gives up and leaves the
    // pan where it is.
    if (layout.pan_x != animation.current.x || layout.pan_y != animation.current.y
        || view.mode != core::WorkspaceMode::Canvas) {
        end_animation(view, cx);
        return true;
    }
    // Progress comes from the clock, not from counting steps, so a late step catches up.
    auto const elapsed = std::chrono::duration<float>(cx.app().clock().now() - animation.start).count();
    float const t = std::min(1.0F, elapsed / std::chrono::duration<float>(canvas_reveal_duration).count());
    float const rest = 1 - t;
    // Fast at first, slow at the end: halfway through the time, 1 - 0.125 = 0.875 of the distance
    // is covered.
    float const eased = 1 - rest * rest * rest;
    layout.pan_x = animation.from.x + (animation.to.x - animation.from.x) * eased;
    layout.pan_y = animation.from.y + (animation.to.y - animation.from.y) * eased;
    animation.current = { layout.pan_x, layout.pan_y };
    cx.notify();
    if (t < 1)
        return false;
    end_animation(view, cx);
    return true;
}

void schedule_reveal_step(gui::WeakEntity<MainView> self, std::uint64_t generation, gui::App& app)
{
    app.foreground().schedule_at(app.clock().now() + canvas_reveal_step, [self, generation, &app] {
        // Stays true if the update does not run the step, which ends the chain instead of
        // rescheduling forever.
        bool over = true;
        self.update(app, [&](MainView& view, gui::Context<MainView>& cx) { over = step_reveal(view, generation, cx); });
        if (!over)
            schedule_reveal_step(self, generation, app);
    });
}

} // namespace

std::vector<NavEntry> canvas_navigable_widgets(MainView const& view)
{
    std::vector<NavEntry> entries;
    for (auto const& window : view.canvas.windows) {
        WidgetRef const ref = widget_ref::Canvas { window.id };
        // Windows that are popped out are left out. The bounds given are in canvas units, not
        // screen pixels.
        if (!view.popouts.contains(ref))
            entries.push_back({ ref, gui::Bounds { { window.x, window.y }, { window.w, window.h } } });
    }
    return entries;
}

void reveal_canvas_window(MainView& view, std::uint64_t id, gui::Context<MainView>& cx)
{
    auto const index = index_of(view.canvas, id);
    if (!index)
        return;
    auto& layout = view.canvas;
    // Read at the index that raise_canvas_window returns, since raising may change the window's
    // place in the list.
    auto const& window = layout.windows[raise_canvas_window(layout, *index)];
    cx.notify();
    auto const viewport = canvas_viewport_size(view);
    if (!viewport) {
        save_canvas_soon(view, cx);
        return;
    }
    float const zoom = canvas_zoom_divisor(layout.zoom);
    core::CanvasPoint const target { centring_pan(window.x, window.w, viewport->width, zoom),
        centring_pan(window.y, window.h, viewport->height, zoom) };
    // Raised before the distance check, so a glide already running is cut off even when the pan is
    // close enough to stay.
    auto const generation = ++view.pan_animation_generation;
    if (std::abs(target.x - layout.pan_x) < 0.5F && std::abs(target.y - layout.pan_y) < 0.5F) {
        end_animation(view, cx);
        return;
    }
    core::CanvasPoint const pan { layout.pan_x, layout.pan_y };
    view.pan_animation = CanvasPanAnimation { pan, target, pan, cx.app().clock().now() };
    schedule_reveal_step(cx.weak_entity(), generation, cx.app());
}

void scroll_canvas_window_into_view(MainView& view, std::uint64_t id, gui::Context<MainView>& cx)
{
    auto& layout = view.canvas;
    // Finishes a running glide at once, so the least movement is measured from where the canvas
    // was heading, not from a point midway.
    if (auto const running = std::exchange(view.pan_animation, std::nullopt)) {
        ++view.pan_animation_generation;
        layout.pan_x = running->to.x;
        layout.pan_y = running->to.y;
    }
    auto const index = index_of(layout, id);
    if (!index)
        return;
    auto const& window = layout.windows[raise_canvas_window(layout, *index)];
    if (auto const viewport = canvas_viewport_size(view)) {
        float const zoom = canvas_zoom_divisor(layout.zoom);
        layout.pan_x = showing_pan(layout.pan_x, window.x, window.w, viewport->width, zoom);
        layout.pan_y = showing_pan(layout.pan_y, window.y, window.h, viewport->height, zoom);
    }
    save_canvas_soon(view, cx);
    cx.notify();
}

} // namespace kovex::features
