// The version the build embeds (KOVEX_VERSION, the project's version).
#include <kovex/core/program_version.h>

namespace kovex::core {

std::string_view program_version()
{
    return KOVEX_VERSION;
}

std::string program_user_agent()
{
    return "kovex-terminal/" + std::string(program_version());
}

} // namespace kovex::core
