// The assistant panel drawn in a headless window: the terms screen, the greeting's prompts, a
// streaming answer's status line, follow-up chips, the copy button, the trace, the recovery
// button, the conversation list, chart cards with their preview and the table preview.
#include "../shared/drawn_text.h"
#include "chat_panel_harness.h"
#include "kit_harness.h"

#include <kovex/features/ai_chat/answer_charts.h>
#include <kovex/features/ai_chat/chat_prompts.h>
#include <kovex/features/ai_chat/message_bubbles.h>
#include <kovex/features/ai_chat/snapshot_cache.h>

#include <gui/scene.h>
#include <gui/text.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

namespace kovex::features::ai_chat {
namespace {

using namespace std::chrono_literals;
using testing::ChatHarness;
using ::testing::ElementsAre;
namespace turn = core::chat_turn;

// Each test starts on the greeting of a panel whose terms are accepted. From there it drives the
// panel in two ways: with pointer events through `click`, or by calling the panel's own handlers
// through `h.update`, as if an answer had arrived. Checks then compare the last drawn frame
// (`shows`, `drew`) with the panel's state (`h.read()`) and with the commands it sent
// (`h.taken()`).
class ChatView : public ::testing::Test {
protected:
    explicit ChatView(gui::Size<float> size = { 480, 720 })
        : h(true, size)
    {
        kit::testing::load_fonts_and_icons(h.test);
        h.accept_terms_now();
    }

    // A length the kit writes in px at its 14 px reference rem, in the window's px.
    float design(float px) { return px * h.window.rem_size() / 14; }

    // Looks the id up among the elements of the window's last frame, so a change of state must
    // have been drawn before this can see it.
    bool shows(gui::ElementId const& id) { return h.test.element(h.window, id) != nullptr; }
    void click(gui::ElementId const& id)
    {
        // A fatal assertion leaves this helper and not the calling test, which runs on after a
        // missing element. The id in the message tells which click failed, and the early return
        // keeps the empty bounds below from being dereferenced.
        ASSERT_TRUE(shows(id)) << id.to_string();
        // The pointer arrives first, so the hover it changes is drawn before the press.
        h.test.mouse_move(h.window, h.test.bounds(h.window, id)->center());
        h.test.run_until_parked();
        h.test.click(h.window, id);
        // Runs the work the press started, so callers can check the new frame and the sent
        // commands straight after `click`.
        h.test.run_until_parked();
    }

    // Whether a glyph run of the last frame spells `text`.
    bool drew(std::string const& text) { return features::testing::drew_text(h.window, h.test.app(), text); }

    // Needs at least one message, since `back()` on an empty list is undefined. Once a turn is
    // done this is the answer's id, which the ids of its copy button, trace and charts are built
    // from.
    std::uint64_t last_id() { return h.read().messages.back().id; }

