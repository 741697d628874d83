// The sandbox's order book as the end-to-end tests read it through its control interface on the
// local-development port.
#pragma once

#include <string>

namespace kovex::e2e {

// The JSON list of the orders the sandbox on the launcher's port holds; empty when it did not answer.
std::string sandbox_orders();

} // namespace kovex::e2e
