// Framing of the assistant's answer stream, its frame payloads and the turn events read from them.
#include <kovex/core/assistant/chat_stream.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::core::chat_turn {

// Let a failed comparison show the events.
namespace {
// Quotes mark a present value, so an empty text prints as "" and a text reading none prints as
// "none", both distinct from the bare word for an absent one.
std::string shown(std::optional<std::string> const& text)
{
    return text ? "\"" + *text + "\"" : std::string("none");
}
} // namespace

// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads must stand in the
// namespace of the event types themselves. Inside the unnamed namespace above, that lookup would
// miss them and a failure would fall back to a generic dump.
void PrintTo(Meta const& e, std::ostream* out)
{
    *out << "Meta{" << shown(e.chat_id) << ", " << shown(e.session_id) << '}';
}
void PrintTo(Phase const& e, std::ostream* out)
{
    *out << "Phase{" << shown(e.label) << '}';
}
void PrintTo(Token const& e, std::ostream* out)
{
    *out << "Token{\"" << e.text << "\"}";
}
void PrintTo(ToolStart const& e, std::ostream* out)
{
    *out << "ToolStart{\"" << e.tool_call_id << "\", \"" << e.label << "\"}";
}
// A chart prints as present or absent only, so two events that differ just inside their charts
// look the same in a failure message.
void PrintTo(ToolEnd const& e, std::ostream* out)
{
    *out << "ToolEnd{\"" << e.tool_call_id << "\", status " << shown(e.status) << ", table " << shown(e.table)
         << ", chart " << (e.chart ? "yes" : "none") << '}';
}
void PrintTo(Compaction const&, std::ostream* out)
{
    *out << "Compaction";
}
void PrintTo(Error const& e, std::ostream* out)
{
    *out << "Error{" << shown(e.code) << ", \"" << e.message << "\"}";
}
// Sources are reduced to their number, so a mismatch within one source does not show here. The
// suggestions are printed in full by GoogleTest's own container printer.
void PrintTo(Done const& e, std::ostream* out)
{
    *out << "Done{" << shown(e.chat_id) << ", " << shown(e.session_id) << ", " << shown(e.response) << ", "
         << e.sources.size() << " sources, suggestions " << testing::PrintToString(e.suggestions) << '}';
}

} // namespace kovex::core::chat_turn

using namespace kovex::core;
using kovex::Json;

namespace {

// Comparing dumped text rather than Json values makes the order of keys count too, and a failure
// shows readable JSON.
std::vector<std::string> dumps(std::vector<Json> const& objects)
{
    std::vector<std::string> texts;
    for (auto const& object : objects)
        texts.push_back(json_dump(object));
    return texts;
}

// No value can mean two things to a caller: the JSON gave no event, or it did not parse. The
// expectation on the parse tells them apart, so a typing mistake in a test case fails instead of
// passing for an ignored event.
std::optional<ChatTurnEvent> event_of(std::string_view json)
{
    auto value = json_parse(json);
    EXPECT_TRUE(value) << json;
    return value ? read_chat_turn_event(*value) : std::nullopt;
}

// Compared as text with what the framing emits once a frame is too long, so the spelling and the
// key order type, code, message both matter.
std::string const interrupted_object
    = R"({"type":"error","code":"interrupted","message":"The response was interrupted. Please try again."})";

} // namespace

// The blank line is what releases the event; the empty pending text afterwards shows that the
// terminator is consumed along with the frame.
TEST(ChatStreamFraming, ReadsATokenFromOneEvent)
{
    ChatStreamBuffer buffer(EventStream::Yes);
    auto const objects = feed_chat_stream(buffer, "data: {\"type\":\"token\",\"text\":\"Hi\"}\n\n");
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(read_chat_turn_event(objects[0]), std::optional<ChatTurnEvent>(chat_turn::Token { "Hi" }));
    EXPECT_EQ(buffer.pending(), "");
}

