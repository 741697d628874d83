// Replies to plain order requests: ids, messages, success flags, preview costs, message lists.
#include <kovex/core/linked_orders/group_role.h>
#include <kovex/core/orders/order_reply.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string_view>
#include <utility>

namespace kovex::core {

// Lets a failed comparison of two records show their fields.
void PrintTo(PreviewCosts const& costs, std::ostream* out)
{
    // GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
    // PreviewCosts. The helper writes a missing value as "absent" to keep it apart from a real 0,
    // because the cases below treat those two as different results.
    auto number = [out](std::string_view name, std::optional<double> value) {
        *out << name << '=';
        if (value)
            *out << *value;
        else
            *out << "absent";
        *out << ' ';
    };
    // A number field needs its own call here; without one, two records that differ in that field
    // alone would print the same text on failure.
    number("estimated_cost", costs.estimated_cost);
    number("commission", costs.commission);
    number("margin", costs.margin);
    number("buying_power_effect", costs.buying_power_effect);
    number("estimated_fees", costs.estimated_fees);
    number("fees", costs.fees);
    number("option_fees", costs.option_fees);
    *out << "warnings=" << testing::PrintToString(costs.warnings);
    *out << " errors=" << testing::PrintToString(costs.errors);
}

} // namespace kovex::core

using namespace kovex::core;
using kovex::Json;

namespace {

// The text must be valid JSON, since value() is taken without looking at the parse result first.
// The tables therefore hold well-formed documents with odd contents, not broken syntax.
Json parse(std::string_view text)
{
    return json_parse(text).value();
}

using Text = std::optional<std::string>;

using CostField = std::optional<double> PreviewCosts::*;

// Builds an expected record from pairs of member pointer and number. It starts from a default
// PreviewCosts, so a field that is not named keeps its default, and comparing whole records also
// catches a reader that fills a field it had no key for.
PreviewCosts costs_with(std::initializer_list<std::pair<CostField, double>> fields)
{
    PreviewCosts costs;
    for (auto [field, value] : fields)
        costs.*field = value;
    return costs;
}

} // namespace

// clOrdId is tried before ordId and id, and a value is taken when it is a string with at least one
// character. In the third case clOrdId is the number 5 and ordId is null, so the reader passes
// both and returns I1. With nothing usable the id is absent, not an empty string.
TEST(PlaceReply, OrderIdTakesFirstNonEmptyTextKey)
{
    struct Case {
        std::string_view json;
        Text expected;
    };
    for (auto [json, expected] : std::array<Case, 5> { {
             { R"({"clOrdId": "", "ordId": "X9"})", "X9" },
             { R"({"clOrdId": "A1", "ordId": "X9", "id": "I1"})", "A1" },
             { R"({"clOrdId": 5, "ordId": null, "id": "I1"})", "I1" },
             { R"({"clOrdId": ""})", std::nullopt },
             { R"({"text": "accepted"})", std::nullopt },
         } })
        EXPECT_EQ(read_place_reply(parse(json)).order_id, expected) << json;
}

TEST(PlaceReply, CarriesListIdAndNoLines)
{
    // The nested order has a clOrdId of its own, yet the outcome's orders stay empty: the place
    // reader builds no lines from the array.
    auto outcome = read_place_reply(parse(R"({"clOrdId": "A1", "listId": "L1", "orders": [{"clOrdId": "B"}]})"));
    EXPECT_TRUE(outcome.orders.empty());
    EXPECT_EQ(outcome.list_id, "L1");
    // An empty listId counts as absent, the same rule as for the order id.
    EXPECT_EQ(read_place_reply(parse(R"({"listId": ""})")).list_id, std::nullopt);
}

// The two readers use different key lists. Cancel looks at clOrdId, ordId and id but not at
// origClOrdId; replace looks at origClOrdId, clOrdId and ordId but not at id. A document with just
// an id therefore identifies a cancel (I1) and not a replace, and one with just origClOrdId does
// the reverse.
TEST(ActionReply, CancelPrefersClOrdIdAndReplacePrefersOrigClOrdId)
{
    struct Case {
        std::string_view json;
        Text cancel_id;
        Text replace_id;
    };
    // In the last row origClOrdId is a number, so replace falls back to clOrdId and both readers
    // arrive at C1.
    for (auto [json, cancel_id, replace_id] : std::array<Case, 5> { {
             { R"({"origClOrdId": "O1", "clOrdId": "C1", "ordId": "X1"})", "C1", "O1" },
             { R"({"origClOrdId": "", "clOrdId": "", "ordId": "X1"})", "X1", "X1" },
             { R"({"id": "I1"})", "I1", std::nullopt },
             { R"({"origClOrdId": "O1"})", std::nullopt, "O1" },
             { R"({"origClOrdId": 3, "clOrdId": "C1"})", "C1", "C1" },
         } }) {
        EXPECT_EQ(read_cancel_reply(parse(json)).id, cancel_id) << json;
        EXPECT_EQ(read_replace_reply(parse(json)).id, replace_id) << json;
    }
}

