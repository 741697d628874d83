// The chrome's shared pieces: raising a window, the rail's side, the save, the small shadow and
// the bounds probes.
#include <kovex/features/main_view/canvas_chrome.h>

#include <kovex/features/main_view/canvas_tool_rail.h>
#include <kovex/features/main_view/workspace_elements.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>
#include <kovex/storage/prefs/prefs_accessors.h>
#include <kovex/storage/stores.h>
#include <kovex/storage/workspace/canvas_layout_file.h>

#include <gui/color.h>

#include <algorithm>
#include <iterator>
#include <utility>

namespace kovex::features {

std::size_t raise_canvas_window(core::CanvasLayout& layout, std::size_t index)
{
    auto& windows = layout.windows;
    // False for the last window, an index past the end and an empty list, all of which leave the
    // order alone. Raising index 1 of A, B, C, D gives A, C, D, B and returns 3.
    if (index + 1 < windows.size()) {
        // Copied first, because erasing shifts the later windows into its place.
        auto const raised = windows[index];
        windows.erase(windows.begin() + static_cast<std::ptrdiff_t>(index));
        windows.push_back(raised);
    }
    return windows.empty() ? 0 : windows.size() - 1;
}

bool canvas_rail_on_right(MainView const& view)
{
    // Without files there are no preferences to ask, and the rail counts as being on the left.
    return view.files && storage::prefs_dock_on_right(view.files->prefs_store());
}

core::CanvasInsets canvas_fit_insets(MainView const& view)
{
    core::CanvasInsets insets;
    (canvas_rail_on_right(view) ? insets.right : insets.left) = canvas_rail_width;
    auto const& viewport = view.canvas_bounds->viewport;
    auto const& toolbar = view.chrome_bounds->zoom_toolbar;
    // Measured from the viewport's top and never negative: a toolbar ending at 60 over a viewport
    // starting at 40 gives 20. Until both bounds are recorded, the inset keeps its default.
    if (viewport && toolbar)
        insets.top = std::max(0.0F, toolbar->bottom() - viewport->origin.y);
    // The corner reaches from the minimap's left and top edges to the viewport's far edges, so the
    // gap beside the minimap is included.
    if (auto const& minimap = view.chrome_bounds->minimap; viewport && minimap)
        insets.bottom_right = { std::max(0.0F, viewport->right() - minimap->left()),
            std::max(0.0F, viewport->bottom() - minimap->top()) };
    return insets;
}

void save_canvas_now(MainView const& view)
{
    // Without files there is nowhere to save to, and the call silently does nothing.
    if (view.files)
        storage::save_canvas_layout(view.canvas, view.files->sync_channel(), view.files->clock());
}

std::vector<gui::BoxShadow> canvas_small_shadow()
{
    auto const shade = gui::black().opacity(0.1f);
    return { gui::BoxShadow { shade, { 0, 1 }, 3, 0 }, gui::BoxShadow { shade, { 0, 1 }, 2, -1 } };
}

gui::Div canvas_floating_tool(gui::Div element, gui::App& app)
{
    element.absolute()
        .bg(kit::theme_color(&kit::ThemePalette::popover, app))
        .border(gui::px(1))
        .border_color(kit::theme_color(&kit::ThemePalette::border, app))
        .shadow(canvas_small_shadow())
        .occlude();
    return element;
}

// The member pointer picks which cell to fill, so one probe serves them all. The recorder shares
// ownership of the bounds, and readers such as canvas_fit_insets see the values of the last paint.
gui::AnyElement chrome_bounds_probe(
    std::shared_ptr<CanvasChromeBounds> bounds, std::optional<gui::Bounds> CanvasChromeBounds::*cell)
{
    return bounds_recorder([bounds = std::move(bounds), cell](gui::Bounds painted) { (*bounds).*cell = painted; });
}

} // namespace kovex::features
