// The option chain's frame: the measuring element, the header line with the underlying's price
// and change, the toolbar's two selects, the body by state (loading, failed, empty, or the column
// header and the virtual strike list), and the canvas search card.
#include <kovex/features/option_chain/chain_column_scrollbar.h>
#include <kovex/features/option_chain/chain_row_cache.h>
#include <kovex/features/option_chain/chain_rows.h>
#include <kovex/features/option_chain/option_chain_view.h>

#include <kovex/app/perf/perf_names.h>
#include <kovex/app/perf/perf_scope.h>
#include <kovex/app/shortcuts/shortcut_catalog.h>
#include <kovex/core/format.h>
#include <kovex/features/shared/position_log_probe.h>
#include <kovex/features/shared/shared_rows.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/failed_state.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/scroll/scrollbar.h>
#include <kovex/kit/prim/select/select_dropdown.h>
#include <kovex/kit/prim/spinner.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/canvas.h>
#include <gui/elements/div.h>

#include <fmt/format.h>

#include <cmath>

namespace kovex::features::option_chain {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// Keeps the widget's width and the rem size; a change of either redraws the chain, whose render
// fits the columns again (the widget is drawn from its cache until it is told, and its columns
// would stay fitted to the width it had). It takes no layout room.
gui::AnyElement measuring_element(std::shared_ptr<ChainBounds> bounds_cell, gui::EntityId chain)
{
    // The first callback does all the work and the second, which would draw, is empty; the 0
    // returned is only the value handed from one to the other. The cell is shared with the view,
    // which reads the width and rem back when it fits the columns.
    auto probe = gui::canvas(
        [cell = std::move(bounds_cell), chain](gui::Bounds bounds, gui::Window& window, gui::App& app) {
            auto const width = static_cast<float>(bounds.size.width);
            auto const rem = static_cast<float>(window.rem_size());
            // The comparison is what ends the cycle: the redraw asked for here measures again,
            // finds the same numbers and asks for nothing more. Without it each frame would
            // request another.
            if (width != cell->width || rem != cell->rem) {
                cell->width = width;
                cell->rem = rem;
                app.notify(chain);
                window.refresh();
            }
            return 0;
        },
        [](gui::Bounds, int&, gui::Window&, gui::App&) {});
    // Absolute and full size, so it takes the root's own bounds while the header, toolbar and body
    // are laid out as if it were not there.
    probe.absolute().top(gui::px(0)).left(gui::px(0)).size_full();
    return gui::AnyElement(std::move(probe));
}

// The percentage is taken against the earlier price, which is the price less the change: 105 with
// a change of 5 stands against 100 and gives 5 percent, not 5 / 105.
std::string change_text(std::optional<double> price, std::optional<double> change)
{
    auto const first = core::format_opt_signed(core::finite_or_absent(change), 2);
    std::string second(core::absent_mark);
    // The earlier price is the divisor, so one that is practically zero (a price equal to its
    // change) leaves the absent mark in the brackets. A missing or NaN price or change ends the
    // same way, as a comparison with NaN is false.
    if (price && change && std::abs(*price - *change) >= 2.220446049250313e-16)
        second = core::format_opt_percent(*change / (*price - *change) * 100.0, 2, core::NumberSign::Always);
    return fmt::format("{}  ({})", first, second);
}

gui::Hsla change_color(std::optional<double> change, gui::App& app)
{
    // An unchanged price is muted like an unknown one; only a real move takes the up or down
    // colour.
    if (!change || *change == 0)
        return theme_color(&ThemePalette::text_muted, app);
    return theme_color(*change > 0 ? &ThemePalette::up : &ThemePalette::down, app);
}

// A null quote is allowed: the price and change are then absent, and the line still names the
// underlying, so its layout doesn't depend on data having arrived.
gui::Div header_line(OptionChainView const& view, app::StoredQuote const* under, gui::App& app)
{
    auto const price = under ? core::quote_price(under->quote) : std::nullopt;
    auto const change = under ? under->quote.net_change : std::nullopt;
    auto text = [&](std::string content) { return gui::div().text_size(design_px(12)).child(std::move(content)); };
    auto group = kit::row_box();
    group.gap(design_px(7))
        .child(text(view.underlying).font_weight(600).text_color(theme_color(&ThemePalette::text, app)))
        .child(text(core::format_opt_fixed(core::finite_or_absent(price), 2))
                   .text_color(theme_color(&ThemePalette::text, app)))
        .child(text(change_text(price, change)).text_color(change_color(change, app)));
    auto header = kit::fixed(kit::row_box());
    header.w_full()
        .min_w(gui::px(0))
        .p_x(design_px(10))
        .p_y(design_px(3))
        .gap(design_px(10.5F))
        .border_b(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .child(std::move(group))
        .child(gui::div().flex_1());
    // Added after the flexible spacer, which pushes the search box to the right end of the line. A
    // view without one simply keeps the empty space.
    if (view.symbol_search) {
        auto field = gui::div();
        field.relative()
            .child(gui::AnyView(*view.symbol_search))
            .child(position_log_probe("kovex::features::option_chain", "option chain search"));
        header.child(std::move(field));
    }
    return header;
}

// The two widths are separate, both in design pixels: box_width is the closed select in the
// toolbar and menu_width its opened list. The strike count, for example, sits in a box of 60 but
// opens a menu of 96.
gui::Div labelled_select(std::string label, float box_width, gui::Entity<kit::SelectState> const& state,
    std::string placeholder, float menu_width, gui::Window& window, gui::App& app)
{
    auto select = kit::select_size(kit::new_select(state), kit::ControlSize::Sm)
                      .with_placeholder(std::move(placeholder))
                      .with_menu_width(design_px(menu_width));
    auto box = gui::div();
    box.w(design_px(box_width))
        .rounded(design_px(4))
        .text_size(design_px(12))
        .font_weight(500)
        .hover(gui::styled().bg(theme_color(&ThemePalette::hover_bg, app)))
        .child(std::move(select).into_element(window, app));
    // The label and box form one fixed group, so when the toolbar wraps, a label moves to the next
    // line together with its select.
    auto field = kit::fixed(kit::row_box());
    field.gap(design_px(2))
        .child(gui::div()
                   .text_size(design_px(12))
                   .font_weight(500)
                   .text_color(theme_color(&ThemePalette::text_muted, app))
                   .child(std::move(label)))
        .child(std::move(box));
    return field;
}

gui::Div toolbar(OptionChainView const& view, gui::Window& window, gui::App& app)
{
    // The bar keeps its own height and may wrap: in a narrow widget the second select drops under
    // the first, and the small vertical gap then separates the two lines.
    auto bar = kit::fixed(kit::row_box());
    bar.w_full()
        .flex_wrap()
        .p_x(design_px(10))
        .p_y(design_px(3))
        .gap_x(design_px(12))
        .gap_y(design_px(2))
        .border_b(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .child(labelled_select("Expiry", 232, view.expiry_select, "Select expiry", 260, window, app))
        .child(labelled_select("Strikes", 60, view.strike_count_select, "View", 96, window, app));
    return bar;
}

gui::Div loading_body(std::string text, gui::App& app)
{
    // Grows into the room left under the toolbar, so the spinner and text stand in the middle of
    // the body and not right below the selects.
    auto body = kit::row_box();
    body.flex_1()
        .w_full()
        .justify_center()
        .gap(design_px(8))
        .text_size(design_px(11))
        .text_color(theme_color(&ThemePalette::text_muted, app))
        .child(kit::Spinner { theme_color(&ThemePalette::text_muted, app), kit::ControlSize::Sm }.into_element())
        .child(std::move(text));
    return body;
}

// The texts are taken by value because both strings are moved into the elements.
gui::Div empty_body(BodyTexts texts, gui::App& app)
{
    auto icon = kit::new_icon(kit::IconName::Inbox);
    icon.w(design_px(14)).h(design_px(14)).text_color(theme_color(&ThemePalette::text_muted, app));
    auto body = kit::column_box();
    body.flex_1()
        .w_full()
        .items_center()
        .justify_center()
        .gap(design_px(6))
        .p_x(design_px(16))
        .child(kit::row_box()
                   .w(design_px(32))
                   .h(design_px(32))
                   .rounded(design_px(6))
                   .bg(theme_color(&ThemePalette::hover_bg, app))
                   .mb(design_px(2))
                   .justify_center()
                   .child(std::move(icon).into_element()))
        .child(gui::div()
                   .text_size(design_px(13))
                   .font_weight(500)
                   .text_color(theme_color(&ThemePalette::text, app))
                   .child(std::move(texts.title)))
        .child(gui::div()
                   .text_size(design_px(11))
                   .text_center()
                   .text_color(theme_color(&ThemePalette::text_muted, app))
                   .child(std::move(texts.hint)));
    return body;
}

// The failed wait's title, the server's text under it and the Retry that asks again.
gui::Div failed_body(
    OptionChainView const& view, ChainBodyState state, gui::Window& window, gui::Context<OptionChainView>& cx)
{
    // Holds the view weakly, since the handler is stored in an element and mustn't keep a closed
    // chain alive.
    auto retry = [self = cx.weak_entity()](gui::ClickEvent const&, gui::Window&, gui::App& app) {
        self.update(app, [](OptionChainView& v, gui::Context<OptionChainView>& vcx) { retry_option_chain(v, vcx); });
    };
    // Only the title of the state's texts is used; the hint's place goes to the failure text of
    // the wait, or to an empty string when it carries none.
    auto body = kit::failed_state(chain_body_texts(state, view.underlying).title, view.wait.failure.value_or(""),
        "option-chain-retry", std::move(retry), window, cx.app());
    body.flex_1().w_full();
    return body;
}

// Gathers what the header cells and the strike rows read in one frame. It must run after
// prepare_option_chain and the column fit, which set the at-the-money index, the offsets and the
// hidden columns copied here. The tooltips are left for render to add.
StrikeRowContext row_context(
    OptionChainView const& view, app::StoredQuote const* under, gui::Context<OptionChainView>& cx)
{
    StrikeRowContext context;
    context.underlying_price = under ? core::quote_price(under->quote) : std::nullopt;
    // The index is checked against the present strikes before it is used; if it doesn't fit, no
    // row is marked as at the money.
    if (view.atm_index && *view.atm_index < view.strikes.size())
        context.atm_strike = view.strikes[*view.atm_index];
    context.underlying = view.underlying;
    // The date comes from the expiry whose key is selected. With no selection or no match the
    // label keeps its initial value.
    for (auto const& expiry : view.expiries)
        if (view.selected_expiry && expiry.key == *view.selected_expiry) {
            context.expiry_label = expiry.date;
            break;
        }
    // Built once and shared, so each copy of the context or row that needs the names can point to
    // the same strings.
    context.leg_names
        = std::make_shared<ChainLegNames const>(ChainLegNames { context.underlying, context.expiry_label });
    context.cursor_strike = view.cursor_strike;
    context.cursor_side = view.cursor_side;
    // Read once for the whole context, so the rows of a frame are judged against the same instant.
    context.now = cx.app().clock().now();
    // Calls come first and puts second in both pairs; column_header_row relies on this order when
    // it takes offset 0 for the calls side and 1 for the puts side.
    context.side_offsets = { view.layout.calls_offset, view.layout.puts_offset };
    context.hidden_slots = { view.layout.calls_hidden, view.layout.puts_hidden };
    context.columns = view.columns;
    context.show_oi = view.layout.show_oi;
    context.show_volume = view.layout.show_volume;
    context.show_last = view.layout.show_last;
    context.data_font = kit::data_font_family(cx.app());
    context.colors = chain_row_colors(cx.app());
    context.chain_view = cx.weak_entity();
    context.chain_id = cx.entity_id();
    return context;
}

// One tooltip trigger for every bid and ask cell, with the action's key.
QuoteTooltips quote_tooltips(gui::EntityId chain, gui::Window& window, gui::App& app)
{
    // The argument picks both the text and the shortcut's action: true is selling at the bid,
    // false is buying at the ask. The results below are stored in that same order.
    auto const builder = [](bool sell) {
        return std::make_shared<kit::TooltipBuilder const>(shortcut_tooltip(sell ? "Sell at bid" : "Buy at ask",
            TabRef {
                static_cast<std::uint8_t>(app::ShortcutScope::OptionChain), sell ? "sell_at_bid" : "buy_at_ask" }));
    };
    // The id includes the chain's entity id, so two chains in one window don't share a tooltip
    // state.
    auto trigger = kit::tooltip_trigger_new(window, gui::ElementId("oc-quote-tips", chain), {}, app);
    return QuoteTooltips { std::move(trigger.state), builder(true), builder(false) };
}

// Uses the same context as the strike rows, so the headings shift with the same sideways offsets
// as the cells under them. The Strike heading sits between the two sides at a fixed width and
// refuses to shrink, which keeps it in place while the sides scroll.
gui::Div column_header_row(StrikeRowContext const& context, gui::App& app)
{
    auto row = kit::fixed(kit::row_box());
    row.id("option-chain-columns")
        .w_full()
        .h(design_px(28))
        .p_x(design_px(7))
        .bg(theme_color(&ThemePalette::hover_bg, app))
        .border_b(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .child(side_container(
            render_header_cells(cursor_calls_side, context, app), cursor_calls_side, context.side_offsets[0]))
        .child(kit::row_box()
                   .w(design_px(72))
                   .flex_shrink_0()
                   .justify_center()
                   .text_size(design_px(11))
                   .font_weight(600)
                   .text_color(theme_color(&ThemePalette::icon, app))
                   .child(std::string("Strike")))
        .child(side_container(
            render_header_cells(cursor_puts_side, context, app), cursor_puts_side, context.side_offsets[1]));
    return row;
}

} // namespace

// The order matters: prepare_option_chain settles the strike window, the cursor and the pending
// scrolls, the fit then settles the columns, and only after that are elements built from the
// results.
gui::AnyElement OptionChainView::render(gui::Window& window, gui::Context<OptionChainView>& cx)
{
    auto& app = cx.app();
    auto scope = app::perf_scope_start(app::perf_name::option_chain, app.clock());
    ++renders;
    auto const display = prepare_option_chain(*this, window, cx);
    // Kept in the view as well as in the local copy, because chain_shows_any reads it between
    // frames to tell which chain row stands behind a visible item.
    this->display = display;
    // The width and rem are those of the last measurement, not of this frame. After a resize the
    // measuring element notices the difference and asks for another frame, which fits the columns
    // to the new width.
    layout = fitter.fit(
        { chain_bounds->width, chain_bounds->rem, static_cast<float>(window.rem_size()), columns, column_offset });
    // The fitted offset replaces the requested one, so the next sideways scroll starts from the
    // position actually shown.
    column_offset = layout.column_offset;
    auto const* under = app::find_symbol(market.read_untracked(app).quotes, underlying);

    auto root = kit::column_box();
    root.id("option-chain")
        .size_full()
        .min_w(gui::px(0))
        .relative()
        .overflow_hidden()
        .bg(theme_color(&ThemePalette::surface, app))
        // Heard before the strike list, which scrolls by a wheel moving mostly up and down: one
        // moving mostly sideways, or with Shift held, moves the columns.
        .capture_scroll_wheel(
            [self = cx.weak_entity()](gui::ScrollWheelEvent const& event, gui::Window& w, gui::App& a) {
                auto const delta = event.delta.amount;
                // A tie counts as vertical: a delta of (3, -3) is left to the strike list, while
                // (5, 2) goes to the columns. With Shift held the columns get the event whatever
                // its direction.
                if (!event.modifiers.shift && std::abs(delta.x) <= std::abs(delta.y))
                    return;
                bool used = false;
                self.update(a, [&](OptionChainView& v, gui::Context<OptionChainView>& vcx) {
                    used = scroll_chain_columns(v, event, vcx);
                });
                // The event is stopped only if the columns took it; otherwise it goes on to the
                // strike list as an ordinary wheel movement.
                if (used)
                    w.stop_propagation();
            })
        .child(measuring_element(chain_bounds, cx.entity_id()));
    // A widget with its own symbol box has no header line; its search appears as the card at the
    // end of this method instead.
    if (!own_symbol_box)
        root.child(header_line(*this, under, app));
    root.child(toolbar(*this, window, app));
    auto const state = chain_body_state(*this);
    if (state == ChainBodyState::LoadingExpiries || state == ChainBodyState::LoadingChain) {
        root.child(loading_body(chain_body_texts(state, underlying).title, app));
    } else if (state == ChainBodyState::ExpiriesFailed || state == ChainBodyState::ChainFailed) {
        // Both failures share one body, and the state passed along picks the title.
        root.child(failed_body(*this, state, window, cx));
    } else if (state != ChainBodyState::Grid) {
        // The remaining states, being neither loading, failed nor the grid, are told apart only by
        // their title and hint.
        root.child(empty_body(chain_body_texts(state, underlying), app));
    } else {
        // Kept changeable just long enough to receive the tooltips, then moved into a shared
        // constant that the header and the list callback both read.
        auto row_state = row_context(*this, under, cx);
        row_state.tooltips = quote_tooltips(cx.entity_id(), window, app);
        if (auto overlay = kit::tooltip_overlay(row_state.tooltips->state.id(), app))
            root.child(std::move(*overlay));
        auto context = std::make_shared<StrikeRowContext const>(std::move(row_state));
        root.child(column_header_row(*context, app));
        // Only the rows the list shows are built, from the chain as it stands when it lays them out,
        // and only those whose content changed since the last frame. The store is read untracked:
        // the chain's market observer redraws it for its own quotes, and a quote of any other
        // symbol draws no frame.
        if (!row_cache)
            row_cache = std::make_shared<ChainRowCache>();
        // Worked out anew for each frame, while the row cache is created once and stays in the
        // view; the cache needs both to tell which rows can be kept.
        auto look = std::make_shared<ChainRowLook const>(chain_row_look(*this, *context, window));
        // The callback runs later, during layout, so it owns or shares all it captures and holds
        // no reference to this method's locals. Its range counts list items, where the price line
        // is an item of its own, and not strikes.
        auto list = gui::uniform_list(gui::ElementId("option-chain-rows"), display.size(),
            [display, context, look = std::move(look), cache = row_cache, self = cx.weak_entity(),
                market_entity = market](std::size_t first, std::size_t last, gui::Window& w, gui::App& a) {
                // The view may be gone by the time the list asks for rows; it then gets none.
                auto const chain = self.upgrade();
                if (!chain)
                    return std::vector<gui::AnyElement> {};
                return cache->rows(
                    chain->read(a), market_entity.read_untracked(a), display, *context, *look, first, last, w, a);
            });
        // Ties the list to the handle whose visible range decides, in the next prepare step, which
        // contracts are quoted.
        list.flex_1().w_full().track_scroll(scroll_handle);
        root.child(std::move(list));
        if (auto bar = chain_column_scrollbar(*this, cx)) {
            // The sideways bar has a strip of its own under the rows, so the last row scrolls
            // clear of it.
            root.child(kit::fixed(gui::div()).w_full().h(gui::px(kit::scrollbar_strip_thickness(window, app))));
            root.child(std::move(*bar));
        }
    }
    // Added last, after the body, and only while the search is open; closing it clears the flag
    // and redraws, which leaves the card out.
    if (own_symbol_box && search_open && symbol_search) {
        auto self = cx.weak_entity();
        root.child(widget_search_card(
            *symbol_search, cx.entity_id(),
            [self](gui::Window&, gui::App& a) {
                self.update(a, [](OptionChainView& v, gui::Context<OptionChainView>& vcx) {
                    v.search_open = false;
                    vcx.notify();
                });
            },
            app));
    }
    return gui::AnyElement(std::move(root));
}

} // namespace kovex::features::option_chain
