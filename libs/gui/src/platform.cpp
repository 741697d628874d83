// What every platform shares: where a new window goes.
#include <gui/platform.h>

#include <algorithm>

namespace gui {

Point<Pixels> window_origin(WindowOptions const& options, std::vector<DisplayInfo> const& displays)
{
    if (options.origin)
        return *options.origin;
    auto display = std::find_if(displays.begin(), displays.end(), [&](DisplayInfo const& candidate) {
        return options.display ? candidate.id == *options.display : candidate.primary;
    });
    if (display == displays.end())
        display = std::find_if(displays.begin(), displays.end(), [](DisplayInfo const& d) { return d.primary; });
    if (display == displays.end())
        return {};
    auto const& area = display->work_area;
    return { area.origin.x + (area.size.width - options.size.width) / 2,
        area.origin.y + (area.size.height - options.size.height) / 2 };
}

} // namespace gui
