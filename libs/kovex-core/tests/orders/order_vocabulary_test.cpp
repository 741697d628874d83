// Order word sets: codes, wire texts, short forms, status labels and the tolerant readers.
#include <kovex/core/orders/order_record.h>
#include <kovex/core/orders/order_vocabulary.h>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

using namespace kovex::core;

// Pins the numeric values, which the text tests below would not notice changing. The empty value
// is 255 in four of the sets but 2 in PutCall and PositionEffect, and an unknown status is 13, so
// code that stores or compares the bytes cannot use one number for all of them.
TEST(OrderCodes, NoneValuesHaveTheirByteCodes)
{
    EXPECT_EQ(static_cast<int>(OrderType::None), 255);
    EXPECT_EQ(static_cast<int>(TimeInForce::None), 255);
    EXPECT_EQ(static_cast<int>(AdvancedOrderType::None), 255);
    EXPECT_EQ(static_cast<int>(AdvancedOrderRole::None), 255);
    EXPECT_EQ(static_cast<int>(PutCall::None), 2);
    EXPECT_EQ(static_cast<int>(PositionEffect::None), 2);
    EXPECT_EQ(static_cast<int>(OrderStatus::Unknown), 13);
}

// Each type is written in two forms, and one reader takes both. "STP LMT" reads back because the
// reader turns its blank into an underscore. None is written as an empty text in both forms, and
// an empty text reads as None, so the round trip holds for it too.
TEST(OrderWireText, OrderTypesHaveWireTextsAndShortFormsThatReadBack)
{
    struct Case {
        OrderType type;
        std::string_view wire;
        std::string_view short_form;
    };
    for (auto [type, wire, short_form] : std::array<Case, 5> { {
             { OrderType::Limit, "LIMIT", "LMT" },
             { OrderType::Market, "MARKET", "MKT" },
             { OrderType::Stop, "STOP", "STP" },
             { OrderType::StopLimit, "STOP_LIMIT", "STP LMT" },
             { OrderType::None, "", "" },
         } }) {
        // The failure message prints the number of the type, since its text is the very thing
        // being checked here.
        EXPECT_EQ(wire_text(type), wire) << static_cast<int>(type);
        EXPECT_EQ(order_type_short_text(type), short_form) << static_cast<int>(type);
        EXPECT_EQ(parse_order_type_text(wire), type) << wire;
        EXPECT_EQ(parse_order_type_text(short_form), type) << short_form;
    }
}

// None stands outside the table because its text is empty and would fail the check for three
// characters.
TEST(OrderWireText, TimeInForceTextsAreThreeCharactersAndReadBack)
{
    struct Case {
        TimeInForce value;
        std::string_view wire;
    };
    for (auto [value, wire] : std::array<Case, 5> { {
             { TimeInForce::Day, "DAY" },
             { TimeInForce::Gtc, "GTC" },
             { TimeInForce::Ioc, "IOC" },
             { TimeInForce::Fok, "FOK" },
             { TimeInForce::Ext, "EXT" },
         } }) {
        EXPECT_EQ(wire_text(value), wire);
        EXPECT_EQ(wire.size(), 3u) << wire;
        EXPECT_EQ(parse_time_in_force_text(wire), value) << wire;
    }
    EXPECT_EQ(wire_text(TimeInForce::None), "");
}

// Checks the writing direction only; the readers of these sets have their own tests further down.
// The None values of PutCall and PositionEffect give an empty text, not a word such as "NONE".
TEST(OrderWireText, SidePutCallPositionEffectAndSecurityType)
{
    EXPECT_EQ(wire_text(OrderSide::Buy), "BUY");
    EXPECT_EQ(wire_text(OrderSide::Sell), "SELL");
    EXPECT_EQ(wire_text(PutCall::Call), "CALL");
    EXPECT_EQ(wire_text(PutCall::Put), "PUT");
    EXPECT_EQ(wire_text(PutCall::None), "");
    EXPECT_EQ(wire_text(PositionEffect::Open), "OPEN");
    EXPECT_EQ(wire_text(PositionEffect::Close), "CLOSE");
    EXPECT_EQ(wire_text(PositionEffect::None), "");
    EXPECT_EQ(security_type_text(SecurityKind::Option), "OPT");
    EXPECT_EQ(security_type_text(SecurityKind::Stock), "CS");
}

