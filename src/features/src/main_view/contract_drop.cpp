// The tint and the drop of an option contract on a workspace widget.
#include <kovex/features/main_view/contract_drop.h>

#include <kovex/features/main_view/canvas_widget.h>
#include <kovex/features/main_view/panel_labels.h>
#include <kovex/features/main_view/unsynced_chart_badge.h>
#include <kovex/features/main_view/widget_views.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

namespace kovex::features {

namespace {

// How the refusal names the widget.
std::string refused_widget_name(core::PanelKind kind)
{
    if (kind == core::PanelKind::OptionChain)
        return "the Option Chain";
    return std::string(panel_title(kind));
}

} // namespace

bool takes_option_contracts(core::PanelKind kind)
{
    using enum core::PanelKind;
    return kind == Watchlist || kind == Chart || kind == ActiveTrader || kind == TimeSales || kind == Level2
        || kind == OrderEntry;
}

gui::Hsla option_drop_tint(core::PanelKind kind, gui::App& app)
{
    return kit::theme_color(takes_option_contracts(kind) ? &kit::ThemePalette::accent : &kit::ThemePalette::down, app);
}

std::string option_contract_refusal(core::PanelKind kind)
{
    return "Option contracts can't be opened in " + refused_widget_name(kind)
        + ". Drop it on a Chart, Time & Sales, Level 2, Active Trader, Watchlist or Order Entry.";
}

void drop_symbol_on_widget(
    MainView& view, WidgetRef const& ref, ContractDrag const& drag, gui::Window& window, gui::Context<MainView>& cx)
{
    auto const widget = widget_view_handle(view, ref);
    if (!widget)
        return;
    // A contract dropped back on the option chain it came from is no drop.
    if (canvas_widget_view(*widget).entity_id() == drag.owner)
        return;
    auto const kind = canvas_widget_kind(*widget);
    if (!takes_option_contracts(kind)) {
        push_warning_in_window(window, option_contract_refusal(kind), cx.app());
        return;
    }
    // The kinds that take a contract (watchlist, chart, active trader, time and sales, level 2,
    // order entry) have no view built yet to take it: their empty body ignores the drop.
}

} // namespace kovex::features
