// The assistant panel's frame drawn in a headless window: the header by the state of the terms,
// the not-set-up, starting and unavailable contents, the terms gate, and the composer with its
// send and stop button, the queued note and the disclaimer.
#include "../shared/drawn_text.h"
#include "chat_panel_harness.h"
#include "kit_harness.h"

#include <kovex/features/ai_chat/chat_panel_texts.h>
#include <kovex/kit/prim/input/input_state.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gtest/gtest.h>

namespace kovex::features::ai_chat {
namespace {

using testing::ChatHarness;

// A panel in its own window with helpers that look at the frame drawn last. After a change of
// state the test must let the app settle, by redraw() or run_until_parked(), before it asks what
// is shown.
class ChatFrame {
public:
    // Wide enough that the consent label stays on one line.
    explicit ChatFrame(bool configured = true)
        : h(configured, { 900, 720 })
    {
        // Loaded before the first redraw, so that the first frame a test looks at is already laid
        // out with these fonts.
        kit::testing::load_fonts_and_icons(h.test);
        redraw();
    }

    void redraw()
    {
        // The refresh only asks for a new frame; running until the app is idle is what gets
        // pending work and the drawing done.
        h.window.refresh();
        h.test.run_until_parked();
    }

    std::optional<gui::Fill> background(gui::ElementId const& id)
    {
        // Empty both when the element is absent and when it has no background, so a comparison
        // with a fill fails in either case.
        auto const* element = h.test.element(h.window, id);
        return element ? element->style.background : std::nullopt;
    }
    bool shows(gui::ElementId const& id) { return h.test.element(h.window, id) != nullptr; }
    bool drew(std::string_view text) { return features::testing::drew_text(h.window, h.test.app(), std::string(text)); }
    void click(gui::ElementId const& id)
    {
        // Guards the dereference of the bounds below. A failure here leaves only click(), not the
        // calling test, which goes on with its next line.
        ASSERT_TRUE(shows(id)) << id.to_string();
        // The pointer is moved over the element and the app settles first, so the click lands on a
        // frame that already knows about the hover.
        h.test.mouse_move(h.window, h.test.bounds(h.window, id)->center());
        h.test.run_until_parked();
        h.test.click(h.window, id);
        h.test.run_until_parked();
    }

