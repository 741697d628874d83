// The account socket's received messages: each text cut into JSON messages, and each message
// matched against the rules below, the first that matches deciding its events. The
// account-bound events leave their account id empty: the socket fills it in.
#include <kovex/net/account_messages.h>

#include "debug_text.h"
#include "net_log.h"

#include <kovex/core/number_text.h>
#include <kovex/core/orders/order_event.h>
#include <kovex/core/text.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

namespace kovex::net {

namespace {

using detail::account_log;

// Marks the answers to the news subscription. Such an answer may name no topic, so request_topic
// and decode_account_message also know it by this id.
constexpr std::string_view news_subscription_id = "kovex-terminal-news";
constexpr std::size_t summary_label_limit = 64;

// The summaries of received values measure them by dumping them: only made for a line that
// will be written.
bool debugging()
{
    return account_log()->should_log(spdlog::level::debug);
}

// The first `limit` characters of valid UTF-8 text.
std::string_view first_characters(std::string_view text, std::size_t limit)
{
    // Only bytes that start a character are counted; continuation bytes (10xxxxxx) are passed
    // over, so the cut falls between two characters. With limit 2, "aéb" (4 bytes) counts a and é,
    // skips the second byte of é and stops at b, which keeps 3 bytes. The result is a view into
    // `text` and lives no longer than it.
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            continue;
        if (characters++ == limit)
            return text.substr(0, at);
    }
    return text;
}

// The members every rule looks at; a member counts as a text only when it is a JSON string.
struct Message {
    // `payload` and `data` point into the received JSON, so a Message must not outlive the message
    // it was made from.
    Json const& payload;
    std::optional<std::string> type;
    std::optional<std::string> topic;
    std::string id;
    Json const* data { nullptr };
    // Stays optional so that the log can tell a missing name from an empty one.
    std::optional<std::string> name;
};

// type and id come from the outer message; topic, data and name come from its payload. A "topic"
// beside the payload is not looked at.
Message message_members(Json const& message, Json const& payload)
{
    auto const* data = core::json_find(payload, "data");
    return Message {
        .payload = payload,
        .type = core::json_get_string(message, "type"),
        .topic = core::json_get_string(payload, "topic"),
        .id = core::json_get_string(message, "id").value_or(std::string()),
        .data = data,
        .name = core::json_get_string(payload, "name"),
    };
}

std::vector<AccountEvent> one(AccountEvent event)
{
    // push_back moves the event in; a braced list would copy it, as the elements of an initializer
    // list are const.
    std::vector<AccountEvent> events;
    events.push_back(std::move(event));
    return events;
}

// Judges by "action" alone. No signal hands the message to the later rules, as for an "error"
// action that does not speak of authentication.
std::optional<AccountAuthSignal> auth_signal(Json const& payload)
{
    auto const action = core::json_get_string(payload, "action");
    if (!action)
        return std::nullopt;
    auto error_text = [&] { return core::json_get_string(payload, "error").value_or("error"); };
    if (*action == "authRequired")
        return account_auth::AuthFailed { error_text() };
    if (*action == "authSuccess")
        return account_auth::Authenticated {};
    if (*action == "refreshAuth")
        return account_auth::RefreshSoon {};
    if (*action == "authExpired")
        return account_auth::AuthExpired {};
    if (*action == "error") {
        auto text = error_text();
        // The search minds case and takes the word anywhere in the text. An "error" action without
        // a text reads as "error" and so gives no signal.
        if (text.find("authentication") != std::string::npos)
            return account_auth::AuthFailed { std::move(text) };
    }
    return std::nullopt;
}

// "news_{id}_{kind}" with a decimal id that fits 64 signed bits.
std::optional<core::NewsKey> story_key(std::string_view id)
{
    constexpr std::string_view prefix = "news_";
    if (!id.starts_with(prefix))
        return std::nullopt;
    auto const rest = id.substr(prefix.size());
    // The first underscore ends the number, since the kind may hold one itself:
    // "news_42_press_release" leaves "42_press_release", cut at position 2 into 42 and
    // "press_release".
    auto const underscore = rest.find('_');
    if (underscore == std::string_view::npos)
        return std::nullopt;
    auto digits = rest.substr(0, underscore);
    // from_chars takes a "-" but not a "+"; a "+" may not be followed by another sign.
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
        if (digits.starts_with('-'))
            return std::nullopt;
    }
    std::int64_t number = 0;
    auto const [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // from_chars reports an overflow as an error but stops quietly at the first character that is
    // no digit, so the end is checked too: "12a" gives 12 with one character left over and is
    // refused.
    if (digits.empty() || error != std::errc {} || end != digits.data() + digits.size())
        return std::nullopt;
    // Any kind but "press_release" counts as News, an empty or unknown one included.
    auto const kind
        = rest.substr(underscore + 1) == "press_release" ? core::NewsKind::PressRelease : core::NewsKind::News;
    return core::NewsKey { number, kind };
}

// A payload's "status" number and how "HTTP {}" writes it: a whole number as an integer, any
// other in its shortest decimal form.
struct HttpStatus {
    // The defaults stand for a payload without a status number: story_answer then goes by the data
    // alone.
    double value { 200 };
    std::string text { "200" };
};

std::optional<HttpStatus> http_status(Json const& payload)
{
    auto const* status = core::json_find(payload, "status");
    auto const number = status ? core::json_plain_number(*status) : std::nullopt;
    if (!number)
        return std::nullopt;
    // Unsigned is tested first: is_number_integer is true for unsigned values as well, and one
    // above the signed 64-bit maximum would not survive the signed conversion below.
    if (status->is_number_unsigned())
        return HttpStatus { *number, std::to_string(status->get<std::uint64_t>()) };
    if (status->is_number_integer())
        return HttpStatus { *number, std::to_string(status->get<std::int64_t>()) };
    // Adding zero turns -0.0 into 0, which is how an integer writes it.
    return HttpStatus { *number, core::format_shortest(*number + 0.0) };
}

// An article needs data, a status under 400 and a readable item. Anything else becomes a failure
// that carries the key, so the socket can settle the request either way. Without an "error" text,
// a status of 404 reads "HTTP 404", and unreadable data without a status reads "HTTP 200".
AccountEvent story_answer(Message const& message, core::NewsKey key, core::Clock const& clock)
{
    auto const status = http_status(message.payload).value_or(HttpStatus {});
    if (message.data && status.value < 400) {
        if (auto item = core::read_news_item(*message.data, clock))
            return account_event::NewsArticle { std::move(*item) };
    }
    auto text = core::json_get_string(message.payload, "error").value_or("HTTP " + status.text);
    return account_event::NewsArticleFailed { std::move(text), key };
}

// The topic of a request that names none, by the request's id.
std::string request_topic(std::string_view id)
{
    if (id == news_subscription_id)
        return "news";
    if (id == "watchlistSubscriptionRequest")
        return "watchlist";
    // The socket logs a failure under this topic but raises no event for it; "news" and
    // "watchlist" are the two it acts on.
    return "unknown";
}

std::optional<AccountEvent> failed_request(Message const& message)
{
    // A whole number however it is written (403, 403.0, 4.03e2); one with a fraction never
    // matches.
    auto const status = http_status(message.payload);
    // 403 and 403.0 equal their floor and pass; 403.5 does not, and 399 is too low. Without a
    // status number the message is no failure here, even when it has an "error" text.
    if (!status || status->value < 400 || std::floor(status->value) != status->value)
        return std::nullopt;
    auto text = core::json_get_string(message.payload, "error");
    if (!text) {
        // "error" may be a text or an object with a "message" text; with neither, the status
        // becomes the message.
        if (auto const* error = core::json_find(message.payload, "error"))
            text = core::json_get_string(*error, "message");
    }
    auto topic = message.topic.value_or(request_topic(message.id));
    return account_event::SubscriptionFailed { std::move(topic), text.value_or("HTTP " + status->text) };
}

std::vector<AccountEvent> news_items(Message const& message, core::Clock const& clock)
{
    // No data gives no event, while data that holds no items still gives a NewsItems event with an
    // empty list.
    if (!message.data)
        return {};
    auto items = core::read_news_items(*message.data, clock);
    account_log()->debug("account WS news {}: {} item(s)", message.type.value_or("?"), items.size());
    // The flag is true only for a message of type "event"; a missing type compares unequal to the
    // text and gives false.
    return one(account_event::NewsItems { std::move(items), message.type == "event" });
}

std::vector<AccountEvent> watchlists(Message const& message)
{
    if (!message.data)
        return {};
    auto lists = core::watchlists_from_json(*message.data);
    account_log()->debug("account WS watchlist push: {} list(s)", lists.size());
    return one(account_event::WatchlistsPushed { std::move(lists) });
}

// The member of an order event's or snapshot's data that lists the orders.
Json const* orders_member(Json const& data)
{
    auto const* orders = core::json_find(data, "ordersV2");
    // "orders" is looked at only when "ordersV2" is absent: an "ordersV2" that is not an array is
    // not replaced by it.
    return orders ? orders : core::json_find(data, "orders");
}

std::vector<AccountEvent> account_snapshot(Json const& data)
{
    auto positions = core::positions_from_json(data);
    auto orders = core::read_order_event_list(data);
    auto const* account = core::json_find(data, "account");
    auto balance = account ? core::read_account_balance(*account) : std::nullopt;
    account_log()->debug("account WS subscribed snapshot: {} position(s), {} order(s), balance={}", positions.size(),
        orders.size(), balance.has_value());

    std::vector<AccountEvent> events;
    events.push_back(account_event::PositionsSnapshot { std::move(positions), {} });
    events.push_back(account_event::OrdersSnapshot { std::move(orders), {} });
    // Positions and orders go out even when empty; a balance that is missing or unreadable sends
    // nothing rather than a blank one.
    if (balance)
        events.push_back(account_event::BalancesSnapshot { std::move(*balance), {} });
    return events;
}

std::vector<AccountEvent> order_events(Message const& message, std::string const& name)
{
    if (!message.data) {
        account_log()->warn("{} event without data, dropped: {}", name, summarize_account_json(message.payload));
        return {};
    }
    if (debugging())
        account_log()->debug("{} raw data: {}", name, summarize_account_json(*message.data));
    std::vector<AccountEvent> events;
    // Each record stands for itself: of three with the second unreadable, two updates and one
    // warning come out. An empty list gives neither.
    for (auto const& item : account_orders_list(*message.data)) {
        if (auto order = core::read_order_event(item))
            events.push_back(account_event::OrderUpdate { std::move(*order), {} });
        else
            account_log()->warn("{}: unreadable order record, dropped: {}", name, summarize_account_json(item));
    }
    return events;
}

std::vector<AccountEvent> unhandled_event(Message const& message)
{
    auto const& name = message.name;
    // Lower-casing catches "Order" in any spelling. A name that may concern orders is worth a
    // warning; the others show up at debug level only.
    if (name && core::ascii_lower(*name).find("order") != std::string::npos) {
        account_log()->warn("account WS: unhandled order event {}, dropped: {}", detail::quoted(*name),
            summarize_account_json(message.payload));
    } else if (debugging()) {
        account_log()->debug("account WS: unhandled event {}", name ? "Some(" + detail::quoted(*name) + ")" : "None");
    }
    return {};
}

std::vector<AccountEvent> event_by_name(Message const& message)
{
    auto const name = message.name.value_or(std::string());
    // A prefix test, so longer names such as "account.orders" go the same way. It comes before the
    // data check below because order_events warns about missing data itself.
    if (name.starts_with("account.order"))
        return order_events(message, name);
    bool const handled = name == "account.position" || name == "account.balance" || name == "pnl.candle";
    if (!handled)
        return unhandled_event(message);
    if (!message.data)
        return {};
    auto const& data = *message.data;
    if (name == "account.position") {
        if (debugging())
            account_log()->debug("account.position raw data: {}", summarize_account_json(data));
        if (auto position = core::read_position(data))
            return one(account_event::PositionDelta { std::move(*position), {} });
        return {};
    }
    if (name == "account.balance") {
        if (auto balance = core::read_account_balance(data))
            return one(account_event::BalancesUpdate { std::move(*balance), {} });
        return {};
    }
    // Only "pnl.candle" gets this far: `handled` lets three names through and two have returned. A
    // name added to `handled` needs its own branch above, or it is read as a PnL series.
    return one(account_event::PnlUpdate { core::read_pnl_series(data), {} });
}

std::vector<AccountEvent> by_type_and_name(Message const& message)
{
    if (message.type == "event")
        return event_by_name(message);
    if (message.type != "subscribed" || !message.data)
        return {};
    if (message.topic == "account")
        return account_snapshot(*message.data);
    if (message.topic == "pnl")
        return one(account_event::PnlSnapshot { core::read_pnl_series(*message.data), {} });
    return {};
}

void append(std::vector<AccountEvent>& events, std::vector<AccountEvent> more)
{
    std::move(more.begin(), more.end(), std::back_inserter(events));
}

} // namespace

