// Converting a shared web workspace (a board of widget and group shapes) into canvas windows.
#include <kovex/core/workspace/web_layout_import.h>

#include <kovex/core/market/outside_symbol.h>
#include <kovex/core/text.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace kovex::core {

namespace {

// Reads a web workspace from JSON, turns its shapes into canvas windows and words the outcome for
// the user. parse_web_layout indexes the shapes by id and makes a window of each known widget,
// adding the offsets of the groups around it. Input that breaks a limit fails as a whole, while a
// widget of unknown type or without a position is only counted as skipped. At the end the windows
// pass through enlarge once per axis, where expand_axis pushes them apart until each has its
// minimum size.
struct ShapeType {
    std::string_view type;
    PanelKind kind;
};

constexpr std::array<ShapeType, panel_kind_count> shape_types { {
    { "watch-list", PanelKind::Watchlist },
    { "options-chain", PanelKind::OptionChain },
    { "trade-chart", PanelKind::Chart },
    { "positions-list", PanelKind::Positions },
    { "order-history", PanelKind::OrderHistory },
    { "active-trader", PanelKind::ActiveTrader },
    { "time-and-sales", PanelKind::TimeSales },
    { "level-2", PanelKind::Level2 },
    { "account-info", PanelKind::AccountDetails },
    { "order-entry-tools", PanelKind::OrderEntry },
    { "trader-tv", PanelKind::Tv },
    { "live-news", PanelKind::News },
} };

// color_of_tag casts the index to a LinkColor, so the order here has to match that enum: "orange"
// stands for the value 2.
constexpr std::array<std::string_view, link_color_count> color_tags { "blue", "green", "orange", "red", "purple",
    "yellow" };

constexpr std::string_view group_type = "group";

using Failure = tl::unexpected<WebLayoutError>;

Failure not_a_layout()
{
    return Failure(WebLayoutError { WebLayoutErrorKind::NotALayout, 0 });
}

std::optional<PanelKind> kind_of_type(std::string_view type)
{
    for (auto const& entry : shape_types)
        if (entry.type == type)
            return entry.kind;
    return std::nullopt;
}

std::optional<LinkColor> color_of_tag(std::string_view tag)
{
    for (std::size_t i = 0; i < color_tags.size(); ++i)
        if (color_tags[i] == tag)
            return static_cast<LinkColor>(i);
    return std::nullopt;
}

std::optional<double> finite_number(Json const& value, std::string_view key)
{
    auto const* member = json_find(value, key);
    if (!member)
        return std::nullopt;
    auto number = json_plain_number(*member);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

// Tested while the value is still a double, before it is narrowed to float. NaN fails the
// comparison too.
bool within_canvas(double value)
{
    return std::abs(value) <= static_cast<double>(max_canvas_coordinate);
}

// The shape's group offsets added to (x, y); false when the chain of groups does not end within
// the depth limit, so that a loop of groups or one nested past it is never silently cut short.
bool add_group_offsets(Json const& shape, std::unordered_map<std::string, std::size_t> const& index, Json const& shapes,
    double& x, double& y)
{
    Json const* current = &shape;
    for (std::size_t depth = 0;; ++depth) {
        auto const parent_id = json_get_string(*current, "parentId");
        if (!parent_id)
            return true;
        auto const found = index.find(*parent_id);
        // A parent that is not among the shapes, or is not a group, ends the chain and adds
        // nothing.
        if (found == index.end())
            return true;
        auto const& parent = shapes[found->second];
        if (json_get_string(parent, "type") != group_type)
            return true;
        // depth counts the groups already added, so a chain of exactly the limit passes and one
        // more group fails. A loop never runs out of parents and so ends here.
        if (depth == max_web_layout_group_depth)
            return false;
        // A group without a usable coordinate counts as standing at 0, whereas a widget without
        // one is skipped.
        x += finite_number(parent, "x").value_or(0);
        y += finite_number(parent, "y").value_or(0);
        current = &parent;
    }
}

// The symbol by the rule every outside symbol passes, when the text holds one.
std::optional<std::string> symbol_text(Json const& value)
{
    if (!value.is_string())
        return std::nullopt;
    return normalize_outside_symbol(value.get_ref<std::string const&>());
}

// symbol comes first; when it is missing or turned down, the first usable entry of symbols is
// taken.
std::optional<std::string> shape_symbol(Json const& props)
{
    if (auto const* symbol = json_find(props, "symbol"))
        if (auto text = symbol_text(*symbol))
            return text;
    auto const* candidates = json_find(props, "symbols");
    if (!candidates || !candidates->is_array())
        return std::nullopt;
    for (auto const& candidate : *candidates)
        if (auto text = symbol_text(candidate))
            return text;
    return std::nullopt;
}

// A props extent when it is a usable number, else the minimum.
std::optional<float> extent(Json const* props, std::string_view key, float least)
{
    if (!props)
        return least;
    auto const value = finite_number(*props, key);
    if (!value || *value <= 0)
        return least;
    // An empty result means too large and makes the caller reject the whole layout, unlike a
    // missing or non-positive extent, which falls back to the minimum.
    if (!within_canvas(*value))
        return std::nullopt;
    return static_cast<float>(*value);
}

// The member pointers choose the axis, so one body serves x with w and y with h. Each window asks
// for the larger of its present size and its minimum, so none is meant to shrink.
void enlarge(std::vector<CanvasWindow>& windows, float font_scale, float CanvasWindow::*start,
    float CanvasWindow::*size, float CanvasSize::*least)
{
    std::vector<AxisSpan> spans;
    spans.reserve(windows.size());
    for (auto const& window : windows)
        spans.push_back(AxisSpan { window.*start, window.*start + window.*size,
            std::max(window.*size, min_window_size(window.kind, font_scale).*least) });
    auto const expanded = expand_axis(spans);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        windows[i].*start = expanded[i].first;
        windows[i].*size = expanded[i].second - expanded[i].first;
    }
}

std::string tab_name(Json const& document)
{
    // The first key whose text clean_tab_name accepts wins; a text it turns down leads on to the
    // next key and at last to "Canvas".
    for (auto const key : { "workspaceName", "name" })
        if (auto text = json_get_string(document, key))
            if (auto name = clean_tab_name(*text))
                return std::move(*name);
    return "Canvas";
}

std::string_view plural(std::size_t count)
{
    return count == 1 ? "" : "s";
}

} // namespace

