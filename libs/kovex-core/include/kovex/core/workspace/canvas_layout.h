// The canvas workspace record: tabs of free-floating widget windows seen through a pan and zoom,
// the workspace switch kept beside it, the size tables of the widget kinds and the limits that
// every canvas, loaded or imported, stays within.
#pragma once

#include <kovex/core/enum_names.h>
#include <kovex/core/json.h>
#include <kovex/core/workspace/workspace_vocabulary.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::core {

// Which workspace the main window shows.
enum class WorkspaceMode : std::uint8_t { Dock, Canvas };

inline constexpr EnumNames<WorkspaceMode, 2> workspace_mode_names { {
    { WorkspaceMode::Dock, "Dock" },
    { WorkspaceMode::Canvas, "Canvas" },
} };

inline constexpr std::size_t max_canvas_tabs = 5;

// What one tab may hold, windows and kept entries together. Every window is a live widget, so
// a real workspace stays far below; a file or an import past it is refused rather than cut.
inline constexpr std::size_t max_canvas_tab_windows = 200;

// The largest magnitude of a position, size or pan. Floats still step by at most one unit
// there, and sums of a few of them cannot overflow, so the geometry never meets an infinity.
inline constexpr float max_canvas_coordinate = 10'000'000.0F;

// The largest window id a file may hold: every JSON reader keeps it exact, and handing out ids
// from it can never wrap around to ids in use.
inline constexpr std::uint64_t max_canvas_window_id = (std::uint64_t { 1 } << 53) - 1;

inline constexpr float min_canvas_zoom = 0.2F;
inline constexpr float max_canvas_zoom = 1.2F;
// A view fitted to its windows never magnifies.
inline constexpr float max_fitted_canvas_zoom = 1.0F;

// One widget window. Coordinates are canvas units.
struct CanvasWindow {
    // Unique over all tabs; 0 until an id is given.
    std::uint64_t id { 0 };
    PanelKind kind { PanelKind::Watchlist };
    float x { 0 };
    float y { 0 };
    float w { 0 };
    float h { 0 };
    // Only on linkable kinds.
    std::optional<LinkColor> group {};
    std::optional<std::uint64_t> snap_group {};

    bool operator==(CanvasWindow const&) const = default;
};

// A window entry of canvas.json that this build cannot show, kept as it was read so that a
// later build can. Held by pointer because public headers only forward-declare the JSON tree;
// the value is never changed once read.
using KeptWindow = std::shared_ptr<Json const>;

struct CanvasTab {
    std::string name {};
    // Empty while the tab is live: its windows are then the layout's.
    std::vector<CanvasWindow> windows {};
    // Saved when the tab is left; stale while it is live.
    float pan_x { 0 };
    float pan_y { 0 };
    float zoom { 1.0F };
    std::vector<KeptWindow> kept_windows {};
};

// Kept entries compare by their JSON values.
bool operator==(CanvasTab const& left, CanvasTab const& right);

// The whole canvas workspace. The live tab's windows and view are held here, not in its tab.
struct CanvasLayout {
    std::vector<CanvasWindow> windows {};
    float pan_x { 0 };
    float pan_y { 0 };
    float zoom { 1.0F };
    WorkspaceMode mode { WorkspaceMode::Dock };
    // The next window id to give.
    std::uint64_t next_id { 1 };
    std::uint64_t next_snap_group { 1 };
    std::vector<CanvasTab> tabs {};
    std::size_t active_tab { 0 };
    // The symbol each window last showed, by window id.
    std::map<std::uint64_t, std::string> symbols {};

    bool operator==(CanvasLayout const&) const = default;
};

struct CanvasSize {
    float w { 0 };
    float h { 0 };
    bool operator==(CanvasSize const&) const = default;
};

struct CanvasPoint {
    float x { 0 };
    float y { 0 };
    bool operator==(CanvasPoint const&) const = default;
};

struct CanvasRect {
    float x { 0 };
    float y { 0 };
    float w { 0 };
    float h { 0 };
};

// The size of a window added or created by default, times the font scale.
CanvasSize new_window_size(PanelKind kind, float font_scale);

// The least size a window keeps after loading or a font-scale change, times the font scale.
CanvasSize min_window_size(PanelKind kind, float font_scale);

// Grows the window to its kind's minimum; a Tv window then takes at least 320 units (times the
// font scale) of width and the height of a 16:9 picture with its 77-unit frame.
void apply_min_window_size(CanvasWindow& window, float font_scale);

float clamp_canvas_zoom(float zoom);

// The text trimmed of white space, cut to its first 32 characters and trimmed again; none when
// nothing is left.
std::optional<std::string> clean_tab_name(std::string_view text);

// The number of a name of the form "Canvas 3" (the word in any letter case).
std::optional<std::uint32_t> canvas_tab_number(std::string_view name);

// "Canvas N" with N one above the largest number of such names among the tabs, or 1.
std::string default_canvas_tab_name(std::span<CanvasTab const> tabs);

// The default canvas at the font scale: one live tab with eight windows in two rows.
CanvasLayout default_canvas_layout(float font_scale);

} // namespace kovex::core