// Both sets write None as an empty text and read an empty text as None, so a record without an
// advanced type or role survives being written and read.
TEST(OrderWireText, AdvancedTypesAndRolesReadBack)
{
    struct TypeCase {
        AdvancedOrderType type;
        std::string_view wire;
    };
    for (auto [type, wire] : std::array<TypeCase, 5> { {
             { AdvancedOrderType::Oco, "OCO" },
             { AdvancedOrderType::Bracket, "BRACKET" },
             { AdvancedOrderType::Oto, "OTO" },
             { AdvancedOrderType::Otoco, "OTOCO" },
             { AdvancedOrderType::None, "" },
         } }) {
        EXPECT_EQ(wire_text(type), wire);
        EXPECT_EQ(parse_advanced_order_type_text(wire), type) << wire;
    }
    struct RoleCase {
        AdvancedOrderRole role;
        std::string_view wire;
    };
    for (auto [role, wire] : std::array<RoleCase, 7> { {
             { AdvancedOrderRole::Sibling, "SIBLING" },
             { AdvancedOrderRole::Entry, "ENTRY" },
             { AdvancedOrderRole::ProfitTarget, "PROFIT_TARGET" },
             { AdvancedOrderRole::StopLoss, "STOP_LOSS" },
             { AdvancedOrderRole::Parent, "PARENT" },
             { AdvancedOrderRole::Child, "CHILD" },
             { AdvancedOrderRole::None, "" },
         } }) {
        EXPECT_EQ(wire_text(role), wire);
        EXPECT_EQ(parse_advanced_order_role_text(wire), role) << wire;
    }
}

// The wire text and the label are separate vocabularies and may differ in more than case: New is
// "NEW" on the wire but "Working" as a label, PartiallyFilled is shortened to "Partial", and
// Unknown shows an em dash in place of a word.
TEST(OrderStatusWords, EveryStatusHasItsWireTextAndLabel)
{
    struct Case {
        OrderStatus status;
        std::string_view wire;
        std::string_view label;
    };
    for (auto [status, wire, label] : std::array<Case, 14> { {
             { OrderStatus::Sent, "SENT", "Sent" },
             { OrderStatus::PendingNew, "PENDING_NEW", "Pending New" },
             { OrderStatus::Held, "HELD", "Held" },
             { OrderStatus::Pending, "PENDING", "Pending" },
             { OrderStatus::New, "NEW", "Working" },
             { OrderStatus::PartiallyFilled, "PARTIALLY_FILLED", "Partial" },
             { OrderStatus::Filled, "FILLED", "Filled" },
             { OrderStatus::Canceled, "CANCELED", "Canceled" },
             { OrderStatus::Rejected, "REJECTED", "Rejected" },
             { OrderStatus::Expired, "EXPIRED", "Expired" },
             { OrderStatus::PendingCancel, "PENDING_CANCEL", "Pending Cancel" },
             { OrderStatus::PendingReplace, "PENDING_REPLACE", "Pending Replace" },
             { OrderStatus::Replaced, "REPLACED", "Replaced" },
             { OrderStatus::Unknown, "UNKNOWN", "\u2014" },
         } }) {
        EXPECT_EQ(wire_text(status), wire) << static_cast<int>(status);
        EXPECT_EQ(order_status_label(status), label) << wire;
        // Held is the one status that does not survive the round trip: it is written as "HELD",
        // but that text reads as Unknown. The rest read back as themselves.
        auto expected_read = (status == OrderStatus::Held) ? OrderStatus::Unknown : status;
        EXPECT_EQ(parse_order_status_text(wire), expected_read) << wire;
    }
}

namespace {

// Every name in a set's table, the other spellings included, reads back as its value through
// the set's reader.
template<typename E, std::size_t N, typename Read>
void expect_every_name_reads_back(std::string_view set, EnumNames<E, N> const& names, Read read)
{
    // The walk goes from name to value because several names may share one value; going from value
    // to name would reach just one spelling of each. The set and the name go into the message,
    // since a failure inside this shared helper would not show which table it came from.
    for (auto const& [value, name] : names)
        EXPECT_EQ(read(name), value) << set << " \"" << name << '"';
}

} // namespace

