// The frame the one-symbol market widgets (level 2, the tape) share: their surface column, the
// symbol header with the widget's own search, and the search card shown over them on the canvas.
#pragma once

#include <kovex/features/shared/widget_search.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/view.h>

#include <optional>
#include <string>
#include <utility>

namespace kovex::features {

// The widget's root: a full-size column on the surface colour that clips what overflows it.
gui::Div symbol_widget_root(char const* id, gui::App& app);

// The header row above the widget outside the canvas: the symbol, then the widget's search,
// whose place `probe_target` logs as "{probe_label} at x,y" (for the end-to-end tests).
gui::AnyElement symbol_widget_header(std::string symbol, std::optional<gui::Entity<WidgetSearch>> const& search,
    std::string probe_target, std::string probe_label, gui::App& app);

// The canvas search card over the widget; a press outside it hides it.
template<typename View>
gui::AnyElement symbol_widget_search_card(gui::Entity<WidgetSearch> const& search, gui::Context<View>& cx)
{
    return widget_search_card(
        search, cx.entity_id(),
        [self = cx.weak_entity()](gui::Window&, gui::App& a) {
            self.update(a, [](View& v, gui::Context<View>& vcx) {
                v.search_open = false;
                vcx.notify();
            });
        },
        cx.app());
}

// A symbol picked in the widget's own search: the card closes, and a picked symbol becomes the
// widget's through `set_symbol` and is announced as `Event { Chosen { symbol } }`.
template<typename Event, typename Chosen, typename View, typename SetSymbol>
void apply_symbol_widget_choice(View& view, std::string symbol, SetSymbol set_symbol, gui::Context<View>& cx)
{
    view.search_open = false;
    if (!symbol.empty()) {
        set_symbol(view, symbol, cx);
        cx.emit(Event { Chosen { std::move(symbol) } });
    }
    cx.notify();
}

} // namespace kovex::features
