// An option contract dragged out of an option chain and dropped on a widget of the workspace:
// the tint a target shows while the contract hovers it, and the drop itself, which a widget that
// cannot show option contracts refuses with a warning naming the widget and where a contract can go.
#pragma once

#include <kovex/core/workspace/workspace_vocabulary.h>
#include <kovex/features/main_view/drag_previews.h>
#include <kovex/features/main_view/main_view.h>
#include <kovex/features/main_view/widget_ref.h>

#include <gui/app.h>
#include <gui/color.h>
#include <gui/window.h>

#include <optional>
#include <string>
#include <string_view>

namespace kovex::features {

// Watchlist, Chart, Active Trader, Time & Sales, Level 2 and Order Entry take a dropped contract
// (some show its underlying); every other kind refuses it.
bool takes_option_contracts(core::PanelKind kind);
// Accent over a kind that takes a contract, down over one that refuses it.
gui::Hsla option_drop_tint(core::PanelKind kind, gui::App& app);
// "Option contracts can't be opened in News. Drop it on a Chart, Time & Sales, Level 2, Active
// Trader, Watchlist or Order Entry."
std::string option_contract_refusal(core::PanelKind kind);

// What an active trader or level 2 shows of a dropped contract: the underlying the option chain
// handed over, trimmed and upper-cased, else the root of the trimmed contract symbol.
std::string contract_drop_underlying(std::string_view contract, std::optional<std::string> const& underlying);
// "Level 2 shows AAPL: the market feed has no order book for option contracts."
std::string contract_underlying_notice(core::PanelKind kind, std::string_view shown);

// Routes the contract to the widget: nothing for a widget that is gone or for the option chain the
// drag came from; a refusing kind pushes its warning into the window. A chart or time and sales
// shows the contract itself (a canvas window's symbol is written to canvas.json even when it was
// already stored); an active trader or level 2 shows its underlying with an info notice (a canvas
// window's symbol written only when it changed). The link group does not follow.
void drop_symbol_on_widget(
    MainView& view, WidgetRef const& ref, ContractDrag const& drag, gui::Window& window, gui::Context<MainView>& cx);

} // namespace kovex::features
