// A rich text line on screen: its pieces, its runs of text in the highlights' styles, its
// paragraphs shaped once per frame and wrapped to the width it gets, and the pointer mapped back
// onto its bytes from the last layout.
#include <kovex/kit/rich_text/rich_text_line.h>

#include <gui/window.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

namespace kovex::kit {

namespace {

// Allows for float rounding, so that a line given exactly its own measured width is not wrapped:
// 120.0005 still fits in 120.
constexpr gui::Pixels width_tolerance = 0.001f;

// Fields the highlight leaves unset keep the base run's value. Strikethrough can only be turned on
// here, so one already in the base stays.
gui::TextRun highlighted_run(gui::TextRun run, TextHighlight const& highlight, std::size_t length)
{
    run.length = length;
    if (highlight.color)
        run.color = *highlight.color;
    if (highlight.font_weight)
        run.font.weight = *highlight.font_weight;
    if (highlight.font_style)
        run.font.style = *highlight.font_style;
    if (highlight.background)
        run.background = highlight.background;
    if (highlight.underline)
        run.underline = highlight.underline;
    if (highlight.font_family)
        run.font.family = *highlight.font_family;
    if (highlight.font_features)
        run.font.features = *highlight.font_features;
    if (highlight.strikethrough)
        run.strikethrough = true;
    return run;
}

// Runs over the whole text: the base style between highlights, each highlight over its range.
std::vector<gui::TextRun> runs_of(
    std::size_t length, std::span<TextHighlight const> highlights, gui::TextRun const& base)
{
    // The lengths must add up to the whole text, since shaping reads the runs one after another.
    // Highlights are expected in order; where two overlap, the earlier keeps the shared bytes. For
    // 10 bytes with highlights [2, 5) and [4, 7) the runs are 2 plain, 3 of the first, 2 of the
    // second and 3 plain.
    std::vector<gui::TextRun> runs;
    auto plain = [&](std::size_t count) {
        auto run = base;
        run.length = count;
        runs.push_back(std::move(run));
    };
    std::size_t offset = 0;
    for (auto const& highlight : highlights) {
        // Clamping to offset and then to start keeps both ends in order and inside the text, so
        // the subtractions below cannot wrap around.
        auto const start = std::clamp(highlight.range.start, offset, length);
        auto const end = std::clamp(highlight.range.end, start, length);
        if (start > offset)
            plain(start - offset);
        if (end > start)
            runs.push_back(highlighted_run(base, highlight, end - start));
        offset = end;
    }
    if (offset < length)
        plain(length - offset);
    return runs;
}

// The part of `runs` over the bytes [from, to); a run of nothing in the base style for an empty
// paragraph, so that it is shaped in the line's font.
std::vector<gui::TextRun> runs_between(
    std::span<gui::TextRun const> runs, std::size_t from, std::size_t to, gui::TextRun const& base)
{
    // Each run is cut to its overlap with the range: runs of 4 and 6 bytes over [3, 8) give pieces
    // of 1 and 4. Line feeds lie between the ranges asked for and so end up in no part.
    std::vector<gui::TextRun> part;
    std::size_t offset = 0;
    for (auto const& run : runs) {
        auto const start = std::max(offset, from);
        auto const end = std::min(offset + run.length, to);
        offset += run.length;
        if (start < end) {
            auto piece = run;
            piece.length = end - start;
            part.push_back(std::move(piece));
        }
    }
    if (part.empty()) {
        part.push_back(base);
        part.back().length = 0;
    }
    return part;
}

// One visual row of a laid-out line: its paragraph, its bytes in the paragraph and its left edge.
struct Row {
    // Points into the layout's paragraphs, so a row must not outlive them or be used after the
    // next prepaint replaces them.
    RichTextLineLayout::Paragraph const* paragraph { nullptr };
    std::size_t start { 0 };
    std::size_t end { 0 };
    gui::Pixels left { 0 };
};

// N wrap boundaries make N + 1 rows: 30 bytes with boundaries 12 and 24 give [0, 12), [12, 24) and
// [24, 30). An empty paragraph still gives one row, which keeps the row numbers in step with the
// heights that row_at divides by.
std::vector<Row> rows_of(RichTextLineLayout const& layout)
{
    std::vector<Row> rows;
    for (auto const& paragraph : layout.paragraphs) {
        auto const& line = paragraph.wrapped.unwrapped();
        auto const& boundaries = paragraph.wrapped.wrap_boundaries();
        std::size_t start = 0;
        for (std::size_t i = 0; i <= boundaries.size(); ++i) {
            auto const end = i < boundaries.size() ? boundaries[i] : line.length();
            gui::Pixels offset = 0;
            if (layout.align != gui::TextAlign::Left) {
                // The offset has to agree with how paint aligns the row, or clicks land on the
                // wrong bytes. A row 140 wide in bounds of 200 leaves 60: it starts 30 in when
                // centered and 60 in when right-aligned.
                auto const room = layout.bounds.size.width - gui::visual_line_width(line, start, end);
                offset = layout.align == gui::TextAlign::Center ? room / 2 : room;
            }
            rows.push_back({ &paragraph, start, end, layout.bounds.left() + offset });
            start = end;
        }
    }
    return rows;
}

// The row at the height of `y`, or none when `y` is off the rows and `clamped` is not asked for.
std::optional<std::size_t> row_at(RichTextLineLayout const& layout, std::size_t row_count, gui::Pixels y, bool clamped)
{
    // Written as a negated comparison so that a NaN height is refused along with zero and negative
    // ones.
    if (row_count == 0 || !(layout.line_height > 0))
        return std::nullopt;
    float const place = (y - layout.bounds.top()) / layout.line_height;
    // Above the first row, or NaN.
    if (!(place >= 0))
        return clamped ? std::optional<std::size_t>(0) : std::nullopt;
    // With the top at 100 and rows 20 high, y = 145 gives 2.25 and so row 2. The limit is applied
    // before the cast because converting a float too large for the integer type is undefined; a y
    // on or past the bottom edge becomes row_count, which is no row.
    auto const row = static_cast<std::size_t>(std::min(place, static_cast<float>(row_count)));
    if (row < row_count)
        return row;
    return clamped ? std::optional<std::size_t>(row_count - 1) : std::nullopt;
}

// The laid-out row at the height of `y`: with `clamped`, the first above the rows and the last
// below them.
std::optional<Row> row_under(RichTextLineLayout const& layout, gui::Pixels y, bool clamped)
{
    // Before prepaint the bounds and paragraphs are unset or belong to an earlier layout.
    if (!layout.laid_out)
        return std::nullopt;
    auto const rows = rows_of(layout);
    auto const at = row_at(layout, rows.size(), y, clamped);
    if (!at)
        return std::nullopt;
    return rows[*at];
}

// The x of `point` along the unwrapped paragraph of the row.
gui::Pixels paragraph_x(Row const& row, gui::Point<gui::Pixels> point)
{
    // Glyph positions are those of the paragraph as one unbroken line, so the x where the row
    // begins is added back. For a row that begins at 200, a point 35 right of its left edge is at
    // 235.
    return point.x - row.left + row.paragraph->wrapped.unwrapped().x_for_index(row.start);
}

} // namespace

// The line is cut at every edge of a run or of the selection, so no piece is partly styled or
// partly selected. With 10 bytes, bold [2, 6) and selection [4, 8), the spans are [2, 4) bold, [4,
// 6) bold and selected, and [6, 8) selected.
std::vector<RichTextSpan> rich_text_line_spans(RichTextLine const& line, std::optional<ByteRange> selected)
{
    auto const length = line.text.size();
    // The selection is brought within the text first, the end before the start, so that the start
    // can be held to the final end.
    if (selected) {
        selected->end = std::min(selected->end, length);
        selected->start = std::min(selected->start, selected->end);
        if (selected->empty())
            selected.reset();
    }
    std::vector<std::size_t> cuts { 0, length };
    for (auto const& run : line.runs) {
        cuts.push_back(std::min(run.start, length));
        cuts.push_back(std::min(run.end, length));
    }
    if (selected) {
        cuts.push_back(selected->start);
        cuts.push_back(selected->end);
    }
    // Removing duplicates leaves no zero-length pieces. An empty line keeps the single cut 0 and
    // so gives no spans.
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    std::vector<RichTextSpan> spans;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        auto const from = cuts[i];
        auto const to = cuts[i + 1];
        // Where runs overlap, the first one covering the piece decides its whole style; styles are
        // not combined.
        auto const run = std::find_if(line.runs.begin(), line.runs.end(),
            [&](RichTextRun const& candidate) { return candidate.start <= from && candidate.end >= to; });
        bool const styled = run != line.runs.end() && (run->link || run->bold || run->italic);
        bool const inside = selected && from >= selected->start && to <= selected->end;
        // Pieces in the plain style are left out, and runs_of fills those gaps with the base run.
        if (!styled && !inside)
            continue;
        RichTextSpan span { .range = { from, to }, .selected = inside };
        if (styled) {
            span.link = run->link;
            span.bold = run->bold;
            span.italic = run->italic;
        }
        spans.push_back(std::move(span));
    }
    return spans;
}

