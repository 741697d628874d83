// Multi-leg orders from rows: settings, menu reasons, leg checks, ratios, leg plans and the
// net price kept in step with the combination.
#include <kovex/core/order_entry/order_entry_multileg.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace kovex::core;

namespace {

// Defaults to one bought call. The expiry is fixed, so two rows are different contracts only if
// symbol, strike or kind differs.
EntryRow option_row(std::string symbol, std::string strike, std::string quantity = "1", bool sell = false,
    EntryKind kind = EntryKind::Call)
{
    EntryRow row;
    row.symbol = std::move(symbol);
    row.kind = kind;
    row.expiry = "2025-01-17";
    row.strike = std::move(strike);
    row.quantity = std::move(quantity);
    row.sell = sell;
    return row;
}

// The kind stays at the default of EntryRow, which the leg check refuses as not being an option.
EntryRow stock_row(std::string symbol)
{
    EntryRow row;
    row.symbol = std::move(symbol);
    row.quantity = "100";
    return row;
}

// Strikes rise from 400 by one per row, so no two rows repeat a contract and the quantities alone
// decide the outcome.
std::vector<EntryRow> rows_with_quantities(std::vector<std::string> const& quantities)
{
    std::vector<EntryRow> rows;
    for (std::size_t index = 0; index < quantities.size(); ++index)
        rows.push_back(option_row("SPY", std::to_string(400 + index), quantities[index]));
    return rows;
}

// A net price without a source is the price itself and not an offset from a quote. The Follow
// refresh rewrites just this form.
MultiLegOrder absolute_net_price(std::string text)
{
    MultiLegOrder settings;
    settings.net_price = PriceInput { .text = std::move(text), .source = std::nullopt };
    return settings;
}

} // namespace

TEST(MultilegMenus, RefuseWhatAMultiLegOrderCannotBe)
{
    // A nullopt means the menu item can be chosen; otherwise the text says why not. GtcExt and
    // Trail share the broker's reason, while the others are refused for what a multi-leg order is.
    EXPECT_EQ(multileg_tif_block_reason(EntryTif::Day), std::nullopt);
    EXPECT_EQ(multileg_tif_block_reason(EntryTif::Gtc), std::nullopt);
    EXPECT_EQ(multileg_tif_block_reason(EntryTif::GtcExt), "Not supported by the broker yet");
    EXPECT_EQ(multileg_tif_block_reason(EntryTif::Ext), "EXT is for stock orders only");

    EXPECT_EQ(multileg_type_block_reason(EntryOrderType::Limit), std::nullopt);
    EXPECT_EQ(multileg_type_block_reason(EntryOrderType::Market), std::nullopt);
    EXPECT_EQ(multileg_type_block_reason(EntryOrderType::Trail), "Not supported by the broker yet");
    EXPECT_EQ(multileg_type_block_reason(EntryOrderType::Stop), "A multi-leg order is LMT or MKT");
    EXPECT_EQ(multileg_type_block_reason(EntryOrderType::StopLimit), "A multi-leg order is LMT or MKT");
}

TEST(MultilegSettings, DefaultToAnEmptyMarkOffsetLimitOrderWithTheDefaultsTif)
{
    // An empty text with Mark as its source is an offset not yet filled in, so Follow leaves these
    // settings alone.
    MultiLegOrder const defaults = default_multileg_order();
    EXPECT_EQ(defaults.net_price.text, "");
    EXPECT_EQ(defaults.net_price.source, PriceSource::Mark);
    EXPECT_EQ(defaults.order_type, EntryOrderType::Limit);
    EXPECT_FALSE(defaults.gtc);

    // The match with "GTC" is exact: lower case and other words all leave gtc false.
    for (auto [tif, gtc] : std::vector<std::pair<std::string, bool>> {
             { "GTC", true }, { "gtc", false }, { "DAY", false }, { "EXT", false } }) {
        OrderDefaults order_defaults;
        order_defaults.time_in_force = tif;
        EXPECT_EQ(new_multileg_order(order_defaults).gtc, gtc) << tif;
    }
}

