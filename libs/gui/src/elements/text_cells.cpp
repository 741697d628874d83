// The text cells element: one layout node for a row of fixed-width cells; each cell's line is
// shaped (and cut to its width) at prepaint and painted inside the cell.
#include <gui/elements/text_cells.h>

#include <gui/window.h>

#include <algorithm>
#include <span>

namespace gui {

namespace {

// Shows a row of cells through a single layout node, working out the cell positions itself.
// Prepaint walks the cells from left to right, shapes and cuts their text, and stores one entry
// per cell in m_shaped along with the row's line height. Paint then reads m_shaped and m_cells by
// the same index, so it needs a prepaint first and a cell list that has not changed since. A
// listener can learn the uncut text widths during prepaint.
constexpr Pixels kWidthTolerance = 0.001f;

// The cut text shaped in the run's style; nothing where not even its ellipsis fits the room, rather
// than a part of it.
ShapedLine shaped_within(TextSystem& text_system, std::string const& cut, Pixels font_size, TextRun run, Pixels room)
{
    // The run has to cover exactly the string being shaped, and the cut text differs in length
    // from the one the run was made for. The run is a copy, so the caller's stays as it was.
    run.length = cut.size();
    ShapedLine line = text_system.shape_line(cut, font_size, std::span(&run, 1));
    if (line.width() <= room + kWidthTolerance)
        return line;
    run.length = 0;
    return text_system.shape_line({}, font_size, std::span(&run, 1));
}

} // namespace

TextCells::TextCells(std::vector<TextCell> cells, TextCellsLook look)
    : m_cells(std::move(cells))
    , m_look(look)
{
    // Evenly split cells get their width from the bounds at prepaint, so there is no sum to give
    // the layout here.
    if (m_look.split_evenly)
        return;
    Pixels width = 0;
    for (auto const& cell : m_cells)
        width += cell.width;
    // Cells of 40, 60 and 100 make the row 200 wide.
    style().width = px(width);
}

LayoutId TextCells::request_layout(Window& window, App&)
{
    auto const id = window.request_layout(resolve_style(window), {});
    // Every cell clips what it paints to itself.
    window.describe_paint(id, 0, true);
    return id;
}

// Holds one listener, so a later call replaces the earlier one. It is called from prepaint, for
// cells marked as measured.
TextCells& TextCells::on_measured(MeasuredListener listener)
{
    m_on_measured = std::move(listener);
    return *this;
}

void TextCells::prepaint(Bounds bounds, Window& window, App& app)
{
    record(bounds, window, style().text);
    // Starts afresh on each prepaint; each pass of the loop then adds exactly one entry, which
    // keeps the indices in step with m_cells.
    m_shaped.clear();
    m_shaped.reserve(m_cells.size());
    // The text style, font size and line height are read inside this scope so that the row's own
    // text settings count.
    window.with_text_style(style().text, [&] {
        TextStyle const& row_style = window.text_style();
        TextSystem& text_system = window.text_system();
        Pixels const font_size = window.font_size();
        Pixels const rem = window.rem_size();
        Pixels const left = m_look.padding_left.value_or(m_look.padding_x).to_pixels(rem);
        Pixels const right = m_look.padding_right.value_or(m_look.padding_x).to_pixels(rem);
        m_line_height = window.line_height();
        // A row 300 wide with 4 cells gives 75 each; the test avoids dividing by zero when there
        // are none.
        Pixels const even = m_cells.empty() ? 0 : bounds.size.width / static_cast<Pixels>(m_cells.size());
        Pixels x = bounds.origin.x;
        for (std::size_t index = 0; index < m_cells.size(); ++index) {
            auto const& cell = m_cells[index];
            Pixels const width = m_look.split_evenly ? even : cell.width;
            Shaped shaped;
            shaped.cell = { { x, bounds.origin.y }, { width, bounds.size.height } };
            // Advanced before the early continue below, so a cell without shaped text still takes
            // up its place.
            x += width;
            // A cell 80 wide with padding of 8 on both sides and a rule of 1 leaves 63 for text.
            // Padding wider than the cell leaves 0, not a negative room.
            Pixels const inner = std::max(0.0f, width - left - right - m_look.rule_width);
            shaped.text = { { shaped.cell.origin.x + left, shaped.cell.origin.y }, { inner, 0 } };
            TextStyle const* text_style = &row_style;
            // Declared outside the branch because text_style may point into it until the end of
            // this pass.
            std::optional<TextStyle> own;
            if (cell.style) {
                own = refined(row_style, *cell.style);
                text_style = &*own;
            }
            shaped.align = text_style->text_align;
            // A cell wholly out of sight shows no text: none is shaped for it, unless its
            // width is asked for.
            bool const has_text = !cell.text.empty() || !cell.lead.empty();
            if (!has_text || !(cell.measured || window.is_visible(shaped.cell))) {
                // Only a measured cell with no text gets here with a width to report, since a
                // measured cell that has text is shaped even out of sight.
                if (cell.measured && m_on_measured)
                    m_on_measured(index, 0, window, app);
                m_shaped.push_back(std::move(shaped));
                continue;
            }
            TextRun run = text_style->to_run(cell.text.size());
            run.color = cell.color;
            ShapedLine line = text_system.shape_line(cell.text, font_size, std::span(&run, 1));
            shaped.text_width = line.width();
            Pixels natural = shaped.text_width;
            if (!cell.lead.empty()) {
                TextRun lead_run = text_style->to_run(cell.lead.size());
                lead_run.color = cell.lead_color;
                ShapedLine lead = text_system.shape_line(cell.lead, font_size, std::span(&lead_run, 1));
                shaped.lead_advance = lead.width() + cell.lead_gap.to_pixels(rem);
                natural += shaped.lead_advance;
                shaped.lead.emplace(std::move(lead), std::vector<std::size_t> {});
            }
            // Reported before any cutting, so the listener gets the full width of lead, gap and
            // text, without padding or rule. A lead of 20, a gap of 4 and text of 50 report 74.
            if (cell.measured && m_on_measured)
                m_on_measured(index, natural, window, app);
            Pixels const fits = inner;
            // Text that may wrap or has no ellipsis set is kept whole here, even when it is wider
            // than the room.
            bool const cut = text_style->white_space == WhiteSpace::Nowrap
                && text_style->text_overflow == TextOverflow::Ellipsis && natural > fits + kWidthTolerance;
            if (cut) {
                // The start is kept: the lead whole and the text after it cut to the room left, or,
                // where not even an ellipsis fits after the lead, the lead cut and no text.
                Pixels const room = fits - shaped.lead_advance;
                bool const lead_cut
                    = shaped.lead && room < text_system.shape_line("\u2026", font_size, std::span(&run, 1)).width();
                std::string const kept
                    = lead_cut ? std::string() : text_system.truncate_line(cell.text, font_size, run, room);
                line = shaped_within(text_system, kept, font_size, run, room);
                shaped.text_width = line.width();
                if (lead_cut) {
                    TextRun lead_run = text_style->to_run(cell.lead.size());
                    lead_run.color = cell.lead_color;
                    ShapedLine shaped_lead = shaped_within(text_system,
                        text_system.truncate_line(cell.lead, font_size, lead_run, fits), font_size, lead_run, fits);
                    // The gap is dropped from the advance, as no text follows a cut lead.
                    shaped.lead_advance = shaped_lead.width();
                    shaped.lead.emplace(std::move(shaped_lead), std::vector<std::size_t> {});
                }
            }
            shaped.line.emplace(std::move(line), std::vector<std::size_t> {});
            m_shaped.push_back(std::move(shaped));
        }
    });
}

void TextCells::paint(Bounds, Window& window, App&)
{
    auto const& resolved = resolved_style();
    window.with_opacity(resolved.opacity, [&] {
        for (std::size_t i = 0; i < m_shaped.size(); ++i) {
            auto const& shaped = m_shaped[i];
            auto const& cell = m_cells[i];
            bool const rule = m_look.rule_width > 0 && m_look.rule_color.a > 0;
            bool const fill = cell.background && cell.background->a > 0;
            if (rule || fill) {
                Quad quad;
                quad.bounds = shaped.cell;
                // A cell with a rule but no visible background still needs the quad, so its fill
                // is made transparent.
                quad.background = fill ? Fill { *cell.background } : Fill { transparent_black() };
                if (rule) {
                    quad.border_widths = { 0, m_look.rule_width, 0, 0 };
                    quad.border_color = m_look.rule_color;
                }
                window.paint_quad(std::move(quad));
            }
            // The background and rule are already painted by now; a cell skipped in prepaint has
            // no line. The visibility test is still needed for measured cells, which are shaped
            // even out of sight.
            if (!shaped.line || !window.is_visible(shaped.cell))
                continue;
            auto const paint_text = [&] {
                auto const origin = shaped.text.origin;
                Pixels const room = shaped.text.size.width;
                if (!shaped.lead) {
                    shaped.line->paint(origin, m_line_height, shaped.align, room, window);
                    return;
                }
                // The lead and the text placed as one piece, as a row of the two would place them.
                Pixels const whole = shaped.lead_advance + shaped.text_width;
                Pixels start = origin.x;
                if (shaped.align == TextAlign::Right)
                    start += room - whole;
                else if (shaped.align == TextAlign::Center)
                    start += (room - whole) / 2;
                // The alignment is already worked into start, so both pieces are painted
                // left-aligned from their own origins.
                shaped.lead->paint({ start, origin.y }, m_line_height, TextAlign::Left, 0, window);
                shaped.line->paint(
                    { start + shaped.lead_advance, origin.y }, m_line_height, TextAlign::Left, 0, window);
            };
            if (!m_look.clip) {
                paint_text();
                continue;
            }
            window.with_content_mask(shaped.cell, [&] {
                if (window.is_visible(shaped.cell))
                    paint_text();
            });
        }
    });
}

TextCells text_cells(std::vector<TextCell> cells, TextCellsLook look)
{
    return TextCells(std::move(cells), look);
}

} // namespace gui
