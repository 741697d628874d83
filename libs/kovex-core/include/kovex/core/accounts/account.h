// One account of the account list, as far as the models read it.
#pragma once

#include <optional>
#include <string>

namespace kovex::core {

struct Account {
    std::optional<std::string> id; // used in the account paths of the REST interface
    std::optional<std::string> status; // compared with "OPEN"
    std::optional<bool> is_sim; // true for a simulated account
};

} // namespace kovex::core
