// The assistant's requests to its chat service: terms, the conversation list, a conversation's
// messages, deletes, and the streamed turn.
#include "dispatch.h"

#include <kovex/core/assistant/chat_records.h>
#include <kovex/core/assistant/chat_stream.h>
#include <kovex/core/log.h>
#include <kovex/net/net_clock.h>
#include <kovex/net/rest_errors.h>

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/this_coro.hpp>

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>

namespace kovex::net::detail {

namespace asio = boost::asio;

namespace {

constexpr std::string_view not_set_up = "The assistant is not set up.";

// One request to the chat service with its headers.
asio::awaitable<HttpResult> send_chat_once(NetContext& context, HttpMethod method, std::string const& path,
    std::optional<std::string> const& body, std::shared_ptr<HttpStreamSink> const& sink)
{
    HttpRequest request;
    request.method = method;
    request.url = compose_api_url(*context.chat_url, path);
    request.headers.push_back({ "X-API-Key", context.config.x_api_key });
    if (auto token = context.rest->access_token())
        request.headers.push_back({ "Authorization", "Bearer " + *token });
    if (auto account = context.rest->selected_account_id())
        request.headers.push_back({ "X-Account-Id", *account });
    request.headers.push_back({ "X-Short-Selling-Enabled", "false" });
    if (body) {
        request.headers.push_back({ "Content-Type", "application/json" });
        request.body = body;
    }
    if (sink) {
        request.headers.push_back({ "Accept", "text/event-stream" });
        request.total_timeout = std::chrono::milliseconds(0);
        request.sink = sink;
    }
    co_return co_await context.rest->http().perform(std::move(request));
}

// The request; a 401 renews the token once and resends.
asio::awaitable<HttpResult> chat_request(NetContext& context, HttpMethod method, std::string const& path,
    std::optional<std::string> body, std::shared_ptr<HttpStreamSink> sink = {})
{
    auto answer = co_await send_chat_once(context, method, path, body, sink);
    if (answer && answer->status == 401 && co_await refresh_access_token_logged(*context.rest))
        answer = co_await send_chat_once(context, method, path, body, sink);
    co_return answer;
}

// The body of a 2xx answer, or the failure; without a chat service nothing is sent.
asio::awaitable<RestResult<std::string>> chat_json(
    NetContext& context, HttpMethod method, std::string const& path, std::optional<std::string> body = std::nullopt)
{
    if (!context.chat_url)
        co_return rest_failure(RestErrorKind::Refused, std::string(not_set_up));
    auto answer = co_await chat_request(context, method, path, std::move(body));
    if (!answer)
        co_return rest_failure(RestErrorKind::Transport, "HTTP request failed");
    co_return answer_body(std::move(*answer));
}

// The record `read` makes of the body, or the failure of the call.
template<typename Read>
auto answer_of(RestResult<std::string> const& body, Read read) -> decltype(read(*body))
{
    if (!body)
        return tl::unexpected<Error>(body.error());
    return read(*body);
}

Answer<std::monostate> done_answer(RestResult<std::string> const& body)
{
    if (!body)
        return tl::unexpected<Error>(body.error());
    return std::monostate {};
}

} // namespace

Task check_ai_terms(Context context)
{
    auto body = co_await chat_json(*context, HttpMethod::Get, "/v1/terms/status");
    context->send(event::AiTermsStatus { answer_of(body, core::read_terms_status) });
}

Task accept_ai_terms(Context context, command::AcceptAiTerms command)
{
    Json body = Json::object();
    body["version"] = command.version;
    auto locale = command.locale;
    if (!locale && context->lang)
        locale = terms_locale(*context->lang);
    if (locale)
        body["locale"] = *locale;
    auto answer = co_await chat_json(*context, HttpMethod::Post, "/v1/terms/accept", core::json_dump(body));
    context->send(event::AiTermsAccepted { done_answer(answer) });
}

Task list_chats(Context context, command::ListChats command)
{
    auto body
        = co_await chat_json(*context, HttpMethod::Get, "/v1/chats?limit=20&offset=" + std::to_string(command.offset));
    context->send(event::ChatListPage { command.offset, answer_of(body, core::read_chats_page) });
}

Task load_chat_messages(Context context, command::LoadChatMessages command)
{
    auto body
        = co_await chat_json(*context, HttpMethod::Get, "/v1/chats/" + percent_encode(command.chat_id) + "/messages");
    context->send(event::ChatMessagesPage { std::move(command.chat_id), answer_of(body, core::read_messages_page) });
}

Task delete_chat(Context context, command::DeleteChat command)
{
    auto body = co_await chat_json(*context, HttpMethod::Delete, "/v1/chats/" + percent_encode(command.chat_id));
    context->send(event::ChatDeleted { std::move(command.chat_id), done_answer(body) });
}

namespace {

// A stream that sends no byte for this long has stopped, as a socket silent that long has: the
// turn ends as interrupted, as a Stop ends it.
constexpr auto chat_stream_idle_limit = std::chrono::seconds(65);

// The stream's state, fed on the HTTP client's strand and read after the transfer.
struct TurnStream {
    std::shared_ptr<NetContext> context;
    std::uint64_t turn_id { 0 };
    // When the last byte came (the request's start before any), on the service's monotonic clock;
    // written by the HTTP client's strand, read by the idle watch.
    std::atomic<std::chrono::steady_clock::duration::rep> last_byte { 0 };
    std::atomic<bool> transfer_over { false };
    int status { 0 };
    bool event_stream { false };
    std::optional<core::ChatStreamBuffer> buffer;
    std::string error_body;
    bool finished { false };

