// The ladder block: the column header, the waiting state before the first last trade, and the
// 401 price rows as a virtual list built from one snapshot per frame, with their size cells,
// working-order chips that drag to another row, cancel marks and the price cell.
#include <kovex/features/active_trader/active_trader_view.h>

#include <kovex/core/format.h>
#include <kovex/core/log.h>
#include <kovex/core/market/quote.h>
#include <kovex/features/main_view/drag_previews.h>
#include <kovex/features/shared/position_log_probe.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>
#include <gui/elements/uniform_list.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kovex::features::active_trader {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

namespace {

// What every row of one frame reads; rows never read a store.
struct LadderSnapshot {
    std::optional<std::int64_t> last;
    std::optional<std::int64_t> best_bid;
    std::optional<std::int64_t> best_ask;
    std::optional<std::int64_t> cursor_row;
    WorkingLevels levels;
    // The ids of the working orders at each level, by side, as this frame draws them.
    std::unordered_map<std::int64_t, std::vector<std::string>> buy_ids;
    std::unordered_map<std::int64_t, std::vector<std::string>> sell_ids;
    gui::WeakEntity<ActiveTraderView> view;
    std::uint64_t ladder_id { 0 };
    // The book's sizes of the ladder's rows, the top row first: one block, not a copy of the
    // book's map, as only the rows' prices are ever looked up.
    std::vector<app::BookSizes> depth;
    double depth_scale { 0 };
    std::int64_t top { 0 };
    bool armed_at_cursor { false };
    bool auto_send { false };
    OrdersColumns columns;
    // Whether the size cells and chips carry position probes (only while the log logs debug).
    bool probes { false };
    // The palette's colours, read once per frame.
    struct Colors {
        gui::Hsla up, down, up_bg, down_bg, up_strong_bg, down_strong_bg, text, text_muted, text_strong, surface_muted,
            hover_bg, warning_strong_bg, secondary_active;
    } colors;
};

constexpr char const* ladder_log_target = "kovex::features::active_trader";

std::optional<std::int64_t> cents_of(std::optional<double> price)
{
    if (!price)
        return std::nullopt;
    return price_cents(*price);
}

std::shared_ptr<LadderSnapshot const> take_snapshot(
    ActiveTraderView const& view, OrdersColumns const& columns, gui::Context<ActiveTraderView>& cx)
{
    auto& app = cx.app();
    auto snapshot = std::make_shared<LadderSnapshot>();
    if (auto const quote = ladder_quote(view, app)) {
        snapshot->last = cents_of(core::quote_price(quote->quote));
        snapshot->best_bid = cents_of(quote->quote.bid);
        snapshot->best_ask = cents_of(quote->quote.ask);
    }
    snapshot->top = view.ladder_top.value_or(ladder_min_top);
    if (view.cursor && view.keyboard_locked)
        snapshot->cursor_row = clamp_to_ladder(*view.cursor, snapshot->top);
    snapshot->armed_at_cursor
        = view.armed_cancel && snapshot->cursor_row && *view.armed_cancel == *snapshot->cursor_row;
    auto const working = working_orders(view, app);
    snapshot->levels = working_order_levels(working);
    for (auto const* order : working)
        if (order->limit_price)
            (order->side == core::OrderSide::Buy ? snapshot->buy_ids
                                                 : snapshot->sell_ids)[price_cents(*order->limit_price)]
                .push_back(order->id);
    snapshot->view = cx.weak_entity();
    snapshot->ladder_id = cx.entity_id().as_u64();
    if (auto const* ladder = app::find_symbol(view.stores.dom.read(app).ladders, view.symbol)) {
        snapshot->depth.resize(static_cast<std::size_t>(ladder_row_count));
        for (auto const& [price, sizes] : ladder->levels) {
            auto const row = snapshot->top - price;
            if (row >= 0 && row < ladder_row_count)
                snapshot->depth[static_cast<std::size_t>(row)] = sizes;
        }
        snapshot->depth_scale = ladder->max_size;
    }
    snapshot->auto_send = view.auto_send;
    snapshot->columns = columns;
    snapshot->probes = core::logger(ladder_log_target)->should_log(spdlog::level::debug);
    auto const c = [&](std::uint32_t ThemePalette::*role) { return theme_color(role, app); };
    snapshot->colors
        = { c(&ThemePalette::up), c(&ThemePalette::down), c(&ThemePalette::up_bg), c(&ThemePalette::down_bg),
              c(&ThemePalette::up_strong_bg), c(&ThemePalette::down_strong_bg), c(&ThemePalette::text),
              c(&ThemePalette::text_muted), c(&ThemePalette::text_strong), c(&ThemePalette::surface_muted),
              c(&ThemePalette::hover_bg), c(&ThemePalette::warning_strong_bg), c(&ThemePalette::secondary_active) };
    return snapshot;
}

// One line, cut with an ellipsis when its column is narrower than the title.
gui::Div header_cell(std::string text, gui::App& app)
{
    auto cell = kit::truncated(gui::div());
    cell.min_w(design_px(0))
        .text_size(design_px(11))
        .font_weight(500)
        .text_color(theme_color(&ThemePalette::icon, app))
        .child(std::move(text));
    return cell;
}

constexpr float ladder_header_height = 28;
constexpr float ladder_row_height = 22;

// The width of the orders columns, in the header, every row and the footer, where their chips
// need no more.
constexpr float orders_column_width = 84;

// The width a size column keeps in a narrow ladder before the chips' words give way; where the
// chips' quantities need more, the size columns give it up and cut their sizes with an ellipsis.
constexpr float size_column_min_width = 30;

// The chip's side padding, the gap to its cancel mark and the mark's padding.
constexpr float chip_padding = 6;
constexpr float chip_gap = 4;
constexpr float mark_padding = 3;

// The five columns shared by the header, the rows and the footer.
gui::Div orders_column(gui::Div cell, float width)
{
    cell.w(gui::px(width)).flex_none().flex().flex_row().items_center().justify_center().gap(design_px(chip_gap));
    return cell;
}
gui::Div bid_column(gui::Div cell)
{
    cell.flex_1().min_w(design_px(0)).overflow_hidden().flex().justify_end().pr(design_px(8));
    return cell;
}
gui::Div price_column(gui::Div cell)
{
    cell.w(design_px(68)).flex_none().flex().justify_center();
    return cell;
}
gui::Div ask_column(gui::Div cell)
{
    cell.flex_1().min_w(design_px(0)).overflow_hidden().flex().justify_start().pl(design_px(8));
    return cell;
}

gui::Div column_header(OrdersColumns const& columns, gui::App& app)
{
    auto row = kit::fixed(kit::row_box());
    row.id("ladder-header")
        .relative()
        .w_full()
        .h(design_px(ladder_header_height))
        .p_x(design_px(6))
        .border_b(design_px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .child(orders_column(header_cell("Buy orders", app), columns.buy))
        .child(bid_column(header_cell("Bid size", app)))
        .child(price_column(header_cell("Price", app)))
        .child(ask_column(header_cell("Ask size", app)))
        .child(orders_column(header_cell("Sell orders", app), columns.sell))
        .child(position_log_probe(ladder_log_target, "active trader ladder header"));
    return row;
}

gui::Div waiting_state(std::string const& symbol, gui::App& app)
{
    // Auto margins centre the texts while there is room and, unlike centring, start them at the
    // top of a body too short for them, where the body clips them: never over the column header.
    auto texts = kit::column_box();
    texts.id("ladder-waiting")
        .flex_none()
        .m_y(gui::auto_length())
        .items_center()
        .gap(design_px(4))
        .child(gui::div()
                   .text_size(design_px(13))
                   .font_weight(500)
                   .text_color(theme_color(&ThemePalette::text, app))
                   .child(std::string("Waiting for a last trade")))
        .child(gui::div()
                   .text_size(design_px(12))
                   .text_color(theme_color(&ThemePalette::text_muted, app))
                   .child("The ladder centers on " + symbol + "'s last price once it prints."));
    auto body = kit::column_box();
    body.flex_1().min_h(design_px(0)).overflow_hidden().items_center().child(std::move(texts));
    return body;
}

// A bid or ask size cell: the size as a whole number on the side's tint, stronger for a bigger
// level; empty for no size. A click places a limit order at the row's price.
gui::Div click_cell(
    std::shared_ptr<LadderSnapshot const> const& snapshot, gui::Div cell, double size, bool bid, std::int64_t price)
{
    auto const side = bid ? core::OrderSide::Buy : core::OrderSide::Sell;
    double const scale = snapshot->depth_scale;
    if (size > 0) {
        float const strength = scale > 0 ? static_cast<float>(0.3 + 0.7 * std::clamp(size / scale, 0.0, 1.0)) : 0.3F;
        cell.bg((bid ? snapshot->colors.up_strong_bg : snapshot->colors.down_strong_bg).opacity(strength))
            .text_color(snapshot->colors.text)
            .child(kit::truncated(gui::div()).min_w(design_px(0)).child(core::format_opt_int(size)));
    }
    if (size > 0) {
        // The hover colours the size text; an empty cell has none to colour.
        gui::StyleRefinement hover;
        hover.text.color = (bid ? snapshot->colors.up : snapshot->colors.down);
        cell.hover(std::move(hover));
    }
    if (snapshot->probes)
        cell.relative().child(position_log_probe(
            ladder_log_target, std::string(bid ? "ladder bid " : "ladder ask ") + std::to_string(price)));
    cell.id(gui::ElementId(bid ? "at-bid" : "at-ask", static_cast<std::uint64_t>(price)))
        .h_full()
        .items_center()
        .cursor(gui::CursorStyle::PointingHand)
        .on_click([view = snapshot->view, price, side](gui::ClickEvent const& event, gui::Window&, gui::App& a) {
            view.update(a, [&](ActiveTraderView& v, gui::Context<ActiveTraderView>& cx) {
                on_price_cell_click(v, event, price, side, cx);
            });
        });
    return cell;
}

// Empty for the most rows, those without orders on the side. Every row has both cells, sized as
// the header's, so that a row with orders keeps its columns where the others have theirs.
gui::Div orders_cell(LadderSnapshot const& snapshot, std::int64_t price, bool buy, gui::App& app)
{
    auto cell = orders_column(gui::div(), buy ? snapshot.columns.buy : snapshot.columns.sell);
    cell.h_full().overflow_hidden();
    auto const& levels = buy ? snapshot.levels.buy : snapshot.levels.sell;
    auto const found = levels.find(price);
    if (found == levels.end() || !(found->second > 0))
        return cell;
    std::uint8_t const side = buy ? 0 : 1;
    auto const colors = order_side_colors(side, app);
    std::string const word = buy ? "BUY" : "SELL";
    LadderOrderDrag const drag { snapshot.ladder_id, price, found->second, side };
    auto chip = gui::div();
    chip.id(gui::ElementId("at-ord-" + word + "-" + std::to_string(price)))
        .h(design_px(16))
        .p_x(design_px(6))
        .rounded(gui::px(9999))
        .min_w(design_px(0))
        .flex_shrink()
        .overflow_hidden()
        .flex()
        .items_center()
        .bg(colors.background)
        .text_color(colors.foreground)
        .font_weight(600)
        .child(kit::truncated(gui::div())
                   .min_w(design_px(0))
                   .child(snapshot.columns.words ? ladder_order_label(found->second, side)
                                                 : core::format_opt_trimmed(found->second)))
        .on_drag(drag, order_drag_preview);
    if (snapshot.probes)
        chip.relative().child(
            position_log_probe(ladder_log_target, "ladder chip " + word + " " + std::to_string(price)));
    auto cancel = gui::div();
    auto hover = kit::state_style::fill(snapshot.colors.down_bg);
    auto const order_side = buy ? core::OrderSide::Buy : core::OrderSide::Sell;
    cancel.id(gui::ElementId("at-ord-x-" + word + "-" + std::to_string(price)))
        .flex_none()
        .p_x(design_px(3))
        .rounded(design_px(3))
        .cursor(gui::CursorStyle::PointingHand)
        .text_color(snapshot.colors.down)
        .hover(std::move(hover))
        .child(std::string("\u00d7"));
    // The press records the orders the mark was drawn for; the click cancels them only while the
    // level still holds them.
    auto const& ids = buy ? snapshot.buy_ids : snapshot.sell_ids;
    auto const drawn_ids = ids.find(price);
    LadderCancelPress drawn { price, order_side,
        drawn_ids == ids.end() ? std::vector<std::string> {} : drawn_ids->second };
    cancel
        .on_mouse_down(gui::MouseButton::Left,
            [view = snapshot.view, drawn](gui::MouseDownEvent const&, gui::Window&, gui::App& a) {
                view.update(a, [&](ActiveTraderView& v, gui::Context<ActiveTraderView>&) { v.cancel_press = drawn; });
            })
        .on_click([view = snapshot.view, drawn](gui::ClickEvent const&, gui::Window&, gui::App& a) {
            view.update(
                a, [&](ActiveTraderView& v, gui::Context<ActiveTraderView>& cx) { cancel_ladder_level(v, drawn, cx); });
        });
    cell.child(std::move(chip)).child(std::move(cancel));
    return cell;
}

gui::AnyElement ladder_row(
    std::shared_ptr<LadderSnapshot const> const& snapshot, std::int64_t price, gui::Window& window, gui::App& app)
{
    auto const& s = *snapshot;
    app::BookSizes sizes;
    if (auto const row = s.top - price; row >= 0 && static_cast<std::size_t>(row) < s.depth.size())
        sizes = s.depth[static_cast<std::size_t>(row)];
    bool const is_last = s.last && *s.last == price;
    auto row = gui::div();
    row.id(gui::ElementId("at-row-" + std::to_string(price)))
        .flex()
        .flex_row()
        .items_center()
        .w_full()
        .h(design_px(ladder_row_height))
        .p_x(design_px(6))
        .text_size(design_px(11))
        .border_b(design_px(1))
        .border_color(s.colors.surface_muted);
    if (s.cursor_row && *s.cursor_row == price)
        row.bg((s.armed_at_cursor ? s.colors.down_bg : s.colors.secondary_active));
    if (auto const* dragged = window.dragged<LadderOrderDrag>();
        dragged && dragged->ladder_id == s.ladder_id && dragged->price_key != price) {
        row.drag_over<LadderOrderDrag>(kit::state_style::fill(order_side_colors(dragged->side, app).background));
    }
    auto const ladder_id = s.ladder_id;
    row.can_drop([ladder_id](gui::Window::Drag const& drag, gui::Window&, gui::App&) {
        if (drag.type != typeid(LadderOrderDrag))
            return false;
        return static_cast<LadderOrderDrag const*>(drag.value.get())->ladder_id == ladder_id;
    });
    row.on_drop<LadderOrderDrag>([view = s.view, price](LadderOrderDrag const& drag, gui::Window& w, gui::App& a) {
        view.update(a, [&](ActiveTraderView& v, gui::Context<ActiveTraderView>& cx) {
            move_working_orders(
                v, drag.side == 0 ? core::OrderSide::Buy : core::OrderSide::Sell, drag.price_key, price, w, cx);
        });
    });

    auto price_cell = price_column(gui::div());
    price_cell.h_full().items_center().bg((is_last ? s.colors.warning_strong_bg : s.colors.hover_bg));
    if (is_last) {
        price_cell.font_weight(600).text_color(s.colors.text_strong);
    } else {
        auto color = s.colors.text_muted;
        if (s.best_bid && price <= *s.best_bid)
            color = s.colors.up;
        else if (s.best_ask && price >= *s.best_ask)
            color = s.colors.down;
        price_cell.font_weight(400).text_color(color);
    }
    price_cell.child(
        kit::truncated(gui::div()).min_w(design_px(0)).child(core::format_opt_fixed(cents_price(price), 2)));

    row.child(orders_cell(s, price, true, app))
        .child(click_cell(snapshot, bid_column(gui::div()), sizes.bid_size, true, price))
        .child(std::move(price_cell))
        .child(click_cell(snapshot, ask_column(gui::div()), sizes.ask_size, false, price))
        .child(orders_cell(s, price, false, app));
    return gui::AnyElement(std::move(row));
}

// The prices of the rows the list builds, logged when they change, so that the probes of the
// rows no longer shown can be told from those shown.
void log_shown_rows(LadderSnapshot const& snapshot, gui::WindowId window, std::size_t first, std::size_t last)
{
    // UI thread only: the range last logged for each ladder in each window.
    static std::map<std::pair<std::uint64_t, std::uint64_t>, std::pair<std::size_t, std::size_t>> logged;
    auto& shown = logged[{ snapshot.ladder_id, window.value }];
    if (shown == std::pair { first, last })
        return;
    shown = { first, last };
    core::logger(ladder_log_target)
        ->debug("ladder shows rows {} to {} in window {}", snapshot.top - static_cast<std::int64_t>(first),
            snapshot.top - static_cast<std::int64_t>(last - 1), window.value);
}

} // namespace

float ladder_column_header_height()
{
    return ladder_header_height;
}

float ladder_text_width(std::string_view text, float size, std::uint16_t weight, gui::Window& window)
{
    if (text.empty())
        return 0;
    std::array<gui::TextRun, 1> runs;
    runs[0].length = text.size();
    runs[0].font.family = "Inter";
    runs[0].font.weight = weight;
    return window.text_system().shape_line(text, design_px(size).to_pixels(window.rem_size()), runs).width();
}

OrdersColumns ladder_orders_columns(WorkingLevels const& levels, float width, gui::Window& window)
{
    auto const px = [&](float design) { return design_px(design).to_pixels(window.rem_size()); };
    float const mark = ladder_text_width("\u00d7", 11, 400, window) + 2 * px(mark_padding);
    // The widest chip of a side, with its word or with its quantity alone, and its cancel mark.
    auto const needs = [&](LevelMap const& side_levels, std::uint8_t side) {
        float whole = 0;
        float quantity = 0;
        for (auto const& [cents, remaining] : side_levels) {
            whole = std::max(whole, ladder_text_width(ladder_order_label(remaining, side), 11, 600, window));
            quantity = std::max(quantity, ladder_text_width(core::format_opt_trimmed(remaining), 11, 600, window));
        }
        // A pixel each side for the rounding of the layout.
        float const around = 2 * px(chip_padding) + px(chip_gap) + mark + 2;
        return std::pair { std::max(px(orders_column_width), whole + around), quantity + around };
    };
    auto const [buy_whole, buy_quantity] = needs(levels.buy, 0);
    auto const [sell_whole, sell_quantity] = needs(levels.sell, 1);
    // What the row leaves the two orders columns beside the price and the size columns' least.
    float const free = width - 2 * px(6) - px(68) - 2 * px(size_column_min_width);
    if (!(width > 0) || free >= buy_whole + sell_whole)
        return { buy_whole, sell_whole, true };
    // Too narrow for the chips' words: the quantities stay, each column takes its share of the room
    // up to its whole width and never less than its quantities need.
    auto const share = [&](float whole, float quantity) { return std::max(quantity, std::min(whole, free / 2)); };
    return { share(buy_whole, buy_quantity), share(sell_whole, sell_quantity), false };
}

gui::Div render_ladder_block(
    ActiveTraderView& view, OrdersColumns const& columns, gui::Window& window, gui::Context<ActiveTraderView>& cx)
{
    auto& app = cx.app();
    anchor_ladder(view, app);
    auto block = kit::column_box();
    // The block takes the height the controls above it leave: its rows give way, down to none,
    // before any control does; its column header stays.
    block.w_full().flex_1().min_h(design_px(ladder_header_height)).child(column_header(columns, app));
    if (!view.ladder_top) {
        block.child(waiting_state(view.symbol, app));
        return block;
    }
    (void)window;
    auto snapshot = take_snapshot(view, columns, cx);
    auto list = gui::uniform_list("ladder-rows", static_cast<std::size_t>(ladder_row_count),
        [snapshot](std::size_t first, std::size_t last, gui::Window& w, gui::App& a) {
            std::vector<gui::AnyElement> rows;
            rows.reserve(last - first);
            if (snapshot->probes && last > first)
                log_shown_rows(*snapshot, w.id(), first, last);
            for (std::size_t i = first; i < last; ++i)
                rows.push_back(ladder_row(snapshot, snapshot->top - static_cast<std::int64_t>(i), w, a));
            return rows;
        });
    list.track_scroll(view.ladder_scroll).w_full().flex_1().min_h(design_px(0));
    auto area = gui::div();
    area.w_full().flex_1().min_h(design_px(0)).flex().flex_col().child(std::move(list));
    area.capture_scroll_wheel([self = cx.weak_entity()](gui::ScrollWheelEvent const&, gui::Window&, gui::App& a) {
        self.update(a, [](ActiveTraderView& v, gui::Context<ActiveTraderView>& vcx) {
            if (v.following) {
                v.following = false;
                vcx.notify();
            }
        });
    });
    block.child(std::move(area));
    return block;
}

} // namespace kovex::features::active_trader
