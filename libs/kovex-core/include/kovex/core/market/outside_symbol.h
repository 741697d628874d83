// The symbol rule of what the program reads back from outside its memory: its layout files and
// presets, cloud sync, a shared workspace and the web chart page.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kovex::core {

// The CSV import's rule (normalize_import_symbol), and besides it an index symbol: "$" followed
// by a stock symbol that rule takes as it stands ("$SPX", " $spx " → "$SPX"; not "$NYSE:SPX"),
// at most 24 bytes with its mark. An index is a symbol the program shows (the chain and chart of
// "$SPX"), so its own files name it; a CSV file from another program does not.
std::optional<std::string> normalize_outside_symbol(std::string_view text);

} // namespace kovex::core
