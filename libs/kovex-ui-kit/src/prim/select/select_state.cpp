// The select's state: opening and closing the list, the highlight, the search filter, commits,
// the keys and the dismissal that keeps a trigger press from reopening the list it closed.
#include <kovex/kit/prim/select/select_state.h>

#include <kovex/core/text.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/painted_bounds.h>

#include <gui/keymap.h>

#include <algorithm>
#include <utility>
#include <variant>

namespace kovex::kit {

namespace ps = prim_select;

namespace {

// Opens, filters, steps through and commits a select's list, all by changing one SelectState in
// place. Bound keys arrive as actions through `register_select_handlers`, typed text through
// `select_on_key_down` and trigger presses through `select_trigger_click`; they meet in
// `open_list` and `close_list`, which leave notifying to their callers. The selection and the
// highlight are indices into `items`, while scrolling works on positions in the filtered list, so
// the two must be converted before they mix. A commit emits `SelectChanged`; the setters used from
// code just notify.
constexpr std::string_view dismissal_id = "select";

// Its presence says the "PrimSelect" bindings are registered.
struct SelectKeysBound { };

void open_list(SelectState& state)
{
    state.open = true;
    state.query.clear();
    // The highlight starts on the current choice, so the first Up or Down moves from there; with
    // no choice it stays unset and the step picks an end of the list.
    state.highlighted = state.selected;
    // With the query empty every item shows, so the choice's list position is its index.
    if (state.selected)
        state.scroll_handle.scroll_to_item(*state.selected);
}

void close_list(SelectState& state)
{
    state.open = false;
    state.query.clear();
    state.highlighted.reset();
    // The bounds filed under `menu_key` describe the open list, so they must not outlive it. The
    // release observer in `new_select_state` covers a state that goes away without passing here.
    remove_bounds(state.menu_key);
}

// Turns an item index into its place among the visible rows: with visible {1, 4, 7}, index 4 gives
// 1, and index 2, filtered out, gives nullopt.
std::optional<std::size_t> list_position(std::vector<std::size_t> const& visible, std::size_t index)
{
    auto const found = std::find(visible.begin(), visible.end(), index);
    if (found == visible.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - visible.begin());
}

bool is_disabled(SelectState const& state)
{
    return state.config.disabled;
}

// A character below U+0020 or in U+007F..U+009F (C2 80..C2 9F in UTF-8).
bool has_control_character(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto const byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F)
            return true;
        // U+0080..U+009F are two bytes in UTF-8, so the lead byte alone does not decide: C2 85 is
        // refused, while C2 A0 (a no-break space) passes.
        if (byte == 0xC2 && i + 1 < text.size()) {
            auto const next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F)
                return true;
        }
    }
    return false;
}

// Drops the query's last character (one to four bytes).
void pop_character(std::string& text)
{
    auto end = text.size();
    // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte, which the resize then
    // drops too. For "aé" (61 C3 A9) `end` goes from 3 to 2 and the size becomes 1. An empty
    // string stays empty.
    while (end > 0 && (static_cast<unsigned char>(text[end - 1]) & 0xC0) == 0x80)
        --end;
    text.resize(end > 0 ? end - 1 : 0);
}

// Runs `body(state, window, cx)` in an update of the state; the frame's listener holds the state
// weakly, so that an action after its release does nothing.
template<typename A, typename Body>
void handle(gui::Div& root, gui::WeakEntity<SelectState> const& weak, Body body)
{
    root.on_action<A>([weak, body](A const&, gui::Window& window, gui::App& app) {
        weak.update(app, [&](SelectState& state, gui::Context<SelectState>& cx) { body(state, window, cx); });
    });
}

// Up, Down and Enter go on to the enclosing view while the select is disabled and open a closed
// list; whether they act on the open list.
bool reaches_open_list(SelectState& state, gui::Window& window, gui::Context<SelectState>& cx)
{
    // Tested before `open`, so that these keys cannot open a disabled select.
    if (is_disabled(state)) {
        window.propagate();
        return false;
    }
    // The key that opens the list does nothing more: Down on a closed select shows the current
    // choice highlighted without moving on, and Enter commits nothing yet.
    if (!state.open) {
        open_list(state);
        cx.notify();
        return false;
    }
    return true;
}

void move_or_open(SelectState& state, int step, gui::Window& window, gui::Context<SelectState>& cx)
{
    if (reaches_open_list(state, window, cx))
        select_move_highlight(state, step, cx);
}

void confirm(SelectState& state, gui::Window& window, gui::Context<SelectState>& cx)
{
    if (!reaches_open_list(state, window, cx))
        return;
    auto const visible = select_visible_indices(state);
    // The highlight may be unset or name an item that the filter hides; Enter then closes the list
    // and leaves the selection alone.
    if (state.highlighted && list_position(visible, *state.highlighted)) {
        select_commit(state, *state.highlighted, window, cx);
        return;
    }
    close_list(state);
    cx.notify();
}

// Tests `open` but not `disabled`, so a select disabled while its list is open can still be closed
// with Escape.
void cancel(SelectState& state, gui::Window& window, gui::Context<SelectState>& cx)
{
    // Escape on a closed select belongs to the enclosing view.
    if (!state.open) {
        window.propagate();
        return;
    }
    close_list(state);
    cx.notify();
}

} // namespace

