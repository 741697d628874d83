// Open positions of the selected account as the server reports them, the positions table's
// columns and the open and day profit and loss of one position.
#pragma once

#include <kovex/core/enum_names.h>
#include <kovex/core/json.h>
#include <kovex/core/market/quote.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::core {

struct PositionRecord {
    std::string symbol; // for an option, its OCC symbol
    bool is_option { false };
    double quantity { 0 };
    std::optional<double> average_price;
    std::optional<double> unrealized_pl;
    std::optional<double> daily_pl;
    std::optional<double> today_realized_pnl;
    std::optional<double> mtm_realized_pnl;
    std::optional<std::string> created_at; // as sent; not parsed here

    bool operator==(PositionRecord const&) const = default;
};

// None when the value has no string "symbol".
std::optional<PositionRecord> read_position(Json const& value);

// The value itself when it is an array, else its "positions" array; elements without a
// symbol are skipped.
std::vector<PositionRecord> positions_from_json(Json const& value);

// Equal after removing all white space, ASCII letters compared without regard to case.
bool same_symbol_loose(std::string_view a, std::string_view b);

// In catalogue order, which is also the default column order.
enum class PositionColumn : std::uint8_t {
    Qty = 0,
    Last = 1,
    AvgCost = 2,
    Tp = 3,
    Sl = 4,
    PlOpen = 5,
    PlToday = 6,
    DayRealized = 7,
    MktValue = 8,
    CostBasis = 9,
    Close = 10,
    NetChange = 11,
    Open = 12,
    High = 13,
    Low = 14,
    Bid = 15,
    BidSize = 16,
    BidExchange = 17,
    Ask = 18,
    AskSize = 19,
    AskExchange = 20,
    Mark = 21,
    Spread = 22,
    Tick = 23,
    TradeTime = 24,
    QuoteTime = 25,
    AvgVolume = 26,
    Dividend = 27,
    MarketCap = 28,
    Pe = 29,
};

inline constexpr std::size_t position_column_count = 30;

// Stored names and column headers, in catalogue order.
inline constexpr ColumnVocabulary<PositionColumn, position_column_count> position_column_vocabulary { {
    { PositionColumn::Qty, "qty", "Qty" },
    { PositionColumn::Last, "last", "Last" },
    { PositionColumn::AvgCost, "avg_cost", "Avg Cost" },
    { PositionColumn::Tp, "take_profit", "TP" },
    { PositionColumn::Sl, "stop_loss", "SL" },
    { PositionColumn::PlOpen, "pnl_open", "P/L Open" },
    { PositionColumn::PlToday, "pnl_today", "P/L Today" },
    { PositionColumn::DayRealized, "pnl_realized", "Day Realized" },
    { PositionColumn::MktValue, "market_value", "Mkt Value" },
    { PositionColumn::CostBasis, "cost_basis", "Cost Basis" },
    { PositionColumn::Close, "close", "Close" },
    { PositionColumn::NetChange, "net_change", "Net Chng" },
    { PositionColumn::Open, "open", "Open" },
    { PositionColumn::High, "high", "High" },
    { PositionColumn::Low, "low", "Low" },
    { PositionColumn::Bid, "bid", "Bid" },
    { PositionColumn::BidSize, "bid_size", "Bid Size" },
    { PositionColumn::BidExchange, "bid_exchange", "Bid Exch" },
    { PositionColumn::Ask, "ask", "Ask" },
    { PositionColumn::AskSize, "ask_size", "Ask Size" },
    { PositionColumn::AskExchange, "ask_exchange", "Ask Exch" },
    { PositionColumn::Mark, "mark", "Mark" },
    { PositionColumn::Spread, "spread", "Spread" },
    { PositionColumn::Tick, "tick", "Tick" },
    { PositionColumn::TradeTime, "trade_time", "Trade Time" },
    { PositionColumn::QuoteTime, "quote_time", "Quote Time" },
    { PositionColumn::AvgVolume, "avg_volume", "Avg Vol (4W)" },
    { PositionColumn::Dividend, "dividend", "Dividend" },
    { PositionColumn::MarketCap, "market_cap", "Mkt Cap" },
    { PositionColumn::Pe, "pe", "P/E" },
} };
std::string positions_column_title(PositionColumn column);

// True for the columns before "Cost Basis" (column 9).
bool positions_column_default_visible(std::size_t column);

// The contracts' size an option position's prices are multiplied by: 100, and 1 for stock.
double position_multiplier(PositionRecord const& position);

// The open profit and loss at the quote's price (`quote_price`): (price - average price) x
// quantity x `position_multiplier`; none without a price or an average price.
std::optional<double> position_open_pnl(PositionRecord const& position, Quote const* quote);

// `position_open_pnl` while the quote gives a price, else the server's `unrealized_pl`: the
// figure of a view that shows the position before its first quote too.
std::optional<double> position_live_open_pnl(PositionRecord const& position, Quote const* quote);

// The New York date of the position's `created_at`; none when it is absent or unreadable.
std::optional<std::chrono::year_month_day> position_opened_date(PositionRecord const& position);

// Today's profit and loss of the position at the quote's price (the mid for an option with a
// two-sided quote): against the average price when it was opened on `today` (New York date),
// else against the previous close. Falls back to the server's `daily_pl` without a usable price.
std::optional<double> position_day_pnl(
    PositionRecord const& position, Quote const* quote, std::chrono::year_month_day today);

// The same with the opening already compared with today (`position_opened_date`), for a caller
// that prices the position on every quote and reads its `created_at` once.
std::optional<double> position_day_pnl(PositionRecord const& position, Quote const* quote, bool opened_today);

} // namespace kovex::core
