// Option expiries, strike rows and the order entry's option data cache.
#include <kovex/core/market/option_expiries.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

using namespace kovex::core;
using namespace std::chrono_literals;

namespace {

// Follows option data from the answers to the choices and checks of the order entry. A root is
// first registered as pending, its expiries arrive, contracts are requested per expiry key and
// their answers fill the cache; answers nobody asked for are refused. One date may have several
// keys, such as a weekly and a monthly, and lookups by date combine them. The lookups tell apart
// data never requested, data under way and an answer, which may be empty. Ages come from a
// ManualClock and days to expiry from a fixed day, this one, so no result depends on the real
// time.
constexpr std::chrono::year_month_day jan_15 { std::chrono::year { 2025 } / 1 / 15 };

// The label is counted from jan_15, whatever epoch the cache has; the cache builds it anew when it
// stores the expiry.
OptionExpiry answered(std::string_view date, std::optional<std::string_view> kind = std::nullopt)
{
    return build_option_expiry(date, kind, jan_15);
}

// A cache holding AAPL with a weekly and a monthly expiry on 2025-01-17 and a weekly on 2025-01-24.
OptionDataCache aapl_cache(Clock const& clock)
{
    OptionDataCache cache;
    // The order matters: setting a new epoch empties the cache, so it has to come before the root,
    // and the root has to be there before its expiries are accepted.
    reset_option_cache_epoch(cache, jan_15);
    ensure_option_root(cache, "AAPL", clock);
    // The weekly stands before the monthly on purpose, so that tests can tell the order of the
    // answer from the order of the keys.
    set_option_root_expiries(cache, "AAPL",
        { answered("2025-01-17", "W"), answered("2025-01-17", "M"), answered("2025-01-24", "W") }, clock);
    return cache;
}

OptionChainRow chain_row(double strike, std::optional<std::string> call, std::optional<std::string> put)
{
    // The row's fields start with the two symbols and end with the strike, unlike this helper's
    // parameters.
    return OptionChainRow { std::move(call), std::move(put), strike };
}

// Expiry and strike are text, as in the entry row itself, so tests can pass other date forms,
// spaces and words that are no number.
EntryRow option_row(std::string symbol, EntryKind kind, std::string expiry, std::string strike)
{
    EntryRow row;
    row.quantity = "1";
    row.symbol = std::move(symbol);
    row.kind = kind;
    row.expiry = std::move(expiry);
    row.strike = std::move(strike);
    return row;
}

} // namespace

TEST(BuildOptionExpiry, LabelsClassAndDaysToExpiry)
{
    struct Case {
        std::string_view date;
        std::optional<std::string_view> kind;
        std::string_view label;
        std::string_view key;
    };
    // From the fixed day to the March date it is 16 + 28 + 21 = 65 days. A past date shows 0
    // rather than a negative count, and a date that does not exist keeps its class but gets no
    // count. Only the exact letters M, W and Q here get a word; "2W" and the lower-case "w" are
    // shown in brackets as they came. The key is the date, with a colon and the kind if there is
    // one.
    for (auto [date, kind, label, key] : std::array<Case, 9> { {
             { "2025-01-17", "M", "2025-01-17 · Monthly · 2 DTE", "2025-01-17:M" },
             { "2025-01-15", "W", "2025-01-15 · Weekly · 0 DTE", "2025-01-15:W" },
             { "2025-03-21", "Q", "2025-03-21 · Quarterly · 65 DTE", "2025-03-21:Q" },
             { "2025-01-17", "2W", "2025-01-17 (2W) · 2 DTE", "2025-01-17:2W" },
             { "2025-01-17", "w", "2025-01-17 (w) · 2 DTE", "2025-01-17:w" },
             { "2025-01-17", std::nullopt, "2025-01-17 · 2 DTE", "2025-01-17" },
             { "2024-12-20", "M", "2024-12-20 · Monthly · 0 DTE", "2024-12-20:M" },
             { "2025-02-30", "M", "2025-02-30 · Monthly", "2025-02-30:M" },
             { "Jan 17 é", std::nullopt, "Jan 17 é", "Jan 17 é" },
         } }) {
        auto const expiry = build_option_expiry(date, kind, jan_15);
        EXPECT_EQ(expiry.date, date);
        EXPECT_EQ(expiry.label, label) << date << " " << kind.value_or("(none)");
        EXPECT_EQ(expiry.key, key) << date << " " << kind.value_or("(none)");
        EXPECT_EQ(expiry.kind, kind);
    }
}

