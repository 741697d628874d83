// The order JSON readers, and every step that consumes what they read, survive values of the wrong type.
#include <kovex/core/json.h>
#include <kovex/core/log.h>
#include <kovex/core/number_text.h>
#include <kovex/core/orders/order_event.h>
#include <kovex/core/orders/order_label.h>
#include <kovex/core/orders/order_record.h>
#include <kovex/core/orders/order_reply.h>
#include <kovex/core/orders/order_request.h>

#include <gtest/gtest.h>

#include <kovex/testing/order_document_steps.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using namespace kovex::core;
using kovex::Json;

namespace {

// Feeds wrongly typed JSON to the order readers and to the steps behind them. One test puts the
// values of wrong_values() into the samples listed by targets(), one place at a time, and another
// changes several places at random from a fixed seed; both ask only that nothing throws. Smaller
// tables fix what a reader returns for a bad field, and which documents give no order. A sweep
// over samples that the readers reject would prove little, so a separate test checks that the
// unchanged samples are read.
struct WrongValue {
    std::string_view name;
    Json value;
};

// Built on the first call and then shared by reference, so a test that needs more values copies
// the list first.
std::vector<WrongValue> const& wrong_values()
{
    static std::vector<WrongValue> const values = [] {
        Json nested = Json::array();
        // Points at the newest array, which lives inside its parent. Each parent receives a single
        // element and never grows again, so the pointer stays valid. The outermost array and 256
        // pushes make 257 levels.
        Json* innermost = &nested;
        for (int depth = 0; depth < 256; ++depth) {
            innermost->push_back(Json::array());
            innermost = &innermost->back();
        }
        // The date-like text has ten bytes with dashes at offsets 4 and 7, just like a real ISO
        // date, but its first four bytes are a digit and one three-byte character. The invalid
        // text has a lead byte without its continuation, a byte that UTF-8 never uses and a
        // sequence cut short at the end.
        return std::vector<WrongValue> {
            { "null", nullptr },
            { "true", true },
            { "false", false },
            { "0", 0 },
            { "-1", -1 },
            { "1e308", 1e308 },
            { "18446744073709551615", std::numeric_limits<std::uint64_t>::max() },
            { "-9223372036854775808", std::numeric_limits<std::int64_t>::min() },
            // Not reachable from JSON text, but a double the program builds can hold them.
            { "NaN", std::numeric_limits<double>::quiet_NaN() },
            { "-infinity", -std::numeric_limits<double>::infinity() },
            { "\"\"", "" },
            { "\" \"", " " },
            { "\"abc\"", "abc" },
            { "\"1e999\"", "1e999" },
            { "\"nan\"", "nan" },
            { "[]", Json::array() },
            { "[1]", Json::array({ 1 }) },
            { "{}", Json::object() },
            { "{\"a\":1}", Json::object({ { "a", 1 } }) },
            { "array nested 257 deep", nested },
            { "invalid UTF-8", std::string { '\xc3', '(', '\xff', 'A', '\xe2', '\x82' } },
            { "date-like text with a three-byte character", "2\xe2\x82\xac-01-17" },
        };
    }();
    return values;
}

// Holds both names of a field where a reader accepts two, such as qty and quantity. The array size
// must match the list: with too few names the rest would be empty strings, and the sweep would set
// an empty key.
constexpr std::array<std::string_view, 36> record_keys { "ordId", "id", "clOrdId", "symbol", "shareSymbol", "text",
    "ordStatus", "status", "origClOrdId", "originalOrderId", "securityType", "instrument", "legs", "side", "type",
    "orderType", "timeInForce", "orderDuration", "qty", "quantity", "cumQty", "quantityFilled", "avgPrice",
    "averagePrice", "price", "limitPrice", "stopPrice", "createdAt", "submittedAt", "updatedAt", "ordRejReason",
    "reason", "listId", "parentClOrdId", "advancedOrderType", "advancedOrderRole" };

// A filled quantity can come under three names here: cumQty, quantityFilled and filledQty.
constexpr std::array<std::string_view, 21> leg_keys { "putCall", "type", "strikePrice", "strike", "maturity", "expiry",
    "expiryDate", "side", "ratioQty", "ratio", "qty", "quantity", "cumQty", "quantityFilled", "filledQty", "avgPrice",
    "averagePrice", "positionEffect", "postEffect", "securityType", "instrument" };

// Keys an event reads on top of the record's: the contract of a leg reported alone.
constexpr std::array<std::string_view, 6> event_leg_keys { "maturity", "putCall", "strikePrice", "ratioQty",
    "positionEffect", "postEffect" };

// These keys have their whole list replaced; the elements inside are reached through
// Target::lists.
constexpr std::array<std::string_view, 2> list_keys { "orders", "ordersV2" };

constexpr std::array<std::string_view, 7> action_reply_keys { "clOrdId", "ordId", "id", "origClOrdId", "text",
    "message", "listId" };

constexpr std::array<std::string_view, 17> preview_keys { "estimatedCost", "cost", "estimatedTotalCost", "totalCost",
    "estimatedCommission", "commission", "estimatedMargin", "margin", "marginRequirement", "buyingPowerImpact",
    "buyingPowerEffect", "buyingPower", "estimatedFees", "fees", "optionFees", "warnings", "errors" };

constexpr std::array<std::string_view, 3> message_keys { "message", "description", "text" };

// The two legs differ on purpose in form: the first uses names such as strikePrice and ratioQty
// with text values, the second strike and ratio with numbers. One document thus takes the leg
// reader through both spellings.
constexpr std::string_view spread_record = R"({"ordId":"O1","clOrdId":"C1","origClOrdId":"C0","symbol":"SPY",
    "securityType":"OPTION","side":"BUY","type":"LIMIT","timeInForce":"DAY","ordStatus":"NEW","qty":"2","cumQty":"0",
    "avgPrice":"1.25","price":"1.30","stopPrice":"0","createdAt":"2025-01-02T10:00:00Z",
    "updatedAt":"2025-01-02T10:00:01Z","text":"note","listId":"","parentClOrdId":"","advancedOrderType":"",
    "advancedOrderRole":"","legs":[
    {"putCall":"CALL","strikePrice":"500","maturity":"20250321","side":"BUY","ratioQty":"1","cumQty":"0",
     "avgPrice":"1.1","positionEffect":"OPEN","securityType":"OPTION"},
    {"type":"C","strike":505,"expiry":"2025-03-21T00:00:00","side":"SELL","ratio":1,"filledQty":0,
     "averagePrice":0.4,"postEffect":"TO_OPEN"}]})";

