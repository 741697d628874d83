// A symbol or an option contract dragged out of a widget (a Positions row, an option chain) and
// dropped on a widget of the workspace: the tint a target shows while it hovers, and the drop
// itself, which a widget that cannot show it refuses with a warning naming the widget and where
// it can go.
#pragma once

#include <kovex/core/workspace/workspace_vocabulary.h>
#include <kovex/features/main_view/drag_previews.h>
#include <kovex/features/main_view/main_view.h>
#include <kovex/features/main_view/widget_ref.h>

#include <gui/app.h>
#include <gui/color.h>
#include <gui/elements/div.h>
#include <gui/entity_id.h>
#include <gui/window.h>

#include <optional>
#include <string>
#include <string_view>

namespace kovex::features {

// What a drop hands over, whichever drag carried it.
struct DroppedSymbol {
    std::string symbol;
    // The chain's underlying of a contract from an option chain.
    std::optional<std::string> underlying;
    // The view the drag came from.
    gui::EntityId source;
};
DroppedSymbol dropped_symbol(ContractDrag const& drag);
DroppedSymbol dropped_symbol(DraggedSymbol const& drag);

// Watchlist, Chart, Active Trader, Time & Sales, Level 2 and Order Entry take a dropped symbol or
// contract (some show a contract's underlying); every other kind refuses it.
bool takes_option_contracts(core::PanelKind kind);
// Accent over a kind that takes a symbol, down over one that refuses it.
gui::Hsla option_drop_tint(core::PanelKind kind, gui::App& app);
// "Option contracts can't be opened in News. Drop it on a Chart, Time & Sales, Level 2, Active
// Trader, Watchlist or Order Entry."
std::string option_contract_refusal(core::PanelKind kind);
// The same for a symbol that is not an option contract: "Symbols can't be opened in News. …".
std::string symbol_refusal(core::PanelKind kind);

// What an active trader or level 2 shows of a dropped contract: the underlying the option chain
// handed over, trimmed and upper-cased, else the root of the trimmed contract symbol.
std::string contract_drop_underlying(std::string_view contract, std::optional<std::string> const& underlying);
// "Level 2 shows AAPL: the market feed has no order book for option contracts."
std::string contract_underlying_notice(core::PanelKind kind, std::string_view shown);

// Routes the symbol to the widget: nothing for a widget that is gone or for the view the drag came
// from; a refusing kind pushes its warning into the window. A chart or time and sales shows the
// symbol itself (a canvas window's symbol is written to canvas.json even when it was already
// stored); an active trader or level 2 shows a contract's underlying with an info notice, any other
// symbol as it is (a canvas window's symbol written only when it changed); a watchlist adds it or
// selects its row; an order entry adds an order for it. The link group does not follow.
void drop_symbol_on_widget(MainView& view, WidgetRef const& ref, DroppedSymbol const& dropped, gui::Window& window,
    gui::Context<MainView>& cx);

// Makes `target` a drop target of dragged symbols and contracts for the widget `ref`: `over`
// applies while one is over it (the caller tints by the widget's kind), and a drop goes to
// drop_symbol_on_widget.
void take_symbol_drops(
    gui::Div& target, gui::StyleRefinement const& over, WidgetRef ref, gui::WeakEntity<MainView> self);

} // namespace kovex::features
