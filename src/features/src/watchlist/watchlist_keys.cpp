// Keyboard navigation of a watchlist widget and its shortcut actions.
#include <kovex/features/watchlist/watchlist_keys.h>

#include <kovex/features/watchlist/watchlist_edits.h>
#include <kovex/features/watchlist/watchlist_order.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace kovex::features::watchlist {

namespace {

// Reads selected_symbol only after the wait, so it emits the symbol selected by then, not the one
// at the time of the key press. It emits nothing if the selection was cleared meanwhile, and the
// weak reference lets the view go away during the wait.
gui::Task<> link_after_delay(gui::WeakEntity<WatchlistView> view, gui::App& app)
{
    co_await gui::timer(watchlist_link_delay);
    view.update(app, [](WatchlistView& v, gui::Context<WatchlistView>& cx) {
        if (v.selected_symbol)
            emit_symbol_chosen(*v.selected_symbol, cx);
    });
}

// The cursor is looked up from the selected symbol each time, so it follows the symbol when the
// rows are sorted anew. A symbol that is not displayed gives no index, just like no selection.
std::optional<std::size_t> cursor_index(std::span<std::string const> order, std::optional<std::string> const& selected)
{
    if (!selected)
        return std::nullopt;
    auto const found = std::find(order.begin(), order.end(), *selected);
    if (found == order.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - order.begin());
}

// Returns false for an empty list or a key that does not navigate. At the first or last row it
// still returns true, although the cursor stays where it is.
bool move_cursor(WatchlistView& view, std::string_view key, std::size_t page, gui::Context<WatchlistView>& cx)
{
    auto const order = display_order(view, cx);
    auto const index = list_nav_index(key, cursor_index(order, view.selected_symbol), order.size(), page);
    if (!index)
        return false;
    // A copy: selecting may refresh the order it points into.
    std::vector<std::string> const rows(order.begin(), order.end());
    select_row_at(view, rows, *index, cx);
    return true;
}

struct RowKey {
    std::string_view action;
    std::string_view key;
};

// Translates shortcut actions into key names, so that shortcuts and plain keys share the
// arithmetic of list_nav_index.
constexpr std::array<RowKey, 6> row_keys { {
    { "next_row", "down" },
    { "prev_row", "up" },
    { "first_row", "home" },
    { "last_row", "end" },
    { "page_down", "pagedown" },
    { "page_up", "pageup" },
} };

bool is_arrow_key(std::string_view key)
{
    return key == "up" || key == "down" || key == "home" || key == "end";
}

} // namespace

// Pure index arithmetic that stops at both ends and never wraps. With 10 rows, a page of 4 and the
// cursor on 2, "pageup" gives 0 and "pagedown" gives 6; from 7, "pagedown" gives 9.
std::optional<std::size_t> list_nav_index(
    std::string_view key, std::optional<std::size_t> current, std::size_t count, std::size_t page)
{
    if (count == 0)
        return std::nullopt;
    auto const last = count - 1;
    if (key == "home")
        return 0;
    if (key == "end")
        return last;
    if (key != "up" && key != "down" && key != "pageup" && key != "pagedown")
        return std::nullopt;
    // Without a cursor the first move lands on the top row, even for "up" and "pagedown".
    if (!current)
        return 0;
    // Brings an index from a longer list back into range before moving.
    auto const k = std::min(*current, last);
    if (key == "up")
        return k == 0 ? 0 : k - 1;
    if (key == "down")
        return std::min(k + 1, last);
    // Compared before subtracting, because the unsigned difference would wrap to a huge index.
    if (key == "pageup")
        return k < page ? 0 : k - page;
    return std::min(k + page, last);
}

bool navigate_rows(WatchlistView& view, std::string_view key, gui::Context<WatchlistView>& cx)
{
    if (view.manage_open)
        return false;
    auto const shown = view.visible_rows.end > view.visible_rows.first ? view.visible_rows.end - view.visible_rows.first
                                                                       : std::size_t { 0 };
    // A page is one row less than is shown, so one row stays in view as a landmark: rows 10 up to
    // but not including 22 are 12 rows and give a step of 11. The minimum of 1 keeps paging alive
    // when no visible range is known.
    auto const page = std::max<std::size_t>(shown > 0 ? shown - 1 : 0, 1);
    return move_cursor(view, key, page, cx);
}