// Made for selecting: a point beside or beyond the rows still gives the nearest place.
std::optional<std::size_t> nearest_line_index(RichTextLineLayout const& layout, gui::Point<gui::Pixels> point)
{
    auto const row = row_under(layout, point.y, true);
    if (!row)
        return std::nullopt;
    // The index found may belong to a neighboring row, as a point far to the right of a wrapped
    // row falls on glyphs of the next one. Clamping holds it to this row; adding the paragraph's
    // start turns it into an index in the whole line.
    auto const index = row->paragraph->wrapped.unwrapped().index_for_x(paragraph_x(*row, point));
    return row->paragraph->start + std::clamp(index, row->start, row->end);
}

// Made for links: unlike nearest_line_index, it gives nothing for a point above, below or beside
// the text.
std::optional<std::size_t> line_index_under(RichTextLineLayout const& layout, gui::Point<gui::Pixels> point)
{
    auto const row = row_under(layout, point.y, false);
    if (!row)
        return std::nullopt;
    auto const index = row->paragraph->wrapped.unwrapped().index_at_x(paragraph_x(*row, point));
    // An index outside the row's bytes lies on another row of the same paragraph.
    if (!index || *index < row->start || *index >= row->end)
        return std::nullopt;
    return row->paragraph->start + *index;
}

