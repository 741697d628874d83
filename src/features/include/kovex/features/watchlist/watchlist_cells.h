// The texts and colours of the watchlist's quote cells, shared by the compact rows and the
// columns table: one cell for any column, the signed change, the price-flash tint of a value
// that just moved, the two-line label of an option symbol, the fitted width of the symbol pane,
// and the short texts of an age and a quote time. None keeps state.
#pragma once

#include <kovex/app/stores/market_store.h>
#include <kovex/core/market/watchlist_columns.h>

#include <gui/app.h>
#include <gui/color.h>
#include <gui/executor.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kovex::features::watchlist {

// A value moved less than this long ago is tinted.
inline constexpr auto flash_duration = std::chrono::milliseconds(600);
// The tint's alpha, in 1/255 steps.
inline constexpr std::uint8_t flash_alpha = 0x48;

// The role `up` or `down` by the direction at alpha 72/255 while the change is under 600 ms old;
// none without a now (flashes are off), a change, or a direction.
std::optional<gui::Hsla> quote_flash_tint(
    std::optional<gui::Instant> changed_at, app::QuoteTick direction, std::optional<gui::Instant> now, gui::App& app);

// "+1.23", "-1,234.50"; "0.00" for anything that rounds to zero cents, "—" for no number.
std::string format_signed_change(double value);

struct QuoteCell {
    std::string text;
    std::uint32_t color { 0 }; // 0xRRGGBB from the active palette
    bool operator==(QuoteCell const&) const = default;
};

// The cell of a column for a quote; "—" for an absent value. `now` ages the SSR report.
QuoteCell watchlist_quote_cell_text(
    core::WatchlistColumn column, app::StoredQuote const& quote, gui::Instant now, gui::App& app);

// The compact row's sort-value text and the Avg Vol, Mkt Cap and P/E cells; none for the other
// keys or an absent value.
std::optional<std::string> format_watchlist_cell(core::SortKey key, core::Quote const& quote);

// "<1m", "59m", "2h".
std::string format_age(std::int64_t seconds);

// "%H:%M:%S" in New York; "—" for an absent instant or one out of the calendar's range.
std::string format_quote_time(std::optional<std::int64_t> unix_ms);

// An option symbol as "AAPL 150 C" over its expiry; any other symbol alone.
struct SymbolLabel {
    std::string title;
    std::optional<std::string> second_line;
    bool operator==(SymbolLabel const&) const = default;
};
SymbolLabel option_symbol_label(std::string_view symbol);

// The room the unknown-symbol mark takes beside its symbol: the mark and a little space.
inline constexpr float unknown_mark_room = 16;

// The symbol pane's width for the symbols, from fixed per-character widths: 72 to 168 px. A
// symbol `marked` (refused by the server) takes the unknown-symbol mark's room too, so that the
// mark never cuts the symbol it sits beside.
float symbol_column_fit_width(
    std::span<std::string const> symbols, std::function<bool(std::string const&)> const& marked = {});

} // namespace kovex::features::watchlist