// Has no ordId, only id, and uses the second name of several other fields, so adding a bad ordId
// to it puts the wrong value in front of a good one.
constexpr std::string_view stock_record = R"({"id":"S1","clOrdId":"C2","shareSymbol":"AAPL","instrument":"EQUITY",
    "side":"SELL","orderType":"STOP_LIMIT","orderDuration":"GTC","status":"PARTIALLY_FILLED","quantity":100,
    "quantityFilled":40,"averagePrice":187.5,"limitPrice":186,"stopPrice":185.5,"submittedAt":"2025-01-02T09:30:00Z",
    "ordRejReason":"","reason":"","originalOrderId":"","advancedOrderRole":"ENTRY"})";

// The option contract stands in the top-level fields instead of in a legs array.
constexpr std::string_view leg_event = R"({"ordId":"E1","clOrdId":"C3","symbol":"SPY","ordStatus":"NEW",
    "type":"LIMIT","timeInForce":"DAY","qty":2,"cumQty":1,"avgPrice":1.2,"price":1.3,
    "updatedAt":"2025-01-02T10:00:02Z","putCall":"PUT","maturity":"20250321","strikePrice":495,"ratioQty":1,
    "positionEffect":"CLOSE"})";

// The contract is packed into the symbol: the root padded to six characters, six digits of expiry,
// C for call, and the strike in thousandths, so 00150000 means 150.
constexpr std::string_view occ_event = R"({"ordId":"E2","clOrdId":"C4","symbol":"AAPL  250117C00150000",
    "ordStatus":"PENDING_NEW","text":"CONDITIONAL_PENDING_NEW","type":"STOP","stopPrice":"2.5",
    "timeInForce":"DAY","qty":"1","updatedAt":"2025-01-02T10:00:03Z"})";

constexpr std::string_view order_lists = R"({"orders":[{"ordId":"O5","symbol":"MSFT","qty":1}],
    "ordersV2":[{"ordId":"E5","clOrdId":"C5","symbol":"SPY","qty":1,"maturity":"2025-03-21","putCall":"CALL",
    "strikePrice":"500"}]})";

