// The markdown document renderer: one wrapper per block with its gap and quote bar, and the
// element of each kind of block.
#include <kovex/kit/markdown/markdown_document.h>

#include "horizontal_scroll.h"

#include <kovex/kit/flex.h>
#include <kovex/kit/markdown/markdown_inline_text.h>
#include <kovex/kit/markdown/markdown_table.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>
#include <gui/elements/text.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>

namespace kovex::kit {

namespace {

// Turns the flat list of parsed blocks into elements. markdown_document stacks one markdown_block
// wrapper per block in a column; the wrapper carries the gap below, the quote bar and the element
// that block_element picks by the block's kind. The id built from prefix, index and kind is handed
// down to that element, where it keys what must last between frames, such as a sideways scroll
// offset or a pressed link. The functions keep no state of their own, so a caller can draw single
// blocks through markdown_block and get what the whole document would show.
constexpr float quote_padding_px = 10;
// Counted from the outermost list: a top-level item has indent 0 and starts at the edge, an item
// of a list inside it has indent 1 and starts 16 design pixels in.
constexpr float list_indent_px = 16;

struct HeadingLook {
    float size_px;
    std::uint16_t weight;
    bool top_padding;
};

// Only levels 1 and 2 get padding above; levels 4 to 6 share the smallest look through the
// default.
HeadingLook heading_look(std::uint8_t level)
{
    switch (level) {
    case 1: return { 18, 700, true };
    case 2: return { 16, 600, true };
    case 3: return { 14, 600, false };
    default: return { 13, 600, false };
    }
}

char const* block_tag(MarkdownBlock const& block)
{
    // Read by the variant's index, so the order must follow the alternatives of MarkdownBlock, and
    // a new alternative needs a slot here. The null entry marks the kind that gets no id.
    static constexpr std::array<char const*, 6> tags { "p", "h", "li", "code", "table", nullptr };
    return tags[block.index()];
}

gui::AnyElement heading(std::string id, markdown::Heading const& block, gui::Window& window, gui::App& app)
{
    auto const look = heading_look(block.level);
    auto box = gui::div();
    box.text_size(design_px(look.size_px)).font_weight(look.weight).text_color(theme_color(&ThemePalette::text, app));
    if (look.top_padding)
        box.pt(gui::rems(0.25f));
    box.child(markdown_inline_text(std::move(id), block.content, window, app));
    return gui::AnyElement(std::move(box));
}

gui::AnyElement list_item(std::string id, markdown::ListItem const& block, gui::Window& window, gui::App& app)
{
    // The marker never shrinks and has a minimum width, not a fixed one: bullets line up, while a
    // long number such as "1000." widens its own column.
    auto marker = gui::div();
    marker.flex_none()
        .flex_basis(gui::auto_length())
        .min_w(design_px(16))
        .pr(gui::rems(0.375f))
        .text_color(theme_color(&ThemePalette::text_muted, app))
        .child(gui::text(block.marker));
    auto content = gui::div();
    // The zero minimum width lets the text shrink below its natural width and wrap beside the
    // marker instead of pushing the row wider than the view.
    content.flex_1().min_w(gui::px(0)).child(markdown_inline_text(std::move(id), block.content, window, app));
    // row_box centres its children; items_start below overrides that, so the marker stays beside
    // the first line of an item that wraps.
    auto row = row_box();
    row.w_full()
        .items_start()
        .pl(design_px(static_cast<float>(block.indent) * list_indent_px))
        .child(std::move(marker))
        .child(std::move(content));
    return gui::AnyElement(std::move(row));
}

gui::AnyElement code_block(std::string const& id, markdown::CodeBlock const& block, gui::Window& window)
{
    gui::App& app = window.app();
    auto const border = theme_color(&ThemePalette::border, app);
    // The click handler shares ownership of the code string, so it works without the block list
    // and no text is duplicated for each drawn frame. The button's id has a suffix because the
    // scrolling body uses the plain id.
    auto copy = gui::div();
    copy.id(id + "-copy")
        .p_x(gui::rems(0.25f))
        .rounded(design_px(4))
        .cursor(gui::CursorStyle::PointingHand)
        .child(gui::text("Copy"))
        .on_click([code = block.code](
                      gui::ClickEvent const&, gui::Window&, gui::App& app) { app.write_to_clipboard(*code); });
    auto header = row_box();
    header.w_full()
        .h(design_px(24))
        .p_x(gui::rems(0.5f))
        .justify_between()
        .border_b(gui::px(1))
        .border_color(border)
        .text_size(design_px(11))
        .text_color(theme_color(&ThemePalette::text_subtle, app))
        .child(gui::text(block.language.value_or("code")))
        .child(hover_bg_text(std::move(copy), app));

    // The code must not wrap: the unbroken lines are what makes the content wider than the box and
    // gives the body something to scroll. The padding and font are set on the scrolling box
    // itself.
    auto body = horizontal_scroll_area(id, window);
    body.p(gui::rems(0.5f))
        .font_family(std::string(markdown_code_font))
        .text_size(design_px(12))
        .text_color(theme_color(&ThemePalette::text, app))
        .child(gui::div().whitespace_nowrap().child(gui::text(*block.code)));

    // Clipping the overflow keeps the header and the body inside the rounded corners.
    auto box = column_box();
    box.w_full()
        .rounded(design_px(6))
        .border(gui::px(1))
        .border_color(border)
        .bg(theme_color(&ThemePalette::background, app))
        .overflow_hidden()
        .child(std::move(header))
        .child(std::move(body));
    return gui::AnyElement(std::move(box));
}

gui::AnyElement rule(gui::App& app)
{
    return gui::AnyElement(
        gui::div().w_full().h(design_px(1)).m_y(gui::rems(0.25f)).bg(theme_color(&ThemePalette::border, app)));
}

// Callers must have checked that on_table_expand is set, since the click dereferences it. The
// index passed on is the table's place in the block list, not a row number.
gui::Div expand_control(gui::Div control, std::size_t index, MarkdownOptions const& options, gui::App& app)
{
    control.cursor(gui::CursorStyle::PointingHand)
        .on_click([expand = options.on_table_expand, index](
                      gui::ClickEvent const&, gui::Window& w, gui::App& a) { (*expand)(index, w, a); });
    return hover_bg_text(std::move(control), app);
}

gui::AnyElement table(std::string const& id, std::size_t index, markdown::Table const& block,
    MarkdownOptions const& options, gui::Window& window, gui::App& app)
{
    auto const widths = table_column_widths(block.header, block.rows);
    // No columns means nothing to lay out, so the table takes no border or controls either.
    if (widths.empty())
        return gui::AnyElement(gui::div());
    // Used as the least width of the rows. With columns of 120, 80 and 200 the rows are at least
    // 400 design pixels wide: a narrower view scrolls sideways, a wider one is filled through
    // w_full.
    float const total = std::accumulate(widths.begin(), widths.end(), 0.0f);
    std::size_t shown = block.rows.size();
    // The row cap counts only when there is a callback to open the full table; otherwise the cut
    // rows could not be reached. With 120 rows and a cap of 50, 50 are drawn and the footer reads
    // "Show all 120 rows".
    if (options.max_table_rows && options.on_table_expand)
        shown = static_cast<std::size_t>(std::min<std::uint64_t>(shown, *options.max_table_rows));

    auto rows = column_box();
    rows.w_full().min_w(design_px(total));
    // The header and the first body row are both numbered 0; the flag after the number is what
    // tells them apart.
    rows.child(markdown_table_row(id, block.header, 0, true, widths, block.alignments, window, app));
    for (std::size_t n = 0; n < shown; ++n)
        rows.child(markdown_table_row(id, block.rows[n], n, false, widths, block.alignments, window, app));
    auto area = horizontal_scroll_area(id, window);
    area.child(std::move(rows));

    auto const border = theme_color(&ThemePalette::border, app);
    // The group name comes from the table's id, so hovering one table does not reveal the expand
    // button of another.
    auto const group = id + "-g";
    auto outer = column_box();
    outer.group(group)
        .relative()
        .w_full()
        .rounded(design_px(6))
        .border(gui::px(1))
        .border_color(border)
        .overflow_hidden()
        .text_size(design_px(12))
        .child(std::move(area));
    if (!options.on_table_expand)
        return gui::AnyElement(std::move(outer));

    // Equal counts mean that nothing was cut, so a short table gets the corner button but no
    // footer.
    if (shown < block.rows.size()) {
        auto footer = gui::div();
        footer.id(id + "-all")
            .w_full()
            .p_y(gui::rems(0.375f))
            .border_t(gui::px(1))
            .border_color(border)
            .flex()
            .flex_row()
            .justify_center()
            .text_size(design_px(11))
            .text_color(theme_color(&ThemePalette::text_muted, app))
            .child(gui::text("Show all " + std::to_string(block.rows.size()) + " rows"));
        outer.child(expand_control(std::move(footer), index, options, app));
    }
    // Placed against the relative outer box and not inside the scrolling area, so it stays in the
    // corner while the rows move sideways. It starts invisible and shows when the group is
    // hovered.
    auto expand = gui::div();
    expand.id(id + "-expand")
        .absolute()
        .top(design_px(4))
        .right(design_px(4))
        .w(design_px(22))
        .h(design_px(22))
        .flex()
        .items_center()
        .justify_center()
        .rounded(design_px(4))
        .border(gui::px(1))
        .border_color(border)
        .bg(theme_color(&ThemePalette::surface, app))
        .text_color(theme_color(&ThemePalette::text_muted, app))
        .invisible()
        .child(new_icon(IconName::Maximize).w(design_px(12)).h(design_px(12)).into_element());
    outer.child(group_hover_visible(expand_control(std::move(expand), index, options, app), group));
    return gui::AnyElement(std::move(outer));
}

gui::AnyElement block_element(std::string const& id, std::size_t index, MarkdownBlock const& block,
    MarkdownOptions const& options, gui::Window& window, gui::App& app)
{
    if (auto const* paragraph = std::get_if<markdown::Paragraph>(&block))
        return markdown_inline_text(id, paragraph->content, window, app);
    if (auto const* heading_block = std::get_if<markdown::Heading>(&block))
        return heading(id, *heading_block, window, app);
    if (auto const* item = std::get_if<markdown::ListItem>(&block))
        return list_item(id, *item, window, app);
    if (auto const* code = std::get_if<markdown::CodeBlock>(&block))
        return code_block(id, *code, window);
    if (auto const* table_block = std::get_if<markdown::Table>(&block))
        return table(id, index, *table_block, options, window, app);
    // The rule is the one alternative left after the tests above. A new kind without its own
    // branch would be drawn as a rule.
    return rule(app);
}

} // namespace

// A list item at index 3 under the prefix "msg" gets "msg-3-li". Appending blocks leaves the
// earlier ids alone, but inserting one renumbers those after it, and state kept under the old ids
// does not follow. An index past the end or a rule gives no id.
std::optional<std::string> markdown_block_id(
    std::string const& prefix, std::span<MarkdownBlock const> blocks, std::size_t index)
{
    if (index >= blocks.size())
        return std::nullopt;
    auto const* tag = block_tag(blocks[index]);
    if (!tag)
        return std::nullopt;
    return prefix + "-" + std::to_string(index) + "-" + tag;
}

// The first match wins: the last block gets 0, an item followed by an item 3, a heading 4, and
// other pairs 10. An item followed by a paragraph therefore gets 10.
float markdown_block_gap(MarkdownBlock const& block, MarkdownBlock const* next)
{
    if (!next)
        return 0;
    if (std::holds_alternative<markdown::ListItem>(block) && std::holds_alternative<markdown::ListItem>(*next))
        return 3;
    if (std::holds_alternative<markdown::Heading>(block))
        return 4;
    return 10;
}

gui::AnyElement markdown_block(std::string const& prefix, std::span<MarkdownBlock const> blocks, std::size_t index,
    MarkdownOptions const& options, gui::Window& window, gui::App& app)
{
    if (index >= blocks.size())
        return gui::AnyElement(gui::div());
    auto const& block = blocks[index];
    // The gap depends on the following block, which is why the whole list is passed in and not
    // just one block.
    auto const* next = index + 1 < blocks.size() ? &blocks[index + 1] : nullptr;
    auto wrapper = gui::div();
    wrapper.w_full().min_w(gui::px(0)).pb(design_px(markdown_block_gap(block, next)));
    // Depth widens the padding but does not add bars: depth 2 gives 20 design pixels and still one
    // bar. The muted colour is meant for text that sets none of its own; headings and code bodies
    // set theirs.
    if (auto const depth = quote_depth_of(block); depth > 0)
        wrapper.pl(design_px(static_cast<float>(depth) * quote_padding_px))
            .border_l(gui::px(2))
            .border_color(theme_color(&ThemePalette::border, app))
            .text_color(theme_color(&ThemePalette::text_muted, app));
    // The index was checked above, so only a rule ends up with the empty string, and its element
    // takes no id.
    auto const id = markdown_block_id(prefix, blocks, index).value_or(std::string());
    wrapper.child(block_element(id, index, block, options, window, app));
    return gui::AnyElement(std::move(wrapper));
}

gui::AnyElement markdown_document(std::string const& prefix, std::span<MarkdownBlock const> blocks,
    MarkdownOptions const& options, gui::Window& window, gui::App& app)
{
    std::vector<gui::AnyElement> wrappers;
    wrappers.reserve(blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i)
        wrappers.push_back(markdown_block(prefix, blocks, i, options, window, app));
    auto column = column_box();
    column.w_full().min_w(gui::px(0)).children(std::move(wrappers));
    return gui::AnyElement(std::move(column));
}

gui::AnyElement markdown_view(
    std::string const& prefix, std::span<MarkdownBlock const> blocks, gui::Window& window, gui::App& app)
{
    return markdown_document(prefix, blocks, MarkdownOptions {}, window, app);
}

} // namespace kovex::kit
