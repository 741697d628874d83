// One side of the level 2 book: its column labels and its rows, each with a size bar behind
// the text, the cursor's highlight and a click that stages an order at the row's price.
#include <kovex/features/level2/level2_view.h>

#include <kovex/app/shortcuts/shortcut_catalog.h>
#include <kovex/core/format.h>
#include <kovex/features/shared/shared_rows.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace kovex::features::level2 {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

namespace {

constexpr std::string_view stage_order_tooltip = "Stage Order";

// The least width of a compact size cell: room for a size of three digits.
constexpr float compact_size_least = 30;

// The cells in the side's order: market maker, size, price on the bid side, mirrored on the ask
// side; no market maker when compact.
void lay_out_cells(gui::Div& row, BookSide side, bool compact, gui::Div mmid, gui::Div size, gui::Div price)
{
    row.flex().flex_row().w_full().items_center().gap(design_px(8)).p_x(design_px(compact ? 8 : 12));
    // A text wider than its cell is cut with "…" after its start, never clipped to its end digits.
    mmid = kit::truncated(std::move(mmid));
    size = kit::truncated(std::move(size));
    price = kit::truncated(std::move(price));
    // Where the room is short, the price gives way before the size goes below a few digits.
    mmid.flex_1().min_w(design_px(0));
    if (compact)
        size.flex_1().min_w(design_px(compact_size_least));
    else
        size.w(design_px(52)).flex_grow(0).flex_shrink(1);
    size.flex().justify_end();
    price.w(design_px(60)).flex_grow(0).flex_shrink(1).flex();
    if (side == BookSide::Bid) {
        price.justify_end();
        if (!compact)
            row.child(std::move(mmid));
        row.child(std::move(size)).child(std::move(price));
    } else {
        mmid.flex().justify_end();
        row.child(std::move(price)).child(std::move(size));
        if (!compact)
            row.child(std::move(mmid));
    }
}

gui::Div row_layout(BookSide side, bool compact, gui::Div mmid, gui::Div size, gui::Div price)
{
    auto row = gui::div();
    lay_out_cells(row, side, compact, std::move(mmid), std::move(size), std::move(price));
    return row;
}

gui::Div column_label(std::string text, gui::App& app)
{
    auto label = gui::div();
    label.text_size(design_px(11))
        .font_weight(500)
        .text_color(theme_color(&ThemePalette::icon, app))
        .child(std::move(text));
    return label;
}

} // namespace

gui::AnyElement render_level2_side_labels(Level2View const& view, BookSide side, gui::App& app)
{
    auto row = row_layout(side, view.compact, column_label("MMID", app), column_label("Size", app),
        column_label(side == BookSide::Bid ? "Bid" : "Ask", app));
    row.h(design_px(28)).border_b(design_px(1)).border_color(theme_color(&ThemePalette::border, app));
    return gui::AnyElement(std::move(row));
}

gui::AnyElement render_level2_side_row(Level2View const& view, BookSide side, std::size_t index,
    gui::WeakEntity<Level2View> const& self, gui::Window& window, gui::App& app)
{
    auto const& rows = side == BookSide::Bid ? view.book.bids : view.book.asks;
    auto cell = gui::div();
    cell.flex_1().min_w(design_px(0)).h(design_px(24)).overflow_hidden();
    if (side == BookSide::Bid)
        cell.border_r(design_px(1)).border_color(theme_color(&ThemePalette::border, app));
    if (index >= rows.size())
        return gui::AnyElement(std::move(cell));
    auto const& row = rows[index];
    bool const bid = side == BookSide::Bid;
    auto const side_color = theme_color(bid ? &ThemePalette::up : &ThemePalette::down, app);
    double const max = bid ? view.book.max_bid_size : view.book.max_ask_size;
    double const fraction = max > 0 ? std::clamp(row.size / max, 0.0, 1.0) : 0.0;

    gui::ElementId const id(bid ? "l2-bid" : "l2-ask", index);
    auto line = gui::div();
    line.id(id)
        .relative()
        .size_full()
        .text_size(design_px(12))
        .border_b(design_px(1))
        .border_color(theme_color(&ThemePalette::surface_muted, app))
        .cursor(gui::CursorStyle::PointingHand)
        .hover(kit::state_style::hover_bg(app));
    bool const at_cursor
        = view.keyboard_locked && view.cursor && view.cursor->side == side && view.cursor->row == index;
    if (at_cursor)
        line.bg(theme_color(&ThemePalette::secondary_active, app));
    auto bar = gui::div();
    bar.absolute()
        .top(design_px(0))
        .bottom(design_px(0))
        .w(gui::relative(static_cast<float>(fraction)))
        .bg(side_color.opacity(0.14F));
    if (bid)
        bar.right(design_px(0));
    else
        bar.left(design_px(0));
    line.child(std::move(bar));

    auto mmid = gui::div();
    mmid.text_color(theme_color(&ThemePalette::text_muted, app)).whitespace_nowrap().child(row.mmid);
    // Numbers never wrap: each cell and its text are then one layout node.
    auto size = gui::div();
    size.text_color(theme_color(&ThemePalette::text, app)).whitespace_nowrap().child(book_size_text(row.size));
    auto price = gui::div();
    price.text_color(side_color)
        .whitespace_nowrap()
        .font_weight(row.price == rows.front().price ? 600 : 400)
        .child(book_price_text(row.price));
    // The line is the row of cells itself: the bar and the overlays it holds are positioned
    // out of the row's flow.
    lay_out_cells(line, side, view.compact, std::move(mmid), std::move(size), std::move(price));
    if (at_cursor)
        line.child(gui::div()
                       .absolute()
                       .inset(design_px(0))
                       .border(design_px(1))
                       .border_color(theme_color(&ThemePalette::focus_ring, app)));
    line.on_click([self, price = row.price, side](gui::ClickEvent const& event, gui::Window&, gui::App& a) {
        int const count = event.keyboard ? 1 : event.click_count();
        self.update(
            a, [&](Level2View& v, gui::Context<Level2View>& cx) { stage_level2_row(v, price, side, count, cx); });
    });
    // The shortcut comes from the fixed catalog: its tooltip is made once, not once per row.
    static kit::TooltipBuilder const stage_order_with_shortcut = shortcut_tooltip(std::string(stage_order_tooltip),
        TabRef { static_cast<std::uint8_t>(app::ShortcutScope::Level2), "stage_order" });
    auto tooltip = window.id() == view.home_window ? stage_order_with_shortcut
                                                   : kit::text_tooltip_builder(std::string(stage_order_tooltip));
    cell.child(with_hover_tooltip(std::move(line), id, std::move(tooltip), window, app));
    return gui::AnyElement(std::move(cell));
}

} // namespace kovex::features::level2
