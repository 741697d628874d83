// Staging a chart price as a limit order and comparing chart symbol texts.
#include <kovex/features/level2/chart_price_staging.h>

#include <kovex/core/option_symbol.h>
#include <kovex/core/text.h>

#include <cmath>
#include <cstdint>

namespace kovex::features {

namespace {

// The length of the UTF-8 white-space character at `at`, 0 when there is none.
std::size_t white_space_at(std::string_view text, std::size_t at)
{
    auto const byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    auto const c = byte(at);
    if (c == ' ' || (c >= 0x09 && c <= 0x0d))
        return 1;
    if (c == 0xc2 && at + 1 < text.size() && (byte(at + 1) == 0x85 || byte(at + 1) == 0xa0))
        return 2;
    if (c == 0xe1 && at + 2 < text.size() && byte(at + 1) == 0x9a && byte(at + 2) == 0x80)
        return 3;
    if (c == 0xe2 && at + 2 < text.size()) {
        auto const b1 = byte(at + 1);
        auto const b2 = byte(at + 2);
        if (b1 == 0x80 && ((b2 >= 0x80 && b2 <= 0x8a) || b2 == 0xa8 || b2 == 0xa9 || b2 == 0xaf))
            return 3;
        if (b1 == 0x81 && b2 == 0x9f)
            return 3;
    }
    if (c == 0xe3 && at + 2 < text.size() && byte(at + 1) == 0x80 && byte(at + 2) == 0x80)
        return 3;
    return 0;
}

} // namespace

std::string normalize_chart_symbol_text(std::string_view text)
{
    auto trimmed = core::trim(text);
    if (auto const colon = trimmed.find(':'); colon != std::string_view::npos)
        trimmed = core::trim(trimmed.substr(colon + 1));
    std::string out;
    out.reserve(trimmed.size());
    for (std::size_t i = 0; i < trimmed.size();) {
        if (auto const skip = white_space_at(trimmed, i)) {
            i += skip;
            continue;
        }
        char c = trimmed[i++];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        out.push_back(c);
    }
    return out;
}

bool same_chart_symbol(std::string_view a, std::string_view b)
{
    auto const left = normalize_chart_symbol_text(a);
    return !left.empty() && left == normalize_chart_symbol_text(b);
}

std::optional<order_ticket::TicketIntent> chart_price_stage_intent(
    std::string_view symbol, double picked, bool enabled, double reference)
{
    auto const s = normalize_chart_symbol_text(symbol);
    if (!std::isfinite(reference) || !(reference > 0) || !enabled || s.empty())
        return std::nullopt;
    if (core::parse_occ_symbol(s))
        return std::nullopt;
    if (!std::isfinite(picked) || !(picked > 0))
        return std::nullopt;
    double const factor = picked < 1 ? 10000.0 : 100.0;
    double const price = std::round(picked * factor) / factor;
    if (!(price > 0))
        return std::nullopt;
    order_ticket::intent::StageOrder order;
    order.symbol = s;
    order.price = price;
    order.side = reference > price ? core::OrderSide::Buy : core::OrderSide::Sell;
    order.quantity = 0;
    order.order_type = core::OrderType::Limit;
    order.may_route_to_entry = true;
    return order_ticket::TicketIntent { std::move(order) };
}

} // namespace kovex::features
