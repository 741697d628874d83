// The program's version, the one its build was made as: every place that names the version (the
// settings page, the uploaded settings, the User-Agent of the program's requests) reads it here.
#pragma once

#include <string>
#include <string_view>

namespace kovex::core {

// The project's version as the build gives it, e.g. "0.8.1".
std::string_view program_version();

// "kovex-terminal/" followed by the version.
std::string program_user_agent();

} // namespace kovex::core