    // Sends each completed frame's event; true once the turn has ended.
    void deliver(std::vector<Json> const& frames)
    {
        for (auto const& frame : frames) {
            if (finished)
                return;
            auto turn_event = core::read_chat_turn_event(frame);
            if (!turn_event)
                continue;
            finished = std::holds_alternative<core::chat_turn::Done>(*turn_event)
                || std::holds_alternative<core::chat_turn::Error>(*turn_event);
            context->send(event::ChatStreamEvent { turn_id, std::move(*turn_event) });
        }
    }
};

void note_byte(TurnStream& stream)
{
    stream.last_byte = stream.context->clock.monotonic().time_since_epoch().count();
}

// Stops the turn once the stream has been silent for the idle limit; ends with the transfer.
asio::awaitable<void> watch_turn_idle(std::shared_ptr<TurnStream> stream)
{
    auto const& clock = stream->context->clock;
    auto const silent_until = [&] {
        return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(stream->last_byte.load()))
            + chat_stream_idle_limit;
    };
    for (;;) {
        co_await sleep_until(clock, silent_until());
        if (stream->transfer_over)
            co_return;
        if (clock.monotonic() >= silent_until()) {
            core::logger("kovex_net::assistant")
                ->info("assistant turn {}: no byte for {} s, ended", stream->turn_id, chat_stream_idle_limit.count());
            stream->context->chat_turns.stop(stream->turn_id);
            co_return;
        }
    }
}

void end_turn(NetContext const& context, std::uint64_t turn_id, core::chat_turn::Error error)
{
    context.send(event::ChatStreamEvent { turn_id, std::move(error) });
}

} // namespace

Task run_chat_turn(Context context, command::SendChatMessage command)
{
    // A stop ends the transfer, and the turn then says it was interrupted: later waits must not
    // throw instead.
    co_await asio::this_coro::throw_if_cancelled(false);
    auto const turn_id = command.turn_id;
    if (!context->chat_url) {
        end_turn(*context, turn_id, core::chat_turn::Error { "not_configured", std::string(not_set_up) });
        co_return;
    }
    Json body = Json::object();
    body["user_message"] = command.user_message;
    body["idempotency_key"] = command.idempotency_key;
    if (command.session_id)
        body["session_id"] = *command.session_id;
    if (command.chat_id)
        body["chat_id"] = *command.chat_id;

    auto stream = std::make_shared<TurnStream>();
    stream->context = context;
    stream->turn_id = turn_id;
    auto sink = std::make_shared<HttpStreamSink>();
    sink->on_head = [stream](int status, std::vector<HttpHeader> const& headers) {
        note_byte(*stream);
        stream->status = status;
        auto const type = find_header(headers, "Content-Type");
        stream->event_stream = type && core::is_event_stream_content_type(*type);
        stream->buffer.emplace(stream->event_stream ? core::EventStream::Yes : core::EventStream::No);
        return true;
    };
    sink->on_body = [stream](std::string_view bytes) {
        note_byte(*stream);
        if (stream->status < 200 || stream->status > 299) {
            if (stream->error_body.size() < 64 * 1024)
                stream->error_body.append(bytes.substr(0, 64 * 1024 - stream->error_body.size()));
            return true;
        }
        stream->deliver(core::feed_chat_stream(*stream->buffer, bytes));
        return !stream->finished && !stream->buffer->ended();
    };
    note_byte(*stream);
    // The watch ends at its first wake after the transfer.
    asio::co_spawn(co_await asio::this_coro::executor, watch_turn_idle(stream), asio::detached);
    // A failed, stopped or silent transfer ends as an interrupted turn below.
    co_await chat_request(*context, HttpMethod::Post, "/v1/chat/stream", core::json_dump(body), sink);
    stream->transfer_over = true;
    context->chat_turns.remove(turn_id);
    if (stream->finished)
        co_return;
    if (stream->status == 401) {
        end_turn(
            *context, turn_id, core::chat_turn::Error { "auth_failed", "Your session has expired. Sign in again." });
        co_return;
    }
    if (stream->status != 0 && (stream->status < 200 || stream->status > 299)) {
        end_turn(*context, turn_id,
            core::chat_turn::Error { "http_error", api_error_message(stream->status, stream->error_body) });
        co_return;
    }
    if (stream->buffer) {
        if (auto last = core::finish_chat_stream(*stream->buffer)) {
            std::vector<Json> frames;
            frames.push_back(std::move(*last));
            stream->deliver(frames);
        }
    }
    if (!stream->finished)
        end_turn(*context, turn_id, core::interrupted_turn_error());
}

} // namespace kovex::net::detail
