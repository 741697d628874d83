// The sandbox's order book and the requests it received, as the end-to-end tests read them
// through its control interface on the local-development port.
#pragma once

#include <cstddef>
#include <string>

namespace kovex::e2e {

// The header field that opens the control interface to the tests, as curl's -H takes it: the
// launcher gives its sandbox the same key.
std::string control_key_field();

// The JSON list of the orders the sandbox on the launcher's port holds; empty when it did not answer.
std::string sandbox_orders();

// The JSON list of the requests the sandbox received (its last thousand); empty when it did not answer.
std::string sandbox_received();

// POSTs the JSON `body` to the control interface's `path` ("/__sandbox/account-socket/send");
// what it answered, empty when it did not.
std::string sandbox_control(std::string const& path, std::string const& body);

// How many of the received requests went to `path` ("/v1/orders/preview").
std::size_t requests_to(std::string const& received, std::string const& path);

} // namespace kovex::e2e