// The cuts fall in the middle of the word token and between the two newlines that end the event. A
// lone newline must release nothing. The third read completes the terminator and also brings a
// whole second event, so one call returns both objects, in order.
TEST(ChatStreamFraming, JoinsAFrameSplitAcrossReads)
{
    ChatStreamBuffer buffer(EventStream::Yes);
    EXPECT_TRUE(feed_chat_stream(buffer, "data: {\"type\":\"tok").empty());
    EXPECT_EQ(buffer.pending(), "data: {\"type\":\"tok");
    EXPECT_TRUE(feed_chat_stream(buffer, "en\",\"text\":\"Hi\"}\n").empty());
    auto const objects = feed_chat_stream(buffer, "\ndata: {\"type\":\"compaction\"}\n\n");
    EXPECT_EQ(
        dumps(objects), (std::vector<std::string> { R"({"type":"token","text":"Hi"})", R"({"type":"compaction"})" }));
    EXPECT_EQ(buffer.pending(), "");
}

TEST(ChatStreamFraming, IgnoresTheDoneMarker)
{
    ChatStreamBuffer events(EventStream::Yes);
    EXPECT_TRUE(feed_chat_stream(events, "data: [DONE]\n\n").empty());
    // Without its blank line the marker stays in the buffer, so it is finish_chat_stream that
    // meets it here and must return nothing as well.
    EXPECT_TRUE(feed_chat_stream(events, "data: [DONE]").empty());
    EXPECT_FALSE(finish_chat_stream(events));
    // In line mode the marker is dropped both with and without the data: prefix.
    ChatStreamBuffer lines(EventStream::No);
    EXPECT_TRUE(feed_chat_stream(lines, "data: [DONE]\n[DONE]\n").empty());
}

TEST(ChatStreamFraming, CutsEventsAndLinesIntoObjects)
{
    // One input fed in a single read, the objects it must release in order, and the bytes that
    // must stay behind for the next read.
    struct Case {
        EventStream event_stream;
        std::string_view input;
        std::vector<std::string> objects;
        std::string_view pending;
    };
    // Two data lines of one event are joined before parsing, which is why an object split after
    // its colon still reads. In event mode a single newline leaves the frame pending, and of three
    // newlines the first two close an empty frame while the third stays. Payloads that are valid
    // JSON but no object, such as 5 or [1], are dropped like broken ones. Line mode trims blanks,
    // refuses text after the object, and strips one data: prefix only, so a doubled prefix yields
    // nothing.
    for (auto const& [event_stream, input, objects, pending] : std::array<Case, 12> { {
             { EventStream::Yes, "data: [DONE]\n\n", {}, "" },
             { EventStream::Yes,
                 "data: {\"type\":\n"
                 "data: \"done\"}\n\n",
                 { R"({"type":"done"})" }, "" },
             { EventStream::Yes, "data: {\"a\":1}\r\n\r\ndata: {\"b\":2}\r\n\r\n", { R"({"a":1})", R"({"b":2})" }, "" },
             { EventStream::Yes, "event: x\nid: 4\n: comment\ndata:{\"a\":1}\n\n", { R"({"a":1})" }, "" },
             { EventStream::Yes, "data: {\"a\":1}\n", {}, "data: {\"a\":1}\n" },
             { EventStream::Yes, "data: 5\n\ndata: not json\n\ndata: [1]\n\n", {}, "" },
             { EventStream::Yes, "\n\n\n", {}, "\n" },
             { EventStream::No, "data: [DONE]\n\n[DONE]\n", {}, "" },
             { EventStream::No, "data:{\"type\":\"done\"}\n", { R"({"type":"done"})" }, "" },
             { EventStream::No, "  {\"a\":1}  \r\n{\"b\":2}\n{\"c\"", { R"({"a":1})", R"({"b":2})" }, "{\"c\"" },
             { EventStream::No, "{\"a\":1} trailing\n", {}, "" },
             { EventStream::No, "data: data: {}\n", {}, "" },
         } }) {
        // Each case gets its own buffer, since leftover bytes of one would otherwise become the
        // start of the next frame.
        ChatStreamBuffer buffer(event_stream);
        EXPECT_EQ(dumps(feed_chat_stream(buffer, input)), objects) << input;
        EXPECT_EQ(buffer.pending(), pending) << input;
    }
}

