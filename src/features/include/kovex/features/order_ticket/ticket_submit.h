// The ticket's submit: the review rule, the one network command a filled-in ticket turns into,
// the review and preview steps with their confirmation, and what each answer makes of the
// ticket. A request waits at most the REST time limit for its answer and is never resent.
#pragma once

#include <kovex/features/order_ticket/order_ticket.h>

#include <tl/expected.hpp>

#include <chrono>
#include <string>
#include <string_view>

namespace kovex::features::order_ticket {

// A review or preview can be confirmed this long after it showed.
inline constexpr auto review_confirm_delay = std::chrono::milliseconds(300);

inline constexpr std::string_view no_answer_text = "No answer from the server. Check Orders before sending again.";

// The order may go without a review: skip preview on, and a protect or an estimated cost below the
// review amount. An order whose cost cannot be estimated is reviewed.
bool review_may_be_skipped(OrderTicket const& ticket, gui::App& app);
// The same with the estimate already worked out.
bool review_may_be_skipped(OrderTicket const& ticket, std::optional<double> estimate);

// The skip flag a submit takes: the drawing's place-directly decision and the rule again now.
bool submit_skips_review(OrderTicket const& ticket, gui::App& app);

// The ticket's own plain order, or the message of the first check it fails.
tl::expected<core::OrderDraft, std::string> build_single_order_draft(OrderTicket const& ticket, gui::App& app);

PreparedSubmission prepare_submission(core::OrderDraft draft, OrderTicket const& ticket, gui::App& app);

void submit_ticket(OrderTicket& ticket, bool skip_review, gui::Window& window, gui::Context<OrderTicket>& cx);
void confirm_ticket_review(OrderTicket& ticket, gui::Context<OrderTicket>& cx);
void back_to_form(OrderTicket& ticket, gui::Context<OrderTicket>& cx);

void send_prepared_order(OrderTicket& ticket, PreparedSubmission submission, gui::Context<OrderTicket>& cx);
void send_order_update(OrderTicket& ticket, PreparedSubmission submission, gui::Context<OrderTicket>& cx);

// Takes the next request id, waits for it, and gives up with the no-answer text after the REST
// time limit while the ticket still waits for that id.
std::uint64_t take_ticket_request_id(OrderTicket& ticket, gui::Context<OrderTicket>& cx);

// Result(text); while the ticket is not shown the text is also raised as a notification.
void fail_with_notice(OrderTicket& ticket, std::string text, gui::Context<OrderTicket>& cx);

// An order answer routed to the ticket: acted on only while the ticket waits for its id.
void apply_order_result(
    OrderTicket& ticket, net::NetEvent const& answer, gui::Window& window, gui::Context<OrderTicket>& cx);

} // namespace kovex::features::order_ticket
