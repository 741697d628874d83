// Exit row texts on a change of entry mode.
#include <kovex/features/shared/exit_offset_text.h>

#include <kovex/core/number_text.h>
#include <kovex/core/price_grid.h>

#include <cmath>

namespace kovex::features {

namespace {

// Writes an exit's offset as row text. Price mode is formatted directly; the other modes use the
// fewest decimals, from 2 to 4, that still lead back to the target price.
std::string price_text(double value)
{
    auto const rounded = core::round_half_away(value, std::fabs(value) < 1 ? 4 : 2);
    auto const cents = rounded * 100;
    // 0.1234 becomes 12.34 cents and keeps four decimals, while 0.25 is a whole 25 cents and gets
    // two.
    bool const off_cents = std::fabs(cents - std::trunc(cents)) > 1e-9;
    return core::format_fixed(rounded, std::fabs(rounded) < 1 && off_cents ? 4 : 2);
}

void trim_trailing(std::string& text, char c)
{
    while (!text.empty() && text.back() == c)
        text.pop_back();
}

} // namespace

std::string exit_offset_text(core::OffsetMode mode, double value, ExitOffsetContext const& context)
{
    if (mode == core::OffsetMode::Price)
        return price_text(value);
    for (unsigned decimals = 2; decimals <= 4; ++decimals) {
        auto text = core::format_fixed(value, decimals);
        auto const read_back = core::parse_number(text);
        if (!read_back)
            continue;
        auto const price = core::apply_price_offset(
            context.base, context.mode, *read_back, context.exit_side, context.exit, context.security);
        // The comparison is exact, so a text is accepted only if reading it back gives the very
        // same price.
        if (!price || *price != context.target_price)
            continue;
        trim_trailing(text, '0');
        if (mode == core::OffsetMode::Percent) {
            // "2.00" loses its zeros and then the point, leaving "2".
            trim_trailing(text, '.');
            return text;
        }
        // Restores at least two decimals: "1.50" was trimmed to "1.5" and comes back as "1.50",
        // while "1.125" stays.
        auto cents = core::format_fixed(*read_back, 2);
        return text.size() < cents.size() ? cents : text;
    }
    return core::format_fixed(value, 4);
}

} // namespace kovex::features
