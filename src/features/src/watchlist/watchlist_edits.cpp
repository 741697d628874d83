// Watchlist edits: each sends the whole set of lists as the server should keep them.
#include <kovex/features/watchlist/watchlist_edits.h>

#include <kovex/core/market/watchlist.h>
#include <kovex/core/option_symbol.h>
#include <kovex/core/text.h>
#include <kovex/features/watchlist/watchlist_order.h>

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace kovex::features::watchlist {

namespace {

app::WatchlistStore const& store_of(WatchlistView const& view, gui::App& app)
{
    return view.store.read(app);
}

// Compares exactly, case and spaces included, so callers pass symbols that are already cleaned.
bool holds(core::Watchlist const& list, std::string_view symbol)
{
    return std::find(list.symbols.begin(), list.symbols.end(), symbol) != list.symbols.end();
}

// The copy's entry of the selected list.
core::Watchlist* selected_in(std::vector<core::Watchlist>& lists, std::optional<std::int64_t> selected)
{
    // Without this check an empty selection would equal the empty id of a list the server has not
    // yet numbered, and the wrong list would be changed.
    if (!selected)
        return nullptr;
    auto const found
        = std::find_if(lists.begin(), lists.end(), [&](core::Watchlist const& list) { return list.id == selected; });
    // The pointer goes into the given vector and is no longer valid once that vector grows or is
    // moved away.
    return found == lists.end() ? nullptr : &*found;
}

// Marks the store busy, then sends the lists.
void save_lists(WatchlistView& view, std::vector<core::Watchlist> lists, std::optional<std::string> pending,
    gui::Context<WatchlistView>& cx)
{
    view.store.update(cx.app(), [&](app::WatchlistStore& store, gui::Context<app::WatchlistStore>& scx) {
        app::start_watchlist_save(store, std::move(pending), scx);
    });
    view.net.send(net::command::SaveWatchlists { std::move(lists) });
}

// Clones the lists, changes the selected one in the clone and saves; nothing without one.
template<typename Change>
void save_selected_list(
    WatchlistView& view, std::optional<std::string> pending, Change&& change, gui::Context<WatchlistView>& cx)
{
    auto const& store = store_of(view, cx.app());
    auto lists = store.lists;
    auto* list = selected_in(lists, store.selected);
    if (!list)
        return;
    // The change gets the copy, never the store's list. Saving follows whatever it did, so a
    // change that finds nothing to do still sends the lists.
    change(*list);
    save_lists(view, std::move(lists), std::move(pending), cx);
}

// Makes a key for comparing symbols in drop_on_watchlist; the result is not stored or shown.
std::string compact_upper(std::string_view symbol)
{
    return core::unicode_upper(core::remove_white_space(symbol));
}

} // namespace

std::string symbol_message_text(std::string_view symbol)
{
    return core::is_option_symbol(symbol) ? core::display_symbol(symbol) : std::string(symbol);
}

// The gate before edits: true means the caller must stop, and the user has already been told why.
// A save carries the whole set of lists, so a second one started before the first is settled could
// undo it.
bool refuse_while_saving(WatchlistView& view, gui::Context<WatchlistView>& cx)
{
    if (!store_of(view, cx.app()).busy)
        return false;
    show_watchlist_notice(view, std::string(still_saving_message), cx);
    return true;
}

// With a symbol this retypes that row, without one it opens the empty add row. Both need a
// selected list to write to.
void begin_symbol_edit(
    WatchlistView& view, std::optional<std::string> symbol, gui::Window& window, gui::Context<WatchlistView>& cx)
{
    if (!store_of(view, cx.app()).selected)
        return;
    // Copied before the symbol is moved into the edit state below, since the field needs it too.
    auto const text = symbol.value_or("");
    if (symbol)
        view.symbol_edit = symbol_edit::Replace { std::move(*symbol) };
    else
        view.symbol_edit = symbol_edit::AddRow {};
    view.row_menu.reset();
    fill_field(view.symbol_input, text, SelectText::Yes, window, cx.app());
    cx.notify();
}

// Ends the current edit in one of several ways: empty or unchanged text just closes it, a symbol
// already on the list is reported and then selected, and a new one is saved and selected. After an
// add, the row opens again for the next symbol.
void commit_symbol_edit(WatchlistView& view, gui::Window& window, gui::Context<WatchlistView>& cx)
{
    // The edit is closed before anything else happens, so a repeated call finds it closed and
    // returns. The paths that go on typing open it again themselves.
    auto const edit = std::exchange(view.symbol_edit, symbol_edit::Closed {});
    if (is_symbol_edit_closed(edit))
        return;
    auto const text = core::clean_watchlist_symbol(*kit::input_text(view.symbol_input.read(cx.app())));
    auto const* replace = std::get_if<symbol_edit::Replace>(&edit);
    // The add row keeps the keyboard for the next symbol; Enter in it while it is empty, or a
    // retyped row, gives the keys back to the list.
    bool const next_symbol = !replace && !text.empty();
    if (!next_symbol)
        window.focus(view.focus_handle);
    cx.notify();
    if (text.empty())
        return;

    auto const& store = store_of(view, cx.app());
    auto const* list = selected_list(store);
    // Retyping the same symbol must leave before the duplicate check, which would otherwise report
    // the row as a duplicate of itself.
    if (replace && replace->symbol == text)
        return;
    if (list && holds(*list, text)) {
        show_watchlist_notice(view, fmt::format("{} is already on {}", symbol_message_text(text), list->name), cx);
    } else {
        if (refuse_while_saving(view, cx)) {
            // The typed symbol stays in the add row, for Enter once the save is through.
            if (next_symbol)
                view.symbol_edit = symbol_edit::AddRow {};
            return;
        }
        if (replace) {
            save_selected_list(
                view, text,
                [&](core::Watchlist& changed) {
                    // Looked up by value in the copy, so the new symbol takes over the old one's
                    // position in the list.
                    auto const old = std::find(changed.symbols.begin(), changed.symbols.end(), replace->symbol);
                    if (old != changed.symbols.end())
                        *old = text;
                },
                cx);
        } else {
            add_watchlist_symbol(view, text, cx);
        }
    }
    // Reached both after a save and for a symbol that was already listed, so either way the typed
    // symbol becomes the selected one and listeners hear of it.
    drop_link_task(view);
    set_selected_symbol(view, text, cx);
    emit_symbol_chosen(text, cx);
    if (next_symbol)
        begin_symbol_edit(view, std::nullopt, window, cx);
}

// Does nothing for empty text, a missing list or a symbol already listed, and gives no notice in
// these cases; commit_symbol_edit reports duplicates itself. Only a running save is announced,
// through refuse_while_saving.
void add_watchlist_symbol(WatchlistView& view, std::string_view text, gui::Context<WatchlistView>& cx)
{
    auto symbol = core::clean_watchlist_symbol(text);
    if (symbol.empty() || refuse_while_saving(view, cx))
        return;
    auto const* list = selected_list(store_of(view, cx.app()));
    if (!list || holds(*list, symbol))
        return;
    save_selected_list(
        view, symbol, [&](core::Watchlist& changed) { changed.symbols.push_back(symbol); }, cx);
}

// Takes out every entry equal to the symbol. The argument must not refer to view.selected_symbol
// itself, which is reset before the symbol is used for the last time.
void remove_watchlist_symbol(WatchlistView& view, std::string const& symbol, gui::Context<WatchlistView>& cx)
{
    if (refuse_while_saving(view, cx) || !selected_list(store_of(view, cx.app())))
        return;
    if (view.selected_symbol == symbol) {
        view.selected_symbol.reset();
        cx.notify();
    }
    save_selected_list(
        view, symbol, [&](core::Watchlist& changed) { std::erase(changed.symbols, symbol); }, cx);
}

// The target is the row's final position, counted after it has been taken out. From A, B, C, D,
// moving 0 to 2 gives B, C, A, D, and moving 3 to 0 gives D, A, B, C.
void move_watchlist_symbol(WatchlistView& view, std::size_t from, std::size_t to, gui::Context<WatchlistView>& cx)
{
    if (from == to || refuse_while_saving(view, cx))
        return;
    save_selected_list(
        view, std::nullopt,
        [&](core::Watchlist& changed) {
            auto& symbols = changed.symbols;
            // Both indexes are tested against the size before the removal. The largest target
            // allowed is then the end of the shortened list, which insert accepts.
            if (from >= symbols.size() || to >= symbols.size())
                return;
            auto moved = std::move(symbols[from]);
            symbols.erase(symbols.begin() + static_cast<std::ptrdiff_t>(from));
            symbols.insert(symbols.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
        },
        cx);
}

void send_symbol_to_list(
    WatchlistView& view, std::string const& symbol, std::int64_t target_id, bool move, gui::Context<WatchlistView>& cx)
{
    if (refuse_while_saving(view, cx))
        return;
    auto const& store = store_of(view, cx.app());
    auto lists = store.lists;
    auto* target = selected_in(lists, target_id);
    if (!target)
        return;
    // Copied now because the lists are moved into the command before the notice is written.
    auto const target_name = target->name;
    if (!holds(*target, symbol))
        target->symbols.push_back(symbol);
    else if (!move)
        return;
    if (move) {
        // Both lists change in the same copy, so one save carries the whole move and the server
        // never gets only half of it.
        if (auto* current = selected_in(lists, store.selected))
            std::erase(current->symbols, symbol);
        if (view.selected_symbol == symbol) {
            view.selected_symbol.reset();
            cx.notify();
        }
    }
    save_lists(view, std::move(lists), symbol, cx);
    show_watchlist_notice(
        view, fmt::format("{} {} to {}", move ? "Moved" : "Copied", symbol_message_text(symbol), target_name), cx);
}

// Returns the message to show when the drop is refused. Nothing is returned when the symbol was
// added or selected, and also when the text holds no symbol.
std::optional<std::string> drop_on_watchlist(
    WatchlistView& view, std::string_view text, gui::Context<WatchlistView>& cx)
{
    auto const symbol = core::clean_watchlist_symbol(text);
    if (symbol.empty())
        return std::nullopt;
    auto const& store = store_of(view, cx.app());
    auto const* list = selected_list(store);
    if (list) {
        // Spacing and case are ignored here, unlike in holds, so a symbol dropped in another
        // spelling selects the listed row instead of adding a second one.
        auto const wanted = compact_upper(symbol);
        auto const found = std::find_if(list->symbols.begin(), list->symbols.end(),
            [&](std::string const& listed) { return compact_upper(listed) == wanted; });
        if (found != list->symbols.end()) {
            // Taken as a copy so that the selection doesn't depend on a string inside the store's
            // list.
            auto const listed = *found;
            watchlist_select_symbol(view, listed, cx);
            return std::nullopt;
        }
    }
    // These checks come after the search, so a symbol that is already listed can still be selected
    // while a save is running; only adding has to wait.
    if (!store.selected)
        return std::string(drop_without_list_message);
    if (store.busy)
        return std::string(still_saving_message);
    drop_link_task(view);
    add_watchlist_symbol(view, symbol, cx);
    set_selected_symbol(view, symbol, cx);
    return std::nullopt;
}

// Renaming starts from the selected list's name, and any other mode starts empty. An error left
// from an earlier attempt is cleared.
void open_watchlist_name_editor(
    WatchlistView& view, NameEditorMode mode, gui::Window& window, gui::Context<WatchlistView>& cx)
{
    std::string text;
    if (mode == NameEditorMode::Rename) {
        if (auto const* list = selected_list(store_of(view, cx.app())))
            text = list->name;
    }
    view.name_editor = mode;
    view.name_error.reset();
    fill_field(view.name_input, text, SelectText::No, window, cx.app());
    cx.notify();
}

void commit_watchlist_name(WatchlistView& view, gui::Context<WatchlistView>& cx)
{
    if (view.name_editor == NameEditorMode::Closed)
        return;
    auto const name = std::string(core::trim(*kit::input_text(view.name_input.read(cx.app()))));
    if (name.empty()) {
        view.name_error = std::string(empty_name_message);
        cx.notify();
        return;
    }
    auto const& store = store_of(view, cx.app());
    auto const* list = selected_list(store);
    bool const rename = view.name_editor == NameEditorMode::Rename;
    // A list that keeps its own name would be found by the search for taken names, so this case is
    // told apart and closes the editor without a save.
    bool const unchanged = rename && list && list->name == name;
    bool const taken = std::any_of(
        store.lists.begin(), store.lists.end(), [&](core::Watchlist const& other) { return other.name == name; });
    if (taken && !unchanged) {
        view.name_error = std::string(name_taken_message);
        cx.notify();
        return;
    }
    // The editor stays open with the name, so that Save can be pressed again.
    if (!unchanged && refuse_while_saving(view, cx))
        return;

    view.name_editor = NameEditorMode::Closed;
    view.name_error.reset();
    cx.notify();
    if (unchanged)
        return;
    // A rename changes the selected list in place. A new list is added without an id, and the
    // store gets its name so that it can be selected once the server has it.
    if (rename) {
        save_selected_list(
            view, std::nullopt, [&](core::Watchlist& changed) { changed.name = name; }, cx);
        return;
    }
    auto lists = store.lists;
    lists.push_back({ std::nullopt, name, {} });
    view.store.update(cx.app(), [&](app::WatchlistStore& s, gui::Context<app::WatchlistStore>& scx) {
        app::start_watchlist_create(s, name, scx);
    });
    view.net.send(net::command::SaveWatchlists { std::move(lists) });
}

void cancel_watchlist_name_editor(WatchlistView& view, gui::Context<WatchlistView>& cx)
{
    view.name_editor = NameEditorMode::Closed;
    view.name_error.reset();
    cx.notify();
}

void delete_selected_watchlist(WatchlistView& view, gui::Context<WatchlistView>& cx)
{
    auto const* list = selected_list(store_of(view, cx.app()));
    // The default list can't be deleted, nor can a list without an id, because the command names
    // its target by id.
    if (!list || list->name == default_list_name || !list->id || refuse_while_saving(view, cx))
        return;
    // Copied out because the list pointer leads into the store, which is updated next. Unlike the
    // other edits, this sends one id, not the whole set.
    auto const id = *list->id;
    view.store.update(cx.app(), [](app::WatchlistStore& store, gui::Context<app::WatchlistStore>& scx) {
        app::start_watchlist_save(store, std::nullopt, scx);
    });
    view.net.send(net::command::DeleteWatchlist { id });
}

void ask_watchlist_delete(WatchlistView& view, gui::Context<WatchlistView>& cx)
{
    auto const* list = selected_list(store_of(view, cx.app()));
    if (!list || list->name == default_list_name || !list->id)
        return;
    // Only remembers which list the question is about; nothing is sent until
    // confirm_watchlist_delete.
    view.delete_asked = list->id;
    cx.notify();
}

void confirm_watchlist_delete(WatchlistView& view, gui::Context<WatchlistView>& cx)
{
    // The question is withdrawn whatever the outcome. The delete goes ahead only if the selected
    // list is still the one asked about: asked for id 7 with 9 now selected, nothing is deleted.
    auto const asked = std::exchange(view.delete_asked, std::nullopt);
    cx.notify();
    auto const* list = selected_list(store_of(view, cx.app()));
    if (asked && list && list->id == asked)
        delete_selected_watchlist(view, cx);
}

// The count shows how much would be lost. A list "Tech" with one symbol asks: Delete “Tech” and
// its 1 symbol?
std::string watchlist_delete_question(core::Watchlist const& list)
{
    auto const count = list.symbols.size();
    return fmt::format("Delete \u201c{}\u201d and its {} symbol{}?", list.name, count, count == 1 ? "" : "s");
}

void select_watchlist_by_name(WatchlistView& view, std::string_view name, gui::Context<WatchlistView>& cx)
{
    auto const& lists = store_of(view, cx.app()).lists;
    auto const found
        = std::find_if(lists.begin(), lists.end(), [&](core::Watchlist const& list) { return list.name == name; });
    // A list without an id can't be selected yet, so choosing it changes nothing, not even an open
    // editor.
    if (found == lists.end() || !found->id)
        return;
    auto const id = *found->id;
    // The selected symbol and both editors belong to the list being left, so they are cleared
    // before the store switches; otherwise an edit begun there could land in the new list.
    view.selected_symbol.reset();
    view.name_editor = NameEditorMode::Closed;
    view.symbol_edit = symbol_edit::Closed {};
    cx.notify();
    view.store.update(cx.app(), [id](app::WatchlistStore& store, gui::Context<app::WatchlistStore>& scx) {
        app::select_watchlist(store, id, scx);
    });
}

// Keeps every list in the given order. One without an id is offered too, but never marked as
// current, even when there is no current id.
std::vector<WatchlistChoice> watchlist_choices(
    std::vector<core::Watchlist> const& lists, std::optional<std::int64_t> current)
{
    std::vector<WatchlistChoice> choices;
    choices.reserve(lists.size());
    for (auto const& list : lists)
        choices.push_back({ list.name, list.id && current && *list.id == *current });
    return choices;
}

std::vector<OtherWatchlist> other_watchlists(
    std::vector<core::Watchlist> const& lists, std::optional<std::int64_t> current, std::string_view symbol)
{
    std::vector<OtherWatchlist> others;
    for (auto const& list : lists) {
        // The current list can't be its own target, and a list without an id can't be addressed by
        // send_symbol_to_list.
        if (!list.id || (current && *list.id == *current))
            continue;
        // The last value tells whether the list already has the symbol, in which case a copy there
        // would change nothing.
        others.push_back({ list.name, *list.id, holds(list, symbol) });
    }
    return others;
}

} // namespace kovex::features::watchlist
