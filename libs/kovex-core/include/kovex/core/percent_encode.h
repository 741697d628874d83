// One path segment or one query value written for a request address.
#pragma once

#include <string>
#include <string_view>

namespace kovex::core {

// Every byte but ASCII letters, digits and "-", ".", "_", "~" as "%" and two upper-case hex
// digits, so that "&", "=", "#", "?", "/", "+", "%" or a space in a value cannot end it or add
// a parameter.
std::string percent_encode(std::string_view text);

} // namespace kovex::core