// Runs its body once per app: each new state calls it, and the `SelectKeysBound` global turns
// later calls away, which keeps the bindings from being added again. They apply in the
// "PrimSelect" key context.
void bind_select_keys(gui::App& app)
{
    if (app.has_global<SelectKeysBound>())
        return;
    app.set_global(SelectKeysBound {});
    auto& actions = app.actions();
    actions.add<ps::SelectUp>();
    actions.add<ps::SelectDown>();
    actions.add<ps::SelectConfirm>();
    actions.add<ps::SelectCancel>();
    std::vector<std::pair<std::string_view, gui::AnyAction>> const table {
        { "up", ps::SelectUp {} },
        { "down", ps::SelectDown {} },
        { "enter", ps::SelectConfirm {} },
        { "escape", ps::SelectCancel {} },
    };
    std::vector<gui::KeyBinding> bindings;
    for (auto const& [keys, action] : table) {
        // The texts are fixed and valid.
        bindings.push_back(std::get<gui::KeyBinding>(gui::KeyBinding::make(keys, action, "PrimSelect")));
    }
    app.bind_keys(std::move(bindings));
}

SelectState new_select_state(std::vector<std::string> items, std::optional<std::size_t> selected, gui::Window& window,
    gui::Context<SelectState>& cx)
{
    bind_select_keys(cx.app());
    SelectState state;
    state.items = std::move(items);
    // An initial index past the end is dropped and the select starts with no choice.
    if (selected && *selected < state.items.size())
        state.selected = selected;
    // Must be set before the release observer below is made, because that lambda copies the key.
    state.menu_key = entity_menu_key(cx.entity_id());
    // A state released while its list is open takes the list's bounds along.
    state.subscriptions.push_back(
        cx.app().observe_release(cx.entity_id(), [key = state.menu_key](gui::App&) { remove_bounds(key); }));
    // Not at once: the focus may move inside an update of this very state.
    state.subscriptions.push_back(
        window.on_blur(state.focus_handle, [self = cx.weak_entity()](gui::Window&, gui::App& app) {
            app.defer([self](gui::App& later) {
                self.update(later, [](SelectState& select, gui::Context<SelectState>& select_cx) {
                    if (!select.open)
                        return;
                    close_list(select);
                    select_cx.notify();
                });
            });
        }));
    return state;
}

// Selects the first item equal to `value`, so among duplicates the lowest index wins. A value that
// is not in the list clears the selection.
void select_choose_value(SelectState& state, std::string_view value, gui::Context<SelectState>& cx)
{
    auto const found = std::find(state.items.begin(), state.items.end(), value);
    std::optional<std::size_t> chosen;
    if (found != state.items.end())
        chosen = static_cast<std::size_t>(found - state.items.begin());
    if (chosen == state.selected)
        return;
    state.selected = chosen;
    cx.notify();
}

void select_set_index(SelectState& state, std::optional<std::size_t> index, gui::Context<SelectState>& cx)
{
    // An index past the end means no choice: with three items, 3 clears the selection just as
    // nullopt does.
    if (index && *index >= state.items.size())
        index.reset();
    if (index == state.selected)
        return;
    state.selected = index;
    cx.notify();
}

void select_set_items(SelectState& state, std::vector<std::string> items, gui::Context<SelectState>& cx)
{
    if (items == state.items)
        return;
    // The choice follows its text, not its index: with B chosen in {A, B, C}, the new list {B, C}
    // moves the selection from 1 to 0. The text has to be taken out before `items` is replaced; if
    // the new list lacks it, nothing is selected.
    std::optional<std::string> chosen_text;
    if (state.selected && *state.selected < state.items.size())
        chosen_text = std::move(state.items[*state.selected]);
    state.items = std::move(items);
    state.selected.reset();
    if (chosen_text) {
        auto const found = std::find(state.items.begin(), state.items.end(), *chosen_text);
        if (found != state.items.end())
            state.selected = static_cast<std::size_t>(found - state.items.begin());
    }
    // Unlike the selection, the highlight keeps its index, and is dropped when the new list is too
    // short for it.
    if (state.highlighted && *state.highlighted >= state.items.size())
        state.highlighted.reset();
    cx.notify();
}

void select_set_open(SelectState& state, bool open, gui::Context<SelectState>& cx)
{
    // Opening an open list changes nothing, so its query and highlight survive a repeated call.
    if (state.open == open)
        return;
    if (open)
        open_list(state);
    else
        close_list(state);
    cx.notify();
}

// Gives item indices in ascending order, which is also the order of the rows that positions and
// scrolling refer to.
std::vector<std::size_t> select_visible_indices(SelectState const& state)
{
    std::vector<std::size_t> visible;
    visible.reserve(state.items.size());
    if (!state.searchable) {
        for (std::size_t i = 0; i < state.items.size(); ++i)
            visible.push_back(i);
        return visible;
    }
    // Both sides are lowercased and matched as a substring anywhere in the item. The query is
    // trimmed for the match alone, so one of spaces shows the whole list.
    auto const needle = core::unicode_lower(core::trim(state.query));
    for (std::size_t i = 0; i < state.items.size(); ++i) {
        if (needle.empty() || core::unicode_lower(state.items[i]).find(needle) != std::string::npos)
            visible.push_back(i);
    }
    return visible;
}

