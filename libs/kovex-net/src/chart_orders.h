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
// sent then). A place, a replace or a cancel is read once (a member given twice at any depth
// and a number that does not read as written are refused) and written again from what was
// read: only the members its path takes, in their types, the symbol by the rule of every outside
// symbol; a place or replace then passes the order checks. A linked order is checked as the
// record its body reads into.
tl::expected<std::string, std::string> ready_chart_order(
    std::string_view path, std::optional<std::string> const& body, std::uint64_t request_id);

} // namespace kovex::net::detail
