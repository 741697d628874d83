// The account socket's decoding: texts cut into messages, each message's events by the first
// rule it matches, the warnings for what is dropped, and logs that never hold a record.
#include <kovex/net/account_frames.h>
#include <kovex/net/account_messages.h>

#include <kovex/core/overloaded.h>
#include <kovex/testing/captured_log.h>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace kovex::net {
namespace {

using ::testing::Contains;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::SizeIs;

// The decoder takes its time from this clock, so the results do not depend on when the tests run.
core::ManualClock const clock_at_2025 { 1'737'124'200'000 };

// `part` picks what identifies an item and may return any type fmt can format. An empty list gives
// "[]", which keeps an event with no items apart from no event at all.
template<typename Item, typename Part>
std::string listed(std::vector<Item> const& items, Part part)
{
    std::vector<std::string> parts;
    for (auto const& item : items)
        parts.push_back(fmt::format("{}", part(item)));
    return fmt::format("[{}]", fmt::join(parts, ", "));
}

// An event as a line naming what tells it apart; an account id only when one was set.
std::string describe(AccountEvent const& event)
{
    // The expected lines in this file carry no " @", so they also check that the decoder leaves
    // the account id empty. The socket fills it in later.
    auto const bound = [](std::string text, std::string const& account_id) {
        return account_id.empty() ? text : text + " @" + account_id;
    };
    auto const symbol = [](core::PositionRecord const& p) { return p.symbol; };
    auto const order_id = [](core::OrderEventRecord const& o) { return o.record.id; };
    auto const point = [](core::PnlPoint const& p) { return fmt::format("{}:{}", p.time, p.value); };
    // A balance without a total equity shows as -1, so the missing value is visible in the line.
    auto const equity = [](core::AccountBalance const& b) { return b.total_equity.value_or(-1); };
    // There is no catch-all handler, so a new kind of event does not compile until it gets a line
    // here.
    return std::visit(
        core::Overloaded {
            [](account_event::Auth const& auth) {
                // `std::visit` needs the same return type from each handler, which is why the
                // plain names are wrapped in `std::string`.
                return std::visit(core::Overloaded {
                                      [](account_auth::Authenticated) { return std::string("Authenticated"); },
                                      [](account_auth::AuthFailed const& f) { return "AuthFailed: " + f.text; },
                                      [](account_auth::RefreshSoon) { return std::string("RefreshSoon"); },
                                      [](account_auth::AuthExpired) { return std::string("AuthExpired"); },
                                  },
                    auth.signal);
            },
            [&](account_event::PositionsSnapshot const& e) {
                return bound("PositionsSnapshot " + listed(e.positions, symbol), e.account_id);
            },
            [&](account_event::PositionDelta const& e) {
                return bound(fmt::format("PositionDelta {} {}", e.position.symbol, e.position.quantity), e.account_id);
            },
            [&](account_event::OrdersSnapshot const& e) {
                return bound("OrdersSnapshot " + listed(e.orders, order_id), e.account_id);
            },
            [&](account_event::OrderUpdate const& e) {
                return bound("OrderUpdate " + e.order.record.id, e.account_id);
            },
            [&](account_event::BalancesSnapshot const& e) {
                return bound(fmt::format("BalancesSnapshot {}", equity(e.balance)), e.account_id);
            },
            [&](account_event::BalancesUpdate const& e) {
                return bound(fmt::format("BalancesUpdate {}", equity(e.balance)), e.account_id);
            },
            [&](account_event::PnlSnapshot const& e) {
                return bound("PnlSnapshot " + listed(e.series.points, point), e.account_id);
            },
            [&](account_event::PnlUpdate const& e) {
                return bound("PnlUpdate " + listed(e.series.points, point), e.account_id);
            },
            [](account_event::WatchlistsPushed const& e) {
                return "WatchlistsPushed " + listed(e.watchlists, [](core::Watchlist const& w) { return w.name; });
            },
            [](account_event::NewsItems const& e) {
                // " live" separates pushed news from the answer to a subscription, which carries
                // the same items.
                return fmt::format("NewsItems{} {}", e.live ? " live" : "",
                    listed(e.items, [](core::NewsItem const& i) { return i.id; }));
            },
            [](account_event::NewsArticle const& e) { return fmt::format("NewsArticle {}", e.item.id); },
            [](account_event::NewsArticleFailed const& e) {
                return fmt::format("NewsArticleFailed {}: {}", render_news_key(e.key), e.message);
            },
            [](account_event::SubscriptionFailed const& e) {
                return fmt::format("SubscriptionFailed {}: {}", e.topic, e.message);
            },
        },
        event);
}

// The lines keep the order of the events, and a text that yields no event gives an empty list.
std::vector<std::string> decoded(std::string_view text)
{
    std::vector<std::string> lines;
    for (auto const& event : decode_account_frame(text, clock_at_2025))
        lines.push_back(describe(event));
    return lines;
}

// `expected` holds one line per event in order; `{}` means the message must give none.
struct DecodeCase {
    std::string_view message;
    std::vector<std::string> expected;
};

// A failed case prints its message and the loop goes on, so one run shows all the failing cases.
void expect_decoded(std::vector<DecodeCase> const& cases)
{
    for (auto const& [message, expected] : cases)
        EXPECT_EQ(decoded(message), expected) << message;
}

// The action is read from the payload and must be a string: an action at the top level or inside
// an array gives nothing. The message's type plays no part, and a refusal without a text is
// reported as "error".
TEST(AccountMessages, AuthActionsGiveSignals)
{
    // An `error` action is a failed authentication or not depending on its text. The quota error
    // is not one, so it goes on to the rule for failed requests, where its status 429 makes it a
    // failed watchlist subscription. "Authentication failed" has no status and ends with no event.
    expect_decoded({
        { R"({"type":"response","payload":{"action":"authRequired"}})", { "AuthFailed: error" } },
        { R"({"payload":{"action":"authRequired","error":"token missing"}})", { "AuthFailed: token missing" } },
        { R"({"payload":{"action":"authSuccess"}})", { "Authenticated" } },
        { R"({"payload":{"action":"refreshAuth"}})", { "RefreshSoon" } },
        { R"({"payload":{"action":"authExpired"}})", { "AuthExpired" } },
        { R"({"payload":{"action":"error","error":"bad authentication token"}})",
            { "AuthFailed: bad authentication token" } },
        // Any other error goes on to the later rules.
        { R"({"payload":{"action":"error","error":"Authentication failed"}})", {} },
        { R"({"id":"watchlistSubscriptionRequest","payload":{"action":"error","error":"quota","status":429}})",
            { "SubscriptionFailed watchlist: quota" } },
        { R"({"payload":{"action":["authSuccess"]}})", {} },
        { R"({"type":"event","action":"authSuccess"})", {} },
    });
}

// The key is read back from the id `news_<number>_<kind>`. The number may carry one sign and must
// fit a signed 64-bit integer: 9223372036854775807 is accepted, one more is not. The exact text
// `press_release` gives PressRelease, while `Press_Release` and `press_release_x` both fall back
// to News.
TEST(AccountMessages, StoryAnswersGiveTheStoryOrItsFailure)
{
    // A missing status, or one that is not a number such as "404" in quotes, counts as 200. A
    // story needs both that status and its data, so 200 without data fails as "HTTP 200". Other
    // numbers fail even when data is there, including 404.5 and -500, which the general rule for
    // failed requests does not treat as failures. An error text from the server replaces the
    // "HTTP" message.
    expect_decoded({
        { R"({"id":"news_42_news","payload":{"status":200,"data":{"id":42,"title":"Up"}}})", { "NewsArticle 42" } },
        { R"({"id":"news_42_news","payload":{"status":"404","data":{"id":42,"title":"Up"}}})", { "NewsArticle 42" } },
        { R"({"id":"news_42_news","payload":{"data":{"id":42,"title":"Up"}}})", { "NewsArticle 42" } },
        { R"({"id":"news_42_press_release","payload":{"status":200}})",
            { "NewsArticleFailed NewsKey { id: 42, kind: PressRelease }: HTTP 200" } },
        { R"({"id":"news_42_news","payload":{"status":404,"data":{"id":42,"title":"Up"}}})",
            { "NewsArticleFailed NewsKey { id: 42, kind: News }: HTTP 404" } },
        { R"({"id":"news_42_news","payload":{"status":404.0,"data":{"id":42,"title":"Up"}}})",
            { "NewsArticleFailed NewsKey { id: 42, kind: News }: HTTP 404" } },
        { R"({"id":"news_42_news","payload":{"status":404.5,"data":{"id":42,"title":"Up"}}})",
            { "NewsArticleFailed NewsKey { id: 42, kind: News }: HTTP 404.5" } },
        { R"({"id":"news_42_news","payload":{"status":18446744073709551615,"data":{"id":42,"title":"Up"}}})",
            { "NewsArticleFailed NewsKey { id: 42, kind: News }: HTTP 18446744073709551615" } },
        { R"({"id":"news_42_news","payload":{"status":-500}})",
            { "NewsArticleFailed NewsKey { id: 42, kind: News }: HTTP -500" } },
        { R"({"id":"news_42_news","payload":{"status":-0.0,"data":{"id":42}}})",
            { "NewsArticleFailed NewsKey { id: 42, kind: News }: HTTP 0" } },
        { R"({"id":"news_+9223372036854775807_Press_Release","payload":{"status":503,"error":"down"}})",
            { "NewsArticleFailed NewsKey { id: 9223372036854775807, kind: News }: down" } },
        { R"({"id":"news_-3_press_release_x","payload":null})",
            { "NewsArticleFailed NewsKey { id: -3, kind: News }: HTTP 200" } },
        // Ids that are not a story's are failed requests like any other.
        { R"({"id":"news_x_news","payload":{"status":404}})", { "SubscriptionFailed unknown: HTTP 404" } },
        { R"({"id":"news_+_news","payload":{"status":404}})", { "SubscriptionFailed unknown: HTTP 404" } },
        { R"({"id":"news_+-1_news","payload":{"status":404}})", { "SubscriptionFailed unknown: HTTP 404" } },
        { R"({"id":"news__news","payload":{"status":404}})", { "SubscriptionFailed unknown: HTTP 404" } },
        { R"({"id":"news_42","payload":{"status":404}})", { "SubscriptionFailed unknown: HTTP 404" } },
        { R"({"id":"news_9223372036854775808_news","payload":{"status":404}})",
            { "SubscriptionFailed unknown: HTTP 404" } },
    });
}

// The topic comes from the payload first and then from the id, so a payload saying pnl wins over
// the news id. The plain `kovex-terminal` id belongs to the account subscription but gives
// "unknown".
TEST(AccountMessages, FailedRequestsNameTheirTopic)
{
    // A failure is a whole number from 400 up. This rule comes before the topic rules: a watchlist
    // with status 403.0 and data fails, while 403.5 lets the same data through as a watchlist. The
    // message is the error's text, or the text in its `message` member, or else the status.
    // 18446744073709551615 is the largest unsigned 64-bit number and must not turn into a negative
    // one on the way.
    expect_decoded({
        { R"({"id":"kovex-terminal","payload":{"status":403,"error":{"message":"forbidden"}}})",
            { "SubscriptionFailed unknown: forbidden" } },
        { R"({"id":"kovex-terminal-news","payload":{"status":500,"error":{"code":1}}})",
            { "SubscriptionFailed news: HTTP 500" } },
        { R"({"id":"watchlistSubscriptionRequest","payload":{"status":403,"error":"no"}})",
            { "SubscriptionFailed watchlist: no" } },
        { R"({"id":"kovex-terminal-news","payload":{"topic":"pnl","status":400}})",
            { "SubscriptionFailed pnl: HTTP 400" } },
        { R"({"payload":{"status":18446744073709551615}})",
            { "SubscriptionFailed unknown: HTTP 18446744073709551615" } },
        // A whole number written with a fraction part or an exponent is one.
        { R"({"payload":{"topic":"watchlist","status":403.0,"data":[]}})",
            { "SubscriptionFailed watchlist: HTTP 403" } },
        { R"({"payload":{"status":1e3}})", { "SubscriptionFailed unknown: HTTP 1000" } },
        // A fraction, a negative number and 399 are not failures.
        { R"({"payload":{"topic":"watchlist","status":403.5,"data":[]}})", { "WatchlistsPushed []" } },
        { R"({"payload":{"topic":"watchlist","status":-500,"data":[]}})", { "WatchlistsPushed []" } },
        { R"({"payload":{"status":399}})", {} },
    });
}

// News is recognized by the payload's topic or, failing that, by the subscription's id. It counts
// as live only in a message of type `event`.
TEST(AccountMessages, TopicsGiveNewsAndWatchlists)
{
    // An item without a title is skipped, so 1, 2, 3 becomes 1, 3. A single object is read as a
    // list of one, and other values as an empty list. Missing data differs from null data: the
    // first gives no event, the second an event with no items.
    expect_decoded({
        { R"({"type":"event","payload":{"topic":"news","data":[{"id":1,"title":"A"},{"id":2},{"id":3,"title":"C"}]}})",
            { "NewsItems live [1, 3]" } },
        { R"({"type":"subscribed","id":"kovex-terminal-news","payload":{"data":{"id":5,"title":"E"}}})",
            { "NewsItems [5]" } },
        { R"({"payload":{"topic":"news","data":"headline"}})", { "NewsItems []" } },
        { R"({"type":"event","payload":{"topic":"news"}})", {} },
        { R"({"type":"event","payload":{"topic":"news","data":null}})", { "NewsItems live []" } },
        { R"({"type":"event","payload":{"topic":"watchlist","data":[{"id":1,"name":"Tech","symbols":["AAPL"]}]}})",
            { "WatchlistsPushed [Tech]" } },
        { R"({"type":"event","payload":{"topic":"watchlist"}})", {} },
    });
}

// One account snapshot becomes up to three events, in the order positions, orders, balances. The
// positions event comes even when the data has no positions, while the balances event needs
// `account` to be an object, so 7 gives none.
TEST(AccountMessages, SubscribedTopicsGiveSnapshots)
{
    // `ordersV2` hides `orders` as soon as it is present, even when it is not a list: the third
    // case gives an empty order list and not o-9. The profit-and-loss points pair `t` with `c` and
    // are sorted by time, so times 200, 100 with values 2, 1.5 become 100:1.5, 200:2.
    expect_decoded({
        { R"({"type":"subscribed","payload":{"topic":"account","data":{"positions":[{"symbol":"AAPL","quantity":5}],)"
          R"("ordersV2":[{"ordId":"o-1"},{"qty":1}],"orders":[{"ordId":"o-9"}],"account":{"totalEquity":1000}}}})",
            { "PositionsSnapshot [AAPL]", "OrdersSnapshot [o-1]", "BalancesSnapshot 1000" } },
        { R"({"type":"subscribed","payload":{"topic":"account","data":{"orders":[{"ordId":"o-9"}],"account":7}}})",
            { "PositionsSnapshot []", "OrdersSnapshot [o-9]" } },
        { R"({"type":"subscribed","payload":{"topic":"account","data":{"ordersV2":{"ordId":"o-1"},"orders":[{"ordId":"o-9"}]}}})",
            { "PositionsSnapshot []", "OrdersSnapshot []" } },
        { R"({"type":"subscribed","payload":{"topic":"account"}})", {} },
        { R"({"type":"subscribed","payload":{"topic":"pnl","data":{"t":[200,100],"c":[2,1.5],"interval":"1h"}}})",
            { "PnlSnapshot [100:1.5, 200:2]" } },
        { R"({"type":"subscribed","payload":{"topic":"orders","data":{}}})", {} },
    });
}

// Both the type `event` and the exact name are required: `update` gives nothing, and neither does
// `Account.ORDERS`, because case matters.
TEST(AccountMessages, EventsGiveUpdates)
{
    // The order events take their records from an `ordersV2` list, then an `orders` list, then the
    // data itself. With `ordersV2` set to "none" the data is therefore read as the order "self",
    // unlike in a snapshot, where such a value gives an empty list. A position without a symbol or
    // a balance update holding just a margin gives no event.
    expect_decoded({
        { R"({"type":"event","payload":{"name":"account.position","data":{"symbol":"MSFT","quantity":-3}}})",
            { "PositionDelta MSFT -3" } },
        { R"({"type":"event","payload":{"name":"account.position","data":{"quantity":-3}}})", {} },
        { R"({"type":"event","payload":{"name":"account.order","data":{"ordId":"o-2"}}})", { "OrderUpdate o-2" } },
        { R"({"type":"event","payload":{"name":"account.orders","data":[{"ordId":"a"},{"ordId":"b"}]}})",
            { "OrderUpdate a", "OrderUpdate b" } },
        { R"({"type":"event","payload":{"name":"account.orderUpdate","data":{"ordersV2":[{"ordId":"v2"}],"orders":[{"ordId":"v1"}]}}})",
            { "OrderUpdate v2" } },
        { R"({"type":"event","payload":{"name":"account.orderUpdate","data":{"orders":[{"ordId":"v1"}]}}})",
            { "OrderUpdate v1" } },
        { R"({"type":"event","payload":{"name":"account.order","data":{"ordersV2":"none","ordId":"self"}}})",
            { "OrderUpdate self" } },
        { R"({"type":"event","payload":{"name":"account.balance","data":{"totalEquity":5}}})", { "BalancesUpdate 5" } },
        { R"({"type":"event","payload":{"name":"account.balance","data":{"margin":5}}})", {} },
        { R"({"type":"event","payload":{"name":"pnl.candle","data":{"t":[300],"c":[4]}}})", { "PnlUpdate [300:4]" } },
        { R"({"type":"event","payload":{"name":"Account.ORDERS","data":{"ordId":"o-3"}}})", {} },
        { R"({"type":"event","payload":{"name":"account.heartbeat","data":{}}})", {} },
        { R"({"type":"update","payload":{"name":"account.order","data":{"ordId":"o-4"}}})", {} },
        { R"({"type":"event","payload":{"data":{"ordId":"o-5"}}})", {} },
    });
}

// The cut at line feeds comes before the JSON is read, so an object spread over two lines is lost,
// as the fourth case shows. Blank lines and `ping` are skipped.
TEST(AccountMessages, TextIsCutIntoMessagesAtLineFeeds)
{
    // A top-level array stands for its elements, but an array inside it is not opened, so the
    // nested authSuccess in the third case gives nothing. A line that is not JSON is dropped and
    // the lines after it are still read. Spaces and carriage returns around a line do not matter.
    expect_decoded({
        { "ping\n\n{\"payload\":{\"action\":\"authSuccess\"}}", { "Authenticated" } },
        { R"([{"payload":{"action":"authExpired"}},{"payload":{"action":"authSuccess"}}])",
            { "AuthExpired", "Authenticated" } },
        { " ping \r\n{\"payload\":{\"action\":\"refreshAuth\"}}\r\n not "
          "json\n[1,[{\"payload\":{\"action\":\"authSuccess\"}}]]\n"
          "{\"payload\":{\"action\":\"authExpired\"}}",
            { "RefreshSoon", "AuthExpired" } },
        { "{\"payload\":\n{\"action\":\"authSuccess\"}}", {} },
        { "", {} },
    });
}

TEST(AccountMessages, OrderItemsComeFromTheirListOrTheDataItself)
{
    // The result of `json_read` is used unchecked, so each text passed here must be valid JSON.
    auto const items
        = [](std::string_view data) { return core::json_dump(Json(account_orders_list(*core::json_read(data)))); };
    EXPECT_EQ(items(R"({"ordersV2":[1,2],"orders":[3]})"), "[1,2]");
    EXPECT_EQ(items(R"({"orders":[3]})"), "[3]");
    // An `ordersV2` that is not a list makes the whole data one item, with the member still inside
    // it.
    EXPECT_EQ(items(R"({"ordersV2":{"a":1}})"), R"([{"ordersV2":{"a":1}}])");
    EXPECT_EQ(items(R"([{"a":1},2])"), R"([{"a":1},2])");
    // Even a bare number becomes an item. Whether it is an order is decided when the record is
    // read.
    EXPECT_EQ(items("7"), "[7]");
}

// The warnings carry kinds, names and sizes but no values. For the unreadable record `{"qty":1}`
// the summary is "object, 9 bytes".
TEST(AccountMessages, DroppedOrdersAreWarnedAboutBySummary)
{
    struct Case {
        std::string_view message;
        std::string_view warning;
    };
    // A name that mentions orders in any of these spellings is warned about when no rule takes it,
    // so a renamed order event does not vanish silently. Names are written quoted and escaped,
    // which keeps the line feed in the last name from breaking the log line.
    for (auto const& [message, warning] : std::vector<Case> {
             { R"({"type":"event","payload":{"name":"account.order","data":[{"ordId":"a"},{"qty":1}]}})",
                 "account.order: unreadable order record, dropped: object, 9 bytes" },
             { R"({"type":"event","payload":{"name":"account.orderFill"}})",
                 R"(account.orderFill event without data, dropped: name "account.orderFill", 28 bytes)" },
             { R"({"type":"event","payload":{"name":"Account.ORDERS","data":{"ordId":"o-3"}}})",
                 R"(account WS: unhandled order event "Account.ORDERS", dropped: name "Account.ORDERS", 48 bytes)" },
             { R"({"type":"event","payload":{"name":"my\"Order\n"}})",
                 R"(account WS: unhandled order event "my\"Order\n", dropped: name "my\"Order\n", 22 bytes)" },
         }) {
        // A log of its own for each case lets `ElementsAre` demand exactly one warning. It must
        // exist before the decoding it captures.
        testing::CapturedLog log("kovex_net::account_ws");
        decode_account_frame(message, clock_at_2025);
        EXPECT_THAT(log.warnings(), ElementsAre(warning)) << message;
    }
}