// A text that is empty or not a string falls through to message, so {"message": "m", "text": 5}
// gives m. This differs from message_text, where the first key present settles the result. A
// top-level description is not read here.
TEST(ReplyMessage, TakesTextBeforeMessageWhenNotEmpty)
{
    struct Case {
        std::string_view json;
        Text expected;
    };
    for (auto [json, expected] : std::array<Case, 5> { {
             { R"({"message": "m", "text": ""})", "m" },
             { R"({"message": "m", "text": "t"})", "t" },
             { R"({"message": "m", "text": 5})", "m" },
             { R"({"message": ""})", std::nullopt },
             { R"({"description": "d"})", std::nullopt },
         } }) {
        // One parsed document goes through three readers, which holds them to a single message
        // rule; the place outcome keeps the result under text, the other two under message.
        auto document = parse(json);
        EXPECT_EQ(read_place_reply(document).text, expected) << json;
        EXPECT_EQ(read_cancel_reply(document).message, expected) << json;
        EXPECT_EQ(read_replace_reply(document).message, expected) << json;
    }
}

// Nothing is converted to a boolean: the string "true" and the number 1 count as no success, just
// like null and a missing key.
TEST(ReplySuccess, IsTrueOnlyForTheJsonValueTrue)
{
    struct Case {
        std::string_view json;
        bool expected;
    };
    for (auto [json, expected] : std::array<Case, 6> { {
             { R"({"success": true})", true },
             { R"({"success": false})", false },
             { R"({"success": "true"})", false },
             { R"({"success": 1})", false },
             { R"({"success": null})", false },
             { R"({})", false },
         } }) {
        auto document = parse(json);
        auto outcome = read_place_reply(document);
        // For a plain order accepted and went_in follow the same flag, so a change that sets one
        // without the other fails here.
        EXPECT_EQ(outcome.accepted, expected) << json;
        EXPECT_EQ(outcome.went_in, expected) << json;
        EXPECT_EQ(read_cancel_reply(document).success, expected) << json;
        EXPECT_EQ(read_replace_reply(document).success, expected) << json;
    }
}

// The reader passes over values that are not numbers and stops at the first that is. A 0 counts as
// found, so the 12.5 behind it is not used. Numeric strings count too, but not with a leading
// space: " 7.25" is skipped and totalCost gives 1.
TEST(PreviewReply, EstimatedCostTakesFirstNumericKey)
{
    struct Case {
        std::string_view json;
        std::optional<double> expected;
    };
    // The fifth row passes a boolean, a null and an array holding a number before the string "-3"
    // is read as -3.0.
    for (auto [json, expected] : std::array<Case, 6> { {
             { R"({"estimatedCost": "n/a", "cost": 12.5})", 12.5 },
             { R"({"estimatedCost": 0, "cost": 12.5})", 0.0 },
             { R"({"estimatedCost": "7.25", "cost": 1})", 7.25 },
             { R"({"estimatedCost": " 7.25", "totalCost": 1})", 1.0 },
             { R"({"estimatedCost": true, "cost": null, "estimatedTotalCost": [1], "totalCost": "-3"})", -3.0 },
             { R"({"cost": ""})", std::nullopt },
         } })
        EXPECT_EQ(read_preview_reply(parse(json)).estimated_cost, expected) << json;
}

