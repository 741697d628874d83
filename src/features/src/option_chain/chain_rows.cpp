// The option chain's strike rows, quote cells, strike cell, price line and column headers.
#include <kovex/features/option_chain/chain_rows.h>

#include <kovex/app/shortcuts/shortcut_catalog.h>
#include <kovex/core/format.h>
#include <kovex/features/main_view/drag_previews.h>
#include <kovex/features/shared/shared_rows.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/text_cells.h>

#include <fmt/format.h>

#include <cmath>

namespace kovex::features::option_chain {

namespace {

using core::ChainColumn;
using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

gui::Hsla role(std::uint32_t ThemePalette::*member, gui::App& app)
{
    return theme_color(member, app);
}

bool quote_flashing(app::StoredQuote const& quote, gui::Instant now)
{
    return quote.price_seen_at && now - *quote.price_seen_at < std::chrono::milliseconds(300);
}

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

gui::Hsla quote_text_color(std::optional<double> value, app::QuoteTick tick, bool flash, gui::App& app)
{
    if (!value)
        return role(&ThemePalette::text_muted, app);
    if (flash)
        return role(&ThemePalette::text_strong, app);
    if (tick == app::QuoteTick::None)
        return role(&ThemePalette::text, app);
    return role(tick == app::QuoteTick::Up ? &ThemePalette::up : &ThemePalette::down, app);
}

std::optional<double> metric(std::optional<ContractMetrics> const& metrics, bool iv)
{
    if (!metrics || !metrics->metrics)
        return std::nullopt;
    return iv ? metrics->metrics->iv * 100.0 : metrics->metrics->delta;
}

// A cell that takes no input: its text and colour, empty for a scrolled-away slot.
struct PlainCell {
    std::string text;
    gui::Hsla color;
};

// The cell of `column` when it takes no input; none for a bid or ask that stages a leg.
std::optional<PlainCell> plain_cell(
    ChainColumn column, std::uint8_t side, StrikeRowData const& row, StrikeRowContext const& context, gui::App& app)
{
    bool const put = side == cursor_puts_side;
    auto const& stored = put ? row.put_quote : row.call_quote;
    auto const& quote = stored.quote;
    auto const& metrics = put ? row.put_metrics : row.call_metrics;
    bool const flash = quote_flashing(stored, context.now);
    auto const muted = role(&ThemePalette::text_muted, app);
    switch (column) {
    case ChainColumn::Delta: return PlainCell { core::format_opt_fixed(metric(metrics, false), 4), muted };
    case ChainColumn::Iv: return PlainCell { core::format_opt_fixed(metric(metrics, true), 2), muted };
    case ChainColumn::OpenInterest: return PlainCell { core::format_opt_int(std::nullopt), muted };
    case ChainColumn::Volume: return PlainCell { core::format_opt_int(quote.volume), muted };
    case ChainColumn::Last: {
        auto const last = core::quote_price(quote);
        auto const color = !last ? muted : role(flash ? &ThemePalette::text_strong : &ThemePalette::text, app);
        return PlainCell { core::format_opt_fixed(last, 2), color };
    }
    case ChainColumn::Bid:
    case ChainColumn::Ask: {
        bool const bid = column == ChainColumn::Bid;
        auto const value = bid ? quote.bid : quote.ask;
        if (value && (put ? row.put : row.call))
            return std::nullopt;
        return PlainCell { core::format_opt_fixed(value, 2),
            quote_text_color(value, bid ? stored.bid_tick : stored.ask_tick, flash, app) };
    }
    }
    return PlainCell {};
}

gui::Div quote_action_cell(ChainColumn column, std::uint8_t side, StrikeRowData const& row,
    StrikeRowContext const& context, gui::Window& window, gui::App& app)
{
    bool const put = side == cursor_puts_side;
    bool const bid = column == ChainColumn::Bid;
    auto const& stored = put ? row.put_quote : row.call_quote;
    auto const value = bid ? stored.quote.bid : stored.quote.ask;
    auto const color
        = quote_text_color(value, bid ? stored.bid_tick : stored.ask_tick, quote_flashing(stored, context.now), app);
    std::string id = std::string(put ? "p" : "c") + (bid ? "bid" : "ask");
    return render_quote_action_cell(
        id, value, color, row.strike, put ? row.put : row.call, put, bid, context, window, app);
}

// A run of neighbouring cells that take no input and share one minimum width, as one element:
// each cell grows alike from nothing and is never narrower than that minimum, so together they
// take what that many such cells would, split evenly; the text sits at each cell's end before
// the cell's right padding.
gui::AnyElement plain_run(std::vector<gui::TextCell> cells, float min_px, gui::Window& window)
{
    auto const count = static_cast<float>(cells.size());
    gui::TextCellsLook look;
    look.padding_right = design_px(7);
    look.clip = false;
    look.split_evenly = true;
    auto run = gui::text_cells(std::move(cells), look);
    // Each text centred on a line as tall as the row inside its bottom border.
    auto const line = design_px(28).to_pixels(window.rem_size()) - 1;
    run.flex_grow(count)
        .flex_shrink(1)
        .flex_basis(gui::Length(gui::relative(0)))
        .min_w(design_px(min_px * count))
        .h_full()
        .text_right()
        .whitespace_nowrap()
        .line_height(gui::px(line));
    return gui::AnyElement(std::move(run));
}

gui::Div side_cells(
    std::uint8_t side, StrikeRowData const& row, StrikeRowContext const& context, gui::Window& window, gui::App& app)
{
    auto cells = kit::row_box();
    auto const& order = side == cursor_calls_side ? context.columns.calls : context.columns.puts;
    auto const& hidden = context.hidden_slots[side];
    std::vector<gui::TextCell> run;
    float run_min = 0;
    auto const flush = [&] {
        if (run.empty())
            return;
        cells.child(plain_run(std::move(run), run_min, window));
        run.clear();
    };
    for (std::size_t slot = 0; slot < order.size(); ++slot) {
        auto const column = order[slot];
        if (column_dropped(column, context.show_oi, context.show_volume, context.show_last))
            continue;
        // A scrolled-away slot keeps its width, without a text.
        auto plain = hidden[slot] ? std::optional(PlainCell {}) : plain_cell(column, side, row, context, app);
        if (!plain) {
            flush();
            cells.child(quote_action_cell(column, side, row, context, window, app));
            continue;
        }
        float const min_px = chain_column_width(column);
        if (!run.empty() && min_px != run_min)
            flush();
        run_min = min_px;
        gui::TextCell cell;
        cell.text = std::move(plain->text);
        cell.color = plain->color;
        run.push_back(std::move(cell));
    }
    flush();
    return cells;
}

gui::AnyElement render_half(
    std::uint8_t side, StrikeRowData const& row, StrikeRowContext const& context, gui::Window& window, gui::App& app)
{
    auto half = side_container(side_cells(side, row, context, window, app), side, context.side_offsets[side]);
    bool const put = side == cursor_puts_side;
    if (context.underlying_price) {
        bool const itm = put ? row.strike > *context.underlying_price : *context.underlying_price > row.strike;
        if (itm)
            half.bg(role(&ThemePalette::hover_bg, app));
    }
    if (context.cursor_side == side && context.cursor_strike == row.strike)
        half.bg(role(&ThemePalette::secondary_active, app));
    auto const& symbol = put ? row.put : row.call;
    if (symbol) {
        half.id(gui::ElementId(fmt::format("oc-drag-{}-{}", put ? "p" : "c", strike_id_text(row.strike))))
            .cursor(gui::CursorStyle::OpenHand)
            .on_drag(
                ContractDrag { std::make_shared<std::string const>(*symbol), context.underlying, context.chain_id },
                contract_drag_preview);
    }
    return gui::AnyElement(std::move(half));
}

gui::AnyElement strike_cell(double strike, StrikeRowContext const& context, gui::App& app)
{
    bool const cursor_row = context.cursor_side != no_cursor_side && context.cursor_strike == strike;
    bool const atm = context.atm_strike && *context.atm_strike == strike;
    auto cell = kit::row_box();
    cell.w(design_px(72))
        .h(design_px(22))
        .flex_shrink_0()
        .justify_center()
        .border(gui::px(1))
        .rounded(design_px(4))
        .border_color(
            role(cursor_row ? &ThemePalette::focus_ring : (atm ? &ThemePalette::accent : &ThemePalette::border), app))
        .bg(role(atm ? &ThemePalette::up_bg : &ThemePalette::surface, app))
        .font_weight(atm ? 600 : 500)
        .text_color(role(atm ? &ThemePalette::accent : &ThemePalette::text, app))
        .child(strike_cell_text(strike));
    return gui::AnyElement(std::move(cell));
}

} // namespace

gui::Div side_container(gui::Div cells, std::uint8_t side, float offset)
{
    // Unscrolled, the cells' own box clips them: one box a side instead of two for every row.
    if (offset == 0) {
        cells.flex_1().min_w(gui::px(0)).h_full().overflow_x_hidden();
        if (side == cursor_calls_side)
            cells.justify_end();
        return cells;
    }
    cells.w_full().h_full().relative();
    if (side == cursor_calls_side)
        cells.left(gui::px(offset)).justify_end();
    else
        cells.left(gui::px(-offset));
    auto outer = gui::div();
    outer.flex().flex_1().min_w(gui::px(0)).h_full().overflow_x_hidden().child(std::move(cells));
    return outer;
}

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
        if (hidden[slot]) {
            cells.child(std::move(cell));
            continue;
        }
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
                    auto const& order_now = puts ? v.columns.puts : v.columns.calls;
                    for (std::size_t from = 0; from < order_now.size(); ++from)
                        if (order_now[from] == drag.column) {
                            move_chain_column(v, side, from, slot, vcx);
                            return;
                        }
                });
            });
        cells.child(std::move(cell));
    }
    return cells;
}