// Shared by the element and the measuring callback that request_layout hands to the window.
struct RichTextLineText::State {
    std::string text;
    std::vector<TextHighlight> highlights;
    std::shared_ptr<RichTextLineLayout> layout;

    // How this frame sees the text, captured when layout is requested.
    gui::TextSystem* text_system { nullptr };
    // These defaults are replaced at each layout request, before anything is shaped.
    gui::TextStyle style;
    gui::Pixels font_size { 16 };
    gui::Pixels line_height { 20 };

    // The paragraphs shaped once per frame: the layout measures at several widths, and only the
    // wrapping differs between them.
    mutable std::optional<std::vector<RichTextLineLayout::Paragraph>> shaped;

    // Needs text_system, so request_layout must have run. The result is never empty: an empty text
    // gives one empty paragraph, and "a\n" gives one at byte 0 and an empty one at byte 2. The
    // reference holds until shaped is reset.
    std::vector<RichTextLineLayout::Paragraph> const& paragraphs() const
    {
        if (shaped)
            return *shaped;
        auto base = style.to_run(0);
        auto const runs = runs_of(text.size(), highlights, base);
        shaped.emplace();
        std::size_t start = 0;
        for (;;) {
            auto const feed = text.find('\n', start);
            auto const end = feed == std::string::npos ? text.size() : feed;
            auto const part = runs_between(runs, start, end, base);
            auto line = text_system->shape_line(std::string_view(text).substr(start, end - start), font_size, part);
            // Stored without wrap boundaries, so each paragraph is one row until wrapped() breaks
            // a copy.
            shaped->push_back({ start, gui::WrappedLine(std::move(line), {}) });
            if (feed == std::string::npos)
                break;
            start = feed + 1;
        }
        return *shaped;
    }

    bool fits(gui::Pixels width) const
    {
        return std::all_of(paragraphs().begin(), paragraphs().end(), [&](RichTextLineLayout::Paragraph const& p) {
            return p.wrapped.unwrapped().width() <= width + width_tolerance;
        });
    }

    // Builds new lines and leaves the shaped ones untouched, so the next width can be tried
    // without shaping again.
    std::vector<RichTextLineLayout::Paragraph> wrapped(gui::Pixels width) const
    {
        std::vector<RichTextLineLayout::Paragraph> wrapped;
        wrapped.reserve(paragraphs().size());
        for (auto const& paragraph : paragraphs()) {
            auto const& line = paragraph.wrapped.unwrapped();
            wrapped.push_back({ paragraph.start, gui::WrappedLine(line, gui::wrap_boundaries(line, width)) });
        }
        return wrapped;
    }

