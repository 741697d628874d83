// The canvas record's operations: tabs, ids, symbols, minimum sizes, free spots, fitted views.
#include <kovex/core/workspace/canvas_operations.h>

#include <kovex/core/text.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace kovex::core {

namespace {

// Kept between windows and along the edges of the visible region, and also the smallest step of
// the search for a free spot.
constexpr float spot_margin = 16.0F;
constexpr float fallback_gap = 64.0F;
// The total for both sides of an axis, so a fitted view leaves 24 at each edge.
constexpr float fit_margin = 48.0F;
// Most candidates per axis of the free-spot search.
constexpr float spot_steps = 80.0F;
// Stands in for the canvas area when canvas_visible_rect is given none.
constexpr CanvasArea unknown_area { 1200.0F, 800.0F };

// Moves tab `index`'s windows and view into the live ones.
void bring_in_tab(CanvasLayout& layout, std::size_t index)
{
    auto& tab = layout.tabs[index];
    // Overwrites the live windows, so a caller must have stored them or be done with them. The
    // tab's list is emptied, which keeps each window in one place only.
    layout.windows = std::exchange(tab.windows, {});
    layout.pan_x = tab.pan_x;
    layout.pan_y = tab.pan_y;
    layout.zoom = clamp_canvas_zoom(tab.zoom);
    layout.active_tab = index;
}

// True when a window of this size at (x, y) keeps spot_margin from every live window on at least
// one axis. Exactly the margin is enough: beside a window spanning x 0 to 100, x = 116 is free at
// any y.
bool is_free(CanvasLayout const& layout, float x, float y, CanvasSize size)
{
    return std::all_of(layout.windows.begin(), layout.windows.end(), [&](CanvasWindow const& window) {
        return x >= window.x + window.w + spot_margin || x + size.w + spot_margin <= window.x
            || y >= window.y + window.h + spot_margin || y + size.h + spot_margin <= window.y;
    });
}

// Used when the search finds no place. It goes to the right of every window and so may lie outside
// the visible region; an empty canvas takes the region's top-left corner instead.
CanvasPoint fallback_spot(CanvasLayout const& layout, CanvasRect visible)
{
    if (layout.windows.empty())
        return { visible.x + spot_margin, visible.y + spot_margin };
    auto right = -std::numeric_limits<float>::infinity();
    for (auto const& window : layout.windows)
        right = std::max(right, window.x + window.w);
    return { fallback_gap + right, visible.y + spot_margin };
}

struct FittedView {
    float zoom;
    float pan_x;
    float pan_y;
};

// Starts inside out, so that the first window sets all four sides. It must have taken in at least
// one window before fitted_view uses it.
struct WindowsBox {
    float left { std::numeric_limits<float>::infinity() };
    float top { std::numeric_limits<float>::infinity() };
    float right { -std::numeric_limits<float>::infinity() };
    float bottom { -std::numeric_limits<float>::infinity() };
};

// Pan is in canvas units: a point is drawn at (position - pan) * zoom. The smaller zoom of the two
// axes wins, so both fit unless the lower limit steps in. For a 2000 by 1000 box in a 1200 by 800
// area without insets, the ratios are 1152 / 2000 = 0.576 and 752 / 1000 = 0.752, giving 0.576 if
// the limits allow it.
FittedView fitted_view(WindowsBox const& box, CanvasArea area, CanvasInsets const& insets)
{
    // The lower bounds of 1 here and for the box sides below keep the sizes positive and prevent a
    // division by zero.
    auto const free_width = std::max(area.width - insets.left - insets.right, 1.0F);
    auto const free_height = std::max(area.height - insets.top - insets.bottom, 1.0F);
    auto const zoom = std::clamp(std::min((free_width - fit_margin) / std::max(box.right - box.left, 1.0F),
                                     (free_height - fit_margin) / std::max(box.bottom - box.top, 1.0F)),
        min_canvas_zoom, max_fitted_canvas_zoom);
    // One axis: centred in the free strip, or from its start margin when it does not fit there
    // (by more than rounding).
    auto const pan = [&](float low, float high, float inset, float free) {
        auto const span = (high - low) * zoom;
        // Happens when the minimum zoom is still too large for the box. Centring would then hide
        // both ends, so the left or top end is put at the margin instead.
        if (span > free - fit_margin + 0.5F)
            return low - (inset + fit_margin / 2) / zoom;
        return (low + high) / 2 - (inset + free / 2) / zoom;
    };
    return { zoom, pan(box.left, box.right, insets.left, free_width),
        pan(box.top, box.bottom, insets.top, free_height) };
}

// Whether a window drawn at the view reaches into the area's bottom-right block.
bool reaches_corner(
    std::vector<CanvasWindow> const& windows, FittedView const& view, CanvasArea area, CanvasArea corner)
{
    if (!(corner.width > 0) || !(corner.height > 0))
        return false;
    return std::any_of(windows.begin(), windows.end(), [&](CanvasWindow const& window) {
        return (window.x + window.w - view.pan_x) * view.zoom > area.width - corner.width
            && (window.y + window.h - view.pan_y) * view.zoom > area.height - corner.height;
    });
}

} // namespace

