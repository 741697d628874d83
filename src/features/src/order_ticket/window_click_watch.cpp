// The click watch of a whole window: the press that follows the window's activation.
#include <kovex/features/order_ticket/window_click_watch.h>

#include <kovex/features/shared/activating_click.h>

namespace kovex::features::order_ticket {

std::chrono::nanoseconds click_watch_now(gui::App& app)
{
    return app.clock().now().time_since_epoch();
}

void note_watched_window_press(
    ClickWatchEntry& watch, gui::MouseDownEvent const& event, gui::Window& window, gui::App& app)
{
    if (take_activating_click(watch, click_watch_now(app)))
        record_activating_click(ActivatingClick { window.id(), event.position });
    else
        record_activating_click(std::nullopt);
}

} // namespace kovex::features::order_ticket
