// The order entry's texts: the notices after a send, the refusals of handed-over orders, the
// sentence for rows that cannot be priced, the one-line order descriptions, and the uniform
// access to a row's cell texts with the lists the grid builds from them.
#pragma once

#include <kovex/app/ports/network_port.h>
#include <kovex/features/order_entry/entry_plan.h>

#include <kovex/core/order_entry/order_entry_row.h>
#include <kovex/core/order_entry/order_entry_send.h>
#include <kovex/core/orders/order_request.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kovex::features::order_entry {

// The most rows the order entry stages.
inline constexpr std::size_t max_entry_rows = 12;

inline constexpr std::string_view review_open_refusal = "Close the Order Entry review to add orders";
inline constexpr std::string_view sending_refusal = "Order Entry is sending; the order wasn't added";
// "Order Entry holds at most 12 orders; the order wasn't added".
std::string full_entry_refusal();

inline constexpr std::string_view account_changed_text = "The account changed. Review the orders again.";
inline constexpr std::string_view positions_loading_text = "Positions are still loading";
inline constexpr std::string_view positions_failed_text = "Positions couldn't be loaded";
inline constexpr std::string_view prices_moved_text = "Prices moved — review again";
// The note of a row whose order was sent and never answered within the REST time limit.
inline constexpr std::string_view no_answer_text = "No answer from the server. Check Orders before sending again.";

// What a batch send's answers came to: `refused` counts every order that did not go in, of
// which `maybe_in` failed to send (the server may still have taken them).
struct SendTally {
    std::size_t went { 0 };
    std::size_t refused { 0 };
    std::size_t maybe_in { 0 };
};

// The notice after a batch in which not every order went in.
std::string send_result_summary(SendTally tally);

// The single message, or "Row N can't be priced now: ..." with N the 1-based place of the first
// problem's row (0 when it is no longer staged).
std::string plan_failure_text(PlanFailure const& failure, std::span<core::EntryRow const> rows);

// The failure text without its trailing periods.
std::string without_final_periods(std::string_view text);

// The notices after a group or multi-leg send; `label` is the send mode's label.
std::string group_send_failed_text(std::string_view label, bool multi_leg, std::string_view reason);
std::string group_refused_text(std::string_view label, bool multi_leg, std::optional<std::string_view> reason);

// "BUY 100 AAPL Lmt 12.50 Day".
std::string single_order_line(core::OrderDraft const& order);
// "BUY 2 SPY 3-leg Lmt 1.20 cr Day".
std::string multi_leg_order_line(core::OrderDraft const& order);
// "1 order", "0 orders", "12 orders".
std::string order_count_text(std::size_t count);
// core::format_debit_credit for the order's side: the magnitude with " db" (paid) or " cr"
// (collected), the suffix following the unrounded amount; "0.00" for exactly 0.
std::string format_signed_offset(double net_price, bool sell);

// Cells 0 quantity, 1 symbol, 2 expiry, 3 strike, 4 price, 5 aux price; any other is empty
// and cannot be written.
std::string entry_row_cell_text(core::EntryRow const& row, core::EntryCell cell);
void set_entry_row_cell_text(core::EntryRow& row, core::EntryCell cell, std::string text);

// The contract symbol of every row that has one, in row order.
std::vector<std::string> entry_row_symbols(std::span<core::EntryRow const> rows);
// Sorted, without repeats, each wanting quotes only; an option symbol is marked as one.
std::vector<app::MarketDataWish> entry_subscription_entries(std::vector<std::string> symbols);

// The rows whose option contract the loaded option data contradicts: (root, parsed expiry).
std::vector<std::pair<std::string, std::optional<std::string>>> entry_option_requests(
    std::span<core::EntryRow const> rows, core::OptionDataCache const& cache);

// Every row's problems under the send mode, tagged with the row, rows in order.
std::vector<RowProblem> entry_row_issues(
    std::span<core::EntryRow const> rows, core::Grouping grouping, MarketReads const& reads);

// Per row in row order, the problems found for it (message and cell), in the list's order.
std::vector<std::vector<std::pair<std::string, core::EntryCell>>> issues_by_row(
    std::span<core::EntryRow const> rows, std::span<RowProblem const> problems);

} // namespace kovex::features::order_entry
