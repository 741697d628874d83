// The change badge and the card rows of the account details widget.
#include <kovex/features/account_details/account_rows.h>

#include <kovex/core/format.h>
#include <kovex/features/account_details/dollars_text.h>

#include <cmath>

namespace kovex::features {

namespace {

// Turns account figures into the badge text, the badge tone and the labelled rows of the three
// cards. Each row builder returns its rows in the order it adds them. The two overloads of the
// helper leave a row out when its optional is empty, while rows built in place are there whatever
// the data. Nothing is kept between calls, so the same balance and summary give the same rows.
void add_if_present(std::vector<DetailRowText>& rows, std::string label, std::optional<std::string> const& text)
{
    if (text)
        rows.push_back({ std::move(label), *text, DetailTone::Neutral });
}

void add_if_present(std::vector<DetailRowText>& rows, std::string label, std::optional<double> value)
{
    // Only an empty optional drops the row. A value that is present but not finite still gets one,
    // with its text made from the absent value.
    if (value)
        rows.push_back(
            { std::move(label), core::format_opt_grouped(core::finite_or_absent(value), 2), DetailTone::Neutral });
}

} // namespace

DetailTone value_tone(std::optional<double> value)
{
    if (value && *value > 0)
        return DetailTone::Up;
    if (value && *value < 0)
        return DetailTone::Down;
    // Zero, an empty optional and NaN all end here, since NaN fails both comparisons above.
    return DetailTone::Neutral;
}

std::string change_badge_text(double day_change)
{
    if (!std::isfinite(day_change))
        return std::string(core::absent_mark);
    // A change that rounds to no cents has no direction to show.
    auto const cents = core::format_grouped(std::fabs(day_change), 2);
    std::string arrow;
    // The formatted text has lost its sign to `fabs`, so the arrow alone tells the direction. The
    // test is on the rounded text: -12.5 gives a down arrow and "$12.50", while -0.004 gives plain
    // "$0.00".
    if (cents != "0.00")
        arrow = day_change > 0 ? "\u25B2 " : "\u25BC ";
    return arrow + "$" + cents;
}

kit::Tone change_badge_tone(double day_change)
{
    if (day_change > 0)
        return kit::Tone::Positive;
    if (day_change < 0)
        return kit::Tone::Negative;
    return kit::Tone::Neutral;
}

std::vector<DetailRowText> overview_rows(core::AccountBalance const& balance, AccountSummary const& summary)
{
    std::vector<DetailRowText> rows;
    add_if_present(rows, "Account Number", balance.account_number);
    add_if_present(rows, "Account Type", balance.account_type);
    add_if_present(rows, "Options Level", balance.options_level);
    // Pushed directly rather than through the helper, so that this row stays even when the summary
    // has no account value.
    rows.push_back({ "Account Value", core::format_opt_grouped(core::finite_or_absent(summary.account_value), 2),
        DetailTone::Neutral });
    add_if_present(rows, "Funds Available For Trading", balance.sma_credit_remaining);
    add_if_present(rows, "Cash Balance", summary.cash_balance);
    add_if_present(rows, "Settled Funds", balance.settled_funds);
    add_if_present(rows, "Unsettled Funds", balance.unsettled_funds);
    add_if_present(rows, "Funds Available For Withdrawal", balance.amount_available_to_withdraw);
    return rows;
}

std::vector<DetailRowText> trading_pnl_rows(AccountSummary const& summary)
{
    // Unlike the rows of the helper above, a row made here stays when its figure is absent, with a
    // Neutral tone. The P&L card therefore has four rows whatever is missing.
    auto signed_row = [](std::string label, std::optional<double> value) {
        return DetailRowText { std::move(label), core::format_opt_grouped_signed(core::finite_or_absent(value), 2),
            value_tone(value) };
    };
    return {
        signed_row("Open P&L", summary.open_pnl),
        signed_row("Day Total P&L", summary.day_change),
        signed_row("Day Realized P&L", summary.day_realized),
        { "Cost of Positions", core::format_opt_grouped(core::finite_or_absent(summary.cost_of_positions), 2),
            DetailTone::Neutral },
    };
}

// The result is empty when the balance carries none of these figures.
std::vector<DetailRowText> margin_rows(core::AccountBalance const& balance)
{
    std::vector<DetailRowText> rows;
    add_if_present(rows, "Stock Buying Power", balance.stock_buying_power);
    add_if_present(rows, "Option Buying Power", balance.option_buying_power);
    add_if_present(rows, "Day Trade Buying Power", balance.day_trade_buying_power);
    add_if_present(rows, "Maintenance Requirement", balance.maint_req);
    add_if_present(rows, "Maintenance Excess", balance.maintenance_excess);
    add_if_present(rows, "SMA", balance.sma);
    return rows;
}

} // namespace kovex::features
