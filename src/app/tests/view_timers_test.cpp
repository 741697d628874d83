// The views' timed tasks: the chat panel's copied mark and its turn ticker.
#include "app_state_harness.h"

#include <kovex/app/shell/view_timers.h>

#include <gtest/gtest.h>

#include <chrono>

namespace kovex::app {
namespace {

using namespace std::chrono_literals;

// Runs the two chat tasks against the clock of a test app. The view holds the mark, the task that
// times it and the turn now running, while an observer counts the panel's notifications. One test
// first checks the mark on either side of its deadline, then the ticker during its turn and after
// another turn takes over.
struct ChatView {
    ChatCopiedMark mark;
    gui::Task<void> copy_task;
    std::uint64_t running_turn { 0 };
    bool turn_running { false };
    int redraws { 0 };
};

TEST(ChatTimers, TheCopiedMarkLastsTwoSecondsFromTheLatestCopyAndTheTickerStopsWithItsTurn)
{
    gui::TestApp test;
    auto& app = test.app();
    auto panel = app.new_entity(ChatView {});
    auto const observed = app.observe(panel, [&](gui::Entity<ChatView>, gui::App& a) {
        // The count goes up without a notify, which would run this observer again.
        panel.update(a, [](ChatView& v, gui::Context<ChatView>&) { ++v.redraws; });
    });
    auto copy = [&](std::string message) {
        panel.update(app, [&](ChatView& v, gui::Context<ChatView>& cx) {
            v.mark = { true, std::move(message) };
            // Replacing the task cancels the one before.
            v.copy_task = app.foreground().spawn(chat_copied_mark_task<ChatView>(
                cx.weak_entity(), [](ChatView& c) -> ChatCopiedMark& { return c.mark; }, app));
        });
    };
    copy("first");
    test.advance_clock(1s);
    copy("second");
    // The first copy is now 2.999 s old and the second 1.999 s, so a mark timed from the first
    // would be gone.
    test.advance_clock(1999ms);
    EXPECT_TRUE(panel.read(app).mark.copied);
    EXPECT_EQ(panel.read(app).mark.message, std::optional<std::string>("second"));
    test.advance_clock(1ms);
    EXPECT_FALSE(panel.read(app).mark.copied);

    panel.update(app, [](ChatView& v, gui::Context<ChatView>&) {
        v.running_turn = 7;
        v.turn_running = true;
    });
    auto ticker = app.foreground().spawn(chat_turn_ticker_task<ChatView, std::uint64_t>(
        panel.downgrade(), 7,
        [](ChatView const& v, std::uint64_t const& turn) { return v.turn_running && v.running_turn == turn; }, app));
    auto const redraws_before = panel.read(app).redraws;
    test.advance_clock(3s);
    EXPECT_GE(panel.read(app).redraws - redraws_before, 3);
    panel.update(app, [](ChatView& v, gui::Context<ChatView>&) { v.running_turn = 8; });
    test.advance_clock(1s);
    // Read one second after the change of turn, so that a tick already due can still pass.
    auto const after_end = panel.read(app).redraws;
    test.advance_clock(3s);
    EXPECT_EQ(panel.read(app).redraws, after_end) << "another turn: the ticker ended";
}

} // namespace
} // namespace kovex::app