// When the connection closes without a final terminator, the last frame exists only in the buffer.
// Finishing treats what is there as a complete frame.
TEST(ChatStreamFraming, FinishReturnsTheUnterminatedFrameAndEmptiesTheBuffer)
{
    struct Case {
        EventStream event_stream;
        std::string_view input;
        std::optional<std::string> object;
    };
    // The second case holds one of the two newlines that end an event, which must not spoil the
    // payload. The last one is cut off inside the object, so it parses to nothing.
    for (auto const& [event_stream, input, object] : std::array<Case, 5> { {
             { EventStream::Yes, "data: {\"type\":\"done\"}", R"({"type":"done"})" },
             { EventStream::Yes, "data: {\"type\":\"done\"}\n", R"({"type":"done"})" },
             { EventStream::Yes, "", std::nullopt },
             { EventStream::No, "{\"a\":1}", R"({"a":1})" },
             { EventStream::No, "{\"a\":", std::nullopt },
         } }) {
        ChatStreamBuffer buffer(event_stream);
        // The feed has to return nothing first; this proves that the object below comes from
        // finishing and not from the read.
        EXPECT_TRUE(feed_chat_stream(buffer, input).empty()) << input;
        auto const last = finish_chat_stream(buffer);
        EXPECT_EQ(last ? std::optional<std::string>(json_dump(*last)) : std::nullopt, object) << input;
        // The buffer is emptied even when the leftover text was unreadable and no object came
        // back.
        EXPECT_EQ(buffer.pending(), "") << input;
    }
}

TEST(ChatStreamFraming, EndsTheTurnWhenAFrameOutgrowsOneMebibyte)
{
    // Exactly as long as a frame may be; one more byte takes it over. The content is not JSON, so
    // any object seen below comes from elsewhere.
    std::string const at_limit(chat_stream_frame_limit, 'x');
    {
        ChatStreamBuffer buffer(EventStream::Yes);
        EXPECT_TRUE(feed_chat_stream(buffer, at_limit).empty());
        // This newline may be the first half of the terminator, so it is held without counting as
        // frame content: pending is one byte over the limit and the turn still runs.
        EXPECT_TRUE(feed_chat_stream(buffer, "\n").empty());
        EXPECT_FALSE(buffer.ended());
        EXPECT_EQ(buffer.pending().size(), chat_stream_frame_limit + 1);
    }
    {
        ChatStreamBuffer buffer(EventStream::Yes);
        // The short event is already released, so its bytes do not count against the frame that
        // follows, which again sits exactly at the limit.
        EXPECT_TRUE(feed_chat_stream(buffer, "data: {\"a\":1}\n\n" + at_limit).size() == 1);
        // The single extra byte crosses the limit. The error object is returned by the very read
        // that crosses it, without waiting for a terminator.
        EXPECT_EQ(dumps(feed_chat_stream(buffer, "y")), (std::vector<std::string> { interrupted_object }));
        EXPECT_TRUE(buffer.ended());
        EXPECT_EQ(buffer.pending(), "");
        // An ended buffer ignores further input, even a terminator followed by a well-formed
        // event, and finishing it adds no second error.
        EXPECT_TRUE(feed_chat_stream(buffer, "\n\ndata: {\"b\":2}\n\n").empty());
        EXPECT_FALSE(finish_chat_stream(buffer));
    }
    {
        // One read holding a whole frame past the limit, then more frames: only the earlier frame counts.
        ChatStreamBuffer buffer(EventStream::No);
        // The middle line is one byte too long although its newline is in the same read. The
        // object before it is kept, the error takes its place, and the object after it is lost.
        auto const objects = feed_chat_stream(buffer, "{\"a\":1}\n" + at_limit + "z\n{\"b\":2}\n");
        EXPECT_EQ(dumps(objects), (std::vector<std::string> { R"({"a":1})", interrupted_object }));
        EXPECT_TRUE(buffer.ended());
    }
    {
        // Carriage returns do not count towards the limit.
        ChatStreamBuffer buffer(EventStream::No);
        // The raw read is ten bytes over the limit, yet the turn goes on.
        EXPECT_TRUE(feed_chat_stream(buffer, at_limit + std::string(10, '\r')).empty());
        EXPECT_FALSE(buffer.ended());
    }
}

