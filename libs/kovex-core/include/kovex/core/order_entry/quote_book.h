// The quotes and positions a pricing pass works from, and the pricing of order-entry rows:
// the reference price that children follow with TRG, rows as staged orders, the freezing of
// TRG prices and the review's price texts.
#pragma once

#include <kovex/core/linked_orders/linked_group.h>
#include <kovex/core/order_entry/order_entry_row.h>
#include <kovex/core/order_entry/price_input.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kovex::core {

// Defined with the send modes (order_entry_send.h), which price rows with this header.
enum class Grouping : std::uint8_t;

struct QuoteSnapshot {
    std::optional<double> last; // quote_price of the symbol's Quote
    std::optional<double> bid;
    std::optional<double> ask;
    double position { 0 }; // signed quantity held

    bool operator==(QuoteSnapshot const&) const = default;
};

struct QuoteBook {
    std::unordered_map<std::string, QuoteSnapshot> quotes; // keys with ASCII letters upper-cased
};

QuoteBook new_quote_book();
void insert_quote(QuoteBook& book, std::string_view symbol, QuoteSnapshot snapshot);
QuoteBook with_quote(QuoteBook book, std::string_view symbol, QuoteSnapshot snapshot);

// An empty snapshot (no prices, position 0) for a symbol the book does not hold.
QuoteSnapshot quote_for_symbol(QuoteBook const& book, std::string_view symbol);

// `position` plus the signed quantity of `earlier` when it trades `symbol` (sells negative).
double position_after_order(std::string_view symbol, double position, StagedOrder const* earlier);

enum class ParentPriceKind : std::uint8_t { Limit = 0, Stop = 1, Ask = 2, Bid = 3 };

// The price of a parent row that its children's TRG prices follow.
struct ParentReference {
    double price { 0 };
    ParentPriceKind kind { ParentPriceKind::Limit };

    bool operator==(ParentReference const&) const = default;
};

std::optional<ParentReference> parent_reference_price(EntryRow const& row, PricingQuote const& quote);

// Why the children of `first_row` cannot be priced.
std::string trg_unpriced_message(EntryRow const& first_row);

// `position` is the signed quantity held in the row's contract; `parent_price` is what a TRG
// price follows. Nothing when the row cannot be sent as it stands.
std::optional<StagedOrder> row_order(
    EntryRow const& row, PricingQuote const& quote, double position, std::optional<double> parent_price);

// The first row as it was before a change of the rows or of the send mode.
struct ParentData {
    std::uint64_t first_row_id { 0 };
    std::optional<std::string> contract; // row_contract_symbol of the first row
    std::optional<ParentReference> reference;
    std::unordered_map<std::uint64_t, double> followed_prices; // by row id: the parent price each child followed
};

// Rewrites the TRG price cells of the rows that no longer follow a parent as absolute prices
// (empty when they cannot be priced); returns the rewritten cells in row order.
std::vector<std::pair<std::uint64_t, EntryCell>> freeze_trg_prices(
    std::span<EntryRow> rows, Grouping grouping, ParentData const& parent);

// "1.25 × 1.30", or "—" unless both are present.
std::string format_bid_ask(PricingQuote const& quote);

} // namespace kovex::core