bool handle_arrow_key(WatchlistView& view, std::string_view key, gui::Context<WatchlistView>& cx)
{
    if (!is_arrow_key(key) || view.manage_open)
        return false;
    // The page size has no effect here, since is_arrow_key lets neither page key through.
    return move_cursor(view, key, 1, cx);
}

void select_row_at(
    WatchlistView& view, std::span<std::string const> order, std::size_t index, gui::Context<WatchlistView>& cx)
{
    if (index >= order.size())
        return;
    view.list_scroll.scroll_to_item(index);
    if (view.selected_symbol != order[index])
        view.selected_symbol = order[index];
    cx.notify();
    // Started even when the symbol is unchanged, so choosing the same row again also emits it
    // after the delay.
    view.link_task = cx.spawn(link_after_delay);
}

bool run_watchlist_shortcut(
    WatchlistView& view, std::string_view action, gui::Window& window, gui::Context<WatchlistView>& cx)
{
    for (auto const& row_key : row_keys) {
        if (action == row_key.action)
            return navigate_rows(view, row_key.key, cx);
    }
    if (action == "next_list" || action == "prev_list")
        return cycle_watchlist(view, action == "next_list", cx);
    if (action == "flip_sort") {
        flip_watchlist_sort(view, cx);
        return true;
    }
    if (action == "cycle_sort") {
        cycle_watchlist_sort(view, cx);
        return true;
    }
    if (action == "add_symbols") {
        auto const* list = selected_list(view.store.read(cx.app()));
        if (view.manage_open || !list)
            return false;
        // This index is one past the last symbol, so the list scrolls to its end before the edit
        // for a new symbol opens.
        view.list_scroll.scroll_to_item(list->symbols.size());
        begin_symbol_edit(view, std::nullopt, window, cx);
        return true;
    }
    // The branches below dereference selected_symbol and rely on this check.
    bool const acts_on_selection = !view.manage_open && view.selected_symbol.has_value();
    if (action == "activate_row") {
        if (!acts_on_selection)
            return false;
        // Drops the delayed emission first, so that the symbol sent at once does not follow a
        // second time.
        drop_link_task(view);
        emit_symbol_chosen(*view.selected_symbol, cx);
        return true;
    }
    if (action == "buy_selected" || action == "sell_selected") {
        if (!acts_on_selection)
            return false;
        stage_watchlist_order(view, *view.selected_symbol, action == "sell_selected", cx);
        return true;
    }
    return false;
}

// Steps through the lists that have an id and wraps at both ends. If the current list is not among
// them it goes to the first, provided there are at least two.
bool cycle_watchlist(WatchlistView& view, bool forward, gui::Context<WatchlistView>& cx)
{
    auto const& store = view.store.read(cx.app());
    std::vector<std::pair<std::int64_t, std::string>> saved;
    for (auto const& list : store.lists) {
        if (list.id)
            saved.emplace_back(*list.id, list.name);
    }
    auto const n = saved.size();
    auto const current = std::find_if(saved.begin(), saved.end(),
        [&](auto const& entry) { return store.selected && entry.first == *store.selected; });
    std::size_t target = 0;
    if (current != saved.end()) {
        if (n == 1)
            return false;
        auto const k = static_cast<std::size_t>(current - saved.begin());
        // Adding n before subtracting keeps the unsigned value from wrapping: backward from 0 of 3
        // gives (0 + 3 - 1) % 3 = 2.
        target = forward ? (k + 1) % n : (k + n - 1) % n;
    } else if (n < 2) {
        return false;
    }
    auto const name = saved[target].second;
    select_watchlist_by_name(view, name, cx);
    cx.notify();
    return true;
}

bool watchlist_body_key(WatchlistView& view, gui::Keystroke const& keystroke, gui::Context<WatchlistView>& cx)
{
    // Escape closes the row menu before the other checks, so it also works in manage mode or
    // during a symbol edit.
    if (keystroke.key == "escape" && view.row_menu) {
        view.row_menu.reset();
        cx.notify();
        return true;
    }
    if (view.manage_open || !is_symbol_edit_closed(view.symbol_edit) || !keystroke.modifiers.none())
        return false;
    return handle_arrow_key(view, keystroke.key, cx);
}

} // namespace kovex::features::watchlist
