// Advanced order replies: per-order results by kind, result sentences, flags and outcome lines.
#include <kovex/core/linked_orders/advanced_reply.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <ostream>
#include <string_view>

namespace kovex::core {

// Lets a failed comparison show the fields instead of raw bytes.
void PrintTo(OrderResult const& result, std::ostream* out)
{
    *out << "cl_ord_id=" << testing::PrintToString(result.cl_ord_id) << " status=" << wire_text(result.status)
         << " text=" << testing::PrintToString(result.text)
         << " reject_reason=" << testing::PrintToString(result.reject_reason);
}

// GoogleTest finds these printers by argument-dependent lookup, so they must stay in the namespace
// of the types they print. Inside kovex::core the name testing:: reaches GoogleTest only as long
// as no kovex::testing namespace is declared in this translation unit. The two flags print as 1 or
// 0.
void PrintTo(AdvancedResultText const& result, std::ostream* out)
{
    *out << "text=" << testing::PrintToString(result.text) << " accepted=" << result.accepted
         << " went_in=" << result.went_in;
}

// Also serves the comparison of whole outcome lists, since GoogleTest prints a vector element by
// element through the element's own printer.
void PrintTo(OutcomeLine const& line, std::ostream* out)
{
    *out << role_name(line.role) << " symbol=" << line.symbol << " detail=" << testing::PrintToString(line.detail)
         << " status=" << wire_text(line.status);
}

void PrintTo(GroupRole const& role, std::ostream* out)
{
    *out << role_name(role);
}

} // namespace kovex::core

using namespace kovex::core;
using kovex::Json;

namespace {

// Unwraps the result at once, so the JSON in the tables has to be well-formed. The bad replies
// below are valid JSON of the wrong shape, such as 12 or [1, 2].
Json parse(std::string_view text)
{
    return json_parse(text).value();
}

using Text = std::optional<std::string>;

// Sets no side, price or contract. That is enough here, because the outcome tests look only at
// which sent symbol ends up beside which result.
StagedOrder staged(std::string symbol, OrderType type = OrderType::Limit)
{
    StagedOrder order;
    order.symbol = std::move(symbol);
    order.quantity = 100;
    order.order_type = type;
    return order;
}

// The index counts from 0, while the sentences shown to the user count from 1: child(1) is "child
// order 2".
GroupRole child(std::uint32_t index)
{
    return GroupRole { GroupRoleTag::Child, index };
}

} // namespace

// Status texts match without regard to case, as "new" and "REJECTED" both read. Empty strings
// count as absent. A wrong type or an unknown status leaves that field at its default, and a reply
// that is not an object gives a default result instead of an error.
TEST(OrderResultReader, ReadsEachFieldAndDropsEmptyTexts)
{
    struct Case {
        std::string_view json;
        OrderResult expected;
    };
    for (auto const& [json, expected] : std::array<Case, 5> { {
             { R"({"clOrdId": "A1", "status": "new", "text": "ok", "ordRejReason": "r"})",
                 { "A1", OrderStatus::New, "ok", "r" } },
             { R"({"clOrdId": "", "status": "REJECTED", "text": "", "ordRejReason": ""})",
                 { std::nullopt, OrderStatus::Rejected, std::nullopt, std::nullopt } },
             { R"({"clOrdId": 7, "status": "SOMETHING"})", {} },
             { R"({"status": 4})", {} },
             { R"(12)", {} },
         } })
        EXPECT_EQ(parse_order_result(parse(json)), expected) << json;
}

