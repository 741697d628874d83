// The order entry's review and sending: the Send button and the review action, the previews
// that fill the review, the confirmation, the commands with their request ids, and what each
// answer makes of the rows. A send without every answer after the REST time limit marks the
// rows still waiting as may-have-gone-in; nothing is ever resent by itself.
#pragma once

#include <kovex/features/order_entry/entry_view.h>
#include <kovex/features/shared/activating_click.h>

#include <chrono>
#include <optional>

namespace kovex::features::order_entry {

// A review can be confirmed this long after it opened.
inline constexpr auto review_confirm_delay = std::chrono::milliseconds(300);

// The Send button. `click` is the press that ended in it, when it was a mouse click: the click
// that only brought its window to the front sends nothing.
void press_entry_send(OrderEntryView& view, std::optional<ActivatingClick> click, gui::Context<OrderEntryView>& cx);

// Always opens the review, also when the Send button would send at once.
void open_entry_review(OrderEntryView& view, gui::Context<OrderEntryView>& cx);
void confirm_entry_send(OrderEntryView& view, gui::Context<OrderEntryView>& cx);
// The review's back button and Escape: back to Editing from Previewing, Review and Notice.
void leave_entry_review(OrderEntryView& view, gui::Context<OrderEntryView>& cx);

// Single, one row that may not have gone in, positions known for an option, and an order value
// below the review amount while skipping the preview is on; an order whose value cannot be
// worked out (no price, not a number) is reviewed.
bool quick_send_allowed(OrderEntryView const& view, gui::App& app);

// Recomputed at every render: whether the Send button sends without the review.
void refresh_quick_send(OrderEntryView& view, gui::App& app);

// True (and the stage a Notice) when the send must wait for the positions.
bool positions_gate(OrderEntryView& view, gui::Context<OrderEntryView>& cx);

// A review can be sent: a linked group (not previewed), or every previewed order answered
// without a failure or a blocking message.
bool review_send_allowed(stage::Review const& review);

void send_entry_orders(OrderEntryView& view, SendPlan plan, gui::Context<OrderEntryView>& cx);

// An order answer routed to the view: acted on only for the ids it waits for.
void handle_entry_send_event(OrderEntryView& view, net::NetEvent const& event, gui::Context<OrderEntryView>& cx);

} // namespace kovex::features::order_entry
