// The account socket's frames byte for byte, the profit-and-loss start dates, and the news
// subscription state: which news frames are due after symbol changes, story fetches and
// reconnects.
#include <kovex/net/account_frames.h>
#include <kovex/net/news_subscriptions.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::net {
namespace {

using core::NewsKey;
using core::NewsKind;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::chrono_literals;

// 2026-03-10T14:00:00Z, shared by the profit-and-loss frame and the start-date cases. Their
// expected dates are counted back from this day, so moving it means recomputing them.
constexpr auto march_10_14h = std::chrono::sys_days { std::chrono::year { 2026 } / 3 / 10 } + 14h;

// The strings are compared whole, so member order, the absence of spaces and the escaping are all
// fixed. The token `T"1` must leave as `T\"1`, and the symbols MSFT, AAPL stay in the order given,
// since sorting is left to the subscription state.
TEST(AccountFrames, AreCompactWithMembersInOrder)
{
    struct Case {
        std::string frame;
        std::string_view expected;
    };
    // The array size must match the rows. A larger size would add rows whose frame and expected
    // text are both empty, and those would pass without testing anything.
    for (auto const& [frame, expected] :
        std::array<Case, 8> { {
            { auth_frame("T\"1"),
                R"({"type":"request","id":"auth","payload":{"method":"post","path":"/auth","body":{"action":"auth","token":"T\"1"}}})" },
            { ping_frame(), R"({"type":"ping"})" },
            { account_subscribe_frame("A-1"),
                R"({"type":"subscribe","id":"kovex-terminal","payload":{"topic":"account","params":{"accountId":"A-1"}}})" },
            { pnl_subscribe_frame("A-1", "15m", march_10_14h),
                R"({"type":"subscribe","id":"kovex-terminal-pnl-15m","payload":{"topic":"pnl","id":"kovex-terminal-pnl-15m","params":{"accountId":"A-1","interval":"15m","startTime":"2026-03-03T00:00:00Z"}}})" },
            { watchlist_subscribe_frame(),
                R"({"type":"subscribe","id":"watchlistSubscriptionRequest","payload":{"topic":"watchlist"}})" },
            { news_subscription_frame("unsubscribe", { "MSFT", "AAPL" }),
                R"({"type":"unsubscribe","id":"kovex-terminal-news","payload":{"topic":"news","params":{"symbols":["MSFT","AAPL"],"topics":[]}}})" },
            { news_story_frame({ 42, NewsKind::PressRelease }),
                R"({"type":"request","id":"news_42_press_release","payload":{"method":"GET","path":"/v1/news/42","query":{"news_type":"press_release"}}})" },
            { news_story_frame({ -7, NewsKind::News }),
                R"({"type":"request","id":"news_-7_news","payload":{"method":"GET","path":"/v1/news/-7","query":{"news_type":"news"}}})" },
        } })
        EXPECT_EQ(frame, expected);
}

// The start is the UTC midnight of the day reached by going back 7 days for 15m, 31 for 1h and
// 3660 for 1d. From March 10, 31 days back is February 7.
TEST(AccountFrames, PnlHistoryStartsOnTheUtcDayItsIntervalReachesBack)
{
    using namespace std::chrono;
    struct Case {
        std::string_view interval;
        system_clock::time_point now;
        std::string_view expected;
    };
    // One nanosecond before March 11 still counts as March 10, so the 15m start stays March 3.
    // Rounding to the nearest day would give March 4.
    auto const just_before_midnight = sys_days { year { 2026 } / 3 / 10 } + 24h - 1ns;
    // One hour before the epoch, so the time since it is negative. The day must be rounded down:
    // rounding toward zero would take it for January 1 and give December 25 instead of 24.
    auto const before_1970 = sys_days { year { 1969 } / 12 / 31 } + 23h;
    for (auto const& [interval, now, expected] : std::array<Case, 6> { {
             { "15m", march_10_14h, "2026-03-03T00:00:00Z" },
             { "1h", march_10_14h, "2026-02-07T00:00:00Z" },
             { "1d", march_10_14h, "2016-03-02T00:00:00Z" },
             { "15m", just_before_midnight, "2026-03-03T00:00:00Z" },
             { "15m", before_1970, "1969-12-24T00:00:00Z" },
             { "1d", before_1970, "1959-12-24T00:00:00Z" },
         } })
        EXPECT_EQ(pnl_start_date(interval, now), expected) << interval << " " << now.time_since_epoch().count();
}

// The kind is spelled here as its enumerator, PressRelease, unlike the `press_release` of the
// story frames.
TEST(AccountFrames, NewsKeyIsWrittenInItsDebugForm)
{
    EXPECT_EQ(render_news_key({ 42, NewsKind::PressRelease }), "NewsKey { id: 42, kind: PressRelease }");
    EXPECT_EQ(render_news_key({ -1, NewsKind::News }), "NewsKey { id: -1, kind: News }");
}