    gui::MeasuredSize size_of(std::vector<RichTextLineLayout::Paragraph> const& lines) const
    {
        gui::MeasuredSize result;
        for (auto const& paragraph : lines) {
            auto const size = paragraph.wrapped.size(line_height);
            result.size.width = std::max(result.size.width, size.width);
            result.size.height += size.height;
        }
        if (!lines.empty()) {
            auto const& first = lines.front().wrapped.unwrapped().layout();
            // The space left over in the line height is split evenly above and below the glyphs.
            // With a line height of 20, ascent 12 and descent 4, the baseline is at 2 + 12 = 14.
            result.first_baseline = (line_height - (first.ascent + first.descent)) / 2 + first.ascent;
        }
        return result;
    }

    // A known width wins over a definite available one. Under min-content the width is that of the
    // longest word; otherwise it stays unset and the text is measured unwrapped. Heights passed in
    // are ignored, as the height follows from the wrapping.
    gui::MeasuredSize measure(gui::Size<std::optional<float>> known, gui::Size<gui::AvailableSpace> available) const
    {
        std::optional<gui::Pixels> width = known.width;
        if (!width && available.width.kind == gui::AvailableSpace::Kind::Definite)
            width = available.width.value;
        if (!width && available.width.kind == gui::AvailableSpace::Kind::MinContent) {
            gui::Pixels narrowest = 0;
            for (auto const& paragraph : paragraphs())
                narrowest = std::max(narrowest, gui::longest_word_width(paragraph.wrapped.unwrapped()));
            width = narrowest;
        }
        if (!width || fits(*width))
            return size_of(paragraphs());
        return size_of(wrapped(*width));
    }
};

RichTextLineText::RichTextLineText(
    std::string text, std::vector<TextHighlight> highlights, std::shared_ptr<RichTextLineLayout> layout)
    : m_state(std::make_shared<State>())
{
    m_state->text = std::move(text);
    m_state->highlights = std::move(highlights);
    m_state->layout = std::move(layout);
}

// Takes the text style in force at this point in the tree and drops the previous shaping, which
// may have used another font or size.
gui::LayoutId RichTextLineText::request_layout(gui::Window& window, gui::App&)
{
    auto& state = *m_state;
    state.text_system = &window.text_system();
    state.style = window.text_style();
    state.font_size = window.font_size();
    state.line_height = window.line_height();
    state.shaped.reset();
    // Turns hit tests away from the old geometry until prepaint has stored the new one.
    state.layout->laid_out = false;
    // The callback holds a bare pointer, so the State must live as long as it can be called; the
    // shared pointer is passed along in the same call.
    return window.request_measured_layout(
        [state = m_state.get()](gui::Size<std::optional<float>> known, gui::Size<gui::AvailableSpace> available) {
            return state->measure(known, available);
        },
        m_state);
}

// Settles the final wrapping at the width really given, which may differ from those tried while
// measuring, and publishes it for paint and the hit tests.
void RichTextLineText::prepaint(gui::Bounds bounds, gui::Window&, gui::App&)
{
    auto& state = *m_state;
    if (!state.text_system)
        return;
    // What is painted is what the pointer is mapped back onto.
    auto& layout = *state.layout;
    if (state.fits(bounds.size.width)) {
        state.paragraphs();
        // The shaped paragraphs are moved out, not copied. The cache is then reset so that a later
        // call shapes again and does not return the emptied vector.
        layout.paragraphs = std::move(*state.shaped);
        state.shaped.reset();
    } else {
        layout.paragraphs = state.wrapped(bounds.size.width);
    }
    layout.bounds = bounds;
    layout.line_height = state.line_height;
    layout.align = state.style.text_align;
    layout.laid_out = true;
}

// Each paragraph starts where the wrapped height of the one before ends, the same stacking that
// rows_of assumes.
void RichTextLineText::paint(gui::Bounds bounds, gui::Window& window, gui::App&)
{
    auto const& state = *m_state;
    if (!state.layout->laid_out)
        return;
    auto origin = bounds.origin;
    for (auto const& paragraph : state.layout->paragraphs) {
        paragraph.wrapped.paint(origin, state.line_height, state.style.text_align, bounds.size.width, window);
        origin.y += paragraph.wrapped.size(state.line_height).height;
    }
}

} // namespace kovex::kit
