// The position probe of the settings controls.
#include <kovex/features/settings/settings_probe.h>

#include <kovex/core/log.h>

#include <gui/elements/canvas.h>

namespace kovex::features::settings {

// Lays an undrawn canvas over the whole of its parent and logs the centre of its bounds at debug
// level, with the label, when that centre differs from the last one remembered.
gui::AnyElement settings_position_probe(std::string label)
{
    auto logged = std::make_shared<std::optional<gui::Point<gui::Pixels>>>();
    auto probe = gui::canvas(
        [logged, label = std::move(label)](gui::Bounds bounds, gui::Window&, gui::App&) {
            auto const centre = bounds.center();
            // An empty optional compares unequal to a point, so the first centre is logged without
            // a special case.
            if (*logged != centre) {
                *logged = centre;
                core::logger("kovex::features::settings")
                    ->debug("settings {} at {:.0f},{:.0f}", label, centre.x, centre.y);
            }
            return 0;
        },
        [](gui::Bounds, int&, gui::Window&, gui::App&) {});
    probe.absolute().top(gui::px(0)).left(gui::px(0)).size_full();
    return gui::AnyElement(std::move(probe));
}

} // namespace kovex::features::settings