TEST(BuildOptionExpiry, InvalidTodayLeavesOutDaysToExpiry)
{
    // An empty year_month_day has month 0 and day 0 and is no valid date, so there is nothing to
    // count the days from.
    EXPECT_EQ(build_option_expiry("2025-01-17", "M", std::chrono::year_month_day {}).label, "2025-01-17 · Monthly");
}

TEST(BuildOptionChainRows, MergesSidesByCentInStrikeOrder)
{
    // Strikes are matched after rounding to cents: 100.0, 100.004 and 100.001 all come to 10000
    // cents and share one row.
    auto const chain = build_option_chain_rows("2025-01-17:M", "aapl",
        {
            { 150.0, "AAPL250117C00150000" },
            { 100.0, "AAPL250117C00100000" },
            { 100.004, "AAPL250117C00100004" },
        },
        {
            { 100.001, "AAPL250117P00100000" },
            { 125.0, "AAPL250117P00125000" },
            { std::nan(""), "BAD" },
        });
    EXPECT_EQ(chain.expiry_key, "2025-01-17:M");
    EXPECT_EQ(chain.root, "aapl");
    ASSERT_EQ(chain.rows.size(), 4u);
    // A strike that is not a number gets a row of its own ahead of the others. It needs isnan,
    // since NaN equals nothing, itself included.
    EXPECT_TRUE(std::isnan(chain.rows[0].strike));
    EXPECT_EQ(chain.rows[0].put, "BAD");
    // The merged row keeps the first strike, 100.0, but the call symbol of the later entry,
    // 100.004.
    EXPECT_EQ(chain.rows[1].strike, 100.0);
    EXPECT_EQ(chain.rows[1].call, "AAPL250117C00100004");
    EXPECT_EQ(chain.rows[1].put, "AAPL250117P00100000");
    EXPECT_EQ(chain.rows[2].strike, 125.0);
    EXPECT_EQ(chain.rows[2].call, std::nullopt);
    EXPECT_EQ(chain.rows[3].strike, 150.0);
    EXPECT_EQ(chain.rows[3].put, std::nullopt);
}

TEST(OptionDataCache, EpochChangeEmptiesTheCache)
{
    ManualClock clock;
    auto cache = aapl_cache(clock);
    // Setting the same day again reports no change and must keep the cached roots.
    EXPECT_FALSE(reset_option_cache_epoch(cache, jan_15));
    EXPECT_EQ(cache.roots.size(), 1u);
    EXPECT_TRUE(reset_option_cache_epoch(cache, std::chrono::year { 2025 } / 1 / 16));
    EXPECT_TRUE(cache.roots.empty());
    // The root went with the old epoch, so a late answer for it is refused and does not bring it
    // back.
    EXPECT_FALSE(set_option_root_expiries(cache, "AAPL", { answered("2025-01-17") }, clock));
}

TEST(OptionDataCache, EnsureRootAddsEachRootOnceAndNeverAnEmptyOne)
{
    ManualClock clock;
    OptionDataCache cache;
    EXPECT_FALSE(ensure_option_root(cache, "", clock));
    EXPECT_TRUE(cache.roots.empty());
    EXPECT_TRUE(ensure_option_root(cache, "SPY", clock));
    EXPECT_FALSE(ensure_option_root(cache, "SPY", clock));
    EXPECT_TRUE(option_root_pending(cache, "SPY"));
    // An unknown root is not pending either, so this function alone cannot tell "never asked" from
    // "answered". The two lookups below can: Requested against NotCached.
    EXPECT_FALSE(option_root_pending(cache, "QQQ"));
    EXPECT_EQ(entry_expiry_choices(cache, "SPY"), (ContractLookup<std::string> { Requested {} }));
    EXPECT_EQ(entry_expiry_choices(cache, "QQQ"), (ContractLookup<std::string> { NotCached {} }));
}

