// Quote cell texts and colours, price flashes and the symbol labels of the watchlist.
#include <kovex/features/watchlist/watchlist_cells.h>

#include <kovex/core/format.h>
#include <kovex/core/market_time.h>
#include <kovex/core/number_text.h>
#include <kovex/core/option_symbol.h>
#include <kovex/core/text.h>
#include <kovex/kit/prim/value_colors.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace kovex::features::watchlist {

namespace {

using enum core::WatchlistColumn;

// Turns one stored quote and a column into the text and colour of a cell, with
// watchlist_quote_cell_text choosing among small helpers. They share one rule: a missing or
// non-finite number becomes core::absent_mark in the muted colour, so callers need not check
// first. Colours are looked up in the palette on each call, and the current time is passed in, so
// nothing is remembered between calls. Flash tints, symbol labels and the symbol column's width
// are computed separately from the cells.
std::uint32_t role(std::uint32_t kit::ThemePalette::*member, gui::App& app)
{
    return kit::palette_role(member, app);
}

std::string auto_text(std::optional<double> value)
{
    return core::format_opt_grouped_auto(core::finite_or_absent(value));
}

QuoteCell muted(std::string text, gui::App& app)
{
    return { std::move(text), role(&kit::ThemePalette::text_muted, app) };
}

// The value is already in percent and is not multiplied: 1.234 gives "+1.23%". A tiny value such
// as 0.004 gives "0.00%" without a sign.
QuoteCell signed_percent(std::optional<double> percent, gui::App& app)
{
    if (!core::finite_or_absent(percent))
        return muted(std::string(core::absent_mark), app);
    return { format_signed_change(*percent) + "%", kit::signed_change_color(percent, app) };
}

QuoteCell net_change_cell(std::optional<double> change, gui::App& app)
{
    if (!core::finite_or_absent(change))
        return muted(std::string(core::absent_mark), app);
    // A change that rounds to zero cents gets no sign and no colour: 0.004 becomes 0.4 and rounds
    // to 0, while 0.006 becomes 0.6, rounds to 1 and is shown signed.
    if (std::round(*change * 100) == 0)
        return muted("0.00", app);
    auto const sign = *change > 0 ? "+" : "-";
    // The sign is written here and the number formatted from its absolute value, so a minus cannot
    // appear twice.
    return { sign + core::format_grouped_auto(std::fabs(*change)), kit::signed_change_color(change, app) };
}

// Only the sign of the tick counts: above zero is an up arrow, below zero a down arrow, zero an
// equals sign. A missing tick is kept apart from zero.
QuoteCell tick_cell(std::optional<std::int8_t> tick, gui::App& app)
{
    if (!tick)
        return muted(std::string(core::absent_mark), app);
    if (*tick > 0)
        return { "\u25B2", role(&kit::ThemePalette::up, app) };
    if (*tick < 0)
        return { "\u25BC", role(&kit::ThemePalette::down, app) };
    return muted("=", app);
}

QuoteCell ssr_cell(app::StoredQuote const& quote, gui::Instant now, gui::App& app)
{
    // An unknown flag is treated like false. When the flag is set but no time was recorded, the
    // cell shows the bare mark without an age.
    if (!quote.quote.ssr.value_or(false))
        return muted(std::string(core::absent_mark), app);
    if (!quote.ssr_seen_at)
        return muted("SSR", app);
    auto const age = std::chrono::duration_cast<std::chrono::seconds>(now - *quote.ssr_seen_at).count();
    return muted("SSR \u00B7 " + format_age(std::max<std::int64_t>(age, 0)), app);
}

std::string abbrev_text(std::optional<double> value)
{
    return core::finite_or_absent(value) ? core::format_abbrev(*value) : std::string(core::absent_mark);
}

std::string fundamental_text(core::SortKey key, core::Quote const& quote)
{
    return format_watchlist_cell(key, quote).value_or(std::string(core::absent_mark));
}

// Estimates the width of a title without measuring text: M and W count 11, other characters 8, so
// "AMD" is 27. Stepping by character, not byte, counts a multi-byte character once.
float title_width(std::string_view title)
{
    float width = 0;
    for (std::size_t at = 0; at < title.size(); at = core::advance_characters(title, at, 1))
        width += title[at] == 'M' || title[at] == 'W' ? 11.0f : 8.0f;
    return width;
}

} // namespace

// Gives the background tint of a recently changed price, or nothing if either time is missing, the
// direction is None or flash_duration has been reached. The alpha is constant, so the flash ends
// in one step and does not fade.
std::optional<gui::Hsla> quote_flash_tint(
    std::optional<gui::Instant> changed_at, app::QuoteTick direction, std::optional<gui::Instant> now, gui::App& app)
{
    if (!now || !changed_at)
        return std::nullopt;
    // A change stamped later than now counts as just made.
    auto const elapsed = std::max(*now - *changed_at, gui::Duration::zero());
    if (elapsed >= flash_duration || direction == app::QuoteTick::None)
        return std::nullopt;
    auto tint = kit::rgb_to_hsla(
        role(direction == app::QuoteTick::Up ? &kit::ThemePalette::up : &kit::ThemePalette::down, app));
    tint.a = static_cast<float>(flash_alpha) / 255.0f;
    return tint;
}