tl::expected<ImportedLayout, WebLayoutError> parse_web_layout(std::string_view bytes, float font_scale)
{
    if (bytes.size() > max_web_layout_bytes)
        return not_a_layout();
    auto document = json_read(bytes);
    if (!document)
        return not_a_layout();
    // The layout may arrive as a JSON string that itself holds JSON text. One such layer is taken
    // off, not more.
    if (document->is_string()) {
        auto inner = json_read(document->get_ref<std::string const&>());
        if (!inner)
            return not_a_layout();
        document = std::move(inner);
    }
    auto const* shapes = json_find(*document, "shapes");
    if (!shapes || !shapes->is_array() || shapes->size() > max_web_layout_shapes)
        return not_a_layout();

    // Holds places in the array, by which add_group_offsets finds parents wherever they stand in
    // the list. Of shapes with the same id the last one counts.
    std::unordered_map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < shapes->size(); ++i)
        if (auto id = json_get_string((*shapes)[i], "id"))
            index.insert_or_assign(std::move(*id), i);

    ImportedLayout layout;
    for (auto const& shape : *shapes) {
        auto const type = json_get_string(shape, "type");
        // Groups matter only through their offsets, so they are neither windows nor skipped
        // widgets.
        if (type == group_type)
            continue;
        auto x = finite_number(shape, "x");
        auto y = finite_number(shape, "y");
        auto const known = type ? kind_of_type(*type) : std::nullopt;
        if (!known || !x || !y) {
            ++layout.skipped;
            continue;
        }
        PanelKind const kind = *known;
        // x and y are changed in place, from positions within a group to positions on the canvas,
        // so the limits apply to the sums.
        if (!add_group_offsets(shape, index, *shapes, *x, *y) || !within_canvas(*x) || !within_canvas(*y))
            return not_a_layout();

        auto const least = min_window_size(kind, font_scale);
        auto const* props = json_find(shape, "props");
        auto const w = extent(props, "w", least.w);
        auto const h = extent(props, "h", least.h);
        if (!w || !h)
            return not_a_layout();
        // A size that vanishes as a 32-bit float, or beside its position, would leave a span of
        // no length, which the enlargement cannot widen; it counts as unusable.
        auto const left = static_cast<float>(*x);
        auto const top = static_cast<float>(*y);
        // Near 100000 neighbouring floats are about 0.008 apart, so a width of 0.001 would leave
        // left + *w equal to left, and the minimum is used.
        auto const width = left + *w > left ? *w : least.w;
        auto const height = top + *h > top ? *h : least.h;
        std::optional<LinkColor> group;
        if (props && panel_kind_linkable(kind))
            if (auto tag = json_get_string(*props, "tag"))
                group = color_of_tag(*tag);
        layout.windows.push_back(CanvasWindow { 0, kind, left, top, width, height, group, std::nullopt });
        // One entry per window, empty when there is no symbol, so that symbols and windows match
        // by index.
        layout.symbols.push_back(props ? shape_symbol(*props) : std::nullopt);
    }
    // The count goes along so that the message can tell a board without widgets from one whose
    // widgets were all skipped.
    if (layout.windows.empty())
        return Failure(WebLayoutError { WebLayoutErrorKind::NoWidgets, layout.skipped });
    if (layout.windows.size() > max_canvas_tab_windows)
        return not_a_layout();

    // Runs only once all windows are collected, since widening one of them shifts the edges of
    // others.
    enlarge(layout.windows, font_scale, &CanvasWindow::x, &CanvasWindow::w, &CanvasSize::w);
    enlarge(layout.windows, font_scale, &CanvasWindow::y, &CanvasWindow::h, &CanvasSize::h);
    layout.name = tab_name(*document);
    return layout;
}

