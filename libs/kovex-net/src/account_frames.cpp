// The account socket's outgoing frames, each built member by member so that the order holds.
#include <kovex/net/account_frames.h>

#include "debug_text.h"

#include <kovex/core/json.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace kovex::net {

namespace {

constexpr std::string_view terminal_id = "kovex-terminal";

std::string frame(std::string_view type, std::string_view id, Json payload)
{
    Json out = Json::object();
    out["type"] = type;
    out["id"] = id;
    out["payload"] = std::move(payload);
    return core::json_dump(out);
}

// How far back an interval's history starts; an interval not subscribed starts today.
std::chrono::days pnl_history_days(std::string_view interval)
{
    if (interval == "15m")
        return std::chrono::days { 7 };
    if (interval == "1h")
        return std::chrono::days { 31 };
    if (interval == "1d")
        return std::chrono::days { 3'660 };
    return std::chrono::days { 0 };
}

} // namespace

std::string auth_frame(std::string_view access_token)
{
    Json body = Json::object();
    body["action"] = "auth";
    body["token"] = access_token;
    Json payload = Json::object();
    payload["method"] = "post";
    payload["path"] = "/auth";
    payload["body"] = std::move(body);
    return frame("request", "auth", std::move(payload));
}

std::string ping_frame()
{
    Json out = Json::object();
    out["type"] = "ping";
    return core::json_dump(out);
}

std::string account_subscribe_frame(std::string_view account_id)
{
    Json params = Json::object();
    params["accountId"] = account_id;
    Json payload = Json::object();
    payload["topic"] = "account";
    payload["params"] = std::move(params);
    return frame("subscribe", terminal_id, std::move(payload));
}

std::string pnl_start_date(std::string_view interval, std::chrono::system_clock::time_point now)
{
    using namespace std::chrono;
    auto const day = floor<days>(floor<seconds>(now)) - pnl_history_days(interval);
    year_month_day const date { day };
    return fmt::format("{:04}-{:02}-{:02}T00:00:00Z", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
}

std::string pnl_subscribe_frame(
    std::string_view account_id, std::string_view interval, std::chrono::system_clock::time_point now)
{
    auto const id = fmt::format("{}-pnl-{}", terminal_id, interval);
    Json params = Json::object();
    params["accountId"] = account_id;
    params["interval"] = interval;
    params["startTime"] = pnl_start_date(interval, now);
    Json payload = Json::object();
    payload["topic"] = "pnl";
    payload["id"] = id;
    payload["params"] = std::move(params);
    return frame("subscribe", id, std::move(payload));
}

std::string watchlist_subscribe_frame()
{
    Json payload = Json::object();
    payload["topic"] = "watchlist";
    return frame("subscribe", "watchlistSubscriptionRequest", std::move(payload));
}

std::string news_subscription_frame(std::string_view change, std::vector<std::string> const& symbols)
{
    Json params = Json::object();
    params["symbols"] = symbols;
    params["topics"] = Json::array();
    Json payload = Json::object();
    payload["topic"] = "news";
    payload["params"] = std::move(params);
    return frame(change, "kovex-terminal-news", std::move(payload));
}

std::string_view news_kind_text(core::NewsKind kind)
{
    return kind == core::NewsKind::PressRelease ? "press_release" : "news";
}

std::string news_story_frame(core::NewsKey key)
{
    Json query = Json::object();
    query["news_type"] = news_kind_text(key.kind);
    Json payload = Json::object();
    payload["method"] = "GET";
    payload["path"] = fmt::format("/v1/news/{}", key.id);
    payload["query"] = std::move(query);
    return frame("request", fmt::format("news_{}_{}", key.id, news_kind_text(key.kind)), std::move(payload));
}

std::string render_news_key(core::NewsKey key)
{
    return detail::DebugRecord("NewsKey")
        .number("id", key.id)
        .raw("kind", key.kind == core::NewsKind::PressRelease ? "PressRelease" : "News")
        .finish();
}

} // namespace kovex::net