// Has several ids and both text and message, so spoiling one of them leaves others to fall back
// on.
constexpr std::string_view action_reply = R"({"success":true,"origClOrdId":"C5","clOrdId":"C6","ordId":"O6",
    "id":"I6","text":"ok","message":"placed","listId":"L6"})";

// The warnings show the accepted forms of a message: a bare string, and objects with the text
// under message, description or text.
constexpr std::string_view preview_reply = R"({"estimatedCost":"125.5","cost":1,"estimatedTotalCost":2,
    "totalCost":3,"estimatedCommission":0.65,"commission":"0.65","estimatedMargin":0,"margin":"0",
    "marginRequirement":10,"buyingPowerImpact":-125.5,"buyingPowerEffect":"-125.5","buyingPower":1,
    "estimatedFees":"0.02","fees":0.02,"optionFees":0.01,
    "warnings":["late in the session",{"message":"wide spread"},{"description":"d"},{"text":"t"}],
    "errors":[{"message":"m"},"e"]})";

// A reader, its sample and the keys it looks at: at the top level and inside the elements of
// the sample's lists.
struct Target {
    // An array in the sample, and the keys to spoil inside those of its elements that are objects.
    struct List {
        std::string_view key;
        std::vector<std::string_view> element_keys;
    };
    std::string_view name;
    std::string_view sample;
    std::vector<std::string_view> keys;
    // Stays empty for samples whose arrays are not swept, so targets() can leave it out.
    std::vector<List> lists {};
};

// Joins the lists in order and keeps duplicates. Only views are copied, and they point at string
// literals, so the result may outlive the arrays it was made from.
std::vector<std::string_view> keys_of(std::initializer_list<std::span<std::string_view const>> lists)
{
    std::vector<std::string_view> keys;
    for (auto list : lists)
        keys.insert(keys.end(), list.begin(), list.end());
    return keys;
}

// A reader whose keys change needs its change here too, because the sweep tries only the keys and
// lists named in this table. Each list named must exist as an array in its sample.
std::vector<Target> const& targets()
{
    constexpr std::array<std::string_view, 1> success_key { "success" };
    static std::vector<Target> const all {
        { "read_order_record / read_order_event (spread)", spread_record, keys_of({ record_keys, event_leg_keys }),
            { { "legs", keys_of({ leg_keys }) } } },
        { "read_order_record (stock)", stock_record, keys_of({ record_keys }) },
        { "read_order_event (leg)", leg_event, keys_of({ record_keys, event_leg_keys }) },
        { "read_order_event (OCC symbol)", occ_event, keys_of({ record_keys, event_leg_keys }) },
        { "read_order_list / read_order_event_list", order_lists, keys_of({ list_keys }),
            { { "orders", keys_of({ record_keys }) }, { "ordersV2", keys_of({ record_keys, event_leg_keys }) } } },
        { "read_place/cancel/replace_reply", action_reply, keys_of({ action_reply_keys, success_key }) },
        { "read_preview_reply", preview_reply, keys_of({ preview_keys }),
            { { "warnings", keys_of({ message_keys }) }, { "errors", keys_of({ message_keys }) } } },
    };
    return all;
}

// Takes the value without a check of its own, so the text must be valid JSON.
Json json_of(std::string_view text)
{
    return json_parse(text).value();
}

// The dropped-record warnings would flood the output of the loops below.
class QuietOrderLog {
public:
    // The initializer reads the current level before the body turns logging off; the other way
    // round, the destructor would restore "off".
    QuietOrderLog()
        : m_level(logger("kovex::core::orders")->level())
    {
        logger("kovex::core::orders")->set_level(spdlog::level::off);
    }
    // Runs also when a failed ASSERT leaves the test early, so later tests get their log level
    // back.
    ~QuietOrderLog() { logger("kovex::core::orders")->set_level(m_level); }
    // A copy would restore the level a second time, perhaps while another holder still wants
    // silence.
    QuietOrderLog(QuietOrderLog const&) = delete;
    QuietOrderLog& operator=(QuietOrderLog const&) = delete;

private:
    spdlog::level::level_enum m_level { spdlog::level::info };
};

// The document alone and inside both list forms, the event after a valid order, so that the
// merge also folds it into an order it already knows.
void run_every_step_after(Json const& earlier, Json const& document)
{
    kovex::testing::run_every_step(document);
    kovex::testing::run_every_step(
        Json::object({ { "orders", Json::array({ document }) }, { "ordersV2", Json::array({ earlier, document }) } }));
}