// Network reads can end at any byte, so the result must depend on the bytes alone. The limit is
// the delicate part: a check on the size of a read, rather than of a frame, would give different
// answers for different cuts.
TEST(ChatStreamFraming, GivesTheSameObjectsHoweverTheReplyIsCut)
{
    // The prefix data: with its space and the opening quote take 7 bytes and the closing quote 1,
    // hence the 8 subtracted: the frame is exactly at the limit. Its payload is a JSON string, not
    // an object, so a frame that fits adds nothing to the result.
    std::string const at_limit = "data: \"" + std::string(chat_stream_frame_limit - 8, 'x') + "\"";
    // Carriage returns are used here so that some cuts fall between a return and its newline.
    std::string const event = "data: {\"a\":1}\r\n\r\n";
    struct Case {
        EventStream event_stream;
        std::string reply;
    };
    // In the first reply the long frame fits. The second has one that fits and one that is a byte
    // over. In the third, the x after a single newline keeps the frame going past the limit. The
    // fourth repeats this in line mode, with a carriage return that must not count and a line two
    // bytes over.
    for (auto const& [event_stream, reply] : std::array<Case, 4> { {
             { EventStream::Yes, event + at_limit + "\n\n" + event },
             { EventStream::Yes, event + at_limit + "\n" + "\n" + event + at_limit + "x\n\n" + event },
             { EventStream::Yes, event + at_limit + "\nx" + event },
             { EventStream::No, "{\"a\":1}\n" + at_limit + "\r\n{\"b\":2}\n" + at_limit + "xy\n{}\n" },
         } }) {
        // The reply read in one piece sets the reference, including whatever finishing still
        // releases.
        ChatStreamBuffer whole(event_stream);
        auto expected = dumps(feed_chat_stream(whole, reply));
        if (auto last = finish_chat_stream(whole))
            expected.push_back(json_dump(*last));
        // Reads of 3 bytes cut through field names and line ends. One of 4099 can hold the whole
        // 17-byte event together with the start of the long frame.
        for (std::size_t read_size : { 3, 4099, 70001 }) {
            ChatStreamBuffer buffer(event_stream);
            std::vector<std::string> objects;
            // The loop stops before the end of the reply, so substr never starts out of range, and
            // it shortens the last read by itself.
            for (std::size_t at = 0; at < reply.size(); at += read_size) {
                auto const read = dumps(feed_chat_stream(buffer, std::string_view(reply).substr(at, read_size)));
                objects.insert(objects.end(), read.begin(), read.end());
            }
            if (auto last = finish_chat_stream(buffer))
                objects.push_back(json_dump(*last));
            // The message gives the length of the reply instead of its text, which is longer than
            // a whole frame may be.
            EXPECT_EQ(objects, expected) << "reads of " << read_size << " bytes, reply of " << reply.size();
        }
    }
}

TEST(ChatStreamFraming, ReadsTheErrorThatEndsAnOverlongTurn)
{
    // Reading the literal back ties it to interrupted_turn_error(): a change of wording on either
    // side alone fails here.
    auto const object = json_parse(interrupted_object);
    ASSERT_TRUE(object);
    EXPECT_EQ(read_chat_turn_event(*object), std::optional<ChatTurnEvent>(interrupted_turn_error()));
    EXPECT_EQ(interrupted_turn_error(),
        (chat_turn::Error { "interrupted", "The response was interrupted. Please try again." }));
}

// This goes straight to the parser, with no buffer, so the frames carry no terminator.
TEST(ChatStreamFrame, ParsesThePayloadOfOneFrame)
{
    struct Case {
        EventStream event_stream;
        std::string_view frame;
        std::optional<std::string> object;
    };
    // A byte that is not valid UTF-8 becomes the replacement character, EF BF BD, instead of
    // costing the whole frame. Field names are case-sensitive, so Data: is no data line. For a
    // repeated key the later value wins but the key keeps its first place: text is b and still
    // comes before n.
    for (auto const& [event_stream, frame, object] : std::array<Case, 12> { {
             { EventStream::Yes, "data: {\"t\":\"\xFF\"}", "{\"t\":\"\xEF\xBF\xBD\"}" },
             { EventStream::Yes, "data:  {}", "{}" },
             { EventStream::Yes, "data: {\"a\":\r\ndata: 1}", R"({"a":1})" },
             { EventStream::Yes, "id: 1\nevent: token", std::nullopt },
             { EventStream::Yes, "Data: {}", std::nullopt },
             { EventStream::Yes, "data: [DONE]", std::nullopt },
             { EventStream::Yes, "data: \"text\"", std::nullopt },
             { EventStream::No, " data: {} ", "{}" },
             { EventStream::No, "data:", std::nullopt },
             { EventStream::No, "{} {}", std::nullopt },
             { EventStream::No, "  ", std::nullopt },
             { EventStream::No, R"({"text":"a","n":1,"text":"b"})", R"({"text":"b","n":1})" },
         } }) {
        auto const parsed = parse_chat_stream_frame(event_stream, frame);
        EXPECT_EQ(parsed ? std::optional<std::string>(json_dump(*parsed)) : std::nullopt, object) << frame;
    }
}

