// The tint and the drop of a symbol or an option contract on a workspace widget.
#include <kovex/features/main_view/contract_drop.h>
#include <kovex/features/main_view/order_entry_routing.h>

#include <kovex/core/option_symbol.h>
#include <kovex/core/text.h>
#include <kovex/core/workspace/canvas_operations.h>
#include <kovex/features/main_view/canvas_widget_views.h>
#include <kovex/features/main_view/panel_labels.h>
#include <kovex/features/main_view/unsynced_chart_badge.h>
#include <kovex/features/main_view/widget_symbols.h>
#include <kovex/features/main_view/widget_views.h>
#include <kovex/features/watchlist/watchlist_edits.h>
#include <kovex/kit/prim/notification.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>
#include <kovex/storage/stores.h>
#include <kovex/storage/workspace/canvas_layout_file.h>

namespace kovex::features {

namespace {

// How the refusal names the widget.
std::string refused_widget_name(core::PanelKind kind)
{
    // The name goes into the middle of a refusal sentence, where this one takes an article and the
    // other titles stand bare.
    if (kind == core::PanelKind::OptionChain)
        return "the Option Chain";
    return std::string(panel_title(kind));
}

void save_canvas_layout_now(MainView const& view)
{
    // Without files the change stays in memory only. Callers alter view.canvas first, because the
    // layout is saved as it stands at this moment.
    if (view.files)
        storage::save_canvas_layout(view.canvas, view.files->sync_channel(), view.files->clock());
}

} // namespace

DroppedSymbol dropped_symbol(ContractDrag const& drag)
{
    // A missing symbol becomes an empty text. The owner travels along as the source, by which a
    // drop back onto the same view is recognised.
    return { drag.symbol ? *drag.symbol : std::string(), drag.underlying, drag.owner };
}

DroppedSymbol dropped_symbol(DraggedSymbol const& drag)
{
    // This drag carries no underlying, so contract_drop_underlying has to derive it from the
    // symbol.
    return { drag.symbol ? *drag.symbol : std::string(), std::nullopt, drag.owner };
}

// Also gates plain symbols, as drop_symbol_on_widget asks it for both. A kind added here needs its
// own case in the switch there, or a drop on it is accepted and changes nothing.
bool takes_option_contracts(core::PanelKind kind)
{
    using enum core::PanelKind;
    return kind == Watchlist || kind == Chart || kind == ActiveTrader || kind == TimeSales || kind == Level2
        || kind == OrderEntry;
}

// Asks the same question as the drop itself, so the colour during the drag foretells whether the
// widget will accept.
gui::Hsla option_drop_tint(core::PanelKind kind, gui::App& app)
{
    return kit::theme_color(takes_option_contracts(kind) ? &kit::ThemePalette::accent : &kit::ThemePalette::down, app);
}

// The widget names are written out by hand here and in symbol_refusal, so they must be kept in
// step with takes_option_contracts.
std::string option_contract_refusal(core::PanelKind kind)
{
    return "Option contracts can't be opened in " + refused_widget_name(kind)
        + ". Drop it on a Chart, Time & Sales, Level 2, Active Trader, Watchlist or Order Entry.";
}

std::string symbol_refusal(core::PanelKind kind)
{
    return "Symbols can't be opened in " + refused_widget_name(kind)
        + ". Drop it on a Chart, Time & Sales, Level 2, Active Trader, Watchlist or Order Entry.";
}

// Resolves the target, turns away kinds that take no symbols, then lets each kind handle the drop
// its own way. The early returns leave everything unchanged; the cases that break go on to record
// the dock's symbols and redraw, even if the widget itself answered with a warning.
void drop_symbol_on_widget(
    MainView& view, WidgetRef const& ref, DroppedSymbol const& dropped, gui::Window& window, gui::Context<MainView>& cx)
{
    auto const widget = widget_view_handle(view, ref);
    if (!widget)
        return;
    // A symbol dropped back on the view it came from is no drop.
    if (canvas_widget_view(*widget).entity_id() == dropped.source)
        return;
    auto& app = cx.app();
    auto const kind = canvas_widget_kind(*widget);
    auto const& symbol = dropped.symbol;
    // Trimmed for this test only; the cases below receive the symbol as it was dropped.
    bool const contract = core::is_option_symbol(core::trim(symbol));
    if (!takes_option_contracts(kind)) {
        push_warning_in_window(window, contract ? option_contract_refusal(kind) : symbol_refusal(kind), app);
        return;
    }
    // Null for a widget that is not in a canvas window. Only canvas windows have a symbol to
    // update in view.canvas.
    auto const* canvas = std::get_if<widget_ref::Canvas>(&ref);
    switch (kind) {
    case core::PanelKind::Chart:
    case core::PanelKind::TimeSales: {
        // The symbol itself, on the target alone: its link group does not follow.
        canvas_widget_set_symbol(*widget, symbol, app);
        // The layout stores the symbol apart from the widget, so both are set, or a saved canvas
        // would still name the old one.
        if (canvas) {
            core::canvas_set_symbol(view.canvas, canvas->window, symbol);
            save_canvas_layout_now(view);
        }
        break;
    }
    case core::PanelKind::ActiveTrader:
    case core::PanelKind::Level2: {
        // The market feed has no book for a contract: its underlying instead.
        auto const shown = contract ? contract_drop_underlying(symbol, dropped.underlying) : symbol;
        // No underlying could be worked out, so the widget keeps what it shows.
        if (shown.empty())
            return;
        set_widget_symbol(view, ref, shown, app);
        // The layout is written only for a canvas window, and only when canvas_set_symbol returns
        // true.
        if (canvas && core::canvas_set_symbol(view.canvas, canvas->window, shown))
            save_canvas_layout_now(view);
        // A plain symbol is shown as dropped and needs no notice; a contract was swapped for its
        // underlying, which the user is told.
        if (contract)
            kit::push_notification(window, kit::info_notification(contract_underlying_notice(kind, shown)), app);
        break;
    }
    case core::PanelKind::Watchlist:
        // The watchlist selects or adds it and may have a word for the user.
        if (auto const* list = std::get_if<gui::Entity<watchlist::WatchlistView>>(&*widget)) {
            auto const message
                = list->update(app, [&](watchlist::WatchlistView& v, gui::Context<watchlist::WatchlistView>& lcx) {
                      return watchlist::drop_on_watchlist(v, symbol, lcx);
                  });
            if (message)
                push_warning_in_window(window, *message, app);
        }
        break;
    case core::PanelKind::OrderEntry:
        // A returned text is the reason for a refusal; without one there is nothing to report.
        if (auto const* entry = std::get_if<gui::Entity<order_entry::OrderEntryView>>(&*widget))
            if (auto const refusal = drop_contract_on_entry(*entry, symbol, app))
                push_warning_in_window(window, *refusal, app);
        break;
    // The kind check above stops other kinds before they get here.
    default: break;
    }
    record_dock_symbols(view, app);
    cx.notify();
}

void take_symbol_drops(
    gui::Div& target, gui::StyleRefinement const& over, WidgetRef ref, gui::WeakEntity<MainView> self)
{
    // The handlers run long after this call, so they hold their own copies of the target and a
    // weak handle, which does not keep the view alive. Both drag types become a DroppedSymbol and
    // share this one path.
    auto const drop = [self, ref](DroppedSymbol const& dropped, gui::Window& window, gui::App& app) {
        self.update(app,
            [&](MainView& v, gui::Context<MainView>& vcx) { drop_symbol_on_widget(v, ref, dropped, window, vcx); });
    };
    target.drag_over<ContractDrag>(over)
        .drag_over<DraggedSymbol>(over)
        .on_drop<ContractDrag>([drop](ContractDrag const& drag, gui::Window& window, gui::App& app) {
            drop(dropped_symbol(drag), window, app);
        })
        .on_drop<DraggedSymbol>([drop](DraggedSymbol const& drag, gui::Window& window, gui::App& app) {
            drop(dropped_symbol(drag), window, app);
        });
}

std::string contract_drop_underlying(std::string_view contract, std::optional<std::string> const& underlying)
{
    // An underlying given with the drag wins over one parsed from the contract: " aapl " becomes
    // "AAPL". A blank one counts as absent and falls through to the parse.
    if (underlying) {
        auto const given = core::trim(*underlying);
        if (!given.empty())
            return core::ascii_upper(given);
    }
    return core::underlying_symbol(core::trim(contract));
}

std::string contract_underlying_notice(core::PanelKind kind, std::string_view shown)
{
    // Any kind but Level 2 is named Active Trader, so call this for those two only.
    return std::string(kind == core::PanelKind::Level2 ? "Level 2" : "Active Trader") + " shows " + std::string(shown)
        + ": the market feed has no order book for option contracts.";
}

} // namespace kovex::features
