// The fast way of json_read (simdjson's document made into the tree) and of read_order_page:
// they answer as the event reader and the tree's record reader do, and leave them what they
// cannot read alike.
#include "json_simd_read.h"

#include <kovex/core/json.h>
#include <kovex/core/orders/order_record.h>

#include <gtest/gtest.h>

#include <kovex/testing/json_agreement.h>
#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <string_view>
#include <vector>

using namespace kovex::core;
using namespace std::string_view_literals;

namespace {

// {"a":{"a":…[]…}}: `depth` objects around an empty array.
std::string nested_objects(std::size_t depth)
{
    // The innermost array is a level of its own, so the text nests depth + 1 levels:
    // nested_objects(126) has 127 and nested_objects(127) has 128. A depth of 2 gives
    // {"a":{"a":[]}}, and 0 gives just [].
    std::string text = "[]";
    while (depth-- > 0)
        text = "{\"a\":" + text + "}";
    return text;
}

// An object of `count` keys k0, k1, …, then `tail` before the closing brace.
std::string wide_object(std::size_t count, std::string_view tail = "")
{
    // The tail is put in as it stands, so it must bring its own leading comma. A count of 2 with
    // the tail ,"k0":7 gives {"k0":0,"k1":1,"k0":7}, which is how the callers repeat a key.
    std::string text = "{";
    for (std::size_t i = 0; i < count; ++i)
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    return text + std::string(tail) + "}";
}

// Texts valid and not, in the manner of the JSON parsing test suites: structure, strings and
// escapes, UTF-8, numbers at the edges of their kinds, white space, and what the fast way leaves.
std::vector<std::string> const& texts()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. The texts with NUL bytes are added at the end from sv literals, which carry their
    // full length; made from plain literals they would be cut at the first NUL.
    static std::vector<std::string> const all = [] {
        std::vector<std::string> list {
            // Values and structure.
            "null",
            "true",
            "false",
            "0",
            "-1",
            "\"\"",
            "[]",
            "{}",
            " [ ] ",
            "[[]]",
            "[{}]",
            R"({"a":[1,{"b":null}]})",
            R"([1,"a",true,null,{"k":[]},2.5])",
            R"({"a":1,"b":2,"c":{"d":[3,4]}})",
            "[1,]",
            "[,1]",
            "[1 2]",
            "{,}",
            R"({"a":1,})",
            R"({"a" 1})",
            R"({"a":})",
            R"(["a":1])",
            R"({1:2})",
            R"({"a":1}})",
            "[1]]",
            "[",
            "]",
            "{",
            "",
            " ",
            "\n",
            "[1] x",
            "{} x",
            "1 2",
            "[true false]",
            "tru",
            "truex",
            "nul",
            "nulll",
            "[nan]",
            "[Infinity]",
            "'a'",
            "[0x1]",
            "[+1]",
            "[.1]",
            "[1.]",
            "[01]",
            "[-]",
            "[--1]",
            "[1e]",
            "[1e+]",
            "[1.0e-]",
            "[1e1.5]",
            // White space: only space, tab, line feed and carriage return.
            "[]\f",
            "[\v]",
            "\t[\r\n1\n]\t",
            "\xEF\xBB\xBF[]",
            "\xEF\xBB\xBF",
            "\u00A0[]",
            // Strings, escapes and UTF-8.
            R"("\u0041\u00e9\u4e2d")",
            R"("\ud83d\ude00")",
            R"("\uD800")",
            R"("\uDC00")",
            R"("\uD800\u0041")",
            R"("\uD800\uD800")",
            R"("\uDBFF\uDFFF")",
            R"("\/\\\"\b\f\n\r\t")",
            R"("\a")",
            R"("\u00")",
            R"("\uZZZZ")",
            R"("\u0000")",
            R"({"k\u0000":"\u0000"})",
            "\"\x7F\"",
            "\"\x1F\"",
            "\"\t\"",
            "\"\xC3\xA9\"",
            "\"\xE2\x80\xA8\"",
            "\"\xF0\x9F\x98\x80\"",
            "\"\xFF\"",
            "\"\xC0\x80\"",
            "\"\xED\xA0\x80\"",
            "\"\xF4\x90\x80\x80\"",
            "\"\xC3\"",
            "\"abc",
            "\"\\",
            R"({"é":"ü"})",
            "[\"a\"\"b\"]",
            // Numbers at the edges of their kinds.
            "-0",
            "[-0]",
            "[-0, 0]",
            "{\"a\":-0}",
            "-0.0",
            "-0e0",
            "[-0.5]",
            "[-01]",
            "0e0",
            "1E5",
            "1e-5",
            "1e400",
            "-1e400",
            "1e-400",
            "-1e-400",
            "4.9e-324",
            "2.4703282292062327e-324",
            "1.7976931348623157e308",
            "1.7976931348623159e308",
            "9223372036854775807",
            "9223372036854775808",
            "18446744073709551615",
            "18446744073709551616",
            "-9223372036854775808",
            "-9223372036854775809",
            "123456789012345678901234567890",
            "1.23456789012345678901234567890",
            "[1,-2,3.25,4e2,-5E-1]",
            R"(["2026-01-05","a-0","-0"])",
            // Keys given again, near and far, in small and wide objects.
            R"({"a":1,"a":2})",
            R"({"a":1,"b":2,"a":{"c":3}})",
            R"({"o":{"a":1,"a":2}})",
            R"([{"a":1},{"a":2}])",
            R"({"":1,"":2})",
            wide_object(9),
            wide_object(100),
            wide_object(100, R"(,"k57":"again")"),
            wide_object(40, R"(,"k0":[1])"),
            // Nesting about the limit.
            std::string(127, '[') + std::string(127, ']'),
            std::string(128, '[') + std::string(128, ']'),
            nested_objects(126),
            nested_objects(127),
            std::string(2000, '['),
            "[x" + std::string(200, '['),
            std::string(200, '[') + "x",
            R"({"text":")" + std::string(300, '[') + "\"}",
        };
        // NUL bytes, before, inside and after the value.
        for (auto text : { "{\"a\":1}\0xyz"sv, "\0"sv, "12\0"sv, "[tr\0ue]"sv, "\"ab\0c\""sv, "[1 x\0"sv, "[]\n\0"sv })
            list.emplace_back(text);
        return list;
    }();
    return all;
}

} // namespace