TEST(OrderNameTables, EveryNameReadsBackThroughItsReader)
{
    expect_every_name_reads_back("side", order_side_names, [](auto text) { return read_side_text(text); });
    expect_every_name_reads_back("order type", order_type_names, parse_order_type_text);
    expect_every_name_reads_back("time in force", time_in_force_names, parse_time_in_force_text);
    expect_every_name_reads_back("put/call", put_call_names, put_call_of_text);
    expect_every_name_reads_back(
        "position effect", position_effect_names, [](auto text) { return parse_position_effect_text(text); });
    expect_every_name_reads_back("advanced type", advanced_order_type_names, parse_advanced_order_type_text);
    expect_every_name_reads_back("advanced role", advanced_order_role_names, parse_advanced_order_role_text);
    // The reader for security types answers only yes or no, so the lambda turns that into a kind.
    // A stock name therefore passes when it is not taken for an option; nothing here checks that
    // it is recognised as a stock.
    expect_every_name_reads_back("security type", security_type_names, [](std::string_view text) {
        return is_option_security_type_text(text) ? SecurityKind::Option : SecurityKind::Stock;
    });
    // Held comes only from a record's conditional marker, never from its text.
    for (auto const& [status, name] : order_status_names) {
        // The shared helper cannot be used for statuses, because it expects each name to give back
        // its own value and the Held name must give Unknown.
        auto const expected = status == OrderStatus::Held ? OrderStatus::Unknown : status;
        EXPECT_EQ(parse_order_status_text(name), expected) << name;
    }
}

// Buy is the fallback, not a sign that a buy was read: an empty, absent or unrecognised text gives
// Buy. Case is ignored, but blanks are neither trimmed nor turned into underscores, so " SELL" and
// "SELL SHORT" both come out as Buy. A caller that must tell a bad side from a real buy has to
// check the text itself.
TEST(OrderReaders, SideIsSellOnlyForItsThreeWords)
{
    struct Case {
        // An optional text lets the table tell an absent field from an empty one; both must give
        // the same fallback.
        std::optional<std::string_view> text;
        OrderSide expected;
    };
    for (auto [text, expected] : std::array<Case, 10> { {
             { "SELL", OrderSide::Sell },
             { "Sell", OrderSide::Sell },
             { "s", OrderSide::Sell },
             { "sell_short", OrderSide::Sell },
             { "SELL_SHORT", OrderSide::Sell },
             { "SHORT", OrderSide::Buy },
             { " SELL", OrderSide::Buy },
             { "SELL SHORT", OrderSide::Buy },
             { "", OrderSide::Buy },
             { std::nullopt, OrderSide::Buy },
         } })
        EXPECT_EQ(read_side_text(text), expected) << text.value_or("(absent)");
}

// The text is trimmed, upper-cased and has its blanks and dashes turned into underscores before it
// is looked up: " stop-limit " becomes STOP_LIMIT. Each blank is replaced singly, so "STOP  LIMIT"
// with two blanks gets two underscores and matches nothing. "STOP LMT" also fails, because mixing
// the long and the short word is not a known spelling, while "STOPLIMIT" is one.
TEST(OrderReaders, OrderTypeIsTrimmedAndTreatsBlanksAndDashesAsUnderscores)
{
    struct Case {
        std::string_view text;
        OrderType expected;
    };
    for (auto [text, expected] : std::array<Case, 15> { {
             { " stop-limit ", OrderType::StopLimit },
             { "stop limit", OrderType::StopLimit },
             { "Stop-Limit", OrderType::StopLimit },
             { "stp lmt", OrderType::StopLimit },
             { "STOPLIMIT", OrderType::StopLimit },
             { "STOP LMT", OrderType::None },
             { "Lmt", OrderType::Limit },
             { "limit", OrderType::Limit },
             { "\tmkt\n", OrderType::Market },
             { "Market", OrderType::Market },
             { "stop", OrderType::Stop },
             { "STP", OrderType::Stop },
             { "STOP  LIMIT", OrderType::None },
             { "TRAILING_STOP", OrderType::None },
             { "", OrderType::None },
         } })
        EXPECT_EQ(parse_order_type_text(text), expected) << '"' << text << '"';
}

