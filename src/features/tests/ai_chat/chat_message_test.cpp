// The pure parts of the assistant panel: an answer cut into markdown runs and embeds, the copy
// text, the idempotency keys, the trace texts, the chart heights and keys, the table preview's
// title and the transcript's row keys.
#include <kovex/features/ai_chat/answer_charts.h>
#include <kovex/features/ai_chat/chat_body.h>
#include <kovex/features/ai_chat/chat_composer.h>
#include <kovex/features/ai_chat/chat_message.h>
#include <kovex/features/ai_chat/message_bubbles.h>

#include <kovex/core/assistant/answer_content.h>
#include <kovex/kit/markdown/markdown_parse.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <set>

namespace kovex::features::ai_chat {
namespace {

using namespace std::chrono_literals;

// Made a std::string so that the tests can append a number to the mark with a plus.
std::string const anchor(core::chart_anchor_mark);
// A small valid chart in JSON with two points. Tests put it in a viz fence, the form in which a
// chart travels inside the answer's text.
std::string const line_chart
    = R"({"type": "line", "data": [{"time": "2024-03-01", "value": 1}, {"time": "2024-03-02", "value": 2}]})";

// Slice values run 1, 2, 3 and so on, so the total is above zero for any pie with slices. The
// payload is a shared pointer to a const chart.
ChatPayload pie(std::size_t slices)
{
    core::ChatChart::Pie chart;
    for (std::size_t i = 0; i < slices; ++i)
        chart.slices.push_back({ "s" + std::to_string(i), 1.0 + static_cast<double>(i) });
    return std::make_shared<core::ChatChart const>(core::ChatChart { std::nullopt, chart });
}

// The view is rebuilt last, because segments, embeds and blocks are derived from the text,
// payloads and notes. A field changed after this call would not show in them until the view is
// rebuilt again.
ChatMessage answer(std::string text, std::vector<ChatPayload> payloads = {}, std::vector<std::string> notes = {})
{
    ChatMessage message;
    message.role = MessageRole::Assistant;
    message.text = std::move(text);
    message.payloads = std::move(payloads);
    message.notes = std::move(notes);
    rebuild_message_view(message);
    return message;
}

// "md" for a markdown run, the embed index for an embed.
std::vector<std::string> segment_shape(ChatMessage const& message)
{
    std::vector<std::string> shape;
    for (auto const& segment : message.segments) {
        if (auto const* embed = std::get_if<segment::Embed>(&segment))
            shape.push_back(std::to_string(embed->index));
        else
            shape.emplace_back("md");
    }
    return shape;
}

TEST(RebuildMessageView, ToolPayloadsComeFirstAndTextChartsFollowTheirAnchors)
{
    auto const message = answer("Before\n```viz\n" + line_chart + "\n```\nAfter", { pie(2), pie(3) });
    ASSERT_EQ(message.embeds.size(), 3u);
    // The two tool payloads take indexes 0 and 1 and stand before all text. The chart in the text
    // is number 0 among its own kind, so it is shifted by 2 and becomes embed 2, which splits the
    // text into two runs.
    EXPECT_THAT(segment_shape(message), ::testing::ElementsAre("0", "1", "md", "2", "md"));
    EXPECT_TRUE(std::holds_alternative<core::ChatChart::Series>(message.embeds[2]->kind));
    // The whole text without the anchor line.
    ASSERT_EQ(message.blocks.size(), 2u);
}

TEST(RebuildMessageView, AnchorLinesInNotesPointingNowhereAreDroppedAndSignedOnesStay)
{
    // There are no embeds, so 5 is out of range and its line disappears. -1 is not a plain number,
    // so that line is not an anchor and stays as ordinary text.
    auto const message = answer("Answer", {}, { anchor + "5\n" + anchor + "-1" });
    // A dropped anchor does not cut the run.
    EXPECT_THAT(segment_shape(message), ::testing::ElementsAre("md"));
    auto const& run = std::get<segment::Markdown>(message.segments.back());
    // One paragraph is the answer and the other is what remains of the note, both in a single run.
    ASSERT_EQ(run.blocks.size(), 2u);
    EXPECT_EQ(std::get<kit::markdown::Paragraph>(run.blocks[1]).content.text, anchor + "-1");
}

TEST(RebuildMessageView, AnAnchorNumberNearTheLimitNeverWrapsOntoAToolPayload)
{
    // With one tool payload, 1 + (2^64 - 1) would wrap to 0 in 64 bits.
    auto const message = answer("Answer", { pie(2) }, { anchor + "18446744073709551615" });
    // The index 0 appears once, for the payload itself. A wrapped sum would show the same pie a
    // second time.
    EXPECT_THAT(segment_shape(message), ::testing::ElementsAre("0", "md"));
}

TEST(RebuildMessageView, CitationsBecomeLinksAndUserTextIsPlainMarkdown)
{
    // Built by hand because answer() takes no sources. They must be set before the rebuild, which
    // turns [S1] into a link by matching it to source number 1.
    ChatMessage reply;
    reply.role = MessageRole::Assistant;
    reply.text = "Rates rose [S1].";
    reply.sources = { { 1, "Notes", "https://news.example/n", std::nullopt } };
    rebuild_message_view(reply);
    auto const& paragraph = std::get<kit::markdown::Paragraph>(reply.blocks.at(0));
    EXPECT_TRUE(std::any_of(paragraph.content.spans.begin(), paragraph.content.spans.end(),
        [](kit::InlineSpan const& span) { return span.link != nullptr; }));

    // User messages get blocks but no segments. Markdown is still parsed, so the stars vanish,
    // while [S1] stays as typed.
    auto const user = new_chat_message(1, MessageRole::User, "**hi** [S1]", MessageStatus::Complete, {});
    EXPECT_TRUE(user.segments.empty());
    EXPECT_EQ(std::get<kit::markdown::Paragraph>(user.blocks.at(0)).content.text, "hi [S1]");
}

TEST(MessageCopyText, LeavesAnchorsOutAndAppendsNotes)
{
    auto const message = answer("  Intro\n```viz\n" + line_chart + "\n```\nEnd  ", {}, { "| A |\n|---|\n| 1 |" });
    // The outer spaces are trimmed and the chart is removed, which leaves two empty lines where it
    // stood. The note follows after one empty line with its markdown source unchanged, so a pasted
    // table stays a table.
    EXPECT_EQ(message_copy_text(message), "Intro\n\n\nEnd\n\n| A |\n|---|\n| 1 |");
}

TEST(IdempotencyKey, IsAVersionFourUuidAndNeverRepeats)
{
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        auto const key = new_idempotency_key();
        // 32 hex digits and 4 hyphens. This has to stop the test on failure, since the fixed
        // positions below would otherwise read past the end of a short key.
        ASSERT_EQ(key.size(), 36u) << key;
        // With groups of 8-4-4-4-12, the third group starts at index 14 with the version digit,
        // and the fourth at 19 with the variant, which must be 8, 9, a or b.
        EXPECT_EQ(key[14], '4') << key;
        EXPECT_THAT(std::string("89ab"), ::testing::HasSubstr(std::string(1, key[19]))) << key;
        for (std::size_t at : { 8, 13, 18, 23 })
            EXPECT_EQ(key[at], '-') << key;
        // Upper case digits are refused too.
        EXPECT_EQ(key.find_first_not_of("0123456789abcdef-"), std::string::npos) << key;
        EXPECT_TRUE(seen.insert(key).second) << key;
    }
}

TEST(TraceTexts, SecondsAndStepLabels)
{
    // Seconds are cut, not rounded, so 3900 ms reads 3s, but the text never goes below 1s: 400 ms
    // would otherwise read 0s.
    EXPECT_EQ(thought_for_text(400ms), "Thought for 1s");
    EXPECT_EQ(thought_for_text(3900ms), "Thought for 3s");
    EXPECT_EQ(trace_step_text({ "c1", "Searching the web...", "failed", true }), "Searching the web \u00b7 failed");
    EXPECT_EQ(trace_step_text({ "c1", "Getting stock price...", std::nullopt, true }), "Getting stock price");
    struct Case {
        char const* label;
        std::optional<std::string> detail;
        char const* text;
    };
    // Trailing dots are removed in groups of three: six dots leave none, four leave one. The
    // single ellipsis character is not such a group, so that label stays whole, with the space
    // before it.
    for (auto const& c : std::array<Case, 5> { {
             { "Thinking......", std::nullopt, "Thinking" },
             { "Thinking....", std::nullopt, "Thinking." },
             { "...", std::nullopt, "" },
             { "...", "timed out", " \u00b7 timed out" },
             { "Reading \u2026", std::nullopt, "Reading \u2026" },
         } })
        EXPECT_EQ(trace_step_text({ "c2", c.label, c.detail, true }), c.text) << c.label;
}

TEST(ChartBodyHeight, ByKindInlineAndEnlarged)
{
    // The series hold no values, which shows that the height depends only on the counts and on
    // stacking.
    auto bars = [](std::size_t categories, std::size_t series, bool stacked) {
        core::ChatChart::Category chart;
        chart.labels.resize(categories, "c");
        chart.series.resize(series);
        chart.stacked = stacked;
        return core::ChatChart { std::nullopt, chart };
    };
    struct Case {
        core::ChatChart chart;
        float inline_height;
        float enlarged_height;
    };
    // One series, or a stack, takes 20 px per category plus 8: 3 categories give 68. A legend adds
    // 18, so ten stacked categories give 10 x 20 + 8 + 18 = 226. A single category would give 28
    // and is raised to 60. The 926 px of the second case is cut to 520 inline and 900 enlarged,
    // while 31 categories become columns with a fixed height.
    for (auto const& [chart, inline_height, enlarged_height] : std::vector<Case> {
             { bars(31, 1, false), 220, 480 },
             { bars(30, 2, false), 520, 900 }, // 30 x 30 + 8 + 18 = 926
             { bars(3, 1, false), 68, 68 },
             { bars(1, 1, false), 60, 60 },
             { bars(10, 3, true), 226, 226 },
             { *pie(3), 170, 360 },
             { *pie(20), 376, 376 },
             { core::ChatChart { std::nullopt, core::ChatChart::Surface {} }, 300, 560 },
             { core::ChatChart { std::nullopt, core::ChatChart::Candles {} }, 220, 480 },
         }) {
        EXPECT_EQ(chart_body_height(chart, false), inline_height) << chart.kind.index();
        EXPECT_EQ(chart_body_height(chart, true), enlarged_height) << chart.kind.index();
    }
}

TEST(ChartKey, InlineAndEnlargedCardsNeverShareAnId)
{
    // 194 is 3 x 64 + 2. The enlarged card adds 2^40, far above these small numbers, so both cards
    // of one chart can exist at the same time without sharing an id.
    EXPECT_EQ(chart_key(3, 2, false), 194u);
    EXPECT_EQ(chart_key(3, 2, true), 194u + (std::uint64_t { 1 } << 40));
}

TEST(TablePreviewTitle, FromTheBlockBeforeTheTable)
{
    std::string const table = "| A |\n|---|\n| 1 |";
    struct Case {
        std::string markdown;
        std::string title;
    };
    // A heading gives its text, and so does a paragraph that starts in bold, less all its trailing
    // colons. A plain paragraph, a bold text of 80 characters, or no block before the table gives
    // the fallback title.
    for (auto const& [markdown, title] : std::vector<Case> {
             { "## Top movers\n\n" + table, "Top movers" },
             { "**Quotes** today::\n\n" + table, "Quotes today" },
             { "Quotes today:\n\n" + table, "Table" },
             { "**" + std::string(80, 'x') + "**\n\n" + table, "Table" },
             { table, "Table" },
         }) {
        auto const blocks = kit::parse_markdown_blocks(markdown);
        // The table is the last block in each case. In the last case it is also the first, so its
        // index is 0 and there is no block before it to read.
        EXPECT_EQ(table_preview_title(blocks, blocks.size() - 1), title) << markdown;
    }
}

// Blank texts count as missing, but a title with visible characters is returned untouched, outer
// spaces included. A blank preview gives no value instead of a placeholder.
TEST(ChatRowTexts, BlankTitlesAndPreviews)
{
    EXPECT_EQ(chat_row_title({ "c", "   ", std::nullopt, std::nullopt }), "Untitled");
    EXPECT_EQ(chat_row_title({ "c", " Rates ", std::nullopt, std::nullopt }), " Rates ");
    EXPECT_EQ(chat_row_preview({ "c", std::nullopt, std::nullopt, "  " }), std::nullopt);
    EXPECT_EQ(chat_row_preview({ "c", std::nullopt, std::nullopt, "p" }), "p");
}

} // namespace
} // namespace kovex::features::ai_chat
