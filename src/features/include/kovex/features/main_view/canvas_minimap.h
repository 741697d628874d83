// The canvas's minimap (bottom-right, clear of the tool rail): every window of the live tab and
// the part of the canvas in view, scaled into a 168 × 108 px panel, translucent until the
// pointer is over it; a press on it starts the minimap drag. Also its painter and its scale.
#pragma once

#include <kovex/core/workspace/canvas_layout.h>
#include <kovex/features/main_view/canvas_chrome.h>
#include <kovex/features/main_view/main_view.h>

#include <gui/app.h>
#include <gui/color.h>
#include <gui/element.h>
#include <gui/geometry.h>
#include <gui/window.h>

#include <optional>
#include <span>
#include <vector>

namespace kovex::features {

inline constexpr float canvas_minimap_width = 168;
inline constexpr float canvas_minimap_height = 108;
// The panel's inset on each side: its content spans 152 × 92 px.
inline constexpr float canvas_minimap_inset = 8;

// Canvas units to minimap pixels: the content box's top-left corner and the scale.
struct CanvasMinimapScale {
    core::CanvasPoint min;
    float k { 1 };

    bool operator==(CanvasMinimapScale const&) const = default;
};

// The box of all windows fitted into the panel less its insets: k = min(152 / max(box width,
// 1), 92 / max(box height, 1)), at least 0.0001; none without windows.
std::optional<CanvasMinimapScale> canvas_minimap_scale(std::span<core::CanvasWindow const> windows);

// Where a canvas rectangle is drawn, the panel's origin at `origin`.
gui::Bounds canvas_minimap_rect(core::CanvasRect rect, CanvasMinimapScale scale, gui::Point<float> origin);

// What one frame of the minimap paints: the windows in list order and, once the canvas area is
// known, the canvas region in view.
struct CanvasMinimapPicture {
    std::vector<core::CanvasRect> windows;
    CanvasMinimapScale scale;
    std::optional<core::CanvasRect> visible;
};
CanvasMinimapPicture canvas_minimap_picture(MainView const& view, std::optional<gui::Bounds> viewport);

struct CanvasMinimapColors {
    gui::Hsla window_fill;
    gui::Hsla window_border;
    gui::Hsla text;
};
// Windows filled hover_bg with a 1 px border; the region in view filled with the text colour at
// 6 % and outlined at 70 %.
void paint_canvas_minimap(
    gui::Bounds bounds, CanvasMinimapPicture const& picture, CanvasMinimapColors const& colors, gui::Window& window);

gui::AnyElement render_canvas_minimap(MainView& view, CanvasChromeState const& state,
    CanvasChromeActions const& actions, gui::Window& window, gui::Context<MainView>& cx);

} // namespace kovex::features
