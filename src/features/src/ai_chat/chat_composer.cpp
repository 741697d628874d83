// The composer's operations: turns start here, prompts queue behind a running turn, and Stop,
// New chat and Escape end what is under way.
#include <kovex/features/ai_chat/chat_composer.h>

#include <kovex/core/text.h>

#include <gui/executor.h>

#include <array>
#include <chrono>

namespace kovex::features::ai_chat {

namespace {

// Redraws the panel once a second for as long as the same turn runs.
gui::Task<void> tick_while_turn_runs(gui::WeakEntity<ChatPanel> self, std::uint64_t turn_id, gui::App& app)
{
    while (true) {
        co_await gui::timer(std::chrono::seconds(1));
        // Starts as false on each round, so the loop also ends if the update does not run its
        // callback.
        bool running = false;
        self.update(app, [&](ChatPanel& panel, gui::Context<ChatPanel>& cx) {
            // Comparing ids ends a timer left from an earlier turn even when a new turn is already
            // running.
            running = panel.turn && panel.turn->turn_id == turn_id;
            if (running)
                cx.notify();
        });
        if (!running)
            co_return;
    }
}

} // namespace

gui::Entity<kit::InputState> new_composer_input(gui::Window& window, gui::App& app)
{
    return app.new_entity<kit::InputState>([&](gui::Context<kit::InputState>& cx) {
        auto state
            = kit::with_rows(kit::with_input_placeholder(kit::new_input_state(window, cx), composer_placeholder), 3);
        state.submit_on_enter = true;
        return state;
    });
}

gui::Subscription subscribe_composer(gui::Entity<kit::InputState> const& input, gui::Context<ChatPanel>& cx)
{
    return cx.subscribe(input,
        [](ChatPanel& panel, gui::Entity<kit::InputState>, kit::InputEvent const& event, gui::Context<ChatPanel>& cx) {
            auto const* enter = std::get_if<kit::input_event::PressEnter>(&event);
            // Shift with Enter does not submit.
            if (enter && !enter->shift)
                submit_chat_input(panel, cx);
        });
}

void submit_chat_input(ChatPanel& panel, gui::Context<ChatPanel>& cx)
{
    auto const text = kit::input_text(panel.input.read(cx.app()));
    // The trimmed text is copied into its own string because the input is cleared before it is
    // sent.
    auto const trimmed = std::string(core::trim(*text));
    if (trimmed.empty())
        return;
    panel.input.update(cx.app(),
        [](kit::InputState& state, gui::Context<kit::InputState>& input_cx) { kit::clear_input(state, input_cx); });
    send_chat_message(panel, trimmed, cx);
}

void send_chat_message(ChatPanel& panel, std::string text, gui::Context<ChatPanel>& cx)
{
    if (!std::holds_alternative<terms::Accepted>(panel.terms))
        return;
    // Only one turn runs at a time. A prompt sent meanwhile waits in the queue and does not yet
    // appear among the messages.
    if (panel.turn) {
        panel.queued.push_back(std::move(text));
        cx.notify();
        return;
    }
    panel.suggestions.clear();
    panel.open_error.reset();
    // Only the first message names the conversation, so this test must come before the message is
    // added.
    if (panel.messages.empty())
        panel.title = core::chat_title_text(text);

    auto const now = cx.app().clock().now();
    panel.messages.push_back(
        new_chat_message(panel.next_message_id++, MessageRole::User, text, MessageStatus::Complete, now));
    // The reply is added empty at once, so the transcript has a row to show while waiting.
    auto reply = new_chat_message(panel.next_message_id++, MessageRole::Assistant, "", MessageStatus::Streaming, now);
    reply.phase = "Thinking\u2026";
    // Taken before the reply is moved into the list. The turn keeps it so that stopping can find
    // the reply.
    auto const reply_id = reply.id;
    panel.messages.push_back(std::move(reply));

    // This one id links the running turn, its timer and the request, and stop_chat_turn sends it
    // back to name the turn to end.
    auto const turn_id = app::next_request_id();
    panel.turn = ActiveTurn { turn_id, reply_id };
    follow_transcript_end(panel.list_state);
    panel.tick_task = cx.spawn([turn_id](gui::WeakEntity<ChatPanel> self, gui::App& app) {
        return tick_while_turn_runs(std::move(self), turn_id, app);
    });
    // The text is moved only here, after the title and the user's message have used it.
    panel.net.send(net::command::SendChatMessage {
        std::move(text), new_idempotency_key(), panel.session_id, panel.chat_id, turn_id });
    cx.notify();
}

void stop_chat_turn(ChatPanel& panel, gui::Context<ChatPanel>& cx)
{
    if (!panel.turn)
        return;
    // Copied because the reset on the next line destroys the original, while both ids are still
    // needed.
    auto const turn = *panel.turn;
    panel.turn.reset();
    panel.net.send(net::command::StopChatTurn { turn.turn_id });
    // The unfinished reply is removed, but the user's message stays. Queued prompts are dropped as
    // well, so stopping does not start the next one.
    std::erase_if(panel.messages, [&](ChatMessage const& message) { return message.id == turn.reply_id; });
    panel.queued.clear();
    cx.notify();
}

void send_or_stop(ChatPanel& panel, bool busy, gui::Context<ChatPanel>& cx)
{
    if (busy)
        stop_chat_turn(panel, cx);
    else
        submit_chat_input(panel, cx);
}

void new_chat(ChatPanel& panel, gui::Context<ChatPanel>& cx)
{
    // Runs first, while the turn still holds the id to send. It does nothing if no turn is
    // running.
    stop_chat_turn(panel, cx);
    clear_transcript(panel);
    panel.chat_id.reset();
    panel.session_id.reset();
    panel.title = "New Chat";
    panel.suggestions.clear();
    panel.opening_chat_id.reset();
    panel.open_error.reset();
    panel.history_open = false;
    cx.notify();
}

bool handle_chat_escape(ChatPanel& panel, gui::KeyDownEvent const& event, gui::Context<ChatPanel>& cx)
{
    if (event.keystroke.key != "escape")
        return false;
    // Each press undoes one thing, in this order: table preview, expanded chart, history, running
    // turn. The panel is asked to close only when none of these is left, so closing it during a
    // turn takes at least two presses.
    if (panel.table_preview) {
        panel.table_preview.reset();
        cx.notify();
    } else if (panel.expanded_chart) {
        panel.expanded_chart.reset();
        cx.notify();
    } else if (panel.history_open) {
        panel.history_open = false;
        cx.notify();
    } else if (panel.turn) {
        stop_chat_turn(panel, cx);
    } else {
        cx.emit(ChatPanelDismiss {});
    }
    return true;
}

// Builds a random UUID of version 4 as text. The generator is passed in, so a generator with a
// known seed gives a repeatable key.
std::string new_idempotency_key(std::mt19937_64& random)
{
    std::array<std::uint8_t, 16> bytes {};
    for (std::size_t at = 0; at < bytes.size(); at += 8) {
        // One 64-bit draw fills eight bytes, lowest byte first, so two draws make the 16.
        auto const word = random();
        for (std::size_t i = 0; i < 8; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(word >> (8 * i));
    }
    // Sets the version to 4 and, on the next line, the top two bits to 10 for the variant. Bytes
    // of 0xFF become 0x4F and 0xBF.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    constexpr char const* digits = "0123456789abcdef";
    std::string key;
    key.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before these bytes give groups of 8, 4, 4, 4 and 12 digits: 32 digits and 4
        // dashes fill the 36 reserved.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            key += '-';
        key += digits[bytes[i] >> 4];
        key += digits[bytes[i] & 0x0F];
    }
    return key;
}

std::string new_idempotency_key()
{
    // Each thread seeds its own generator once, so calls need no lock.
    thread_local std::mt19937_64 random { std::random_device {}() };
    return new_idempotency_key(random);
}

} // namespace kovex::features::ai_chat