// QQQ differs from SPY as well, yet the row gets one problem: a row that isn't an option is left
// out of the comparison of underlyings. The number in a LegProblem is the row's index, counted
// from 0.
TEST(ValidateMultilegRows, StockRowGetsOnlyTheOptionMessage)
{
    std::vector<EntryRow> const rows { option_row("SPY", "450"), stock_row("QQQ") };
    EXPECT_EQ(validate_multileg_rows(rows),
        (std::vector<LegProblem> { { 1, EntryCell::Kind, "A leg is an option: choose Call or Put" } }));
}

TEST(ValidateMultilegRows, UnderlyingsCompareWithoutCase)
{
    // The strikes differ so that the pair can't be reported as a repeated contract instead.
    std::vector<EntryRow> const same { option_row("SPY", "450"), option_row("spy", "455", "1", true) };
    EXPECT_TRUE(validate_multileg_rows(same).empty());

    std::vector<EntryRow> const mixed { option_row("SPY", "450"), option_row("QQQ", "380") };
    EXPECT_EQ(validate_multileg_rows(mixed),
        (std::vector<LegProblem> { { 1, EntryCell::Symbol, "Multi-leg takes one underlying (SPY): this is QQQ" } }));
}

TEST(ValidateMultilegRows, FirstRootComesFromTheFirstBuildableOptionRow)
{
    // Row 0 has no strike yet, so it cannot be compared; QQQ on row 1 sets the root.
    std::vector<EntryRow> const rows { option_row("SPY", ""), option_row("QQQ", "380"), option_row("SPY", "450") };
    // One problem is expected in all: the missing strike on row 0 isn't reported by this check.
    EXPECT_EQ(validate_multileg_rows(rows),
        (std::vector<LegProblem> { { 2, EntryCell::Symbol, "Multi-leg takes one underlying (QQQ): this is SPY" } }));
}

TEST(ValidateMultilegRows, RepeatedContractNamesTheFirstRowWithIt)
{
    // Side and quantity aren't part of a contract, and "450.00" is the same strike as "450". The
    // third row points to the first one that has the contract, not to the second. The message
    // counts rows from 1, while the index beside it counts from 0.
    std::vector<EntryRow> const rows { option_row("SPY", "450"), option_row("SPY", "450", "2", true),
        option_row("SPY", "450.00") };
    EXPECT_EQ(validate_multileg_rows(rows),
        (std::vector<LegProblem> {
            { 1, EntryCell::Symbol, "Same contract as row 1: use one row and its quantity" },
            { 2, EntryCell::Symbol, "Same contract as row 1: use one row and its quantity" },
        }));
}

TEST(ValidateMultilegRows, CallAndPutAtOneStrikeAreDifferentContracts)
{
    std::vector<EntryRow> const rows { option_row("SPY", "450"), option_row("SPY", "450", "1", false, EntryKind::Put) };
    EXPECT_TRUE(validate_multileg_rows(rows).empty());
}

TEST(LegRatios, SplitsQuantitiesByTheirGreatestCommonDivisor)
{
    struct Case {
        std::vector<std::string> quantities;
        std::optional<LegRatios> expected;
    };
    // The first member is the divisor, the number of whole combinations: 4, 8 and 12 share 4,
    // leaving 1, 2 and 3. Spaces are trimmed and "9.0" counts as whole. One quantity that is
    // fractional, zero, negative or unreadable voids the result, as does an empty list. In the
    // case of two 1e30 quantities, both become 4294967295, which is then their divisor.
    Case const cases[] = {
        { { "4", "8", "12" }, LegRatios { 4, { 1, 2, 3 } } },
        { { "3", "5" }, LegRatios { 1, { 3, 5 } } },
        { { " 6 ", "9.0" }, LegRatios { 3, { 2, 3 } } },
        { { "7" }, LegRatios { 7, { 1 } } },
        { { "2", "2.5" }, std::nullopt },
        { { "0", "3" }, std::nullopt },
        { { "-2", "4" }, std::nullopt },
        { { "", "4" }, std::nullopt },
        { { "abc", "4" }, std::nullopt },
        { { "inf", "4" }, std::nullopt },
        { { "nan", "4" }, std::nullopt },
        { {}, std::nullopt },
        // Beyond 32 bits the values saturate instead of wrapping.
        { { "1e30", "1e30" }, LegRatios { 4294967295u, { 1, 1 } } },
        { { "1", "8589934592" }, LegRatios { 1, { 1, 4294967295u } } },
    };
    for (Case const& c : cases) {
        // Brackets keep blank or padded quantities visible in a failure message.
        std::string shown;
        for (auto const& quantity : c.quantities)
            shown += "[" + quantity + "]";
        EXPECT_EQ(leg_ratios(rows_with_quantities(c.quantities)), c.expected) << shown;
    }
}

