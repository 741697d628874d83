// The items of the order entry's drop-downs, worked out without drawing: the send mode, a row's
// kind, price sources, order type and time in force (or the multi-leg order's), the row menu,
// and the expiry and strike pickers with their message lines; and where an opening picker puts
// its highlight.
#pragma once

#include <kovex/features/order_entry/entry_view.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kovex::features::order_entry {

// What picking an item does; the value of the menu it belongs to.
namespace menu_pick {
struct SendMode {
    core::Grouping grouping;
};
struct Kind {
    core::EntryKind kind;
};
struct Source {
    core::EntryCell cell; // the price or the aux price
    std::optional<core::PriceSource> source;
};
struct NetMode {
    std::optional<core::PriceSource> mode;
};
struct OrderType {
    core::EntryOrderType type;
    bool leg_order { false };
};
struct Tif {
    core::EntryTif tif;
    bool leg_order { false };
};
struct AddBracket { };
struct Duplicate { };
struct Delete { };
struct Expiry {
    std::string value;
};
struct Strike {
    double strike { 0 };
};
} // namespace menu_pick

using MenuPick = std::variant<menu_pick::SendMode, menu_pick::Kind, menu_pick::Source, menu_pick::NetMode,
    menu_pick::OrderType, menu_pick::Tif, menu_pick::AddBracket, menu_pick::Duplicate, menu_pick::Delete,
    menu_pick::Expiry, menu_pick::Strike>;

struct EntryMenuItem {
    std::size_t id { 0 }; // the n of ("oe-mi", n)
    std::string label;
    bool checked { false };
    std::optional<std::string> blocked; // why it cannot be picked
    std::optional<std::string> tooltip; // of an item that can be picked
    MenuPick pick;
};

// A menu shows its items, or one message line in their place.
using EntryMenuContent = std::variant<std::vector<EntryMenuItem>, std::string>;

// The open menu of `row_id` (0 for the send-mode selector) and `kind`.
EntryMenuContent entry_menu_content(OrderEntryView const& view, RowId row_id, EntryMenuKind kind, gui::App& app);

// Whether the row at `index` (from 0) may take TRG under the send mode.
bool trg_offered(core::Grouping grouping, std::size_t index);

// The item an opening expiry or strike picker highlights.
std::optional<std::size_t> picker_target_index(
    OrderEntryView const& view, RowId row_id, EntryMenuKind kind, gui::App& app);

// Runs what the item does, closing the menu first; nothing outside Editing and Notice.
void pick_entry_menu_item(OrderEntryView& view, RowId row_id, MenuPick const& pick, gui::Context<OrderEntryView>& cx);

} // namespace kovex::features::order_entry
