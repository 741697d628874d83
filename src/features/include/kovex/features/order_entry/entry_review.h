// The order entry's review screen: the orders about to go out with the broker's preview of
// each, the send mode's notes and the totals with the buying power after the trade. Drawn from
// the view's Review stage and the account's balances on every frame; it keeps nothing.
#pragma once

#include <kovex/features/order_entry/entry_view.h>
#include <kovex/features/order_ticket/ticket_view_texts.h>

#include <kovex/core/accounts/balances.h>

#include <gui/element.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::features::order_entry {

// "If it fills" and the like, for the summary's caption.
std::string review_scenario(core::Grouping grouping, std::size_t order_count);
// The note of a send mode, when it has one.
std::optional<std::string_view> review_mode_note(core::Grouping grouping);
// "Row 2 · Child 1" in the linked modes, else "Row 2"; `index` counts from 0.
std::string review_card_title(std::size_t index, core::Grouping grouping, PlanRoleOf role);
// The buying power left once the previewed orders are in: the power less the send's buying-power
// effect as the previews gave it (`core::resulting_buying_power`). None without a power.
std::optional<double> review_resulting_power(
    std::optional<double> power, SendPlan const& plan, std::vector<PreviewEntry> const& entries);
// A sent price as the review shows it: the price alone for an absolute input, else the input's
// label, for a TRG input " of " the parent's price ("est. ask " or "est. bid " before a parent
// priced at its quote), then " · " and the price: "MARK+0.05 · 150.05", "TRG+1% of 100.00 · 101.00".
std::string price_input_text(core::PricedInput const& cell, bool option);
// The multi-leg net price as sent, after its source's label when it came from MARK or NAT:
// "MARK · 2.52 cr".
std::string net_price_text(SendPlan const& plan, double price, bool sell);
// "•••• 6789"; a number of four characters or fewer as it is; "—" without a number.
using order_ticket::mask_account_number;
// The ticket's amount text: "$1,234.50", "$-12.00" or "—".
using order_ticket::format_amount_or_dash;

// The review body, element id "oe-review"; an empty element in any other stage.
gui::AnyElement render_entry_review(OrderEntryView& view, gui::Window& window, gui::Context<OrderEntryView>& cx);

} // namespace kovex::features::order_entry
