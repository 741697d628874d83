// The render-timing switch.
#include <kovex/app/perf/perf_switch.h>

#include <kovex/core/text.h>

#include <cstdlib>
#include <string_view>

namespace kovex::app {

// Decides whether timing is on: a missing, empty, "0" or ill-formed UTF-8 value means off, and
// other text, even "false", means on.
bool perf_switch(char const* value)
{
    if (value == nullptr)
        return false;
    std::string_view const text(value);
    return !text.empty() && text != "0" && !core::first_ill_formed_utf8(text);
}

bool perf_enabled()
{
    // Read once per process; later changes to the variable have no effect.
    static bool const enabled = perf_switch(std::getenv("KOVEX_PERF"));
    return enabled;
}

} // namespace kovex::app