// Building the frames also records the symbols as subscribed, so what a call returns depends on
// the calls before it on the same state.
std::vector<std::string> set_symbols(NewsSubscriptionState& state, std::vector<std::string> symbols)
{
    apply_news_command(state, news_command::SetSymbols { std::move(symbols) });
    return build_news_frames(state);
}

// This only queues the story; its frame comes from the next `build_news_frames`.
void fetch(NewsSubscriptionState& state, NewsKey key)
{
    apply_news_command(state, news_command::FetchArticle { key });
}

// Six inputs leave three symbols: blanks go, and " msft" and "MSFT" become one. The order is by
// bytes, which puts the symbol starting with a non-ASCII letter last.
TEST(NewsSubscriptions, WantedSymbolsAreTrimmedAndAsciiUpperCased)
{
    NewsSubscriptionState state;
    apply_news_command(state, news_command::SetSymbols { { " msft", "", " \t ", "brk.b\n", "\u00e9a\u00df", "MSFT" } });
    EXPECT_THAT(state.wanted, ElementsAre("BRK.B", "MSFT", "\u00e9A\u00df"));
    // A new list replaces the wanted symbols and is not added to them.
    apply_news_command(state, news_command::SetSymbols { { "nvda" } });
    EXPECT_THAT(state.wanted, ElementsAre("NVDA"));
}

TEST(NewsSubscriptions, FramesSendOnlyTheChangeOfSymbols)
{
    NewsSubscriptionState state;
    EXPECT_THAT(set_symbols(state, { "MSFT", " AAPL", "AAPL" }),
        ElementsAre(news_subscription_frame("subscribe", { "AAPL", "MSFT" })));
    // From AAPL, MSFT to MSFT, NVDA, the kept MSFT is in neither frame, and the subscribe frame
    // goes before the unsubscribe frame.
    EXPECT_THAT(set_symbols(state, { "MSFT", "NVDA" }),
        ElementsAre(
            news_subscription_frame("subscribe", { "NVDA" }), news_subscription_frame("unsubscribe", { "AAPL" })));
    // The same symbols in another order are no change, so no frame is due.
    EXPECT_THAT(set_symbols(state, { "NVDA", "MSFT" }), IsEmpty());
    EXPECT_THAT(set_symbols(state, {}), ElementsAre(news_subscription_frame("unsubscribe", { "MSFT", "NVDA" })));

    // A new connection is subscribed afresh.
    apply_news_command(state, news_command::SetSymbols { { "TSLA" } });
    // The reset keeps the wanted symbols, so TSLA is subscribed without being set again.
    reset_news_subscriptions(state);
    EXPECT_THAT(build_news_frames(state), ElementsAre(news_subscription_frame("subscribe", { "TSLA" })));

    // A refused subscription is asked for again by the same symbols.
    news_subscription_refused(state);
    // Without the refusal this call would return nothing, because TSLA already counted as
    // subscribed.
    EXPECT_THAT(set_symbols(state, { "TSLA" }), ElementsAre(news_subscription_frame("subscribe", { "TSLA" })));
}

// A story moves from `pending` to `requested` when its frame is built, and leaves `requested` when
// it is answered. Two keys share the id 42 to show that the kind is part of a key.
TEST(NewsSubscriptions, StoriesAreAskedForUntilAnswered)
{
    NewsKey const press { 42, NewsKind::PressRelease };
    NewsKey const news { 42, NewsKind::News };
    NewsKey const other { 7, NewsKind::News };
    NewsSubscriptionState state;

    // Fetched twice before the connection is authenticated: asked for once.
    fetch(state, press);
    fetch(state, press);
    reset_news_subscriptions(state);
    EXPECT_THAT(build_news_frames(state), ElementsAre(news_story_frame(press)));
    EXPECT_THAT(state.requested, ElementsAre(press));

    // Fetched again while unanswered: asked for again, listed once.
    fetch(state, press);
    fetch(state, other);
    EXPECT_THAT(build_news_frames(state), ElementsAre(news_story_frame(press), news_story_frame(other)));
    EXPECT_THAT(state.requested, ElementsAre(press, other));
    EXPECT_THAT(state.pending, IsEmpty());

    // A reconnect asks again for what is unanswered, behind what is already pending.
    fetch(state, news);
    // Pending holds news and requested holds press and other. The reset appends the requested ones
    // to pending and empties requested, which gives news, press, other.
    reset_news_subscriptions(state);
    EXPECT_THAT(state.pending, ElementsAre(news, press, other));
    EXPECT_THAT(state.requested, IsEmpty());
    EXPECT_THAT(build_news_frames(state),
        ElementsAre(news_story_frame(news), news_story_frame(press), news_story_frame(other)));

    // An answer for id 42 settles both its kinds.
    forget_news_request(state, 42);
    EXPECT_THAT(state.requested, ElementsAre(other));
}

} // namespace
} // namespace kovex::net
