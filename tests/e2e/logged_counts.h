// Counts in the running program's log lines, as the tests read a panel's state from them.
#pragma once

#include <regex>
#include <string>

namespace kovex::e2e {

// Whether the log holds a line "{prefix}{count}{suffix}" with a count above 0.
inline bool logged_some(std::string const& log, std::string const& prefix, std::string const& suffix)
{
    std::regex const line(prefix + "([0-9]+)" + suffix);
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        if (std::stoul((*it)[1].str()) > 0)
            return true;
    return false;
}

} // namespace kovex::e2e
