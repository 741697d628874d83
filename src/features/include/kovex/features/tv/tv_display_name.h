// The live-TV widget's name, the one the build gives its page (KOVEX_TV_DISPLAY_NAME): the
// workspace's titles and the settings' widget list show it too.
#pragma once

#include <string_view>

namespace kovex::features::tv {

std::string_view tv_display_name();

} // namespace kovex::features::tv