// Values 1 to 7 mark the key that must win for a field, and 9 marks a lower-ranked key present at
// the same time, so a 9 in the result points to a wrong key order. The second document drops the
// preferred names to reach the next ones; the third leaves the last fallbacks, such as
// marginRequirement for margin.
TEST(PreviewReply, ReadsEachFieldFromItsKeysInOrder)
{
    struct Case {
        std::string_view json;
        PreviewCosts expected;
    };
    // Bound by reference because a Case holds a PreviewCosts with its message lists, which plain
    // auto would copy for each row.
    for (auto const& [json, expected] : std::array<Case, 3> { {
             { R"({"estimatedCost": 1, "cost": 9, "estimatedCommission": 2, "commission": 9,
                   "estimatedMargin": 3, "margin": 9, "buyingPowerImpact": 4, "buyingPowerEffect": 9,
                   "estimatedFees": 5, "fees": 6, "optionFees": 7})",
                 costs_with({ { &PreviewCosts::estimated_cost, 1 }, { &PreviewCosts::commission, 2 },
                     { &PreviewCosts::margin, 3 }, { &PreviewCosts::buying_power_effect, 4 },
                     { &PreviewCosts::estimated_fees, 5 }, { &PreviewCosts::fees, 6 },
                     { &PreviewCosts::option_fees, 7 } }) },
             { R"({"estimatedTotalCost": 1, "totalCost": 9, "commission": 2, "margin": 3,
                   "marginRequirement": 9, "buyingPowerEffect": 4, "buyingPower": 9})",
                 costs_with({ { &PreviewCosts::estimated_cost, 1 }, { &PreviewCosts::commission, 2 },
                     { &PreviewCosts::margin, 3 }, { &PreviewCosts::buying_power_effect, 4 } }) },
             { R"({"totalCost": "1.5", "marginRequirement": 3, "buyingPower": -4})",
                 costs_with({ { &PreviewCosts::estimated_cost, 1.5 }, { &PreviewCosts::margin, 3 },
                     { &PreviewCosts::buying_power_effect, -4 } }) },
         } })
        EXPECT_EQ(read_preview_reply(parse(json)), expected) << json;
}

// A fee under one key leaves the other two fee fields absent. In the third row optionFees 0 is
// kept as a value, while the unreadable "n/a" leaves fees absent instead of turning it into 0.
TEST(PreviewReply, FeeFieldsDoNotStandInForEachOther)
{
    struct Case {
        std::string_view json;
        PreviewCosts expected;
    };
    for (auto const& [json, expected] : std::array<Case, 3> { {
             { R"({"fees": 1.5})", costs_with({ { &PreviewCosts::fees, 1.5 } }) },
             { R"({"estimatedFees": "2"})", costs_with({ { &PreviewCosts::estimated_fees, 2 } }) },
             { R"({"optionFees": 0, "fees": "n/a"})", costs_with({ { &PreviewCosts::option_fees, 0 } }) },
         } })
        EXPECT_EQ(read_preview_reply(parse(json)), expected) << json;
}

// An entry may be a plain string or an object read in the manner of message_text. {"message": 5,
// "text": "t"} is dropped because message is present but unusable, so text is not consulted. 7,
// null and "" are dropped as well, while a single space is kept.
TEST(PreviewReply, MessageListsKeepUsableTextsInOrder)
{
    struct Case {
        std::string_view json;
        std::vector<std::string> warnings;
        std::vector<std::string> errors;
    };
    // The last row has an object and a bare string in place of the arrays; neither is taken as a
    // list of one entry.
    for (auto const& [json, warnings, errors] : std::array<Case, 3> { {
             { R"({"warnings": ["first", {"description": "d"}, {"message": 5, "text": "t"}, 7]})", { "first", "d" },
                 {} },
             { R"({"warnings": ["", " ", null, {"text": "t"}], "errors": [{"message": "e"}]})", { " ", "t" }, { "e" } },
             { R"({"warnings": {"message": "m"}, "errors": "e"})", {}, {} },
         } }) {
        auto costs = read_preview_reply(parse(json));
        EXPECT_EQ(costs.warnings, warnings) << json;
        EXPECT_EQ(costs.errors, errors) << json;
    }
}

// Presence, not usability, picks the key. The order is message, description, text, and the first
// one found is final even when it holds null or "", so {"message": null, "text": "t"} gives no
// text. A non-empty string is its own message, and an array is not searched.
TEST(MessageText, FirstKeyTheObjectHasDecides)
{
    struct Case {
        std::string_view json;
        Text expected;
    };
    for (auto [json, expected] : std::array<Case, 11> { {
             { R"("plain")", "plain" },
             { R"("")", std::nullopt },
             { R"({"message": "m", "description": "d", "text": "t"})", "m" },
             { R"({"description": "d", "text": "t"})", "d" },
             { R"({"text": "t"})", "t" },
             { R"({"message": null, "text": "t"})", std::nullopt },
             { R"({"message": "", "description": "d"})", std::nullopt },
             { R"({"code": "x"})", std::nullopt },
             { R"(42)", std::nullopt },
             { R"(null)", std::nullopt },
             { R"(["x"])", std::nullopt },
         } })
        EXPECT_EQ(message_text(parse(json)), expected) << json;
}