// One document holds the keys of every kind, so the first four rows prove that the kind alone
// picks what is read and in which order the roles come. The other rows use values of the wrong
// shape.
TEST(AdvancedReplyReader, FindsResultsUnderTheKeysOfItsKind)
{
    struct Case {
        AdvancedReplyKind kind;
        std::string_view json;
        std::vector<GroupRole> roles;
    };
    // The second child is the number 3, not an object, and is still listed as child(1). Dropping
    // it would shift the index of later children and pair them with the wrong sent orders. A named
    // member such as entry is treated differently: when it is not an object, it is left out.
    auto const document = R"({"entry": {}, "profitTarget": {}, "stopLoss": {}, "parent": {},
                              "children": [{}, 3], "orders": [{}, {}]})";
    for (auto const& [kind, json, roles] : std::array<Case, 8> { {
             { AdvancedReplyKind::Bracket, document,
                 { { GroupRoleTag::Entry }, { GroupRoleTag::TakeProfit }, { GroupRoleTag::StopLoss } } },
             { AdvancedReplyKind::Oto, document, { { GroupRoleTag::Parent }, child(0), child(1) } },
             { AdvancedReplyKind::Otoco, document, { { GroupRoleTag::Parent }, child(0), child(1) } },
             { AdvancedReplyKind::Oco, document, { { GroupRoleTag::OcoOrder, 0 }, { GroupRoleTag::OcoOrder, 1 } } },
             { AdvancedReplyKind::Bracket, R"({"entry": "x", "profitTarget": [], "stopLoss": {}})",
                 { { GroupRoleTag::StopLoss } } },
             { AdvancedReplyKind::Otoco, R"({"parent": null, "children": {"a": {}}})", {} },
             { AdvancedReplyKind::Oco, R"({"orders": "none"})", {} },
             { AdvancedReplyKind::Oto, R"([1, 2])", {} },
         } }) {
        auto reply = parse_advanced_order_reply(kind, parse(json));
        std::vector<GroupRole> read;
        // Only the roles are compared; the fields of a single result have their own test above.
        for (auto const& entry : reply.orders)
            read.push_back(entry.first);
        EXPECT_EQ(read, roles) << reply_kind_name(kind) << ' ' << json;
    }
}

// Only the JSON value true counts as success; "true" and 1 do not. The message comes from text
// first and falls back to message when text is empty, so the first row gives "t" and the second
// "m".
TEST(AdvancedReplyReader, ReadsSuccessListIdAndMessage)
{
    struct Case {
        std::string_view json;
        bool success;
        Text list_id;
        Text message;
    };
    for (auto const& [json, success, list_id, message] : std::array<Case, 4> { {
             { R"({"success": true, "listId": "L1", "text": "t", "message": "m"})", true, "L1", "t" },
             { R"({"success": "true", "listId": "", "text": "", "message": "m"})", false, std::nullopt, "m" },
             { R"({"success": 1, "listId": 5, "text": 3})", false, std::nullopt, std::nullopt },
             { R"({})", false, std::nullopt, std::nullopt },
         } }) {
        auto reply = parse_advanced_order_reply(AdvancedReplyKind::Oco, parse(json));
        EXPECT_EQ(reply.success, success) << json;
        EXPECT_EQ(reply.list_id, list_id) << json;
        EXPECT_EQ(reply.message, message) << json;
        EXPECT_EQ(reply.kind, AdvancedReplyKind::Oco) << json;
    }
}

