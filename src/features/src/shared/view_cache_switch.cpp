// The view-cache switch, read once from the environment.
#include <kovex/features/shared/view_cache_switch.h>

#include <cstdlib>
#include <cstring>

namespace kovex::features {

bool view_cache_switch(char const* value)
{
    return value == nullptr || std::strcmp(value, "0") != 0;
}

bool view_cache_enabled()
{
    static bool const enabled = view_cache_switch(std::getenv("KOVEX_VIEW_CACHE"));
    return enabled;
}

gui::AnyView cached_view(gui::AnyView const& view)
{
    return view_cache_enabled() ? view.cached() : view;
}

} // namespace kovex::features
