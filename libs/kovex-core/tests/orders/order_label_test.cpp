// Instrument labels of orders and legs, and the update drafts of working orders.
#include <kovex/core/json.h>
#include <kovex/core/orders/order_label.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

using namespace kovex::core;

namespace {

// Checks the text shown for orders and option legs, and the drafts from which a working order can
// be replaced. The label tests go from the parts (expiry, short leg label) up to the whole symbol,
// where missing or unreadable parts lead to a shorter label instead of an error. The draft tests
// start from a record known to give a draft, change it and look at the result; a draft that cannot
// be built comes back empty. One leg that cannot be staged refuses the whole order, so the leg
// draft tests at the end also explain refusals seen at order level.
constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();
constexpr double inf_value = std::numeric_limits<double>::infinity();

// The position effect is set to Open because a leg without one cannot be staged. Side and ratio
// keep their defaults, so a test that depends on them must set them itself.
OrderLeg option_leg(std::optional<std::string> put_call, std::optional<double> strike, std::string expiry)
{
    OrderLeg leg;
    leg.put_call = std::move(put_call);
    leg.strike = strike;
    leg.expiry = std::move(expiry);
    leg.position_effect = PositionEffect::Open;
    return leg;
}

// The type text "OPT" marks the record as an option even when the leg list is empty, which the
// tests of contract symbols without legs rely on.
OrderRecord option_record(std::string symbol, std::vector<OrderLeg> legs)
{
    OrderRecord record;
    record.id = "O1";
    record.symbol = std::move(symbol);
    record.security_type = "OPT";
    record.legs = std::move(legs);
    return record;
}

// Neither step is checked before its value is taken, so the text has to be valid JSON and has to
// carry a usable order id.
OrderRecord record_from_json(std::string_view text)
{
    return read_order_record(json_parse(text).value()).value();
}

// The baseline of the draft tests: unchanged, it satisfies the conditions for a draft. Tests
// change a field or two, so a refusal can be traced to that change. If a field here stopped being
// acceptable, the refusal cases would still pass, but for the wrong reason.
OrderRecord working_limit_order()
{
    OrderRecord record;
    record.id = "O1";
    record.cl_ord_id = "C1";
    record.symbol = "AAPL";
    record.security_type = "CS";
    record.side = OrderSide::Sell;
    record.order_type = "LIMIT";
    record.time_in_force = "DAY";
    record.status = OrderStatus::New;
    record.quantity = 10;
    record.limit_price = 150.25;
    return record;
}

} // namespace

// The label needs three parts split by dashes and a year of four bytes, of which the last two are
// shown. Month and day are copied without padding, so "2025-1-7" becomes "7/1/25". Text of another
// shape comes back unchanged.
TEST(MaturityLabel, TurnsDashedDatesIntoDayMonthYearAndLeavesOtherTextAlone)
{
    struct Case {
        std::string_view expiry;
        std::string_view expected;
    };
    // The two cases with a two-byte character both have a four-byte year. In the first the
    // character spans bytes two and three, so cutting off two bytes would split it and the text
    // stays whole; in the second the cut falls just before it. The literals are broken up because
    // a hex escape would otherwise swallow the digit 5 that follows.
    for (auto [expiry, expected] : std::array<Case, 9> { {
             { "2025-01-17", "17/01/25" },
             { "2025-1-7", "7/1/25" },
             { "20250117", "20250117" },
             { "", "" },
             { "2025-01", "2025-01" },
             { "2025-01-17-1", "2025-01-17-1" },
             { "25-01-17", "25-01-17" },
             { "2\xC3\xA9"
               "5-01-17",
                 "2\xC3\xA9"
                 "5-01-17" },
             { "20\xC3\xA9-01-17", "17/01/\xC3\xA9" },
         } })
        EXPECT_EQ(maturity_label(expiry), expected) << expiry;
}

// Both the strike and a recognised right are needed. Case is ignored but blanks are not trimmed,
// so "call " gives no label, whereas the leg draft accepts " put ".
TEST(LegShortLabel, IsStrikeAndRightForLegsNamingCallOrPut)
{
    struct Case {
        std::optional<std::string> put_call;
        std::optional<double> strike;
        std::optional<std::string> expected;
    };
    for (auto const& [put_call, strike, expected] : std::array<Case, 6> { {
             { "CALL", 150, "150C" },
             { "p", 92.5, "92.5P" },
             { "put", 0.125, "0.125P" },
             { "call ", 150, std::nullopt },
             { "CALL", std::nullopt, std::nullopt },
             { std::nullopt, 150, std::nullopt },
         } })
        EXPECT_EQ(leg_short_label(option_leg(put_call, strike, "2025-01-17")), expected)
            << put_call.value_or("(none)") << " " << strike.value_or(-1);
}

