// The KOVEX_LOG filter: default level, per-target directives and the longest-match rule.
#include <kovex/core/log.h>
#include <kovex/core/log_text.h>

#include <spdlog/sinks/ostream_sink.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

using namespace kovex::core;
using spdlog::level::level_enum;

// Checks the path from the KOVEX_LOG text to the level of a logger, and from a logged value to the
// line that is written. parse_log_filter turns the text into a filter, log_level_for looks up a
// target in it, and init_logging applies the filter from the environment to existing and later
// loggers. The second half covers output: log_text escapes characters that could break a line or
// be misread, and log_line_formatter brings escaping and a length limit to a sink's lines.
TEST(LogFilter, TargetDirectiveCoversItsChildModulesOnly)
{
    auto filter = parse_log_filter("info,kovex_net::ws=debug");
    struct Case {
        std::string_view target;
        level_enum expected;
    };
    // A directive matches its exact target or a target that goes on with "::". A bare prefix test
    // would also catch "wsx" and the half-written "ws:". The parent kovex_net is not covered and
    // falls back to info.
    for (auto [target, expected] : std::array<Case, 6> { {
             { "kovex_net::ws", level_enum::debug },
             { "kovex_net::ws::frames", level_enum::debug },
             { "kovex_net::wsx", level_enum::info },
             { "kovex_net::ws:", level_enum::info },
             { "kovex_net", level_enum::info },
             { "kovex::app::store", level_enum::info },
         } })
        EXPECT_EQ(log_level_for(filter, target), expected) << target;
}

TEST(LogFilter, LongestMatchingDirectiveWinsWhateverItsPosition)
{
    // The same three directives in opposite orders. Both kovex_net and kovex_net::ws match the
    // frames target, and the longer one must win, so neither "first match" nor "last match" would
    // pass both rounds.
    for (std::string_view text :
        { "warn,kovex_net=error,kovex_net::ws=trace", "kovex_net::ws=trace,kovex_net=error,warn" }) {
        auto filter = parse_log_filter(text);
        EXPECT_EQ(log_level_for(filter, "kovex_net::ws::frames"), level_enum::trace) << text;
        EXPECT_EQ(log_level_for(filter, "kovex_net::rest"), level_enum::err) << text;
        EXPECT_EQ(log_level_for(filter, "kovex::app"), level_enum::warn) << text;
    }
}

TEST(LogFilter, DefaultIsInfoAndUnknownWordsAreIgnored)
{
    struct Case {
        std::string_view text;
        level_enum default_level;
        level_enum ws_level;
    };
    // A bad part is dropped on its own and the others still count: "=debug,warn" has no target in
    // its first part, which must not become the default, so the default is warn. Spaces around
    // commas and around the equals sign are ignored.
    for (auto [text, default_level, ws_level] : std::array<Case, 8> { {
             { "", level_enum::info, level_enum::info },
             { ",,", level_enum::info, level_enum::info },
             { "debug", level_enum::debug, level_enum::debug },
             { "off", level_enum::off, level_enum::off },
             { "loud", level_enum::info, level_enum::info },
             { "kovex_net::ws=loud", level_enum::info, level_enum::info },
             { "=debug,warn", level_enum::warn, level_enum::warn },
             { " error , kovex_net::ws = debug ", level_enum::err, level_enum::debug },
         } }) {
        auto filter = parse_log_filter(text);
        EXPECT_EQ(log_level_for(filter, "kovex::core"), default_level) << '"' << text << '"';
        EXPECT_EQ(log_level_for(filter, "kovex_net::ws"), ws_level) << '"' << text << '"';
    }
}

TEST(Logging, InitAppliesTheFilterToLoggersMadeBeforeAndAfter)
{
    auto early = logger("kovex_test::early");
    // Asking again by the same name gives the same logger, so the level set later reaches every
    // holder of it.
    EXPECT_EQ(logger("kovex_test::early"), early);
    ::setenv("KOVEX_LOG", "warn,kovex_test::late=debug", 1);
    // The variable has to be set before this call, which takes the filter from the environment.
    // The early logger has no directive of its own and gets the default, warn.
    init_logging();
    EXPECT_EQ(early->level(), level_enum::warn);
    EXPECT_EQ(logger("kovex_test::late")->level(), level_enum::debug);
    ::unsetenv("KOVEX_LOG");
    // Running it again without the variable must bring existing loggers back to info, not leave
    // them at the earlier level.
    init_logging();
    EXPECT_EQ(early->level(), level_enum::info);
}

