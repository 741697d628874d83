// Symbol search and names, watchlist saves, the shared-layout import, the chart pages' proxied
// requests (their orders made ready in chart_orders.cpp) and news images.
#include "chart_orders.h"
#include "dispatch.h"
#include "net_log.h"
#include "order_steps.h"

#include <kovex/core/log.h>
#include <kovex/core/market/watchlist.h>
#include <kovex/core/orders/chart_proxy_paths.h>
#include <kovex/core/text.h>
#include <kovex/net/rest_errors.h>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

namespace kovex::net::detail {

namespace asio = boost::asio;
using namespace std::chrono_literals;

namespace {

// The query is kept as a view, so the caller must hold its text until the await ends; the callers
// here await it at once.
asio::awaitable<Result<std::vector<SymbolSearchResult>>> search(NetContext& context, std::string_view query, int limit)
{
    co_return co_await call_api<std::vector<SymbolSearchResult>>(*context.rest, HttpMethod::Get,
        "/v1/marketdata/search?query=" + percent_encode(query) + "&limit=" + std::to_string(limit), std::nullopt,
        decode_symbol_search_results);
}

// The symbols of one look-up and the names found, shared by its workers.
struct NameLookup {
    // Guards the index and the names, as the workers may run on different threads of the executor.
    std::mutex mutex;
    std::vector<std::string> symbols;
    // Index of the next symbol to hand out. The list itself does not change while workers run.
    std::size_t next { 0 };
    std::vector<std::pair<std::string, std::string>> names;

