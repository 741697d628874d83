// The positions table's rows as they are derived from the stores: one row per open position,
// positions sharing an underlying gathered under a group header, live prices and profit and
// loss, the working exits of each position, and the totals. A full build works from the
// positions, the orders and the quotes; a quote that moves only re-prices the rows of its
// symbol (and the header of its group), keeping everything the positions and orders decided.
#pragma once

#include <kovex/app/ports/network_port.h>
#include <kovex/app/stores/market_store.h>
#include <kovex/app/stores/symbol_map.h>
#include <kovex/core/accounts/positions.h>
#include <kovex/core/clock.h>
#include <kovex/core/market/quote.h>
#include <kovex/core/orders/order_record.h>
#include <kovex/core/orders/working_orders.h>
#include <kovex/features/positions/positions_quote_slots.h>
#include <kovex/features/positions/positions_totals.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kovex::features::positions {

// Below Position (2) a row is a group header.
enum class PositionRowKind : std::uint8_t { CollapsedGroup = 0, ExpandedGroup = 1, Position = 2, Holding = 4 };

inline bool is_group_header(PositionRowKind kind)
{
    return static_cast<std::uint8_t>(kind) < 2;
}

// An option contract's strike and side, read from its symbol once when its row is built, so
// that a quote of its underlying decides whether it is in the money without parsing it again.
struct ContractTerms {
    double strike { 0 };
    bool is_call { false };
};

struct PositionRow {
    std::optional<double> quantity; // signed; absent on group headers
    std::optional<double> last; // the price of the row's quote (the underlying's on a header)
    std::optional<double> average_price;
    std::optional<double> pnl_open;
    std::optional<double> pnl_today;
    std::optional<double> pnl_realized;
    std::optional<double> market_value;
    std::optional<double> cost_basis;
    // The row's quote where the market store keeps it (the underlying's on a header), none before
    // the first. Set by every build and re-pricing; a removal from the store re-prices each row
    // whose quote went, so no row keeps one the store dropped.
    core::Quote const* quote { nullptr };
    std::optional<core::PositionRecord> position; // absent on group headers
    // The New York date the position was opened on, read from its `created_at` when the row is
    // built rather than on every quote.
    std::optional<std::chrono::year_month_day> opened;
    std::string group_key; // the underlying
    std::string label;
    std::optional<core::PositionExits> exits;
    std::optional<ContractTerms> contract; // of an option contract's symbol
    bool can_buy_more { false };
    bool in_the_money { false };
    bool tickable { false };
    PositionRowKind kind { PositionRowKind::Position };
};

struct PositionsSummary {
    std::optional<double> pnl_open;
    std::optional<double> pnl_today;
    std::optional<double> pnl_realized;
    std::optional<double> market_value;
    std::optional<double> cost_basis;
    std::size_t open_count { 0 };

    bool operator==(PositionsSummary const&) const = default;
};

// What the cursor and the row menu hold on to across rebuilds.
namespace row_key {
struct Group {
    std::string underlying;
    bool operator==(Group const&) const = default;
};
struct Position {
    std::string symbol;
    bool operator==(Position const&) const = default;
};
} // namespace row_key
using PositionRowKey = std::variant<row_key::Group, row_key::Position>;

// A header's group key, a position row's symbol; none for a position row without a position.
std::optional<PositionRowKey> row_key_of(PositionRow const& row);
// The first row with that key.
std::optional<std::size_t> find_row_by_key(std::span<PositionRow const> rows, PositionRowKey const& key);

// The row of one position, not yet placed in a group: kind Position, labelled with its display
// symbol, no exits, not in the money, not tickable.
PositionRow build_position_row(
    core::PositionRecord const& position, core::Quote const* quote, std::chrono::year_month_day today);

// An option contract's strike and side, read once when its row is built; none for a symbol that
// is no option contract.
std::optional<ContractTerms> contract_terms(std::string_view symbol);
// A call above its strike or a put below it, strictly; false for no contract and without the
// underlying's price.
bool contract_in_the_money(std::optional<ContractTerms> const& contract, std::optional<double> underlying_last);

// The option positions whose underlying holds at least two option positions of known, non-zero
// quantity: the contracts that may be ticked together for one close.
std::set<std::string> tickable_contracts(std::span<core::PositionRecord const> open);

// The take-profit and stop-loss exits of each open position among the working orders (an option
// position's are the orders on its underlying with its contract as their one leg), by position
// symbol; a position without any has no entry, nor does an option position whose symbol is no
// option contract.
using PositionExitsMap = app::SymbolMap<core::PositionExits>;
PositionExitsMap collect_position_exits(
    std::span<core::PositionRecord const> open, std::span<core::OrderRecord const* const> orders);

