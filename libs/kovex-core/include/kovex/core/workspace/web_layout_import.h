// A workspace shared from the web application, turned into the windows of a new canvas tab, and
// the notices that tell the user how the import went.
#pragma once

#include <kovex/core/workspace/canvas_layout.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <utility>
#include <vector>

namespace kovex::core {

// The most shapes a shared board may hold, groups and shapes of other kinds included.
inline constexpr std::size_t max_web_layout_shapes = 1000;
// The most groups around one widget.
inline constexpr std::size_t max_web_layout_group_depth = 32;
// The most bytes a shared document may hold.
inline constexpr std::size_t max_web_layout_bytes = std::size_t { 16 } << 20;

struct ImportedLayout {
    // Never empty.
    std::string name {};
    // Ids 0, no snap groups, in the order of the shapes.
    std::vector<CanvasWindow> windows {};
    // One per window.
    std::vector<std::optional<std::string>> symbols {};
    // Shapes left out.
    std::size_t skipped { 0 };
};

enum class WebLayoutErrorKind : std::uint8_t {
    // No JSON document with a "shapes" array, or one beyond what a canvas tab can take.
    NotALayout,
    // The document was read, but no shape became a window.
    NoWidgets,
};

struct WebLayoutError {
    WebLayoutErrorKind kind { WebLayoutErrorKind::NotALayout };
    // NoWidgets: the shapes left out.
    std::size_t skipped { 0 };
    bool operator==(WebLayoutError const&) const = default;
};

// The fetched bytes as the windows, symbols and name of a new tab, windows smaller than their
// kind's minimum (at the font scale) enlarged without new overlaps. A board past the caps above,
// a widget inside more groups than max_web_layout_group_depth (a loop of groups included), or a
// position or size beyond max_canvas_coordinate refuses the whole document as NotALayout.
tl::expected<ImportedLayout, WebLayoutError> parse_web_layout(std::string_view bytes, float font_scale);

// One window's extent along one axis.
struct AxisSpan {
    float start { 0 };
    float end { 0 };
    float min_extent { 0 };
};

// New (start, end) per span, in order: every span at least its minimum extent, gaps between
// neighbouring edges never shrunk, edges kept in order, so spans that did not overlap still do
// not.
std::vector<std::pair<float, float>> expand_axis(std::vector<AxisSpan> const& spans);

// The notice when the canvas has all its tabs: "You have 5 canvas tabs open. …".
std::string too_many_canvas_tabs_text();

// The failure notice of a document that did not import.
std::string web_layout_error_text(WebLayoutError const& error);

// The success notice: the tab's name in typographic quotes, and how many widgets were left out.
std::string layout_imported_text(std::string_view name, std::size_t skipped);

} // namespace kovex::core
