// The assistant panel's state over fake network queues: the terms gate, a turn from its start to
// its done or error event, queued prompts, stopping, Escape, the conversation list and opening,
// deleting and resetting conversations.
#include "chat_panel_harness.h"

#include <kovex/features/ai_chat/chat_body.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kovex::features::ai_chat {
namespace {

using testing::ChatHarness;
using ::testing::ElementsAre;
namespace turn = core::chat_turn;

// Copies the texts in transcript order, so one comparison checks both content and order. A reply
// that has no text yet shows up as an empty string: right after sending "one" the result is "one",
// "".
std::vector<std::string> texts(ChatPanel const& panel)
{
    std::vector<std::string> all;
    for (auto const& message : panel.messages)
        all.push_back(message.text);
    return all;
}

// The reply is the last row while a turn runs, because a turn appends the prompt and then its
// reply, and queued prompts get no row. The transcript must not be empty. The reference points
// into the panel's message vector, so call this again after each event instead of keeping the
// result.
ChatMessage const& reply(ChatHarness& h)
{
    return h.read().messages.back();
}

TEST(ChatTermsGate, StatusAnswersDecideTheGate)
{
    // The expected gate is compared as a whole value, so the version, the error and both flags of
    // NeedsAcceptance count, not just which alternative is held.
    struct Case {
        net::Answer<core::TermsStatus> status;
        TermsGate expected;
    };
    // Both flags must be true for Accepted; with the second one false the gate asks again, for
    // "2.1". An answer without a version falls back to "1.0", and a failed check gives Unavailable
    // instead of asking for consent.
    for (auto const& [status, expected] : std::vector<Case> {
             { core::TermsStatus { true, true, "2.0" }, terms::Accepted {} },
             { core::TermsStatus { true, false, "2.1" }, terms::NeedsAcceptance { "2.1", std::nullopt, false, false } },
             { core::TermsStatus { false, std::nullopt, std::nullopt },
                 terms::NeedsAcceptance { "1.0", std::nullopt, false, false } },
             { kovex::fail("HTTP 500"), terms::Unavailable {} },
         }) {
        ChatHarness h;
        // The answer is handed straight to the handler, so no check has to be sent first.
        h.update([&](ChatPanel& p, auto& cx) { on_terms_status(p, { status }, cx); });
        EXPECT_EQ(h.read().terms, expected)
            << (status ? status->current_version.value_or("-") : status.error().message);
    }
}

TEST(ChatTermsGate, ChecksOnlyWhenConfiguredAndUnknownOrUnavailable)
{
    ChatHarness unconfigured(false);
    // Without a configured service the call sends nothing and the gate stays Unknown, so it never
    // waits for an answer that cannot come.
    unconfigured.update([](ChatPanel& p, auto& cx) { ensure_terms_checked(p, cx); });
    EXPECT_TRUE(unconfigured.taken().empty());
    EXPECT_EQ(unconfigured.read().terms, TermsGate { terms::Unknown {} });

    ChatHarness h;
    h.update([](ChatPanel& p, auto& cx) { ensure_terms_checked(p, cx); });
    EXPECT_THAT(h.taken_names(), ElementsAre("CheckAiTerms"));
    h.update([](ChatPanel& p, auto& cx) { ensure_terms_checked(p, cx); });
    EXPECT_TRUE(h.taken().empty()) << "a check is already in flight";
    // The failed answer ends the check in flight and leaves the gate Unavailable, a state from
    // which the next call may send a new check.
    h.update([](ChatPanel& p, auto& cx) { on_terms_status(p, { kovex::fail("down") }, cx); });
    h.update([](ChatPanel& p, auto& cx) { ensure_terms_checked(p, cx); });
    EXPECT_THAT(h.taken_names(), ElementsAre("CheckAiTerms"));
}

TEST(ChatTermsGate, AcceptanceNeedsTheConsentAndKeepsItOnFailure)
{
    ChatHarness h;
    // The version given here, "3.0", is kept in the gate and is the one the acceptance command
    // must name further down.
    h.update([](ChatPanel& p, auto& cx) { on_terms_status(p, { core::TermsStatus { false, false, "3.0" } }, cx); });
    h.update([](ChatPanel& p, auto& cx) { accept_terms(p, cx); });
    EXPECT_TRUE(h.taken().empty()) << "not agreed yet";

    // Consent and acceptance run in one update. The command goes out at once, but the gate stays
    // in NeedsAcceptance with accepting set until the server answers.
    h.update([](ChatPanel& p, auto& cx) {
        set_terms_agreed(p, true, cx);
        accept_terms(p, cx);
    });
    auto const sent = h.taken();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(std::get<net::command::AcceptAiTerms>(sent[0]).version, "3.0");
    EXPECT_TRUE(std::get<terms::NeedsAcceptance>(h.read().terms).accepting);

    h.update([](ChatPanel& p, auto& cx) { on_terms_accepted(p, { kovex::fail("409") }, cx); });
    // The consent flag stays true and accepting goes back to false, so the user can try again
    // without agreeing a second time. The error sentence is the panel's own; the "409" does not
    // show.
    EXPECT_EQ(h.read().terms,
        TermsGate(terms::NeedsAcceptance { "3.0", "Couldn't save your acceptance. Please try again.", true, false }));

    // A success moves any state to accepted, a check in flight included.
    h.update([](ChatPanel& p, auto& cx) { retry_terms_check(p, cx); });
    h.update([](ChatPanel& p, auto& cx) { on_terms_accepted(p, { std::monostate {} }, cx); });
    EXPECT_EQ(h.read().terms, TermsGate { terms::Accepted {} });
}

TEST(ChatTurn, StartsWithThePromptAThinkingReplyAndOneCommand)
{
    ChatHarness h;
    h.accept_terms_now();
    h.send("What moved the market today after the close of trading?");
    auto const& panel = h.read();
    ASSERT_EQ(panel.messages.size(), 2u);
    EXPECT_EQ(panel.messages[0].role, MessageRole::User);
    EXPECT_EQ(panel.messages[1].status, MessageStatus::Streaming);
    EXPECT_EQ(panel.messages[1].phase, "Thinking\u2026");
    // The title is the first 40 characters of the prompt followed by "...", here cut inside
    // "close". The command checked below still carries the full prompt.
    EXPECT_EQ(panel.title, "What moved the market today after the cl...");
    ASSERT_TRUE(panel.turn);
    // The turn finds its reply by message id and not by position in the transcript.
    EXPECT_EQ(panel.turn->reply_id, panel.messages[1].id);

    auto const sent = h.taken();
    ASSERT_EQ(sent.size(), 1u);
    auto const& command = std::get<net::command::SendChatMessage>(sent[0]);
    EXPECT_EQ(command.user_message, "What moved the market today after the close of trading?");
    // The command and the panel share this turn id, and stream events carry it back, which is how
    // events of another turn are told apart.
    EXPECT_EQ(command.turn_id, panel.turn->turn_id);
    // A new conversation has no id yet; the stream's Meta or Done event brings one.
    EXPECT_EQ(command.chat_id, std::nullopt);
    EXPECT_EQ(command.idempotency_key.size(), 36u);
}

TEST(ChatTurn, PromptsAreDroppedUntilTheTermsAreAccepted)
{
    ChatHarness h;
    // The terms are still Unknown in a new harness, so the prompt leaves neither a row nor a
    // command.
    h.send("hello");
    EXPECT_TRUE(h.read().messages.empty());
    EXPECT_TRUE(h.taken().empty());
}

TEST(ChatTurn, StreamEventsBuildTheAnswerAndItsTrace)
{
    ChatHarness h;
    h.accept_terms_now();
    h.send("quote");
    auto const id = h.turn_id();
    h.stream(id, turn::Meta { "c-1", "s-1" });
    h.stream(id, turn::ToolStart { "call-1", "Getting stock price..." });
    // The same call id starts twice on purpose. The second start is not merged into the first but
    // adds a step of its own, which gives the end event two open steps to choose from.
    h.stream(id, turn::ToolStart { "call-1", "Getting stock price..." });
    EXPECT_EQ(reply(h).phase, "Getting stock price...");
    h.stream(id, turn::ToolEnd { "call-1", "failed", "| A |\n|---|\n| 1 |", std::nullopt });
    // Only the later of the two open steps is completed.
    ASSERT_EQ(reply(h).steps.size(), 2u);
    EXPECT_FALSE(reply(h).steps[0].done);
    EXPECT_TRUE(reply(h).steps[1].done);
    EXPECT_EQ(reply(h).steps[1].detail, "failed");
    EXPECT_EQ(reply(h).phase, "Getting stock price...");
    EXPECT_THAT(reply(h).notes, ElementsAre("| A |\n|---|\n| 1 |"));

    h.stream(id, turn::Compaction {});
    // The step is added as already done and with an empty call id, since no end event follows to
    // close it.
    EXPECT_EQ(reply(h).steps.back(), (TraceStep { "", "Summarized earlier messages", std::nullopt, true }));
    h.stream(id, turn::Token { "Here " });
    h.stream(id, turn::Token { "it is." });
    EXPECT_EQ(reply(h).text, "Here it is.");
    // Once answer text has arrived, the phase line is cleared.
    EXPECT_EQ(reply(h).phase, std::nullopt);
    EXPECT_EQ(h.read().chat_id, "c-1");
    EXPECT_EQ(h.read().session_id, "s-1");

    // Another turn's events change nothing.
    h.stream(id + 1000, turn::Token { " LATE" });
    EXPECT_EQ(reply(h).text, "Here it is.");

    // This event carries no ids, a response of two spaces and one suggestion. The missing ids and
    // the blank response must not wipe out what the stream has already delivered.
    h.stream(id, turn::Done { std::nullopt, std::nullopt, "  ", {}, { "More?" } });
    EXPECT_EQ(reply(h).text, "Here it is.") << "a blank response keeps the streamed text";
    EXPECT_EQ(reply(h).status, MessageStatus::Complete);
    EXPECT_TRUE(reply(h).duration);
    // The first "call-1" step never got an end event, so it is Done that closes it.
    EXPECT_TRUE(std::all_of(reply(h).steps.begin(), reply(h).steps.end(), [](auto const& s) { return s.done; }));
    EXPECT_FALSE(h.read().turn);
    EXPECT_THAT(h.read().suggestions, ElementsAre("More?"));
    // Nothing has been taken since the terms were accepted, so this one command covers the whole
    // turn, its end included.
    EXPECT_TRUE(h.taken().size() == 1) << "only the turn's own command: the list was never loaded";
}

TEST(ChatTurn, AToolResultWithEveryStepDoneReadsWriting)
{
    ChatHarness h;
    h.accept_terms_now();
    h.send("chart");
    h.stream(h.turn_id(),
        turn::ToolEnd { "unknown", std::nullopt, std::nullopt,
            core::ChatChart { "KVXA", core::ChatChart::Pie { { { "a", 1 } }, false } } });
    EXPECT_EQ(reply(h).phase, "Writing\u2026");
    EXPECT_EQ(reply(h).payloads.size(), 1u);
    EXPECT_EQ(reply(h).segments.size(), 1u);
}

TEST(ChatTurn, ErrorCodesChooseTheSentenceAndStatusAndDropTheQueue)
{
    std::string const unavailable = "Kovex AI is temporarily unavailable. Please try again later or contact support.";
    struct Case {
        std::optional<std::string> code;
        std::string text;
        MessageStatus status;
    };
    // Only "interrupted" has a sentence of its own. The other codes share one text and differ in
    // status, which separates an expired sign-in and a conversation that cannot go on from a plain
    // failure. A missing code is treated like an unlisted one.
    for (auto const& [code, text, status] : std::vector<Case> {
             { "interrupted", "The response was interrupted. Please try again.", MessageStatus::Failed },
             { "auth_failed", unavailable, MessageStatus::SignInExpired },
             { "token_expired", unavailable, MessageStatus::SignInExpired },
             { "resume_failed", unavailable, MessageStatus::NeedsNewChat },
             { "session_invalid", unavailable, MessageStatus::NeedsNewChat },
             { "session_expired", unavailable, MessageStatus::NeedsNewChat },
             { "context_too_long", unavailable, MessageStatus::NeedsNewChat },
             { "model_unavailable", unavailable, MessageStatus::Failed },
             { std::nullopt, unavailable, MessageStatus::Failed },
         }) {
        ChatHarness h;
        h.accept_terms_now();
        h.send("first");
        // Sent while the first turn runs, so it is queued and the test can see the error drop it.
        h.send("queued one");
        h.stream(h.turn_id(), turn::ToolStart { "c", "Searching the web..." });
        h.stream(h.turn_id(), turn::Token { "partial" });
        // The step and the token sent before make sure there is something to clear: "partial" is
        // replaced by the chosen sentence and the steps are removed. The words from the server do
        // not reach the reply.
        h.stream(h.turn_id(), turn::Error { code, "server words" });
        EXPECT_EQ(reply(h).text, text) << code.value_or("none");
        EXPECT_EQ(reply(h).status, status) << code.value_or("none");
        EXPECT_TRUE(reply(h).steps.empty());
        EXPECT_TRUE(h.read().queued.empty());
        // Unlike Done, an error starts no queued prompt, so no turn is left.
        EXPECT_FALSE(h.read().turn);
    }
}

TEST(ChatTurn, QueuedPromptsRunOneAfterAnotherOnDone)
{
    ChatHarness h;
    h.accept_terms_now();
    // Puts one conversation in the list by hand. Done refreshes the list only if it was loaded
    // before, and without this row the ListChats command expected below would not be sent.
    h.update([](ChatPanel& p, auto&) { p.chats = { { "c-0", "Old", std::nullopt, std::nullopt } }; });
    h.send("one");
    h.send("two");
    h.send("three");
    EXPECT_EQ(h.read().messages.size(), 2u) << "a queued prompt has no row";
    EXPECT_THAT(h.read().queued, ElementsAre("two", "three"));
    // Drops the first prompt's command, so that what is taken later comes from Done alone.
    h.taken();

    auto const first = h.turn_id();
    // No token was streamed, so the reply's text comes entirely from the response in this event.
    h.stream(first, turn::Done { "c-9", "s-9", "Final answer", {}, {} });
    EXPECT_EQ(h.read().messages[1].text, "Final answer");
    // Done finishes the first reply and starts "two" in the same step, which adds its prompt and
    // an empty reply. "three" stays queued, since one Done starts only one prompt.
    EXPECT_THAT(texts(h.read()), ElementsAre("one", "Final answer", "two", ""));
    EXPECT_EQ(h.read().messages[3].phase, "Thinking\u2026");
    EXPECT_THAT(h.read().queued, ElementsAre("three"));
    EXPECT_NE(h.turn_id(), first);
    // The order matters to the indexes below: the list refresh goes out first, then the next
    // prompt. The refresh asks for offset 0, so its page will replace the list and not add to it.
    auto const sent = h.taken();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(std::get<net::command::ListChats>(sent[0]).offset, 0u);
    auto const& next = std::get<net::command::SendChatMessage>(sent[1]);
    EXPECT_EQ(next.user_message, "two");
    // Done's ids have to be stored before the queued prompt is sent; otherwise "two" would go out
    // without "c-9" and start a conversation of its own.
    EXPECT_EQ(next.chat_id, "c-9");
    EXPECT_EQ(next.session_id, "s-9");
    EXPECT_TRUE(h.read().chats_loading);
}

TEST(ChatTurn, StopRemovesThePartialReplyAndIgnoresLateEvents)
{
    ChatHarness h;
    h.accept_terms_now();
    h.send("one");
    h.send("two");
    // Read before the stop, because turn_id() gives 0 once the turn is gone.
    auto const id = h.turn_id();
    h.taken();
    h.update([](ChatPanel& p, auto& cx) { stop_chat_turn(p, cx); });
    // The prompt stays in the transcript and only its unfinished reply is removed. "two" is
    // discarded from the queue and not started.
    EXPECT_THAT(texts(h.read()), ElementsAre("one"));
    EXPECT_TRUE(h.read().queued.empty());
    auto const sent = h.taken();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(std::get<net::command::StopChatTurn>(sent[0]).turn_id, id);
    // The stopped turn's id no longer matches a running turn, so the late answer may set neither
    // the conversation id nor the suggestions.
    h.stream(id, turn::Done { "c-1", "s-1", "late", {}, { "x" } });
    EXPECT_EQ(h.read().chat_id, std::nullopt);
    EXPECT_TRUE(h.read().suggestions.empty());
}

TEST(ChatComposer, SubmitTrimsAndLeavesBlankInputAlone)
{
    ChatHarness h;
    h.accept_terms_now();
    // Replaces the input's text and submits it through the panel, without a key event.
    auto type = [&](std::string text) {
        h.read().input.update(h.test.app(), [&](kit::InputState& s, auto&) { kit::set_input_text(s, text); });
        h.update([](ChatPanel& p, auto& cx) { submit_chat_input(p, cx); });
    };
    type("   \n ");
    EXPECT_TRUE(h.read().messages.empty());
    // Blank input is left exactly as typed, spaces and line break included; only a prompt that was
    // really sent clears the field.
    EXPECT_EQ(*kit::input_text(h.read().input.read(h.test.app())), "   \n ");
    type("  hello  ");
    EXPECT_THAT(texts(h.read()), ElementsAre("hello", ""));
    EXPECT_EQ(*kit::input_text(h.read().input.read(h.test.app())), "");
}

TEST(ChatComposer, EnterSubmitsAndShiftEnterDoesNot)
{
    ChatHarness h;
    h.accept_terms_now();
    auto const input = h.read().input;
    // The event is emitted from the input entity, so this also tests that the panel listens to its
    // composer. With the second flag set nothing is sent.
    input.update(h.test.app(), [&](kit::InputState& s, auto& cx) {
        kit::set_input_text(s, "line");
        cx.emit(kit::InputEvent { kit::input_event::PressEnter { false, true } });
    });
    // The event did not go through the harness's update, which parks by itself, so the test has to
    // let the app settle before it reads the panel.
    h.test.run_until_parked();
    EXPECT_TRUE(h.read().messages.empty());
    input.update(h.test.app(), [&](kit::InputState&, auto& cx) {
        // The text set before is still in the field, so this press sends "line".
        cx.emit(kit::InputEvent { kit::input_event::PressEnter { true, false } });
    });
    h.test.run_until_parked();
    EXPECT_THAT(texts(h.read()), ElementsAre("line", ""));
}

TEST(ChatComposer, EscapeClosesOneThingAtATimeThenDismisses)
{
    ChatHarness h;
    h.accept_terms_now();
    int dismissed = 0;
    auto const listening = h.test.app().subscribe<ChatPanelDismiss>(
        h.panel, [&](auto, ChatPanelDismiss const&, gui::App&) { ++dismissed; });
    h.send("one");
    // Opens a table preview, a chart and the history over the running turn, so that four things
    // are there to close and the order of closing can be seen.
    h.update([](ChatPanel& p, auto&) {
        p.table_preview = TablePreview {};
        p.expanded_chart = ChartKey { 2, 0 };
        p.history_open = true;
    });
    gui::KeyDownEvent const escape { gui::Keystroke { {}, "escape", std::nullopt }, "", false };
    auto press = [&] {
        bool handled = false;
        h.update([&](ChatPanel& p, auto& cx) { handled = handle_chat_escape(p, escape, cx); });
        return handled;
    };
    // Each press closes only the topmost thing: preview, chart, history, then the turn. The turn
    // is checked along the way because an Escape meant for an overlay must not stop a running
    // answer.
    EXPECT_TRUE(press());
    EXPECT_FALSE(h.read().table_preview);
    EXPECT_TRUE(h.read().expanded_chart);
    EXPECT_TRUE(h.read().turn);
    press();
    EXPECT_FALSE(h.read().expanded_chart);
    press();
    EXPECT_FALSE(h.read().history_open);
    EXPECT_TRUE(h.read().turn);
    press();
    EXPECT_FALSE(h.read().turn);
    // The fourth press acts like a stop: the prompt stays and the partial reply goes. The panel
    // itself is still not dismissed.
    EXPECT_THAT(texts(h.read()), ElementsAre("one"));
    EXPECT_EQ(dismissed, 0);
    // With nothing left to close, the fifth press emits the dismiss event.
    press();
    EXPECT_EQ(dismissed, 1);

    // Starts as true so that the false below can only come from the handler, which must leave
    // other keys unhandled.
    bool other = true;
    h.update([&](ChatPanel& p, auto& cx) {
        other = handle_chat_escape(p, gui::KeyDownEvent { gui::Keystroke { {}, "a", std::nullopt }, "a", false }, cx);
    });
    EXPECT_FALSE(other);
}

TEST(ChatConversations, ListPagesReplaceAtOffsetZeroAndAppendOtherwise)
{
    ChatHarness h;
    // Builds a successful answer with the given ids and no titles; has_more tells whether further
    // pages exist.
    auto page = [](std::vector<std::string> ids, bool more) {
        core::ChatsPage p;
        for (auto& id : ids)
            p.chats.push_back({ id, std::nullopt, std::nullopt, std::nullopt });
        p.has_more = more;
        return net::Answer<core::ChatsPage>(p);
    };
    h.update([](ChatPanel& p, auto& cx) { toggle_chat_history(p, cx); });
    EXPECT_TRUE(h.read().chats_loading);
    EXPECT_THAT(h.taken_names(), ElementsAre("ListChats"));
    h.update([&](ChatPanel& p, auto& cx) { on_chat_list_page(p, { 0, page({ "a", "b" }, true) }, cx); });
    // Offset 2 equals the number of rows already held, so "c" is appended and the list has three.
    h.update([&](ChatPanel& p, auto& cx) { on_chat_list_page(p, { 2, page({ "c" }, false) }, cx); });
    EXPECT_EQ(h.read().chats.size(), 3u);
    EXPECT_FALSE(h.read().chats_has_more);
    // A page at offset 0 is a fresh start: the three rows give way to the single "z".
    h.update([&](ChatPanel& p, auto& cx) { on_chat_list_page(p, { 0, page({ "z" }, false) }, cx); });
    ASSERT_EQ(h.read().chats.size(), 1u);
    EXPECT_EQ(h.read().chats[0].chat_id, "z");

    // A failed page keeps the rows already shown and only sets the error. It must also end the
    // loading state, or the list would seem to load forever.
    h.update([&](ChatPanel& p, auto& cx) { on_chat_list_page(p, { 0, kovex::fail("boom") }, cx); });
    EXPECT_EQ(h.read().chats.size(), 1u);
    EXPECT_EQ(h.read().chats_error, "Couldn't load your conversations.");
    EXPECT_FALSE(h.read().chats_loading);
}

TEST(ChatConversations, OpeningAppliesOnlyThePageAskedForLast)
{
    ChatHarness h;
    h.accept_terms_now();
    // "c-1" gets a blank title and "c-2" a real one to test both ways of choosing the title; the
    // old session id is there to be cleared.
    h.update([](ChatPanel& p, auto&) {
        p.chats = { { "c-1", "  ", std::nullopt, std::nullopt }, { "c-2", "Rates talk", std::nullopt, std::nullopt } };
        p.session_id = "s-old";
    });
    h.send("running");
    h.update([](ChatPanel& p, auto& cx) { open_chat(p, "c-1", cx); });
    EXPECT_FALSE(h.read().turn) << "opening stops the running turn";
    // Asked for before the first page has arrived. Both load commands are sent, but from here on
    // only the page for "c-2" may be applied.
    h.update([](ChatPanel& p, auto& cx) { open_chat(p, "c-2", cx); });
    EXPECT_THAT(
        h.taken_names(), ElementsAre("SendChatMessage", "StopChatTurn", "LoadChatMessages", "LoadChatMessages"));

    core::MessagesPage stored;
    // One stored entry becomes two messages, the question and the answer. The "[Chart]" marker is
    // cut from the answer together with the extra space, so "Up [Chart] a bit." reads "Up a bit.".
    stored.conversations.push_back({ "Where are rates going?", "Up [Chart] a bit.", std::nullopt, { { "Why?" } } });
    h.update([&](ChatPanel& p, auto& cx) { on_chat_messages_page(p, { "c-1", stored }, cx); });
    EXPECT_EQ(h.read().opening_chat_id, "c-2") << "a superseded open is dropped";

    h.update([&](ChatPanel& p, auto& cx) { on_chat_messages_page(p, { "c-2", stored }, cx); });
    EXPECT_THAT(texts(h.read()), ElementsAre("Where are rates going?", "Up a bit."));
    EXPECT_EQ(h.read().title, "Rates talk");
    EXPECT_EQ(h.read().chat_id, "c-2");
    // The session of the conversation open before must not be used for this one, so "s-old" is
    // gone.
    EXPECT_EQ(h.read().session_id, std::nullopt);
    EXPECT_THAT(h.read().suggestions, ElementsAre("Why?"));
    EXPECT_FALSE(h.read().opening_chat_id);

    // A blank listed title falls back to the first message; an empty page to "New Chat".
    h.update([](ChatPanel& p, auto& cx) { open_chat(p, "c-1", cx); });
    h.update([&](ChatPanel& p, auto& cx) { on_chat_messages_page(p, { "c-1", stored }, cx); });
    EXPECT_EQ(h.read().title, "Where are rates going?");
    h.update([](ChatPanel& p, auto& cx) { open_chat(p, "c-1", cx); });
    h.update([&](ChatPanel& p, auto& cx) { on_chat_messages_page(p, { "c-1", core::MessagesPage {} }, cx); });
    EXPECT_TRUE(h.read().messages.empty());
    EXPECT_EQ(h.read().title, "New Chat") << "the listed title is blank, and no message is left";

    h.update([](ChatPanel& p, auto& cx) { open_chat(p, "c-1", cx); });
    h.update([&](ChatPanel& p, auto& cx) { on_chat_messages_page(p, { "c-1", kovex::fail("404") }, cx); });
    EXPECT_EQ(h.read().open_error, "Couldn't open that conversation.");
}

TEST(ChatConversations, DeletingTheOpenConversationWhileATurnRunsIsRefused)
{
    ChatHarness h;
    h.accept_terms_now();
    h.update([](ChatPanel& p, auto&) {
        p.chats = { { "c-1", "A", std::nullopt, std::nullopt }, { "c-2", "B", std::nullopt, std::nullopt } };
        // Makes "c-1" the open conversation, so the turn sent next belongs to it.
        p.chat_id = "c-1";
    });
    h.send("busy");
    h.taken();
    // Refused without a trace: the row stays and no command goes out, because the running turn
    // still writes to this conversation.
    h.update([](ChatPanel& p, auto& cx) { delete_chat(p, "c-1", cx); });
    EXPECT_EQ(h.read().chats.size(), 2u);
    EXPECT_TRUE(h.taken().empty());

    // Another conversation can be deleted during a turn. Its row leaves the list at once, before
    // the server has answered.
    h.update([](ChatPanel& p, auto& cx) { delete_chat(p, "c-2", cx); });
    EXPECT_EQ(h.read().chats.size(), 1u);
    EXPECT_THAT(h.taken_names(), ElementsAre("DeleteChat"));
    // The row was already removed, so after a failure the list is loaded again to show what the
    // server still holds.
    h.update([](ChatPanel& p, auto& cx) { on_chat_deleted(p, { "c-2", kovex::fail("500") }, cx); });
    EXPECT_EQ(h.read().chats_error, "Couldn't delete that conversation.");
    EXPECT_THAT(h.taken_names(), ElementsAre("ListChats"));

    // Once idle, a confirmed delete of the open conversation closes it.
    h.update([](ChatPanel& p, auto& cx) { stop_chat_turn(p, cx); });
    // The answer is delivered directly, without a delete_chat before it. Its id equals the open
    // chat_id, and that match is what empties the transcript and restores the title.
    h.update([](ChatPanel& p, auto& cx) { on_chat_deleted(p, { "c-1", std::monostate {} }, cx); });
    EXPECT_TRUE(h.read().messages.empty());
    EXPECT_EQ(h.read().chat_id, std::nullopt);
    EXPECT_EQ(h.read().title, "New Chat");
}

TEST(ChatConversations, SignOutResetsTheGateTheListAndTheConversation)
{
    ChatHarness h;
    h.accept_terms_now();
    h.send("hello");
    h.update([](ChatPanel& p, auto&) {
        p.chats = { { "c-1", "A", std::nullopt, std::nullopt } };
        p.history_open = true;
        p.chats_has_more = true;
    });
    // Message ids keep counting across a reset. Row keys are made from them, so starting over
    // would give new messages the keys of old ones.
    auto const next_id = h.read().next_message_id;
    h.update([](ChatPanel& p, auto& cx) { reset_chat_panel(p, cx); });
    auto const& panel = h.read();
    EXPECT_EQ(panel.terms, TermsGate { terms::Unknown {} });
    EXPECT_TRUE(panel.messages.empty());
    EXPECT_TRUE(panel.chats.empty());
    EXPECT_FALSE(panel.history_open || panel.chats_has_more || panel.turn);
    EXPECT_EQ(panel.next_message_id, next_id);
}

TEST(TranscriptKeys, AppendingSplicesAndReplacingTheFirstRowResets)
{
    ChatHarness h;
    h.accept_terms_now();
    h.send("one");
    h.stream(h.turn_id(), turn::Done { std::nullopt, std::nullopt, "answer", {}, { "next?" } });
    h.update([](ChatPanel& p, auto&) { sync_transcript_keys(p); });
    // A message row is keyed by 0 and the message id, here 1 and 2. The suggestions row has kind 1
    // and comes last.
    EXPECT_THAT(h.read().list_keys, ElementsAre(RowKey { 0, 1 }, RowKey { 0, 2 }, RowKey { 1, 0 }));
    auto const generation = h.read().list_state.generation;

    h.send("two");
    // The first two keys are unchanged, so only the rows after them are spliced: the suggestions
    // key goes, and messages 3 and 4 come in. The generation stays the same because the list was
    // not reset.
    h.update([](ChatPanel& p, auto&) { sync_transcript_keys(p); });
    EXPECT_THAT(h.read().list_keys, ElementsAre(RowKey { 0, 1 }, RowKey { 0, 2 }, RowKey { 0, 3 }, RowKey { 0, 4 }))
        << "the suggestions row leaves while the turn runs";
    EXPECT_EQ(h.read().list_state.row_count, 4u);
    EXPECT_EQ(h.read().list_state.generation, generation);

    h.update([](ChatPanel& p, auto&) {
        // Changing the first id from 1 to 99 leaves no common start between the old and new keys,
        // so the list is reset and its generation goes up by one.
        p.messages.front().id = 99;
        sync_transcript_keys(p);
    });
    EXPECT_EQ(h.read().list_state.generation, generation + 1);
}

TEST(TranscriptList, AppendingKeepsTheFirstVisibleRowAndResettingForgetsIt)
{
    TranscriptListState state;
    reset_transcript_list(state, 30);
    // Read after the first reset, which raises the generation itself.
    auto const generation = state.generation;
    state.rows.set_anchor({ 12, 7 });
    // The arguments are the first changed row and the new row count. Rows 0 to 29 are kept, so the
    // anchor at row 12 with offset 7 does not move.
    splice_transcript_list(state, 30, 31);
    EXPECT_EQ(state.row_count, 31u);
    EXPECT_EQ(state.rows.item_count(), 31u);
    EXPECT_EQ(state.rows.anchor(), (gui::VariableListState::Anchor { 12, 7 })) << "a row appended below";
    EXPECT_EQ(state.generation, generation);
    // Everything from row 5 on is replaced, row 12 included. The anchor therefore falls back to
    // the first replaced row, 5, and its offset of 7 is dropped because it belonged to a row that
    // is gone.
    splice_transcript_list(state, 5, 32);
    EXPECT_EQ(state.rows.anchor(), (gui::VariableListState::Anchor { 5, 0 })) << "the first visible row was replaced";
    // A reset keeps no position even though rows exist again: the anchor returns to its default
    // and the generation rises by one.
    reset_transcript_list(state, 4);
    EXPECT_EQ(state.generation, generation + 1);
    EXPECT_EQ(state.rows.anchor(), (gui::VariableListState::Anchor {}));
}

} // namespace
} // namespace kovex::features::ai_chat
