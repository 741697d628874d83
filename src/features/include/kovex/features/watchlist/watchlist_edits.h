// Edits of the user's watchlists. The store keeps the lists as the server last sent them; an edit
// changes a copy of every list, marks the store busy and sends the whole set (a delete sends the
// list's id). Because each save carries every list, a second edit while one is out would undo the
// first: every edit is refused while the store is busy. Also the symbol editor, the list-name
// editor, the switch between lists and the lists the header and the row menu offer.
#pragma once

#include <kovex/features/watchlist/watchlist_view.h>

#include <gui/app.h>
#include <gui/window.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::features::watchlist {

inline constexpr std::string_view still_saving_message = "The watchlist is still saving. Try again in a moment.";
inline constexpr std::string_view drop_without_list_message = "Create a watchlist first, then drop the contract on it.";
inline constexpr std::string_view empty_name_message = "Enter a name";
inline constexpr std::string_view name_taken_message = "That name is taken";
// The list that is never deleted.
inline constexpr std::string_view default_list_name = "Default";

// How a symbol is named in messages: an option symbol spelled out, any other as it is.
std::string symbol_message_text(std::string_view symbol);

// True, with the still-saving notice, while a save is out.
bool refuse_while_saving(WatchlistView& view, gui::Context<WatchlistView>& cx);

// Opens the symbol editor on the add row (none) or on that symbol's row, focused.
void begin_symbol_edit(
    WatchlistView& view, std::optional<std::string> symbol, gui::Window& window, gui::Context<WatchlistView>& cx);
// Enter in the symbol field: applies what was typed; the add row then stays open, empty and
// focused, for the next symbol (Enter in it while it is empty closes it).
void commit_symbol_edit(WatchlistView& view, gui::Window& window, gui::Context<WatchlistView>& cx);

// Appends the trimmed, upper-cased symbol to the selected list unless it is there already.
void add_watchlist_symbol(WatchlistView& view, std::string_view text, gui::Context<WatchlistView>& cx);
void remove_watchlist_symbol(WatchlistView& view, std::string const& symbol, gui::Context<WatchlistView>& cx);
// Reorders the selected list (list indexes).
void move_watchlist_symbol(WatchlistView& view, std::size_t from, std::size_t to, gui::Context<WatchlistView>& cx);
// Copies or moves the symbol to the list with the target id.
void send_symbol_to_list(
    WatchlistView& view, std::string const& symbol, std::int64_t target_id, bool move, gui::Context<WatchlistView>& cx);
// A symbol or option contract dropped on the widget: selects it when listed, else adds it; the
// message for the user, if any.
std::optional<std::string> drop_on_watchlist(
    WatchlistView& view, std::string_view text, gui::Context<WatchlistView>& cx);

void open_watchlist_name_editor(
    WatchlistView& view, NameEditorMode mode, gui::Window& window, gui::Context<WatchlistView>& cx);
// The name editor's Save (or Enter): creates or renames a list.
void commit_watchlist_name(WatchlistView& view, gui::Context<WatchlistView>& cx);
void cancel_watchlist_name_editor(WatchlistView& view, gui::Context<WatchlistView>& cx);
// The list named "Default" is kept.
void delete_selected_watchlist(WatchlistView& view, gui::Context<WatchlistView>& cx);
// The management panel's Delete asks first: it names the selected list in `delete_asked`, and
// the question's Delete deletes that list while it is still the selected one.
void ask_watchlist_delete(WatchlistView& view, gui::Context<WatchlistView>& cx);
void confirm_watchlist_delete(WatchlistView& view, gui::Context<WatchlistView>& cx);
// "Delete “Tech” and its 3 symbols?"
std::string watchlist_delete_question(core::Watchlist const& list);
// Lists not saved yet (without an id) cannot be selected.
void select_watchlist_by_name(WatchlistView& view, std::string_view name, gui::Context<WatchlistView>& cx);

// The header's list picker: every list in stored order.
struct WatchlistChoice {
    std::string name;
    bool current { false };
    bool operator==(WatchlistChoice const&) const = default;
};
std::vector<WatchlistChoice> watchlist_choices(
    std::vector<core::Watchlist> const& lists, std::optional<std::int64_t> current);

// The row menu's copy and move targets: the saved lists other than the current one.
struct OtherWatchlist {
    std::string name;
    std::int64_t id { 0 };
    bool holds_symbol { false };
    bool operator==(OtherWatchlist const&) const = default;
};
std::vector<OtherWatchlist> other_watchlists(
    std::vector<core::Watchlist> const& lists, std::optional<std::int64_t> current, std::string_view symbol);

} // namespace kovex::features::watchlist
