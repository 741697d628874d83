// The KOVEX_LOG filter: default level, per-target directives and the longest-match rule.
#include <kovex/core/log.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string_view>

using namespace kovex::core;
using spdlog::level::level_enum;

TEST(LogFilter, TargetDirectiveCoversItsChildModulesOnly)
{
    auto filter = parse_log_filter("info,kovex_net::ws=debug");
    struct Case {
        std::string_view target;
        level_enum expected;
    };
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
    EXPECT_EQ(logger("kovex_test::early"), early);
    ::setenv("KOVEX_LOG", "warn,kovex_test::late=debug", 1);
    init_logging();
    EXPECT_EQ(early->level(), level_enum::warn);
    EXPECT_EQ(logger("kovex_test::late")->level(), level_enum::debug);
    ::unsetenv("KOVEX_LOG");
    init_logging();
    EXPECT_EQ(early->level(), level_enum::info);
}