std::string format_signed_change(double value)
{
    if (!std::isfinite(value))
        return std::string(core::absent_mark);
    // Catches values that would print as "-0.00" or "+0.00"; 12.5 takes the line below and gives
    // "+12.50".
    if (std::round(value * 100) == 0)
        return "0.00";
    return (value > 0 ? "+" : "-") + core::format_grouped(std::fabs(value), 2);
}

QuoteCell watchlist_quote_cell_text(
    core::WatchlistColumn column, app::StoredQuote const& stored, gui::Instant now, gui::App& app)
{
    auto const& quote = stored.quote;
    switch (column) {
    case Price: return { auto_text(core::quote_price(quote)), role(&kit::ThemePalette::text, app) };
    case NetChange: return net_change_cell(quote.net_change, app);
    case BidSize: return muted(core::format_opt_grouped(core::finite_or_absent(quote.bid_size), 0), app);
    case AskSize: return muted(core::format_opt_grouped(core::finite_or_absent(quote.ask_size), 0), app);
    case BidExchange: return muted(quote.bid_exchange.value_or(std::string(core::absent_mark)), app);
    case AskExchange: return muted(quote.ask_exchange.value_or(std::string(core::absent_mark)), app);
    case Tick: return tick_cell(quote.tick, app);
    case TotalVolume: return muted(abbrev_text(quote.volume), app);
    case TradeTime: return muted(format_quote_time(quote.trade_time), app);
    case QuoteTime: return muted(format_quote_time(quote.quote_time), app);
    case ChangePercent: return signed_percent(core::quote_change_percent(quote), app);
    case AvgVolume: return muted(fundamental_text(core::SortKey::AvgVolume, quote), app);
    case MarketCap: return muted(fundamental_text(core::SortKey::MarketCap, quote), app);
    case Pe: return muted(fundamental_text(core::SortKey::Pe, quote), app);
    case Off52High: return signed_percent(core::quote_pct_off_high(quote), app);
    case DivYield: {
        auto const yield = core::quote_dividend_yield(quote);
        return muted(core::format_opt_percent(yield, 2), app);
    }
    case SharesOut: return muted(abbrev_text(quote.shares_out), app);
    case Ssr: return ssr_cell(stored, now, app);
    default:
        // Last, Bid, Ask, Open, Close, High, Low, Mid, Spread, 52W Hi, 52W Lo and Div: the
        // column's number with the decimals it needs.
        return muted(auto_text(core::watchlist_column_number(column, quote)), app);
    }
}

std::optional<std::string> format_watchlist_cell(core::SortKey key, core::Quote const& quote)
{
    return core::sort_value_text(key, quote);
}

// Whole units, rounded down: 59 seconds is "<1m", 3599 is "59m", 7199 is "1h". There is no unit
// above hours, so 90000 is "25h".
std::string format_age(std::int64_t seconds)
{
    if (seconds < 60)
        return "<1m";
    if (seconds < 3600)
        return fmt::format("{}m", seconds / 60);
    return fmt::format("{}h", seconds / 3600);
}

std::string format_quote_time(std::optional<std::int64_t> unix_ms)
{
    if (!unix_ms)
        return std::string(core::absent_mark);
    auto const time = core::eastern_datetime_from_ms(*unix_ms);
    if (!time)
        return std::string(core::absent_mark);
    auto const local = core::eastern_local_time(*time).time_since_epoch().count();
    // The remainder of a negative number is negative, so a day is added and the remainder taken
    // again: -1 becomes 86399, which prints as 23:59:59.
    auto const of_day = ((local % 86400) + 86400) % 86400;
    return fmt::format("{:02}:{:02}:{:02}", of_day / 3600, of_day / 60 % 60, of_day % 60);
}

// Returns the title and, for a parsed option, the expiry as a second line; a 150 call on root XYZ
// reads "XYZ 150 C". White space is removed before parsing, as option roots may be padded. Other
// symbols pass through unchanged, and an option that does not parse falls back to its display form
// on one line.
SymbolLabel option_symbol_label(std::string_view symbol)
{
    if (!core::is_option_symbol(symbol))
        return { std::string(symbol), std::nullopt };
    if (auto const parts = core::parse_occ_symbol(core::remove_white_space(symbol))) {
        return { fmt::format("{} {} {}", parts->root, core::format_shortest(parts->strike), parts->is_call ? "C" : "P"),
            parts->expiry_short };
    }
    return { core::display_symbol(symbol), std::nullopt };
}

// Finds the width for the widest symbol, taking the longer of title and second line and adding
// room for the mark where marked says so; an empty marked function is allowed.
float symbol_column_fit_width(
    std::span<std::string const> symbols, std::function<bool(std::string const&)> const& marked)
{
    float widest = 0;
    for (auto const& symbol : symbols) {
        auto const label = option_symbol_label(symbol);
        auto width = title_width(label.title);
        if (label.second_line)
            width = std::max(width, static_cast<float>(core::count_characters(*label.second_line)) * 6.5f);
        if (marked && marked(symbol))
            width += unknown_mark_room;
        widest = std::max(widest, width);
    }
    // The padding of 24 is added before the limits apply: "AMD" gives 51 and is raised to 72,
    // twenty plain characters give 184 and are cut to 168. No symbols at all gives 72.
    return std::clamp(24.0f + widest, 72.0f, 168.0f);
}

} // namespace kovex::features::watchlist