TEST(OptionDataCache, ExpiriesAnswerMatchesRootInUpperCaseAndIsRebuiltWithTheEpoch)
{
    ManualClock clock;
    OptionDataCache cache;
    reset_option_cache_epoch(cache, std::chrono::year { 2025 } / 1 / 16);
    ensure_option_root(cache, "AAPL", clock);
    // An answer for a root that was never registered is refused and must not create an entry, in
    // either spelling.
    EXPECT_FALSE(set_option_root_expiries(cache, "msft", { answered("2025-01-17") }, clock));
    EXPECT_TRUE(cache.roots.find("MSFT") == cache.roots.end());
    ASSERT_TRUE(set_option_root_expiries(cache, "aapl", { answered("2025-01-17", "M") }, clock));
    EXPECT_FALSE(option_root_pending(cache, "AAPL"));
    auto const& expiries = *cache.roots.at("AAPL").expiries;
    ASSERT_EQ(expiries.size(), 1u);
    // The answer was built with 2 days to expiry, but the cache's epoch is one day later, so the
    // stored label must say 1.
    EXPECT_EQ(expiries[0].label, "2025-01-17 · Monthly · 1 DTE");
}

TEST(OptionDataCache, FailedRequestsBecomeEmptyAnswers)
{
    ManualClock clock;
    OptionDataCache cache;
    ensure_option_root(cache, "SPY", clock);
    EXPECT_FALSE(fail_option_root(cache, "QQQ", clock));
    // The answer's root may be in lower case. Only a pending root can fail, so the second attempt
    // below reports false.
    EXPECT_TRUE(fail_option_root(cache, "spy", clock));
    EXPECT_FALSE(fail_option_root(cache, "SPY", clock));
    EXPECT_FALSE(option_root_pending(cache, "SPY"));
    // After a failure the lookup gives an empty list rather than Requested, so nobody keeps
    // waiting for an answer.
    EXPECT_EQ(entry_expiry_choices(cache, "SPY"), (ContractLookup<std::string> { std::vector<std::string> {} }));

    auto aapl = aapl_cache(clock);
    // Called for its effect: it marks the date's keys as requested, and only then can they fail or
    // be answered.
    contracts_to_request(aapl, "AAPL", "2025-01-24", clock);
    // This key is a known expiry, but its contracts were not requested, so there is nothing to
    // fail.
    EXPECT_FALSE(fail_option_contracts(aapl, "AAPL", "2025-01-17:W", clock));
    EXPECT_TRUE(fail_option_contracts(aapl, "aapl", "2025-01-24:W", clock));
    EXPECT_FALSE(fail_option_contracts(aapl, "AAPL", "2025-01-24:W", clock));
    EXPECT_TRUE(pending_contract_keys(aapl, "AAPL", "2025-01-24").empty());
    EXPECT_EQ(option_contracts_for(aapl, "AAPL", "2025-01-24", PutCall::Put),
        (ContractLookup<OptionContract> { std::vector<OptionContract> {} }));
}