TEST(LogLine, OutsideTextNeverStartsALineOfItsOwnAndALongValueIsCut)
{
    std::ostringstream written;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(written);
    sink->set_formatter(log_line_formatter());
    spdlog::logger log("kovex_net::content", sink);
    // 1 << 20 is 1048576 bytes.
    std::string const huge(1 << 20, 'a');
    struct Case {
        std::string value;
        std::string_view shown;
    };
    // The value with a NUL needs an explicit length, since building a string from the bare literal
    // would stop at the NUL and the case would test only "a".
    for (auto const& [value, shown] : std::array<Case, 4> { {
             { "/v1/x\r\nX-Injected: 1", "/v1/x\\r\\nX-Injected: 1" },
             { std::string("a\0b", 3), "a\\0b" },
             { "tab\there\x1b[31m", "tab\\there\\x1b[31m" },
             { "\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9" },
         } }) {
        // The buffer is emptied for each case because the checks below treat its whole content as
        // one line.
        written.str("");
        log.warn("chart http GET {} -> failed: {}", value, "404");
        auto const line = written.str();
        // The one newline is the line's own end. A newline from the value would make the count
        // two.
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
        EXPECT_NE(line.find(std::string(shown)), std::string::npos) << line;
    }
    written.str("");
    log.warn("body {}", huge);
    auto const line = written.str();
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
    // The 200 extra bytes leave room for what the formatter adds around the message, such as the
    // note about the cut.
    EXPECT_LT(line.size(), log_line_limit + 200) << "a megabyte is cut";
    // The message is "body " with 5 bytes plus the value, and whatever exceeds the limit must be
    // reported as left out.
    EXPECT_NE(line.find(std::to_string(huge.size() + 5 - log_line_limit) + " more bytes)"), std::string::npos);
}

TEST(LogText, EscapesWhatCouldBreakALineOrReadTwoWays)
{
    struct Case {
        std::string text;
        std::string_view shown;
    };
    for (auto const& [text, shown] : std::array<Case, 17> { {
             { "plain text", "plain text" },
             { "a\r\nb\tc", "a\\r\\nb\\tc" },
             { std::string("a\0b", 3), "a\\0b" },
             { "\x1b[31m\x7f", "\\x1b[31m\\x7f" },
             { "next\xc2\x85line", "next\\u0085line" },
             { "\xc2\x9b"
               "31m",
                 "\\u009b31m" },
             { "\xc2\x80\xc2\x9f", "\\u0080\\u009f" },
             { "a\xe2\x80\xa8"
               "b\xe2\x80\xa9"
               "c",
                 "a\\u2028b\\u2029c" },
             { "C:\\dir\\n", "C:\\\\dir\\\\n" },
             // The characters beside those escaped stay as they are.
             { "\xc2\xa0\xc2\xa9", "\xc2\xa0\xc2\xa9" },
             { "\xe2\x80\xa6\xe2\x80\xa7\xe2\x80\xaa", "\xe2\x80\xa6\xe2\x80\xa7\xe2\x80\xaa" },
             { "\xc3\xa9t\xc3\xa9 \xf0\x9f\x93\x88", "\xc3\xa9t\xc3\xa9 \xf0\x9f\x93\x88" },
             // A sequence cut short at the end is no character to escape.
             { "\xc2", "\xc2" },
             { "\xe2\x80", "\xe2\x80" },
             { "", "" },
             { "\\", "\\\\" },
             { "~\x1f ", "~\\x1f " },
         } })
        EXPECT_EQ(log_text(text), shown) << text;
}

TEST(LogText, ACutNeverSplitsACharacter)
{
    // Each character takes 2 bytes, so a limit of 3 falls inside the second one. The cut moves
    // back to byte 2, and the note counts the 2 bytes left out of 4.
    EXPECT_EQ(log_text("\xc3\xa9\xc3\xa9", 3), "\xc3\xa9\u2026 (2 more bytes)");
    // A text exactly as long as the limit is not cut and gets no note.
    EXPECT_EQ(log_text("short", 5), "short");
}
