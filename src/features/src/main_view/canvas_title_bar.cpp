// A canvas window's title bar: its label, symbol group, badge, padlock, buttons and the press
// that starts a move.
#include <kovex/features/main_view/canvas_title_bar.h>

#include <kovex/app/shortcuts/shortcut_catalog.h>
#include <kovex/app/shortcuts/shortcut_keys.h>
#include <kovex/core/format.h>
#include <kovex/core/market/quote.h>
#include <kovex/core/option_symbol.h>
#include <kovex/features/main_view/canvas_widget_views.h>
#include <kovex/features/main_view/dock_island.h>
#include <kovex/features/main_view/focus_upkeep.h>
#include <kovex/features/main_view/link_menu.h>
#include <kovex/features/main_view/panel_labels.h>
#include <kovex/features/main_view/unsynced_chart_badge.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/chips.h>
#include <kovex/kit/prim/composite_rows.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/prim/value_colors.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>
#include <kovex/storage/chart_state/chart_state_store.h>
#include <kovex/storage/stores.h>

#include <gui/elements/div.h>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace kovex::features {

namespace {

using kit::theme_color;
using kit::ThemePalette;

// A length designed in px at zoom 1 and font scale 1: rems of the window's content.
gui::AbsoluteLength bar_px(float px)
{
    // One rem counts as 14 px, so 21 gives 1.5 rem and 7 gives 0.5. Sizes made this way grow with
    // the rem size, unlike those given in gui::px.
    return gui::rems(px / 14);
}

gui::Div bar_text(std::string text, float px, std::uint32_t ThemePalette::*color, gui::App& app)
{
    auto element = gui::div();
    element.text_size(bar_px(px)).text_color(theme_color(color, app)).child(std::move(text));
    return element;
}

// Callers pass the id that the element itself carries. It has the window id in it, which keeps the
// tooltips of two title bars apart.
void add_tooltip(
    gui::Div& element, gui::ElementId const& id, kit::TooltipBuilder build, gui::Window& window, gui::App& app)
{
    auto trigger = kit::tooltip_trigger_new(window, id, std::move(build), app);
    kit::wire_tooltip_trigger(element, trigger, app);
}

// Decides whether the bar shows a symbol and quote. Chart is left out here but is added in
// has_symbol_search, so a chart gets the search button without the symbol group.
bool shows_own_symbol(core::PanelKind kind)
{
    using core::PanelKind;
    return kind == PanelKind::OptionChain || kind == PanelKind::ActiveTrader || kind == PanelKind::TimeSales
        || kind == PanelKind::Level2;
}

bool has_symbol_search(core::PanelKind kind)
{
    return kind == core::PanelKind::Chart || shows_own_symbol(kind);
}

// Builds the name, last price and change for one symbol. A symbol without a quote still gets all
// three parts, with the texts that canvas_quote_texts makes from empty values.
gui::AnyElement symbol_group(MainView& view, std::uint64_t id, std::string symbol, gui::Window& window, gui::App& app)
{
    auto& market = view.stores.market.read(app);
    auto const quote = app::market_store_quote(market, symbol);
    auto const texts = canvas_quote_texts(
        quote ? core::quote_price(quote->quote) : std::nullopt, quote ? quote->quote.net_change : std::nullopt);
    auto const change = quote ? quote->quote.net_change : std::nullopt;
    auto shown = core::display_symbol(symbol);
    gui::ElementId const sym_id("canvas-title-sym-" + std::to_string(id));
    auto name = kit::truncated(bar_text(shown, 13, &ThemePalette::text, app));
    // A minimum width of 0 lets the name shrink and be cut off in a narrow bar, while the price
    // and change are fixed and keep their width. The tooltip gives the whole name.
    name.id(sym_id).min_w(gui::px(0)).font_weight(600);
    // shown is moved away here, which is why bar_text above had to take a copy.
    add_tooltip(name, sym_id, kit::text_tooltip_builder(std::move(shown)), window, app);
    auto last = kit::fixed(bar_text(texts.last, 13, &ThemePalette::text, app));
    // Digits of equal width keep the bar from shifting as the price ticks.
    last.font_features(kit::tabular_nums_features());
    auto moved = kit::fixed(bar_text(texts.change, 12, &ThemePalette::text, app));
    // Replaces the plain text colour from bar_text with the one for the sign of the change.
    moved.font_features(kit::tabular_nums_features())
        .text_color(kit::rgb_to_hsla(kit::signed_change_color(change, app)));
    auto group = kit::row_box();
    group.min_w(gui::px(0)).gap(bar_px(6)).child(std::move(name)).child(std::move(last)).child(std::move(moved));
    return gui::AnyElement(std::move(group));
}

bool chart_saved_locally(MainView const& view, std::uint64_t id)
{
    // Without files there is no chart state store to ask, so the answer is false and the badge
    // stays away.
    return view.files && storage::chart_slot_unsynced(storage::canvas_chart_slot(id), view.files->chart_state_store());
}

// Builds the tooltip of the search button, with the shortcut as a hint if there is one. The kind
// is cast straight to a ShortcutScope, so the two enums must agree on the numbers of the kinds
// that have a search.
kit::TooltipBuilder search_tooltip(core::PanelKind kind)
{
    std::shared_ptr<kit::TooltipHint const> hint;
    auto const entry
        = app::shortcut_catalog_entry(static_cast<app::ShortcutScope>(kind), canvas_search_shortcut_id(kind));
    // With no catalog entry, or a default key that does not parse as a single keystroke, hint
    // stays null and the tooltip has only its text.
    if (auto const key = entry ? app::parse_single_keystroke(entry->default_key) : std::nullopt)
        hint = std::make_shared<kit::TooltipHint const>([label = app::key_display_label(*key)] {
            return gui::AnyElement(gui::div().id("canvas-search-shortcut").child(label));
        });
    return [hint](gui::Window&, gui::App& app) { return kit::new_tooltip("Search symbol", hint, app); };
}

// A button of the action row: left presses only, which go no further.
template<typename F>
gui::Div bar_button(std::string id, gui::WeakEntity<MainView> self, F pressed)
{
    auto button = kit::icon_square(gui::ElementId(std::move(id)));
    button.on_mouse_down(gui::MouseButton::Left,
        in_main_view<gui::MouseDownEvent>(std::move(self),
            [pressed = std::move(pressed)](
                MainView& v, gui::MouseDownEvent const&, gui::Window& w, gui::Context<MainView>& vcx) {
                // The title bar has its own left press handler, which raises the window and starts
                // a move. Without this stop, a press on a button would reach it too.
                w.stop_propagation();
                pressed(v, w, vcx);
            }));
    return button;
}

// Lays out the buttons in a fixed row, so a long symbol gives way before they do. The press
// handlers copy the window id and the action they need, since they run long after place and
// actions may be gone.
gui::AnyElement action_row(MainView& view, CanvasTitleBarPlace const& place, CanvasChromeActions const& actions,
    gui::Window& window, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    auto const self = cx.weak_entity();
    auto const id = std::to_string(place.id);
    WidgetRef const ref { widget_ref::Canvas { place.id } };
    auto row = kit::fixed(kit::row_box());
    row.gap(bar_px(6));
    // The badge takes a plain number, not rems, so zoom and font scale are multiplied in by hand:
    // at zoom 1.5 and font scale 1 it is 14 * 1.5 = 21.
    if (place.kind == core::PanelKind::Chart && chart_saved_locally(view, place.id))
        row.child(
            unsynced_chart_badge("canvas-unsynced-" + id, 14 * view.canvas.zoom * main_view_font_scale(view), app));
    // The padlock needs both the focus display and a lock on this very window. With no lock held,
    // the comparison is false.
    if (view.focus_display && view.locked == ref)
        row.child(lock_glyph(app));
    if (core::panel_kind_linkable(place.kind))
        row.child(render_link_menu(view, ref, view.canvas.zoom, window, cx));
    if (has_symbol_search(place.kind)) {
        auto search = bar_button("canvas-search-" + id, self,
            [op = actions.toggle_symbol_search, window_id = place.id](
                MainView& v, gui::Window& w, gui::Context<MainView>& vcx) {
                // The widget is looked up again at the press, as it may not be built or may have
                // gone since the bar was drawn.
                if (op && v.canvas_widgets.contains(window_id))
                    op(v, window_id, w, vcx);
                vcx.notify();
            });
        search = kit::hover_bg(std::move(search), app);
        search.child(kit::new_icon(kit::IconName::Search)
                         .with_color(theme_color(&ThemePalette::text_muted, app))
                         .w(bar_px(15))
                         .h(bar_px(15)));
        add_tooltip(search, gui::ElementId("canvas-search-" + id), search_tooltip(place.kind), window, app);
        row.child(std::move(search));
    }
    // Read once per render and copied into the handler, so that a press does what the glyph and
    // tooltip showed when they were drawn.
    bool const popped_out = view.popouts.contains(ref);
    auto popout = bar_button("canvas-popout-" + id, self,
        [popped_out, ref, bring_back = actions.bring_back_popout, pop_out = actions.popout_window,
            window_id = place.id](MainView& v, gui::Window& w, gui::Context<MainView>& vcx) {
            // Each direction needs its own action. If that one is not set, the press only asks for
            // a redraw.
            if (popped_out && bring_back)
                bring_back(v, ref, w, vcx);
            else if (!popped_out && pop_out)
                pop_out(v, window_id, w, vcx);
            vcx.notify();
        });
    popout = kit::hover_bg(std::move(popout), app);
    popout.child(kit::square_toggle_glyph(popped_out, app));
    add_tooltip(popout, gui::ElementId("canvas-popout-" + id),
        kit::text_tooltip_builder(popped_out ? "Bring back" : "Open in a window"), window, app);
    row.child(std::move(popout));
    auto close = bar_button("canvas-close-" + id, self,
        [op = actions.close_window, window_id = place.id](MainView& v, gui::Window& w, gui::Context<MainView>& vcx) {
            // The bar does not remove the window itself; with no close action the window stays.
            if (op)
                op(v, window_id, w, vcx);
            vcx.notify();
        });
    close = kit::hover_fill_down_text(std::move(close), app);
    close.text_size(bar_px(13)).text_color(theme_color(&ThemePalette::text_muted, app)).child(std::string("✕"));
    row.child(std::move(close));
    return gui::AnyElement(std::move(row));
}

} // namespace

