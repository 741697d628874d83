// The positions answer's text read into its records.
#pragma once

#include <kovex/core/accounts/positions.h>
#include <kovex/core/json.h>

#include <string_view>
#include <vector>

namespace kovex::core {

// As positions_from_json over the text's value tree, read straight from simdjson's document
// where it reads as the tree would; the tree reader's error where the text is not JSON.
tl::expected<std::vector<PositionRecord>, JsonError> read_positions_answer(std::string_view text);

} // namespace kovex::core