    ChatHarness h;
    kit::testing::ThemeGuard theme;
};

TEST(ChatPanelFrame, EachStateShowsItsOwnContentAndHeader)
{
    struct Case {
        char const* what;
        bool configured;
        // Brings a fresh panel into the state under test. The states that need no event leave it
        // empty.
        std::function<void(ChatHarness&)> into;
        std::vector<std::string_view> texts;
        bool conversation_buttons;
    };
    auto status = [](core::TermsStatus value) {
        // The status is captured by value, because the returned closure runs long after this call
        // has ended.
        return [value](ChatHarness& h) { h.harness.deliver(net::event::AiTermsStatus { value }); };
    };
    for (auto const& c : std::vector<Case> {
             { "not set up", false, [](ChatHarness&) {}, { texts::panel_name, texts::not_set_up }, false },
             { "starting", true, [](ChatHarness&) {}, { texts::panel_name, texts::starting }, false },
             { "unavailable", true,
                 [](ChatHarness& h) { h.harness.deliver(net::event::AiTermsStatus { kovex::fail("down") }); },
                 { texts::panel_name, texts::unavailable, texts::try_again }, false },
             { "terms gate", true, status(core::TermsStatus { false, false, "3.1" }),
                 { texts::panel_name, texts::terms_heading, texts::terms_agree, texts::terms_accept }, false },
             { "accepted", true, status(core::TermsStatus { true, true, "3.1" }), { "New Chat", texts::disclaimer },
                 true },
         }) {
        // A new frame per case, so no terms status is carried over from the case before.
        ChatFrame f(c.configured);
        c.into(f.h);
        f.redraw();
        for (auto text : c.texts)
            EXPECT_TRUE(f.drew(text)) << c.what << ": " << text;
        EXPECT_TRUE(f.shows("ai-chat-close")) << c.what;
        // History and new chat appear only once the terms are accepted, while the close button is
        // there in every state.
        EXPECT_EQ(f.shows("ai-chat-history"), c.conversation_buttons) << c.what;
        EXPECT_EQ(f.shows("ai-chat-new"), c.conversation_buttons) << c.what;
        auto const header = f.h.test.bounds(f.h.window, "ai-chat-title");
        ASSERT_TRUE(header) << c.what;
    }
}

TEST(ChatPanelFrame, TheCloseButtonAsksTheHostToClose)
{
    ChatFrame f;
    int closed = 0;
    auto const listening = f.h.test.app().subscribe<ChatPanelDismiss>(
        f.h.panel, [&](auto, ChatPanelDismiss const&, gui::App&) { ++closed; });
    f.click("ai-chat-close");
    // One click gives exactly one dismiss event, sent to whoever subscribed to the panel.
    EXPECT_EQ(closed, 1);
}

TEST(ChatPanelFrame, TheTermsGateAgreesBeforeItAccepts)
{
    ChatFrame f;
    // The second flag is the acceptance: with it false the gate stays up, even though the first
    // flag is true.
    f.h.harness.deliver(net::event::AiTermsStatus { core::TermsStatus { true, false, "3.1" } });
    // Reading the commands also empties the list. What was sent on start is dropped here, so the
    // checks below see only what the clicks cause.
    f.h.taken();
    EXPECT_TRUE(f.shows("ai-terms-scroll"));
    f.click("ai-terms-accept");
    EXPECT_TRUE(f.h.taken().empty()) << "disabled until the box is ticked";
    f.click("ai-terms-agree");
    f.click("ai-terms-accept");
    auto const sent = f.h.taken();
    ASSERT_EQ(sent.size(), 1u);
    // The version sent back is the one delivered with the status, 3.1, so the acceptance names the
    // terms that were shown.
    EXPECT_EQ(std::get<net::command::AcceptAiTerms>(sent[0]).version, "3.1");
    f.click("ai-terms-accept");
    EXPECT_TRUE(f.h.taken().empty()) << "disabled while the acceptance is outstanding";
    // A failed acceptance keeps the gate and puts the error text on it.
    f.h.harness.deliver(net::event::AiTermsAccepted { kovex::fail("nope") });
    EXPECT_TRUE(f.drew("Couldn't save your acceptance. Please try again."));
}

TEST(ChatPanelFrame, TheRoundButtonSendsWhenTypedAndStopsARunningTurn)
{
    ChatFrame f;
    f.h.accept_terms_now();
    auto const idle_bg = kit::theme_color(&kit::ThemePalette::hover_bg, f.h.test.app());
    auto const active_bg = kit::theme_color(&kit::ThemePalette::text, f.h.test.app());
    EXPECT_TRUE(f.shows("ai-send"));
    EXPECT_EQ(f.background("ai-send"), gui::Fill(idle_bg));
    // The text is set on the input's state directly instead of typed. The button's look is read
    // only after the app has settled.
    f.h.read().input.update(f.h.test.app(), [](kit::InputState& state, gui::Context<kit::InputState>& cx) {
        kit::set_input_text_if_changed(state, "   ", cx);
    });
    f.h.test.run_until_parked();
    EXPECT_EQ(f.background("ai-send"), gui::Fill(idle_bg)) << "spaces alone stay idle";
    f.h.read().input.update(f.h.test.app(), [](kit::InputState& state, gui::Context<kit::InputState>& cx) {
        kit::set_input_text_if_changed(state, "SPY?", cx);
    });
    f.h.test.run_until_parked();
    EXPECT_EQ(f.background("ai-send"), gui::Fill(active_bg));
    f.click("ai-send");
    auto const sent = f.h.taken_names();
    // Needed before back(), which must not be called on an empty list. Only the last command is
    // compared, since others may come before it.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), "SendChatMessage");

    // While a turn runs, the round button has another id, so the same place shows either send or
    // stop and never both.
    EXPECT_TRUE(f.shows("ai-stop"));
    EXPECT_FALSE(f.shows("ai-send"));
    // The turn from the click above is still running, so these two messages wait in the queue, and
    // the note counts them without the running one.
    f.h.send("one");
    f.h.send("two");
    EXPECT_TRUE(f.drew("2 messages queued"));
    f.click("ai-stop");
    // Stop is the last command sent: the two waiting messages do not start a turn of their own.
    // The queue note goes away and the send button returns.
    EXPECT_EQ(f.h.taken_names().back(), "StopChatTurn");
    EXPECT_FALSE(f.shows("ai-chat-queued"));
    EXPECT_TRUE(f.shows("ai-send"));
}

TEST(ChatPanelTexts, TheQueuedNoteCountsMessages)
{
    // Only a count of 1 takes the singular.
    for (auto [count, text] : std::vector<std::pair<std::size_t, std::string>> {
             { 1, "1 message queued" }, { 2, "2 messages queued" }, { 3, "3 messages queued" } })
        EXPECT_EQ(queued_note(count), text) << count;
}

} // namespace
} // namespace kovex::features::ai_chat
