// Price sources, typed prices and offsets of the order entry and the texts that show them.
#include <kovex/core/order_entry/price_input.h>

#include <kovex/core/number_text.h>
#include <kovex/core/overloaded.h>
#include <kovex/core/price_grid.h>
#include <kovex/core/text.h>

#include <cmath>
#include <string>

namespace kovex::core {

namespace {

// Turns what is typed in a price cell into a usable price and back into text. parse_price_input
// splits a cell into an absolute price or an offset from a source, and resolve_price_input finds
// the base, moves it and rounds it onto the price grid. net_price_value is the counterpart for
// multi-leg net prices, which may be negative. apply_price_offset and offset_from_price convert
// between an exit price and its distance from a base, sharing moves_down for the direction. Quotes
// and bases that are zero, negative or not finite are treated as absent, which is what counted
// tests.
std::optional<double> counted(std::optional<double> value)
{
    if (value && *value > 0 && std::isfinite(*value))
        return value;
    return std::nullopt;
}

// Cuts one trailing "%" and reports whether there was one.
bool cut_percent(std::string_view& text)
{
    // The caller's view is shortened in place, so "5%" leaves "5" ready for the number parser.
    if (!text.empty() && text.back() == '%') {
        text.remove_suffix(1);
        return true;
    }
    return false;
}

// format_fixed of |value| with `decimals` decimals, trailing zeros dropped down to `keep`
// decimals, and the point dropped when none remain.
std::string trimmed_fixed(double value, unsigned decimals, unsigned keep)
{
    // The sign is dropped here and put back by format_offset_input.
    std::string text = format_fixed(std::fabs(value), decimals);
    auto point = text.find('.');
    if (point == std::string::npos)
        return text;
    // The length limit protects the decimals to keep: 0.5 with 4 decimals and keep 2 goes from
    // "0.5000" to "0.50". With keep 0, "2.00" shrinks to "2." and the point goes next.
    while (text.size() > point + 1 + keep && text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

// A selling stop loss and a buying take profit lie below their base; the other two above it.
bool moves_down(OrderSide exit_side, ExitKind exit)
{
    // Equal answers mean down: sell with stop loss is true and true, buy with take profit false
    // and false.
    return (exit_side == OrderSide::Sell) == (exit == ExitKind::StopLoss);
}

} // namespace

std::string_view price_source_name(PriceSource source)
{
    return enum_name(source, price_source_names);
}

// Without a source the text must be a number above 0. With one it is an offset, which may be
// negative, or blank to use the source as it is.
std::optional<ParsedPriceInput> parse_price_input(PriceInput const& input)
{
    std::string_view const text = trim(input.text);
    if (!input.source) {
        auto value = parse_number(text);
        if (value && *value > 0)
            return AbsolutePrice { *value };
        return std::nullopt;
    }
    auto offset = parse_offset_input(text);
    if (!offset)
        return std::nullopt;
    return PriceOffset { offset->amount, offset->percent, *input.source };
}

std::optional<OffsetAmount> parse_offset_input(std::string_view text)
{
    text = trim(text);
    // Blank text is a default offset rather than a failure, so a cell with only a source chosen is
    // valid.
    if (text.empty())
        return OffsetAmount {};
    // The percent sign must go before the number is parsed. "-2%" becomes amount -2 with the
    // percent flag set, in percent units and not as a fraction.
    bool const percent = cut_percent(text);
    auto value = parse_number(text);
    if (!value)
        return std::nullopt;
    return OffsetAmount { *value, percent };
}

// Gives the base price an offset starts from, or nothing when the quote can't supply it.
std::optional<double> source_quote_value(PriceSource source, PricingQuote const& quote, SecurityKind security)
{
    auto const bid = counted(quote.bid);
    auto const ask = counted(quote.ask);
    // Both sides are needed: a bid of 1.00 and an ask of 1.10 give 1.05, while one side alone
    // gives nothing.
    auto const mid = [&]() -> std::optional<double> {
        if (bid && ask)
            return counted((*bid + *ask) * 0.5);
        return std::nullopt;
    };
    // A present last_trade wins even when it does not count.
    auto const last = [&] { return quote.last_trade ? counted(quote.last_trade) : counted(quote.last); };
    switch (source) {
    case PriceSource::Bid: return bid;
    case PriceSource::Ask: return ask;
    case PriceSource::Last: return last();
    case PriceSource::Mid: return mid();
    case PriceSource::Mark:
        // A stock's mark is its last trade, with the midpoint as fallback. Other securities go
        // straight to the midpoint.
        if (security == SecurityKind::Stock)
            if (auto value = last())
                return value;
        return mid();
    // These two aren't in a quote: TRG takes its base from the parent order and NAT from the net
    // price reference.
    case PriceSource::Trg:
    case PriceSource::Nat: return std::nullopt;
    }
    return std::nullopt;
}

double round_entry_price(double price, SecurityKind security)
{
    return round_to_price_grid(price, security);
}

// An empty result covers a missing base as well as a price that isn't positive, so a caller that
// must explain the failure has to look again, as price_cell_message does.
std::optional<double> resolve_price_input(ParsedPriceInput const& parsed, PricingQuote const& quote,
    SecurityKind security, std::optional<double> parent_price)
{
    auto const price
        = std::visit(Overloaded {
                         [](AbsolutePrice const& absolute) -> std::optional<double> { return absolute.price; },
                         [&](PriceOffset const& offset) -> std::optional<double> {
                             // The parent's price passes the same test as a quote, so a zero
                             // parent price counts as no base.
                             auto const base = offset.source == PriceSource::Trg
                                 ? counted(parent_price)
                                 : source_quote_value(offset.source, quote, security);
                             if (!base)
                                 return std::nullopt;
                             return moved_price_on_grid(*base, offset.amount,
                                 offset.percent ? PriceMove::Percent : PriceMove::Amount, security);
                         },
                     },
            parsed);
    if (!price)
        return std::nullopt;
    double const rounded = round_entry_price(*price, security);
    // Tested after rounding, since a small positive price may round to 0 and a large negative
    // offset may pass below it: 1.00 with -1.50 fails here.
    if (rounded > 0 && std::isfinite(rounded))
        return rounded;
    return std::nullopt;
}

// Reads the net price of a multi-leg order. Only MARK and NAT can serve as its base; any other
// source leaves the value empty and the result with it.
std::optional<double> net_price_value(PriceInput const& input, std::optional<NetPriceReference> reference)
{
    std::string_view text = trim(input.text);
    std::optional<double> value;
    if (!input.source) {
        value = parse_number(text);
    } else if (*input.source == PriceSource::Mark || *input.source == PriceSource::Nat) {
        double offset = 0;
        if (!text.empty()) {
            // A net price offset is an amount only, so a percent is refused rather than read as
            // one.
            if (cut_percent(text))
                return std::nullopt;
            auto parsed = parse_number(text);
            if (!parsed)
                return std::nullopt;
            offset = *parsed;
        }
        // Checked only on this path, because a typed net price needs no reference.
        if (!reference)
            return std::nullopt;
        double const base = *input.source == PriceSource::Mark ? reference->mark : reference->natural;
        value = moved_price(base, offset, PriceMove::Amount, 2);
    }
    if (!value)
        return std::nullopt;
    double const rounded = round_half_away(*value, 2);
    // Unlike a single order's price, a negative net price is kept and only zero is refused,
    // including a value such as 0.004 that rounds to it.
    if (std::isfinite(rounded) && rounded != 0)
        return rounded;
    return std::nullopt;
}

bool price_text_allowed(std::string_view text)
{
    return number_text_fits(price_text_rule, text);
}

// Shows the sign even for positive amounts, so the text reads as an offset. An amount of 0.5 gives
// "+0.50", 0.125 gives "+0.125" and -2 percent gives "-2%"; a zero amount is "0", but zero percent
// is "+0%".
std::string format_offset_input(OffsetUnit unit, double amount)
{
    std::string const sign = amount < 0 ? "-" : "+";
    if (unit == OffsetUnit::Percent)
        return sign + trimmed_fixed(amount, 2, 0) + "%";
    if (amount == 0)
        return "0";
    return sign + trimmed_fixed(amount, 4, 2);
}

// Text that can't be read as an offset is appended as typed, so the label still shows what the
// cell holds. A zero offset shows just the source's name.
std::string price_input_label(PriceInput const& input)
{
    if (!input.source)
        return {};
    std::string label(price_source_name(*input.source));
    auto const offset = parse_offset_input(input.text);
    if (!offset)
        return label + std::string(trim(input.text));
    if (offset->amount == 0)
        return label;
    auto const text = format_offset_input(offset->percent ? OffsetUnit::Percent : OffsetUnit::Amount, offset->amount);
    // Builds the text character by character because the typographic minus takes several bytes in
    // UTF-8 and can't replace the hyphen in place.
    for (char const c : text)
        label += c == '-' ? std::string("\u2212") : std::string(1, c);
    return label;
}

// Uses three decimals only when the third isn't zero: 1.235 is 1235 mils with remainder 5 and
// stays "1.235", while 1.230 leaves no remainder and becomes "1.23".
std::string format_cents_or_mils(double price)
{
    double const mils = round_half_away(price, 3);
    // The inner round matters: a product such as 1229.9999999 would otherwise leave a remainder
    // and show a needless third decimal.
    if (std::isfinite(mils) && std::fmod(std::fabs(std::round(mils * 1000)), 10) != 0)
        return format_fixed(mils, 3);
    return format_fixed(round_half_away(price, 2), 2);
}

std::string format_debit_credit(double amount, PositiveAmount positive)
{
    std::string text = format_fixed(round_half_away(std::fabs(amount), 2), 2);
    if (amount == 0)
        return text;
    bool const credit = (amount > 0) == (positive == PositiveAmount::Credit);
    return text + (credit ? " cr" : " db");
}

// Computes an exit price from its base. In Price mode the amount is the exit price itself, so
// neither the base nor the direction matters.
std::optional<double> apply_price_offset(std::optional<double> base, OffsetMode mode, double amount,
    OrderSide exit_side, ExitKind exit, SecurityKind security)
{
    if (!std::isfinite(amount))
        return std::nullopt;
    // Also guards the dereference of base below, which happens only in the other two modes.
    if (mode != OffsetMode::Price && !counted(base))
        return std::nullopt;
    // The sign typed by the user is ignored; side and exit kind decide it. A selling stop loss
    // with base 100 and amount 5 moves by -5 to 95, and a buying one moves up to 105.
    double const move = moves_down(exit_side, exit) ? -std::fabs(amount) : std::fabs(amount);
    // The exact moved price, rounded once onto the grid.
    double const rounded = mode == OffsetMode::Price
        ? round_entry_price(amount, security)
        : moved_price_on_grid(
            *base, move, mode == OffsetMode::Percent ? PriceMove::Percent : PriceMove::Amount, security);
    if (rounded > 0 && std::isfinite(rounded))
        return rounded;
    return std::nullopt;
}

// The reverse of apply_price_offset, for showing an existing exit price in another mode. The flag
// in the result tells whether the value is in the requested mode.
OffsetFromPrice offset_from_price(
    std::optional<double> base, OrderSide exit_side, ExitKind exit, OffsetMode mode, double exit_price)
{
    if (mode == OffsetMode::Price)
        return { exit_price, true };
    // With no usable base no distance exists, so the price itself is returned with the flag false.
    if (!counted(base))
        return { exit_price, false };
    // The difference is flipped so that a distance in the expected direction is positive: base 100
    // and a selling stop at 95 give 5. An exit on the other side of its base comes out negative.
    double const difference = price_difference(exit_price, *base);
    double const move = moves_down(exit_side, exit) ? -difference : difference;
    if (mode == OffsetMode::Percent)
        return { move / *base * 100, true };
    return { move, true };
}

} // namespace kovex::core