// The summary shows the type, topic and name when they are strings, then the size in bytes. The
// message's own topic and name win over the payload's, so "news" is shown and not "pnl", and the
// numeric type 1 is left out. A value with none of the three shows just its JSON kind.
TEST(AccountMessages, SummaryNamesAValueNeverItsContents)
{
    struct Case {
        std::string value;
        std::string expected;
    };
    // Names are cut to 64 characters, but the size still counts the whole value: 70 letters plus
    // 11 bytes of JSON around them make 81.
    auto const long_name = std::string(70, 'n');
    // The limit counts characters and not bytes. Each of these 70 letters takes two bytes in
    // UTF-8, so the 64 kept are 128 bytes, and a cut at 64 bytes would keep half as many.
    auto const long_topic = fmt::format("{}", fmt::join(std::vector<std::string_view>(70, "\u00e9"), ""));
    for (auto const& [value, expected] : std::vector<Case> {
             { R"({"type":"event","payload":{"name":"account.balance","data":{"accountNumber":"X"}}})",
                 R"(type "event", name "account.balance", 82 bytes)" },
             { R"({"topic":"news","name":"n","payload":{"topic":"pnl","name":"p"}})",
                 R"(topic "news", name "n", 64 bytes)" },
             { R"({"type":1,"payload":{"topic":"pnl"}})", R"(topic "pnl", 36 bytes)" },
             { fmt::format(R"({{"name":"{}"}})", long_name),
                 fmt::format(R"(name "{}", 81 bytes)", long_name.substr(0, 64)) },
             { fmt::format(R"({{"topic":"{}"}})", long_topic),
                 fmt::format(R"(topic "{}", 152 bytes)", long_topic.substr(0, 128)) },
             { R"({"accountNumber":"X"})", "object, 21 bytes" },
             { "[1,2]", "array, 5 bytes" },
             { R"("tok")", "string, 5 bytes" },
             { "-1.5", "number, 4 bytes" },
             { "null", "null, 4 bytes" },
         }) {
        // The summary is made from the parsed value, so its size is that of the JSON written out
        // again. The cases have no spaces between members, which keeps that equal to the length of
        // their text.
        auto const json = core::json_read(value);
        ASSERT_TRUE(json) << value;
        EXPECT_EQ(summarize_account_json(*json), expected) << value;
    }
}

