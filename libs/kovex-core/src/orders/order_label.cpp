// Instrument labels of orders and legs, and update drafts of working orders.
#include <kovex/core/orders/order_label.h>

#include <kovex/core/number_text.h>
#include <kovex/core/option_symbol.h>
#include <kovex/core/text.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace kovex::core {

namespace {

// Labels read the put/call text untrimmed ("call " names neither); only drafts trim it.
PutCall put_call_of_leg(OrderLeg const& leg)
{
    return leg.put_call ? put_call_of_text(*leg.put_call) : PutCall::None;
}

// Returns one part more than there are dashes, so empty text gives a single empty part. The views
// point into the caller's text and must not outlive it.
std::vector<std::string_view> split_at_dashes(std::string_view text)
{
    std::vector<std::string_view> parts;
    for (;;) {
        auto dash = text.find('-');
        parts.push_back(text.substr(0, dash));
        if (dash == std::string_view::npos)
            return parts;
        text.remove_prefix(dash + 1);
    }
}

// New, pending new, partly filled or replaced: an order the update screen may still change.
bool may_be_updated(OrderStatus status)
{
    return status == OrderStatus::PendingNew || status == OrderStatus::New || status == OrderStatus::PartiallyFilled
        || status == OrderStatus::Replaced;
}

// Zero, NaN and infinity count as no price; a negative net price loses its sign here, and
// to_replace_request derives the sign again from side and leg count.
std::optional<double> absolute_price(std::optional<double> price)
{
    if (!price || !std::isfinite(*price) || *price == 0.0)
        return std::nullopt;
    return std::fabs(*price);
}

// Drops the sign and rounds halves away from zero: -2.5 gives 3, while 0.4 rounds to 0 and gives
// no ratio.
std::optional<std::uint32_t> whole_ratio(double ratio)
{
    constexpr auto largest = std::numeric_limits<std::uint32_t>::max();
    // Checked before the conversion: a NaN or out-of-range double cast to an integer is undefined.
    if (!std::isfinite(ratio))
        return std::nullopt;
    double rounded = std::round(std::fabs(ratio));
    if (rounded < 1.0)
        return std::nullopt;
    // Clamping at the largest value keeps the cast below in range.
    if (rounded >= static_cast<double>(largest))
        return largest;
    return static_cast<std::uint32_t>(rounded);
}

} // namespace

// Reorders year-month-day into day/month/two-digit year: "2025-01-17" becomes "17/01/25". Text of
// another shape comes back unchanged, and the parts themselves are not checked for digits.
std::string maturity_label(std::string_view expiry)
{
    auto parts = split_at_dashes(expiry);
    // A year whose last two bytes would split a character is not a date; keep the text whole.
    if (parts.size() != 3 || parts[0].size() != 4 || !is_char_boundary(parts[0], 2))
        return std::string(expiry);
    std::string label;
    label.append(parts[2]).append("/").append(parts[1]).append("/").append(parts[0].substr(2));
    return label;
}

// A strike of 152.5 on a call gives "152.5C". Without a strike or a readable put/call there is no
// label, and order_symbol_label leaves such a leg out.
std::optional<std::string> leg_short_label(OrderLeg const& leg)
{
    auto right = put_call_of_leg(leg);
    if (!leg.strike || right == PutCall::None)
        return std::nullopt;
    return format_shortest(*leg.strike) + (right == PutCall::Call ? "C" : "P");
}

// Picks one of three forms: the display symbol for non-options and options without legs, a
// spelled-out contract for one leg, and joined short labels for several. Whatever cannot be
// described falls back to the plain symbol.
std::string order_symbol_label(OrderRecord const& record)
{
    if (!is_option_security_type(record) || record.legs.empty())
        return display_symbol(record.symbol);
    if (record.legs.size() == 1) {
        auto const& leg = record.legs.front();
        auto right = put_call_of_leg(leg);
        if (!leg.strike || right == PutCall::None)
            return record.symbol;
        return record.symbol + (right == PutCall::Call ? " Call " : " Put ") + maturity_label(leg.expiry) + " at $"
            + format_shortest(*leg.strike);
    }
    std::string joined;
    for (auto const& leg : record.legs) {
        if (auto label = leg_short_label(leg)) {
            // The separator depends on text already joined, not on the leg's position, so skipped
            // legs leave no stray slash.
            if (!joined.empty())
                joined += "/";
            joined += *label;
        }
    }
    if (joined.empty())
        return record.symbol;
    // The first leg that has an expiry supplies the one shown. Call legs at 150.5 and 160.5
    // expiring 2025-01-17 on ABC read "ABC 150.5C/160.5C 17/01/25".
    std::string expiry;
    for (auto const& leg : record.legs) {
        if (!leg.expiry.empty()) {
            expiry = maturity_label(leg.expiry);
            break;
        }
    }
    auto label = record.symbol + " " + joined;
    if (!expiry.empty())
        label += " " + expiry;
    return label;
}

