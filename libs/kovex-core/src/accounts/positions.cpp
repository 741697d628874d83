// Position records from the server's alternative keys, the positions table's columns and the
// open and day profit and loss of one position.
#include "../json_simd_values.h"

#include <kovex/core/accounts/positions.h>
#include <kovex/core/accounts/positions_answer.h>

#include <kovex/core/format.h>
#include <kovex/core/new_york_time.h>
#include <kovex/core/orders/order_vocabulary.h>
#include <kovex/core/text.h>

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <limits>
#include <system_error>

namespace kovex::core {

namespace {

// The first key holding a string decides alone: a "securityType" naming something else makes the
// record no option, even if "instrument" would say otherwise. With neither key it is not an
// option.
template<typename Value>
bool read_is_option(Value const& value)
{
    for (auto key : { "securityType", "instrument" }) {
        if (auto text = json_get_string(value, key))
            return ascii_upper(*text) == option_record_security_type;
    }
    return false;
}

// A string as sent, a number as its whole part.
std::optional<std::string> created_at_text(Json const& member)
{
    if (member.is_string())
        return member.get_ref<std::string const&>();
    if (member.is_number())
        return format_opt_int(json_number_value(member));
    return std::nullopt;
}

// The same rule for a value of the fast parser. The type is tested first, which is what permits
// the unchecked value_unsafe, and the text is copied because the parser's view does not own its
// bytes.
std::optional<std::string> created_at_text(SimdValue member)
{
    auto const element = member.element();
    if (element.is_string())
        return std::string(element.get_string().value_unsafe());
    if (element.is_number())
        return format_opt_int(json_number_value(member));
    return std::nullopt;
}

// The overload of created_at_text follows from the type of the member found, so both JSON
// representations share this lookup.
template<typename Value>
std::optional<std::string> read_created_at(Value const& value)
{
    auto const member = json_find(value, "createdAt");
    return member ? created_at_text(*member) : std::nullopt;
}

// Reads exactly `count` decimal digits at `at`, moving past them.
std::optional<int> read_digits(std::string_view text, std::size_t& at, std::size_t count)
{
    // The position is compared first, because the unsigned subtraction would wrap if it lay past
    // the end.
    if (at > text.size() || text.size() - at < count)
        return std::nullopt;
    int number = 0;
    for (std::size_t i = 0; i < count; ++i) {
        char const c = text[at + i];
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + (c - '0');
    }
    // The position moves only after all digits were read, so a failed read leaves it where it was.
    at += count;
    return number;
}

// Accepts one character out of the set and steps past it. On a mismatch the position stays, which
// lets read_date_time test for optional parts such as the fraction.
bool read_char(std::string_view text, std::size_t& at, std::string_view accepted)
{
    if (at >= text.size() || accepted.find(text[at]) == std::string_view::npos)
        return false;
    ++at;
    return true;
}

// Says whether an offset must follow the time or must not. With Absent, a trailing "Z" is left
// over and refuses the text.
enum class Offset { Required, Absent };

// "YYYY-MM-DD", a separator from `separators`, "HH:MM:SS", an optional fraction of any length,
// then "Z" or "+HH:MM" when an offset is required, or nothing when it is absent (UTC).
std::optional<UtcMs> read_date_time(std::string_view text, std::string_view separators, Offset offset)
{
    using namespace std::chrono;
    std::size_t at = 0;
    auto const y = read_digits(text, at, 4);
    if (!y || !read_char(text, at, "-"))
        return std::nullopt;
    auto const mo = read_digits(text, at, 2);
    if (!mo || !read_char(text, at, "-"))
        return std::nullopt;
    auto const d = read_digits(text, at, 2);
    if (!d || !read_char(text, at, separators))
        return std::nullopt;
    auto const h = read_digits(text, at, 2);
    if (!h || !read_char(text, at, ":"))
        return std::nullopt;
    auto const mi = read_digits(text, at, 2);
    if (!mi || !read_char(text, at, ":"))
        return std::nullopt;
    auto const s = read_digits(text, at, 2);
    if (!s)
        return std::nullopt;
    year_month_day const date { year { *y }, month { static_cast<unsigned>(*mo) }, day { static_cast<unsigned>(*d) } };
    // The digits alone allow values such as month 13 or hour 99. The calendar check also refuses
    // February 30, and a leap second written as 60 is refused too.
    if (!date.ok() || *h > 23 || *mi > 59 || *s > 59)
        return std::nullopt;
    int millis = 0;
    if (read_char(text, at, ".")) {
        std::size_t const first = at;
        // The place value runs 100, 10, 1 and then 0, so digits after the third are read but add
        // nothing: ".5" gives 500 milliseconds and ".1239" gives 123.
        int place = 100;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            millis += (text[at] - '0') * place;
            place /= 10;
            ++at;
        }
        // A point must be followed by at least one digit.
        if (at == first)
            return std::nullopt;
    }
    int offset_minutes = 0;
    if (offset == Offset::Required) {
        if (!read_char(text, at, "Zz")) {
            // The sign is noted before read_char steps past it.
            bool const negative = at < text.size() && text[at] == '-';
            if (!read_char(text, at, "+-"))
                return std::nullopt;
            auto const oh = read_digits(text, at, 2);
            if (!oh || !read_char(text, at, ":"))
                return std::nullopt;
            auto const om = read_digits(text, at, 2);
            if (!om || *oh > 23 || *om > 59)
                return std::nullopt;
            // Minutes ahead of UTC, negative behind it; the offset is subtracted below to reach
            // UTC. "09:30:00-04:00" gives -240, so the minutes become 30 + 240 = 270 and the
            // instant is 13:30 UTC.
            offset_minutes = (negative ? -1 : 1) * (*oh * 60 + *om);
        }
    }
    // Text left over refuses the whole value, so a date with trailing characters is never half
    // read.
    if (at != text.size())
        return std::nullopt;
    return UtcMs { sys_days { date } } + hours { *h } + minutes { *mi - offset_minutes } + seconds { *s }
    + milliseconds { millis };
}

// Whole seconds up to 10000000000, milliseconds above.
std::optional<UtcMs> read_epoch_integer(std::string_view text)
{
    // from_chars takes no plus sign, so one is removed here; a second one refuses the text.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    std::int64_t number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The number must fit 64 bits and use up the whole text, so "12abc" is refused rather than
    // read as 12.
    if (error != std::errc {} || end != text.data() + text.size())
        return std::nullopt;
    // 1700000000 is taken as seconds and 1700000000000 as milliseconds, and both name the same
    // instant.
    if (number > 10'000'000'000)
        return UtcMs { std::chrono::milliseconds { number } };
    // Far outside the years New York dates are known for; keeps the conversion to
    // milliseconds from overflowing.
    if (number < -1'000'000'000'000'000)
        return std::nullopt;
    return UtcMs { std::chrono::seconds { number } };
}

// Tries the form with an offset first, then the two without one, which are taken as UTC, and a
// plain integer last. A lower-case "t" is accepted only together with an offset.
std::optional<UtcMs> read_created_instant(std::string_view text)
{
    if (auto instant = read_date_time(text, "Tt ", Offset::Required))
        return instant;
    if (auto instant = read_date_time(text, "T", Offset::Absent))
        return instant;
    if (auto instant = read_date_time(text, " ", Offset::Absent))
        return instant;
    return read_epoch_integer(text);
}

// Only the symbol is required. A missing quantity becomes 0, while the other numbers stay unset,
// so that later calculations can tell unknown from zero. Where several keys are listed, they are
// alternative names for one value.
template<typename Value>
std::optional<PositionRecord> read_one(Value const& value)
{
    auto symbol = json_get_string(value, "symbol");
    if (!symbol)
        return std::nullopt;
    PositionRecord record;
    record.symbol = std::move(*symbol);
    record.is_option = read_is_option(value);
    record.quantity = json_first_number(value, { "quantity", "qty" }).value_or(0);
    record.average_price = json_first_number(value, { "averagePrice", "avgPrice" });
    record.unrealized_pl = json_first_number(value, { "unrealizedPl", "pnlUnrealized", "unRealizedPL" });
    record.daily_pl = json_first_number(value, { "dailyPl", "pnlToday", "todayPL" });
    record.today_realized_pnl = json_first_number(value, { "todayRealizedPnL", "pnlRealized" });
    record.mtm_realized_pnl = json_first_number(value, { "mtmRealizedPnL", "pnlMtmRealized" });
    record.created_at = read_created_at(value);
    return record;
}

// A value in which no list is found gives an empty list, not an error.
template<typename Value>
std::vector<PositionRecord> read_list(Value const& value)
{
    auto const list = json_array_or_member(value, "positions");
    if (!list)
        return {};
    return json_read_elements(
        *list, [](auto const& element) { return read_one(element); }, [] {});
}

} // namespace

std::optional<PositionRecord> read_position(Json const& value)
{
    return read_one(value);
}

std::vector<PositionRecord> positions_from_json(Json const& value)
{
    return read_list(value);
}

// Runs the same read_list as positions_from_json, only on the fast parser's values, so both ways
// in accept the same keys. A document that parses but holds no list is an empty answer, not a
// JsonError.
tl::expected<std::vector<PositionRecord>, JsonError> read_positions_answer(std::string_view text)
{
    return read_json_answer(text, [](auto const& value) { return read_list(value); });
}

// White space and ASCII case do not count, so "SPY 240119C" and "spy240119C" are the same symbol.
bool same_symbol_loose(std::string_view a, std::string_view b)
{
    return equals_ignore_ascii_case(remove_white_space(a), remove_white_space(b));
}

std::string positions_column_title(PositionColumn column)
{
    return std::string(column_title(column, position_column_vocabulary));
}

// Relies on the order of the enum: columns before CostBasis are shown at first, CostBasis and
// those after it are hidden. Moving a column across it changes its default.
bool positions_column_default_visible(std::size_t column)
{
    return column < static_cast<std::size_t>(PositionColumn::CostBasis);
}

// An option contract stands for 100 shares, so its quoted price is multiplied by that.
double position_multiplier(PositionRecord const& position)
{
    return position.is_option ? 100 : 1;
}

// Needs a price and an average price, else there is no result. Three option contracts bought at
// 2.50 and now at 3.10 give 0.60 * 3 * 100 = 180; with a quantity of -3 the same move gives -180.
std::optional<double> position_open_pnl(PositionRecord const& position, Quote const* quote)
{
    auto const price = quote ? quote_price(*quote) : std::nullopt;
    if (!price || !position.average_price)
        return std::nullopt;
    return (*price - *position.average_price) * position.quantity * position_multiplier(position);
}

// The value computed from the quote comes first; the server's figure is used only when it cannot
// be computed.
std::optional<double> position_live_open_pnl(PositionRecord const& position, Quote const* quote)
{
    if (auto const pnl = position_open_pnl(position, quote))
        return pnl;
    return position.unrealized_pl;
}

// The day is the one in New York, not in UTC: "2024-01-10T02:00:00Z" is 21:00 on January 9 there.
// Missing, blank or unreadable text gives no date.
std::optional<std::chrono::year_month_day> position_opened_date(PositionRecord const& position)
{
    if (!position.created_at)
        return std::nullopt;
    auto const text = trim(*position.created_at);
    if (text.empty())
        return std::nullopt;
    auto const instant = read_created_instant(text);
    if (!instant)
        return std::nullopt;
    auto const date = new_york_date(*instant);
    return date ? std::optional(*date) : std::nullopt;
}

// An unknown opening date never equals today, so such a position is measured from the close like
// an older one.
std::optional<double> position_day_pnl(
    PositionRecord const& position, Quote const* quote, std::chrono::year_month_day today)
{
    return position_day_pnl(position, quote, position_opened_date(position) == today);
}

// Measures from the average price when the position was opened today and from the quote's close
// otherwise. The server's daily figure stands in only when there is no quote or no usable price.
std::optional<double> position_day_pnl(PositionRecord const& position, Quote const* quote, bool opened_today)
{
    if (!quote)
        return position.daily_pl;
    double const multiplier = position_multiplier(position);
    auto price = quote_price(*quote);
    // An option with a positive bid and ask is valued at their midpoint, in place of quote_price:
    // 1.20 and 1.30 give 1.25. Everything else needs a positive quote price.
    if (position.is_option && quote->bid && quote->ask && *quote->bid > 0 && *quote->ask > 0)
        price = (*quote->bid + *quote->ask) * 0.5;
    else if (!price || !(*price > 0))
        return position.daily_pl;
    if (opened_today) {
        // Once a price is known, a missing average price here, or a missing or zero close below,
        // gives no result; the server's figure is not used for it.
        if (!position.average_price)
            return std::nullopt;
        return (*price - *position.average_price) * position.quantity * multiplier;
    }
    if (quote->close && *quote->close > 0)
        return (*price - *quote->close) * position.quantity * multiplier;
    return std::nullopt;
}

} // namespace kovex::core
