// Which symbols have a multi-step trading operation in flight, and on which chart: while one
// runs, every new request on that symbol is refused with the label of the operation. One map
// per UI thread, shared by every chart of the program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::features::chart_trading {

// The symbol is compared upper-cased (ASCII).
std::optional<std::string> symbol_busy_label(std::string_view symbol);
void set_symbol_busy_label(std::string_view symbol, std::uint64_t owner, std::string label);
std::optional<std::string> take_symbol_busy_label(std::string_view symbol);
// A closed chart leaves no symbol blocked.
void drop_busy_labels_of(std::uint64_t owner);

// A number for each chart's trading state, never repeated.
std::uint64_t next_chart_owner_id();

} // namespace kovex::features::chart_trading
