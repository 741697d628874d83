// Error answers in every shape the client reads: an "error" string, an error object, a
// "codes" array, plain text, and the web firewall's challenge page.
#pragma once

#include "http.h"

#include <string>
#include <vector>

namespace kovex::sandbox {

Response error_string(std::string const& message, int status);
Response error_object(std::string const& code, std::string const& message, int status);
Response error_codes(std::vector<std::string> const& codes, int status);
Response plain_text_error(std::string text, int status);
Response waf_challenge();
// The body a bad request gets: 400 with what was wrong.
Response bad_request(std::string const& why);

} // namespace kovex::sandbox