// Id 0 is never handed out: a `next_id` of 0 is treated as 1, which returns 1 and leaves 2.
std::uint64_t take_canvas_window_id(CanvasLayout& layout)
{
    auto const id = layout.next_id == 0 ? 1 : layout.next_id;
    layout.next_id = id + 1;
    return id;
}

// Adds an empty tab and makes it the active one. A missing name, or one that is blank after
// cleaning, gets the default name. At the tab limit nothing changes.
std::optional<std::size_t> add_canvas_tab(CanvasLayout& layout, std::optional<std::string_view> name)
{
    if (layout.tabs.size() >= max_canvas_tabs)
        return std::nullopt;
    auto cleaned = name ? clean_tab_name(*name) : std::nullopt;
    CanvasTab tab;
    tab.name = cleaned ? std::move(*cleaned) : default_canvas_tab_name(layout.tabs);
    layout.tabs.push_back(std::move(tab));
    auto const index = layout.tabs.size() - 1;
    // The switch stores the live windows in the tab being left and brings in the new tab's empty
    // list.
    switch_canvas_tab(layout, index);
    return index;
}

bool add_canvas_tab_with_windows(CanvasLayout& layout, std::optional<std::string_view> name,
    std::vector<CanvasWindow> windows, std::vector<std::optional<std::string>> const& symbols)
{
    // The size is tested before the tab is added, so a refusal leaves the layout as it was.
    if (windows.size() > max_canvas_tab_windows || !add_canvas_tab(layout, name))
        return false;
    layout.windows.reserve(windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        auto window = windows[i];
        // The incoming ids may already be in use in this layout, and symbols are keyed by id, so
        // each window gets a fresh one before its symbol is stored.
        window.id = take_canvas_window_id(layout);
        window.snap_group.reset();
        // `symbols` runs parallel to `windows` by index, but may be shorter or have empty entries;
        // those windows get no symbol here.
        if (i < symbols.size() && symbols[i])
            layout.symbols.insert_or_assign(window.id, *symbols[i]);
        layout.windows.push_back(window);
    }
    return true;
}

bool switch_canvas_tab(CanvasLayout& layout, std::size_t index)
{
    if (index == layout.active_tab || index >= layout.tabs.size())
        return false;
    // The live windows and view are written back to their tab first, because bring_in_tab
    // overwrites them.
    if (layout.active_tab < layout.tabs.size()) {
        auto& live = layout.tabs[layout.active_tab];
        live.windows = std::exchange(layout.windows, {});
        live.pan_x = layout.pan_x;
        live.pan_y = layout.pan_y;
        live.zoom = layout.zoom;
    }
    bring_in_tab(layout, index);
    return true;
}

bool rename_canvas_tab(CanvasLayout& layout, std::size_t index, std::string_view text)
{
    if (index >= layout.tabs.size())
        return false;
    auto cleaned = clean_tab_name(text);
    // A name that cleans to nothing or to the present one returns false, so true means that the
    // name really changed.
    if (!cleaned || *cleaned == layout.tabs[index].name)
        return false;
    layout.tabs[index].name = std::move(*cleaned);
    return true;
}

// Returns the ids of the closed tab's windows, or nullopt when the index is out of range or only
// one tab is left.
std::optional<std::vector<std::uint64_t>> close_canvas_tab(CanvasLayout& layout, std::size_t index)
{
    auto const count = layout.tabs.size();
    if (index >= count || count == 1)
        return std::nullopt;
    // The active tab's windows are in the layout, not in its tab entry. This is a reference that
    // the erase may invalidate, so the ids are collected before it.
    auto const& closed_windows = index == layout.active_tab ? layout.windows : layout.tabs[index].windows;
    std::vector<std::uint64_t> ids;
    ids.reserve(closed_windows.size());
    for (auto const& window : closed_windows)
        ids.push_back(window.id);
    layout.tabs.erase(layout.tabs.begin() + static_cast<std::ptrdiff_t>(index));
    // The tab after the closed one moves into its index and becomes active; if the last was
    // closed, the one before it does. With three tabs, closing active tab 2 brings in min(2, 1) =
    // 1.
    if (index == layout.active_tab)
        bring_in_tab(layout, std::min(index, count - 2));
    else if (index < layout.active_tab)
        --layout.active_tab;
    return ids;
}

void reset_canvas_tab(CanvasLayout& layout, float font_scale, std::optional<CanvasArea> area, CanvasInsets insets)
{
    if (layout.active_tab < layout.tabs.size())
        layout.tabs[layout.active_tab].kept_windows.clear();
    layout.windows = default_canvas_layout(font_scale).windows;
    // The default windows come numbered from 1, ids that windows in other tabs may hold, so each
    // takes a fresh id from this layout.
    for (auto& window : layout.windows)
        window.id = take_canvas_window_id(layout);
    layout.pan_x = 0;
    layout.pan_y = 0;
    layout.zoom = 1.0F;
    // Without an area the view stays at the origin at zoom 1.
    if (area)
        fit_canvas_view(layout, *area, insets);
}

