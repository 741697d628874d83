// How the stores of the account's data ask for it again after a load failed or got no answer.
#pragma once

#include <functional>

namespace kovex::app {

// The application passes one that sends SelectAccount for the selected account: the positions
// load again, then the account socket connects afresh and its subscriptions bring the orders,
// balances and watchlists again. Tests count the calls; unset asks for nothing.
using AccountReload = std::function<void()>;

} // namespace kovex::app
