// The watchlist's quote cells: texts and colour roles per column, the signed change, the
// 600 ms price flash, option labels, the fitted symbol pane and the short time texts.
#include <kovex/features/watchlist/watchlist_cells.h>

#include "../shared/number_texts.h"

#include <kovex/core/format.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/test.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>

namespace kovex::features::watchlist {
namespace {

using namespace std::chrono_literals;
using enum core::WatchlistColumn;

// Checks the watchlist's text, colour and width functions against tables of worked values. Time is
// passed in as an argument, so ages and flashes are tested by shifting one reading of the clock
// rather than by waiting. Expected colours are read from the app's palette, so the cases name
// roles instead of fixed colours. The dash stands for a value that is absent or cannot be worked
// out.
constexpr std::string_view dash = core::absent_mark;

struct Roles {
    std::uint32_t text, muted, up, down;
};

Roles roles(gui::App& app)
{
    return { kit::palette_role(&kit::ThemePalette::text, app), kit::palette_role(&kit::ThemePalette::text_muted, app),
        kit::palette_role(&kit::ThemePalette::up, app), kit::palette_role(&kit::ThemePalette::down, app) };
}

// The other fields keep their defaults, so ssr_seen_at is unset until a test sets it.
app::StoredQuote stored(core::Quote quote)
{
    app::StoredQuote stored;
    stored.quote = std::move(quote);
    return stored;
}

TEST(WatchlistCells, EachColumnShowsItsValueInItsRole)
{
    gui::TestApp t;
    auto& app = t.app();
    auto const r = roles(app);
    auto const now = app.clock().now();

    // last_trade and last differ, which tells the Price and Last columns apart. The stored 52-week
    // high, 100, is below the last trade and the low, 120, is above it, so both cells widen to
    // 101.50; measured from that high, the price is 0.00% off. Fields left unset here, such as
    // ask_exchange, give the dash cases.
    core::Quote full;
    full.last_trade = 101.5;
    full.last = 100;
    full.net_change = 1.5;
    full.bid = 100.25;
    full.ask_size = 1200;
    full.bid_exchange = "Q";
    full.tick = -1;
    full.volume = 1'234'567;
    full.market_cap = 2.87e12;
    full.pe = 15.26;
    full.high52 = 100;
    full.low52 = 120;
    full.dividend = 0.25;
    full.shares_out = 15.3e9;
    full.trade_time = 1'710'509'405'000; // 2024-03-15 13:30:05 UTC, 09:30:05 in New York

    struct Case {
        core::WatchlistColumn column;
        core::Quote quote;
        std::string text;
        std::uint32_t color;
    };
    core::Quote const none;
    // A change of 0.004 reads as zero, with no sign and in the muted colour, while the -0.006
    // below keeps its third decimal and the down colour.
    core::Quote small_change = none;
    small_change.net_change = 0.004;
    core::Quote falling = none;
    falling.net_change = -0.006;
    // Taking the change from the last price gives the previous close: 10 - 10 = 0, so a percentage
    // would divide by zero and the cell shows the dash. For the full quote it is 100 - 1.5 = 98.5,
    // and 1.5 / 98.5 gives +1.52%.
    core::Quote no_previous = none;
    no_previous.last = 10;
    no_previous.net_change = 10;
    // The yield counts the dividend as quarterly: 0.25 * 4 / 50 = 2.00%.
    core::Quote yield = none;
    yield.last = 50;
    yield.dividend = 0.25;
    core::Quote flat_tick = none;
    flat_tick.tick = 0;
    std::vector<Case> const cases {
        { Price, full, "101.50", r.text },
        { Price, none, std::string(dash), r.text },
        { Last, full, "100.00", r.muted },
        { Last, none, std::string(dash), r.muted },
        { NetChange, full, "+1.50", r.up },
        { NetChange, small_change, "0.00", r.muted },
        { NetChange, falling, "-0.006", r.down },
        { NetChange, none, std::string(dash), r.muted },
        { Bid, full, "100.25", r.muted },
        { AskSize, full, "1,200", r.muted },
        { BidExchange, full, "Q", r.muted },
        { AskExchange, full, std::string(dash), r.muted },
        { Tick, full, "\u25BC", r.down },
        { Tick, flat_tick, "=", r.muted },
        { TotalVolume, full, "1.23M", r.muted },
        { TradeTime, full, "09:30:05", r.muted },
        { QuoteTime, full, std::string(dash), r.muted },
        { ChangePercent, no_previous, std::string(dash), r.muted },
        { ChangePercent, full, "+1.52%", r.up },
        { MarketCap, full, "$2.87T", r.muted },
        { Pe, full, "15.3", r.muted },
        { AvgVolume, full, std::string(dash), r.muted },
        { High52, full, "101.50", r.muted },
        { Low52, full, "101.50", r.muted },
        { Off52High, full, "0.00%", r.muted },
        { Dividend, full, "0.25", r.muted },
        { DivYield, yield, "2.00%", r.muted },
        { DivYield, none, std::string(dash), r.muted },
        { SharesOut, full, "15.3B", r.muted },
        { Ssr, none, std::string(dash), r.muted },
    };
    for (auto const& c : cases) {
        auto const cell = watchlist_quote_cell_text(c.column, stored(c.quote), now, app);
        EXPECT_EQ(cell.text, c.text) << core::watchlist_column_name(c.column);
        EXPECT_EQ(cell.color, c.color) << core::watchlist_column_name(c.column) << " " << cell.text;
    }
}

TEST(WatchlistCells, EveryCellOfAwkwardNumbersIsAWellFormedText)
{
    gui::TestApp t;
    auto& app = t.app();
    auto const now = app.clock().now();
    for (double const value : features::testing::awkward_numbers) {
        core::Quote quote;
        // Member pointers put the same awkward number in each of these fields, so a cell that
        // combines several of them meets it on both sides of its sum.
        for (auto field : { &core::Quote::last, &core::Quote::last_trade, &core::Quote::regular_last,
                 &core::Quote::net_change, &core::Quote::bid, &core::Quote::ask, &core::Quote::bid_size,
                 &core::Quote::ask_size, &core::Quote::open, &core::Quote::close, &core::Quote::high, &core::Quote::low,
                 &core::Quote::volume, &core::Quote::mid_price, &core::Quote::spread, &core::Quote::dividend,
                 &core::Quote::avg_volume, &core::Quote::market_cap, &core::Quote::pe, &core::Quote::shares_out,
                 &core::Quote::high52, &core::Quote::low52 })
            quote.*field = value;
        for (auto const column : core::watchlist_columns()) {
            auto const text = watchlist_quote_cell_text(column, stored(quote), now, app).text;
            EXPECT_EQ(features::testing::number_text_fault(text), "")
                << static_cast<int>(column) << " of " << value << ": " << text;
        }
        // The cast walks the sort keys by number, so it relies on them being numbered from zero
        // without gaps.
        for (std::size_t key = 0; key < core::sort_key_count; ++key) {
            auto const text = format_watchlist_cell(static_cast<core::SortKey>(key), quote).value_or("");
            EXPECT_EQ(features::testing::number_text_fault(text), "")
                << "sort key " << key << " of " << value << ": " << text;
        }
        EXPECT_EQ(features::testing::number_text_fault(format_signed_change(value)), "") << value;
    }
}

TEST(WatchlistCells, TheShortSaleFlagShowsTheAgeOfItsReport)
{
    gui::TestApp t;
    auto const now = t.app().clock().now();
    core::Quote quote;
    quote.ssr = true;
    auto flagged = stored(quote);
    EXPECT_EQ(watchlist_quote_cell_text(Ssr, flagged, now, t.app()).text, "SSR");
    // Ages count whole minutes: 90 s is one and a half and shows as 1m.
    flagged.ssr_seen_at = now - 90s;
    EXPECT_EQ(watchlist_quote_cell_text(Ssr, flagged, now, t.app()).text, "SSR \u00B7 1m");
    quote.ssr = false;
    EXPECT_EQ(watchlist_quote_cell_text(Ssr, stored(quote), now, t.app()).text, dash);
}

TEST(WatchlistFlash, AValueFlashesForItsFirst600Milliseconds)
{
    gui::TestApp t;
    auto& app = t.app();
    auto const moved = app.clock().now();
    auto expected = kit::rgb_to_hsla(kit::palette_role(&kit::ThemePalette::up, app));
    expected.a = 72.0f / 255.0f;
    // The flash window is half open: 599 ms after the move still tints, 600 ms does not.
    EXPECT_EQ(quote_flash_tint(moved, app::QuoteTick::Up, moved + 599ms, app), expected);
    EXPECT_EQ(quote_flash_tint(moved, app::QuoteTick::Up, moved + 600ms, app), std::nullopt);
    EXPECT_EQ(quote_flash_tint(moved, app::QuoteTick::None, moved, app), std::nullopt);
    EXPECT_EQ(quote_flash_tint(moved, app::QuoteTick::Up, std::nullopt, app), std::nullopt) << "flashes off";
    EXPECT_EQ(quote_flash_tint(std::nullopt, app::QuoteTick::Up, moved, app), std::nullopt);
    auto const down = quote_flash_tint(moved, app::QuoteTick::Down, moved + 10ms, app);
    ASSERT_TRUE(down);
    auto down_expected = kit::rgb_to_hsla(kit::palette_role(&kit::ThemePalette::down, app));
    down_expected.a = 72.0f / 255.0f;
    EXPECT_EQ(*down, down_expected);
}

TEST(WatchlistCells, SignedChangesRoundToCents)
{
    struct Case {
        double value;
        char const* text;
    };
    // The sign follows the rounded value: -0.004 becomes zero and loses its minus, while 0.005
    // reaches a cent and gets a plus.
    for (auto const& c : std::array<Case, 5> { {
             { 1.234, "+1.23" },
             { -1234.5, "-1,234.50" },
             { -0.004, "0.00" },
             { 0.005, "+0.01" },
             { 0, "0.00" },
         } })
        EXPECT_EQ(format_signed_change(c.value), c.text) << c.value;
}

TEST(WatchlistCells, AgesAndQuoteTimes)
{
    struct Case {
        std::int64_t seconds;
        char const* text;
    };
    // Ages round down to a whole unit: 3599 s is 59 full minutes, and 7200 / 3600 gives 2h.
    for (auto const& c : std::array<Case, 5> { {
             { 0, "<1m" },
             { 59, "<1m" },
             { 60, "1m" },
             { 3599, "59m" },
             { 7200, "2h" },
         } })
        EXPECT_EQ(format_age(c.seconds), c.text) << c.seconds;
    EXPECT_EQ(format_quote_time(std::nullopt), dash);
    // New York is five hours behind UTC in winter and four in summer, so this reads 19:00 of the
    // day before, while the March trade time above moves by four.
    EXPECT_EQ(format_quote_time(1'704'067'200'000), "19:00:00") << "2024-01-01 00:00 UTC in winter";
}

TEST(WatchlistCells, OptionSymbolsGetATwoLineLabel)
{
    // After the root come six date digits as year, month and day, then C or P, then the strike in
    // thousandths: 240315 reads 15/03/24, and 00152500 / 1000 is 152.5.
    EXPECT_EQ(option_symbol_label("AAPL240315C00150000"), (SymbolLabel { "AAPL 150 C", "15/03/24" }));
    EXPECT_EQ(option_symbol_label("AAPL 240315P00152500"), (SymbolLabel { "AAPL 152.5 P", "15/03/24" }))
        << "spaces inside";
    EXPECT_EQ(option_symbol_label("MSFT"), (SymbolLabel { "MSFT", std::nullopt }));
}

TEST(WatchlistCells, TheSymbolPaneFitsItsWidestLabel)
{
    EXPECT_EQ(symbol_column_fit_width({}), 72);
    std::vector<std::string> const wide { "MMMMMMMMMMMMMMMMMM" };
    // Eighteen Ms would need 24 + 18 * 11 = 222, so 168 is the upper limit.
    EXPECT_EQ(symbol_column_fit_width(wide), 168);
    std::vector<std::string> const short_ones { "SPY", "MSFT" };
    EXPECT_EQ(symbol_column_fit_width(short_ones), 72) << "never narrower";
    // The widest label decides: WWWWWW takes 24 + 66 = 90, while MSFTQQ, also six letters, takes
    // 24 + 11 + 5 * 8 = 75.
    std::vector<std::string> const mixed { "SPY", "WWWWWW", "MSFTQQ" };
    EXPECT_EQ(symbol_column_fit_width(mixed), 24 + 6 * 11) << "M and W are wider";
    std::vector<std::string> const option { "AAPL240315C00150000" };
    // The label is measured, not the raw symbol: ten characters at 8 make 104 with the padding,
    // where the 19 characters of the symbol would need 176 and hit the limit.
    EXPECT_EQ(symbol_column_fit_width(option), 24 + 10 * 8) << "\"AAPL 150 C\" is wider than its date line";
    // A symbol the server refused keeps its whole text beside the unknown-symbol mark.
    std::vector<std::string> const unknown { "SPY", "WWWWWW" };
    auto const marked = [](std::string const& symbol) { return symbol == "WWWWWW"; };
    EXPECT_EQ(symbol_column_fit_width(unknown, marked), 24 + 6 * 11 + unknown_mark_room);
    // Without the mark these five letters would take 24 + 5 * 8 = 64 and sit at the 72 minimum.
    std::vector<std::string> const short_unknown { "ZZZZQ" };
    EXPECT_GT(symbol_column_fit_width(short_unknown, [](auto const&) { return true; }), 72)
        << "the mark's room goes past the narrowest pane";
}

} // namespace
} // namespace kovex::features::watchlist
