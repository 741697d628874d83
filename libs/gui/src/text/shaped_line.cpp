// A shaped line: its measures, caret positions and hit-testing, and painting into a window.
#include <gui/text.h>
#include <gui/window.h>

#include <algorithm>
#include <cmath>
#include <string.h>

namespace gui {

namespace {

// One cluster of glyphs in visual order: where it starts in the text and where it sits.
struct Cluster {
    std::size_t index { 0 };
    Pixels left { 0 };
    Pixels right { 0 };
};

std::vector<Cluster> clusters_of(LineLayout const& layout)
{
    std::vector<Cluster> clusters;
    for (auto const& run : layout.runs) {
        for (auto const& glyph : run.glyphs) {
            if (!clusters.empty() && clusters.back().index == glyph.index)
                continue;
            clusters.push_back({ glyph.index, glyph.position.x, 0 });
        }
    }
    for (std::size_t i = 0; i < clusters.size(); ++i)
        clusters[i].right = i + 1 < clusters.size() ? clusters[i + 1].left : layout.width;
    return clusters;
}

// Snaps a vertical position to the device pixel grid so that glyphs and rules stay crisp.
Pixels snapped(Pixels y, float scale)
{
    float const factor = scale > 0 ? scale : 1;
    return std::round(y * factor) / factor;
}

} // namespace

ShapedLine::ShapedLine(
    std::string text, std::shared_ptr<LineLayout const> layout, std::span<DecorationRun const> decorations)
    : m_text(std::move(text))
    , m_layout(layout ? std::move(layout) : std::make_shared<LineLayout const>())
{
    if (decorations.size() == 1)
        m_decoration = decorations.front();
    else
        m_decorations.assign(decorations.begin(), decorations.end());
}

std::span<DecorationRun const> ShapedLine::decorations() const
{
    if (m_decoration)
        return { &*m_decoration, 1 };
    return m_decorations;
}

void ShapedLine::wipe_text()
{
    // The bytes past the end are the text's too; growing to the capacity moves nothing. A wipe
    // the compiler keeps, although the text is never read again.
    m_text.resize(m_text.capacity());
    ::explicit_bzero(m_text.data(), m_text.size());
    m_text.clear();
}

Pixels ShapedLine::width() const
{
    return m_layout->width;
}

Pixels ShapedLine::font_size() const
{
    return m_layout->font_size;
}

Pixels ShapedLine::x_for_index(std::size_t index) const
{
    if (index >= length())
        return width();
    // The start of a line whose first glyph begins it, as most do: found without the search.
    if (index == 0 && !m_layout->runs.empty() && !m_layout->runs.front().glyphs.empty()
        && m_layout->runs.front().glyphs.front().index == 0)
        return m_layout->runs.front().glyphs.front().position.x;
    // The cluster that starts closest before `index`; its first glyph in visual order.
    std::optional<std::size_t> best;
    Pixels x = 0;
    for (auto const& run : m_layout->runs) {
        for (auto const& glyph : run.glyphs) {
            if (glyph.index <= index && (!best || glyph.index > *best)) {
                best = glyph.index;
                x = glyph.position.x;
            }
        }
    }
    return x;
}

std::size_t ShapedLine::index_for_x(Pixels x) const
{
    if (x <= 0)
        return 0;
    for (auto const& cluster : clusters_of(*m_layout)) {
        if (x < (cluster.left + cluster.right) / 2)
            return cluster.index;
    }
    return length();
}

std::optional<std::size_t> ShapedLine::index_at_x(Pixels x) const
{
    if (x < 0 || x >= width())
        return std::nullopt;
    for (auto const& cluster : clusters_of(*m_layout)) {
        if (x >= cluster.left && x < cluster.right)
            return cluster.index;
    }
    return std::nullopt;
}

void ShapedLine::paint(Point<Pixels> origin, Pixels line_height, Window& window) const
{
    paint_span(0, length(), origin, line_height, window);
}

void ShapedLine::paint_span(std::size_t start, std::size_t end, Point<Pixels> origin, Pixels line_height,
    Window& window, std::optional<std::size_t> decoration_end) const
{
    LineLayout const& layout = *m_layout;
    end = std::min(end, length());
    start = std::min(start, end);
    std::size_t const decorated_end = std::clamp(decoration_end.value_or(end), start, end);
    Pixels const shift = origin.x - x_for_index(start);
    Pixels const baseline = snapped(
        origin.y + (line_height - (layout.ascent + layout.descent)) / 2 + layout.ascent, window.scale_factor());

    // Decoration runs by their start offsets, to look up the run of a byte; a line of one run
    // (the common case) needs no table.
    auto const runs = decorations();
    std::vector<std::size_t> starts;
    if (runs.size() > 1) {
        starts.reserve(runs.size());
        std::size_t offset = 0;
        for (auto const& decoration : runs) {
            starts.push_back(offset);
            offset += decoration.length;
        }
    }
    auto const start_of = [&](std::size_t i) { return starts.empty() ? 0 : starts[i]; };
    auto const decoration_at = [&](std::size_t index) -> DecorationRun const* {
        if (runs.empty())
            return nullptr;
        if (runs.size() == 1)
            return &runs.front();
        auto const after = std::upper_bound(starts.begin(), starts.end(), index);
        return &runs[after == starts.begin() ? 0 : static_cast<std::size_t>(after - starts.begin()) - 1];
    };
    auto const font_at = [&](std::size_t index) -> std::optional<FontId> {
        for (auto const& run : layout.runs) {
            for (auto const& glyph : run.glyphs) {
                if (glyph.index >= index)
                    return run.font;
            }
        }
        if (!layout.runs.empty())
            return layout.runs.back().font;
        return std::nullopt;
    };
    // Calls `fn(decoration, from, to)` for the decorated part of each run.
    auto const for_each_decorated = [&](auto&& fn) {
        for (std::size_t i = 0; i < runs.size(); ++i) {
            std::size_t const from = std::max(start_of(i), start);
            std::size_t const to = std::min(start_of(i) + runs[i].length, decorated_end);
            if (from < to)
                fn(runs[i], from, to);
        }
    };
    auto const rule = [&](Pixels left, Pixels right, Pixels top, Pixels thickness, Hsla color) {
        Quad quad;
        quad.bounds = { { shift + left, top }, { right - left, thickness } };
        quad.background = color;
        window.paint_quad(quad);
    };

    for_each_decorated([&](DecorationRun const& decoration, std::size_t from, std::size_t to) {
        if (!decoration.background)
            return;
        Pixels const left = x_for_index(from);
        Pixels const right = x_for_index(to);
        Quad quad;
        quad.bounds = { { shift + left, origin.y }, { right - left, line_height } };
        quad.background = *decoration.background;
        window.paint_quad(quad);
    });

    // One glyph run per stretch of glyphs that share a font and a colour.
    for (auto const& run : layout.runs) {
        std::optional<GlyphRun> current;
        auto const flush = [&] {
            if (current && !current->glyphs.empty())
                window.paint_glyph_run(std::move(*current));
            current.reset();
        };
        for (auto const& glyph : run.glyphs) {
            if (glyph.index < start || glyph.index >= end)
                continue;
            auto const* decoration = decoration_at(glyph.index);
            Hsla const color = decoration ? decoration->color : black();
            if (current && !(current->color == color))
                flush();
            if (!current) {
                current = window.new_glyph_run(run.font, layout.font_size, color, run.glyphs.size());
            }
            current->glyphs.push_back(glyph.id);
            current->positions.push_back({ shift + glyph.position.x, baseline + glyph.position.y });
        }
        flush();
    }

    for_each_decorated([&](DecorationRun const& decoration, std::size_t from, std::size_t to) {
        if (!decoration.underline && !decoration.strikethrough)
            return;
        auto const font = font_at(from);
        if (!font)
            return;
        FontMetrics const metrics = window.text_system().metrics(*font, layout.font_size);
        Pixels const left = x_for_index(from);
        Pixels const right = x_for_index(to);
        if (decoration.underline) {
            rule(left, right, snapped(baseline + metrics.underline_position, window.scale_factor()),
                decoration.underline->thickness, decoration.underline->color.value_or(decoration.color));
        }
        if (decoration.strikethrough) {
            rule(left, right, snapped(baseline - metrics.strikethrough_position, window.scale_factor()),
                metrics.strikethrough_thickness, decoration.color);
        }
    });
}

} // namespace gui