// One marker is put wherever a record's values go, and the log is then searched for it at three
// levels. Types, topics and event names stay free of it, since summaries may show those.
TEST(AccountMessages, LogsNeverHoldARecordsValues)
{
    auto const canary = std::string("CANARY-4417");
    // The frames take different paths through the decoder: a snapshot with a dropped order, an
    // unreadable order, an order event without data, an unhandled order name, a profit-and-loss
    // update without points, news and an authentication answer. The first is an array of two
    // messages. Doubled braces are literal ones in fmt, and `{0}` repeats the marker.
    auto const frames = std::vector<std::string> {
        "["
            + fmt::format(
                R"({{"type":"subscribed","payload":{{"topic":"account","data":{{"positions":[{{"symbol":"{0}"}}],)"
                R"("ordersV2":[{{"ordId":"{0}"}},{{"token":"{0}"}}],"account":{{"accountNumber":"{0}"}}}}}}}},)"
                R"({{"type":"event","payload":{{"name":"account.position","data":{{"symbol":"{0}"}}}}}})",
                canary)
            + "]",
        fmt::format(
            R"({{"type":"event","payload":{{"name":"account.order","data":[{{"ordId":"{0}"}},{{"x":"{0}"}}]}}}})",
            canary),
        fmt::format(R"({{"type":"event","payload":{{"name":"account.orderFill","error":"{0}"}}}})", canary),
        fmt::format(R"({{"type":"event","payload":{{"name":"ORDER","data":{{"accountNumber":"{0}"}}}}}})", canary),
        fmt::format(R"({{"type":"event","payload":{{"name":"pnl.candle","data":{{"accountId":"{0}"}}}}}})", canary),
        fmt::format(R"({{"type":"event","payload":{{"topic":"news","data":[{{"id":1,"title":"{0}"}}]}}}})", canary),
        fmt::format(R"({{"type":"response","id":"auth","payload":{{"token":"{0}","action":"authSuccess"}}}})", canary),
    };
    // The whole process shares this logger. Its level is lowered to debug so that the frame lines
    // are written, and put back before the checks so that later tests do not run with it.
    auto const logger = core::logger("kovex_net::account_ws");
    auto const level = logger->level();
    logger->set_level(spdlog::level::debug);
    testing::CapturedLog log("kovex_net::account_ws");
    for (auto const& frame : frames)
        decode_account_frame(frame, clock_at_2025);
    logger->set_level(level);

    auto const debug = log.at(spdlog::level::debug);
    // These two checks show that debug lines were captured at all. Without them the search for the
    // marker would also pass on an empty log.
    EXPECT_THAT(debug, Contains(HasSubstr("account WS frame: array, ")));
    // Two orders went in and one is counted, because the record with just a token cannot be read.
    EXPECT_THAT(debug, Contains("account WS subscribed snapshot: 1 position(s), 1 order(s), balance=true"));
    // The three are the unreadable order in the event, the event without data and the unhandled
    // name. The order dropped from the snapshot adds no warning.
    EXPECT_THAT(log.warnings(), SizeIs(3));
    for (auto const level : { spdlog::level::debug, spdlog::level::info, spdlog::level::warn })
        EXPECT_THAT(log.at(level), Each(Not(HasSubstr(canary))));
}

} // namespace
} // namespace kovex::net