// With one leg the right is spelled out, the expiry takes the day/month/year form and the strike
// is printed without needless decimals: 150, not 150.00.
TEST(OrderSymbolLabel, NamesOneLegOptionsBySymbolRightExpiryAndStrike)
{
    auto record = record_from_json(R"({"ordId":"1","symbol":"AAPL","securityType":"OPT",
        "legs":[{"putCall":"CALL","strikePrice":150,"maturity":"2025-01-17"}]})");
    EXPECT_EQ(order_symbol_label(record), "AAPL Call 17/01/25 at $150");
}

// With several legs the short labels are joined by a slash, and the shared expiry is written once
// at the end.
TEST(OrderSymbolLabel, NamesSpreadsBySymbolJoinedLegsAndExpiry)
{
    auto record = record_from_json(R"({"ordId":"1","symbol":"SPY","securityType":"OPT","legs":[
        {"putCall":"C","strikePrice":500,"maturity":"2025-03-21"},
        {"putCall":"C","strikePrice":505,"maturity":"2025-03-21"}]})");
    EXPECT_EQ(order_symbol_label(record), "SPY 500C/505C 21/03/25");
}

TEST(OrderSymbolLabel, FallsBackToTheSymbolWhereLegsCannotBeLabelled)
{
    OrderRecord stock;
    stock.symbol = "AAPL";
    stock.security_type = "CS";
    // The symbol itself holds the contract: expiry 250117, right P and a strike in thousandths, so
    // 00092500 is 92.5. That lets the label be built with no leg to read.
    auto occ_without_legs = option_record("AAPL250117P00092500", {});
    struct Case {
        std::string_view name;
        OrderRecord record;
        std::string_view expected;
    };
    // In a spread, legs without a short label are left out, but their expiry can still be used:
    // the first expiry that is not empty wins, even from a leg without strike, so 2025-03-21 is
    // taken over 2025-04-17. If no leg can be labelled the expiry goes too and the bare symbol
    // remains. Expiry text without dashes is shown as it stands.
    for (auto const& [name, record, expected] : std::array<Case, 9> { {
             { "stock", stock, "AAPL" },
             { "occ symbol without legs", occ_without_legs, "AAPL Put 17/01/25 at $92.5" },
             { "one leg, call with trailing blank", option_record("AAPL", { option_leg("call ", 150, "2025-01-17") }),
                 "AAPL" },
             { "one leg without strike", option_record("AAPL", { option_leg("P", std::nullopt, "2025-01-17") }),
                 "AAPL" },
             { "one put leg", option_record("AAPL", { option_leg("put", 92.5, "2025-01-17") }),
                 "AAPL Put 17/01/25 at $92.5" },
             { "spread, only one leg with strike, expiry on the other",
                 option_record("SPY",
                     { option_leg("C", 500, ""), option_leg("C", std::nullopt, "2025-03-21"),
                         option_leg("C", std::nullopt, "2025-04-17") }),
                 "SPY 500C 21/03/25" },
             { "spread without any expiry",
                 option_record("SPY", { option_leg("C", 500, ""), option_leg("C", std::nullopt, "") }), "SPY 500C" },
             { "spread with undated expiry text",
                 option_record("SPY", { option_leg("P", 500, "20250321"), option_leg("C", 505, "") }),
                 "SPY 500P/505C 20250321" },
             { "spread with no labelled leg",
                 option_record("SPY", { option_leg("X", 500, "2025-03-21"), option_leg("C", std::nullopt, "") }),
                 "SPY" },
         } })
        EXPECT_EQ(order_symbol_label(record), expected) << name;
}

// The right is normalised to CALL or PUT, with LEG standing in when it is absent or unreadable, as
// for " put" with its leading blank. The expiry keeps its dashed form here, unlike in the symbol
// label, and absent parts leave no gap.
TEST(LegDescription, ListsRightExpiryAndStrikeThatArePresent)
{
    struct Case {
        OrderLeg leg;
        std::string_view expected;
    };
    for (auto const& [leg, expected] : std::array<Case, 5> { {
             { option_leg("CALL", 150, "2025-01-17"), "CALL 2025-01-17 150" },
             { option_leg(std::nullopt, 95.5, ""), "LEG 95.5" },
             { option_leg("p", std::nullopt, "2025-01-17"), "PUT 2025-01-17" },
             { option_leg(" put", 10, ""), "LEG 10" },
             { option_leg("", std::nullopt, ""), "LEG" },
         } })
        EXPECT_EQ(leg_description(leg), expected) << expected;
}

