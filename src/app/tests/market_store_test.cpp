// The market store: tick directions and their instants, the merge, counters, status and removal.
#include "observed_store.h"

#include <kovex/app/stores/market_store.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::app {
namespace {

using namespace std::chrono_literals;
using Observed = testing::ObservedStore<MarketStore>;

// Feeds quotes, removals and status changes to a market store and checks the stored entries, their
// instants and the number of notifications. Updates go through the observed wrapper, whose clock
// the tests move by hand, so an instant can be compared with an exact second. A quote carries only
// the fields a test sets; the rest stay absent, and the store merges what is present into the
// entry it holds. Ticks come from comparing the update with the held entry, so the order of
// updates within a test matters.
core::Quote quote_of(std::string symbol)
{
    core::Quote quote;
    quote.symbol = std::move(symbol);
    return quote;
}

void apply(Observed& market, core::Quote update)
{
    market.update([&](MarketStore& store, gui::Context<MarketStore>& cx) { apply_quote(store, update, cx); });
}

// A missing symbol is recorded as a failure and a default quote is returned, so the caller's
// remaining checks still run and nothing empty is dereferenced.
StoredQuote stored(Observed& market, std::string const& symbol)
{
    auto quote = market_store_quote(market.read(), symbol);
    EXPECT_TRUE(quote) << symbol;
    return quote.value_or(StoredQuote {});
}

TEST(MarketStoreQuote, FirstQuoteHasNoTicksWhateverItCarries)
{
    Observed market(new_market_store());
    // Moves the clock off its starting instant, so a stored instant that was never really set
    // cannot pass for the current one.
    market.clock().advance(1s);
    auto update = quote_of("AAPL");
    update.bid = 10;
    update.ask = 10.1;
    update.last = 10.05;
    update.last_trade = 10.06;
    update.ssr = true;
    update.volume = 1200;
    apply(market, update);

    auto const quote = stored(market, "AAPL");
    // With no earlier entry there is nothing to compare with, so direction and change instants
    // stay unset. The seen instants need no comparison and are set by the first update already.
    EXPECT_EQ(quote.bid_tick, QuoteTick::None);
    EXPECT_EQ(quote.ask_tick, QuoteTick::None);
    EXPECT_EQ(quote.last_tick, QuoteTick::None);
    EXPECT_FALSE(quote.bid_changed_at);
    EXPECT_FALSE(quote.ask_changed_at);
    EXPECT_FALSE(quote.last_tick_at);
    EXPECT_EQ(quote.price_seen_at, market.now());
    EXPECT_EQ(quote.ssr_seen_at, market.now());
    EXPECT_EQ(quote.quote.symbol, "AAPL");
    EXPECT_EQ(quote.quote.bid, 10);
    EXPECT_EQ(quote.quote.volume, 1200);
    EXPECT_EQ(market.notifications(), 1);
}

// The bid and the ask follow the same rules; each case is one update a second after the last.
TEST(MarketStoreQuote, BidAndAskTicksFollowChangesOfValue)
{
    // The expected state after one update. An absent value means the update leaves that side out,
    // and the second is counted from the clock's start.
    struct Step {
        std::optional<double> value;
        QuoteTick tick;
        std::optional<int> changed_at_second; // none: never set
    };
    // The clock moves before each update, so the row at index i runs at second i + 1: the rise at
    // index 1 is stamped 2 and the fall at index 4 is stamped 5. NaN is neither above nor below
    // 10.01, which leaves the direction at Down, yet it is unequal to it, so the instant moves to
    // 6.
    std::array<Step, 6> const steps { {
        { 10.00, QuoteTick::None, std::nullopt }, { 10.05, QuoteTick::Up, 2 },
        { 10.05, QuoteTick::Up, 2 }, // equal: neither moves
        { std::nullopt, QuoteTick::Up, 2 }, // absent: untouched
        { 10.01, QuoteTick::Down, 5 },
        { std::numeric_limits<double>::quiet_NaN(), QuoteTick::Down, 6 }, // not comparable, but changed
    } };
    using Side = std::optional<double> core::Quote::*;
    // Member pointers let one loop run the same steps over either side; the three pointers of a
    // row must belong to the same side.
    struct Field {
        char const* name;
        Side side;
        QuoteTick StoredQuote::*tick;
        std::optional<gui::Instant> StoredQuote::*changed_at;
    };
    for (auto const& field : std::array<Field, 2> { {
             { "bid", &core::Quote::bid, &StoredQuote::bid_tick, &StoredQuote::bid_changed_at },
             { "ask", &core::Quote::ask, &StoredQuote::ask_tick, &StoredQuote::ask_changed_at },
         } }) {
        // Each side gets its own store, so that its first step really is a first quote and the
        // clock starts again from zero.
        Observed market(new_market_store());
        for (std::size_t i = 0; i < steps.size(); ++i) {
            market.clock().advance(1s);
            auto update = quote_of("MSFT");
            update.*field.side = steps[i].value;
            apply(market, update);
            auto const quote = stored(market, "MSFT");
            EXPECT_EQ(quote.*field.tick, steps[i].tick) << field.name << " step " << i;
            // Stays empty for the first step, where the store must not have set an instant at all.
            std::optional<gui::Instant> expected;
            if (steps[i].changed_at_second)
                expected = gui::Instant {} + std::chrono::seconds(*steps[i].changed_at_second);
            EXPECT_EQ(quote.*field.changed_at, expected) << field.name << " step " << i;
        }
        auto const quote = stored(market, "MSFT");
        // The NaN must have been merged into the quote. An absent value falls back to 0, which is
        // not NaN, so a lost value fails here as well.
        EXPECT_TRUE(std::isnan((quote.quote.*field.side).value_or(0))) << field.name;
        // Every one of the six updates notifies, including the equal one and the one without a
        // value.
        EXPECT_EQ(market.notifications(), static_cast<int>(steps.size())) << field.name;
    }
}

TEST(MarketStoreQuote, LastTickComparesLastPricesBeforeTheMerge)
{
    // The last price is `last` when present, else `last_trade` (the current price).
    struct Prices {
        std::optional<double> last;
        std::optional<double> last_trade;
    };
    struct Case {
        char const* name;
        Prices held;
        Prices update;
        QuoteTick tick;
    };
    // Some rows are built so that a wrong comparison gives the opposite tick. With last 10 and
    // trade 12 held, a trade of 11 is Up against 10 but would be Down against 12. With 10 held, an
    // update of last 9 and trade 11 is Down because 9 is compared, where 11 would give Up.
    for (auto const& c : std::array<Case, 7> { {
             { "last up", { 10, std::nullopt }, { 11, std::nullopt }, QuoteTick::Up },
             { "last down", { 10, std::nullopt }, { 9, std::nullopt }, QuoteTick::Down },
             { "equal", { 10, std::nullopt }, { 10, std::nullopt }, QuoteTick::None },
             { "price only, against held last", { 10, 12 }, { std::nullopt, 11 }, QuoteTick::Up },
             { "update's last wins over its price", { 10, std::nullopt }, { 9, 11 }, QuoteTick::Down },
             { "held price as fallback", { std::nullopt, 10 }, { 9.5, std::nullopt }, QuoteTick::Down },
             { "first value after an absent one", { std::nullopt, std::nullopt }, { 10, 10 }, QuoteTick::None },
         } }) {
        Observed market(new_market_store());
        auto first = quote_of("SPY");
        first.last = c.held.last;
        first.last_trade = c.held.last_trade;
        first.bid = 1; // the symbol exists even when no price is held
        apply(market, first);
        // Separates the two updates in time, so last_tick_at can only match the clock if the
        // second update set it.
        market.clock().advance(1s);
        auto update = quote_of("SPY");
        update.last = c.update.last;
        update.last_trade = c.update.last_trade;
        // The tick has to be worked out before the update is merged in; afterwards a held 10 would
        // already read 11 and compare equal to itself.
        apply(market, update);

        auto const quote = stored(market, "SPY");
        EXPECT_EQ(quote.last_tick, c.tick) << c.name;
        if (c.tick == QuoteTick::None)
            EXPECT_FALSE(quote.last_tick_at) << c.name;
        else
            EXPECT_EQ(quote.last_tick_at, market.now()) << c.name;
    }
}

TEST(MarketStoreQuote, LastTickKeepsItsDirectionUntilTheOtherWay)
{
    Observed market(new_market_store());
    struct Step {
        double last;
        QuoteTick tick;
    };
    // A repeated price keeps the direction already shown: the second 10.5 stays Up and the second
    // 9.5 stays Down. Only a move the other way changes it, as 11.0 does after 9.5.
    for (auto const [last, tick] : std::vector<Step> { { 10.0, QuoteTick::None }, { 10.5, QuoteTick::Up },
             { 10.5, QuoteTick::Up }, { 9.5, QuoteTick::Down }, { 9.5, QuoteTick::Down }, { 11.0, QuoteTick::Up } }) {
        auto update = quote_of("QQQ");
        update.last = last;
        apply(market, update);
        EXPECT_EQ(stored(market, "QQQ").last_tick, tick) << last;
    }
}

TEST(MarketStoreQuote, PriceAndSsrInstantsFollowTheFieldsAnUpdateCarries)
{
    Observed market(new_market_store());
    auto first = quote_of("TSLA");
    first.last_trade = 200;
    first.ssr = false;
    market.clock().advance(1s);
    apply(market, first);
    auto const seen = market.now();

    auto later = quote_of("TSLA");
    later.last = 201;
    market.clock().advance(1s);
    apply(market, later);
    auto quote = stored(market, "TSLA");
    // The second update carries last but neither last_trade nor ssr, so both instants stay at the
    // first second. A new last price alone does not count as seeing the price.
    EXPECT_EQ(quote.price_seen_at, seen);
    EXPECT_EQ(quote.ssr_seen_at, seen);
    EXPECT_EQ(quote.quote.last_trade, 200);
    // An absent ssr leaves the held false in place; false is a value of its own, not the same as
    // absent.
    EXPECT_EQ(quote.quote.ssr, false);

    auto ssr = quote_of("TSLA");
    ssr.ssr = true;
    market.clock().advance(1s);
    apply(market, ssr);
    quote = stored(market, "TSLA");
    EXPECT_EQ(quote.ssr_seen_at, market.now());
    EXPECT_EQ(quote.quote.ssr, true);
}

TEST(MarketStoreQuote, CountersRecordEachSymbolsLastUpdate)
{
    Observed market(new_market_store());
    for (auto const* symbol : { "AAPL", "MSFT", "AAPL" })
        apply(market, quote_of(symbol));
    auto const& store = market.read();
    // The store numbers its updates 1, 2, 3 and each symbol keeps the number of its latest one, so
    // AAPL moves from 1 to 3 while MSFT stays at 2.
    EXPECT_EQ(store.seq, 3u);
    EXPECT_EQ(store.quote_seq.at("AAPL"), 3u);
    EXPECT_EQ(store.quote_seq.at("MSFT"), 2u);
    EXPECT_EQ(store.quotes.size(), 2u);
    std::vector<std::string> const symbols { "MSFT", "NONE", "AAPL" };
    // The stamps follow the order of the symbols asked for, with an empty place for a symbol that
    // has no quote. A caller can therefore compare two stamp lists position by position.
    EXPECT_EQ(quote_stamps(store, symbols), (std::vector<std::optional<std::uint64_t>> { 2, std::nullopt, 3 }));
}

// The store neither folds case nor trims, so a caller must pass the symbol exactly as the quote
// spelled it.
TEST(MarketStoreQuote, LookupUsesTheExactSymbolText)
{
    Observed market(new_market_store());
    EXPECT_FALSE(market_store_quote(market.read(), "AAPL"));
    apply(market, quote_of("AAPL"));
    EXPECT_TRUE(market_store_quote(market.read(), "AAPL"));
    EXPECT_FALSE(market_store_quote(market.read(), "aapl"));
    EXPECT_FALSE(market_store_quote(market.read(), "AAPL "));
}

// Views hold the entries' addresses: growing the table, removing other symbols and moving the
// store leave every entry where it was made.
TEST(MarketStoreQuote, EntriesStayWhereTheyWereMade)
{
    Observed market(new_market_store());
    apply(market, quote_of("AAPL"));
    // The address is kept as a plain pointer through all the steps below. A table that stores its
    // entries inline and relocates them as it grows would leave it dangling.
    auto const* held = find_symbol(market.read().quotes, "AAPL");
    ASSERT_NE(held, nullptr);
    // Enough insertions to make the table grow many times over.
    for (int i = 0; i < 5'000; ++i)
        apply(market, quote_of(("S" + std::to_string(i)).c_str()));
    market.update([&](MarketStore& store, gui::Context<MarketStore>& cx) {
        for (int i = 0; i < 5'000; i += 2)
            remove_symbol_quote(store, "S" + std::to_string(i), cx);
    });
    EXPECT_EQ(find_symbol(market.read().quotes, "AAPL"), held);
    EXPECT_EQ(held->quote.symbol, "AAPL");
    // AAPL plus 5,000 made, less the 2,500 with even numbers, leaves 2,501.
    EXPECT_EQ(market.read().quotes.size(), 2'501u);

    MarketStore moved;
    // Moving the store must hand over the entries themselves; copying them would give new
    // addresses and break the pointer checks that follow.
    market.update([&](MarketStore& store, gui::Context<MarketStore>&) { moved = std::move(store); });
    EXPECT_EQ(find_symbol(moved.quotes, "AAPL"), held);
    EXPECT_EQ(find_symbol(moved.quotes, "S1")->quote.symbol, "S1");
    EXPECT_EQ(find_symbol(moved.quotes, "S0"), nullptr);
}

TEST(MarketStoreQuote, RemovalNotifiesOnlyForAHeldQuote)
{
    Observed market(new_market_store());
    apply(market, quote_of("AAPL"));
    apply(market, quote_of("MSFT"));
    auto remove = [&](char const* symbol) {
        market.update(
            [&](MarketStore& store, gui::Context<MarketStore>& cx) { remove_symbol_quote(store, symbol, cx); });
    };

    // The two quotes have already notified twice, so an unknown symbol must leave the count at 2.
    // The first removal of AAPL makes it 3 and a repeated removal leaves it there.
    remove("NVDA");
    EXPECT_EQ(market.notifications(), 2);
    remove("AAPL");
    EXPECT_EQ(market.notifications(), 3);
    auto const& store = market.read();
    EXPECT_FALSE(store.quotes.contains("AAPL"));
    EXPECT_FALSE(store.quote_seq.contains("AAPL"));
    EXPECT_TRUE(store.quote_seq.contains("MSFT"));
    // A removal takes away the symbol's own stamp but is no update, so the running number stays
    // where the two quotes left it.
    EXPECT_EQ(store.seq, 2u);
    remove("AAPL");
    EXPECT_EQ(market.notifications(), 3);
}

TEST(MarketStoreStatus, NotifiesOnlyForAChangedStatus)
{
    Observed market(new_market_store());
    EXPECT_FALSE(market_status(market.read()));
    auto set = [&](net::MarketStatus status) {
        market.update([&](MarketStore& store, gui::Context<MarketStore>& cx) { set_market_status(store, status, cx); });
    };
    net::MarketStatus const open { "open", "2024-03-15T09:30:00-04:00", false, false };
    // The count is the running total after the step, not the number this step adds.
    struct Step {
        net::MarketStatus status;
        int notifications;
    };
    // Each status differs from the one before in a single field, first a flag and then only the
    // server time, so a change in either is enough to notify while an exact repeat is not.
    auto after_hours = open;
    after_hours.after_hours = true;
    auto later = after_hours;
    later.server_time = "2024-03-15T16:00:01-04:00";
    for (auto const& [status, notifications] : std::array<Step, 5> { {
             { open, 1 },
             { open, 1 },
             { after_hours, 2 },
             { after_hours, 2 },
             { later, 3 },
         } }) {
        set(status);
        EXPECT_EQ(market.notifications(), notifications) << status.server_time;
        // Checked after the repeats too: a status that does not notify must still read back as the
        // one last set.
        EXPECT_EQ(market_status(market.read()), status);
    }
}

TEST(MarketStoreStatus, JsonFormForTheChartPage)
{
    // The two flags are positional in the status: the first is written as earlyHours and the
    // second as afterHours. The rows set them the opposite way round, so a swap would show. The
    // comparison is on the text, which also fixes the order of the keys.
    struct Case {
        net::MarketStatus status;
        std::string_view json;
    };
    // A session word the page does not know is written as it came.
    for (auto const& [status, json] :
        std::array<Case, 2> { {
            { { "closed", "2024-03-15T20:00:00-04:00", false, true },
                R"({"market":"closed","earlyHours":false,"afterHours":true,"serverTime":"2024-03-15T20:00:00-04:00"})" },
            { { "halted", "12:00", true, false },
                R"({"market":"halted","earlyHours":true,"afterHours":false,"serverTime":"12:00"})" },
        } })
        EXPECT_EQ(core::json_dump(market_status_to_json(status)), json) << status.market;
}

} // namespace
} // namespace kovex::app