// Works out the percentage from the price before the change, which is last minus change. A last of
// 110 with a change of 10 gives 10 / 100, so 10 percent. If either value is missing, the
// percentage stays a dash.
CanvasQuoteTexts canvas_quote_texts(std::optional<double> last, std::optional<double> change)
{
    std::string percent = "—";
    // Guards the division: a last of 50 with a change of 50 leaves a base of 0, and the dash is
    // kept.
    if (last && change && std::abs(*last - *change) >= std::numeric_limits<double>::epsilon())
        percent = core::format_opt_signed(*change / (*last - *change) * 100, 2) + "%";
    return { core::format_opt_fixed(last, 2), core::format_opt_signed(change, 2) + " (" + percent + ")" };
}

// Returns nullopt if the window has no widget or its kind shows no symbol, and the bar then leaves
// the group out. An empty string is different: the kind does show a symbol but none is known, and
// the group is still drawn.
std::optional<std::string> canvas_title_symbol(MainView const& view, std::uint64_t id, gui::App& app)
{
    auto const widget = view.canvas_widgets.find(id);
    if (widget == view.canvas_widgets.end() || !shows_own_symbol(canvas_widget_kind(widget->second)))
        return std::nullopt;
    if (auto symbol = canvas_widget_symbol(widget->second, app))
        return symbol;
    // A view not built yet shows the symbol its window last showed.
    auto const remembered = view.canvas.symbols.find(id);
    return remembered == view.canvas.symbols.end() ? std::string() : remembered->second;
}

