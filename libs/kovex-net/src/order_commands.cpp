// Orders and order history: the requests of the order commands and their answers.
#include "dispatch.h"
#include "order_steps.h"

#include <kovex/core/linked_orders/advanced_reply.h>
#include <kovex/core/orders/order_record.h>
#include <kovex/core/orders/order_reply.h>
#include <kovex/core/text.h>

#include <nlohmann/json.hpp>

namespace kovex::net::detail {

namespace {

// Carries each order command from its checks to the one event that answers it. A place or replace
// goes through the order gate, then gets its account, and is written to JSON only once its fields
// are filled in. post_order sends the body and answers a failed request itself, so a caller that
// gets nothing back just returns. An answer that does read is turned into a result event, which
// may still say that the broker turned the order down. The history request follows the same
// pattern with a failure event of its own.
constexpr std::string_view no_account = "No account is selected.";

void request_failed(
    NetContext const& context, std::uint64_t request_id, OrderOperation operation, OrderFailure const& failure)
{
    context.send(event::OrderRequestFailed { request_id, operation, failure.message, failure.uncertain });
}

// The request names its account, or goes for the selected one; false (and the failure
// answered) when there is neither.
bool fill_account(NetContext& context, std::string& account_id, std::uint64_t request_id, OrderOperation operation)
{
    // An account already named in the order is kept; only an empty one is replaced. The id is
    // written through the reference into the caller's order, so this has to run before the order
    // is serialised.
    if (account_id.empty()) {
        auto selected = context.rest->selected_account_id();
        if (!selected) {
            context.send(event::OrderRequestFailed { request_id, operation, std::string(no_account) });
            return false;
        }
        account_id = std::move(*selected);
    }
    return true;
}

// The answer to one order request, or none once its failure has been answered. A transport
// failure (the request may have gone out before the answer was lost), a gateway's 5xx and a 2xx
// that does not read all leave the order's fate open. Only a preview may be resent by the
// transport.
boost::asio::awaitable<std::optional<Json>> post_order(
    NetContext& context, std::uint64_t request_id, OrderOperation operation, std::string path, std::string body)
{
    // A place, replace or cancel sent twice could act twice, while a preview changes nothing at
    // the broker and may be repeated.
    auto const retry = operation == OrderOperation::Preview ? TransportRetry::Allowed : TransportRetry::Never;
    auto sent = co_await send_order_request(*context.rest, std::move(path), std::move(body), retry);
    if (!sent) {
        // The uncertain flag comes from send_order_request, which sets it for transport failures
        // only.
        request_failed(context, request_id, operation, sent.error());
        co_return std::nullopt;
    }
    auto answer = read_api_response<Json>(*sent, decode_json_value);
    if (!answer) {
        // Here an answer came back but was no usable success. A 503, or a 200 whose body does not
        // decode, is reported as uncertain; a 422 is reported as a plain failure.
        request_failed(context, request_id, operation,
            OrderFailure { answer.error().message, answer_leaves_order_open(sent->status) });
        co_return std::nullopt;
    }
    co_return std::move(*answer);
}

// A page of the order history read straight into its records, failing as decode_json_value does.
Decoded<core::OrderPage> decode_order_page(std::string_view body)
{
    return decoded_json(core::read_order_page(body));
}

// Finds the reply kind for an order type without regard to ASCII case, by upper-casing both sides.
// A type that is not in the table gives nothing, which the caller must treat as a refusal.
std::optional<core::AdvancedReplyKind> reply_kind(std::string_view type)
{
    for (auto const& entry : core::reply_kind_names) {
        if (core::ascii_upper(entry.name) == core::ascii_upper(type))
            return entry.value;
    }
    return std::nullopt;
}

} // namespace

// A preview skips the order gate and gets no client order id; it needs only an account. The
// command is taken by value so that it lives in the coroutine's frame across the co_await.
Task run_order_command(Context context, command::PreviewOrder command)
{
    if (!fill_account(*context, command.order.account_id, command.request_id, OrderOperation::Preview))
        co_return;
    auto answer = co_await post_order(
        *context, command.request_id, OrderOperation::Preview, "/v1/orders/preview", core::write_json(command.order));
    if (!answer)
        co_return;
    context->send(event::OrderPreviewResult { command.request_id, core::read_preview_reply(*answer) });
}

namespace {

// The checks every order passes before it goes out: one that fails them is refused with their
// text, and nothing reaches the broker.
template<typename Order>
bool passes_order_gate(
    NetContext const& context, Order const& order, std::uint64_t request_id, OrderOperation operation)
{
    auto problem = order_refusal(order, request_id);
    if (!problem)
        return true;
    context.send(event::OrderRequestFailed { request_id, operation, std::move(*problem) });
    return false;
}

} // namespace

Task run_order_command(Context context, command::PlaceOrder command)
{
    // The gate runs first, so it sees the order as the command brought it, before an account or a
    // client order id is filled in.
    if (!passes_order_gate(*context, command.order, command.request_id, OrderOperation::Place))
        co_return;
    if (!fill_account(*context, command.order.account_id, command.request_id, OrderOperation::Place))
        co_return;
    // The id must be in place before write_json builds the body. The body is built once, so a
    // second send after a 401 carries the same id.
    give_client_order_id(command.order.client_id);
    auto answer = co_await post_order(
        *context, command.request_id, OrderOperation::Place, "/v1/orders", core::write_json(command.order));
    if (!answer)
        co_return;
    auto report = core::read_place_reply(*answer);
    std::optional<std::string> error;
    // The request itself succeeded here, so a refusal is reported as OrderPlaced with accepted
    // false, not as OrderRequestFailed. The error stays empty for an accepted order even if the
    // report carries a text.
    if (!report.accepted)
        error = report.text.value_or("The order was not accepted.");
    context->send(event::OrderPlaced { command.request_id, report.accepted, report.order_id, error, report });
}

// Places a group of linked orders in one request. It follows the steps of a plain order, but the
// account and the client order id sit in whichever payload the variant holds, and the answer is
// read according to the order's type.
Task run_order_command(Context context, command::PlaceAdvancedOrder command)
{
    if (!passes_order_gate(*context, command.order, command.request_id, OrderOperation::Place))
        co_return;
    // Looked up before anything is sent: the kind is needed to parse the answer, and with an
    // unknown one an order could be placed whose answer could not be read.
    auto const kind = reply_kind(command.order.type);
    if (!kind) {
        context->send(event::OrderRequestFailed {
            command.request_id, OrderOperation::Place, "Unknown linked order type " + command.order.type });
        co_return;
    }
    // A group built without an account goes for the selected one, as a plain order does.
    auto& account_id
        = std::visit([](auto& payload) -> std::string& { return payload.account_id; }, command.order.payload);
    // account_id refers into the payload itself, so the account filled in here is the one
    // write_json sends.
    if (!fill_account(*context, account_id, command.request_id, OrderOperation::Place))
        co_return;
    std::visit([](auto& payload) { give_client_order_id(payload.client_id); }, command.order.payload);
    auto answer = co_await post_order(
        *context, command.request_id, OrderOperation::Place, "/v1/orders/advanced", core::write_json(command.order));
    if (!answer)
        co_return;
    auto const reply = core::parse_advanced_order_reply(*kind, *answer);
    auto report = core::advanced_order_outcome(reply, command.order);
    std::optional<std::string> error;
    if (!report.accepted)
        error = report.text.value_or("The linked order was not accepted.");
    // Copied out before report is moved into the event, so the flag does not depend on the order
    // in which the members are filled.
    bool const accepted = report.accepted;
    context->send(event::OrderPlaced { command.request_id, accepted, reply.list_id, error, std::move(report) });
}

// Changes a standing order. Unlike a place, it is given no client order id here.
Task run_order_command(Context context, command::ReplaceOrder command)
{
    if (!passes_order_gate(*context, command.request, command.request_id, OrderOperation::Replace))
        co_return;
    if (!fill_account(*context, command.request.account_id, command.request_id, OrderOperation::Replace))
        co_return;
    auto answer = co_await post_order(
        *context, command.request_id, OrderOperation::Replace, "/v1/orders/replace", core::write_json(command.request));
    if (!answer)
        co_return;
    auto const reply = core::read_replace_reply(*answer);
    std::optional<std::string> error;
    if (!reply.success)
        error = reply.message.value_or("The order was not replaced.");
    // The cast copies only the terms part of the request, so the event tells its receiver which
    // terms were asked for.
    context->send(event::OrderReplaced {
        command.request_id, reply.success, reply.id, error, static_cast<core::OrderTermsWire>(command.request) });
}

Task run_order_command(Context context, command::CancelOrder command)
{
    // The cancel goes out for the account selected at this moment; there is no order gate and no
    // fill_account step, since the request is built from the order record and this account.
    auto account = context->rest->selected_account_id();
    if (!account) {
        context->send(
            event::OrderRequestFailed { command.request_id, OrderOperation::Cancel, std::string(no_account) });
        co_return;
    }
    auto const request = core::to_cancel_request(command.order, *account);
    auto answer = co_await post_order(
        *context, command.request_id, OrderOperation::Cancel, "/v1/orders/cancel", core::write_json(request));
    if (!answer)
        co_return;
    auto const reply = core::read_cancel_reply(*answer);
    context->send(event::OrderCancelResult { reply.success, reply.id, reply.message, command.request_id });
}

// Asks for one page of up to 100 past orders, newest first, leaving out today's. Generation and
// cursor are handed back with success and failure alike, so the receiver can match the answer to
// its request.
Task fetch_order_history(Context context, command::FetchOrderHistory command)
{
    auto account = context->rest->selected_account_id();
    if (!account) {
        context->send(event::OrderHistoryFailed { std::string(no_account), command.generation, command.cursor });
        co_return;
    }
    // The account and both dates are percent-encoded because they are free text inside a URL; the
    // cursor is a number and needs no encoding.
    std::string const path = "/v2/accounts/" + percent_encode(*account)
        + "/orders/history?order_by=desc&exclude_today=true&limit=100&cursor=" + std::to_string(command.cursor)
        + "&from=" + percent_encode(command.from) + "&to=" + percent_encode(command.to);
    auto answer
        = co_await call_api<core::OrderPage>(*context->rest, HttpMethod::Get, path, std::nullopt, decode_order_page);
    if (!answer) {
        context->send(event::OrderHistoryFailed { answer.error().message, command.generation, command.cursor });
        co_return;
    }
    std::uint32_t next_cursor = 0;
    // A cursor that is missing, negative or above 4294967295 goes out as 0. Without the range
    // check the cast would wrap, turning 4294967297 into 1, which would look like a real position.
    if (auto const value = answer->next_cursor; value && *value >= 0 && *value <= UINT32_MAX)
        next_cursor = static_cast<std::uint32_t>(*value);
    context->send(
        event::OrderHistoryPage { std::move(answer->orders), command.generation, command.cursor, next_cursor });
}

} // namespace kovex::net::detail