// The flags answer different questions. The first says the whole group was taken, so one rejected
// order clears it even when the reply reports success. The second says something may be live: it
// stays true for a placed entry with a rejected stop loss, and for two NEW orders in a reply with
// success false. A rejected entry clears both, even if the take profit is NEW. Without any
// results, both follow success.
TEST(AdvancedResultText, ComposesTheSentenceAndFlags)
{
    // The expected triple is the text, then accepted, then went_in.
    struct Case {
        AdvancedReplyKind kind;
        std::string_view json;
        AdvancedResultText expected;
    };
    // The reason after the colon comes from the first rejected order that has one, its text before
    // its ordRejReason, and then from the reply's message: "too far" wins over R and R2, and
    // "partly" is used when order 2 gives none. Without a reason the colon goes too. When several
    // orders went in, only the first is named: child 1 is, and the HELD child 2 is not mentioned.
    // A result without a readable status follows success, so the child given as 5 counts as placed
    // with true and not with false.
    for (auto const& [kind, json, expected] : std::array<Case, 17> { {
             { AdvancedReplyKind::Bracket,
                 R"({"success": true, "message": "Placed", "entry": {"status": "NEW"},
                     "profitTarget": {"status": "NEW"}, "stopLoss": {"status": "NEW"}})",
                 { "Placed", true, true } },
             { AdvancedReplyKind::Bracket,
                 R"({"success": true, "entry": {"status": "NEW"}, "profitTarget": {"status": "NEW"},
                     "stopLoss": {"status": "NEW"}})",
                 { std::nullopt, true, true } },
             { AdvancedReplyKind::Bracket,
                 R"({"success": true, "entry": {"status": "NEW"}, "profitTarget": {"status": "NEW"},
                     "stopLoss": {"status": "REJECTED", "ordRejReason": "R"}})",
                 { "Entry placed, but the stop loss was rejected: R", false, true } },
             { AdvancedReplyKind::Bracket,
                 R"({"success": true, "entry": {"status": "FILLED"},
                     "profitTarget": {"status": "REJECTED", "text": "too far", "ordRejReason": "R"},
                     "stopLoss": {"status": "REJECTED", "ordRejReason": "R2"}})",
                 { "Entry placed, but the take profit and the stop loss were rejected: too far", false, true } },
             { AdvancedReplyKind::Otoco,
                 R"({"success": true, "parent": {"status": "PENDING_NEW"},
                     "children": [{"status": "REJECTED"}, {"status": "REJECTED"}]})",
                 { "Parent order placed, but the child order 1 and the child order 2 were rejected", false, true } },
             { AdvancedReplyKind::Oco,
                 R"({"success": true, "orders": [{"status": "NEW"}, {"status": "REJECTED", "text": "no margin"}]})",
                 { "Order 1 placed, but order 2 was rejected: no margin", false, true } },
             { AdvancedReplyKind::Oco,
                 R"({"success": false, "message": "partly", "orders": [{"status": "NEW"}, {"status": "REJECTED"}]})",
                 { "Order 1 placed, but order 2 was rejected: partly", false, true } },
             { AdvancedReplyKind::Oto,
                 R"({"success": false, "children": [{"status": "SENT"}, {"status": "HELD"},
                     {"status": "REJECTED"}, {"status": "REJECTED"}]})",
                 { "Child order 1 placed, but child order 3 and child order 4 were rejected", false, true } },
             { AdvancedReplyKind::Oto, R"({"success": false, "message": "No buying power"})",
                 { "OTO order rejected: No buying power", false, false } },
             { AdvancedReplyKind::Oto, R"({"success": true})", { std::nullopt, true, true } },
             { AdvancedReplyKind::Bracket,
                 R"({"success": false, "entry": {"status": "REJECTED"},
                     "profitTarget": {"status": "REJECTED"}, "stopLoss": {"status": "REJECTED", "ordRejReason": "SL"}})",
                 { "Bracket order rejected: SL", false, false } },
             { AdvancedReplyKind::Bracket,
                 R"({"success": false, "entry": {"status": "NEW", "ordRejReason": "own"},
                     "profitTarget": {"status": "CANCELED"}, "stopLoss": {"status": "CANCELED"}})",
                 { "Bracket order rejected: own", false, true } },
             { AdvancedReplyKind::Bracket,
                 R"({"success": true, "entry": {"status": "REJECTED", "text": "E"},
                     "profitTarget": {"status": "NEW"}})",
                 { "Bracket order rejected: E", false, false } },
             { AdvancedReplyKind::Otoco, R"({"success": true, "children": [5, {"status": "REJECTED"}]})",
                 { "Child order 1 placed, but child order 2 was rejected", false, true } },
             { AdvancedReplyKind::Otoco, R"({"success": false, "children": [5, {"status": "REJECTED"}]})",
                 { "OTOCO order rejected", false, false } },
             { AdvancedReplyKind::Oco, R"({"success": false, "orders": [5, {"status": "CANCELED"}]})",
                 { "OCO order rejected", false, false } },
             { AdvancedReplyKind::Oco, R"({"success": false, "orders": [{"status": "NEW"}, {"status": "NEW"}]})",
                 { "OCO order rejected", false, true } },
         } })
        EXPECT_EQ(advanced_result_text(parse_advanced_order_reply(kind, parse(json))), expected)
            << reply_kind_name(kind) << ' ' << json;
}

