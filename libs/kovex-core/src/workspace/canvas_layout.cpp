// The canvas record's size tables, tab names and default canvas.
#include <kovex/core/workspace/canvas_layout.h>

#include <kovex/core/text.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

namespace kovex::core {

namespace {

// `added` is the size of a newly placed window and `least` the smallest it may have, both before
// font scaling. An OptionChain opens at 860 by 654 but may go down to 450 by 300. The table is
// read through panel_kind_index, so its rows must stay in that order.
struct KindSizes {
    CanvasSize added;
    CanvasSize least;
};

// By kind index.
constexpr std::array<KindSizes, panel_kind_count> kind_sizes { {
    { { 240, 468 }, { 240, 468 } }, // Watchlist
    { { 860, 654 }, { 450, 300 } }, // OptionChain
    { { 800, 550 }, { 800, 550 } }, // Chart
    { { 750, 400 }, { 750, 400 } }, // Positions
    { { 1000, 400 }, { 1000, 400 } }, // OrderHistory
    { { 420, 550 }, { 420, 550 } }, // ActiveTrader
    { { 420, 550 }, { 420, 550 } }, // TimeSales
    { { 760, 240 }, { 520, 200 } }, // Level2
    { { 360, 950 }, { 360, 950 } }, // AccountDetails
    { { 1000, 280 }, { 480, 180 } }, // OrderEntry
    { { 640, 437 }, { 320, 257 } }, // Tv
    { { 900, 560 }, { 340, 320 } }, // News
} };

// The Tv height is width / tv_aspect + tv_frame. The Tv row of the table agrees with it: 320 /
// 1.7777778 + 77 = 257 and 640 / 1.7777778 + 77 = 437. Change these values and that row together.
constexpr float tv_aspect = 1.7777778F;
constexpr float tv_frame = 77.0F;
constexpr float tv_min_width = 320.0F;

// Gaps of the default canvas, not scaled.
constexpr float default_gap = 8.0F;

// Counted in code points through advance_characters, not in bytes.
constexpr std::size_t max_tab_name_chars = 32;

CanvasSize scaled(CanvasSize size, float font_scale)
{
    return { size.w * font_scale, size.h * font_scale };
}

bool kept_equal(std::vector<KeptWindow> const& left, std::vector<KeptWindow> const& right)
{
    // The form with both end iterators makes lists of different lengths unequal. Entries are
    // compared by the windows they hold, and an empty entry equals only another empty one.
    return std::equal(
        left.begin(), left.end(), right.begin(), right.end(), [](KeptWindow const& a, KeptWindow const& b) {
            if (!a || !b)
                return !a && !b;
            return *a == *b;
        });
}

} // namespace

// Positions and zoom are compared exactly, so even the smallest change of the view makes two tabs
// differ.
bool operator==(CanvasTab const& left, CanvasTab const& right)
{
    return left.name == right.name && left.windows == right.windows && left.pan_x == right.pan_x
        && left.pan_y == right.pan_y && left.zoom == right.zoom && kept_equal(left.kept_windows, right.kept_windows);
}

CanvasSize new_window_size(PanelKind kind, float font_scale)
{
    return scaled(kind_sizes[panel_kind_index(kind)].added, font_scale);
}

CanvasSize min_window_size(PanelKind kind, float font_scale)
{
    return scaled(kind_sizes[panel_kind_index(kind)].least, font_scale);
}

// Grows a window that is too small and leaves a larger one alone, except for the Tv kind, whose
// height is always set anew from its width.
void apply_min_window_size(CanvasWindow& window, float font_scale)
{
    auto const least = min_window_size(window.kind, font_scale);
    window.w = std::max(window.w, least.w);
    window.h = std::max(window.h, least.h);
    if (window.kind == PanelKind::Tv) {
        window.w = std::max(window.w, tv_min_width * font_scale);
        // This replaces the height chosen above, so it has to come after the width is final. A Tv
        // window 640 wide and 500 high at font scale 1 ends up 437 high.
        window.h = window.w / tv_aspect + tv_frame;
    }
}

float clamp_canvas_zoom(float zoom)
{
    return std::clamp(zoom, min_canvas_zoom, max_canvas_zoom);
}

std::optional<std::string> clean_tab_name(std::string_view text)
{
    // Trimming first keeps leading white space from using up the character limit. The second trim
    // removes white space that the cut may have left at the end. A name with nothing left gives
    // nullopt.
    auto const trimmed = trim(text);
    auto const cut = trim(trimmed.substr(0, advance_characters(trimmed, 0, max_tab_name_chars)));
    if (cut.empty())
        return std::nullopt;
    return std::string(cut);
}

// Reads the number of a name such as "Canvas 12", in any ASCII case. The split is at the last
// space, so "My Canvas 3" fails on the word "My Canvas".
std::optional<std::uint32_t> canvas_tab_number(std::string_view name)
{
    auto const space = name.rfind(' ');
    if (space == std::string_view::npos)
        return std::nullopt;
    auto const word = name.substr(0, space);
    auto const digits = name.substr(space + 1);
    if (!equals_ignore_ascii_case(word, "canvas") || digits.empty())
        return std::nullopt;
    std::uint32_t number = 0;
    auto const [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // from_chars stops at the first character that is not a digit, so "Canvas 3b" is caught by the
    // end check. A number too large for uint32 is caught by the error.
    if (error != std::errc {} || end != digits.data() + digits.size())
        return std::nullopt;
    return number;
}

// Continues after the largest number and does not fill gaps: "Canvas 1", "Canvas 5" and "Notes"
// lead to "Canvas 6". Without a numbered tab the result is "Canvas 1".
std::string default_canvas_tab_name(std::span<CanvasTab const> tabs)
{
    std::optional<std::uint32_t> largest;
    for (auto const& tab : tabs)
        if (auto number = canvas_tab_number(tab.name))
            largest = std::max(largest.value_or(0), *number);
    std::uint32_t next = 1;
    // Adding one to the largest uint32 would wrap to 0, so that number is kept.
    if (largest)
        next = *largest == std::numeric_limits<std::uint32_t>::max() ? *largest : *largest + 1;
    return "Canvas " + std::to_string(next);
}

CanvasLayout default_canvas_layout(float font_scale)
{
    constexpr std::array<PanelKind, 5> first_row { PanelKind::Watchlist, PanelKind::Chart, PanelKind::OptionChain,
        PanelKind::ActiveTrader, PanelKind::TimeSales };
    constexpr std::array<PanelKind, 3> second_row { PanelKind::Level2, PanelKind::Positions, PanelKind::OrderHistory };

    CanvasLayout layout;
    std::uint64_t id = 1;
    // Places the windows from left to right, taking ids from the shared counter, and returns the
    // tallest height so that the next row can start below it.
    auto place_row = [&](std::span<PanelKind const> kinds, float y) {
        float x = default_gap;
        float tallest = 0;
        for (auto const kind : kinds) {
            auto const size = new_window_size(kind, font_scale);
            layout.windows.push_back(CanvasWindow { id++, kind, x, y, size.w, size.h, std::nullopt, std::nullopt });
            x += size.w + default_gap;
            tallest = std::max(tallest, size.h);
        }
        return tallest;
    };
    auto const first_height = place_row(first_row, default_gap);
    // At font scale 1 the first row is 654 high, from the OptionChain, so the second starts at 16
    // + 654 = 670.
    place_row(second_row, 2 * default_gap + first_height);
    // The eight windows took ids 1 to 8, which leaves 9 as the next one.
    layout.next_id = id;
    // The tab's own window list stays empty because the windows of the shown tab live in
    // `layout.windows`.
    layout.tabs.push_back(CanvasTab { default_canvas_tab_name({}), {}, 0, 0, 1.0F, {} });
    return layout;
}

} // namespace kovex::core