    // Declared before the guard, so the harness is built first and destroyed last.
    ChatHarness h;
    kit::testing::ThemeGuard theme;
};

TEST_F(ChatView, TheTermsScreenSendsTheAcceptanceOnceAgreed)
{
    // An unaccepted status undoes the acceptance made by the fixture and brings the terms screen
    // back. The version "4.2" given here is the one the acceptance must carry.
    h.update([](ChatPanel& p, auto& cx) { on_terms_status(p, { core::TermsStatus { false, false, "4.2" } }, cx); });
    EXPECT_FALSE(shows("ai-chat-empty"));
    click("ai-terms-accept");
    EXPECT_TRUE(h.taken().empty()) << "the consent box is not ticked";
    click("ai-terms-agree");
    click("ai-terms-accept");
    // `taken()` hands over the commands sent since it was last called, so the refused press above
    // cannot be counted here.
    auto const sent = h.taken();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(std::get<net::command::AcceptAiTerms>(sent[0]).version, "4.2");
    // No server runs behind the panel, so the test feeds in the answer itself. `std::monostate`
    // stands for success without a payload.
    h.update([](ChatPanel& p, auto& cx) { on_terms_accepted(p, { std::monostate {} }, cx); });
    EXPECT_TRUE(shows("ai-chat-empty"));
}

TEST_F(ChatView, AStarterPromptSendsItsTextExactly)
{
    EXPECT_TRUE(drew("How can I help?"));
    for (std::size_t i = 0; i < starter_prompts.size(); ++i)
        EXPECT_TRUE(shows(gui::ElementId("ai-prompt", i))) << i;
    // The fifth prompt holds an apostrophe and an ampersand, so escaping or trimming anywhere
    // between the button and the command would show in the text compared below.
    click(gui::ElementId("ai-prompt", 4));
    auto const sent = h.taken();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(std::get<net::command::SendChatMessage>(sent[0]).user_message, "What's the S&P 500 doing?");
    // The greeting gives way as soon as the prompt is sent, before any part of an answer has
    // arrived.
    EXPECT_FALSE(shows("ai-chat-empty"));
}

TEST_F(ChatView, TheStatusLineCountsSecondsAndSuggestionsWaitForTheEnd)
{
    h.send("quote");
    EXPECT_TRUE(drew("Thinking\u2026"));
    // 2.1 s lies just past the second tick, so the line must read 2s. The clock is driven by hand,
    // which keeps the count independent of how fast the test runs.
    h.test.advance_clock(2100ms);
    h.test.run_until_parked();
    EXPECT_TRUE(drew("2s")) << "the tick task redraws each second";

    h.stream(h.turn_id(), turn::Token { "Partial" });
    EXPECT_FALSE(drew("Thinking\u2026")) << "text and no phase: no status line";
    // A phase brings the status line back although the answer already has text. The line is hidden
    // only when there is text and no phase to report.
    h.stream(h.turn_id(), turn::Phase { "Working\u2026" });
    EXPECT_TRUE(drew("Working\u2026"));

    h.update([](ChatPanel& p, auto&) { p.suggestions = { "stale" }; });
    EXPECT_FALSE(shows(gui::ElementId("ai-follow", 0))) << "no chips while the answer streams";
    // Eight distinct texts show that the panel draws a chip for each suggestion at least up to
    // that number, and that a chip sends the text of its own index.
    std::vector<std::string> eight;
    for (int i = 0; i < 8; ++i)
        eight.push_back("Follow " + std::to_string(i));
    h.stream(h.turn_id(), turn::Done { std::nullopt, std::nullopt, "Done.", {}, eight });
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_TRUE(shows(gui::ElementId("ai-follow", i))) << i;
    click(gui::ElementId("ai-follow", 7));
    // The chip's command is the newest one, so `back()` finds it whatever was sent earlier in the
    // test.
    auto const sent = h.taken();
    EXPECT_EQ(std::get<net::command::SendChatMessage>(sent.back()).user_message, "Follow 7");
}

TEST_F(ChatView, CopyShowsCopiedForTwoSecondsAfterTheLastCopy)
{
    h.send("one");
    // The third field of a finished tool call is a markdown table, which becomes part of the
    // answer. It is set here so that the first answer has more to copy than its text.
    h.stream(h.turn_id(), turn::ToolEnd { "x", std::nullopt, "| A |\n|---|\n| 1 |", std::nullopt });
    h.stream(h.turn_id(), turn::Done { std::nullopt, std::nullopt, "First answer", {}, {} });
    auto const first = last_id();
    h.send("two");
    h.stream(h.turn_id(), turn::Done { std::nullopt, std::nullopt, "Second answer", {}, {} });
    auto const second = last_id();

    // The older answer's copy button shows only while the pointer is over that answer.
    EXPECT_FALSE(shows(gui::ElementId("ai-copy", first)));
    // The pointer has to rest on the first answer's paragraph, because hovering that answer is
    // what draws its button. The id is spelled out, so it must change along with the way message
    // elements are named.
    h.test.mouse_move(h.window, h.test.bounds(h.window, "ai-msg-2-0-0-p")->center());
    h.test.run_until_parked();
    EXPECT_TRUE(shows(gui::ElementId("ai-copy", first)));
    click(gui::ElementId("ai-copy", second));
    EXPECT_EQ(h.test.app().read_from_clipboard(), "Second answer");
    // `copied` holds the id of one message at a time, so copying another answer moves the "copied"
    // mark instead of adding a second one.
    EXPECT_EQ(h.read().copied, second);
    // Timeline: the first copy is at 0 s and the second at 1.5 s. The check at 3.0 s is past the
    // first copy's two seconds but only 1.5 s into the second's, so the mark must still stand. At
    // 3.6 s, 2.1 s after the second copy, it must be gone.
    h.test.advance_clock(1500ms);
    h.update([&](ChatPanel& p, auto& cx) { copy_message(p, first, message_copy_text(*find_message(p, first)), cx); });
    // The copied text is the answer followed by a blank line and the tool's table in its markdown
    // form, not just the prose.
    EXPECT_EQ(h.test.app().read_from_clipboard(), "First answer\n\n| A |\n|---|\n| 1 |");
    h.test.advance_clock(1500ms);
    h.test.run_until_parked();
    EXPECT_EQ(h.read().copied, first) << "the second copy restarted the two seconds";
    h.test.advance_clock(600ms);
    h.test.run_until_parked();
    EXPECT_EQ(h.read().copied, std::nullopt);
}

TEST_F(ChatView, TheTraceOpensAndFailedRepliesOfferTheirRecovery)
{
    h.send("one");
    h.stream(h.turn_id(), turn::ToolStart { "c1", "Searching the web..." });
    // The second field is a detail. Its presence marks the step as failed and is appended to the
    // step's label in the trace.
    h.stream(h.turn_id(), turn::ToolEnd { "c1", "failed", std::nullopt, std::nullopt });
    // The whole turn takes 0.4 s, yet the heading below says 1s: a short turn is not reported as
    // 0s.
    h.test.advance_clock(400ms);
    h.stream(h.turn_id(), turn::Done { std::nullopt, std::nullopt, "Answer", {}, {} });
    auto const id = last_id();
    EXPECT_TRUE(drew("Thought for 1s"));
    // The trace starts closed and shows its steps once its heading is pressed. The row then drops
    // the label's trailing dots and joins the detail with a middle dot.
    click(gui::ElementId("ai-trace", id));
    EXPECT_TRUE(drew("Searching the web \u00b7 failed"));

    h.send("two");
    // The error's code decides which recovery the button offers. For this one the recovery starts
    // over.
    h.stream(h.turn_id(), turn::Error { "session_expired", "gone" });
    EXPECT_FALSE(shows(gui::ElementId("ai-copy", last_id())));
    click(gui::ElementId("ai-recover", last_id()));

    // The whole transcript goes, including the first turn, which had been answered normally.
    EXPECT_TRUE(h.read().messages.empty());
    EXPECT_TRUE(shows("ai-chat-empty"));
}

TEST_F(ChatView, TheConversationListOpensDeletesAndPages)
{
    click("ai-chat-history");
    EXPECT_TRUE(shows("ai-chat-conversations"));
    EXPECT_TRUE(drew("Loading conversations\u2026"));
    // Reading the names also empties the record, so each later check sees just the commands of the
    // step before it.
    EXPECT_THAT(h.taken_names(), ElementsAre("ListChats"));
    // The first title is two spaces, which must count as no title: the row reads "Untitled" even
    // though the chat has a preview text. The closing `false` says that no further page exists, so
    // no button for more is drawn.
    core::ChatsPage page {
        { { "c-1", "  ", std::nullopt, "A preview" }, { "c-2", "Rates", std::nullopt, std::nullopt } }, false
    };
    h.update([&](ChatPanel& p, auto& cx) { on_chat_list_page(p, { 0, page }, cx); });
    EXPECT_TRUE(drew("Untitled"));
    EXPECT_FALSE(shows("ai-chat-more"));

    // The delete button exists only while the pointer is over its row, so the test must hover the
    // row before it can click.
    EXPECT_FALSE(shows(gui::ElementId("ai-chat-del", 0)));
    h.test.mouse_move(h.window, h.test.bounds(h.window, gui::ElementId("ai-chat-row", 0))->center());
    h.test.run_until_parked();
    click(gui::ElementId("ai-chat-del", 0));
    EXPECT_THAT(h.taken_names(), ElementsAre("DeleteChat")) << "the row under the button is not opened";
    // The row leaves the list at once. No answer to the deletion has been fed in at this point.
    EXPECT_EQ(h.read().chats.size(), 1u);

    // The same two chats come back, this time with more to follow. They replace the single row
    // left after the deletion, so the next page is asked for from offset 2, the number of chats
    // now loaded.
    h.update([&](ChatPanel& p, auto& cx) { on_chat_list_page(p, { 0, core::ChatsPage { page.chats, true } }, cx); });
    click("ai-chat-more");
    auto const sent = h.taken();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(std::get<net::command::ListChats>(sent[0]).offset, 2u);
    // The first request is still unanswered, so a second press must not ask for the same page
    // twice.
    click("ai-chat-more");
    EXPECT_TRUE(h.taken().empty()) << "a page is on its way";

    // Opening a chat closes the list right away and shows a loading line until the messages
    // arrive.
    click(gui::ElementId("ai-chat-row", 1));
    EXPECT_THAT(h.taken_names(), ElementsAre("LoadChatMessages"));
    EXPECT_FALSE(shows("ai-chat-conversations"));
    EXPECT_TRUE(drew("Loading conversation\u2026"));
}

// A grid of three x values by two y values. A layer holds one row per y with one number per x, so
// "Calls" is complete, while "Puts" has no rows and stands for a side without data.
core::ChatChart surface_chart()
{
    core::ChatChart::Surface surface;
    surface.x = { 90, 100, 110 };
    surface.y = { 30, 60 };
    surface.layers = { { "Calls", { { 0.3, 0.25, 0.28 }, { 0.32, 0.27, 0.3 } } }, { "Puts", {} } };
    return { "IV surface", surface };
}

TEST_F(ChatView, ASurfaceRotatesResetsAndOpensEnlarged)
{
    h.send("surface");
    h.stream(h.turn_id(), turn::ToolEnd { "c", std::nullopt, std::nullopt, surface_chart() });
    h.stream(h.turn_id(), turn::Done { std::nullopt, std::nullopt, "See the surface.", {}, {} });
    auto const id = last_id();
    // The key folds message, embed index and the enlarged flag into one number. A layer button's
    // id is that key times 8 plus the layer: with key 5, layer 1 gives 41. Layer 8 would give 48,
    // which is layer 0 of key 6, so a chart can have at most eight layers before ids collide.
    auto const key = chart_key(id, 0, false);
    EXPECT_TRUE(shows(gui::ElementId("ai-chart-layer", key * 8 + 1)));
    // The reset button is drawn only while the rotation differs from its starting value.
    EXPECT_FALSE(shows(gui::ElementId("ai-chart-reset", key)));

    auto const body = h.test.bounds(h.window, gui::ElementId("ai-chart", key));
    ASSERT_TRUE(body);
    // The card's height is fixed by the kind of chart and by whether it is enlarged: 300 here and
    // 560 in the preview for a surface.
    EXPECT_FLOAT_EQ(body->size.height, design(300));
    auto const centre = body->center();
    h.test.mouse_down(h.window, centre);
    // Far upward: the pitch stops at its lower limit; the yaw follows without one.
    h.test.mouse_move(h.window, { centre.x + 50, centre.y - 100 }, gui::MouseButton::Left);
    h.test.mouse_up(h.window, { centre.x + 50, centre.y - 100 });
    h.test.run_until_parked();
    // The state is looked up by message and embed index, without the enlarged flag that
    // `chart_key` has. `at` throws when there is no entry, so a drag that recorded nothing fails
    // the test here.
    auto const rotation = h.read().chart_states.at({ id, 0 }).rotation;
    EXPECT_FLOAT_EQ(rotation.pitch, 0.05f);
    // Moving 50 px to the right turns the yaw by 0.5, that is 0.01 per px, from -0.65 to -0.15.
    EXPECT_NEAR(rotation.yaw, -0.65f + 0.5f, 1e-5);
    click(gui::ElementId("ai-chart-reset", key));
    EXPECT_EQ(h.read().chart_states.at({ id, 0 }).rotation, ChartRotation {});
    EXPECT_FALSE(shows(gui::ElementId("ai-chart-reset", key)));

    click(gui::ElementId("ai-chart-layer", key * 8 + 1));
    // Choosing the empty layer is allowed. The card then states that there is no data instead of
    // drawing an empty grid.
    EXPECT_EQ(h.read().chart_states.at({ id, 0 }).layer, 1u);
    EXPECT_TRUE(drew("No data for this side"));

    click(gui::ElementId("ai-chart-expand", key));
    // The inline card and the enlarged one show the same embed, so the flag in the key is what
    // keeps their element ids apart.
    auto const enlarged = chart_key(id, 0, true);
    EXPECT_TRUE(shows("ai-chart-preview"));
    auto const big = h.test.bounds(h.window, gui::ElementId("ai-chart", enlarged));
    ASSERT_TRUE(big);
    EXPECT_FLOAT_EQ(big->size.height, design(560));
    click(gui::ElementId("ai-chart", enlarged));
    EXPECT_TRUE(shows("ai-chart-preview")) << "a press inside the card keeps it open";
    // The window's corner lies outside the card, and a press there closes the preview.
    h.test.click(h.window, gui::Point<float> { 5, 5 });
    h.test.run_until_parked();
    EXPECT_FALSE(shows("ai-chart-preview"));
}

// Builds one candle without a time followed by `timed` candles a day apart. Closes count up from
// 100 and the last is replaced by `last_close`: three candles close at 100, 101, 101, or at 100,
// 101, 107.5 when 107.5 is passed. Two charts built with different last closes therefore differ in
// a single price.
core::ChatChart candle_chart(std::size_t timed, double last_close = 101)
{
    core::ChatChart::Candles candles;
    // This candle cannot be placed on a time axis. It is in every chart built here, so a view that
    // kept it would hold one bar more than `timed`.
    candles.candles.push_back({ std::nullopt, std::nullopt, "no time", 1, 2, 0.5, 1.5 });
    for (std::size_t i = 0; i < timed; ++i) {
        auto const close = i + 1 == timed ? last_close : 100.0 + static_cast<double>(i);
        candles.candles.push_back(
            { 1'700'000'000'000 + static_cast<std::int64_t>(i) * 86'400'000, 1000.0, "", 100, 103, 99, close });
    }
    return { "KVXA daily", candles };
}

// The panel keeps a native snapshot chart per candle chart of two or more timed candles, one more
// while it is shown enlarged, and hands changed candles to the same view.
TEST_F(ChatView, CandleChartsGetOneNativeSnapshotViewEachThatFollowsTheirCandles)
{
    h.send("candles");
    h.stream(h.turn_id(), turn::ToolEnd { "a", std::nullopt, std::nullopt, candle_chart(1) });
    h.stream(h.turn_id(), turn::ToolEnd { "b", std::nullopt, std::nullopt, candle_chart(3) });
    h.stream(h.turn_id(), turn::Done { std::nullopt, std::nullopt, "Two charts.", {}, {} });
    auto const id = last_id();
    // Reads the map anew on each call, so the same lambda shows which views exist after every
    // step. `ElementsAre` also checks the order, in which the inline key comes before the enlarged
    // one.
    auto keys = [&] {
        std::vector<SnapshotKey> out;
        for (auto const& [key, entry] : h.read().snapshot_charts)
            out.push_back(key);
        return out;
    };
    EXPECT_THAT(keys(), ElementsAre(SnapshotKey { id, 1, false })) << "one timed candle gets no view";
    // This handle is kept for the whole test. Later checks compare it with the panel's entry to
    // tell an updated view from a newly made one.
    auto const view = h.read().snapshot_charts.at({ id, 1, false }).view;
    EXPECT_EQ(view.read(h.test.app()).engine->bars.size(), 3u) << "the candle without a time is left out";
    EXPECT_TRUE(shows("snapshot-chart"));
    EXPECT_FLOAT_EQ(
        h.test.bounds(h.window, gui::ElementId("ai-chart", chart_key(id, 1, false)))->size.height, design(220));

    click(gui::ElementId("ai-chart-expand", chart_key(id, 1, false)));
    EXPECT_THAT(keys(), ElementsAre(SnapshotKey { id, 1, false }, SnapshotKey { id, 1, true }));

    // An equal chart keeps the view; a changed price goes to the same view's bars.
    h.update([&](ChatPanel& panel, auto& cx) {
        // The replacement is a separate object with equal contents, so a changed pointer alone
        // must not cost the chart its view.
        panel.messages.back().embeds[1] = std::make_shared<core::ChatChart const>(candle_chart(3));
        cx.notify();
    });
    // Draws a complete new frame before the checks, so they see the views as the panel keeps them
    // after the change.
    h.window.refresh();
    h.test.run_until_parked();
    EXPECT_EQ(h.read().snapshot_charts.at({ id, 1, false }).view, view);
    h.update([&](ChatPanel& panel, auto& cx) {
        panel.messages.back().embeds[1] = std::make_shared<core::ChatChart const>(candle_chart(3, 107.5));
        cx.notify();
    });
    h.window.refresh();
    h.test.run_until_parked();
    EXPECT_EQ(h.read().snapshot_charts.at({ id, 1, false }).view, view);
    // The new price is read through the handle taken at the start, which shows that the existing
    // view was updated and not swapped for another.
    EXPECT_EQ(view.read(h.test.app()).engine->bars.back().close, 107.5);

    h.test.click(h.window, gui::Point<float> { 5, 5 });
    h.test.run_until_parked();
    EXPECT_THAT(keys(), ElementsAre(SnapshotKey { id, 1, false })) << "the enlarged copy goes with its preview";
    // A new chat drops the messages, and the views of their charts must go with them.
    h.update([&](ChatPanel& panel, auto& cx) { new_chat(panel, cx); });
    h.window.refresh();
    h.test.run_until_parked();
    EXPECT_TRUE(keys().empty());
}

TEST_F(ChatView, TheTranscriptFollowsItsEndUntilTheUserScrollsAway)
{
    // Twelve turns are there to make the transcript taller than the panel.
    for (int i = 0; i < 12; ++i) {
        h.send("Question " + std::to_string(i));
        h.stream(h.turn_id(), turn::Done { std::nullopt, std::nullopt, "Answer " + std::to_string(i), {}, {} });
    }
    // The copy works as a handle to the live scroll position: later calls on it return the new
    // offsets. Offsets run from 0 at the top down to minus the maximum at the end.
    auto const scroll = h.read().list_state.scroll;
    // Fatal, because with nothing to scroll both sides of the next check would be zero and it
    // would pass without proving anything.
    ASSERT_GT(scroll.max_offset().height, 0) << "the rows overflow the panel";
    EXPECT_FLOAT_EQ(scroll.offset().y, -scroll.max_offset().height);

    auto const list = h.test.bounds(h.window, gui::ElementId("ai-chat-list", h.read().list_state.generation));
    ASSERT_TRUE(list);
    // A positive wheel delta moves towards the top, so the offset rises above its minimum and the
    // list stops following its end.
    h.test.scroll_wheel(h.window, list->center(), gui::ScrollDelta::pixels({ 0, 200 }));
    h.test.run_until_parked();
    auto const read_at = scroll.offset().y;
    EXPECT_GT(read_at, -scroll.max_offset().height);
    h.send("One more");
    EXPECT_FLOAT_EQ(scroll.offset().y, -scroll.max_offset().height) << "a new prompt brings the end back";
    h.test.scroll_wheel(h.window, list->center(), gui::ScrollDelta::pixels({ 0, 200 }));
    h.test.run_until_parked();
    auto const away = scroll.offset().y;
    // The offset is measured from the top. Leaving it unchanged keeps the same rows under the
    // reader's eyes while the content below them grows.
    h.stream(h.turn_id(), turn::Token { "Growing answer" });
    EXPECT_FLOAT_EQ(scroll.offset().y, away) << "growth does not pull a reader back down";
}

// Opens a 600 px wide window, in which the enlarged card comes out 520 px wide.
class NarrowChatView : public ChatView {
protected:
    NarrowChatView()
        : ChatView({ 600, 720 })
    {
    }
};

TEST_F(NarrowChatView, TheEnlargedCardFitsTheWindowAndLongTablesOpenWhole)
{
    h.send("chart");
    h.stream(h.turn_id(),
        turn::ToolEnd { "c", std::nullopt, std::nullopt,
            core::ChatChart { std::nullopt, core::ChatChart::Pie { { { "a", 1 }, { "b", 2 }, { "c", 3 } }, false } } });
    h.stream(h.turn_id(), turn::Done { std::nullopt, std::nullopt, "Shares.", {}, {} });
    auto const chart_message = last_id();
    auto const inline_key = chart_key(chart_message, 0, false);
    // Inline heights differ by kind: 170 for this pie, 220 for candles and 300 for a surface.
    EXPECT_FLOAT_EQ(h.test.bounds(h.window, gui::ElementId("ai-chart", inline_key))->size.height, design(170));

    click(gui::ElementId("ai-chart-expand", inline_key));
    auto const preview = h.test.bounds(h.window, gui::ElementId("ai-chart", chart_key(chart_message, 0, true)));
    ASSERT_TRUE(preview);
    // Half a rem of padding and a 1 px border are taken off on both sides. With a rem of 16 px
    // that leaves 520 - 16 - 2 = 502.
    EXPECT_NEAR(preview->size.width, 520 - 2 * h.window.rem_size() * 0.5f - 2, 0.5f)
        << "a 520 px card less its padding and border";
    // Inside the preview the same button closes it again.
    click(gui::ElementId("ai-chart-expand", chart_key(chart_message, 0, true)));
    EXPECT_FALSE(shows("ai-chart-preview"));

    // The heading above the table becomes the preview's title, and the 20 data rows are counted
    // without the header row.
    std::string table = "## Movers\n\n| Symbol | Move |\n|---|---:|\n";
    for (int i = 0; i < 20; ++i)
        table += "| S" + std::to_string(i) + " | " + std::to_string(i) + " |\n";
    h.send("movers");
    h.stream(h.turn_id(), turn::Done { std::nullopt, std::nullopt, table, {}, {} });
    auto const id = last_id();
    h.update([&](ChatPanel& p, auto& cx) { open_table_preview(p, id, 0, 1, cx); });
    // Fatal, since the lines below dereference the optional.
    ASSERT_TRUE(h.read().table_preview);
    EXPECT_EQ(h.read().table_preview->title, "Movers");
    EXPECT_EQ(h.read().table_preview->rows->size(), 20u);
    EXPECT_TRUE(shows("ai-table-preview"));
    // Asking for a table where there is none leaves the open preview as it was, instead of closing
    // or emptying it.
    h.update([&](ChatPanel& p, auto& cx) { open_table_preview(p, chart_message, 0, 0, cx); });
    EXPECT_EQ(h.read().table_preview->title, "Movers") << "an embed segment holds no table";
}

} // namespace
} // namespace kovex::features::ai_chat