// The readers take any kind of JSON value and answer with default records instead of failing. The
// array row wraps an object full of usable keys to show that they do not descend into it.
TEST(OrderReplyReaders, DocumentWithoutUsableKeysGivesEmptyRecords)
{
    for (std::string_view json : {
             R"({})",
             R"([{"clOrdId": "A1", "success": true, "cost": 1, "warnings": ["w"]}])",
             R"("clOrdId")",
             R"(12)",
             R"(null)",
             R"(true)",
         }) {
        auto document = parse(json);
        EXPECT_EQ(read_place_reply(document), AdvancedOrderOutcome {}) << json;
        EXPECT_EQ(read_cancel_reply(document), OrderActionReply {}) << json;
        EXPECT_EQ(read_replace_reply(document), OrderActionReply {}) << json;
        EXPECT_EQ(read_preview_reply(document), PreviewCosts {}) << json;
    }
}

// The effect is the buying power the order uses, taken off as written and never split: a buy's
// effect above 0 lowers the power, a sale of held shares (below 0) raises it, a netted sale of
// more than is held moves it by the netted figure.
TEST(ResultingBuyingPower, MovesByTheEffectAsTheBrokerWritesIt)
{
    struct Case {
        char const* what;
        std::optional<double> power;
        std::optional<double> effect;
        std::optional<double> expected;
    };
    // The doubles are compared exactly, so a bare subtraction would not pass: in binary 0.3 - 0.2
    // gives 0.09999999999999998, not 0.1. A negative effect adds to the power, as in 50,000 -
    // (-9,350) = 59,350. Without an effect the power comes back unchanged; without a power there
    // is no result even when the effect is known.
    for (auto const& c : std::array<Case, 8> { {
             { "a buy", 233'297.96, 1800, 231'497.96 },
             { "a short sale", 233'297.96, 1800, 231'497.96 },
             { "a sale of held shares", 233'297.96, -1800, 235'097.96 },
             { "150 sold of 100 held, netted", 50'000, -9'350, 59'350 },
             { "150 sold of 50 held, netted", 50'000, 18'700, 31'300 },
             { "in exact cents", 0.3, 0.2, 0.1 },
             { "no effect", 233'297.96, std::nullopt, 233'297.96 },
             { "no power", std::nullopt, 1800, std::nullopt },
         } })
        EXPECT_EQ(resulting_buying_power(c.power, c.effect), c.expected) << c.what;
}

// The stored index starts at 0 and the name at 1, so Child with index 2 reads "child order 3". The
// last row holds the largest 32-bit index: adding 1 in 32 bits would wrap to 0, so the sum needs a
// wider type to give 4294967296.
TEST(RoleName, NumbersChildAndOcoOrdersFromOne)
{
    struct Case {
        GroupRole role;
        std::string_view expected;
    };
    for (auto [role, expected] : std::array<Case, 8> { {
             { { GroupRoleTag::Entry }, "entry" },
             { { GroupRoleTag::TakeProfit }, "take profit" },
             { { GroupRoleTag::StopLoss }, "stop loss" },
             { { GroupRoleTag::Parent }, "parent order" },
             { { GroupRoleTag::Child, 0 }, "child order 1" },
             { { GroupRoleTag::Child, 2 }, "child order 3" },
             { { GroupRoleTag::OcoOrder, 1 }, "order 2" },
             { { GroupRoleTag::OcoOrder, 4294967295u }, "order 4294967296" },
         } })
        EXPECT_EQ(role_name(role), expected) << static_cast<int>(role.tag) << " " << role.index;
}

// Child and OcoOrder differ by tag even at the same index, and two Child roles differ by index.
// For Entry the index carries no meaning, so values 0 and 3 still compare equal.
TEST(GroupRole, IndexCountsOnlyForNumberedRoles)
{
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((GroupRole { GroupRoleTag::Child, 1 }), (GroupRole { GroupRoleTag::Child, 1 }));
    EXPECT_NE((GroupRole { GroupRoleTag::Child, 0 }), (GroupRole { GroupRoleTag::Child, 1 }));
    EXPECT_NE((GroupRole { GroupRoleTag::Child, 0 }), (GroupRole { GroupRoleTag::OcoOrder, 0 }));
    EXPECT_EQ((GroupRole { GroupRoleTag::Entry, 0 }), (GroupRole { GroupRoleTag::Entry, 3 }));
}