TEST(ChatStreamFrame, KnowsTheEventStreamContentType)
{
    struct Case {
        std::string_view content_type;
        bool expected;
    };
    // The match ignores case, surrounding blanks and whatever follows the semicolon, but the rest
    // must match as a whole: one extra letter, as in event-streams, is refused.
    for (auto [content_type, expected] : std::array<Case, 5> { {
             { "text/event-stream", true },
             { "Text/Event-Stream; charset=utf-8", true },
             { " text/event-stream ;x", true },
             { "application/json", false },
             { "text/event-streams", false },
         } })
        EXPECT_EQ(is_event_stream_content_type(content_type), expected) << content_type;
}

// An optional field of the wrong type counts as absent: a session_id of 5 reads as none, a round
// of -1 or 1.5 gives the first-round label, and a kind of 7 does not stop a token. A token whose
// text is a number, with nothing to replace it, gives no event.
TEST(ChatStreamEvents, ReadsEachEventType)
{
    using namespace chat_turn;
    // No expected value means that nothing is reported, as for thinking tokens, canvas_action
    // tools and unknown types. That differs from a Phase without a label, which is an event.
    struct Case {
        std::string_view json;
        std::optional<ChatTurnEvent> expected;
    };
    // The first field holding a string wins even when it is empty, so an empty tool_name hides a
    // usable name and the label stays general. An ok of false gives a status and drops the table
    // that the result carries. The text "false" is not the boolean, so that event has no status
    // and keeps its table as Markdown.
    for (auto const& [json, expected] :
        std::array<Case, 30> { {
            { R"({"type":"meta","chat_id":"c","session_id":5})", Meta { "c", std::nullopt } },
            { R"({"type":"agent_phase","phase":"thinking"})", Phase { "Thinking\u2026" } },
            { R"({"type":"agent_phase","phase":"thinking","round":2})", Phase { "Reviewing the results\u2026" } },
            { R"({"type":"agent_phase","phase":"thinking","round":-1})", Phase { "Thinking\u2026" } },
            { R"({"type":"agent_phase","phase":"thinking","round":1.5})", Phase { "Thinking\u2026" } },
            { R"({"type":"agent_phase","phase":"using_tools"})", Phase { std::nullopt } },
            { R"({"type":"agent_phase"})", Phase { "Working\u2026" } },
            { R"({"type":"token","text":"a"})", Token { "a" } },
            { R"({"type":"token","kind":"final","text":""})", Token { "" } },
            { R"({"type":"token","kind":"thinking","text":"a"})", std::nullopt },
            { R"({"type":"token","kind":7,"text":"a"})", Token { "a" } },
            { R"({"type":"token","content":"c"})", Token { "c" } },
            { R"({"type":"token","text":1})", std::nullopt },
            { R"({"type":"tool_start","tool_name":"canvas_action"})", std::nullopt },
            { R"({"type":"tool_use","name":"get_news","id":"t1"})", ToolStart { "t1", "Fetching latest news..." } },
            { R"({"type":"tool_start","tool_call_id":"t2","id":"x"})", ToolStart { "t2", "Working..." } },
            { R"({"type":"tool_start","tool_name":"","name":"get_news"})", ToolStart { "", "Working..." } },
            { R"({"type":"tool_end","tool_call_id":"t","ok":false,"error_code":"order_gate",
                   "result":{"table":{"type":"table","data":{"headers":["A"],"rows":[]}}}})",
                ToolEnd { "t", "skipped", std::nullopt, std::nullopt } },
            { R"({"type":"tool_result","ok":false})", ToolEnd { "", "failed", std::nullopt, std::nullopt } },
            { R"({"type":"tool_end","ok":"false","result":{"table":{"type":"table","data":{"headers":["A"],"rows":[]}}}})",
                ToolEnd { "", std::nullopt, "| A |\n|---|", std::nullopt } },
            { R"({"type":"tool_end","tool_name":"canvas_action","ok":true})", std::nullopt },
            { R"({"type":"tool_end","id":"t"})", ToolEnd { "t", std::nullopt, std::nullopt, std::nullopt } },
            { R"({"type":"compaction"})", Compaction {} },
            { R"({"type":"error","error":"boom"})", Error { std::nullopt, "boom" } },
            { R"({"type":"error"})", Error { std::nullopt, "Stream error" } },
            { R"({"type":"error","error_code":"rate","content":"slow"})", Error { "rate", "slow" } },
            { R"({"type":"done"})", Done {} },
            { R"({"type":"Done"})", std::nullopt },
            { R"({"type":"tool_call"})", std::nullopt },
            { R"({"type":["done"]})", std::nullopt },
        } })
        EXPECT_EQ(event_of(json), expected) << json;
}