std::vector<AccountEvent> decode_account_frame(std::string_view text, core::Clock const& clock)
{
    std::vector<AccountEvent> events;
    while (!text.empty()) {
        // Without a newline, find gives npos and the end of the text is taken instead. "ping\n{}"
        // is cut at 4 and loses 5 characters; the remaining "{}" is cut at 2 and loses 2, not 3,
        // which ends the loop.
        auto const line_end = std::min(text.find('\n'), text.size());
        auto const piece = core::trim(text.substr(0, line_end));
        text.remove_prefix(std::min(line_end + 1, text.size()));
        if (piece.empty() || piece == "ping")
            continue;
        // A piece that is not JSON is passed over by itself; the other lines of the frame are
        // still decoded.
        auto const value = core::json_read(piece);
        if (!value)
            continue;
        if (debugging())
            account_log()->debug("account WS frame: {}", summarize_account_json(*value));
        if (!value->is_array()) {
            append(events, decode_account_message(*value, clock));
            continue;
        }
        for (auto const& element : *value)
            append(events, decode_account_message(element, clock));
    }
    return events;
}

std::vector<AccountEvent> decode_account_message(Json const& message, core::Clock const& clock)
{
    auto const* payload = core::json_find(message, "payload");
    if (!payload)
        return {};
    // Authentication comes before every other rule, so a refusal that also carries a status of 400
    // or more is not taken for a failed subscription.
    if (auto signal = auth_signal(*payload))
        return one(account_event::Auth { std::move(*signal) });
    auto const members = message_members(message, *payload);
    // Comes before failed_request: a story answered with 404 must fail under its own key, not as a
    // subscription.
    if (auto key = story_key(members.id))
        return one(story_answer(members, *key, clock));
    // Comes before the topic rules: a refused news subscription would otherwise be read as news
    // and its failure lost.
    if (auto failed = failed_request(members))
        return one(std::move(*failed));
    if (members.topic == "news" || members.id == news_subscription_id)
        return news_items(members, clock);
    if (members.topic == "watchlist")
        return watchlists(members);
    return by_type_and_name(members);
}

