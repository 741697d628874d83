// Who may use the sandbox's control interface: its test runner, which names the control key,
// calls it as 127.0.0.1 or localhost and sends JSON. A web page on the same machine can do
// none of these without the browser asking first, and never learns the key.
#pragma once

#include "http.h"

#include <optional>
#include <string>

namespace kovex::sandbox {

// The header that carries the key, and the key a sandbox asks for unless it is given another.
inline constexpr char const* control_key_header = "X-Sandbox-Control-Key";
inline constexpr char const* development_control_key = "sandbox-local-control";

// The refusal of a control request (403 for a missing key or a foreign Host, 415 for a body
// that is not JSON); none when it may go on.
std::optional<Response> refuse_control(Request const& request, std::string const& key);

} // namespace kovex::sandbox