TEST(MultilegLegPlan, SortsLegsByContractThenSideThenRatio)
{
    // The quantities 2, 4, 2 and 2 share the divisor 2, which gives the ratios 1, 2, 1 and 1 found
    // in the sorted legs.
    std::vector<EntryRow> const rows {
        option_row("SPY", "460", "2", true), option_row("SPY", "450", "4", true), option_row("SPY", "450", "2", false),
        option_row("SPY", "", "2", false), // no contract yet: sorts first
    };
    auto const plan = multileg_leg_plan(rows);
    ASSERT_TRUE(plan.has_value());
    // Taken from the first row as entered, which sells. The first leg after sorting is a buy, so
    // this can't be worked out from the legs later.
    EXPECT_TRUE(plan->first_sell);
    // For the same contract the buy comes before the sell. Sorting makes plans comparable:
    // reordering the rows leaves the legs equal.
    EXPECT_EQ(plan->legs,
        (std::vector<PlannedLeg> {
            { std::nullopt, false, 1 },
            { "SPY250117C00450000", false, 1 },
            { "SPY250117C00450000", true, 2 },
            { "SPY250117C00460000", true, 1 },
        }));
}

// A plan holds ratios, so whatever leaves leg_ratios without an answer, such as 1.5 contracts or
// no rows, leaves no plan either.
TEST(MultilegLegPlan, NeedsRatios)
{
    EXPECT_EQ(multileg_leg_plan(rows_with_quantities({ "1", "1.5" })), std::nullopt);
    EXPECT_EQ(multileg_leg_plan(std::vector<EntryRow> {}), std::nullopt);
}

TEST(RefreshMultilegNetPrice, ResetReportsAChangeOnlyWhenSomethingWasTouched)
{
    OrderDefaults gtc_defaults;
    gtc_defaults.time_in_force = "GTC";
    auto const rows = rows_with_quantities({ "1", "1" });

    MultiLegOrder touched = absolute_net_price("1.25");
    touched.order_type = EntryOrderType::Market;
    // Reset needs neither an earlier plan nor a default price, hence nullptr and nullopt. It
    // replaces the order type and the time in force along with the net price.
    EXPECT_TRUE(refresh_multileg_net_price(touched, NetPriceRefresh::Reset, nullptr, rows, std::nullopt, gtc_defaults));
    EXPECT_EQ(touched, new_multileg_order(gtc_defaults));

    // Already equal to what Reset would write, so the call has to report no change.
    MultiLegOrder untouched = new_multileg_order(gtc_defaults);
    EXPECT_FALSE(
        refresh_multileg_net_price(untouched, NetPriceRefresh::Reset, nullptr, rows, std::nullopt, gtc_defaults));

    // Differs from the target in gtc alone, which is enough to count as a change.
    MultiLegOrder other_tif = default_multileg_order();
    EXPECT_TRUE(
        refresh_multileg_net_price(other_tif, NetPriceRefresh::Reset, nullptr, rows, std::nullopt, gtc_defaults));
    EXPECT_TRUE(other_tif.gtc);
}

// Even Reset with a default price of 2.0 at hand does nothing when there are no rows, and the
// typed 1.25 stays.
TEST(RefreshMultilegNetPrice, NoRowsChangeNothing)
{
    MultiLegOrder settings = absolute_net_price("1.25");
    EXPECT_FALSE(
        refresh_multileg_net_price(settings, NetPriceRefresh::Reset, nullptr, {}, 2.0, default_order_defaults()));
    EXPECT_EQ(settings.net_price.text, "1.25");
}