// A default leg is not wholly blank: its ratio is 1 and its side is Buy, so a leg that states just
// these values looks the same.
bool is_default_leg(OrderLeg const& leg)
{
    return !leg.strike && !leg.filled_quantity && !leg.average_price && leg.expiry.empty() && !leg.put_call
        && leg.ratio == 1 && leg.side == OrderSide::Buy && leg.position_effect == PositionEffect::None;
}

// Turns an optional number into text for the tables, where "absent" stays distinct from a real 0.
std::string text_of(std::optional<double> number)
{
    return number ? format_shortest(*number) : "absent";
}

std::string text_of(std::optional<std::string> const& text)
{
    return text ? *text : "absent";
}

} // namespace

// Guards the sweeps below: if a sample stopped being read at all, they would still pass while
// testing almost nothing.
TEST(ReaderRobustness, SamplesReachEveryStep)
{
    auto spread = read_order_record(json_of(spread_record));
    ASSERT_TRUE(spread);
    EXPECT_EQ(spread->legs.size(), 2u);
    auto update = order_update_draft(*spread);
    ASSERT_TRUE(update) << "the spread sample should give an update draft";
    EXPECT_EQ(update->legs.size(), 2u);
    EXPECT_TRUE(read_order_record(json_of(stock_record)));
    // Both events must end up with a leg, one from its separate contract fields and the other from
    // its packed symbol.
    for (auto sample : { leg_event, occ_event }) {
        auto event = read_order_event(json_of(sample));
        ASSERT_TRUE(event) << sample;
        EXPECT_TRUE(event->event_leg) << sample;
    }
    EXPECT_EQ(read_order_list(json_of(order_lists)).size(), 1u);
    EXPECT_EQ(read_order_event_list(json_of(order_lists)).size(), 1u);
    EXPECT_TRUE(read_place_reply(json_of(action_reply)).accepted);
    auto costs = read_preview_reply(json_of(preview_reply));
    // One bare string and three objects, each with a different message key, make four.
    EXPECT_EQ(costs.warnings.size(), 4u);
    EXPECT_EQ(costs.errors.size(), 2u);
}

// The spread sample alone has 42 top-level keys and 22 wrong values, which gives 924 documents.
// Each of its two legs adds, for each value, one replacement of the whole leg and 21 of its keys.
TEST(ReaderRobustness, EveryKeyTakesEveryWrongValueWithoutThrowing)
{
    QuietOrderLog quiet;
    for (auto const& target : targets()) {
        Json const sample = json_of(target.sample);
        for (auto const& wrong : wrong_values()) {
            for (auto key : target.keys) {
                // Each case starts from a fresh copy, so just one place is wrong and the failure
                // message names it exactly.
                Json document = sample;
                // Adds the key when the sample lacks it, so alternative names are also tried next
                // to a good value under the usual name.
                document[std::string(key)] = wrong.value;
                EXPECT_NO_THROW(kovex::testing::run_every_step(document))
                    << target.name << ": " << key << " = " << wrong.name;
            }
            for (auto const& list : target.lists) {
                auto const list_key = std::string(list.key);
                // The sample is const, and the const operator[] of nlohmann::json does not add a
                // missing key but requires it to exist.
                for (std::size_t index = 0; index < sample[list_key].size(); ++index) {
                    Json document = sample;
                    document[list_key][index] = wrong.value;
                    EXPECT_NO_THROW(kovex::testing::run_every_step(document))
                        << target.name << ": " << list_key << "[" << index << "] = " << wrong.name;
                    // A bare string, such as the first warning of the preview sample, has no keys.
                    // Setting one would throw in the test itself, outside EXPECT_NO_THROW.
                    if (!sample[list_key][index].is_object())
                        continue;
                    for (auto key : list.element_keys) {
                        Json element_document = sample;
                        element_document[list_key][index][std::string(key)] = wrong.value;
                        EXPECT_NO_THROW(kovex::testing::run_every_step(element_document))
                            << target.name << ": " << list_key << "[" << index << "]." << key << " = " << wrong.name;
                    }
                }
            }
        }
    }
}

