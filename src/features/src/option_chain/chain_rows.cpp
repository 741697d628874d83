// The option chain's strike rows, quote cells, strike cell, price line and column headers.
#include <kovex/features/option_chain/chain_rows.h>

#include <kovex/features/option_chain/strike_row_element.h>

#include <kovex/core/format.h>
#include <kovex/features/main_view/drag_previews.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <fmt/format.h>

#include <cmath>

namespace kovex::features::option_chain {

namespace {

using core::ChainColumn;
using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// Takes the colour as a pointer to a palette member, so the lookup goes through the theme current
// in the app at the time of the call.
gui::Hsla role(std::uint32_t ThemePalette::*member, gui::App& app)
{
    return theme_color(member, app);
}

// The column's width is only a minimum; flex_1 shares out the space left over. row_half takes its
// minimum from the same chain_column_width, which keeps headers and numbers in step.
gui::Div cell_box(ChainColumn column)
{
    auto cell = kit::row_box();
    cell.flex_1()
        .min_w(design_px(chain_column_width(column)))
        .h_full()
        .justify_end()
        .pr(design_px(7))
        .whitespace_nowrap();
    return cell;
}

// The order of the tests is the priority: an absent value is muted whatever else holds, and a
// flash hides the tick. A bid that has just gone up is drawn strong first and takes the up colour
// once the flash ends.
gui::Hsla quote_text_color(std::optional<double> value, app::QuoteTick tick, bool flash, ChainRowColors const& colors)
{
    if (!value)
        return colors.muted;
    if (flash)
        return colors.strong;
    if (tick == app::QuoteTick::None)
        return colors.text;
    return tick == app::QuoteTick::Up ? colors.up : colors.down;
}

// Absent when there is no entry or the entry has no numbers yet. The volatility is kept as a
// fraction and shown in percent: 0.2534 becomes 25.34, while delta passes through unchanged.
std::optional<double> metric(std::optional<ContractMetrics> const& metrics, bool iv)
{
    if (!metrics || !metrics->metrics)
        return std::nullopt;
    return iv ? metrics->metrics->iv * 100.0 : metrics->metrics->delta;
}

// A chain number with `decimals` decimals: grouped, so that a negative zero has no "-", and the
// absent mark for a NaN or an infinity.
std::string chain_number_text(std::optional<double> value, unsigned decimals)
{
    return core::format_opt_grouped(core::finite_or_absent(value), decimals);
}

// A cell that takes no input: its text and colour, empty for a scrolled-away slot.
struct PlainCell {
    std::string text;
    gui::Hsla color;
};

// The cell of `column` when it takes no input; none for a bid or ask that stages a leg.
std::optional<PlainCell> plain_cell(
    ChainColumn column, std::uint8_t side, StrikeRowData const& row, StrikeRowContext const& context)
{
    bool const put = side == cursor_puts_side;
    auto const& stored = put ? row.put_quote : row.call_quote;
    auto const& quote = stored.quote;
    auto const& metrics = put ? row.put_metrics : row.call_metrics;
    bool const flash = quote_flashing(stored, context.now);
    auto const& colors = context.colors;
    auto const muted = colors.muted;
    switch (column) {
    case ChainColumn::Delta: return PlainCell { chain_number_text(metric(metrics, false), 4), muted };
    case ChainColumn::Iv: return PlainCell { chain_number_text(metric(metrics, true), 2), muted };
    case ChainColumn::OpenInterest: return PlainCell { core::format_opt_int(std::nullopt), muted };
    case ChainColumn::Volume: return PlainCell { core::format_opt_int(quote.volume), muted };
    case ChainColumn::Last: {
        auto const last = core::quote_price(quote);
        // Last has no tick colour of its own, so it only switches between the strong colour in a
        // flash and the plain text colour.
        auto const color = !last ? muted : (flash ? colors.strong : colors.text);
        return PlainCell { core::format_opt_price(last, core::SecurityKind::Option), color };
    }
    case ChainColumn::Bid:
    case ChainColumn::Ask: {
        bool const bid = column == ChainColumn::Bid;
        auto const value = bid ? quote.bid : quote.ask;
        // Returning none sends row_half on to make a clickable cell. That needs both a price and a
        // contract; with either one absent the cell is drawn as plain text and can't stage a leg.
        if (value && (put ? row.put : row.call))
            return std::nullopt;
        return PlainCell { core::format_opt_price(value, core::SecurityKind::Option),
            quote_text_color(value, bid ? stored.bid_tick : stored.ask_tick, flash, colors) };
    }
    }
    return PlainCell {};
}

// The half of one side: its cells, its background and the id it drags its contract by; its bid
// and ask stage legs through the row's input.
StrikeRowHalf row_half(std::uint8_t side, StrikeRowData const& row, std::string const& strike_id,
    StrikeRowContext const& context, StrikeRowInput& input, gui::Pixels rem)
{
    StrikeRowHalf half;
    bool const put = side == cursor_puts_side;
    auto const& order = put ? context.columns.puts : context.columns.calls;
    auto const& hidden = context.hidden_slots[side];
    auto const& stored = put ? row.put_quote : row.call_quote;
    // The second test bounds the writes into the half's cells, however many slots the order has.
    for (std::size_t slot = 0; slot < order.size() && half.count < strike_row_max_cells; ++slot) {
        auto const column = order[slot];
        // A dropped column takes no cell at all, so cells and slots count apart: if slot 0 is
        // dropped, slot 1 fills cell 0. For this reason hidden is read by slot and the cells are
        // written by count.
        if (column_dropped(column, context.show_oi, context.show_volume, context.show_last))
            continue;
        auto& cell = half.cells[half.count++];
        cell.min_width = design_px(chain_column_width(column)).to_pixels(rem);
        // A scrolled-away slot keeps its width, without a text.
        if (hidden[slot])
            continue;
        if (auto plain = plain_cell(column, side, row, context)) {
            cell.text = std::move(plain->text);
            cell.color = plain->color;
            continue;
        }
        // Only a bid or an ask with a price and a contract gets this far, so whatever is not a bid
        // is an ask.
        bool const bid = column == ChainColumn::Bid;
        auto const value = bid ? stored.quote.bid : stored.quote.ask;
        cell.text = core::format_opt_price(value, core::SecurityKind::Option);
        cell.color = quote_text_color(
            value, bid ? stored.bid_tick : stored.ask_tick, quote_flashing(stored, context.now), context.colors);
        // The cell remembers the index of its action in the row's input. Both halves share that
        // input, so the numbering runs on: with bid and ask staged on each side, the calls take 0
        // and 1 and the puts 2 and 3.
        cell.action = static_cast<std::int8_t>(input.action_count);
        auto& action = input.actions[input.action_count++];
        // Side, bid or ask, and strike together keep the ids of a chain's rows apart; the ask of a
        // put gets "oc-pask-" followed by the strike's id.
        action.id = gui::ElementId(std::string(put ? "oc-p" : "oc-c") + (bid ? "bid-" : "ask-") + strike_id);
        // A click on the bid sells and a click on the ask buys.
        action.sell = bid;
        action.put = put;
        // The value is present here, as plain_cell has already dealt with an absent one, so the
        // zero only satisfies the type.
        action.price = value.value_or(0);
    }
    half.offset = context.side_offsets[side];
    if (context.underlying_price) {
        // The same strict comparison as in chain_row_key. The two must agree: if only this one
        // changed, a kept row could hold on to its old background after the price crosses its
        // strike.
        bool const itm = put ? row.strike > *context.underlying_price : *context.underlying_price > row.strike;
        if (itm)
            half.background = context.colors.hover_bg;
    }
    // Comes after the in-the-money background on purpose of order: the cursor's cell side must win
    // where both apply.
    if (context.cursor_side == side && context.cursor_strike == row.strike)
        half.background = context.colors.secondary_active;
    // Without a contract on this side there is nothing to drag, so the id stays unset.
    if (put ? row.put : row.call)
        half.drag_id = gui::ElementId(std::string(put ? "oc-drag-p-" : "oc-drag-c-") + strike_id);
    return half;
}

// Cursor and at-the-money marks can fall on the same strike. The cursor then takes the border,
// while the accent text, the background and the heavier weight still show the at-the-money row.
StrikeRowStrike row_strike(double strike, StrikeRowContext const& context)
{
    bool const cursor_row = context.cursor_side != no_cursor_side && context.cursor_strike == strike;
    bool const atm = context.atm_strike && *context.atm_strike == strike;
    StrikeRowStrike cell;
    cell.text = strike_cell_text(strike);
    auto const& colors = context.colors;
    cell.color = atm ? colors.accent : colors.text;
    cell.background = atm ? colors.up_bg : colors.surface;
    cell.border = cursor_row ? colors.focus_ring : (atm ? colors.accent : colors.border);
    cell.weight = atm ? 600 : 500;
    return cell;
}

// Turns design sizes into pixels for the row element at the window's current rem. The height of 28
// equals that of render_price_line; keep them equal, as the list takes its measure from its first
// row and either kind can stand there.
StrikeRowLook row_look(gui::Pixels rem, ChainRowColors const& colors)
{
    StrikeRowLook look;
    look.height = design_px(28).to_pixels(rem);
    look.padding_x = design_px(7).to_pixels(rem);
    look.cell_padding_right = design_px(7).to_pixels(rem);
    look.strike_width = design_px(72).to_pixels(rem);
    look.strike_height = design_px(22).to_pixels(rem);
    look.radius = design_px(4).to_pixels(rem);
    look.rule = colors.surface_muted;
    look.sell_hover = colors.down_bg;
    look.buy_hover = colors.up_bg;
    return look;
}

} // namespace

// True for less than 300 ms after the price was seen: at 299 ms it still flashes, at 300 ms it
// does not, and a quote with no seen time never does. Callers pass the context's time, so the
// row's key and its colours are judged at the same instant.
bool quote_flashing(app::StoredQuote const& quote, gui::Instant now)
{
    return quote.price_seen_at && now - *quote.price_seen_at < std::chrono::milliseconds(300);
}

// Resolves the colours once for the rows to share. They are also part of ChainRowLook, so a theme
// change that alters one of them clears the kept rows.
ChainRowColors chain_row_colors(gui::App& app)
{
    ChainRowColors colors;
    colors.muted = role(&ThemePalette::text_muted, app);
    colors.text = role(&ThemePalette::text, app);
    colors.strong = role(&ThemePalette::text_strong, app);
    colors.up = role(&ThemePalette::up, app);
    colors.down = role(&ThemePalette::down, app);
    colors.hover_bg = role(&ThemePalette::hover_bg, app);
    colors.secondary_active = role(&ThemePalette::secondary_active, app);
    colors.accent = role(&ThemePalette::accent, app);
    colors.up_bg = role(&ThemePalette::up_bg, app);
    colors.down_bg = role(&ThemePalette::down_bg, app);
    colors.surface = role(&ThemePalette::surface, app);
    colors.focus_ring = role(&ThemePalette::focus_ring, app);
    colors.border = role(&ThemePalette::border, app);
    colors.surface_muted = role(&ThemePalette::surface_muted, app);
    return colors;
}

// Shifts one side's cells by the column scroll. The calls are aligned to their right end, next to
// the strike, and move right; the puts start at the strike and move left. An offset of 64 gives
// left(64) for calls and left(-64) for puts, so on both sides the columns nearest the strike go
// out of view first.
gui::Div side_container(gui::Div cells, std::uint8_t side, float offset)
{
    // Unscrolled, the cells' own box clips them: one box a side instead of two for every row.
    if (offset == 0) {
        cells.flex_1().min_w(gui::px(0)).h_full().overflow_x_hidden();
        if (side == cursor_calls_side)
            cells.justify_end();
        return cells;
    }
    // The left shift only takes effect on a positioned box, hence relative.
    cells.w_full().h_full().relative();
    if (side == cursor_calls_side)
        cells.left(gui::px(offset)).justify_end();
    else
        cells.left(gui::px(-offset));
    // A shifted box would carry its own clip along with it, so an outer box that stays in place
    // does the clipping.
    auto outer = gui::div();
    outer.flex().flex_1().min_w(gui::px(0)).h_full().overflow_x_hidden().child(std::move(cells));
    return outer;
}

// Walks the slots with the same order, drop test and hidden marks as row_half, so that each header
// stands over its numbers. A change to one loop needs the same change in the other.
gui::Div render_header_cells(std::uint8_t side, StrikeRowContext const& context, gui::App& app)
{
    auto cells = kit::row_box();
    bool const puts = side == cursor_puts_side;
    auto const& order = puts ? context.columns.puts : context.columns.calls;
    auto const& hidden = context.hidden_slots[side];
    for (std::size_t slot = 0; slot < order.size(); ++slot) {
        auto const column = order[slot];
        if (column_dropped(column, context.show_oi, context.show_volume, context.show_last))
            continue;
        auto cell = cell_box(column);
        // A scrolled-away header keeps its empty box for the width, but gets no id, label, drag or
        // drop.
        if (hidden[slot]) {
            cells.child(std::move(cell));
            continue;
        }
        // Copied out of the context, because the drag and drop listeners run after this call, when
        // the reference to the context may no longer hold.
        auto self = context.chain_view;
        auto const owner = context.chain_id;
        cell.id(gui::ElementId(fmt::format("oc-th-{}-{}", puts ? "p" : "c", slot)))
            .text_size(design_px(11))
            .font_weight(600)
            .text_color(role(&ThemePalette::icon, app))
            .hover(gui::styled().text_color(role(&ThemePalette::text, app)))
            .cursor(gui::CursorStyle::OpenHand)
            .child(std::string(chain_column_label(column)))
            .on_drag(ChainColumnDrag { column, puts, owner }, chain_column_drag_preview)
            .can_drop([puts, owner, column](gui::Window::Drag const& drag, gui::Window&, gui::App&) {
                // The type test has to come before the cast below, which is only valid for a
                // ChainColumnDrag. A column may then land on another column of the same side and
                // the same chain, not on itself.
                if (drag.type != typeid(ChainColumnDrag))
                    return true;
                auto const* dragged = static_cast<ChainColumnDrag const*>(drag.value.get());
                return dragged->puts == puts && dragged->owner == owner && dragged->column != column;
            });
        cell.drag_over<ChainColumnDrag>(
            gui::styled().bg(role(&ThemePalette::secondary_active, app)).text_color(role(&ThemePalette::text, app)));
        cell.on_drop<ChainColumnDrag>(
            [self, side, slot, puts, owner](ChainColumnDrag const& drag, gui::Window&, gui::App& a) {
                if (drag.puts != puts || drag.owner != owner)
                    return;
                self.update(a, [&](OptionChainView& v, gui::Context<OptionChainView>& vcx) {
                    // Looks the column up in the view's order at the time of the drop, since the
                    // order may have changed after this header was drawn. A column no longer found
                    // there moves nothing.
                    auto const& order_now = puts ? v.columns.puts : v.columns.calls;
                    for (std::size_t from = 0; from < order_now.size(); ++from)
                        if (order_now[from] == drag.column) {
                            move_chain_column(v, side, from, slot, vcx);
                            // Leaves the loop at once, as the move works on the same view whose
                            // order is being read here.
                            return;
                        }
                });
            });
        cells.child(std::move(cell));
    }
    return cells;
}

// The row sets the numbers' font once for all its cells.
gui::AnyElement render_strike_row(
    StrikeRowData const& row, StrikeRowContext const& context, gui::Window& window, gui::App&)
{
    auto const rem = window.rem_size();
    // Filled by both halves and then handed to the element, which shares it with its listeners'
    // state; the halves must be built before it is moved.
    auto input = std::make_shared<StrikeRowInput>();
    input->strike = row.strike;
    input->names = context.leg_names;
    input->chain_view = context.chain_view;
    input->underlying = context.underlying;
    input->chain_id = context.chain_id;
    input->tooltips = context.tooltips;
    input->contracts = { row.call, row.put };
    auto const strike_id = strike_id_text(row.strike);
    // A braced list is evaluated from left to right, so the calls add their actions to the input
    // before the puts do.
    std::array<StrikeRowHalf, 2> halves { row_half(cursor_calls_side, row, strike_id, context, *input, rem),
        row_half(cursor_puts_side, row, strike_id, context, *input, rem) };
    StrikeRowElement line(
        row_look(rem, context.colors), std::move(halves), row_strike(row.strike, context), std::move(input));
    line.text_size(design_px(12)).font_family(context.data_font).font_features(kit::tabular_nums_features());
    return gui::AnyElement(std::move(line));
}

// Draws the price in a small box between two lines that share the remaining width equally. A price
// that is not finite shows the absent mark.
gui::AnyElement render_price_line(double price, gui::App& app)
{
    // Makes a new line at each call, since the row needs two separate elements, one on each side
    // of the price.
    auto rule = [&] { return gui::div().flex_1().h(gui::px(1)).bg(role(&ThemePalette::warning, app)); };
    auto line = kit::row_box();
    line.w_full()
        .h(design_px(28))
        .p_x(design_px(7))
        .gap(design_px(7))
        .border_b(gui::px(1))
        .border_color(role(&ThemePalette::surface_muted, app))
        .child(rule())
        .child(gui::div()
                   .flex_none()
                   .p_x(design_px(6))
                   .border(gui::px(1))
                   .border_color(role(&ThemePalette::warning, app))
                   .rounded(design_px(4))
                   .bg(role(&ThemePalette::warning_bg, app))
                   .text_size(design_px(11))
                   .line_height(design_px(16))
                   .font_weight(600)
                   .text_color(role(&ThemePalette::warning, app))
                   .child(core::format_opt_fixed(core::finite_or_absent(price), 2)))
        .child(rule());
    return gui::AnyElement(std::move(line));
}

// Renders the items from first up to, but not including, last. The end is cut to the item count,
// so a range that lies past the items gives an empty result.
std::vector<gui::AnyElement> render_chain_items(std::size_t first, std::size_t last,
    std::vector<ChainListItem> const& items, StrikeRowContext const& context, gui::Window& window, gui::App& app)
{
    std::vector<gui::AnyElement> elements;
    last = std::min(last, items.size());
    for (auto i = first; i < last; ++i) {
        if (auto const* row = std::get_if<StrikeRowData>(&items[i]))
            elements.push_back(render_strike_row(*row, context, window, app));
        else
            elements.push_back(render_price_line(std::get<double>(items[i]), app));
    }
    return elements;
}

} // namespace kovex::features::option_chain
