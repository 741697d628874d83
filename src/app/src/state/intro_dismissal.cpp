// The intro's fade, timed on the framework's clock.
#include <kovex/app/state/app_state.h>
#include <kovex/app/state/intro_dismissal.h>

#include <algorithm>

namespace kovex::app {

namespace {

// Each step is skipped when the state is gone by then.
gui::Task<void> run_intro_dismissal(gui::WeakEntity<AppState> state, gui::App& app, gui::Duration delay)
{
    if (delay > gui::Duration::zero())
        co_await gui::timer(delay);
    // The fade start is read when the fade begins, not when it was scheduled, so the delay is not
    // counted as fade time.
    state.update(app, [](AppState& s, gui::Context<AppState>& cx) {
        s.intro_phase = IntroPhase::Fading;
        s.intro_fade_started = cx.app().clock().now();
        cx.notify();
    });
    co_await gui::timer(intro_fade);
    state.update(app, [](AppState& s, gui::Context<AppState>& cx) {
        s.intro_phase = IntroPhase::Gone;
        cx.notify();
    });
}

} // namespace

void schedule_intro_dismissal(AppState& state, gui::Context<AppState>& cx)
{
    // The phase stays Shown during the delay, so the flag is what stops a second call from
    // starting a second task.
    if (state.intro_phase != IntroPhase::Shown || state.intro_dismiss_scheduled)
        return;
    state.intro_dismiss_scheduled = true;
    auto const elapsed = cx.app().clock().now() - state.intro_created_at;
    // If the minimum were 3 s, 1 s already shown leaves 2 s, while 5 s gives -2 s, raised to zero.
    auto const delay = std::max(intro_min_shown - elapsed, gui::Duration::zero());
    cx.spawn([delay](gui::WeakEntity<AppState> weak, gui::App& app) {
          return run_intro_dismissal(std::move(weak), app, delay);
      }).detach();
}

} // namespace kovex::app
