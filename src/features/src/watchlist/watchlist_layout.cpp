// The watchlist drawing's small decisions: layout, thresholds, labels and fitted widths.
#include <kovex/features/watchlist/watchlist_layout.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace kovex::features::watchlist {

namespace {

using core::SortKey;
using core::WatchlistColumn;

// Indexed by the numeric value of WatchlistColumn, as are the two tables below, so all three must
// keep the enum's order. Too many entries fail to compile, but a missing one only leaves an empty
// string at the end.
constexpr std::array<std::string_view, core::watchlist_column_count> column_variants { "Price", "Last", "NetChange",
    "Bid", "Ask", "Open", "Close", "High", "Low", "BidSize", "BidExchange", "AskSize", "AskExchange", "MidPrice",
    "Spread", "Tick", "TotalVolume", "TradeTime", "QuoteTime", "ChangePercent", "AvgVolume", "MarketCap", "Pe",
    "High52", "Low52", "Off52High", "Dividend", "DivYield", "SharesOut", "Ssr" };

constexpr std::array<std::string_view, core::watchlist_column_count> header_tooltips { "Price",
    "Last (regular session)", "Net change", "Bid", "Ask", "Open", "Close", "High", "Low", "Bid size", "Bid exchange",
    "Ask size", "Ask exchange", "Mid price", "Spread", "Tick", "Total volume", "Trade timestamp", "Quote timestamp",
    "Change %", "Average volume", "Market cap", "Price / earnings", "52-week high", "52-week low", "% off 52-week high",
    "Dividend", "Dividend yield (est.)", "Shares outstanding", "Short sale restriction" };

constexpr std::array<std::string_view, core::watchlist_column_count> drag_labels { "Price", "Last", "Net Chng", "Bid",
    "Ask", "Open", "Close", "High", "Low", "Bid Size", "Bid Exchange", "Ask Size", "Ask Exchange", "Mid Price",
    "Spread", "Tick", "Total Volume", "Trade Timestamp", "Quote Timestamp", "Chg %", "Avg Volume", "Market Cap", "P/E",
    "52 Wk High", "52 Wk Low", "% Off 52W High", "Dividend", "Div Yield (est.)", "Shares Out", "SSR" };

// Follows the numeric order of SortKey, as does sort_labels. The two must change together.
constexpr std::array<std::string_view, 11> sort_variants { "Manual", "Symbol", "Last", "ChangePercent", "Volume",
    "AvgVolume", "MarketCap", "Pe", "Off52High", "DivYield", "RegularLast" };

constexpr std::array<std::string_view, 11> sort_labels { "Manual", "Symbol", "Last price", "Change %", "Volume",
    "Avg volume", "Market cap", "P/E", "% off 52-week high", "Dividend yield", "Regular last" };

// An index outside the table gives an empty view, so an enum value without an entry never reads
// past the end.
template<std::size_t N>
std::string_view pick(std::array<std::string_view, N> const& table, std::size_t index)
{
    return index < N ? table[index] : std::string_view {};
}

} // namespace

bool effective_columns(storage::WatchlistViewMode mode, bool auto_wide)
{
    switch (mode) {
    case storage::WatchlistViewMode::Compact: return false;
    case storage::WatchlistViewMode::Columns: return true;
    case storage::WatchlistViewMode::Auto: break;
    }
    return auto_wide;
}

// Two thresholds keep the layout from flickering while the widget is resized around one width.
// With a rem of 16 px, columns appear at 640 px and stay until the width falls below about 594 px;
// at 610 px the layout stays as it was.
bool next_auto_wide(bool auto_wide, float width, float rem_size)
{
    float const threshold = rem_size * (auto_wide ? 37.142857F : 40.0F);
    return width >= threshold;
}

// Starts from the layout in effect and never returns Auto, so a toggle always fixes an explicit
// mode.
storage::WatchlistViewMode toggled_view_mode(bool columns_in_effect)
{
    return columns_in_effect ? storage::WatchlistViewMode::Compact : storage::WatchlistViewMode::Columns;
}

std::string symbol_count_text(std::size_t count)
{
    if (count == 1)
        return "1 symbol";
    return std::to_string(count) + " symbols";
}

std::string_view sort_key_label(SortKey key)
{
    return pick(sort_labels, static_cast<std::size_t>(key));
}

// Only Symbol is worded as letters; the other keys, Manual included, get the high and low wording.
std::string_view sort_direction_label(SortKey key, bool descending)
{
    if (key == SortKey::Symbol)
        return descending ? "Z \u2192 A" : "A \u2192 Z";
    return descending ? "High \u2192 low" : "Low \u2192 high";
}

// Relies on the keys from Volume to DivYield being adjacent in the enum. They are the six that
// sort_value_label names, so a key added between them needs a label there too.
bool has_sort_value_cell(SortKey key)
{
    auto const value = static_cast<int>(key);
    return value >= static_cast<int>(SortKey::Volume) && value <= static_cast<int>(SortKey::DivYield);
}

std::optional<std::string_view> sort_value_label(SortKey key)
{
    switch (key) {
    case SortKey::Volume: return "Volume";
    case SortKey::AvgVolume: return "Avg vol";
    case SortKey::MarketCap: return "Mkt cap";
    case SortKey::Pe: return "P/E";
    case SortKey::Off52High: return "Off 52W";
    case SortKey::DivYield: return "Yield";
    default: return std::nullopt;
    }
}

std::string_view watchlist_column_variant(WatchlistColumn column)
{
    return pick(column_variants, static_cast<std::size_t>(column));
}

std::string_view sort_key_variant(SortKey key)
{
    return pick(sort_variants, static_cast<std::size_t>(key));
}

// The header builds element ids from these names, such as "wl-view-Auto", so they must stay
// distinct.
std::string_view view_mode_variant(storage::WatchlistViewMode mode)
{
    switch (mode) {
    case storage::WatchlistViewMode::Compact: return "Compact";
    case storage::WatchlistViewMode::Columns: return "Columns";
    case storage::WatchlistViewMode::Auto: break;
    }
    return "Auto";
}

std::string_view column_header_tooltip(WatchlistColumn column)
{
    return pick(header_tooltips, static_cast<std::size_t>(column));
}

std::string_view column_drag_label(WatchlistColumn column)
{
    return pick(drag_labels, static_cast<std::size_t>(column));
}

// Counts characters rather than bytes, so that text beyond ASCII is not measured too wide: "A → Z"
// has 7 bytes but counts as 5.
std::size_t scalar_count(std::string_view text)
{
    // Every byte that does not continue a UTF-8 sequence starts a scalar value.
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U; }));
}

// Estimates the width from character counts, without measuring text. For 8 content characters, the
// title "Net Chng" and a padding of 8, the content needs 60 and the title 6.5 * 8 + 12 = 64; the
// larger plus 16 and 1 gives 81. Without content the title alone decides.
float fitted_column_width(std::optional<std::size_t> content_chars, std::string_view title, float cell_padding)
{
    double const content = content_chars ? 7.5 * static_cast<double>(*content_chars) : 0.0;
    double const title_width = 6.5 * static_cast<double>(scalar_count(title)) + 12.0;
    double const w = std::ceil(std::max(content, title_width) + 2.0 * cell_padding + 1.0);
    // Keeps very short columns at 40 and stops one long value from taking more than 200.
    return static_cast<float>(std::clamp(w, 40.0, 200.0));
}

} // namespace kovex::features::watchlist