// The reply differs from the sent group in two ways: children stand before the parent, and there
// are three of them for two sent. Pairing by role must therefore put the parent first and still
// match MSFT and TSLA.
TEST(AdvancedOrderOutcome, PairsLinesWithTheSentOrdersByRole)
{
    LinkedGroup group = Otoco { staged("AAPL"), { staged("MSFT"), staged("TSLA", OrderType::Stop) } };
    auto reply = parse_advanced_order_reply(AdvancedReplyKind::Otoco, parse(R"({"success": true, "listId": "L7",
                  "children": [{"clOrdId": "C1", "status": "NEW", "text": "t", "ordRejReason": "r"},
                               {"status": "REJECTED", "ordRejReason": "r2"}, {"status": "NEW"}],
                  "parent": {"clOrdId": "P1", "status": "FILLED"}})"));

    // The symbols come from the wire record, so the outcome can be built from what was sent
    // without the staged group.
    auto outcome = advanced_order_outcome(reply, build_advanced_order_wire(group, "A1", std::nullopt));

    // The detail is the result's text, or else its reject reason, so child(0) shows "t" and not
    // "r". The third child has no sent order to match; its line is kept with an empty symbol,
    // since the result may stand for a live order.
    std::vector<OutcomeLine> expected {
        { { GroupRoleTag::Parent }, "AAPL", std::nullopt, OrderStatus::Filled },
        { child(0), "MSFT", "t", OrderStatus::New },
        { child(1), "TSLA", "r2", OrderStatus::Rejected },
        { child(2), "", std::nullopt, OrderStatus::New },
    };
    EXPECT_EQ(outcome.orders, expected);
    EXPECT_EQ(outcome.order_id, "P1");
    EXPECT_EQ(outcome.list_id, "L7");
    // Names child(1) as "child order 2" and takes its reason r2. The reply says success, yet this
    // one rejection is enough to make accepted false.
    EXPECT_EQ(outcome.text, "Parent order placed, but the child order 2 was rejected: r2");
    EXPECT_FALSE(outcome.accepted);
    EXPECT_TRUE(outcome.went_in);
}

// An OCO has no leading order, so the id of its first result, O1, stands for the group. An OTO has
// a parent: if that parent came back without an id, the outcome has none either, because C1 would
// pass off a child as the main order. The third row finds P although the parent is written after
// the children.
TEST(AdvancedOrderOutcome, OrderIdFallsBackToTheFirstResultOnlyWithoutAPrimary)
{
    // Both groups must be declared before the table and outlive it, because its rows refer to them
    // by reference.
    LinkedGroup oco = Oco { staged("AAPL"), staged("AAPL", OrderType::Stop) };
    LinkedGroup oto = Oto { staged("AAPL"), staged("AAPL") };
    struct Case {
        // Kind and group are given separately, so each row has to pair a reply kind with a group
        // of the same kind; otherwise the roles in the reply would not match those in the sent
        // body.
        AdvancedReplyKind kind;
        LinkedGroup const& group;
        std::string_view json;
        Text expected;
    };
    for (auto const& [kind, group, json, expected] : std::array<Case, 4> { {
             { AdvancedReplyKind::Oco, oco, R"({"orders": [{"clOrdId": "O1"}, {"clOrdId": "O2"}]})", "O1" },
             { AdvancedReplyKind::Oto, oto, R"({"parent": {}, "children": [{"clOrdId": "C1"}]})", std::nullopt },
             { AdvancedReplyKind::Oto, oto, R"({"children": [{"clOrdId": "C1"}], "parent": {"clOrdId": "P"}})", "P" },
             { AdvancedReplyKind::Oco, oco, R"({})", std::nullopt },
         } })
        EXPECT_EQ(advanced_order_outcome(parse_advanced_order_reply(kind, parse(json)),
                      build_advanced_order_wire(group, "A1", std::nullopt))
                      .order_id,
            expected)
            << json;
}