std::vector<Json> account_orders_list(Json const& data)
{
    // The records are copied out, so the list does not depend on `data`. An empty array gives an
    // empty list and does not fall through to the cases below.
    if (auto const* listed = orders_member(data); listed && listed->is_array())
        return std::vector<Json>(listed->begin(), listed->end());
    if (data.is_array())
        return std::vector<Json>(data.begin(), data.end());
    // Data that is no list counts as one order. The parentheses matter: braces would make a list
    // of two values, the number 1 and the data.
    return std::vector<Json>(1, data);
}

std::string summarize_account_json(Json const& value)
{
    // The size is that of the value dumped again, which may differ from the bytes received.
    auto const size = core::json_dump(value).size();
    if (!value.is_object())
        return fmt::format("{}, {} bytes", value.type_name(), size);
    auto const* payload = core::json_find(value, "payload");
    std::string out;
    // The outer member wins and the payload's is the fallback. Of the texts in the value, only
    // these three labels are shown, each cut to 64 characters.
    auto label = [&](std::string_view key, bool from_payload) {
        auto text = core::json_get_string(value, key);
        if (!text && from_payload && payload)
            text = core::json_get_string(*payload, key);
        if (text)
            out += fmt::format("{} {}, ", key, detail::quoted(first_characters(*text, summary_label_limit)));
    };
    label("type", false);
    label("topic", true);
    label("name", true);
    // Each label ends in a comma and a space, so the size can follow directly; an object without
    // labels reads "object, 210 bytes".
    return fmt::format("{}{} bytes", out.empty() ? "object, " : out, size);
}

} // namespace kovex::net
