// The order entry's staged send: the review of its preview costs, the comparison that keeps a
// review from being reused for another send, and the results of a send applied to the rows.
#pragma once

#include <kovex/core/linked_orders/advanced_order_outcome.h>
#include <kovex/core/linked_orders/linked_group.h>
#include <kovex/core/order_entry/order_entry_multileg.h>
#include <kovex/core/order_entry/order_entry_row.h>
#include <kovex/core/order_entry/order_entry_send.h>
#include <kovex/core/order_entry/price_input.h>
#include <kovex/core/order_entry/quote_book.h>
#include <kovex/core/orders/order_defaults.h>
#include <kovex/core/orders/order_reply.h>
#include <kovex/core/orders/order_request.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kovex::core {

// One price cell of a staged row as it was priced for the send.
struct PricedInput {
    PriceInput input;
    std::optional<ParentReference> parent; // only when the input follows TRG
    double price { 0 };
};

struct SentRow {
    OrderDraft order;
    std::optional<PricedInput> limit;
    std::optional<PricedInput> stop;
    std::uint64_t row_id { 0 };
};

struct StagedSend {
    Grouping grouping { Grouping::Single };
    std::vector<SentRow> rows; // in row order
    std::optional<std::string> text;
    std::optional<LinkedGroup> linked_group;
    std::optional<OrderDraft> multileg_order;
    std::optional<double> value_estimate;
    std::string account_id; // the account the send was prepared for
};

struct SendFailure {
    std::string message;
    bool uncertain { false }; // whether the orders went in is not known
};

// A success carries the broker's reply, plain or linked.
using SendOutcome = std::variant<SendFailure, AdvancedOrderOutcome>;

struct RowResult {
    std::uint64_t row_id { 0 };
    std::optional<std::string> notice; // absent: the row's order went in
    bool uncertain { false };

    bool operator==(RowResult const&) const = default;
};

struct ApplyCounts {
    std::size_t went_in { 0 };
    std::size_t noticed { 0 };
    std::size_t uncertain { 0 }; // among the noticed rows

    bool operator==(ApplyCounts const&) const = default;
};

struct AppliedOutcome {
    ApplyCounts counts;
    std::vector<std::pair<std::uint64_t, EntryCell>> rewritten_cells;
};

// The preview of one row; absent costs mean the preview failed.
struct RowPreview {
    std::uint64_t row_id { 0 };
    std::optional<PreviewCosts> costs;
};

struct ReviewCosts {
    std::optional<double> cost;
    std::optional<double> commission;
    std::optional<double> fees;
    std::optional<double> buying_power_effect;

    bool operator==(ReviewCosts const&) const = default;
};

std::optional<std::string> send_result_text(SendOutcome const& outcome);

std::vector<RowResult> row_results(StagedSend const& send, SendOutcome const& outcome);

// Writes the row's TRG price cells as the absolute prices sent for its order (empty when its
// order carried none, or the send holds no order of the row); returns the cells rewritten.
std::vector<EntryCell> fix_trigger_prices(EntryRow& row, StagedSend const& send);

// Rows without a notice leave the list; the others keep the notice.
ApplyCounts apply_row_results(std::vector<EntryRow>& rows, std::span<RowResult const> results);

// Applies the results; a linked send that went in only in part freezes its rows' TRG prices
// at the prices sent, marks them for checking and returns the send mode to Single.
AppliedOutcome apply_send_outcome(
    std::vector<EntryRow>& rows, Grouping& grouping, StagedSend const& send, SendOutcome const& outcome);

// Whether it is certain that a send's orders went in (or did not).
enum class Certainty : std::uint8_t { Certain, Uncertain };

// Replaces the row's notice when there is one; an uncertain notice marks the row for checking.
void apply_row_notice(EntryRow& row, std::optional<std::string> notice, Certainty certainty);

// Whether the two sends would send the same orders from the same account.
bool same_send(StagedSend const& a, StagedSend const& b);

ReviewCosts review_costs(StagedSend const& send, std::span<RowPreview const> previews);

// Back to the defaults after a multi-leg send that left no notice; true when that changed them.
bool reset_multileg_after_send(
    MultiLegOrder& settings, StagedSend const& send, ApplyCounts const& counts, OrderDefaults const& defaults);

} // namespace kovex::core
