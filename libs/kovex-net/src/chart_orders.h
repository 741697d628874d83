// The chart pages' orders through the proxy: each body is read into the order records and
// passes the checks every order passes, and a place or a linked order carries a client order id
// of its own, as the ticket's orders do.
#pragma once

#include <tl/expected.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::net::detail {

// The body a chart page's order POST goes out with, or the text it is refused with (nothing is
// sent then). A place or a replace is checked as the page wrote it, a linked order as the record
// its body reads into; a cancel goes as it came.
tl::expected<std::string, std::string> ready_chart_order(
    std::string_view path, std::optional<std::string> const& body, std::uint64_t request_id);

} // namespace kovex::net::detail
