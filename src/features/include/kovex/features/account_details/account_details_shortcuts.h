// The account details widget's keyboard shortcuts: the chart's range, scrolling the cards and
// copying the account number.
#pragma once

#include <kovex/features/account_details/account_details_view.h>

#include <string_view>

namespace kovex::features {

// Whether the action id was handled: true only when it changed the view or copied the number.
bool handle_account_details_shortcut(
    AccountDetailsView& view, std::string_view action, gui::Context<AccountDetailsView>& cx);

} // namespace kovex::features