// Today in US Eastern market time.
std::chrono::year_month_day market_today(core::Clock const& clock);

// The positions of one underlying as the rows show them: members in display order (stock
// before options, then by symbol), each built as a lone row; `first_row` is where the group
// starts in the table's rows. A re-pricing keeps a shown member's quote in its table row only
// (the member keeps the figures its header sums).
struct PositionGroup {
    std::string underlying;
    std::vector<PositionRow> members;
    std::size_t first_row { 0 };
    std::size_t first_slot { 0 }; // in the book's quote slots: its underlying's, then its members'
    bool collapsed { false };

    bool grouped() const { return members.size() >= 2; }
};

// What a quote of one symbol re-prices: the position of that symbol, the group whose
// underlying it is, or both (a stock held beside its options); neither for a symbol the rows
// do not read.
struct QuoteTarget {
    std::optional<std::pair<std::size_t, std::size_t>> member; // (group, member)
    std::optional<std::size_t> group;

    bool empty() const { return !member && !group; }
};

// A symbol by its place in a build's `symbols`, what its quote re-prices, and the slot of that
// quote in the book's quote slots (its position's, else its underlying's).
struct SymbolTarget {
    std::size_t place { 0 };
    QuoteTarget target;
    std::size_t slot { 0 };
};

// What the last full build decided from the positions and the orders, kept so that a quote
// needs only to re-price.
struct PositionsBook {
    std::vector<PositionGroup> groups; // by underlying, byte-wise ascending
    app::SymbolMap<std::pair<std::size_t, std::size_t>> member_of; // position symbol → (group, member)
    app::SymbolMap<std::size_t> group_of; // underlying → group
    // The symbols of the build's `symbols` with their targets, looked up once per build so that
    // a busy tick finds its rows without reading symbol text; in the order of the groups and
    // their members, so that it walks the rows in order. An underlying listed again after its
    // stock's position is left out: it is re-priced once.
    std::vector<SymbolTarget> targets;
    // Where the market store keeps the quotes of the groups' underlyings and members, found by
    // text once; the store must be the one a re-pricing is given, or the slots are found again.
    QuoteSlots quotes;
    std::set<std::string> tickable;
    PositionExitsMap exits;
    std::optional<double> flat_realized; // the flat and closed positions' realized P&L
    std::size_t open_count { 0 };
    TotalsTree totals; // a leaf per group: its header's or its lone row's money
    std::chrono::year_month_day today {};
};

struct PositionsRowsInputs {
    std::vector<core::PositionRecord> positions; // the store's; taken in symbol order
    std::vector<core::PositionRecord> closed; // those the store keeps as closed
    std::span<core::OrderRecord const* const> orders; // newest first
    app::MarketStore const* market { nullptr };
    std::set<std::string> collapsed_groups;
    std::chrono::year_month_day today {};
};

struct PositionsRowsBuild {
    PositionsBook book;
    std::vector<PositionRow> rows;
    PositionsSummary summary;
    bool any_tickable { false };
    bool has_groups { false };
    // The quotes the rows read: the open positions' symbols, then each option's underlying once.
    std::vector<std::string> symbols;
    std::vector<app::MarketDataWish> wishes;
    std::vector<std::pair<std::string, double>> open_quantities;
};

PositionsRowsBuild build_positions_rows(PositionsRowsInputs const& inputs);

// The money columns of one row, as the totals sum them.
RowTotals row_totals(PositionRow const& row);

// What a quote of `symbol` re-prices, by the book's maps.
QuoteTarget quote_target(PositionsBook const& book, std::string_view symbol);

// Re-prices the rows that read the quotes of `changed` symbols (or targets): each position of such a
// symbol is built again, a group whose underlying changed gets its in-the-money flags again,
// and the header of every group touched is summed again; the summary follows from the book's
// totals, updated along the touched groups' leaves only. Returns how many rows were built.
std::size_t reprice_positions_rows(PositionsBook& book, std::vector<PositionRow>& rows, PositionsSummary& summary,
    std::span<QuoteTarget const> changed, app::MarketStore const& market);
std::size_t reprice_positions_rows(PositionsBook& book, std::vector<PositionRow>& rows, PositionsSummary& summary,
    std::span<std::string_view const> changed, app::MarketStore const& market);
std::size_t reprice_positions_rows(PositionsBook& book, std::vector<PositionRow>& rows, PositionsSummary& summary,
    std::span<std::string const> changed, app::MarketStore const& market);

} // namespace kovex::features::positions