// Widens spans to their minimum extents while keeping the order of all edges. Edges that coincide
// move together, so neighbours stay joined: spans 0 to 10 with a minimum of 30 and 10 to 20 with a
// minimum of 10 become 0 to 30 and 30 to 40.
std::vector<std::pair<float, float>> expand_axis(std::vector<AxisSpan> const& spans)
{
    std::vector<float> old_edges;
    old_edges.reserve(spans.size() * 2);
    for (auto const& span : spans) {
        old_edges.push_back(span.start);
        old_edges.push_back(span.end);
    }
    // Ordered as numbers, so that -0 and 0 are one edge and each is found as it; the values are
    // finite, never NaN.
    std::sort(old_edges.begin(), old_edges.end());
    old_edges.erase(std::unique(old_edges.begin(), old_edges.end()), old_edges.end());

    // The values looked up were all put into old_edges, so an exact comparison finds them; 0 is
    // only the fallback.
    auto position = [&](float value) -> std::size_t {
        auto const found = std::lower_bound(old_edges.begin(), old_edges.end(), value);
        if (found == old_edges.end() || *found != value)
            return 0;
        return static_cast<std::size_t>(found - old_edges.begin());
    };

    // The spans ending at each edge, so that every edge is raised once per span ending there.
    std::vector<std::size_t> start_of(spans.size());
    std::vector<std::size_t> end_of(spans.size());
    std::vector<std::vector<std::size_t>> ending_at(old_edges.size());
    for (std::size_t i = 0; i < spans.size(); ++i) {
        start_of[i] = position(spans[i].start);
        end_of[i] = position(spans[i].end);
        ending_at[end_of[i]].push_back(i);
    }

    std::vector<float> new_edges(old_edges.size());
    // Goes from left to right because an edge builds on the one before it and on the start edges
    // of the spans ending there. A span starts before it ends, so its start is already final. The
    // old gap to the previous edge is kept and grows only when a span needs more.
    for (std::size_t i = 0; i < old_edges.size(); ++i) {
        new_edges[i] = i == 0 ? old_edges[0] : new_edges[i - 1] + (old_edges[i] - old_edges[i - 1]);
        for (auto const span : ending_at[i])
            new_edges[i] = std::max(new_edges[i], new_edges[start_of[span]] + spans[span].min_extent);
    }

    std::vector<std::pair<float, float>> result;
    result.reserve(spans.size());
    // In the order of the input, as enlarge writes the results back by index.
    for (std::size_t i = 0; i < spans.size(); ++i)
        result.emplace_back(new_edges[start_of[i]], new_edges[end_of[i]]);
    return result;
}

std::string too_many_canvas_tabs_text()
{
    return "You have " + std::to_string(max_canvas_tabs) + " canvas tabs open. Close one to import a layout.";
}

std::string web_layout_error_text(WebLayoutError const& error)
{
    if (error.kind == WebLayoutErrorKind::NotALayout)
        return "That share code isn't a valid layout";
    // Reached for NoWidgets alone: with nothing skipped, the board held no shapes other than
    // groups.
    if (error.skipped == 0)
        return "The layout has no widgets";
    return "None of the layout's " + std::to_string(error.skipped) + " widget" + std::string(plural(error.skipped))
        + " are available on desktop yet";
}

std::string layout_imported_text(std::string_view name, std::size_t skipped)
{
    auto text = "\u201C" + std::string(name) + "\u201D opened in a new tab";
    if (skipped == 0)
        return text;
    // With two skipped the text goes on: "2 widgets not yet on desktop were left out."
    return text + ". " + std::to_string(skipped) + " widget" + std::string(plural(skipped)) + " not yet on desktop "
        + (skipped == 1 ? "was" : "were") + " left out.";
}

} // namespace kovex::core