// Each text is read under all four pairs of options, because repeated keys and -0 are answered
// differently under each. Texts that are not JSON matter as much as valid ones here.
TEST(JsonSimdRead, AgreesWithTheEventReaderOnEveryText)
{
    for (auto const& text : texts()) {
        for (auto duplicates : { DuplicateKeys::LastWins, DuplicateKeys::Refuse }) {
            for (auto negative_zero : { NegativeZero::Integer, NegativeZero::Float }) {
                // An empty optional means no difference was found; otherwise it holds a
                // description, which is printed below the text.
                auto const differs = kovex::testing::json_read_disagreement(text, duplicates, negative_zero);
                EXPECT_FALSE(differs) << testing::PrintToString(text) << "\n" << differs.value_or("");
            }
        }
    }
}

// Without a value from json_read_simd a text is not necessarily invalid. Repeated keys, [-0] and
// 18446744073709551616 are all valid JSON that is left to the event reader, alongside texts that
// are truly malformed.
TEST(JsonSimdRead, LeavesToTheEventReaderWhatItCannotReadAlike)
{
    struct Case {
        std::string text;
        bool read_here;
    };
    // -0.0 and -0e1 are floats by their form and are read here, while a bare -0 depends on the
    // NegativeZero option and is left. 127 levels are read and 128 are not; 18446744073709551616
    // is 2^64, one more than an unsigned 64-bit integer holds. The wide object shows that a repeat
    // is found even 99 keys after the first one.
    for (auto const& [text, read_here] : std::array<Case, 16> { {
             { R"({"symbol":"KVXA","bid":1.5,"size":300,"at":"2026-01-05T10:00:00.000Z","legs":[]})", true },
             { "[-1, -0.0, -0e1, -05]", false }, // -05 is refused
             { "[-1, -0.0, -0e1, 0]", true },
             { wide_object(100), true },
             { std::string(127, '[') + std::string(127, ']'), true },
             { R"({"a":1,"a":2})", false },
             { wide_object(100, R"(,"k99":0)"), false },
             { "[-0]", false },
             { R"(["a-0"])", false }, // a "-0" in a string only sends the text the slower way
             { std::string(128, '[') + std::string(128, ']'), false },
             { "\xEF\xBB\xBF[]", false },
             { "18446744073709551616", false },
             { std::string("[1]\0", 4), false },
             { "[1] x", false },
             { "", false },
             { "\"\\uD800\"", false },
         } })
        EXPECT_EQ(detail::json_read_simd(text).has_value(), read_here) << testing::PrintToString(text);
}

