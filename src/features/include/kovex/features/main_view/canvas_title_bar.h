// The title bar of a canvas window: the kind's label, the symbol with its last price and change
// for the kinds that show one symbol of their own, the not-synced badge of a chart, the padlock
// while the window holds the keyboard lock, and the link, symbol search, pop-out and close
// buttons. A press on the bar itself focuses and raises the window and starts moving it. Its
// lengths are in rems, so the bar scales with the canvas zoom and the font scale.
#pragma once

#include <kovex/core/workspace/workspace_vocabulary.h>
#include <kovex/features/main_view/canvas_chrome.h>
#include <kovex/features/main_view/main_view.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/geometry.h>
#include <gui/window.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::features {

// The window a title bar heads, as drawn this frame.
struct CanvasTitleBarPlace {
    // Its position in the live windows (0 = bottom-most): the bar's id follows it.
    std::size_t index { 0 };
    std::uint64_t id { 0 };
    core::PanelKind kind { core::PanelKind::Watchlist };
    // Its origin, canvas units.
    float x { 0 };
    float y { 0 };
};

gui::AnyElement render_canvas_title_bar(MainView& view, CanvasTitleBarPlace const& place,
    CanvasChromeActions const& actions, gui::Window& window, gui::Context<MainView>& cx);

// The price and change texts of the symbol group: "236.25" and "+1.25 (+0.53%)"; "—" and
// "— (—)" without a quote.
struct CanvasQuoteTexts {
    std::string last;
    std::string change;

    bool operator==(CanvasQuoteTexts const&) const = default;
};
CanvasQuoteTexts canvas_quote_texts(std::optional<double> last, std::optional<double> change);

// The symbol the bar shows for the window: its view's, else the one the window last showed;
// none when the window's widget shows no symbol of its own (only the option chain, active
// trader, time and sales and level 2 do).
std::optional<std::string> canvas_title_symbol(MainView const& view, std::uint64_t id, gui::App& app);

// The id of the kind's symbol-search shortcut: "symbol_search", or "search_symbol" for a table
// that has only that one.
std::string_view canvas_search_shortcut_id(core::PanelKind kind);

// The press on the bar: the window takes the lock (while the focus ring shows and it may) or the
// focus, comes to the top and starts to move. Saves nothing.
void press_canvas_title_bar(MainView& view, CanvasTitleBarPlace const& place, gui::Point<float> pointer,
    CanvasOperation<CanvasMoveStart const&> const& begin_move, gui::Window& window, gui::Context<MainView>& cx);

} // namespace kovex::features
