// The order entry's own symbol search: a card over the widget whose pick sets the widget symbol,
// or stages a row for an option contract.
#pragma once

#include <kovex/features/order_entry/entry_view.h>

#include <gui/element.h>
#include <gui/window.h>

#include <optional>

namespace kovex::features::order_entry {

// Makes the view's search in `window`: a pick goes to `apply_entry_symbol_choice`, Escape on a
// closed list hides the card.
void attach_entry_symbol_search(OrderEntryView& view, gui::Window& window, gui::Context<OrderEntryView>& cx);
// Shows the card, or leaves it shown, and puts the caret into its query.
void open_entry_symbol_search(OrderEntryView& view, gui::Window& window, gui::Context<OrderEntryView>& cx);
// Hides the card and empties the search; nothing while it is hidden.
void close_entry_symbol_search(OrderEntryView& view, gui::Context<OrderEntryView>& cx);
// The card over the widget while it is shown; none in the review.
std::optional<gui::AnyElement> entry_symbol_search_card(OrderEntryView const& view, gui::Context<OrderEntryView>& cx);

} // namespace kovex::features::order_entry