// A document that holds no order gives the empty or default result of each reader, never an
// exception.
TEST(ReaderRobustness, DocumentsThatAreNotOrdersReadAsNothing)
{
    QuietOrderLog quiet;
    // A copy, because two more documents are added and the shared list must not change.
    std::vector<WrongValue> documents = wrong_values();
    documents.push_back({ "array of values", json_of(R"([1,"a",null,[],{}])") });
    // An empty text, a number and an array are none of them ids, so the list reads as empty
    // although its elements are objects.
    documents.push_back({ "array of orders without an id", json_of(R"([{"ordId":""},{"id":7},{"clOrdId":[]}])") });
    for (auto const& [name, document] : documents) {
        EXPECT_FALSE(read_order_record(document)) << name;
        EXPECT_FALSE(read_order_event(document)) << name;
        EXPECT_TRUE(read_order_list(document).empty()) << name;
        EXPECT_TRUE(read_order_event_list(document).empty()) << name;
        EXPECT_TRUE(is_default_leg(read_order_leg(document))) << name;
        // Compares with a default-constructed outcome, so a reader that filled in any compared
        // field for such a document would fail here.
        EXPECT_EQ(read_place_reply(document), AdvancedOrderOutcome {}) << name;
        EXPECT_EQ(read_cancel_reply(document), OrderActionReply {}) << name;
        EXPECT_EQ(read_replace_reply(document), OrderActionReply {}) << name;
        EXPECT_EQ(read_preview_reply(document), PreviewCosts {}) << name;
        // A single space counts as a message because only the empty string is refused. The type
        // test must come first, since get_ref throws when the value is not a string.
        bool const is_text = document.is_string() && !document.get_ref<std::string const&>().empty();
        EXPECT_EQ(message_text(document).has_value(), is_text) << name;
        // The document also serves as the earlier order, so the merge starts from something that
        // is not an order.
        EXPECT_NO_THROW(run_every_step_after(document, document)) << name;
    }
}

// A wrongly typed value counts as missing: the reader goes on to the next name of the field and,
// when none is left, uses the default. A qty of [] beside a quantity of "3" gives 3, while a qty
// of true alone gives 0.
TEST(ReaderRobustness, WrongTypedRecordFieldReadsAsAbsent)
{
    using Projection = std::string (*)(OrderRecord const&);
    // These lambdas capture nothing, so they convert to the Projection pointer and one table can
    // check fields of different types as text. The texts "nan" and "1e999" give no quantity
    // either, which leaves 0.
    auto const quantity = [](OrderRecord const& r) { return format_shortest(r.quantity); };
    auto const status = [](OrderRecord const& r) { return std::string(wire_text(r.status)); };
    // Tried in the order ordId, id, clOrdId; an empty text is passed over just like a wrong type.
    auto const id = [](OrderRecord const& r) { return r.id; };
    auto const symbol = [](OrderRecord const& r) { return r.symbol; };
    auto const limit_price = [](OrderRecord const& r) { return text_of(r.limit_price); };
    auto const side = [](OrderRecord const& r) { return std::string(wire_text(r.side)); };
    // An object in place of the array gives no legs, even if it looks like a leg.
    auto const legs = [](OrderRecord const& r) { return std::to_string(r.legs.size()); };
    // The false and the empty text are both skipped, so the reason comes from the general text
    // field.
    auto const reject_reason = [](OrderRecord const& r) { return text_of(r.reject_reason); };
    struct Case {
        std::string_view json;
        Projection field;
        std::string_view expected;
    };
    for (auto const& [json, field, expected] : std::array<Case, 15> { {
             { R"({"ordId":"O1","qty":true})", quantity, "0" },
             { R"({"ordId":"O1","qty":[],"quantity":"3"})", quantity, "3" },
             { R"({"ordId":"O1","qty":"nan","quantity":{}})", quantity, "0" },
             { R"({"ordId":"O1","qty":"1e999"})", quantity, "0" },
             { R"({"ordId":"O1","ordStatus":4,"status":"FILLED"})", status, "FILLED" },
             { R"({"ordId":"O1","ordStatus":null,"status":"CANCELED"})", status, "CANCELED" },
             { R"({"ordId":"O1","ordStatus":{"a":1}})", status, "UNKNOWN" },
             { R"({"ordId":7,"id":"I1"})", id, "I1" },
             { R"({"ordId":"","id":[],"clOrdId":"C1"})", id, "C1" },
             { R"({"ordId":"O1","symbol":5,"shareSymbol":"AAPL"})", symbol, "AAPL" },
             { R"({"ordId":"O1","price":"abc","limitPrice":"2.5"})", limit_price, "2.5" },
             { R"({"ordId":"O1","price":true})", limit_price, "absent" },
             { R"({"ordId":"O1","side":1})", side, "BUY" },
             { R"({"ordId":"O1","legs":{"putCall":"CALL"}})", legs, "0" },
             { R"({"ordId":"O1","ordRejReason":false,"reason":"","text":"too late"})", reject_reason, "too late" },
         } }) {
        auto record = read_order_record(json_of(json));
        // Stops before the dereference below when the record was dropped.
        ASSERT_TRUE(record) << json;
        EXPECT_EQ(field(*record), expected) << json;
    }
}