TEST(ChatStreamEvents, ReadsTheFinalRecord)
{
    // Suggestions may be plain strings or objects with a text. The blank one, the number and the
    // object whose text is a number are skipped one by one, leaving two, while the numeric
    // response reads as none.
    auto const event = event_of(R"({"type":"done","chat_id":"c","session_id":"s","response":7,
        "sources":[{"n":1,"url":"https://a","title":"A"}],"suggestions":["Next?",{"text":"More?"},"  ",5,{"text":1}]})");
    // Source is filled by position, with the title before the url, unlike the order in the JSON
    // above.
    chat_turn::Done expected { "c", "s", std::nullopt, { Source { 1, "A", "https://a", std::nullopt } },
        { "Next?", "More?" } };
    EXPECT_EQ(event, std::optional<ChatTurnEvent>(expected));

    // The second source lacks a url, which discards the first one too. Suggestions that are not a
    // list are dropped, so the record equals an empty Done.
    EXPECT_EQ(event_of(R"({"type":"done","sources":[{"n":1,"url":"u"},{"n":2}],"suggestions":"Next?"})"),
        std::optional<ChatTurnEvent>(chat_turn::Done {}));
}

TEST(ChatStreamEvents, ReadsAChartFromAChartToolResult)
{
    // The result is a string that itself contains JSON, so it has to be parsed a second time
    // before the chart is found.
    auto const event = event_of(R"({"type":"tool_end","tool_name":"kovexweb_get_historical_bars","result":
        "{\"type\":\"line\",\"data\":[{\"time\":\"2024-01-02\",\"value\":1},{\"time\":\"2024-01-03\",\"value\":2}]}"})");
    ASSERT_TRUE(event);
    // The event is a variant; get_if gives null for another alternative, and the assertion below
    // stops the test before the pointer is used.
    auto const* end = std::get_if<chat_turn::ToolEnd>(&*event);
    ASSERT_TRUE(end);
    EXPECT_TRUE(end->chart);
    EXPECT_FALSE(end->table);
}

TEST(ChatStreamTools, NamesIdsAndStatuses)
{
    struct Case {
        std::string_view json;
        std::string_view name;
        std::string_view id;
        std::string_view status;
    };
    // Names are looked up in the order tool_name, name, tool, and ids in the order tool_call_id,
    // id, passing over values that are not strings. Two web codes and order_gate mean skipped,
    // interrupted means stopped, and anything else, even a missing code, means failed. An array
    // instead of an object takes the same defaults.
    for (auto [json, name, id, status] : std::array<Case, 7> { {
             { R"({"tool_name":"a","name":"b","tool":"c","error_code":"web_ref"})", "a", "", "skipped" },
             { R"({"tool_name":1,"name":"b","id":"i","error_code":"web_limit"})", "b", "i", "skipped" },
             { R"({"tool":"c","tool_call_id":"t","id":"i","error_code":"interrupted"})", "c", "t", "stopped" },
             { R"({"tool_call_id":3,"id":"i","error_code":"other"})", "", "i", "failed" },
             { R"({"error_code":5})", "", "", "failed" },
             { R"({"error_code":"order_gate"})", "", "", "skipped" },
             { R"([])", "", "", "failed" },
         } }) {
        auto const object = json_parse(json);
        ASSERT_TRUE(object) << json;
        EXPECT_EQ(tool_call_name(*object), name) << json;
        EXPECT_EQ(tool_call_id(*object), id) << json;
        EXPECT_EQ(tool_call_status(*object), status) << json;
    }
}

