// Two small timed tasks the views start: the chat panel's copied mark, cleared 2 s after a copy,
// and the chat panel's turn ticker, redrawing the elapsed time every second while the turn runs.
// Each holds only a weak handle to its view and does nothing once the view is gone.
#pragma once

#include <gui/app.h>
#include <gui/executor.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kovex::app {

inline constexpr auto chat_copied_mark_time = std::chrono::seconds(2);
inline constexpr auto chat_turn_tick = std::chrono::seconds(1);

// The chat panel's copied mark.
struct ChatCopiedMark {
    bool copied { false };
    std::optional<std::string> message;
};

// After 2 s the copied mark goes and the panel redraws. The panel keeps the task and replaces it
// at the next copy, which cancels this one.
template<typename V>
gui::Task<void> chat_copied_mark_task(
    gui::WeakEntity<V> view, std::function<ChatCopiedMark&(V&)> mark_of, gui::App& app)
{
    co_await gui::timer(chat_copied_mark_time);
    view.update(app, [&](V& v, gui::Context<V>& cx) {
        mark_of(v).copied = false;
        cx.notify();
    });
}

// Every second while `still_running(panel, turn)` holds, the panel redraws; then the ticker ends.
template<typename V, typename Turn>
gui::Task<void> chat_turn_ticker_task(
    gui::WeakEntity<V> view, Turn turn, std::function<bool(V const&, Turn const&)> still_running, gui::App& app)
{
    for (;;) {
        co_await gui::timer(chat_turn_tick);
        bool running = false;
        view.update(app, [&](V& v, gui::Context<V>& cx) {
            running = still_running(v, turn);
            if (running)
                cx.notify();
        });
        if (!running)
            co_return;
    }
}

} // namespace kovex::app