TEST(OptionDataCache, OneDateWithTwoKeysIsRequestedUntilBothAreAnswered)
{
    ManualClock clock;
    auto cache = aapl_cache(clock);
    // Three expiries give two choices, since the weekly and the monthly fall on the same date.
    EXPECT_EQ(entry_expiry_choices(cache, "AAPL"),
        (ContractLookup<std::string> { std::vector<std::string> { "2025-01-17", "2025-01-24" } }));
    EXPECT_EQ(option_contracts_for(cache, "AAPL", "2025-01-17", PutCall::Call),
        (ContractLookup<OptionContract> { NotCached {} }));

    // The keys come in the order of the expiries answer, weekly first, whereas
    // pending_contract_keys below lists the monthly first.
    EXPECT_EQ(contracts_to_request(cache, "AAPL", "2025-01-17", clock),
        (std::vector<std::string> { "2025-01-17:W", "2025-01-17:M" }));
    // The first call already marked both keys as requested, so asking again must not send them
    // twice.
    EXPECT_TRUE(contracts_to_request(cache, "AAPL", "2025-01-17", clock).empty());
    EXPECT_TRUE(contracts_to_request(cache, "MSFT", "2025-01-17", clock).empty());
    EXPECT_EQ(pending_contract_keys(cache, "AAPL", "2025-01-17"),
        (std::vector<std::string> { "2025-01-17:M", "2025-01-17:W" }));

    // The weekly has no put at 150 and the monthly has one, which lets the checks below see both
    // sources combined.
    ASSERT_TRUE(set_option_contracts(cache, "aapl", "2025-01-17:W",
        { chain_row(150, "AAPL250117C00150000", std::nullopt), chain_row(155, "W155C", "W155P") }, clock));
    // One of two answers is in, yet the date still counts as under way. Showing the weekly alone
    // would look like the full list.
    EXPECT_EQ(option_contracts_for(cache, "AAPL", "2025-01-17", PutCall::Call),
        (ContractLookup<OptionContract> { Requested {} }));
    EXPECT_EQ(
        entry_strike_choices(cache, "AAPL", "2025-01-17", PutCall::Call), (ContractLookup<double> { Requested {} }));

    ASSERT_TRUE(set_option_contracts(cache, "AAPL", "2025-01-17:M", { chain_row(150, "M150C", "M150P") }, clock));
    EXPECT_TRUE(pending_contract_keys(cache, "AAPL", "2025-01-17").empty());
    // The 150 put comes from the monthly and the 155 put from the weekly; the weekly's missing put
    // adds no entry.
    auto const puts = option_contracts_for(cache, "AAPL", "2025-01-17", PutCall::Put);
    ASSERT_TRUE(std::holds_alternative<std::vector<OptionContract>>(puts));
    std::vector<std::string> put_symbols;
    for (auto const& contract : std::get<std::vector<OptionContract>>(puts))
        put_symbols.push_back(contract.symbol);
    // Sorted here so that the test does not fix the order in which the keys are combined.
    std::sort(put_symbols.begin(), put_symbols.end());
    EXPECT_EQ(put_symbols, (std::vector<std::string> { "M150P", "W155P" }));
    // Both keys have a call at 150, but the strike is offered once.
    EXPECT_EQ(entry_strike_choices(cache, "AAPL", "2025-01-17", PutCall::Call),
        (ContractLookup<double> { std::vector<double> { 150, 155 } }));
}

TEST(OptionDataCache, ContractsAnswerForAnUnknownKeyIsIgnored)
{
    ManualClock clock;
    auto cache = aapl_cache(clock);
    // The root and the expiry are known, but without a request the answer has no place to go and
    // is refused.
    EXPECT_FALSE(set_option_contracts(cache, "AAPL", "2025-01-17:W", { chain_row(150, "C", "P") }, clock));
    contracts_to_request(cache, "AAPL", "2025-01-17", clock);
    EXPECT_FALSE(set_option_contracts(cache, "AAPL", "2025-01-17:Q", { chain_row(150, "C", "P") }, clock));
    EXPECT_FALSE(set_option_contracts(cache, "MSFT", "2025-01-17:W", { chain_row(150, "C", "P") }, clock));
    // A requested key is found before its answer arrives. The key must match in full, so the bare
    // date below finds nothing.
    EXPECT_NE(find_option_contracts(cache, "aapl", "2025-01-17:W"), nullptr);
    EXPECT_EQ(find_option_contracts(cache, "AAPL", "2025-01-17"), nullptr);
}