// The suffix follows the display symbol and not the raw one, so a contract symbol is first decoded
// into words. The leg count is not consulted: both records have no legs.
TEST(MultiLegLabel, AppendsMultiLegToTheDisplaySymbol)
{
    EXPECT_EQ(multi_leg_label(option_record("SPY", {})), "SPY MULTI-LEG");
    EXPECT_EQ(multi_leg_label(option_record("AAPL250117C00150000", {})), "AAPL Call 17/01/25 at $150 MULTI-LEG");
}

TEST(OrderUpdateDraft, CopiesAWorkingStockOrder)
{
    auto record = working_limit_order();
    // The blanks must survive into the draft: the id is passed on exactly as received.
    record.cl_ord_id = " C1 ";
    // A LIMIT order carries no stop price, so this value has to vanish from the draft.
    record.stop_price = 140;
    // The draft holds the magnitude of the price, so the sign is dropped.
    record.limit_price = -150.25;
    auto draft = order_update_draft(record);
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->limit_price, 150.25);
    EXPECT_EQ(draft->stop_price, std::nullopt);
    EXPECT_EQ(draft->id, "O1");
    EXPECT_EQ(draft->cl_ord_id, " C1 ");
    EXPECT_EQ(draft->symbol, "AAPL");
    EXPECT_TRUE(draft->legs.empty());
    EXPECT_EQ(draft->quantity, 10);
    EXPECT_EQ(draft->side, OrderSide::Sell);
    // The record keeps type and time in force as text, while the draft holds enum values. Text
    // that maps to no such value therefore refuses the draft.
    EXPECT_EQ(draft->order_type, OrderType::Limit);
    EXPECT_EQ(draft->time_in_force, TimeInForce::Day);
}

// Statuses in which a change is already under way, such as PendingReplace, give no draft, while
// Replaced does, so an order can be changed again after a replacement. Held is refused as well,
// although it comes from a pending new order.
TEST(OrderUpdateDraft, IsGivenOnlyForWorkingStatuses)
{
    struct Case {
        OrderStatus status;
        bool updatable;
    };
    for (auto [status, updatable] : std::array<Case, 10> { {
             { OrderStatus::PendingNew, true },
             { OrderStatus::New, true },
             { OrderStatus::PartiallyFilled, true },
             { OrderStatus::Replaced, true },
             { OrderStatus::Held, false },
             { OrderStatus::Sent, false },
             { OrderStatus::Pending, false },
             { OrderStatus::Filled, false },
             { OrderStatus::PendingReplace, false },
             { OrderStatus::Unknown, false },
         } }) {
        auto record = working_limit_order();
        record.status = status;
        EXPECT_EQ(order_update_draft(record).has_value(), updatable) << wire_text(status);
    }
}

TEST(OrderUpdateDraft, RefusesOrdersThatCannotBeReplaced)
{
    struct Case {
        std::string_view name;
        // A plain function pointer is enough because the lambdas below capture nothing; one with a
        // capture would not convert.
        void (*change)(OrderRecord&);
    };
    // An id made of blanks counts as missing, although blanks around a real id are kept. The last
    // case shows that legs are staged whatever the security type says: the record is a stock, and
    // its leg fails because "2025-01" is too short for a date.
    for (auto [name, change] : std::array<Case, 13> { {
             { "bracket member", [](OrderRecord& r) { r.advanced_order_type = AdvancedOrderType::Bracket; } },
             { "list id", [](OrderRecord& r) { r.list_id = "L1"; } },
             { "no clOrdId", [](OrderRecord& r) { r.cl_ord_id.reset(); } },
             { "blank clOrdId", [](OrderRecord& r) { r.cl_ord_id = " \t"; } },
             { "time in force GTC EXT", [](OrderRecord& r) { r.time_in_force = "GTC EXT"; } },
             { "empty time in force", [](OrderRecord& r) { r.time_in_force = ""; } },
             { "unknown order type", [](OrderRecord& r) { r.order_type = "TRAILING"; } },
             { "zero quantity", [](OrderRecord& r) { r.quantity = 0; } },
             { "negative quantity", [](OrderRecord& r) { r.quantity = -5; } },
             { "NaN quantity", [](OrderRecord& r) { r.quantity = nan_value; } },
             { "infinite quantity", [](OrderRecord& r) { r.quantity = inf_value; } },
             { "option without legs", [](OrderRecord& r) { r.security_type = "option"; } },
             { "stock with a leg that cannot be staged",
                 [](OrderRecord& r) { r.legs = { option_leg("C", 150, "2025-01") }; } },
         } }) {
        auto record = working_limit_order();
        // PartiallyFilled is itself a working status, so a refusal has to come from the change
        // applied next.
        record.status = OrderStatus::PartiallyFilled;
        change(record);
        EXPECT_FALSE(order_update_draft(record)) << name;
    }
}

