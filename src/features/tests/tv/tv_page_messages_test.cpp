// Reading the live-TV page's messages: the player's state, the gestures, keys and log lines,
// and everything else dropped whole.
#include <kovex/features/tv/tv_page_messages.h>

#include <gtest/gtest.h>

#include <string>

namespace kovex::features::tv {
namespace {

// Pairs a message text with the state it must give, or with nullopt where the whole message must
// be dropped. Volume is brought into 0 to 100 and rounded to the nearest whole number, halves up:
// 250 gives 100, -3 gives 0, 42.5 gives 43 and 42.49 gives 42. An unknown extra member does no
// harm, but a missing or mistyped known one does.
TEST(TvPageMessages, StateVolumeIsClampedAndRoundedAndAMistypedMemberDropsTheMessage)
{
    struct Case {
        char const* text;
        std::optional<TvState> state;
    };
    Case const cases[] {
        { R"({"t":"state","playing":true,"muted":false,"volume":250})", TvState { true, false, 100 } },
        { R"({"t":"state","playing":false,"muted":true,"volume":-3})", TvState { false, true, 0 } },
        { R"({"t":"state","playing":true,"muted":true,"volume":42.5})", TvState { true, true, 43 } },
        { R"({"t":"state","playing":true,"muted":true,"volume":42.49})", TvState { true, true, 42 } },
        { R"({"t":"state","playing":true,"muted":true,"volume":0.5,"extra":[1]})", TvState { true, true, 1 } },
        { R"({"t":"state","playing":true,"muted":true,"volume":"50"})", std::nullopt },
        { R"({"t":"state","playing":1,"muted":true,"volume":50})", std::nullopt },
        { R"({"t":"state","playing":true,"volume":50})", std::nullopt },
        { R"({"t":"state","playing":true,"muted":null,"volume":50})", std::nullopt },
    };
    for (auto const& c : cases) {
        auto const message = parse_tv_page_message(c.text);
        // A dropped message must give nothing at all, not a state filled with defaults, so these
        // cases end before the variant is looked into.
        if (!c.state) {
            EXPECT_FALSE(message) << c.text;
            continue;
        }
        ASSERT_TRUE(message) << c.text;
        auto const* state = std::get_if<TvState>(&*message);
        ASSERT_NE(state, nullptr) << c.text;
        EXPECT_EQ(*state, *c.state) << c.text;
    }
}

// Negative and fractional numbers are taken as they come. A zoom without its y is dropped, and so
// is a dragmove whose x is the string "1".
TEST(TvPageMessages, GesturesTakeAnyNumberAndNeedEveryMember)
{
    auto const pan = parse_tv_page_message(R"({"t":"pan","dx":3,"dy":-4})");
    // The optional is tested first, so the variant is not looked into when parsing gave nothing.
    ASSERT_TRUE(pan && std::holds_alternative<page::Pan>(*pan));
    EXPECT_EQ(std::get<page::Pan>(*pan).dx, 3.0F);
    EXPECT_EQ(std::get<page::Pan>(*pan).dy, -4.0F);
    auto const zoom = parse_tv_page_message(R"({"t":"zoom","dy":-120.5,"x":10,"y":20})");
    ASSERT_TRUE(zoom && std::holds_alternative<page::Zoom>(*zoom));
    EXPECT_EQ(std::get<page::Zoom>(*zoom).dy, -120.5F);
    EXPECT_FALSE(parse_tv_page_message(R"({"t":"zoom","dy":1,"x":10})"));
    EXPECT_FALSE(parse_tv_page_message(R"({"t":"dragmove","x":"1","y":2})"));
    EXPECT_TRUE(parse_tv_page_message(R"({"t":"dragstart","x":1,"y":2})"));
    EXPECT_TRUE(parse_tv_page_message(R"({"t":"dragend"})"));
    // The extra member does not stop a press from being read.
    EXPECT_TRUE(parse_tv_page_message(R"({"t":"press","button":2})"));
}

TEST(TvPageMessages, OnlyTheTvKindsAreReadAndTagsMatchExactly)
{
    auto const log = parse_tv_page_message(R"({"t":"log","level":"error","msg":"boom"})");
    ASSERT_TRUE(log && std::holds_alternative<page::Log>(*log));
    EXPECT_EQ(std::get<page::Log>(*log).msg, "boom");
    auto const key = parse_tv_page_message(R"({"t":"appKey","key":"ctrl-k"})");
    ASSERT_TRUE(key && std::holds_alternative<page::AppKey>(*key));
    EXPECT_TRUE(parse_tv_page_message(R"({"t":"boot"})"));
    // These fail for different reasons: a tag in other letter case or of another kind, a known tag
    // with a missing or mistyped member, a tag that is no string or has another name, JSON that is
    // no object, text that is no JSON, and empty text.
    for (auto const* dropped : {
             R"({"t":"Boot"})",
             R"({"t":"ready"})",
             R"({"t":"sub","symbol":"AAPL"})",
             R"({"t":"http","id":1,"method":"GET","path":"/v1/chart/history"})",
             R"({"t":"log","level":"warn","msg":5})",
             R"({"t":"appKey"})",
             R"({"t":7})",
             R"({"kind":"boot"})",
             R"(["boot"])",
             "boot",
             "",
         })
        EXPECT_FALSE(parse_tv_page_message(dropped)) << dropped;
}

} // namespace
} // namespace kovex::features::tv
