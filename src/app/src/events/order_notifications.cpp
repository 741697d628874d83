// Texts, kinds and sounds of the order notifications.
#include <kovex/app/events/order_notifications.h>
#include <kovex/core/format.h>
#include <kovex/core/number_text.h>
#include <kovex/core/orders/order_label.h>

#include <fmt/format.h>

namespace kovex::app {

namespace {

using kit::NotificationKind;

// Turns order events into a PendingNotification made of a kind, a message and a sound. Status
// changes go through order_update_notification, which returns nothing for most statuses it doesn't
// name; answers to order requests go through the order_result_notification overloads, which return
// one on success and on failure alike. Where those take an order, the pointer may be null, and the
// message then goes without the order's label. Nothing here keeps state or queues the result.
std::string_view side_text(core::OrderSide side)
{
    return side == core::OrderSide::Sell ? "SELL" : "BUY";
}

// 12.5 becomes "$12.50". Without an average price the text is a dash, so the message around it
// still reads as a full sentence.
std::string fill_price_text(std::optional<double> average_price)
{
    if (!average_price)
        return "\u2014";
    return fmt::format("${:.2f}", *average_price);
}

// The text when present, else the fallback.
std::string text_or(std::optional<std::string> const& text, std::string_view fallback)
{
    return text ? *text : std::string(fallback);
}

// "{done} ({label})" with the order's label when the order is known.
std::string with_order_label(std::string_view done, core::OrderRecord const* order)
{
    return order ? fmt::format("{} ({})", done, order_notice_label(*order)) : std::string(done);
}

// The order with the quantity and prices a replace gave it; a price the replace leaves out goes.
core::OrderRecord with_terms(core::OrderRecord order, core::OrderTermsWire const& terms)
{
    // A missing text and a text that parse_number can't read both end as no price.
    auto const price
        = [](std::optional<std::string> const& text) { return text ? core::parse_number(*text) : std::nullopt; };
    // Unlike the prices, a quantity that doesn't parse leaves the old one in place. An order of 10
    // with limit 5, given the terms qty "12" and no price, comes out as 12 without a limit price.
    if (auto const quantity = core::parse_number(terms.qty))
        order.quantity = *quantity;
    order.limit_price = price(terms.price);
    order.stop_price = price(terms.stop_price);
    return order;
}

std::string_view operation_failure_label(net::OrderOperation operation)
{
    switch (operation) {
    case net::OrderOperation::Preview: return "Preview failed";
    case net::OrderOperation::Place: return "Order failed";
    case net::OrderOperation::Cancel: return "Cancel failed";
    case net::OrderOperation::Replace: return "Update failed";
    }
    // Reached only by a value outside the cases above. The switch has no default, so a compiler
    // can warn when a new operation lacks its text.
    return "Order failed";
}

} // namespace

std::string order_notice_label(core::OrderRecord const& order)
{
    auto label = fmt::format("{} {} {}", side_text(order.side), core::format_decimal_trimmed(order.quantity),
        core::order_symbol_label(order));
    // The limit price wins when both are set: limit 10 and stop 9 give "@ $10.00". With neither,
    // the label ends after the symbol.
    if (auto const price = order.limit_price ? order.limit_price : order.stop_price)
        label += " @ " + fill_price_text(price);
    return label;
}

// The result points into the caller's span and is valid only as long as that storage. The first
// order that matches by either id wins.
core::OrderRecord const* find_order_by_any_id(std::span<core::OrderRecord const> orders, std::string_view id)
{
    // Without this check an empty id would match an order whose own id or cl_ord_id is an empty
    // string.
    if (id.empty())
        return nullptr;
    for (auto const& order : orders)
        if (order.id == id || order.cl_ord_id == id)
            return &order;
    return nullptr;
}

std::optional<PendingNotification> order_update_notification(core::OrderRecord const& order)
{
    auto const side = side_text(order.side);
    auto const instrument = core::order_symbol_label(order);
    switch (order.status) {
    // The filled quantity appears twice, first as the amount and then against the ordered
    // quantity: 40 of 100 reads "BUY 40 ... partially filled (40/100)".
    case core::OrderStatus::PartiallyFilled:
        return pending_notification(NotificationKind::Info,
            fmt::format("{} {} {} partially filled ({}/{})", side, core::format_decimal_trimmed(order.filled_quantity),
                instrument, core::format_decimal_trimmed(order.filled_quantity),
                core::format_decimal_trimmed(order.quantity)),
            NotificationSound::Silent);
    // A complete fill names the ordered quantity, not filled_quantity, and the average price, not
    // the limit price.
    case core::OrderStatus::Filled:
        return pending_notification(NotificationKind::Success,
            fmt::format("{} {} {} filled @ {}", side, core::format_decimal_trimmed(order.quantity), instrument,
                fill_price_text(order.average_price)),
            NotificationSound::Alert);
    case core::OrderStatus::Rejected:
        return pending_notification(NotificationKind::Error,
            fmt::format("{} {} rejected: {}", side, instrument, text_or(order.reject_reason, "unknown")),
            NotificationSound::Beep);
    // Other statuses raise no notification, so the caller has to handle an empty result.
    default: return std::nullopt;
    }
}

PendingNotification order_result_notification(net::event::OrderPlaced const& answer, core::OrderRecord const* order)
{
    if (answer.ok)
        return pending_notification(
            NotificationKind::Success, with_order_label("Order placed", order), NotificationSound::Alert);
    return pending_notification(
        NotificationKind::Error, text_or(answer.error, "Order rejected"), NotificationSound::Beep);
}

PendingNotification order_result_notification(net::event::OrderReplaced const& answer, core::OrderRecord const* order)
{
    if (answer.ok) {
        // The label shows the new terms when both the order and the terms are there, and the order
        // as passed otherwise. with_terms works on a copy, so the caller's order stays unchanged;
        // the copy is kept in a local because its address is used below.
        auto const changed = order && answer.terms ? std::optional(with_terms(*order, *answer.terms)) : std::nullopt;
        return pending_notification(NotificationKind::Success,
            with_order_label("Order update sent", changed ? &*changed : order), NotificationSound::Alert);
    }
    return pending_notification(NotificationKind::Error,
        fmt::format("Update rejected: {}", text_or(answer.error, "Order could not be updated")),
        NotificationSound::Beep);
}

PendingNotification order_result_notification(
    net::event::OrderCancelResult const& answer, core::OrderRecord const* order)
{
    // Success is worded as a request and stays silent, while a placed or replaced order sounds the
    // alert.
    if (answer.ok)
        return pending_notification(
            NotificationKind::Success, with_order_label("Cancel requested", order), NotificationSound::Silent);
    return pending_notification(
        NotificationKind::Error, text_or(answer.message, "Cancel rejected"), NotificationSound::Beep);
}

// No order is passed here, so the operation's name gives the context: a failed cancel reads
// "Cancel failed: " and then the message.
PendingNotification order_result_notification(net::event::OrderRequestFailed const& answer)
{
    return pending_notification(NotificationKind::Error,
        fmt::format("{}: {}", operation_failure_label(answer.operation), answer.message), NotificationSound::Beep);
}

} // namespace kovex::app
