// The level 2 widget's frame: the symbol header with its search, then one virtual list under one
// scrollbar holding the best bid and ask with the share of displayed size and the order book's
// two side tables row by row; the waiting state, the width probe of the compact layout and the
// canvas search card.
#include <kovex/features/level2/level2_view.h>

#include <kovex/app/perf/perf_names.h>
#include <kovex/app/perf/perf_scope.h>
#include <kovex/core/format.h>
#include <kovex/features/shared/symbol_widget_frame.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/failed_state.h>
#include <kovex/kit/prim/scroll/scrollbar.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/bounds_probe.h>
#include <gui/elements/div.h>
#include <gui/elements/variable_list.h>

#include <cmath>

namespace kovex::features::level2 {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

namespace {

// `best` is null for a side without rows. The box then keeps its place with an empty market maker
// and the absent mark for both price and size.
gui::Div best_quote_box(BookRow const* best, BookSide side, bool compact, gui::App& app)
{
    bool const bid = side == BookSide::Bid;
    auto const color = theme_color(bid ? &ThemePalette::up : &ThemePalette::down, app);
    auto const muted = theme_color(&ThemePalette::text_muted, app);
    auto top = kit::row_box();
    top.w_full().justify_between().gap(design_px(6)).text_size(design_px(11));
    top.child(gui::div().font_weight(600).text_color(color).child(std::string(bid ? "Best bid" : "Best ask")));
    top.child(kit::truncated(gui::div()).text_color(muted).child(best ? best->mmid : std::string()));
    auto bottom = kit::row_box();
    bottom.w_full().justify_between().items_baseline().gap(design_px(6)).flex_wrap();
    // A box narrower than its price or size cuts them with "…" after their start.
    bottom.child(kit::truncated(gui::div())
                     .min_w(design_px(0))
                     .text_size(design_px(16))
                     .font_weight(600)
                     .text_color(theme_color(&ThemePalette::text, app))
                     .child(best ? book_price_text(best->price) : std::string(core::absent_mark)));
    bottom.child(kit::truncated(gui::div())
                     .min_w(design_px(0))
                     .text_size(design_px(12))
                     .text_color(muted)
                     .child(best ? "\u00d7 " + book_size_text(best->size) : std::string(core::absent_mark)));
    auto box = kit::column_box();
    // Growing from a zero minimum width lets the two boxes share the row and shrink together,
    // instead of one long price pushing the other box out.
    box.flex_1()
        .min_w(design_px(0))
        .overflow_hidden()
        .gap(design_px(2))
        .p_x(design_px(compact ? 8 : 10))
        .p_y(design_px(8))
        .rounded(design_px(6))
        .bg(theme_color(bid ? &ThemePalette::up_bg : &ThemePalette::down_bg, app))
        .border(design_px(1))
        .border_color(color.opacity(0.35F))
        .child(std::move(top))
        .child(std::move(bottom));
    return box;
}

gui::Div summary(Level2View const& view, gui::App& app)
{
    auto const pad = design_px(view.compact ? 8 : 12);
    auto boxes = kit::row_box();
    boxes.w_full().gap(design_px(8));
    // split_book puts the best row first, so `front()` is the best quote. The emptiness test
    // guards the call, as `front()` of an empty vector is undefined.
    boxes.child(
        best_quote_box(view.book.bids.empty() ? nullptr : &view.book.bids.front(), BookSide::Bid, view.compact, app));
    boxes.child(
        best_quote_box(view.book.asks.empty() ? nullptr : &view.book.asks.front(), BookSide::Ask, view.compact, app));
    // One share drives both the bar and the labels, so they cannot disagree: 0.75 draws the bid
    // part at three quarters of the width and passes 75 and 25 to the two percent texts.
    double const share = bid_share(view.book);
    auto bar = kit::row_box();
    bar.w_full().h(design_px(6)).gap(design_px(2));
    bar.child(gui::div()
                  .h_full()
                  .w(gui::relative(static_cast<float>(share)))
                  .rounded(design_px(3))
                  .bg(theme_color(&ThemePalette::up, app)));
    // The ask part takes whatever width is left instead of its own percentage. Two percentages
    // adding up to 100 plus the gap between them would be wider than the row.
    bar.child(gui::div().h_full().flex_1().rounded(design_px(3)).bg(theme_color(&ThemePalette::down, app)));
    auto labels = kit::row_box();
    labels.w_full().justify_between().text_size(design_px(11));
    labels.child(gui::div()
                     .text_color(theme_color(&ThemePalette::up, app))
                     .child("Bids " + core::format_opt_percent(100 * share, 1)));
    labels.child(gui::div()
                     .text_color(theme_color(&ThemePalette::down, app))
                     .child(core::format_opt_percent((1 - share) * 100, 1) + " Asks"));
    auto block = kit::column_box();
    block.w_full().gap(design_px(4)).child(std::move(bar)).child(std::move(labels));
    auto column = kit::column_box();
    column.w_full().p_x(pad).pt(pad).gap(design_px(8)).child(std::move(boxes)).child(std::move(block));
    return column;
}

// Half of a two-column line. Only the bid half draws a border, on its right, so there is a single
// divider. The bid cells of the book rows draw the same one, which carries the line on down the
// table.
gui::Div side_cell(gui::AnyElement content, bool bid, gui::App& app)
{
    auto cell = gui::div();
    cell.flex_1().min_w(design_px(0)).overflow_hidden().child(std::move(content));
    if (bid)
        cell.border_r(design_px(1)).border_color(theme_color(&ThemePalette::border, app));
    return cell;
}

gui::Div empty_side(std::string text, gui::App& app)
{
    auto line = kit::row_box();
    line.w_full()
        .h(design_px(48))
        .justify_center()
        .text_size(design_px(12))
        .text_color(theme_color(&ThemePalette::text_muted, app))
        .child(std::move(text));
    return line;
}

// The order book's head: its caption, the two tables' column labels, and the line of a side
// without rows.
gui::Div book_head(Level2View const& view, gui::App& app)
{
    // The same padding as in the summary, so the caption lines up with the quote boxes in both
    // layouts.
    auto const pad = design_px(view.compact ? 8 : 12);
    auto caption = gui::div();
    caption.p_x(pad).child(gui::div()
                               .w_full()
                               .pt(gui::rems(0.25F))
                               .text_size(design_px(11))
                               .font_weight(600)
                               .text_color(theme_color(&ThemePalette::icon, app))
                               .child(std::string("Order book")));
    auto labels = kit::row_box();
    labels.w_full()
        .items_start()
        .border_t(design_px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .child(side_cell(render_level2_side_labels(view, BookSide::Bid, app), true, app))
        .child(side_cell(render_level2_side_labels(view, BookSide::Ask, app), false, app));
    auto head = kit::column_box();
    head.w_full().gap(design_px(6)).pb(design_px(6)).child(std::move(caption)).child(std::move(labels));
    // The extra line appears when a side has no rows. The side that has rows gets a blank cell, so
    // the note stays under its own column.
    if (view.book.bids.empty() || view.book.asks.empty()) {
        auto empties = kit::row_box();
        empties.w_full().items_start();
        empties.child(side_cell(
            view.book.bids.empty() ? gui::AnyElement(empty_side("No bids", app)) : gui::AnyElement(gui::div()), true,
            app));
        empties.child(side_cell(
            view.book.asks.empty() ? gui::AnyElement(empty_side("No asks", app)) : gui::AnyElement(gui::div()), false,
            app));
        head.child(std::move(empties));
    }
    return head;
}

// One list item draws the same row number of both sides. Past the end of the shorter side
// render_level2_side_row returns a bare cell, so with 10 bids and 4 asks rows 4 to 9 keep an empty
// right half and the columns stay aligned.
gui::AnyElement book_row(Level2View const& view, std::size_t row, gui::WeakEntity<Level2View> const& self,
    gui::Window& window, gui::App& app)
{
    auto line = kit::row_box();
    line.w_full()
        .items_start()
        .child(render_level2_side_row(view, BookSide::Bid, row, self, window, app))
        .child(render_level2_side_row(view, BookSide::Ask, row, self, window, app));
    return gui::AnyElement(std::move(line));
}

// The list holds the summary, the head and one item per row of the longer side; the summary and
// the head are measured again every frame, as their texts and the compact layout change.
void sync_body_items(Level2View& view)
{
    auto& list = view.body_list;
    // The list keeps its own item count between frames, so it has to be brought in line with the
    // book each time.
    auto const wanted = level2_first_row_item + level2_list_rows(view);
    auto const count = list.item_count();
    // Items are added or dropped only at the end, so those before keep their place. With 15 items
    // held and 12 wanted, the call is splice(12, 3, 0). The two comparisons also keep the unsigned
    // subtractions from wrapping.
    if (wanted > count)
        list.splice(count, 0, wanted - count);
    else if (wanted < count)
        list.splice(wanted, count - wanted, 0);
    // Only the leading items need this, as a book row has a fixed height.
    for (std::size_t item = 0; item < level2_first_row_item; ++item)
        list.remeasure(item);
}

// "l2-scroll" scrolls the summary and the book together under the kit's vertical bar.
gui::Div book_body(Level2View& view, gui::WeakEntity<Level2View> const& self)
{
    // Has to run before the list is built, or the list would ask for rows the book no longer has
    // and leave out new ones.
    sync_body_items(view);
    // The callback holds a weak handle and reads the view when an item is asked for. It must not
    // capture `view` by reference, since it can outlive this call.
    auto list
        = gui::variable_list("l2-scroll", view.body_list, [self](std::size_t item, gui::Window& window, gui::App& app) {
              auto const entity = self.upgrade();
              if (!entity)
                  return gui::AnyElement(gui::div());
              auto const& v = entity->read(app);
              // Items 0 and 1 are the summary and the head. Later items subtract
              // level2_first_row_item to get their book row, the reverse of what scroll_to_cursor
              // adds, so the two must change together.
              if (item == 0) {
                  auto top = summary(v, app);
                  top.pb(design_px(12));
                  return gui::AnyElement(std::move(top));
              }
              if (item == 1)
                  return gui::AnyElement(book_head(v, app));
              return book_row(v, item - level2_first_row_item, self, window, app);
          });
    list.size_full();
    // The bar is bound to the list's own scroll handle, so dragging it and scrolling the list move
    // one shared position.
    auto bar = kit::scroll_binding_for_scroll_handle(view.body_list.scroll());
    bar.id = gui::ElementId("l2-v-scrollbar");
    bar.axes = kit::ScrollbarAxes::Vertical;
    // The bar lies in a layer over the list and takes no width from the rows. The layer is placed
    // against the body, which is why the body is `relative`.
    auto layer = gui::div();
    layer.absolute().inset(design_px(0)).child(std::move(bar).into_element());
    auto body = gui::div();
    body.id("l2-body").relative().size_full().child(std::move(list)).child(std::move(layer));
    return body;
}

// The detail of a refusal that came without the server's own text.
constexpr std::string_view rejected_detail = "The server refused the subscription.";

// Shown while the book has no rows and no refusal is known for the symbol.
gui::Div waiting(std::string const& symbol, gui::App& app)
{
    auto body = kit::column_box();
    body.size_full()
        .items_center()
        .justify_center()
        .gap(design_px(4))
        .p(design_px(16))
        .child(gui::div()
                   .text_size(design_px(13))
                   .font_weight(500)
                   .text_color(theme_color(&ThemePalette::text, app))
                   .child(std::string("No depth yet")))
        .child(gui::div()
                   .text_size(design_px(12))
                   .text_color(theme_color(&ThemePalette::text_muted, app))
                   .child("Waiting for Level 2 quotes for " + symbol));
    return body;
}

} // namespace

// Builds the frame from the view's fields and picks one of three bodies: the refusal, the waiting
// text or the book. The choice depends on the rows first, so a book with rows is drawn even if a
// refusal is stored.
gui::AnyElement Level2View::render(gui::Window& window, gui::Context<Level2View>& cx)
{
    auto& app = cx.app();
    auto scope = app::perf_scope_start(app::perf_name::level2, app.clock());
    auto self = cx.weak_entity();
    auto root = symbol_widget_root("level2", app);
    // Canvas mode leaves out the header and with it the search field. The search then appears as a
    // card, added at the end of this method.
    if (!canvas_mode)
        root.child(symbol_widget_header(symbol, search, "kovex::features::level2", "level 2 search", app));
    auto area = gui::div();
    // `relative` makes the area the frame for the absolute probe. The zero minimum height lets it
    // shrink to the room left, so the list inside scrolls instead of stretching the widget.
    area.relative().w_full().flex_1().min_h(design_px(0));
    // Copied by value, so the probe compares the measured width with the layout this frame was
    // really drawn in, even if the view's flag has changed since.
    bool const drawn_compact = compact;
    // An empty absolute element that fills the area: it reports the area's size without taking
    // part in the layout.
    auto probe = gui::bounds_probe(gui::AnyElement(gui::div().absolute().size_full()),
        [self, drawn_compact](gui::Bounds bounds, gui::Window& window, gui::App&) {
            float const width = bounds.size.width;
            // The limit is in rems, so it moves with the rem size. A NaN width counts as wide, not
            // as narrow.
            bool const narrow = !std::isnan(width) && width < level2_compact_rems * window.rem_size();
            // Without this return every frame would schedule another one, as set_level2_compact
            // asks for a redraw each time it is called.
            if (narrow == drawn_compact)
                return;
            // The width is known only while this frame is already being built with the old layout,
            // so the switch waits for the next one.
            window.on_next_frame([self, narrow](gui::Window&, gui::App& a) {
                self.update(
                    a, [&](Level2View& v, gui::Context<Level2View>& vcx) { set_level2_compact(v, narrow, vcx); });
            });
        });
    area.child(gui::AnyElement(std::move(probe)));
    // `rejection` can hold an empty text, which is still a refusal and gets the fixed detail. An
    // absent value means no refusal and leads to the waiting text.
    if (book.bids.empty() && book.asks.empty() && rejection) {
        area.child(kit::failed_state(
            "No Level 2 for " + symbol, rejection->empty() ? std::string(rejected_detail) : *rejection, "level2-retry",
            [self](gui::ClickEvent const&, gui::Window&, gui::App& a) {
                self.update(a, [](Level2View& v, gui::Context<Level2View>& vcx) { retry_level2_subscription(v, vcx); });
            },
            window, app));
    } else if (book.bids.empty() && book.asks.empty()) {
        area.child(waiting(symbol, app));
    } else {
        area.child(book_body(*this, self));
    }
    root.child(std::move(area));
    // `search` can be unset, as a view set up without a network handle has none, so it is tested
    // before it is dereferenced.
    if (canvas_mode && search_open && search)
        root.child(symbol_widget_search_card(*search, cx));
    return gui::AnyElement(std::move(root));
}

} // namespace kovex::features::level2
