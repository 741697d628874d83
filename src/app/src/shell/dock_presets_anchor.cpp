// Where the title bar's dock-presets button was drawn last.
#include <kovex/app/shell/dock_presets_anchor.h>

namespace kovex::app {

std::optional<gui::Bounds>& dock_presets_button_bounds()
{
    thread_local std::optional<gui::Bounds> bounds;
    return bounds;
}

} // namespace kovex::app
