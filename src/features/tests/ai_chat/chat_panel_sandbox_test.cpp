// The assistant panel over the application state against the sandbox back end on real
// sockets: the terms accepted, one whole turn with a tool table and chart, and the
// conversation in the list and opened again from it.
#include <kovex/features/ai_chat/chat_panel.h>

#include "sandbox_app.h"

#include <kovex/features/ai_chat/chat_composer.h>
#include <kovex/features/ai_chat/chat_panel_port.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kovex::features::ai_chat {
namespace {

using app::testing::SandboxApp;

// The panel's functions are called directly, and run_until then waits for the sandbox's answers,
// which reach the panel because it was registered for the dispatcher. The waits are ASSERTs since
// each later step reads state that the earlier one leaves behind.
TEST(ChatPanelSandbox, AWholeTurnFromTermsToTheStoredConversation)
{
    SandboxApp s;
    ASSERT_TRUE(s.sign_in());
    auto panel = new_chat_panel(s.read().net, true, s.window, s.test.app());
    register_chat_panel(s.test.app(), panel);
    auto update
        = [&](auto fn) { panel.update(s.test.app(), [&](ChatPanel& p, gui::Context<ChatPanel>& cx) { fn(p, cx); }); };
    // Reads the panel anew on every call, so the predicates given to run_until see the current
    // state and not one captured before the wait.
    auto const& state = [&]() -> ChatPanel const& { return panel.read(s.test.app()); };

    update([](ChatPanel& p, auto& cx) { ensure_terms_checked(p, cx); });
    ASSERT_TRUE(s.run_until([&] { return std::holds_alternative<terms::NeedsAcceptance>(state().terms); }));
    // The consent has to be set first: accept_terms sends nothing without it, and the next wait
    // would then never see Accepted.
    update([](ChatPanel& p, auto& cx) {
        set_terms_agreed(p, true, cx);
        accept_terms(p, cx);
    });
    ASSERT_TRUE(s.run_until([&] { return std::holds_alternative<terms::Accepted>(state().terms); }));

    update([](ChatPanel& p, auto& cx) { send_chat_message(p, "Show a quote table and a chart", cx); });
    // An empty turn only tells that the turn has ended. An error empties it too, so the status
    // check below is what shows success.
    ASSERT_TRUE(s.run_until([&] { return !state().turn; }));
    ASSERT_EQ(state().messages.size(), 2u);
    auto const reply = state().messages[1]; // a copy: opening the chat replaces the transcript
    EXPECT_EQ(reply.status, MessageStatus::Complete);
    EXPECT_EQ(reply.text, "Here is what I found about your question [S1].");
    ASSERT_EQ(reply.notes.size(), 1u);
    EXPECT_THAT(reply.notes[0], ::testing::HasSubstr("| Symbol | Last | Bid | Ask |"));
    ASSERT_EQ(reply.payloads.size(), 1u);
    EXPECT_EQ(reply.payloads[0]->title, "KVXA");
    ASSERT_EQ(reply.steps.size(), 2u);
    EXPECT_TRUE(reply.steps[0].done && reply.steps[1].done);
    ASSERT_EQ(reply.sources.size(), 1u);
    EXPECT_THAT(state().suggestions, ::testing::ElementsAre("Show me a chart of KVXA", "Compare BRKT and TAPE"));
    ASSERT_TRUE(state().chat_id);
    auto const chat_id = *state().chat_id;
    EXPECT_EQ(state().session_id, "s-" + chat_id);

    update([](ChatPanel& p, auto& cx) { toggle_chat_history(p, cx); });
    // The flag drops on a failed load as well, so finding the new id in the list is the real
    // proof.
    ASSERT_TRUE(s.run_until([&] { return !state().chats_loading; }));
    EXPECT_TRUE(std::any_of(state().chats.begin(), state().chats.end(),
        [&](core::ChatSummary const& chat) { return chat.chat_id == chat_id; }));

    update([&](ChatPanel& p, auto& cx) { open_chat(p, chat_id, cx); });
    ASSERT_TRUE(s.run_until([&] { return !state().opening_chat_id; }));
    EXPECT_EQ(state().open_error, std::nullopt);
    ASSERT_EQ(state().messages.size(), 2u);
    EXPECT_EQ(state().messages[0].text, "Show a quote table and a chart");
    // The reopened transcript comes from stored messages, so its notes must equal those the live
    // stream built.
    EXPECT_EQ(state().messages[1].notes, reply.notes);
    EXPECT_EQ(state().messages[1].payloads.size(), 1u);
    EXPECT_EQ(state().title, "Show a quote table and a chart");
    // The session id that came with the stream is not carried into the reopened conversation.
    EXPECT_EQ(state().session_id, std::nullopt);
}

} // namespace
} // namespace kovex::features::ai_chat
