// The positions whose underlying is also held in another position, as the positions table
// marks them.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace kovex::core {

// The position symbols of each underlying (the table's grouping by underlying_symbol).
using UnderlyingGroups = std::map<std::string, std::vector<std::string>>;

// Every symbol of a group of two or more; a group of one adds nothing.
std::set<std::string> shared_underlying_symbols(UnderlyingGroups const& groups);

} // namespace kovex::core