// The order type decides which prices reach the draft, and those kept lose their sign. A zero, NaN
// or infinite price becomes absent without refusing the draft, in contrast to the quantity, where
// such a value refuses it.
TEST(OrderUpdateDraft, KeepsOnlyThePricesTheTypeCarries)
{
    struct Case {
        std::string_view type;
        std::optional<double> limit;
        std::optional<double> stop;
        std::optional<double> expected_limit;
        std::optional<double> expected_stop;
    };
    for (auto const& [type, limit, stop, expected_limit, expected_stop] : std::array<Case, 8> { {
             { "LIMIT", 10, 9, 10, std::nullopt },
             { "MARKET", 10, 9, std::nullopt, std::nullopt },
             { "STOP", 10, -9, std::nullopt, 9 },
             { "stop limit", -10, -9, 10, 9 },
             { "LIMIT", std::nullopt, std::nullopt, std::nullopt, std::nullopt },
             { "LIMIT", 0, std::nullopt, std::nullopt, std::nullopt },
             { "LIMIT", nan_value, std::nullopt, std::nullopt, std::nullopt },
             { "STOP", std::nullopt, -inf_value, std::nullopt, std::nullopt },
         } }) {
        auto record = working_limit_order();
        record.order_type = type;
        record.limit_price = limit;
        record.stop_price = stop;
        auto draft = order_update_draft(record);
        // Stops here if no draft was given, since the next lines read through it.
        ASSERT_TRUE(draft) << type;
        EXPECT_EQ(draft->limit_price, expected_limit) << type << " " << limit.value_or(-1);
        EXPECT_EQ(draft->stop_price, expected_stop) << type << " " << stop.value_or(-1);
    }
}

TEST(OrderUpdateDraft, StagesEveryLegOfAnOptionOrderAgainstTheRecordSymbol)
{
    // The negative price stands for a magnitude of 1.5 in the draft. Both legs name side, ratio
    // and position effect, as staging needs a position effect for each.
    auto record = record_from_json(R"({"ordId":"1","clOrdId":"S1","symbol":"SPY","securityType":"OPT",
        "type":"LIMIT","timeInForce":"DAY","ordStatus":"NEW","qty":2,"price":-1.5,"legs":[
        {"putCall":"C","strikePrice":500,"maturity":"2025-03-21","side":"BUY","ratioQty":1,"positionEffect":"O"},
        {"putCall":"C","strikePrice":505,"maturity":"2025-03-21","side":"SELL","ratioQty":1,"positionEffect":"O"}]})");
    auto draft = order_update_draft(record);
    ASSERT_TRUE(draft);
    // The count must hold before the legs are indexed below.
    ASSERT_EQ(draft->legs.size(), 2u);
    // The contract symbol is built from the order's symbol, the expiry as 250321, the right and
    // the strike in thousandths padded to eight digits: 500 becomes 00500000.
    EXPECT_EQ(draft->legs[0].contract_symbol, "SPY250321C00500000");
    EXPECT_EQ(draft->legs[1].contract_symbol, "SPY250321C00505000");
    EXPECT_EQ(draft->legs[1].side, OrderSide::Sell);
    EXPECT_EQ(draft->limit_price, 1.5);

    // The first leg is still good, so this shows that no draft with fewer legs is given when one
    // of them fails.
    record.legs[1].position_effect = PositionEffect::None;
    EXPECT_FALSE(order_update_draft(record)) << "a leg without position effect";
}

