// Wrapping a shaped paragraph into visual lines, and painting them aligned.
#include <gui/text.h>

#include <algorithm>

namespace gui {

namespace {

// A small tolerance so that a line measured at a width wraps the same way at that width again.
constexpr Pixels kWidthTolerance = 0.001f;

bool is_space(char c)
{
    return c == ' ' || c == '\t';
}

// The places a line may be split between characters: code point boundaries where a glyph
// cluster starts, with their caret x. The first is 0 and the last the line's length.
struct CharacterEdges {
    std::vector<std::size_t> index;
    std::vector<Pixels> x;
};

CharacterEdges character_edges(ShapedLine const& line)
{
    std::size_t const length = line.length();
    std::vector<bool> starts(length + 1, false);
    std::vector<Pixels> xs(length + 1, 0);
    for (auto const& run : line.layout().runs) {
        for (auto const& glyph : run.glyphs) {
            if (glyph.index < length && !starts[glyph.index]) {
                starts[glyph.index] = true;
                xs[glyph.index] = glyph.position.x;
            }
        }
    }
    CharacterEdges edges;
    std::string const& text = line.text();
    for (std::size_t i = 0; i < length; ++i) {
        bool const code_point_start = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (i == 0 || (starts[i] && code_point_start)) {
            edges.index.push_back(i);
            edges.x.push_back(starts[i] ? xs[i] : 0);
        }
    }
    edges.index.push_back(length);
    edges.x.push_back(line.width());
    return edges;
}

std::size_t trimmed_end(std::string const& text, std::size_t start, std::size_t end)
{
    if (end >= text.size())
        return end;
    while (end > start && is_space(text[end - 1]))
        --end;
    return end;
}

} // namespace

std::vector<std::size_t> wrap_boundaries(ShapedLine const& line, Pixels width)
{
    std::vector<std::size_t> boundaries;
    if (line.length() == 0)
        return boundaries;
    std::string const& text = line.text();
    CharacterEdges const edges = character_edges(line);

    std::size_t line_start = 0; // position in `edges`
    std::optional<std::size_t> opportunity; // the latest break after spaces on this line
    bool has_content = false; // a non-space character since the line started
    auto const overflows = [&](std::size_t from, std::size_t to_end) {
        return edges.x[to_end] - edges.x[from] > width + kWidthTolerance;
    };
    auto const break_at = [&](std::size_t edge) {
        line_start = edge;
        boundaries.push_back(edges.index[edge]);
        opportunity.reset();
    };

    for (std::size_t unit = 0; unit + 1 < edges.index.size(); ++unit) {
        // Spaces hang at the end of a line: they never push it past the width.
        if (is_space(text[edges.index[unit]]))
            continue;
        if (unit > line_start && has_content && is_space(text[edges.index[unit - 1]]))
            opportunity = unit;
        if (has_content && unit > line_start && overflows(line_start, unit + 1)) {
            break_at(opportunity ? *opportunity : unit);
            // The word alone is still too wide: split it before this character.
            if (unit > line_start && overflows(line_start, unit + 1))
                break_at(unit);
        }
        has_content = true;
    }
    return boundaries;
}

Pixels visual_line_width(ShapedLine const& line, std::size_t start, std::size_t end)
{
    end = trimmed_end(line.text(), start, std::min(end, line.length()));
    return line.x_for_index(end) - line.x_for_index(start);
}

Pixels longest_word_width(ShapedLine const& line)
{
    std::string const& text = line.text();
    CharacterEdges const edges = character_edges(line);
    Pixels widest = 0;
    std::optional<std::size_t> word_start;
    bool seen_word = false;
    for (std::size_t unit = 0; unit + 1 < edges.index.size(); ++unit) {
        if (is_space(text[edges.index[unit]])) {
            if (word_start)
                widest = std::max(widest, edges.x[unit] - edges.x[*word_start]);
            word_start.reset();
            continue;
        }
        // Spaces before the first word stay with it, as wrapping keeps them.
        if (!word_start)
            word_start = seen_word ? unit : 0;
        seen_word = true;
    }
    if (word_start)
        widest = std::max(widest, edges.x.back() - edges.x[*word_start]);
    return widest;
}

WrappedLine::WrappedLine(ShapedLine line, std::vector<std::size_t> wrap_boundaries)
    : m_line(std::move(line))
    , m_boundaries(std::move(wrap_boundaries))
{
}

Size<Pixels> WrappedLine::size(Pixels line_height) const
{
    Pixels widest = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= m_boundaries.size(); ++i) {
        std::size_t const end = i < m_boundaries.size() ? m_boundaries[i] : m_line.length();
        widest = std::max(widest, visual_line_width(m_line, start, end));
        start = end;
    }
    return { widest, line_height * static_cast<Pixels>(line_count()) };
}

void WrappedLine::paint(
    Point<Pixels> origin, Pixels line_height, TextAlign align, Pixels align_width, Window& window) const
{
    std::size_t start = 0;
    for (std::size_t i = 0; i <= m_boundaries.size(); ++i) {
        std::size_t const end = i < m_boundaries.size() ? m_boundaries[i] : m_line.length();
        Pixels const width = visual_line_width(m_line, start, end);
        Pixels offset = 0;
        if (align == TextAlign::Center)
            offset = (align_width - width) / 2;
        else if (align == TextAlign::Right)
            offset = align_width - width;
        Point<Pixels> const line_origin { origin.x + offset, origin.y + line_height * static_cast<Pixels>(i) };
        m_line.paint_span(start, end, line_origin, line_height, window, trimmed_end(m_line.text(), start, end));
        start = end;
    }
}

} // namespace gui