TEST(RefreshMultilegNetPrice, NewFirstSideFlipsAnAbsoluteNetPrice)
{
    EntryRow const buy = option_row("SPY", "450", "1", false);
    EntryRow const sell = option_row("SPY", "460", "1", true);
    auto const previous = multileg_leg_plan(std::vector<EntryRow> { buy, sell });
    ASSERT_TRUE(previous.has_value());
    // The same two legs in another order: the sorted plan is equal, and just first_sell turns from
    // false to true.
    std::vector<EntryRow> const reordered { sell, buy };

    struct Case {
        std::string text;
        std::string expected;
        bool changed;
    };
    // The price changes sign and is rewritten with two decimals, so " 2 " becomes "-2.00". Zero
    // has no sign to flip, and text that isn't a number has no value; both stay exactly as typed
    // and report no change.
    Case const cases[] = {
        { "1.25", "-1.25", true },
        { "-0.40", "0.40", true },
        { " 2 ", "-2.00", true },
        { "0", "0", false },
        { "abc", "abc", false },
        { "", "", false },
    };
    for (Case const& c : cases) {
        MultiLegOrder settings = absolute_net_price(c.text);
        // The default of 9.99 must not show up in any result: with equal legs the typed price is
        // kept and flipped, not replaced.
        EXPECT_EQ(refresh_multileg_net_price(
                      settings, NetPriceRefresh::Follow, &*previous, reordered, 9.99, default_order_defaults()),
            c.changed)
            << c.text;
        EXPECT_EQ(settings.net_price.text, c.expected) << c.text;
    }
}

TEST(RefreshMultilegNetPrice, ChangedLegsTakeTheDefaultNetPrice)
{
    std::vector<EntryRow> before { option_row("SPY", "450", "1"), option_row("SPY", "460", "1", true) };
    auto const previous = multileg_leg_plan(before);
    ASSERT_TRUE(previous.has_value());
    // The second quantity goes from 1 to 2, so the ratios turn from 1:1 into 1:2 and the typed
    // price belongs to another combination.
    std::vector<EntryRow> after { option_row("SPY", "450", "1"), option_row("SPY", "460", "2", true) };

    MultiLegOrder settings = absolute_net_price("1.25");
    EXPECT_TRUE(refresh_multileg_net_price(
        settings, NetPriceRefresh::Follow, &*previous, after, 0.857, default_order_defaults()));
    // The default price is rounded to cents: 0.857 becomes 0.86.
    EXPECT_EQ(settings.net_price.text, "0.86");

    // The earlier plan is still the old one, so the legs count as changed again. With no default
    // price to offer, the text is cleared so that the old price doesn't linger.
    EXPECT_TRUE(refresh_multileg_net_price(
        settings, NetPriceRefresh::Follow, &*previous, after, std::nullopt, default_order_defaults()));
    EXPECT_EQ(settings.net_price.text, "");

    // The same plan again changes nothing.
    EXPECT_FALSE(refresh_multileg_net_price(
        settings, NetPriceRefresh::Follow, &*previous, before, 3.0, default_order_defaults()));
    // Still empty, so the default of 3.0 was not taken for an unchanged plan.
    EXPECT_EQ(settings.net_price.text, "");
}

TEST(RefreshMultilegNetPrice, LeavesOffsetsAndFirstPlansAlone)
{
    std::vector<EntryRow> before { option_row("SPY", "450", "1"), option_row("SPY", "460", "1", true) };
    auto const previous = multileg_leg_plan(before);
    ASSERT_TRUE(previous.has_value());
    // Ratios 3:1 in place of 1:1 would bring in the default price of 1.0, so what holds it back
    // below is the offset or the missing plan.
    std::vector<EntryRow> after { option_row("SPY", "450", "3"), option_row("SPY", "460", "1", true) };

    // The source is Mark here, so "+0.05" is relative to a quote and still holds for the new legs.
    MultiLegOrder offset = default_multileg_order();
    offset.net_price.text = "+0.05";
    EXPECT_FALSE(
        refresh_multileg_net_price(offset, NetPriceRefresh::Follow, &*previous, after, 1.0, default_order_defaults()));
    EXPECT_EQ(offset.net_price.text, "+0.05");

    // Null stands for no earlier plan. With nothing to compare, Follow can't tell a change and
    // keeps the typed price.
    MultiLegOrder no_previous = absolute_net_price("1.25");
    EXPECT_FALSE(refresh_multileg_net_price(
        no_previous, NetPriceRefresh::Follow, nullptr, after, 1.0, default_order_defaults()));
    EXPECT_EQ(no_previous.net_price.text, "1.25");
}