TEST(OptionDataCache, StrikeChoicesAreSortedAndOnePerThousandth)
{
    ManualClock clock;
    auto cache = aapl_cache(clock);
    contracts_to_request(cache, "AAPL", "2025-01-24", clock);
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // 100.0004 and 100.0 both round to 100000 thousandths and leave one choice. The strike 99 has
    // only a put, so it must not appear among the calls. That leaves four of the six rows.
    set_option_contracts(cache, "AAPL", "2025-01-24:W",
        { chain_row(100.5, "C1", std::nullopt), chain_row(100.0004, "C2", std::nullopt),
            chain_row(nan, "C3", std::nullopt), chain_row(100.0, "C4", std::nullopt),
            chain_row(-0.0, "C5", std::nullopt), chain_row(99.0, std::nullopt, "P1") },
        clock);
    auto const choices = entry_strike_choices(cache, "AAPL", "2025-01-24", PutCall::Call);
    ASSERT_TRUE(std::holds_alternative<std::vector<double>>(choices));
    auto const& strikes = std::get<std::vector<double>>(choices);
    ASSERT_EQ(strikes.size(), 4u);
    // Zero compares equal to negative zero, so the sign bit is what shows that the strike came
    // through unchanged.
    EXPECT_TRUE(std::signbit(strikes[0]));
    EXPECT_EQ(strikes[1], 100.0);
    EXPECT_EQ(strikes[2], 100.5);
    // Here the strike that is not a number comes last, unlike in the chain rows, where it comes
    // first.
    EXPECT_TRUE(std::isnan(strikes[3]));
}

TEST(OptionDataCache, StaleAfterTheMaximumAge)
{
    ManualClock clock;
    auto cache = aapl_cache(clock);
    contracts_to_request(cache, "AAPL", "2025-01-24", clock);
    set_option_contracts(cache, "AAPL", "2025-01-24:W", {}, clock);
    ensure_option_root(cache, "SPY", clock);

    // The limit is inclusive: 59 seconds are still fresh, and exactly 60 are stale.
    clock.advance(59s);
    EXPECT_FALSE(option_root_stale(cache, "AAPL", 60s, clock));
    EXPECT_TRUE(stale_contract_keys(cache, "AAPL", "2025-01-24", 60s, clock).empty());
    clock.advance(1s);
    EXPECT_EQ(
        stale_contract_keys(cache, "AAPL", "2025-01-24", 60s, clock), (std::vector<std::string> { "2025-01-24:W" }));
    // Asking changes the cache: a true answer stamps the root with the current time, so the
    // repeated question below gets false. This keeps one stale root from being requested on every
    // check.
    EXPECT_TRUE(option_root_stale(cache, "AAPL", 60s, clock));
    EXPECT_FALSE(option_root_stale(cache, "AAPL", 60s, clock)) << "a stale root is restamped";
    // With a maximum age of 0 the root just restamped is stale again, as its age of 0 already
    // reaches the limit.
    EXPECT_TRUE(option_root_stale(cache, "AAPL", 0s, clock));
    EXPECT_FALSE(option_root_stale(cache, "SPY", 0s, clock)) << "a pending root is not stale";
    EXPECT_FALSE(option_root_stale(cache, "QQQ", 0s, clock));

    // These keys have been requested but not answered. Calling them stale would request them a
    // second time.
    contracts_to_request(cache, "AAPL", "2025-01-17", clock);
    EXPECT_TRUE(stale_contract_keys(cache, "AAPL", "2025-01-17", 0s, clock).empty()) << "pending keys are not stale";
}

