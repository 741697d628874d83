// The active trader widget's frame around its ladder: the title row with the search, the
// toolbar of order buttons, the quantity presets and durations, the quote buttons, the position
// header, the armed-cancel prompt and the footer with the working-order totals and the follow
// button; the frame's handlers dismiss an armed cancel.
#include <kovex/features/active_trader/active_trader_view.h>

#include <kovex/app/perf/perf_names.h>
#include <kovex/app/perf/perf_scope.h>
#include <kovex/app/shortcuts/shortcut_keys.h>
#include <kovex/core/format.h>
#include <kovex/core/market/quote.h>
#include <kovex/features/shared/position_log_probe.h>
#include <kovex/features/shared/shared_rows.h>
#include <kovex/features/shared/typing_filter.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/checkbox.h>
#include <kovex/kit/prim/chips.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/input/input_field.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/prim/value_colors.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <array>
#include <cmath>

namespace kovex::features::active_trader {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

namespace {

// Where the widget logs, the positions of its controls among it.
constexpr char const* log_target = "kovex::features::active_trader";

using Self = gui::WeakEntity<ActiveTraderView>;

// The widget's buttons and its quantity field, at the kit's smallest size: the controls take
// as little of a docked widget's height as they can.
constexpr auto control_size = kit::ControlSize::Xs;

// " (key)" for the key bound now to the shortcut, empty when none is.
std::string bound_key(ActiveTraderView const& view, std::string_view id, gui::App& app)
{
    auto const binding = ladder_binding(view, id, app);
    return binding ? " (" + app::key_display_label(*binding) + ")" : std::string();
}

bool positive_finite(std::optional<double> value)
{
    return value && std::isfinite(*value) && *value > 0;
}

// Wraps a button in the hover area of its tooltip, whose id is the button's with "-tip".
gui::AnyElement with_tip(
    gui::AnyElement button, char const* id, std::string tooltip, gui::Window& window, gui::App& app)
{
    auto tip = gui::div();
    tip.child(std::move(button));
    return gui::AnyElement(with_hover_tooltip(std::move(tip), gui::ElementId(std::string(id) + "-tip"),
        kit::text_tooltip_builder(std::move(tooltip)), window, app));
}

// A button's label as wide as `widest`, the longest text the label takes: the one shown sits
// over the others' room, so that a change of label moves nothing beside the button.
gui::AnyElement steady_label(std::string shown, std::string widest)
{
    auto room = gui::div();
    room.h(design_px(0)).overflow_hidden().invisible().whitespace_nowrap().child(std::move(widest));
    auto label = kit::column_box();
    label.flex_none()
        .items_center()
        .line_height(gui::relative(1))
        .whitespace_nowrap()
        .child(gui::div().child(std::move(shown)))
        .child(std::move(room));
    return gui::AnyElement(std::move(label));
}

// A button whose click runs `action` on the view when the click guard lets it through. With
// `widest`, the button keeps that label's width whatever label it shows.
template<typename Action>
gui::AnyElement order_button(char const* id, std::string label, kit::ButtonVariant variant, bool disabled,
    std::string tooltip, Self const& self, Action action, gui::Window& window, gui::App& app, std::string widest = {})
{
    auto button = kit::button_size(kit::new_button(id), control_size);
    if (widest.empty())
        button = kit::button_label(std::move(button), std::move(label));
    else
        button.extra_children().push_back(steady_label(std::move(label), std::move(widest)));
    button.variant = variant;
    button.disabled = disabled;
    button = kit::on_click(std::move(button), [self, action](gui::ClickEvent const& event, gui::Window&, gui::App& a) {
        self.update(a, [&](ActiveTraderView& v, gui::Context<ActiveTraderView>& cx) {
            if (ladder_click_passes(v, event, v.click_watch.activating))
                action(v, cx);
        });
    });
    auto element = tooltip.empty()
        ? std::move(button).into_element(window, app)
        : with_tip(std::move(button).into_element(window, app), id, std::move(tooltip), window, app);
    // The debug log tells where each order button lies whenever it moves (for the tests that
    // drive the real window).
    auto holder = gui::div();
    holder.relative()
        .child(std::move(element))
        .child(position_log_probe(log_target, "active trader " + std::string(id)));
    return gui::AnyElement(std::move(holder));
}

gui::Div segment(
    gui::ElementId id, std::string label, bool selected, std::string tooltip, gui::Window& window, gui::App& app)
{
    auto seg = gui::div();
    seg.id(id)
        .h_full()
        .flex()
        .items_center()
        .p_x(design_px(8))
        .rounded(design_px(4))
        .text_size(design_px(12))
        .font_weight(500)
        .child(std::move(label));
    if (selected) {
        seg.bg(theme_color(&ThemePalette::surface, app))
            .border(design_px(1))
            .border_color(theme_color(&ThemePalette::border, app))
            .shadow(kit::shadow_card(app))
            .text_color(theme_color(&ThemePalette::text, app));
    } else {
        seg.text_color(theme_color(&ThemePalette::text_muted, app))
            .cursor(gui::CursorStyle::PointingHand)
            .hover(kit::state_style::hover_text(app));
    }
    if (tooltip.empty())
        return seg;
    return with_hover_tooltip(std::move(seg), id, kit::text_tooltip_builder(std::move(tooltip)), window, app);
}

gui::Div segmented(gui::App& app)
{
    auto group = kit::fixed(kit::row_box());
    group.h(design_px(28))
        .gap(design_px(2))
        .p(design_px(2))
        .rounded(design_px(6))
        .bg(theme_color(&ThemePalette::elevated, app))
        .border(design_px(1))
        .border_color(theme_color(&ThemePalette::border, app));
    return group;
}

// The least width of a cell of the position header.
constexpr float position_cell_least = 72;

// The cell never narrower than `least` pixels, what its label and value need.
gui::Div label_value_cell(std::string label, gui::AnyElement value, float least, gui::App& app)
{
    auto cell = kit::column_box();
    cell.flex_1()
        .min_w(gui::px(least))
        .whitespace_nowrap()
        .p_x(design_px(8))
        .p_y(design_px(6))
        .gap(design_px(2))
        .child(kit::truncated(gui::div())
                   .text_size(design_px(11))
                   .font_weight(500)
                   .text_color(theme_color(&ThemePalette::text_muted, app))
                   .child(std::move(label)))
        .child(kit::truncated(gui::div()).font_weight(500).child(std::move(value)));
    return cell;
}

// A part above the ladder, its height as drawn kept in the view's room.
gui::Div measured_part(gui::Div part, float LadderRoom::*height, Self const& self)
{
    auto box = kit::fixed(gui::div());
    box.w_full().child(std::move(part)).on_bounds([self, height](gui::Bounds bounds, gui::Window&, gui::App& a) {
        self.update(
            a, [&](ActiveTraderView& v, gui::Context<ActiveTraderView>&) { v.room.*height = bounds.size.height; });
    });
    return box;
}

// The "Live orders" badge, its place logged under `label`; not shown, its room kept empty.
gui::AnyElement live_badge(bool shown, char const* id, std::string label, gui::App& app)
{
    auto badge = gui::div();
    badge.relative().child(kit::tone_badge("Live orders", kit::Tone::Warning, app));
    if (shown)
        badge.id(id).child(position_log_probe(log_target, std::move(label)));
    else
        badge.invisible();
    return gui::AnyElement(std::move(badge));
}

gui::AnyElement colored_text(std::string text, gui::Hsla color)
{
    return gui::AnyElement(gui::div().text_color(color).child(std::move(text)));
}

// A footer text on one line across its cell, cut with an ellipsis where the cell is narrower.
gui::Div footer_text(std::string text, gui::TextAlign align)
{
    auto line = gui::div();
    line.flex_1().min_w(design_px(0)).overflow_hidden().whitespace_nowrap().text_ellipsis().child(std::move(text));
    line.style().text.text_align = align;
    return line;
}

// As wide as the orders column above it; in a narrow ladder it gives way to the follow button,
// which is wider than the price column above it.
gui::Div summary_cell(SideSummary const& summary, bool buy, float width, gui::App& app)
{
    auto cell = gui::div();
    cell.w(gui::px(width)).flex_none().flex_shrink().min_w(design_px(36)).overflow_hidden().flex().p_x(design_px(2));
    if (summary.count == 0) {
        cell.text_color(theme_color(&ThemePalette::text_muted, app))
            .child(footer_text("\u2014", gui::TextAlign::Center));
        return cell;
    }
    cell.text_color(theme_color(buy ? &ThemePalette::up : &ThemePalette::down, app))
        .child(footer_text(std::to_string(summary.count) + " (" + core::format_opt_trimmed(summary.remaining) + ")",
            gui::TextAlign::Center));
    return cell;
}

// The book's total size on one side, kept apart from the button beside it; in a narrow ladder it
// has what the order summaries and the button leave, and room for an ellipsis at least.
gui::Div total_cell(double total, bool bid, gui::Hsla color)
{
    auto cell = gui::div();
    cell.flex_1()
        .min_w(design_px(24))
        .overflow_hidden()
        .flex()
        .text_color(color)
        .child(footer_text(core::format_opt_int(total), bid ? gui::TextAlign::Right : gui::TextAlign::Left));
    if (bid)
        cell.pl(design_px(4)).pr(design_px(8));
    else
        cell.pl(design_px(8)).pr(design_px(4));
    return cell;
}

} // namespace

gui::AnyElement ActiveTraderView::render(gui::Window& window, gui::Context<ActiveTraderView>& cx)
{
    auto& app = cx.app();
    auto scope = app::perf_scope_start(app::perf_name::active_trader, app.clock());
    Self self = cx.weak_entity();
    auto const quote = ladder_quote(*this, app);
    auto const position = ladder_position(*this, app);
    auto const working = working_orders(*this, app);
    double const qty = position ? position->quantity : 0;
    std::string const sell_word = qty > 0 ? "Sell" : "Short";
    bool const ext = tif == core::TimeInForce::Ext;
    auto const muted = theme_color(&ThemePalette::text_muted, app);

    auto root = kit::column_box();
    root.id("active-trader")
        .relative()
        .size_full()
        .min_w(design_px(0))
        .overflow_hidden()
        .bg(theme_color(&ThemePalette::surface, app));
    root.capture_key_down([self](gui::KeyDownEvent const& event, gui::Window&, gui::App& a) {
        self.update(a, [&](ActiveTraderView& v, gui::Context<ActiveTraderView>& vcx) {
            if (!v.armed_cancel)
                return;
            auto const bound = ladder_binding(v, "confirm_cancel", a);
            if (!bound || !app::binding_matches_keystroke(event.keystroke, *bound))
                disarm_ladder_cancel(v, vcx);
        });
    });
    root.capture_any_mouse_down([self](gui::MouseDownEvent const& event, gui::Window& w, gui::App& a) {
        self.update(a, [&](ActiveTraderView& v, gui::Context<ActiveTraderView>& vcx) {
            // A cancel mark under the press records itself after this.
            v.cancel_press.reset();
            note_ladder_press(v, event, w, a);
            disarm_ladder_cancel(v, vcx);
        });
    });

    // Title row.
    if (!canvas_mode) {
        auto title = kit::fixed(kit::row_box());
        auto left = kit::row_box();
        left.gap(design_px(7))
            .child(gui::div()
                       .text_size(design_px(12))
                       .font_weight(600)
                       .text_color(theme_color(&ThemePalette::text, app))
                       .child(symbol))
            .child(gui::div()
                       .text_size(design_px(12))
                       .text_color(muted)
                       .child(core::format_opt_fixed(quote ? core::quote_price(quote->quote) : std::nullopt, 2)));
        title.w_full()
            .p_x(design_px(12))
            .p_y(design_px(3))
            .justify_between()
            .border_b(design_px(1))
            .border_color(theme_color(&ThemePalette::border, app))
            .child(std::move(left));
        if (search) {
            auto field = gui::div();
            field.relative().child(gui::AnyView(*search)).child(position_log_probe(log_target, "active trader search"));
            title.child(std::move(field));
        }
        root.child(std::move(title));
    }

    // Only the ladder's rows give way while the widget has room for its controls; in a widget
    // shorter than them the parts below the toolbar give way whole, the position header first
    // (see `ladder_parts`).
    auto const parts = room.parts;
    bool const quantity_rows = !collapsed && parts.quantity;

    // Toolbar.
    auto toolbar = kit::fixed(kit::row_box());
    toolbar.id("at-toolbar").w_full().flex_wrap().p_x(design_px(8)).pt(design_px(8)).gap(design_px(6));
    {
        auto collapse = kit::button_size(kit::new_button("at-collapse"), control_size);
        collapse.variant = kit::ButtonVariant::Ghost;
        collapse.icon = kit::new_button_icon(collapsed ? kit::IconName::ChevronRight : kit::IconName::ChevronDown);
        collapse.tooltip = std::make_shared<std::string const>(
            collapsed ? "Show quantity and duration" : "Hide quantity and duration");
        collapse = kit::on_click(std::move(collapse), [self](gui::ClickEvent const&, gui::Window&, gui::App& a) {
            self.update(a, [](ActiveTraderView& v, gui::Context<ActiveTraderView>& vcx) {
                v.collapsed = !v.collapsed;
                // The parts are drawn again to be measured with the rows shown or folded away.
                v.room.parts = {};
                vcx.notify();
            });
        });
        toolbar.child(std::move(collapse).into_element(window, app));
    }
    toolbar.child(order_button(
        "at-buy-mkt", "Buy Mkt", kit::ButtonVariant::Success, ext, "Buy market" + bound_key(*this, "buy_market", app),
        self, [](ActiveTraderView& v, auto& vcx) { submit_market_order(v, core::OrderSide::Buy, vcx); }, window, app));
    // The sell button is as wide as its wider label, so that a fill turning "Short Mkt" into
    // "Sell Mkt" moves no button after it.
    toolbar.child(order_button(
        "at-sell-mkt", sell_word + " Mkt", kit::ButtonVariant::Danger, ext,
        (sell_word == "Sell" ? "Sell market" : "Short market") + bound_key(*this, "sell_market", app), self,
        [](ActiveTraderView& v, auto& vcx) { submit_market_order(v, core::OrderSide::Sell, vcx); }, window, app,
        "Short Mkt"));
    toolbar.child(order_button(
        "at-cancel-all", "Cancel all", kit::ButtonVariant::Primary, working.empty(), {}, self,
        [shown_in = window.id()](ActiveTraderView& v, auto& vcx) { cancel_all_ladder_orders(v, shown_in, vcx); },
        window, app));
    if (position && qty != 0) {
        toolbar.child(order_button(
            "at-flatten", "Flatten", kit::ButtonVariant::Primary, ext, {}, self,
            [](ActiveTraderView& v, auto& vcx) { flatten_position(v, vcx); }, window, app));
        toolbar.child(order_button(
            "at-reverse", "Reverse", kit::ButtonVariant::Primary, ext, {}, self,
            [](ActiveTraderView& v, auto& vcx) { reverse_position(v, vcx); }, window, app));
    } else {
        // Without a position their room is kept, empty: a fill that brings them wraps nothing
        // onto another line, so neither the toolbar nor the ladder below it moves.
        for (auto const& [id, label] :
            { std::pair { "at-flatten-room", "Flatten" }, { "at-reverse-room", "Reverse" } }) {
            auto room = gui::div();
            room.invisible().child(kit::button_label(kit::button_size(kit::new_button(id), control_size), label)
                                       .with_disabled(true)
                                       .into_element(window, app));
            toolbar.child(std::move(room));
        }
    }
    // The badge stands beside the Auto send box, or at the toolbar's end while that row is folded
    // away or has given way, so that a live ladder always says so. Where it would stand, its room
    // is kept while Auto send is off: a tick moves nothing.
    if (!quantity_rows)
        toolbar.child(live_badge(auto_send, "at-live-orders-toolbar", "active trader live orders in the toolbar", app));
    if (ext)
        toolbar.child(
            gui::div().text_size(design_px(11)).text_color(muted).child(std::string("EXT: limit orders only")));
    root.child(std::move(toolbar));

    // The parts between the toolbar and the ladder. In a widget too short for them they are cut
    // at the bottom until the frame after, which leaves out those cut.
    auto shown_parts = kit::column_box();
    shown_parts.w_full().flex_shrink().min_h(design_px(0)).overflow_hidden();

    // Why the shared quantity is no quantity stands under its field, or under the toolbar while
    // the field is folded away: meanwhile the ladder's clicks and keys send nothing.
    auto const qty_problem = ladder_quantity_problem(*kit::input_text(qty_input.read(app)));
    // Why the field's filter refused a keystroke or paste, while the text typed after it is
    // there.
    auto const qty_refused = typing_refusal(qty_input, app);
    auto const qty_problem_note = [&](std::string text, char const* id = "at-qty-problem") {
        return kit::fixed(gui::div()
                              .id(id)
                              .relative()
                              .w_full()
                              .p_x(design_px(8))
                              .pt(design_px(4))
                              .text_size(design_px(11))
                              .text_color(theme_color(&ThemePalette::down, app))
                              .child(std::move(text))
                              .child(position_log_probe(log_target, std::string("active trader ") + id)));
    };

    // Quantity and duration rows.
    auto quantity = kit::column_box();
    quantity.id("at-quantity").w_full();
    if (collapsed && qty_problem)
        quantity.child(qty_problem_note("Qty: " + *qty_problem));
    if (!collapsed) {
        double const shown_qty = ladder_quantity(*this, app);
        auto presets = segmented(app);
        for (auto const& preset : qty_presets) {
            bool const selected = shown_qty == preset.value;
            auto seg = segment(gui::ElementId("at-qty", static_cast<std::uint64_t>(preset.value)),
                std::string(preset.label), selected, {}, window, app);
            if (!selected)
                seg.on_click([self, value = preset.value](gui::ClickEvent const&, gui::Window&, gui::App& a) {
                    self.update(a, [&](ActiveTraderView& v, gui::Context<ActiveTraderView>& vcx) {
                        set_ladder_quantity_text(v, core::format_decimal_trimmed(value), vcx);
                    });
                });
            presets.child(std::move(seg));
        }
        // The field is 80 px wide where the row has room for it, enough for the largest quantity
        // the ladder takes ("999,999"), and gives up to 32 px of that before the presets wrap
        // below it.
        auto input = kit::input_size(kit::new_input(qty_input), control_size);
        input.w_full();
        if (qty_problem || qty_refused)
            input.border_color(theme_color(&ThemePalette::down, app));
        auto first = kit::row_box();
        first.w_full()
            .flex_wrap()
            .p_x(design_px(8))
            .pt(design_px(6))
            .gap(design_px(6))
            .child(kit::fixed(gui::div())
                       .text_size(design_px(11))
                       .font_weight(500)
                       .text_color(muted)
                       .child(std::string("Qty")))
            .child(gui::div()
                       .relative()
                       .flex_grow()
                       .flex_basis(design_px(48))
                       .max_w(design_px(80))
                       .child(std::move(input).into_element(window, app))
                       .child(position_log_probe(log_target, "active trader qty")))
            .child(std::move(presets));
        quantity.child(kit::fixed(std::move(first)));
        if (qty_refused)
            quantity.child(qty_problem_note(*qty_refused, "at-qty-refused"));
        if (qty_problem)
            quantity.child(qty_problem_note(*qty_problem));

        constexpr std::array<core::TimeInForce, 3> durations { core::TimeInForce::Day, core::TimeInForce::Ext,
            core::TimeInForce::Gtc };
        constexpr std::array<std::string_view, 3> labels { "DAY", "EXT", "GTC" };
        auto tifs = segmented(app);
        for (std::size_t i = 0; i < durations.size(); ++i) {
            bool const selected = tif == durations[i];
            auto seg = segment(gui::ElementId("at-tif", i), std::string(labels[i]), selected,
                "Toggle DAY/GTC" + bound_key(*this, "toggle_tif", app), window, app);
            if (!selected)
                seg.on_click([self, value = durations[i]](gui::ClickEvent const&, gui::Window&, gui::App& a) {
                    self.update(a, [&](ActiveTraderView& v, gui::Context<ActiveTraderView>& vcx) {
                        v.tif = value;
                        vcx.notify();
                    });
                });
            tifs.child(std::move(seg));
        }
        auto check = kit::new_checkbox("at-auto-send");
        check.size = kit::ControlSize::Sm;
        check.checked = auto_send;
        check.label = std::make_shared<std::string const>("Auto send");
        check.on_click = std::make_shared<kit::CheckedChange const>([self](bool checked, gui::Window&, gui::App& a) {
            self.update(a, [&](ActiveTraderView& v, gui::Context<ActiveTraderView>& vcx) {
                v.auto_send = checked;
                vcx.notify();
            });
        });
        auto right = kit::row_box();
        auto check_box = gui::div();
        check_box.relative()
            .child(std::move(check).into_element(window, app))
            .child(position_log_probe(log_target, "active trader auto send"));
        // The badge's room is kept while Auto send is off: a tick moves neither the box nor
        // what stands before it.
        right.gap(design_px(6))
            .child(std::move(check_box))
            .child(live_badge(auto_send, "at-live-orders", "active trader live orders", app));
        auto second = kit::row_box();
        second.w_full()
            .flex_wrap()
            .p_x(design_px(8))
            .p_y(design_px(6))
            .gap(design_px(8))
            .justify_between()
            .child(std::move(tifs))
            .child(std::move(right));
        quantity.child(kit::fixed(std::move(second)));
    }

    if (parts.quantity)
        shown_parts.child(measured_part(std::move(quantity), &LadderRoom::quantity, self));

    // Quote buttons.
    if (parts.quotes) {
        auto const bid_ok = quote && positive_finite(quote->quote.bid);
        auto const ask_ok = quote && positive_finite(quote->quote.ask);
        // The sell buttons keep the width of their "Short" labels, as the toolbar's does.
        auto quote_button = [&](char const* id, std::string label, core::OrderSide side, QuoteSide which, bool ok) {
            bool const buy = side == core::OrderSide::Buy;
            return order_button(
                id, std::move(label), buy ? kit::ButtonVariant::Success : kit::ButtonVariant::Danger, !ok, {}, self,
                [side, which](ActiveTraderView& v, auto& vcx) { submit_quote_order(v, side, which, vcx); }, window, app,
                buy                           ? std::string()
                    : which == QuoteSide::Ask ? "Short Ask"
                                              : "Short Bid");
        };
        auto group = [&](gui::AnyElement a, gui::AnyElement b) {
            auto g = kit::row_box();
            // Half of the row each, and never narrower than 158 px: in a narrower row the sell
            // group wraps under the buy group.
            g.flex_1().min_w(design_px(158)).gap(design_px(6)).child(std::move(a)).child(std::move(b));
            return g;
        };
        auto row = kit::row_box();
        row.id("at-quotes")
            .w_full()
            .flex_wrap()
            .p_x(design_px(8))
            .pb(design_px(8))
            .pt(design_px(6))
            .gap(design_px(6))
            .child(group(quote_button("at-buy-ask", "Buy Ask", core::OrderSide::Buy, QuoteSide::Ask, ask_ok),
                quote_button("at-buy-bid", "Buy Bid", core::OrderSide::Buy, QuoteSide::Bid, bid_ok)))
            .child(group(quote_button("at-sell-ask", sell_word + " Ask", core::OrderSide::Sell, QuoteSide::Ask, ask_ok),
                quote_button("at-sell-bid", sell_word + " Bid", core::OrderSide::Sell, QuoteSide::Bid, bid_ok)));
        shown_parts.child(measured_part(std::move(row), &LadderRoom::quotes, self));
    }

    // Position header: each cell as wide as its label and value need, and at least its least; the
    // cells that a narrow widget has no room for beside the others wrap onto another line.
    if (parts.position) {
        auto const text = theme_color(&ThemePalette::text, app);
        std::string const bid_size = core::format_opt_int(quote ? quote->quote.bid_size.value_or(0) : 0.0);
        std::string const ask_size = core::format_opt_int(quote ? quote->quote.ask_size.value_or(0) : 0.0);
        std::string const pos_label = qty < 0 ? "Pos Short" : "Pos Long";
        std::string const pos_text = core::format_opt_trimmed(std::abs(qty));
        double const avg = qty != 0 && position && position->average_price ? *position->average_price : 0.0;
        // At the ladder's quote, as the positions table takes it.
        std::optional<double> const open_pl = qty != 0 && position
            ? core::position_live_open_pnl(*position, quote ? &quote->quote : nullptr)
            : std::nullopt;
        std::optional<double> const day_pl = position ? position->daily_pl : std::nullopt;
        std::string const avg_text = money_text(avg);
        std::string const pl_text = money_text(open_pl.value_or(0));
        std::string const day_text = money_text(day_pl.value_or(0));
        auto const cell_need = [&](std::string_view label, float value) {
            float const least = design_px(position_cell_least).to_pixels(window.rem_size());
            float const padding = 2 * design_px(8).to_pixels(window.rem_size());
            // A pixel for the rounding of the layout.
            return std::max(least, std::max(ladder_text_width(label, 11, 500, window), value) + padding + 1);
        };
        auto const value_width = [&](std::string_view value) { return ladder_text_width(value, 11, 500, window); };
        float const by_gap = 2 * design_px(3).to_pixels(window.rem_size());
        auto bs = kit::row_box();
        bs.items_baseline()
            .gap(design_px(3))
            .child(colored_text(bid_size, text))
            .child(colored_text("by", muted))
            .child(colored_text(ask_size, text));
        auto const pos_color = qty > 0 ? theme_color(&ThemePalette::up, app)
            : qty < 0                  ? theme_color(&ThemePalette::down, app)
                                       : text;
        auto const signed_color
            = [&](std::optional<double> v) { return kit::rgb_to_hsla(kit::signed_change_color(v, app)); };
        auto header = kit::fixed(kit::row_box());
        header.id("at-position")
            .w_full()
            .flex_wrap()
            .text_size(design_px(11))
            .border_t(design_px(1))
            .border_b(design_px(1))
            .border_color(theme_color(&ThemePalette::border, app));
        auto const add = [&](PositionCell cell, std::string label, float value, gui::AnyElement shown) {
            float const need = cell_need(label, value);
            header.child(label_value_cell(std::move(label), std::move(shown), need, app)
                             .id(gui::ElementId("at-position-cell", static_cast<std::uint64_t>(cell))));
        };
        add(PositionCell::BidAsk, "B/S", value_width(bid_size) + value_width("by") + value_width(ask_size) + by_gap,
            gui::AnyElement(std::move(bs)));
        add(PositionCell::Position, pos_label, value_width(pos_text), colored_text(pos_text, pos_color));
        add(PositionCell::AveragePrice, "Avg. price", value_width(avg_text), colored_text(avg_text, text));
        add(PositionCell::OpenPl, "P/L", value_width(pl_text), colored_text(pl_text, signed_color(open_pl)));
        add(PositionCell::DayPl, "P/L Day", value_width(day_text), colored_text(day_text, signed_color(day_pl)));
        shown_parts.child(measured_part(std::move(header), &LadderRoom::position, self));
    }

    // The height the parts were given, measured outside the box that cuts them (a box of no height
    // that cuts what it holds is not laid out).
    auto controls = kit::column_box();
    controls.id("at-controls")
        .w_full()
        .flex_shrink()
        .min_h(design_px(0))
        .child(std::move(shown_parts))
        .on_bounds([self](gui::Bounds bounds, gui::Window&, gui::App& a) {
            self.update(
                a, [&](ActiveTraderView& v, gui::Context<ActiveTraderView>&) { v.room.controls = bounds.size.height; });
        });
    root.child(std::move(controls));

    // The ladder, which measures the width and the height its rows are left; its orders columns
    // and those of its footer as wide as their chips need.
    auto const levels = working_order_levels(working);
    auto const columns = ladder_orders_columns(levels, room.width, window);
    auto ladder = render_ladder_block(*this, columns, window, cx);
    float const header_height = design_px(ladder_column_header_height()).to_pixels(window.rem_size());
    ladder.on_bounds([self, levels, columns, header_height](gui::Bounds bounds, gui::Window& w, gui::App& a) {
        self.update(a, [&](ActiveTraderView& v, gui::Context<ActiveTraderView>& vcx) {
            bool const resized = std::abs(bounds.size.width - v.room.width) > 0.5F;
            v.room.width = bounds.size.width;
            v.room.rows = std::max(0.0F, bounds.size.height - header_height);
            // At a new width the parts wrap anew: those given way are drawn again to be measured.
            auto const next = resized && v.room.parts != LadderParts {} ? LadderParts {} : ladder_parts(v.room);
            if (next == v.room.parts && columns == ladder_orders_columns(levels, v.room.width, w))
                return;
            v.room.parts = next;
            vcx.notify();
        });
    });
    root.child(std::move(ladder));

    // Bottom section.
    auto bottom = kit::fixed(kit::column_box());
    bottom.w_full();
    if (armed_cancel) {
        bottom.child(gui::div()
                         .id("at-armed-prompt")
                         .p_x(design_px(8))
                         .p_y(design_px(3))
                         .bg(theme_color(&ThemePalette::down_bg, app))
                         .text_size(design_px(11))
                         .text_color(theme_color(&ThemePalette::down, app))
                         .child(armed_cancel_prompt(orders_at_level_count(working, *armed_cancel), *armed_cancel)));
    }
    double bid_total = 0;
    double ask_total = 0;
    if (auto const* ladder = app::find_symbol(stores.dom.read(app).ladders, symbol))
        for (auto const& [price, sizes] : ladder->levels) {
            bid_total += sizes.bid_size;
            ask_total += sizes.ask_size;
        }
    auto follow = kit::button_size(kit::new_button("at-follow"), control_size);
    follow.label = std::make_shared<std::string const>(following ? "\u25cf Following last" : "Go to last");
    follow.variant = following ? kit::ButtonVariant::Ghost : kit::ButtonVariant::Default;
    follow = kit::on_click(std::move(follow), [self](gui::ClickEvent const&, gui::Window&, gui::App& a) {
        self.update(a, [](ActiveTraderView& v, gui::Context<ActiveTraderView>& vcx) { recenter_ladder(v, vcx); });
    });
    auto footer = kit::row_box();
    footer.id("ladder-footer")
        .w_full()
        .p_x(design_px(6))
        .p_y(design_px(4))
        .text_size(design_px(11))
        .border_t(design_px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .child(summary_cell(side_summary(working, core::OrderSide::Buy), true, columns.buy, app))
        .child(total_cell(bid_total, true, muted))
        .child(kit::fixed(gui::div())
                   .child(with_tip(std::move(follow).into_element(window, app), "at-follow",
                       "Recenter on last" + bound_key(*this, "recenter", app), window, app)))
        .child(total_cell(ask_total, false, muted))
        .child(summary_cell(side_summary(working, core::OrderSide::Sell), false, columns.sell, app));
    bottom.child(std::move(footer));
    root.child(std::move(bottom));

    if (canvas_mode && search_open && search) {
        root.child(widget_search_card(
            *search, cx.entity_id(),
            [self](gui::Window&, gui::App& a) {
                self.update(a, [](ActiveTraderView& v, gui::Context<ActiveTraderView>& vcx) {
                    v.search_open = false;
                    vcx.notify();
                });
            },
            app));
    }
    return gui::AnyElement(std::move(root));
}

} // namespace kovex::features::active_trader