// Missing parts are left out, down to the bare word "LEG" when nothing is known. The expiry stays
// as stored here rather than passing through maturity_label.
std::string leg_description(OrderLeg const& leg)
{
    auto right = put_call_of_leg(leg);
    std::string text = right == PutCall::None ? "LEG" : std::string(wire_text(right));
    if (!leg.expiry.empty())
        text += " " + leg.expiry;
    if (leg.strike)
        text += " " + format_shortest(*leg.strike);
    return text;
}

std::string multi_leg_label(OrderRecord const& record)
{
    return display_symbol(record.symbol) + " MULTI-LEG";
}

// Yields a draft leg only when put/call, strike, expiry, contract symbol, ratio and position
// effect can all be settled; one failure gives no leg, which makes order_update_draft refuse the
// whole order.
std::optional<LegDraft> leg_draft_from_order_leg(std::string_view underlying, OrderLeg const& leg)
{
    auto right = leg.put_call ? put_call_of_text(trim(*leg.put_call)) : PutCall::None;
    if (right == PutCall::None || !leg.strike)
        return std::nullopt;
    constexpr std::size_t date_length = 10;
    // The expiry is cut to its first ten bytes, the length of "2025-01-17". The boundary test
    // keeps the cut from splitting a multi-byte character.
    if (leg.expiry.size() < date_length || !is_char_boundary(leg.expiry, date_length))
        return std::nullopt;
    auto expiry = leg.expiry.substr(0, date_length);
    auto contract = build_occ_symbol(underlying, expiry, *leg.strike, right);
    if (!contract)
        return std::nullopt;
    auto ratio = whole_ratio(leg.ratio);
    if (!ratio)
        return std::nullopt;
    if (leg.position_effect != PositionEffect::Open && leg.position_effect != PositionEffect::Close)
        return std::nullopt;
    LegDraft draft;
    draft.strike = leg.strike;
    // The display text must be made before the next line moves the contract string away.
    draft.display_text = display_symbol(*contract);
    draft.contract_symbol = std::move(*contract);
    draft.expiry = std::move(expiry);
    draft.ratio = *ratio;
    draft.side = leg.side;
    draft.is_option = true;
    draft.position_effect = leg.position_effect;
    draft.put_call = right;
    return draft;
}

// Checks everything that can rule out an update before filling the draft, so a caller gets a
// complete draft or none. Orders that belong to a list or carry an advanced type are refused, as
// are those without a client order id to refer to.
std::optional<UpdateDraft> order_update_draft(OrderRecord const& record)
{
    if (!may_be_updated(record.status))
        return std::nullopt;
    if (record.list_id || record.advanced_order_type != AdvancedOrderType::None)
        return std::nullopt;
    if (!record.cl_ord_id || trim(*record.cl_ord_id).empty())
        return std::nullopt;
    auto type = parse_order_type_text(record.order_type);
    auto time_in_force = parse_time_in_force_text(record.time_in_force);
    if (type == OrderType::None || time_in_force == TimeInForce::None)
        return std::nullopt;
    // The finite test also stops NaN, which would pass a plain "<= 0" comparison. A record read
    // without a quantity holds 0 and ends here.
    if (!std::isfinite(record.quantity) || record.quantity <= 0)
        return std::nullopt;
    if (is_option_security_type(record) && record.legs.empty())
        return std::nullopt;

    UpdateDraft draft;
    // A leg that cannot be rebuilt ends the draft, since dropping it would describe a different
    // order.
    for (auto const& leg : record.legs) {
        auto leg_draft = leg_draft_from_order_leg(record.symbol, leg);
        if (!leg_draft)
            return std::nullopt;
        draft.legs.push_back(std::move(*leg_draft));
    }
    // Prices are copied according to the parsed type, so a price the type does not use never
    // enters the draft.
    if (order_type_has_limit_price(type))
        draft.limit_price = absolute_price(record.limit_price);
    if (order_type_has_stop_price(type))
        draft.stop_price = absolute_price(record.stop_price);
    draft.id = record.id;
    draft.cl_ord_id = *record.cl_ord_id;
    draft.symbol = record.symbol;
    draft.quantity = record.quantity;
    draft.side = record.side;
    draft.order_type = type;
    draft.time_in_force = time_in_force;
    return draft;
}

} // namespace kovex::core
