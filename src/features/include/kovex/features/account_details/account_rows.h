// The texts of the account details widget: the change badge and the rows of its three cards.
#pragma once

#include <kovex/core/accounts/balances.h>
#include <kovex/features/account_details/account_summary.h>
#include <kovex/features/shared/shared_rows.h>
#include <kovex/kit/prim/styled_rows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kovex::features {

struct DetailRowText {
    std::string label;
    std::string value;
    DetailTone tone { DetailTone::Neutral };

    bool operator==(DetailRowText const&) const = default;
};

// Up for a present value above 0, down below 0, neutral for 0 or none.
DetailTone value_tone(std::optional<double> value);

// "▲ $12.50" above 0, "▼ $3.00" below, "$0.00" for what rounds to no cents; "—" for no number.
std::string change_badge_text(double day_change);
kit::Tone change_badge_tone(double day_change);

std::vector<DetailRowText> overview_rows(core::AccountBalance const& balance, AccountSummary const& summary);
std::vector<DetailRowText> trading_pnl_rows(AccountSummary const& summary);
// Only the present figures; the card is shown for a margin account even when all are absent.
std::vector<DetailRowText> margin_rows(core::AccountBalance const& balance);

} // namespace kovex::features
