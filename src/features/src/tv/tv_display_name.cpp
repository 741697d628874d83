// The live-TV widget's name from the build configuration.
#include <kovex/features/tv/tv_display_name.h>

#ifndef KOVEX_TV_DISPLAY_NAME
#error "the build gives the live TV's display name"
#endif

namespace kovex::features::tv {

std::string_view tv_display_name()
{
    return KOVEX_TV_DISPLAY_NAME;
}

} // namespace kovex::features::tv