// The id decides whether a record is kept. Other bad fields fall back to their defaults and leave
// the record in the list.
TEST(ReaderRobustness, OnlyARecordWithoutItsIdIsDropped)
{
    QuietOrderLog quiet;
    // The first record has a number as its id and the third has no usable id under any name, so
    // only O2 remains. The list is a bare array here, while the sample above wraps it in an
    // object.
    auto records = read_order_list(json_of(
        R"([{"ordId":7,"qty":1},{"ordId":"O2","qty":true,"side":[],"legs":[1,null]},{"id":null,"clOrdId":{}}])"));
    // Must be an ASSERT, as the lines below index into the list.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].id, "O2");
    EXPECT_EQ(records[0].quantity, 0);
    ASSERT_EQ(records[0].legs.size(), 2u) << "a leg that is not an object is a leg at its defaults";
    EXPECT_TRUE(is_default_leg(records[0].legs[0]));
    EXPECT_TRUE(is_default_leg(records[0].legs[1]));

    // The same rule for events: a quantity of "abc" does not cost E1 its place, but an id of true
    // does.
    auto events = read_order_event_list(json_of(R"({"orders":[{"ordId":true},{"ordId":"E1","qty":"abc"}]})"));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].record.id, "E1");
}

// Follows the same fallback as the record fields, with defaults of the leg's own: a ratio that
// cannot be read is 1, not 0, and a strike is absent.
TEST(ReaderRobustness, WrongTypedLegFieldReadsAsAbsent)
{
    using Projection = std::string (*)(OrderLeg const&);
    auto const ratio = [](OrderLeg const& l) { return format_shortest(l.ratio); };
    auto const strike = [](OrderLeg const& l) { return text_of(l.strike); };
    // Falls back to the leg's type, which can carry the PUT or CALL.
    auto const put_call = [](OrderLeg const& l) { return text_of(l.put_call); };
    // The number 20250321 is passed over although its digits form a date; the text with the same
    // digits is read and comes out with dashes.
    auto const expiry = [](OrderLeg const& l) { return l.expiry; };
    auto const effect = [](OrderLeg const& l) { return std::string(wire_text(l.position_effect)); };
    // null and false are both skipped before the third name gives 3.
    auto const filled = [](OrderLeg const& l) { return text_of(l.filled_quantity); };
    struct Case {
        std::string_view json;
        Projection field;
        std::string_view expected;
    };
    for (auto const& [json, field, expected] : std::array<Case, 9> { {
             { R"({"ratioQty":true,"ratio":"2"})", ratio, "2" },
             { R"({"ratioQty":"abc"})", ratio, "1" },
             { R"({"strikePrice":{},"strike":"150"})", strike, "150" },
             { R"({"strikePrice":"nan"})", strike, "absent" },
             { R"({"putCall":5,"type":"PUT"})", put_call, "PUT" },
             { R"({"putCall":[]})", put_call, "absent" },
             { R"({"maturity":20250321,"expiry":"20250321"})", expiry, "2025-03-21" },
             { R"({"positionEffect":1,"postEffect":"CLOSE"})", effect, "CLOSE" },
             { R"({"cumQty":null,"quantityFilled":false,"filledQty":"3"})", filled, "3" },
         } })
        EXPECT_EQ(field(read_order_leg(json_of(json))), expected) << json;
}