gui::Div render_quote_action_cell(std::string_view column_id, std::optional<double> price, gui::Hsla color,
    double strike, std::optional<std::string> const& contract, bool is_put, bool sell, StrikeRowContext const& context,
    gui::Window& window, gui::App& app)
{
    auto cell = cell_box(sell ? ChainColumn::Bid : ChainColumn::Ask);
    cell.text_color(color).child(core::format_opt_fixed(price, 2));
    if (!price || !contract)
        return cell;
    gui::ElementId const id(fmt::format("oc-{}-{}", column_id, strike_id_text(strike)));
    // The leg is made at the click from what this frame shows: hundreds of cells are drawn for
    // every click.
    cell.id(id)
        .cursor(gui::CursorStyle::PointingHand)
        .rounded(design_px(4))
        .hover(gui::styled().bg(role(sell ? &ThemePalette::down_bg : &ThemePalette::up_bg, app)))
        .on_click([names = context.leg_names, contract = *contract, strike, is_put, sell, price,
                      self = context.chain_view](gui::ClickEvent const& event, gui::Window&, gui::App& a) {
            auto intent
                = build_leg_intent(names->underlying, names->expiry_label, strike, contract, is_put, sell, price);
            intent.repeat_click = !event.keyboard && event.click_count() >= 2;
            self.update(a, [&](OptionChainView& v, gui::Context<OptionChainView>& vcx) { emit_leg(v, intent, vcx); });
        });
    // The tooltip, with the action's key, is made when it shows.
    kit::TooltipBuilder tooltip = [sell](gui::Window& w, gui::App& a) {
        return shortcut_tooltip(sell ? "Sell at bid" : "Buy at ask",
            TabRef { static_cast<std::uint8_t>(app::ShortcutScope::OptionChain), sell ? "sell_at_bid" : "buy_at_ask" })(
            w, a);
    };
    return with_hover_tooltip(std::move(cell), id, std::move(tooltip), window, app);
}

// The row sets the numbers' font once for all its cells.
gui::AnyElement render_strike_row(
    StrikeRowData const& row, StrikeRowContext const& context, gui::Window& window, gui::App& app)
{
    auto line = kit::row_box();
    line.w_full()
        .h(design_px(28))
        .p_x(design_px(7))
        .border_b(gui::px(1))
        .border_color(role(&ThemePalette::surface_muted, app))
        .text_size(design_px(12))
        .font_family(context.data_font)
        .font_features(kit::tabular_nums_features())
        .child(render_half(cursor_calls_side, row, context, window, app))
        .child(strike_cell(row.strike, context, app))
        .child(render_half(cursor_puts_side, row, context, window, app));
    return gui::AnyElement(std::move(line));
}

gui::AnyElement render_price_line(double price, gui::App& app)
{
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
                   .child(core::format_opt_fixed(price, 2)))
        .child(rule());
    return gui::AnyElement(std::move(line));
}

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