TEST(ChatStreamTools, ShowsTheStockQuoteToolAsGettingStockPrice)
{
    // Runs the whole way through the event reader, so it also covers the hand-over of the name to
    // the phrase lookup.
    EXPECT_EQ(event_of(R"({"type":"tool_start","tool_call_id":"t","tool_name":"kovexweb_get_stock_quote"})"),
        std::optional<ChatTurnEvent>(chat_turn::ToolStart { "t", "Getting stock price..." }));
}

TEST(ChatStreamTools, ShowsAProgressPhrase)
{
    struct Case {
        std::string_view name;
        std::string_view phrase;
    };
    // The first kovexweb_ is removed wherever it stands, but only once, as the x_ and the doubled
    // names show. Underscores, hyphens and blanks part the words, which are lower-cased. A known
    // leading verb takes its -ing form; otherwise Running is put in front, also when the verb
    // stands alone. The stock quote has a phrase of its own, and a name without words gives the
    // general one.
    for (auto [name, phrase] : std::array<Case, 12> { {
             { "kovexweb_get_stock_quote", "Getting stock price..." },
             { "get_stock_quote", "Getting stock price..." },
             { "remove_from_watchlist", "Removing from watchlist..." },
             { "get_earnings_calendar", "Getting earnings calendar..." },
             { "compare_tickers", "Comparing tickers..." },
             { "calculate", "Running calculate..." },
             { "Get-Option Greeks", "Getting option greeks..." },
             { "screen_stocks", "Running screen stocks..." },
             { "x_kovexweb_get_news", "Running x get news..." },
             { "kovexweb_kovexweb_get_news", "Running kovexweb get news..." },
             { "__ -", "Working..." },
             { "", "Working..." },
         } })
        EXPECT_EQ(tool_progress_text(name), phrase) << name;
}

TEST(ChatStreamTools, LabelsAgentPhases)
{
    struct Case {
        std::string_view phase;
        std::uint64_t round;
        std::optional<std::string> label;
    };
    // The round, counted from 0, matters for thinking only. Phases match by exact case, so
    // Thinking is an unknown phase and gets the general label, whereas using_tools and accepted
    // get none at all.
    for (auto const& [phase, round, label] : std::array<Case, 6> { {
             { "using_tools", 0, std::nullopt },
             { "accepted", 3, std::nullopt },
             { "thinking", 0, "Thinking\u2026" },
             { "thinking", 1, "Reviewing the results\u2026" },
             { "", 0, "Working\u2026" },
             { "Thinking", 0, "Working\u2026" },
         } })
        EXPECT_EQ(phase_label(phase, round), label) << phase << ' ' << round;
}

TEST(ChatStreamSources, ReadsAllOrNothing)
{
    struct Case {
        std::string_view json;
        std::size_t count;
    };
    // One entry without a url, or one that is no object, empties the list. A null domain does no
    // harm. An object in place of the list gives 0, the same count as an empty list.
    for (auto [json, count] : std::array<Case, 5> { {
             { R"([{"n":1,"url":"a"},{"n":2,"url":"b","domain":null}])", 2 },
             { R"([{"n":1,"url":"a"},{"n":2}])", 0 },
             { R"([{"n":1,"url":"a"},"x"])", 0 },
             { R"({"n":1,"url":"a"})", 0 },
             { R"([])", 0 },
         } }) {
        auto const value = json_parse(json);
        ASSERT_TRUE(value) << json;
        EXPECT_EQ(read_stream_sources(*value).size(), count) << json;
    }
}