// Unlike the order type reader, this one leaves blanks and dashes inside the text alone.
// "good_till_cancel" reads as Gtc, but the same words joined by blanks or dashes give None. A text
// made only of blanks is empty after trimming and gives None as well.
TEST(OrderReaders, TimeInForceIsTrimmedButKeepsBlanksInside)
{
    struct Case {
        std::string_view text;
        TimeInForce expected;
    };
    for (auto [text, expected] : std::array<Case, 12> { {
             { " gtc ", TimeInForce::Gtc },
             { "good_till_cancel", TimeInForce::Gtc },
             { "GOOD TILL CANCEL", TimeInForce::None },
             { "GOOD-TILL-CANCEL", TimeInForce::None },
             { "GTC EXT", TimeInForce::None },
             { "day", TimeInForce::Day },
             { "Immediate_Or_Cancel", TimeInForce::Ioc },
             { "FILL_OR_KILL", TimeInForce::Fok },
             { "ext", TimeInForce::Ext },
             { "GTD", TimeInForce::None },
             { "   ", TimeInForce::None },
             { "", TimeInForce::None },
         } })
        EXPECT_EQ(parse_time_in_force_text(text), expected) << '"' << text << '"';
}

// Blanks at either end make a status unreadable, so "NEW " gives Unknown although "NEW" is a
// status. Both spellings of canceled are accepted in any case. A held order's text is not enough
// to call it Held, whatever its case.
TEST(OrderReaders, StatusIsUpperCasedButNotTrimmed)
{
    struct Case {
        std::optional<std::string_view> text;
        OrderStatus expected;
    };
    for (auto [text, expected] : std::array<Case, 11> { {
             { "Cancelled", OrderStatus::Canceled },
             { "canceled", OrderStatus::Canceled },
             { "partially_filled", OrderStatus::PartiallyFilled },
             { "pending_new", OrderStatus::PendingNew },
             { "HELD", OrderStatus::Unknown },
             { "held", OrderStatus::Unknown },
             { " NEW", OrderStatus::Unknown },
             { "NEW ", OrderStatus::Unknown },
             { "PARTIALLY FILLED", OrderStatus::Unknown },
             { "", OrderStatus::Unknown },
             { std::nullopt, OrderStatus::Unknown },
         } })
        EXPECT_EQ(parse_order_status_text(text), expected) << '"' << text.value_or("(absent)") << '"';
}

// The words "open" and "close" may stand alone, be cut to one letter, or follow "to" with a blank
// or an underscore between. A dash is not accepted there, so "TO-OPEN" gives None, and neither are
// longer forms such as "CLOSING". None also covers the empty and the absent text, so there is no
// default effect as there is for the side.
TEST(OrderReaders, PositionEffectIsTrimmedAndAcceptsToForms)
{
    struct Case {
        std::optional<std::string_view> text;
        PositionEffect expected;
    };
    for (auto [text, expected] : std::array<Case, 11> { {
             { "To Close", PositionEffect::Close },
             { "c", PositionEffect::Close },
             { " to_close ", PositionEffect::Close },
             { "CLOSE", PositionEffect::Close },
             { "CLOSING", PositionEffect::None },
             { "o", PositionEffect::Open },
             { "to open", PositionEffect::Open },
             { "Open", PositionEffect::Open },
             { "TO-OPEN", PositionEffect::None },
             { "", PositionEffect::None },
             { std::nullopt, PositionEffect::None },
         } })
        EXPECT_EQ(parse_position_effect_text(text), expected) << '"' << text.value_or("(absent)") << '"';
}

