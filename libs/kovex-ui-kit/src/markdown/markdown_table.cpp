// Markdown tables: widths from character counts (no shaping), section-title rows, rows of
// proportional cell boxes, and the full table over a virtual list.
#include <kovex/kit/markdown/markdown_table.h>

#include "horizontal_scroll.h"

#include <kovex/core/text.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/markdown/markdown_inline_text.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>
#include <gui/elements/text.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <utility>

namespace kovex::kit {

namespace {

// Both limits apply to the whole estimate, cell padding included. In regular weight, 3 characters
// come to 37 and are raised to 40, while 35 characters come to 261 and are cut to 260.
constexpr float min_column_width = 40;
constexpr float max_column_width = 260;
constexpr float char_width = 7.0f;
// The bold header's characters are 8 % wider.
constexpr float bold_char_width = 7.0f * 1.08f;
constexpr float cell_padding = 16;

// Markers are whole strings, not single chars, because the em dash takes several bytes in UTF-8.
constexpr std::array<std::string_view, 3> title_markers { "-", "=", "—" };

// The marker characters at the front (or back) of the text, as a count and a byte length.
std::pair<std::size_t, std::size_t> markers_at(std::string_view text, bool front)
{
    std::size_t count = 0;
    std::size_t bytes = 0;
    // Different markers may be mixed: "-=—" counts as 3 markers in 5 bytes. No marker is empty, so
    // each round uses up bytes, and an exhausted text matches nothing and ends the loop.
    for (;;) {
        auto const rest = front ? text.substr(bytes) : text.substr(0, text.size() - bytes);
        auto const marker = std::find_if(title_markers.begin(), title_markers.end(),
            [&](std::string_view m) { return front ? rest.starts_with(m) : rest.ends_with(m); });
        if (marker == title_markers.end())
            return { count, bytes };
        ++count;
        bytes += marker->size();
    }
}

// The width serves as basis, minimum and grow factor at once. Each row is laid out by itself, so
// this is what keeps columns aligned: spare space is shared in proportion to the widths. With
// widths 100 and 200 and 60 to spare, the boxes end at 120 and 240 in every row.
gui::Div cell_box(float width, std::size_t column, TableAlign align, gui::App& app)
{
    auto box = gui::div();
    box.flex()
        .flex_row()
        .flex_basis(design_px(width))
        .min_w(design_px(width))
        .flex_grow(width)
        .flex_shrink_0()
        .p_x(gui::rems(0.5f))
        .p_y(gui::rems(0.25f));
    // The first column gets no line, so lines appear only between cells.
    if (column > 0)
        box.border_l(gui::px(1)).border_color(theme_color(&ThemePalette::surface_muted, app));
    switch (align) {
    case TableAlign::Left: box.justify_start(); break;
    case TableAlign::Center: box.justify_center(); break;
    case TableAlign::Right: box.justify_end(); break;
    }
    return box;
}

gui::AnyElement section_title_row(std::string title, gui::App& app)
{
    return gui::AnyElement(gui::div()
                               .w_full()
                               .pl(gui::rems(0.5f))
                               .pr(gui::rems(0.5f))
                               .pt(gui::rems(0.5f))
                               .pb(gui::rems(0.25f))
                               .border_t(gui::px(1))
                               .border_color(theme_color(&ThemePalette::border, app))
                               .bg(theme_color(&ThemePalette::hover_bg, app).opacity(0.7f))
                               .text_size(design_px(11))
                               .font_weight(600)
                               .text_color(theme_color(&ThemePalette::icon, app))
                               .child(gui::text(std::move(title))));
}

} // namespace

// The longest line decides, as the text may hold several. "ab\nabcdef" in regular weight gives 6 *
// 7 + 16 = 58. The second member of the result keeps the estimate before clamping: empty text
// gives a width of 40 but a raw value of 16.
CellWidth estimate_cell_width(std::string_view text, bool bold)
{
    std::size_t chars = 0;
    std::string_view rest = text;
    while (!rest.empty()) {
        auto const feed = rest.find('\n');
        auto line = rest.substr(0, feed);
        // A carriage return is dropped only as part of a line break; one at the very end of the
        // text still counts as a character.
        if (feed != std::string_view::npos && line.ends_with('\r'))
            line.remove_suffix(1);
        chars = std::max(chars, core::count_characters(line));
        rest = feed == std::string_view::npos ? std::string_view() : rest.substr(feed + 1);
    }
    float const raw = static_cast<float>(chars) * (bold ? bold_char_width : char_width) + cell_padding;
    return { std::min(std::max(min_column_width, raw), max_column_width), raw };
}

std::vector<float> table_column_widths(
    std::span<MarkdownInline const> header, std::span<std::vector<MarkdownInline> const> rows)
{
    // Rows may differ in length, so the longest one sets the column count. A header of 2 cells
    // over a row of 3 gives 3 widths. Title rows count here too, although their text is not
    // measured below.
    std::size_t columns = header.size();
    for (auto const& row : rows)
        columns = std::max(columns, row.size());
    std::vector<float> widths(columns, min_column_width);
    auto const widen = [&](std::size_t column, std::string_view text, bool bold) {
        auto const estimate = estimate_cell_width(text, bold).width;
        if (!std::isnan(estimate))
            widths[column] = std::max(widths[column], estimate);
    };
    // Header cells are measured as bold because markdown_table_row draws them at weight 600.
    for (std::size_t i = 0; i < header.size(); ++i)
        widen(i, header[i].text, true);
    for (auto const& row : rows) {
        // A title is drawn across the full row, so measuring it would widen the first column for
        // nothing. markdown_table_row uses the same test, which keeps measuring and drawing in
        // agreement.
        if (table_section_title(row))
            continue;
        for (std::size_t j = 0; j < row.size(); ++j)
            widen(j, row[j].text, false);
    }
    return widths;
}

// A row is a title when only its first cell has text and that text has at least two markers at
// both ends: "== Costs ==" yields "Costs". Any other row gives nullopt and is treated as ordinary
// cells.
std::optional<std::string> table_section_title(std::span<MarkdownInline const> cells)
{
    // This must come first: front() and begin() + 1 below need at least one cell.
    if (cells.empty())
        return std::nullopt;
    auto const first = core::trim(cells.front().text);
    bool const other_text = std::any_of(
        cells.begin() + 1, cells.end(), [](MarkdownInline const& cell) { return !core::trim(cell.text).empty(); });
    if (other_text || first.empty())
        return std::nullopt;
    auto const [lead, lead_bytes] = markers_at(first, true);
    auto const [trail, trail_bytes] = markers_at(first, false);
    // The sum catches text made of markers alone: "----" counts 4 from each end, and 8 >= 4
    // rejects it. It also keeps the two runs from overlapping, without which the length computed
    // for substr below would wrap around.
    if (lead < 2 || trail < 2 || lead + trail >= core::count_characters(first))
        return std::nullopt;
    // The cut uses byte lengths, since a count of 2 em dashes covers 6 bytes.
    auto const title = core::trim(first.substr(lead_bytes, first.size() - lead_bytes - trail_bytes));
    // "-- --" passes the count test with 4 markers in 5 characters, but only a space is left
    // between them.
    if (title.empty())
        return std::nullopt;
    return std::string(title);
}

// The widths, not the cells, decide how many boxes are drawn: a short row is filled up with empty
// boxes, and cells beyond the widths are left out. A header is never taken for a section title,
// whatever its text.
gui::AnyElement markdown_table_row(std::string const& table_id, std::span<MarkdownInline const> cells,
    std::size_t row_index, bool is_header, std::span<float const> widths, std::span<TableAlign const> alignments,
    gui::Window& window, gui::App& app)
{
    auto const hover = theme_color(&ThemePalette::hover_bg, app);
    auto row = row_box();
    row.w_full().items_stretch();
    if (is_header) {
        row.bg(hover).font_weight(600).text_color(theme_color(&ThemePalette::icon, app));
    } else {
        if (auto title = table_section_title(cells))
            return section_title_row(std::move(*title), app);
        // Striping goes by the index in the whole table, so a row keeps its shade while scrolling;
        // title rows take up an index as well.
        if (row_index % 2 == 1)
            row.bg(hover.opacity(0.4f));
        row.border_t(gui::px(1)).border_color(theme_color(&ThemePalette::surface_muted, app));
    }
    // The letter keeps the header apart from body row 0. For table "t", the second header cell is
    // "t-h-0-1" and the second cell of body row 0 is "t-b-0-1".
    auto const prefix = table_id + (is_header ? "-h-" : "-b-") + std::to_string(row_index) + "-";
    for (std::size_t column = 0; column < widths.size(); ++column) {
        auto const align = column < alignments.size() ? alignments[column] : TableAlign::Left;
        auto box = cell_box(widths[column], column, align, app);
        if (column < cells.size())
            box.child(markdown_inline_text(prefix + std::to_string(column), cells[column], window, app));
        row.child(std::move(box));
    }
    return gui::AnyElement(std::move(row));
}

// The header stands outside the list and so stays put while the body scrolls vertically; both sit
// in one horizontal scroll area and move sideways together.
gui::AnyElement markdown_table(std::string const& table_id, std::shared_ptr<std::vector<TableAlign> const> alignments,
    std::shared_ptr<std::vector<MarkdownInline> const> header,
    std::shared_ptr<std::vector<std::vector<MarkdownInline>> const> rows, gui::UniformListScrollHandle list_state,
    gui::Window& window, gui::App& app)
{
    // Widths come from all rows, not just the visible ones, so columns don't shift as other rows
    // scroll in. The cost is a pass over the full table on each call.
    auto const widths = std::make_shared<std::vector<float> const>(table_column_widths(*header, *rows));
    auto const total = std::accumulate(widths->begin(), widths->end(), 0.0f);

    auto header_row = markdown_table_row(table_id, *header, 0, true, *widths, *alignments, window, app);
    // The callback holds its own shared pointers, so the data and widths remain alive for as long
    // as the list keeps it.
    auto body = gui::uniform_list(table_id + "-rows", rows->size(),
        [table_id, alignments, rows, widths](std::size_t first, std::size_t last, gui::Window& w, gui::App& a) {
            std::vector<gui::AnyElement> items;
            items.reserve(last - first);
            for (std::size_t n = first; n < last && n < rows->size(); ++n)
                items.push_back(markdown_table_row(table_id, (*rows)[n], n, false, *widths, *alignments, w, a));
            return items;
        });
    // Zero basis and zero minimum height let the body take the height left under the header
    // instead of asking for the height of its content.
    body.track_scroll(std::move(list_state))
        .w_full()
        .flex_grow(1)
        .flex_shrink(1)
        .flex_basis(gui::relative(0))
        .min_h(gui::px(0));

    auto rows_column = column_box();
    // The minimum is the sum of the column widths: a wider area stretches the columns, a narrower
    // one makes the content overflow and scroll.
    rows_column.w_full().h_full().min_w(design_px(total)).child(std::move(header_row)).child(std::move(body));
    auto outer = horizontal_scroll_area(table_id, window);
    outer.h_full().text_size(design_px(12)).child(std::move(rows_column));
    return gui::AnyElement(std::move(outer));
}

} // namespace kovex::kit