TEST(CheckRowContract, ReportsWhatTheCacheDoesNotKnow)
{
    ManualClock clock;
    auto cache = aapl_cache(clock);
    contracts_to_request(cache, "AAPL", "2025-01-17", clock);
    // The call symbol is in lower case with a single space, and must still count as trading under
    // AAPL.
    set_option_contracts(
        cache, "AAPL", "2025-01-17:W", { chain_row(150, "aapl 250117c00150000", "AAPL250117P00150000") }, clock);
    // This contract's root is AAPL7, so the strike exists for the date but belongs to another root
    // than the row's.
    set_option_contracts(
        cache, "AAPL", "2025-01-17:M", { chain_row(155, "AAPL7250117C00155000", std::nullopt) }, clock);

    struct Case {
        EntryRow row;
        std::optional<std::string_view> message;
        EntryCell cell;
    };
    // Dates are compared after parsing, so "01/31/25" and "250117" work like the long form, and
    // the message shows the long form. The 155 strike exists only as a call: the put row gets a
    // missing strike, the call row the different root. Rows the cache cannot judge stay without a
    // message: a date whose contracts were not requested, an expiry that is no date, and a stock
    // row.
    for (auto const& [row, message, cell] : std::array<Case, 10> { {
             { option_row("AAPL", EntryKind::Call, "2025-01-31", "150"), "No AAPL options expire on 2025-01-31",
                 EntryCell::Expiry },
             { option_row("AAPL", EntryKind::Call, "01/31/25", "150"), "No AAPL options expire on 2025-01-31",
                 EntryCell::Expiry },
             { option_row("AAPL", EntryKind::Call, "2025-01-17", " 160 "), "No 160 strike for AAPL on 2025-01-17",
                 EntryCell::Strike },
             { option_row("AAPL", EntryKind::Put, "2025-01-17", "155"), "No 155 strike for AAPL on 2025-01-17",
                 EntryCell::Strike },
             { option_row("AAPL", EntryKind::Call, "2025-01-17", "155"), "This contract trades under AAPL7, not AAPL",
                 EntryCell::Symbol },
             { option_row("AAPL", EntryKind::Call, "250117", "150.000"), std::nullopt, {} },
             { option_row("AAPL", EntryKind::Put, "2025-01-17", "150"), std::nullopt, {} },
             { option_row("AAPL", EntryKind::Call, "2025-01-24", "150"), std::nullopt, {} },
             { option_row("AAPL", EntryKind::Call, "soon", "999"), std::nullopt, {} },
             { option_row("AAPL", EntryKind::Stock, "2025-01-31", "150"), std::nullopt, {} },
         } }) {
        auto const problem = check_row_contract(cache, row);
        auto const context = row.symbol + " " + row.expiry + " " + row.strike;
        if (!message) {
            // The message after << is evaluated only when the check fails, and then the problem
            // holds a value, so the dereference does not touch an empty optional.
            EXPECT_EQ(problem, std::nullopt) << context << ": " << problem->message;
            continue;
        }
        ASSERT_TRUE(problem) << context;
        EXPECT_EQ(problem->message, *message) << context;
        // The cell tells which field of the row the message belongs to. It is compared only for
        // rows with a message, so the empty one in the table is a filler.
        EXPECT_EQ(problem->cell, cell) << context;
    }
}

TEST(CheckRowContract, UnknownRootOrUnansweredContractsRaiseNothing)
{
    ManualClock clock;
    auto cache = aapl_cache(clock);
    contracts_to_request(cache, "AAPL", "2025-01-17", clock);
    // A strike of 1 is in no list, but the date's contracts are still on their way, so its absence
    // says nothing yet.
    EXPECT_EQ(check_row_contract(cache, option_row("AAPL", EntryKind::Call, "2025-01-17", "1")), std::nullopt);
    EXPECT_EQ(check_row_contract(cache, option_row("MSFT", EntryKind::Call, "2025-01-17", "1")), std::nullopt);
    // A negative or infinite strike raises nothing here either.
    EXPECT_EQ(check_row_contract(cache, option_row("AAPL", EntryKind::Call, "2025-01-17", "-1")), std::nullopt);
    EXPECT_EQ(check_row_contract(cache, option_row("AAPL", EntryKind::Call, "2025-01-17", "inf")), std::nullopt);
}
