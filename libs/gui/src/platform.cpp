// What every platform shares: where a new window goes.
#include <gui/platform.h>

#include <algorithm>

namespace gui {

namespace {

// The display a window of the options opens on: the given one, else the primary one.
DisplayInfo const* target_display(WindowOptions const& options, std::vector<DisplayInfo> const& displays)
{
    auto display = std::find_if(displays.begin(), displays.end(), [&](DisplayInfo const& candidate) {
        return options.display ? candidate.id == *options.display : candidate.primary;
    });
    if (display == displays.end())
        display = std::find_if(displays.begin(), displays.end(), [](DisplayInfo const& d) { return d.primary; });
    return display == displays.end() ? nullptr : &*display;
}

} // namespace

Size<Pixels> opening_size(WindowOptions const& options, std::vector<DisplayInfo> const& displays)
{
    auto size = options.size;
    if (options.origin)
        return size;
    if (auto const* display = target_display(options, displays)) {
        // A window centred on a smaller display would open partly off it: it takes the work
        // area's size instead, never below its minimum.
        auto const& area = display->work_area.size;
        size = { std::min(size.width, area.width), std::min(size.height, area.height) };
    }
    if (options.min_size)
        size = { std::max(size.width, options.min_size->width), std::max(size.height, options.min_size->height) };
    return size;
}

Point<Pixels> window_origin(WindowOptions const& options, std::vector<DisplayInfo> const& displays)
{
    if (options.origin)
        return *options.origin;
    auto const* display = target_display(options, displays);
    if (!display)
        return {};
    auto const& area = display->work_area;
    auto const size = opening_size(options, displays);
    return { area.origin.x + (area.size.width - size.width) / 2, area.origin.y + (area.size.height - size.height) / 2 };
}

} // namespace gui