// The catalog may list the search under either of two ids. "search_symbol" is chosen only if the
// scope has it and lacks "symbol_search". With neither listed the result is "symbol_search", for
// which search_tooltip then finds no entry.
std::string_view canvas_search_shortcut_id(core::PanelKind kind)
{
    auto const scope = static_cast<app::ShortcutScope>(kind);
    if (!app::shortcut_catalog_entry(scope, "symbol_search") && app::shortcut_catalog_entry(scope, "search_symbol"))
        return "search_symbol";
    return "symbol_search";
}

// Gives the window the lock or the focus, brings it to the front and then starts the move. The
// lock is taken only while the focus display is on and the widget can hold it; otherwise the
// window just gets the focus.
void press_canvas_title_bar(MainView& view, CanvasTitleBarPlace const& place, gui::Point<float> pointer,
    CanvasOperation<CanvasMoveStart const&> const& begin_move, gui::Window& window, gui::Context<MainView>& cx)
{
    WidgetRef const ref { widget_ref::Canvas { place.id } };
    if (view.focus_display && widget_can_take_lock(view, ref))
        lock_widget(view, ref, false, window, cx);
    else
        view.focused = ref;
    // Raising can change the window's index, so the move is started with the index returned here
    // and not with place.index, which may now belong to another window.
    auto const index = raise_canvas_window(view.canvas, place.index);
    if (begin_move)
        begin_move(view, CanvasMoveStart { index, pointer, place.x, place.y }, window, cx);
    cx.notify();
}

gui::AnyElement render_canvas_title_bar(MainView& view, CanvasTitleBarPlace const& place,
    CanvasChromeActions const& actions, gui::Window& window, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    std::optional<gui::AnyElement> extra;
    // The group is built only when there is a symbol to show; otherwise extra stays empty and the
    // header has just its label.
    if (auto symbol = canvas_title_symbol(view, place.id, app))
        extra = symbol_group(view, place.id, std::move(*symbol), window, app);
    auto bar = kit::panel_header(gui::ElementId("canvas-title-" + std::to_string(place.index)),
        std::string(panel_short_label(place.kind)), std::nullopt, std::move(extra), app);
    bar.h(gui::rems(2.5f))
        .cursor(gui::CursorStyle::ClosedHand)
        .on_mouse_down(gui::MouseButton::Left,
            in_main_view<gui::MouseDownEvent>(cx.weak_entity(),
                [place, begin_move = actions.begin_window_move](
                    MainView& v, gui::MouseDownEvent const& event, gui::Window& w, gui::Context<MainView>& vcx) {
                    // Keeps the press from going on to whatever lies around the bar.
                    w.stop_propagation();
                    press_canvas_title_bar(v, place, event.position, begin_move, w, vcx);
                }))
        .child(action_row(view, place, actions, window, cx));
    return gui::AnyElement(std::move(bar));
}

} // namespace kovex::features