    // Hands each entry out once; a symbol listed twice is looked up twice.
    std::optional<std::string> take()
    {
        std::lock_guard const hold(mutex);
        if (next >= symbols.size())
            return std::nullopt;
        return symbols[next++];
    }
    void found(std::string symbol, std::string name)
    {
        std::lock_guard const hold(mutex);
        names.emplace_back(std::move(symbol), std::move(name));
    }
    // Moves the names out, so it is to be called once, after every worker has finished.
    std::vector<std::pair<std::string, std::string>> all()
    {
        std::lock_guard const hold(mutex);
        return std::move(names);
    }
};

// One worker of a look-up: takes symbols until none is left.
asio::awaitable<void> look_up_names(Context context, std::shared_ptr<NameLookup> shared)
{
    while (auto symbol = shared->take()) {
        // Only the first hit is asked for, and a failed or empty search skips just this symbol.
        auto results = co_await search(*context, *symbol, 1);
        if (!results || results->empty())
            continue;
        auto const& found = results->front();
        // The first hit may be another symbol: a search for "AA" answered with "AAPL" is dropped,
        // while "aapl" and "AAPL" match.
        if (core::ascii_upper(found.symbol) != core::ascii_upper(*symbol) || found.description.empty())
            continue;
        // Stored under the spelling that was asked for, so the receiver can match it to its own
        // list.
        shared->found(std::move(*symbol), found.description);
    }
}

// The lists as the server keeps them after a change: WatchlistsLoaded then WatchlistsSaved.
void answer_watchlists(NetContext const& context, Result<std::string> const& body)
{
    // A failed request or an unreadable answer sends only the failure event, so lists already
    // shown are not replaced.
    if (!body) {
        context.send(event::WatchlistUpdateFailed { body.error().message });
        return;
    }
    auto value = core::json_parse(*body);
    if (!value) {
        context.send(event::WatchlistUpdateFailed { "Failed to decode the watchlists: " + value.error().message });
        return;
    }
    context.send(event::WatchlistsLoaded { core::watchlists_from_json(*value) });
    context.send(event::WatchlistsSaved {});
}

// 1 MiB, that is 1,048,576 bytes.
constexpr std::size_t max_chart_body = std::size_t { 1 } << 20;
// 5 MiB, that is 5,242,880 bytes.
constexpr std::size_t max_news_image = std::size_t { 5 } << 20;

// Goes by the leading bytes and not by what the server says the type is. None means the data is
// not in one of the four accepted formats.
std::optional<ImageFormat> image_format(std::string_view bytes)
{
    if (bytes.starts_with("\x89PNG\r\n\x1a\n"))
        return ImageFormat::Png;
    if (bytes.starts_with("\xFF\xD8\xFF"))
        return ImageFormat::Jpeg;
    if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a"))
        return ImageFormat::Gif;
    // The four bytes between "RIFF" and "WEBP" hold a length that varies, so they are skipped. The
    // shortest match is 4 + 4 + 4 = 12 bytes.
    if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP")
        return ImageFormat::WebP;
    return std::nullopt;
}

} // namespace

Task search_symbols(Context context, command::SearchSymbols command)
{
    auto results = co_await search(*context, command.query, 20);
    if (!results) {
        net_log()->warn("symbol search failed for {}: {}", command.query, results.error().message);
        // A failure is answered with an empty list under the same query, so whoever asked still
        // gets a reply it can match.
        context->send(event::SymbolSearchResults { std::move(command.query), {} });
        co_return;
    }
    context->send(event::SymbolSearchResults { std::move(command.query), std::move(*results) });
}

Task resolve_symbol_names(Context context, command::ResolveSymbolNames command)
{
    // At most four look-ups in flight: four workers take the symbols in turn.
    auto shared = std::make_shared<NameLookup>();
    shared->symbols = std::move(command.symbols);
    using Done = asio::experimental::concurrent_channel<void(boost::system::error_code)>;
    // The capacity equals the largest number of workers, so try_send never finds the channel full
    // and no completion is lost.
    auto done = std::make_shared<Done>(context->executor, 4);
    // Two symbols start two workers. An empty list starts none, so the wait below ends at once and
    // no event is sent.
    std::size_t const workers = std::min<std::size_t>(4, shared->symbols.size());
    for (std::size_t i = 0; i < workers; ++i) {
        // The handler runs when a worker ends by an exception too; without that the wait below
        // would hang.
        asio::co_spawn(context->executor, look_up_names(context, shared),
            [done](std::exception_ptr) { done->try_send(boost::system::error_code {}); });
    }
    // Takes one message per worker, so all() is read only after the last has ended. as_tuple gives
    // an error back as a value instead of throwing.
    for (std::size_t i = 0; i < workers; ++i)
        co_await done->async_receive(asio::as_tuple(asio::use_awaitable));
    if (auto names = shared->all(); !names.empty())
        context->send(event::SymbolNames { std::move(names) });
}

// Sends the full set of lists in one request; an empty set goes out as an empty array.
Task save_watchlists(Context context, command::SaveWatchlists command)
{
    Json lists = Json::array();
    for (auto const& list : command.watchlists)
        lists.push_back(core::watchlist_to_json(list));
    answer_watchlists(
        *context, co_await fetch_json(*context->rest, HttpMethod::Put, "/v1/config/watchlist", core::json_dump(lists)));
}

// The server's answer is handled like that of a save, so a deletion also ends in the lists loaded
// and saved events.
Task delete_watchlist(Context context, command::DeleteWatchlist command)
{
    answer_watchlists(*context,
        co_await fetch_json(*context->rest, HttpMethod::Delete, "/v1/config/watchlist/" + std::to_string(command.id)));
}

Task import_layout(Context context, command::ImportLayoutByCode command)
{
    // Raised to upper case before the check, so "ab12cd34" is requested as "AB12CD34".
    auto code = core::ascii_upper(command.code);
    bool const well_formed = code.size() == 8
        && std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
    if (!well_formed) {
        context->send(event::LayoutImportFailed { "Share code must be 8 letters or digits" });
        co_return;
    }
    auto body = co_await fetch_json(*context->rest, HttpMethod::Get, "/v1/config/layout/import/" + code);
    if (!body) {
        context->send(event::LayoutImportFailed { body.error().message });
        co_return;
    }
    // The layout is passed on as the text received; it is not parsed here.
    context->send(event::LayoutImported { std::move(*body) });
}

// Each path through this ends in exactly one answer, carrying the view and request ids. The checks
// run from method to path to size before anything is sent, and a refusal by them is reported as
// NotSent.
Task chart_http_request(Context context, command::ChartHttpRequest command)
{
    // Reads the command by reference, so its method and path must not be moved from before the
    // last answer. A failure text is cut to 300 characters in the log only; the page gets it
    // whole.
    auto answer = [&](bool ok, std::string body, ChartRequestReach reach = ChartRequestReach::Sent) {
        if (ok) {
            net_log()->info("chart http {} {} -> ok ({} bytes)", command.method, command.path, body.size());
        } else {
            net_log()->warn("chart http {} {} -> failed: {}", command.method, command.path, truncate_chars(body, 300));
        }
        context->send(event::ChartHttpResponse { command.view_id, command.request_id, ok, std::move(body), reach });
    };
    auto const method = parse_http_method(command.method);
    if (!method) {
        answer(false, "invalid HTTP method: " + command.method, ChartRequestReach::NotSent);
        co_return;
    }
    bool const versioned = command.path.starts_with("/v1/") || command.path.starts_with("/v2/");
    // Both tests must pass: a listed path outside /v1/ and /v2/ is refused, and so is an unlisted
    // one inside them.
    if (!versioned || !core::chart_proxy_path_allowed(command.method, command.path)) {
        answer(false, "path not allowed: " + command.path, ChartRequestReach::NotSent);
        co_return;
    }
    // Tested before an order body is parsed. A request without a body passes.
    if (command.body && command.body->size() > max_chart_body) {
        answer(false, "request body too large", ChartRequestReach::NotSent);
        co_return;
    }
    // Other methods go through the ordinary fetch, and a failure keeps the default reach, Sent.
    if (*method != HttpMethod::Post) {
        auto body = co_await fetch_json(*context->rest, *method, command.path, std::move(command.body));
        if (!body) {
            answer(false, body.error().message);
            co_return;
        }
        answer(true, std::move(*body));
        co_return;
    }
    // Every POST the pages may make is an order, a linked order, a replace or a cancel: it goes
    // as every other order goes, sent once, and its failure says whether it may stand at the
    // broker all the same.
    auto ready = ready_chart_order(command.path, command.body, command.request_id);
    // The body did not read as a valid order, so nothing has left the program.
    if (!ready) {
        answer(false, std::move(ready).error(), ChartRequestReach::NotSent);
        co_return;
    }
    // Turns "the order may stand" into the reach the page sees, for both kinds of failure below.
    auto const uncertain
        = [](bool open) { return open ? ChartRequestReach::MayHaveReachedBroker : ChartRequestReach::Sent; };
    auto sent = co_await send_order_request(*context->rest, command.path, std::move(*ready));
    if (!sent) {
        // No usable answer came back, so the error itself says whether the order may have got
        // through.
        answer(false, sent.error().message, uncertain(sent.error().uncertain));
        co_return;
    }
    // Must be read before answer_body() takes the answer by move, as the failure branch still
    // needs it.
    auto const status = sent->status;
    auto body = answer_body(std::move(*sent));
    if (!body) {
        // Here the server did answer, so the status decides whether the order is still open.
        answer(false, body.error().message, uncertain(answer_leaves_order_open(status)));
        co_return;
    }
    answer(true, std::move(*body));
}

// Sends one NewsImage event in every case, with the original address to match it and no image if
// anything failed.
Task fetch_news_image(Context context, command::FetchNewsImage command)
{
    auto const lower = core::ascii_lower(command.url);
    if (!lower.starts_with("https://") && !lower.starts_with("http://")) {
        context->send(event::NewsImage { std::move(command.url), std::nullopt });
        co_return;
    }
    // No API key or token: the image's host is not the API's.
    HttpRequest request;
    // Copied and not moved, because the event at the end still needs the address.
    request.url = command.url;
    request.headers.push_back({ "Accept", "image/png, image/jpeg, image/gif, image/webp" });
    request.total_timeout = 15s;
    request.max_answer_bytes = max_news_image;
    auto answer = co_await context->rest->http().perform(std::move(request));
    std::optional<NewsImageBytes> image;
    if (answer && answer->status >= 200 && answer->status <= 299) {
        // A success status is not enough: a body in an unknown format, such as an HTML page, gives
        // no image.
        if (auto const format = image_format(answer->body))
            image = NewsImageBytes { *format, std::move(answer->body) };
    }
    context->send(event::NewsImage { std::move(command.url), std::move(image) });
}

} // namespace kovex::net::detail