// A blank at either end gives None, and a dash does not stand in for an underscore: "STOP-LOSS" is
// no role, although the order type reader takes "Stop-Limit". An unknown word such as "OCA" gives
// None too.
TEST(OrderReaders, AdvancedTypeAndRoleAreUpperCasedButNotTrimmed)
{
    EXPECT_EQ(parse_advanced_order_type_text("otoco"), AdvancedOrderType::Otoco);
    EXPECT_EQ(parse_advanced_order_type_text("Bracket"), AdvancedOrderType::Bracket);
    EXPECT_EQ(parse_advanced_order_type_text(" OCO"), AdvancedOrderType::None);
    EXPECT_EQ(parse_advanced_order_type_text("OCA"), AdvancedOrderType::None);
    EXPECT_EQ(parse_advanced_order_role_text("profit_target"), AdvancedOrderRole::ProfitTarget);
    EXPECT_EQ(parse_advanced_order_role_text("stop_loss"), AdvancedOrderRole::StopLoss);
    EXPECT_EQ(parse_advanced_order_role_text("STOP-LOSS"), AdvancedOrderRole::None);
    EXPECT_EQ(parse_advanced_order_role_text("CHILD "), AdvancedOrderRole::None);
    EXPECT_EQ(parse_advanced_order_role_text(""), AdvancedOrderRole::None);
}

// "Exact" leaves case free but allows no blanks and no longer words. This is stricter than the
// matching of an order's leg to a position, which accepts " call " with blanks around it.
TEST(OrderReaders, PutCallTextNamesARightOnlyWhenExact)
{
    struct Case {
        std::string_view text;
        PutCall expected;
    };
    for (auto [text, expected] : std::array<Case, 9> { {
             { "C", PutCall::Call },
             { "call", PutCall::Call },
             { "p", PutCall::Put },
             { "Put", PutCall::Put },
             { " C", PutCall::None },
             { "CALL ", PutCall::None },
             { "CALLS", PutCall::None },
             { "X", PutCall::None },
             { "", PutCall::None },
         } })
        EXPECT_EQ(put_call_of_text(text), expected) << '"' << text << '"';
}

// The text must be one of two words in any case, without blanks around it. Anything else, the
// plural "OPTIONS" and the empty text included, is not an option.
TEST(OrderReaders, SecurityTypeIsAnOptionOnlyForOptAndOption)
{
    struct Case {
        std::string_view text;
        bool expected;
    };
    for (auto [text, expected] : std::array<Case, 8> { {
             { "Option", true },
             { "OPT", true },
             { "opt", true },
             { "OPTIONS", false },
             { "OPTN", false },
             { " OPT", false },
             { "CS", false },
             { "", false },
         } }) {
        EXPECT_EQ(is_option_security_type_text(text), expected) << '"' << text << '"';
        // The same text goes through a record as well, so the two checks cannot drift apart. The
        // record is new on each pass and carries nothing but its security type.
        OrderRecord record;
        record.security_type = std::string(text);
        EXPECT_EQ(is_option_security_type(record), expected) << '"' << text << '"';
    }
}

// Both conditions are needed: an option with one leg is a single contract, and two legs on a stock
// order do not make it a multi-leg option. An option without any legs does not count either.
TEST(OrderReaders, MultiLegOptionNeedsAnOptionWithMoreThanOneLeg)
{
    struct Case {
        std::string_view security_type;
        std::size_t legs;
        bool expected;
    };
    for (auto [security_type, legs, expected] : std::array<Case, 5> { {
             { "OPTION", 0, false },
             { "OPTION", 1, false },
             { "OPTION", 2, true },
             { "opt", 3, true },
             { "CS", 2, false },
         } }) {
        OrderRecord record;
        record.security_type = std::string(security_type);
        // The legs are left at their defaults, which shows that their number decides and not what
        // they hold.
        record.legs.resize(legs);
        EXPECT_EQ(is_multi_leg_option(record), expected) << security_type << " with " << legs << " legs";
    }
}

// The working type comes first, and Market is added only for Limit and StopLimit. Market, Stop and
// None offer just themselves, so the list is not empty even when the type is unknown. Vectors
// compare element by element, so a change in the order of the choices fails here too.
TEST(AllowedTicketChoices, LimitAndStopLimitMayBecomeMarket)
{
    struct Case {
        OrderType working;
        std::vector<OrderType> expected;
    };
    for (auto const& [working, expected] : std::array<Case, 5> { {
             { OrderType::Limit, { OrderType::Limit, OrderType::Market } },
             { OrderType::StopLimit, { OrderType::StopLimit, OrderType::Market } },
             { OrderType::Market, { OrderType::Market } },
             { OrderType::Stop, { OrderType::Stop } },
             { OrderType::None, { OrderType::None } },
         } })
        EXPECT_EQ(allowed_ticket_choices(working), expected) << static_cast<int>(working);
}
