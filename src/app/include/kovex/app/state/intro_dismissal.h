// The start-up intro's end: it stays at least intro_min_shown after the state was built, then
// fades over intro_fade.
#pragma once

#include <gui/app.h>
#include <gui/executor.h>

#include <chrono>

namespace kovex::app {

struct AppState;

inline constexpr gui::Duration intro_min_shown = std::chrono::milliseconds(1850);
inline constexpr gui::Duration intro_fade = std::chrono::milliseconds(350);

// Starts the fade once, while the intro is still shown.
void schedule_intro_dismissal(AppState& state, gui::Context<AppState>& cx);

} // namespace kovex::app
