// The order entry from the keyboard: its three grid actions and their bindings in the key
// context "OrderEntry", the widget shortcuts it dispatches, the plain keys its root takes, and
// what becoming the active widget does to the selection.
#pragma once

#include <kovex/features/order_entry/entry_view.h>

#include <gui/action.h>
#include <gui/input.h>
#include <gui/keymap.h>

#include <string_view>
#include <vector>

namespace kovex::features::order_entry {

inline constexpr std::string_view entry_key_context = "OrderEntry";

namespace actions {
struct FocusNextCell {
    static constexpr std::string_view name = "order_entry::FocusNextCell";
    static constexpr std::string_view description = "Tab in the grid: the next editable cell, row by row, wrapping.";
    bool operator==(FocusNextCell const&) const = default;
};
struct FocusPrevCell {
    static constexpr std::string_view name = "order_entry::FocusPrevCell";
    static constexpr std::string_view description = "Shift-Tab: the previous one.";
    bool operator==(FocusPrevCell const&) const = default;
};
struct OpenReview {
    static constexpr std::string_view name = "order_entry::OpenReview";
    static constexpr std::string_view description
        = "⌘-Enter (Ctrl-Enter on Windows): Confirm and Send, which always\nopens the review.";
    bool operator==(OpenReview const&) const = default;
};
} // namespace actions

void register_order_entry_actions(gui::ActionRegistry& registry);

// tab, shift-tab and secondary-enter, in that order, all in the context "OrderEntry".
std::vector<gui::KeyBinding> register_order_entry_key_bindings();

// The next send mode: Single, Blast all, OCO, 1st triggers 2nd, 1st triggers OCO, Multi-leg,
// then Single again; 1st triggers all goes to Single.
core::Grouping next_send_mode(core::Grouping grouping);
// LMT, MKT, STP, STP LMT, then LMT; TRAIL goes to LMT.
core::EntryOrderType next_order_type(core::EntryOrderType type);
// DAY, GTC, EXT, then DAY; options skip EXT; GTC EXT goes to DAY.
core::EntryTif next_tif(core::EntryTif tif, bool option);

// One widget shortcut by its id; true when it was handled.
bool run_entry_shortcut(
    OrderEntryView& view, std::string_view id, gui::Window& window, gui::Context<OrderEntryView>& cx);

// The root's key listener; true when the key stops there.
bool handle_entry_key_down(OrderEntryView& view, gui::KeyDownEvent const& event, gui::Context<OrderEntryView>& cx);

// The widget frame says the widget became (or stopped being) the active widget.
void set_entry_widget_active(OrderEntryView& view, bool active, gui::Context<OrderEntryView>& cx);

} // namespace kovex::features::order_entry
