// What a broker refuses of a replace or a linked order whose every order reads: a replace that
// would make the order another (its symbol, side, instrument or legs), a member of a linked
// order on another account than the group's, a bracket whose exits stand on the wrong side of
// its entry, trade the entry's side or close more than it opens. Each gives its reason (a 400).
#pragma once

#include "http.h"
#include "orders.h"

#include <optional>
#include <string>

namespace kovex::sandbox {

// Why a replace body may not be applied to the working order; none when it keeps what a
// replace keeps. Members the body leaves out are kept.
std::optional<std::string> replace_refusal(Order const& working, Json const& body);

// Why a member of a linked order of `account` is refused for the account it names; none when it
// names none or the group's.
std::optional<std::string> member_account_refusal(Json const& member, std::string const& account);

// Why a bracket's exits do not fit its entry. `entry_price` is what the entry trades at: its
// limit or stop, or for a market entry the touch it meets (none when there is no quote).
std::optional<std::string> bracket_refusal(
    Order const& entry, Order const& profit_target, Order const& stop_loss, std::optional<double> entry_price);

} // namespace kovex::sandbox