void fit_canvas_view(CanvasLayout& layout, CanvasArea area, CanvasInsets insets)
{
    // There is no box to fit, so the view stays unchanged.
    if (layout.windows.empty())
        return;
    WindowsBox box;
    for (auto const& window : layout.windows) {
        box.left = std::min(box.left, window.x);
        box.top = std::min(box.top, window.y);
        box.right = std::max(box.right, window.x + window.w);
        box.bottom = std::max(box.bottom, window.y + window.h);
    }
    auto view = fitted_view(box, area, insets);
    // The corner block is avoided only when a window would reach into it. The view is then fitted
    // once above the block and once to its left, and the larger zoom wins. A 2000 by 1000 box in a
    // 1200 by 800 area with a 300 by 200 corner gives 0.552 above against 0.426 beside, so above
    // is taken, zoom limits aside.
    if (reaches_corner(layout.windows, view, area, insets.bottom_right)) {
        auto above = insets;
        above.bottom = std::max(above.bottom, insets.bottom_right.height);
        auto beside = insets;
        beside.right = std::max(beside.right, insets.bottom_right.width);
        auto const over = fitted_view(box, area, above);
        auto const left_of = fitted_view(box, area, beside);
        view = over.zoom >= left_of.zoom ? over : left_of;
    }
    layout.zoom = view.zoom;
    layout.pan_x = view.pan_x;
    layout.pan_y = view.pan_y;
}

// Returns true only when the stored symbol changed; blank or equal text changes nothing. The id is
// not checked against the windows.
bool canvas_set_symbol(CanvasLayout& layout, std::uint64_t id, std::string_view text)
{
    auto const symbol = trim(text);
    if (symbol.empty())
        return false;
    auto const found = layout.symbols.find(id);
    if (found != layout.symbols.end() && found->second == symbol)
        return false;
    layout.symbols.insert_or_assign(id, std::string(symbol));
    return true;
}

bool enforce_min_window_sizes(CanvasLayout& layout, float font_scale)
{
    bool grew = false;
    auto visit = [&](CanvasWindow& window) {
        auto const least = min_window_size(window.kind, font_scale);
        // Half a unit of tolerance keeps rounding in stored sizes from counting as too small.
        if (least.w > window.w + 0.5F || least.h > window.h + 0.5F) {
            apply_min_window_size(window, font_scale);
            grew = true;
        }
    };
    std::for_each(layout.windows.begin(), layout.windows.end(), visit);
    // The stored tabs hold the windows that are not live, so both passes are needed to reach them
    // all.
    for (auto& tab : layout.tabs)
        std::for_each(tab.windows.begin(), tab.windows.end(), visit);
    return grew;
}

CanvasRect canvas_visible_rect(CanvasLayout const& layout, std::optional<CanvasArea> area)
{
    auto const shown = area.value_or(unknown_area);
    // The floor prevents a division by zero. The area is divided by the zoom to get canvas units:
    // 1200 by 800 at zoom 0.5 shows 2400 by 1600.
    auto const zoom = std::max(layout.zoom, 0.0001F);
    return { layout.pan_x, layout.pan_y, shown.width / zoom, shown.height / zoom };
}

CanvasPoint find_free_canvas_spot(CanvasLayout const& layout, CanvasRect visible, CanvasSize size)
{
    // These bounds are for the new window's top-left corner, so its size is taken off the far
    // ends. A window too large for the region makes a high bound smaller than the low one.
    auto const x_low = visible.x + spot_margin;
    auto const x_high = visible.x + visible.w - spot_margin - size.w;
    auto const y_low = visible.y + spot_margin;
    auto const y_high = visible.y + visible.h - spot_margin - size.h;
    // A region 2400 wide and less high gives 2400 / 80 = 30; one 1200 wide would give 15 and is
    // raised to the margin of 16.
    auto const step = std::max(std::max(visible.w, visible.h) / spot_steps, spot_margin);
    // The comparisons also fail for a region that is not finite, which then takes the fallback.
    if (!(x_high >= x_low && y_high >= y_low && std::isfinite(step)))
        return fallback_spot(layout, visible);
    auto const centre_x = visible.x + visible.w / 2;
    auto const centre_y = visible.y + visible.h / 2;
    std::optional<CanvasPoint> best;
    auto best_distance = std::numeric_limits<float>::infinity();
    // Candidates are counted rather than summed, so that no rounding adds or loses one.
    for (float row = 0;; ++row) {
        auto const y = y_low + row * step;
        if (y > y_high)
            break;
        for (float column = 0;; ++column) {
            auto const x = x_low + column * step;
            if (x > x_high)
                break;
            if (!is_free(layout, x, y, size))
                continue;
            // Measures from the window's centre to the region's centre. The squared distance is
            // enough for comparing, and on a tie the earlier candidate stays, from the higher row
            // or further left.
            auto const dx = x + size.w / 2 - centre_x;
            auto const dy = y + size.h / 2 - centre_y;
            auto const distance = dx * dx + dy * dy;
            if (!best || distance < best_distance) {
                best = CanvasPoint { x, y };
                best_distance = distance;
            }
        }
    }
    return best.value_or(fallback_spot(layout, visible));
}

} // namespace kovex::core