TEST(LegDraftFromOrderLeg, BuildsTheContractFromTheUnderlyingAndCutsTheTime)
{
    // Blanks around the right are trimmed and the expiry is cut to its first ten bytes, which
    // drops the time. The lower-case underlying comes out in upper case.
    auto leg = option_leg(" put ", 92.5, "2025-03-21T16:00:00Z");
    leg.ratio = 1.6;
    leg.side = OrderSide::Sell;
    leg.position_effect = PositionEffect::Close;
    auto draft = leg_draft_from_order_leg("spy", leg);
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->strike, 92.5);
    EXPECT_EQ(draft->contract_symbol, "SPY250321P00092500");
    EXPECT_EQ(draft->display_text, "SPY Put 21/03/25 at $92.5");
    EXPECT_EQ(draft->expiry, "2025-03-21");
    EXPECT_EQ(draft->ratio, 2u);
    EXPECT_EQ(draft->side, OrderSide::Sell);
    EXPECT_TRUE(draft->is_option);
    EXPECT_EQ(draft->position_effect, PositionEffect::Close);
    EXPECT_EQ(draft->put_call, PutCall::Put);
}

// Ratios are doubles in the record and whole numbers in the draft. The magnitude is rounded, so
// 2.5 and -2.5 both give 3, and 0.4 rounds to 0 and is refused. A finite value too large for 32
// bits, such as 1e300, is held at 4294967295, while infinity and NaN are refused.
TEST(LegDraftFromOrderLeg, RoundsTheRatioHalfAwayFromZeroAndRefusesBelowOne)
{
    struct Case {
        double ratio;
        std::optional<std::uint32_t> expected;
    };
    for (auto [ratio, expected] : std::array<Case, 10> { {
             { 0.4, std::nullopt },
             { 0.5, 1u },
             { 1.6, 2u },
             { 2.5, 3u },
             { -2.5, 3u },
             { 0, std::nullopt },
             { 4294967295.4, 4294967295u },
             { 1e300, 4294967295u },
             { nan_value, std::nullopt },
             { inf_value, std::nullopt },
         } }) {
        auto leg = option_leg("C", 150, "2025-01-17");
        leg.ratio = ratio;
        auto draft = leg_draft_from_order_leg("AAPL", leg);
        // Folds a refused leg and its ratio into one optional, so both outcomes are compared in
        // one place.
        EXPECT_EQ(draft ? std::optional(draft->ratio) : std::nullopt, expected) << ratio;
    }
}

TEST(LegDraftFromOrderLeg, RefusesLegsThatDoNotNameAContract)
{
    struct Case {
        std::string_view name;
        std::string_view underlying;
        OrderLeg leg;
    };
    // The helper sets the effect to Open, so it has to be cleared for this case.
    auto without_effect = option_leg("C", 150, "2025-01-17");
    without_effect.position_effect = PositionEffect::None;
    // The expiry needs ten whole bytes in dashed form. "2025-01-1" followed by a two-byte
    // character has eleven bytes, but a cut after ten would split the character, so it is refused.
    // "20250117xx" is long enough but has no dashes.
    for (auto const& [name, underlying, leg] : std::array<Case, 10> { {
             { "no put/call", "AAPL", option_leg(std::nullopt, 150, "2025-01-17") },
             { "unknown put/call", "AAPL", option_leg("CALLS", 150, "2025-01-17") },
             { "no strike", "AAPL", option_leg("C", std::nullopt, "2025-01-17") },
             { "NaN strike", "AAPL", option_leg("C", nan_value, "2025-01-17") },
             { "nine-byte expiry", "AAPL", option_leg("C", 150, "2025-01-1") },
             { "character across byte ten", "AAPL", option_leg("C", 150, "2025-01-1\xC3\xA9") },
             { "undated expiry", "AAPL", option_leg("C", 150, "20250117xx") },
             { "empty underlying", "", option_leg("C", 150, "2025-01-17") },
             { "underlying with a blank inside", "BRK B", option_leg("C", 150, "2025-01-17") },
             { "no position effect", "AAPL", without_effect },
         } })
        EXPECT_FALSE(leg_draft_from_order_leg(underlying, leg)) << name;
}

// The date fills exactly ten bytes, so the extra character begins right after the cut and is
// dropped whole. Compare the refused expiry whose character straddles that point.
TEST(LegDraftFromOrderLeg, AcceptsACharacterStartingAtByteTen)
{
    auto draft = leg_draft_from_order_leg("AAPL", option_leg("C", 150, "2025-01-17\xC3\xA9"));
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->expiry, "2025-01-17");
}