// Checks the replies, where nothing is required: ids and messages that cannot be read are simply
// absent.
TEST(ReaderRobustness, WrongTypedReplyFieldReadsAsAbsent)
{
    struct Case {
        std::string_view json;
        std::string_view id;
        std::string_view message;
        // Only the JSON value true counts as success; the text "true", the number 1 and null do
        // not. It does not depend on the ids either, as the third case has none and still
        // succeeds.
        bool success;
    };
    for (auto const& [json, id, message, success] : std::array<Case, 4> { {
             { R"({"success":"true","clOrdId":5,"ordId":"X9"})", "X9", "absent", false },
             { R"({"success":1,"clOrdId":"","text":[],"message":"gone"})", "absent", "gone", false },
             { R"({"success":true,"clOrdId":{},"ordId":null,"id":0})", "absent", "absent", true },
             { R"({"success":null,"text":false,"message":true})", "absent", "absent", false },
         } }) {
        auto reply = read_cancel_reply(json_of(json));
        EXPECT_EQ(text_of(reply.id), id) << json;
        EXPECT_EQ(text_of(reply.message), message) << json;
        EXPECT_EQ(reply.success, success) << json;
    }

    auto costs = read_preview_reply(json_of(
        R"({"estimatedCost":"abc","cost":"12.5","fees":[],"warnings":{"message":"m"},
            "errors":["",5,null,{"message":"m"},{"message":[],"text":"t"},{"description":true}]})"));
    // The unreadable estimatedCost gives way to cost, as with the record fields.
    EXPECT_EQ(text_of(costs.estimated_cost), "12.5");
    EXPECT_EQ(text_of(costs.fees), "absent");
    // The warnings are an object instead of an array, so its message is not taken as a single
    // warning.
    EXPECT_TRUE(costs.warnings.empty());
    // One of six entries gives an error. The entry whose message is a list yields nothing although
    // it also has a text, so a message that is present hides the other keys, unlike the fields
    // above, where the next name is tried.
    EXPECT_EQ(costs.errors, std::vector<std::string> { "m" });
}

// Reaches combinations that the sweep cannot, since the sweep spoils one place per document.
TEST(ReaderRobustness, RandomMutationsOfTheSamplesNeverThrow)
{
    QuietOrderLog quiet;
    std::vector<Json> samples;
    for (auto const& target : targets())
        samples.push_back(json_of(target.sample));
    constexpr std::array<std::string_view, 1> success_key { "success" };
    // Duplicates such as type stay in the list and are drawn a little more often. Keys of one
    // reader may land in another's sample.
    auto const keys = keys_of({ record_keys, leg_keys, event_leg_keys, list_keys, action_reply_keys, preview_keys,
        message_keys, success_key });
    auto const& values = wrong_values();

    // The engine gives the same numbers everywhere for one seed, but the standard leaves
    // uniform_int_distribution to each library, so a failing iteration is sure to repeat only with
    // the same standard library.
    constexpr std::uint32_t seed = 20250102;
    std::mt19937 random(seed);
    // Gives an index from 0 to count - 1. The count must not be 0, because count - 1 would wrap
    // round to the largest size; the callers below check for empty containers first.
    auto pick = [&](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
    // Begins as the intact spread sample; later rounds use the document of the round before.
    Json earlier = samples.front();
    for (int iteration = 0; iteration < 3000; ++iteration) {
        Json document = samples[pick(samples.size())];
        // One to four changes; the count is drawn once, before the loop starts. A later change may
        // overwrite or walk into an earlier one.
        for (std::size_t mutation = 0, count = 1 + pick(4); mutation < count; ++mutation) {
            // Walk down a random path of objects and arrays, then replace a member there.
            Json* node = &document;
            // Goes one level deeper with a chance of one in three, so most changes stay near the
            // top. The test for empty keeps pick() from being called with 0.
            while (pick(3) == 0 && !node->empty() && (node->is_object() || node->is_array())) {
                auto it = node->begin();
                std::advance(it, static_cast<std::ptrdiff_t>(pick(node->size())));
                // A plain value has no members to replace, so the walk stays at the container that
                // holds it.
                if (!it->is_object() && !it->is_array())
                    break;
                node = &*it;
            }
            auto const& value = values[pick(values.size())].value;
            // An object gains the key if it lacks it, whereas an array has one existing element
            // replaced. An empty array, which an earlier change may have put there, is left as it
            // is.
            if (node->is_object())
                (*node)[std::string(keys[pick(keys.size())])] = value;
            else if (node->is_array() && !node->empty())
                (*node)[pick(node->size())] = value;
        }
        // Stops at the first failure, and the message gives the seed, the round and the start of
        // the document.
        ASSERT_NO_THROW(run_every_step_after(earlier, document))
            << "seed " << seed << ", iteration " << iteration << ": " << json_dump(document).substr(0, 2000);
        // Lets the next round merge into state built from a damaged order. The document is not
        // used again, so it can be moved.
        earlier = std::move(document);
    }
}
