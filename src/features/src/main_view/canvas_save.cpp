// The delayed write of canvas.json.
#include <kovex/features/main_view/canvas_save.h>

#include <kovex/storage/stores.h>
#include <kovex/storage/workspace/canvas_layout_file.h>

namespace kovex::features {

// The first call starts the timer, and further calls until it fires do nothing. The layout is read
// when it is written, so changes made during the delay are included. Without files nothing is
// scheduled.
void save_canvas_soon(MainView& view, gui::Context<MainView>& cx)
{
    if (!view.files || view.canvas_save.pending)
        return;
    auto& app = cx.app();
    auto const self = cx.weak_entity();
    if (!view.canvas_save.quit_hooked) {
        // The quit hook is added once per view, and writes a save that is still waiting when the
        // app closes.
        view.canvas_save.quit_hooked = true;
        app.on_quit([self](gui::App& a) {
            self.update(a, [&](MainView& v, gui::Context<MainView>&) { flush_canvas_save(v, a); });
        });
    }
    view.canvas_save.pending = true;
    view.canvas_save.timer = app.foreground().schedule_at(app.clock().now() + canvas_save_delay, [self, &app] {
        self.update(app, [&](MainView& v, gui::Context<MainView>&) {
            // This timer has already fired, so its id is cleared first and the flush has nothing
            // to cancel.
            v.canvas_save.timer = gui::TimerId::None;
            flush_canvas_save(v, app);
        });
    });
}

// Writes only when a save is pending, so calling it again does no harm. When called ahead of the
// timer it cancels it.
void flush_canvas_save(MainView& view, gui::App& app)
{
    if (!view.canvas_save.pending)
        return;
    view.canvas_save.pending = false;
    if (view.canvas_save.timer != gui::TimerId::None)
        app.foreground().cancel_timer(std::exchange(view.canvas_save.timer, gui::TimerId::None));
    if (view.files)
        storage::save_canvas_layout(view.canvas, view.files->sync_channel(), view.files->clock());
}

} // namespace kovex::features