// Two checks together: the fast page reader is compared with the tree's reader on many shapes of
// page, and then one page is checked against known values.
TEST(OrderPage, ReadsAsTheTreeReaderDoesWithItsCursor)
{
    // 300 orders numbered from 0, with the quantity equal to the index: the first is O0 with 0 and
    // the last O299 with 299. The cursor is 300, so it cannot be confused with the last quantity.
    std::string const many = [] {
        std::string orders;
        // The comma goes in front of every order but the first, so the array has no trailing
        // comma.
        for (int i = 0; i < 300; ++i)
            orders += std::string(i ? "," : "") + R"({"ordId":"O)" + std::to_string(i) + R"(","qty":)"
                + std::to_string(i) + R"(,"createdAt":"2026-01-05T10:00:00.000Z"})";
        return R"({"orders":[)" + orders + R"(],"nextCursor":300})";
    }();
    // A braced list in a range-for needs one element type, hence the explicit view of many and the
    // sv suffixes; sv also keeps the NUL in the text that ends with one. The pages vary the names
    // of the fields, give numbers as text, put wrong types in known fields and non-objects among
    // orders and legs, and try cursors that are text, negative, fractional or one above the
    // largest signed 64-bit integer.
    for (std::string_view text : {
             std::string_view(many),
             R"({"orders":[{"ordId":"A","clOrdId":"CA","symbol":"KVXA","securityType":"CS","side":"SELL",
                 "type":"LIMIT","timeInForce":"GTC","ordStatus":"PARTIALLY_FILLED","qty":100,"cumQty":"40",
                 "avgPrice":10.5,"price":11,"stopPrice":9,"createdAt":"2026-01-05T10:00:00.000Z",
                 "updatedAt":"2026-01-05T10:00:01.000Z","text":"CONDITIONAL_PENDING_NEW","listId":"L1",
                 "parentClOrdId":"P1","advancedOrderType":"OTOCO","advancedOrderRole":"TRIGGER"}],"nextCursor":100})"sv,
             R"({"orders":[{"id":"B","shareSymbol":"KVXB","instrument":"OPTION","orderType":"STOP",
                 "orderDuration":"DAY","status":"REJECTED","quantity":"12.5","quantityFilled":0,"averagePrice":null,
                 "limitPrice":0,"submittedAt":"2026-01-04","reason":"no","originalOrderId":"X",
                 "legs":[{"putCall":"CALL","strikePrice":"150","maturity":"20260117","side":"BUY","ratioQty":2,
                 "cumQty":1,"avgPrice":"1.25","positionEffect":"OPEN"},{"type":"P","strike":140,
                 "expiryDate":"2026-01-17T00:00:00Z","ratio":0,"filledQty":"x","postEffect":"CLOSE"},7,null]}]})"sv,
             R"([{"clOrdId":"C","symbol":"","legs":[{"securityType":"OPTION"}]},{"symbol":"X"},{"id":""},5,"s"])"sv,
             R"({"orders":[{"ordId":1,"id":"N","qty":true,"cumQty":[1],"price":{"a":1},"side":7}]})"sv,
             R"({"orders":{"ordId":"A"}})"sv,
             R"({"items":[{"ordId":"A"}]})"sv,
             R"("orders")"sv,
             "[]"sv,
             R"({"orders":[],"nextCursor":"5"})"sv,
             R"({"orders":[],"nextCursor":-3})"sv,
             R"({"orders":[],"nextCursor":9223372036854775808})"sv,
             R"({"orders":[],"nextCursor":2.0})"sv,
             R"({"orders":[],"nextCursor":-0})"sv,
             R"([{"ordId":"A"}])"sv,
             // Repeated keys, wherever they stand, go the tree's way: the last value is the one read.
             R"({"orders":[{"ordId":"A","qty":1,"qty":2}],"nextCursor":1,"nextCursor":2})"sv,
             R"({"orders":[{"ordId":"A"}],"orders":[{"ordId":"B"}]})"sv,
             // Texts that do not read give json_read's error.
             R"({"orders":[{"ordId":"A"},]})"sv,
             ""sv,
             "{\"orders\":[]}\0"sv,
             R"({"orders":[]} x)"sv,
         }) {
        // As with the plain texts, an empty optional means that both readers gave the same answer.
        auto const differs = kovex::testing::order_page_disagreement(text);
        EXPECT_FALSE(differs) << testing::PrintToString(std::string(text)) << "\n" << differs.value_or("");
    }
    // Agreement alone would not notice both readers being wrong in the same way, so the large page
    // is also checked against the numbers it was built from.
    auto const page = read_order_page(many);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->orders.size(), 300u);
    EXPECT_EQ(page->orders.back().quantity, 299);
    EXPECT_EQ(page->next_cursor, 300);
}
