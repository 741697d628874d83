// The REST calls a chart page may make through the program, which holds the user's token: GET
// of the chart history, symbols and search (any query), POST of an order, an advanced order, a
// replace or a cancel. A path with "..", "%2e", "//", a backslash or a control character is
// never one of them.
#pragma once

#include <string_view>

namespace kovex::core {

bool chart_proxy_path_allowed(std::string_view method, std::string_view path);

} // namespace kovex::core
