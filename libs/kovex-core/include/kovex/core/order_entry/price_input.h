// The price cells of the order entry: price sources, typed prices and offsets, how they
// resolve to a price on the order-entry grid, and the texts that show them.
#pragma once

#include <kovex/core/enum_names.h>
#include <kovex/core/linked_orders/exit_orders.h>
#include <kovex/core/orders/order_vocabulary.h>
#include <kovex/core/security_kind.h>
#include <kovex/core/typing_filter.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kovex::core {

enum class PriceSource : std::uint8_t { Mark = 0, Bid = 1, Ask = 2, Last = 3, Mid = 4, Trg = 5, Nat = 6 };

inline constexpr EnumNames<PriceSource, 7> price_source_names { {
    { PriceSource::Mark, "MARK" },
    { PriceSource::Bid, "BID" },
    { PriceSource::Ask, "ASK" },
    { PriceSource::Last, "LAST" },
    { PriceSource::Mid, "MID" },
    { PriceSource::Trg, "TRG" },
    { PriceSource::Nat, "NAT" },
} };

// "MARK", "BID", "ASK", "LAST", "MID", "TRG", "NAT".
std::string_view price_source_name(PriceSource source);

// Without a source the text is an absolute price; with one it is an offset from that source.
struct PriceInput {
    std::string text;
    std::optional<PriceSource> source;

    bool operator==(PriceInput const&) const = default;
};

struct AbsolutePrice {
    double price { 0 }; // above 0 and finite

    bool operator==(AbsolutePrice const&) const = default;
};

struct PriceOffset {
    double amount { 0 }; // finite; 0 and negative allowed
    bool percent { false }; // amount is a percentage of the source value
    PriceSource source { PriceSource::Mark };

    bool operator==(PriceOffset const&) const = default;
};

using ParsedPriceInput = std::variant<AbsolutePrice, PriceOffset>;

// An offset typed without its source.
struct OffsetAmount {
    double amount { 0 };
    bool percent { false };

    bool operator==(OffsetAmount const&) const = default;
};

// Each value counts only when it is above 0 and finite.
struct PricingQuote {
    std::optional<double> bid;
    std::optional<double> ask;
    std::optional<double> last;
    std::optional<double> last_trade;

    bool operator==(PricingQuote const&) const = default;
};

// The combination's mark and natural price that the multi-leg net price offsets from.
struct NetPriceReference {
    double mark { 0 };
    double natural { 0 };

    bool operator==(NetPriceReference const&) const = default;
};

// How the order ticket's exit value is read: the price itself, a percentage of the base or
// an amount from the base. Codes other than 0 and 1 are read as Amount.
enum class OffsetMode : std::uint8_t { Price = 0, Percent = 1, Amount = 2 };

struct OffsetFromPrice {
    double value { 0 };
    bool usable { false };

    bool operator==(OffsetFromPrice const&) const = default;
};

std::optional<ParsedPriceInput> parse_price_input(PriceInput const& input);

// Trimmed; empty is an absolute 0; a trailing "%" marks a percentage.
std::optional<OffsetAmount> parse_offset_input(std::string_view text);

// TRG and NAT never come from a quote.
std::optional<double> source_quote_value(PriceSource source, PricingQuote const& quote, SecurityKind security);

// Half away from zero to cents for options and stocks from 1, to 4 decimals for stocks below 1.
double round_entry_price(double price, SecurityKind security);

// `parent_price` is the base of a TRG offset. Nothing unless the rounded price is above 0.
std::optional<double> resolve_price_input(ParsedPriceInput const& parsed, PricingQuote const& quote,
    SecurityKind security, std::optional<double> parent_price);

// The signed net price in cents (negative is a credit); only no source, MARK or NAT.
std::optional<double> net_price_value(PriceInput const& input, std::optional<NetPriceReference> reference);

// Whether a price or offset cell accepts the text while the user types:
// an optional leading "+" or "-", at most 7 digits before the first "." and 4 after it, and one
// trailing "%" not counted; the empty text too.
inline constexpr NumberTextRule price_text_rule {
    .whole_digits = 7, .decimals = 4, .minus = true, .plus = true, .percent = true
};
bool price_text_allowed(std::string_view text);

// Whether an offset is an amount of money or a percentage of its base.
enum class OffsetUnit : std::uint8_t { Amount, Percent };

// "+2%", "-1.5%", "+0%"; "0", "+0.05", "-2.00", "+0.125".
std::string format_offset_input(OffsetUnit unit, double amount);

// An input with a source as the review names it: the source and its offset by
// format_offset_input with the minus sign "−" ("MARK", "BID+0.05", "ASK−1%", "MID−2.00"); an offset
// of 0 or an empty text gives the source alone, a text that is no number follows it as typed
// ("BIDabc"). Empty for an input without a source.
std::string price_input_label(PriceInput const& input);

// 2 decimals, or 3 when the thousandths digit is not 0 ("1.25", "1.255").
std::string format_cents_or_mils(double price);

// What a positive net amount is: a debit (paid) or a credit (received); a negative one is the other.
enum class PositiveAmount : std::uint8_t { Debit, Credit };

// "1.25 db", "0.40 cr", "0.00" for exactly 0.
std::string format_debit_credit(double amount, PositiveAmount positive);

// An exit price from the order ticket's exit value. A selling stop loss and a buying take
// profit lie below the base, a selling take profit and a buying stop loss above it; `exit` is
// TakeProfit or StopLoss.
std::optional<double> apply_price_offset(std::optional<double> base, OffsetMode mode, double amount,
    OrderSide exit_side, ExitKind exit, SecurityKind security);

// The inverse of apply_price_offset, unrounded; not usable without a base for Percent and Amount.
OffsetFromPrice offset_from_price(
    std::optional<double> base, OrderSide exit_side, ExitKind exit, OffsetMode mode, double exit_price);

} // namespace kovex::core