void select_move_highlight(SelectState& state, int step, gui::Context<SelectState>& cx)
{
    auto const visible = select_visible_indices(state);
    // Must come before `last` is computed, since `size() - 1` would wrap around on an empty list.
    if (visible.empty()) {
        if (state.highlighted) {
            state.highlighted.reset();
            cx.notify();
        }
        return;
    }
    auto const last = visible.size() - 1;
    // Without a visible highlight, Up starts at the last row and Down at the first.
    std::size_t position = step < 0 ? last : 0;
    if (state.highlighted) {
        if (auto const current = list_position(visible, *state.highlighted)) {
            // Signed, so that a step up from row 0 gives -1 and is clamped to 0 instead of
            // wrapping. With visible {1, 4, 7} and item 4 highlighted, Down moves to row 2, item
            // 7; another Down stays there and notifies nobody.
            auto const moved = static_cast<long long>(*current) + step;
            position = static_cast<std::size_t>(std::clamp<long long>(moved, 0, static_cast<long long>(last)));
        }
    }
    if (state.highlighted == visible[position])
        return;
    state.highlighted = visible[position];
    state.scroll_handle.scroll_to_item(position);
    cx.notify();
}

// Emits even when the chosen item was already selected. An index past the end is ignored as a
// whole: no event, and the list stays open.
void select_commit(SelectState& state, std::size_t index, gui::Window& window, gui::Context<SelectState>& cx)
{
    if (index >= state.items.size())
        return;
    state.selected = index;
    cx.emit(SelectChanged { state.items[index] });
    if (state.open)
        close_list(state);
    cx.notify();
    state.focus_handle.focus(window);
}

void select_on_key_down(
    SelectState& state, gui::KeyDownEvent const& event, gui::Window& window, gui::Context<SelectState>& cx)
{
    auto const& modifiers = event.keystroke.modifiers;
    // With control, platform or function held, the key is left to other handlers.
    if (!state.open || !state.searchable || modifiers.control || modifiers.platform || modifiers.function)
        return;
    if (event.keystroke.key == "backspace") {
        // Nothing to delete, so the key goes on unhandled.
        if (state.query.empty())
            return;
        pop_character(state.query);
    } else {
        auto const& typed = event.keystroke.key_char;
        if (!typed || typed->empty() || has_control_character(*typed))
            return;
        state.query += *typed;
    }
    // Reached only after the query has changed, so keys that the filter did not use still
    // propagate.
    window.stop_propagation();
    auto const visible = select_visible_indices(state);
    // The old highlight may be filtered out now; taking the first match lets Enter commit it
    // straight after typing.
    state.highlighted = visible.empty() ? std::nullopt : std::optional(visible.front());
    state.scroll_handle.scroll_to_item(0);
    cx.notify();
}

void select_trigger_click(SelectState& state, gui::Window& window, gui::Context<SelectState>& cx)
{
    window.stop_propagation();
    // The press that dismissed the list may be this very one on the trigger;
    // `select_dismiss_on_outside_press` has then closed it already, and toggling here would open
    // it again.
    if (menu_just_dismissed(dismissal_id, cx))
        return;
    // Kept in a variable because `open_list` and `close_list` change `open` before the focus is
    // decided.
    bool const opening = !state.open;
    if (opening)
        open_list(state);
    else
        close_list(state);
    cx.notify();
    if (opening)
        state.focus_handle.focus(window);
}

void select_dismiss_on_outside_press(SelectState& state, gui::Context<SelectState>& cx)
{
    // Recorded even if the list is closed already, as `select_set_open` returns early in that
    // case.
    record_menu_dismissal(dismissal_id, cx);
    select_set_open(state, false, cx);
}

void store_trigger_bounds(TriggerBoundsCell const& cell, gui::Bounds bounds)
{
    *cell = bounds;
}

// The listeners hold the state weakly, so the element does not keep it alive. Up and Down share
// `move_or_open` with steps of -1 and 1.
void register_select_handlers(gui::Div& root, gui::Entity<SelectState> const& state)
{
    auto const weak = state.downgrade();
    handle<ps::SelectUp>(
        root, weak, [](auto& select, auto& window, auto& cx) { move_or_open(select, -1, window, cx); });
    handle<ps::SelectDown>(
        root, weak, [](auto& select, auto& window, auto& cx) { move_or_open(select, 1, window, cx); });
    handle<ps::SelectConfirm>(root, weak, confirm);
    handle<ps::SelectCancel>(root, weak, cancel);
    root.on_key_down([weak](gui::KeyDownEvent const& event, gui::Window& window, gui::App& app) {
        weak.update(app,
            [&](SelectState& select, gui::Context<SelectState>& cx) { select_on_key_down(select, event, window, cx); });
    });
}

} // namespace kovex::kit
