// The order entry's cell editors kept in step with its rows.
#include <kovex/features/order_entry/entry_cell_editors.h>

#include <kovex/features/order_entry/entry_editing.h>
#include <kovex/features/order_entry/entry_texts.h>
#include <kovex/features/shared/typing_filter.h>

#include <kovex/kit/prim/input/input_state.h>

#include <array>

namespace kovex::features::order_entry {

namespace {

using core::EntryCell;

// The cells of a row that get a text editor. wanted_keys makes one key for each, so a cell added
// here also needs its rule in entry_cell_text_allowed, which refuses other cells' text by default.
constexpr std::array<EntryCell, 4> edited_cells { EntryCell::Quantity, EntryCell::Symbol, EntryCell::OrderPrice,
    EntryCell::StopPrice };

// The text the order holds for a key, as opposed to what its editor shows. The net price lives on
// the leg order and has no row of its own; a key whose row is gone reads as empty text.
std::string cell_text(OrderEntryView const& view, CellKey key)
{
    if (key == net_price_editor_key)
        return view.leg_order.net_price.text;
    auto const* row = find_row(view, key.first);
    return row ? entry_row_cell_text(*row, key.second) : std::string();
}

// The key an editor's events reach the view under: the net price editor stands for the first
// row's price cell.
std::optional<CellKey> event_key(OrderEntryView const& view, CellKey key)
{
    if (key != net_price_editor_key)
        return key;
    // Without rows there is no cell to stand for, and the caller drops the event.
    if (view.rows.empty())
        return std::nullopt;
    return CellKey { view.rows.front().id, EntryCell::OrderPrice };
}

std::string editor_text(gui::Entity<kit::InputState> const& input, gui::App& app)
{
    return *kit::input_text(input.read(app));
}

// Makes the input with the cell's present text, then subscribes to its events. Both are returned
// in one CellEditor, so erasing the map entry lets go of the input and its subscription together.
CellEditor new_cell_editor(
    OrderEntryView const& view, CellKey key, gui::Window& window, gui::Context<OrderEntryView>& cx)
{
    auto const cell = key.second;
    auto input = cx.app().new_entity<kit::InputState>([&](gui::Context<kit::InputState>& icx) {
        auto state = kit::with_input_text(kit::new_input_state(window, icx), cell_text(view, key));
        if (cell == EntryCell::Symbol) {
            state = kit::with_input_placeholder(std::move(state), "Symbol");
            state.uppercase = true;
        }
        // The cell is the key of the editor's filter; a refused keystroke or paste
        // keeps the cell's text, and the cell says why.
        TypingFilter filter;
        // The cell is captured by value because the filter lives on in the input after this
        // function has returned.
        filter.accept = [cell](std::string_view candidate) { return entry_cell_text_allowed(cell, candidate); };
        filter.reason
            = [cell](std::string_view candidate, bool pasted) { return entry_cell_refusal(cell, candidate, pasted); };
        return with_typing_filter(std::move(state), std::move(filter), icx);
    });
    auto events = cx.subscribe_in(input, window,
        [key](OrderEntryView& v, gui::Entity<kit::InputState> source, kit::InputEvent const& event, gui::Window&,
            gui::Context<OrderEntryView>& vcx) {
            // The target is worked out anew at each event, since the first row, which the net
            // price stands for, may have changed since the editor was made.
            auto const target = event_key(v, key);
            if (!target)
                return;
            auto text = editor_text(source, vcx.app());
            if (std::holds_alternative<kit::input_event::Change>(event)) {
                // Typing goes through edit_cell_text, which queues no editor refresh. It ignores
                // the symbol, which reaches the row by a commit.
                edit_cell_text(v, target->first, target->second, std::move(text), vcx);
            } else if (auto const* enter = std::get_if<kit::input_event::PressEnter>(&event)) {
                // The secondary Enter is the entry's own binding: it opens the review.
                if (enter->secondary)
                    return;
                // The commit comes before the move, while the target is still the cell that was
                // typed in.
                commit_cell_text(v, target->first, target->second, text, vcx);
                focus_cell_below(v, target->first, target->second, vcx);
            } else if (std::holds_alternative<kit::input_event::Focus>(event)) {
                // Focus gained by a click is taken over into the view's own record, and the row is
                // selected with it.
                v.focused_cell = *target;
                v.view_focused = false;
                v.selected_row = target->first;
                vcx.notify();
            } else if (std::holds_alternative<kit::input_event::Blur>(event)) {
                commit_cell_text(v, target->first, target->second, text, vcx);
                // The focus may already have moved on: after Enter, focus_cell_below has named the
                // next cell before this one blurs. Clearing without the test would lose that cell.
                if (v.focused_cell == *target)
                    v.focused_cell.reset();
                vcx.notify();
            }
        });
    return CellEditor { std::move(input), std::move(events) };
}

// The full set of editors the view should hold: two rows give 8 keys, and 9 in a multi-leg order,
// where the net price has its own editor.
std::vector<CellKey> wanted_keys(OrderEntryView const& view)
{
    std::vector<CellKey> keys;
    for (auto const& row : view.rows)
        for (auto const cell : edited_cells)
            keys.emplace_back(row.id, cell);
    if (view.grouping == core::Grouping::MultiLeg && !view.rows.empty())
        keys.push_back(net_price_editor_key);
    return keys;
}

// The way back from event_key: in a multi-leg order the first row's price cell leads to the net
// price editor. That key is returned without a look in the map, so callers still have to find it.
std::optional<CellKey> editor_key_of(OrderEntryView const& view, CellKey cell)
{
    if (view.grouping == core::Grouping::MultiLeg && !view.rows.empty() && cell.first == view.rows.front().id
        && cell.second == EntryCell::OrderPrice)
        return net_price_editor_key;
    if (view.cell_editors.contains(cell))
        return cell;
    return std::nullopt;
}

} // namespace

std::optional<gui::Entity<kit::InputState>> entry_cell_editor(OrderEntryView const& view, RowId row_id, EntryCell cell)
{
    auto const key = editor_key_of(view, CellKey { row_id, cell });
    if (!key)
        return std::nullopt;
    auto const found = view.cell_editors.find(*key);
    if (found == view.cell_editors.end())
        return std::nullopt;
    return found->second.input;
}

// Tells whether sync_row_editors has work to do, without changing anything. Conditions added to
// the sync need a match here.
bool editors_out_of_step(OrderEntryView const& view)
{
    if (!view.pending_editor_refresh.empty() || view.pending_focus)
        return true;
    auto const wanted = wanted_keys(view);
    // Equal sizes plus every wanted key present means the two sets are the same, so a leftover
    // editor shows up as a size difference.
    if (wanted.size() != view.cell_editors.size())
        return true;
    for (auto const& key : wanted)
        if (!view.cell_editors.contains(key))
            return true;
    // Each new focused cell is handed the focus once, also when the view is not on screen.
    return view.focused_cell && view.focused_cell != view.focus_applied;
}

// Brings the editors in line with the rows in a fixed order: drop the stale, make the missing,
// pass on texts, then give the focus. The later steps look editors up in the map, so the new ones
// have to be there first. Editors that stay wanted are kept as they are.
void sync_row_editors(OrderEntryView& view, gui::Window& window, gui::Context<OrderEntryView>& cx)
{
    auto& app = cx.app();
    auto const wanted = wanted_keys(view);
    std::erase_if(view.cell_editors,
        [&](auto const& entry) { return std::find(wanted.begin(), wanted.end(), entry.first) == wanted.end(); });
    for (auto const& key : wanted)
        if (!view.cell_editors.contains(key))
            view.cell_editors.emplace(key, new_cell_editor(view, key, window, cx));

    // The queue is taken over before the loop, so a request made while editors are being updated
    // waits for the next sync. The clear is needed because a moved-from vector has no promised
    // content.
    auto refresh = std::move(view.pending_editor_refresh);
    view.pending_editor_refresh.clear();
    // set_net_price_text queues no refresh, so the net price editor is brought up to date here on
    // each sync of a multi-leg order.
    if (view.grouping == core::Grouping::MultiLeg)
        refresh.push_back(net_price_editor_key);
    for (auto const& cell : refresh) {
        // A queued price cell of the first leg lands on the net price editor; cells without an
        // editor drop out.
        auto const key = cell == net_price_editor_key ? std::optional(cell) : editor_key_of(view, cell);
        if (!key)
            continue;
        auto const found = view.cell_editors.find(*key);
        if (found == view.cell_editors.end())
            continue;
        auto const text = cell_text(view, *key);
        // The cell being typed in keeps its own text: the row took it from there.
        if (view.focused_cell == cell && key != net_price_editor_key
            && kit::input_focus_handle(found->second.input.read(app)).is_focused(window))
            continue;
        found->second.input.update(app, [&](kit::InputState& state, gui::Context<kit::InputState>& icx) {
            kit::set_input_text_if_changed(state, text, icx);
        });
    }

    // A pending focus is used once and replaces the current focused cell.
    if (auto focus = std::exchange(view.pending_focus, std::nullopt))
        view.focused_cell = *focus;
    if (view.focused_cell)
        if (auto editor = entry_cell_editor(view, view.focused_cell->first, view.focused_cell->second)) {
            kit::focus_input(editor->read(app), window);
            if (view.select_on_focus)
                editor->update(app, [](kit::InputState& state, gui::Context<kit::InputState>& icx) {
                    kit::select_all_input(state, icx);
                });
        }
    view.select_on_focus = false;
    // Recorded even when the cell has no editor; otherwise editors_out_of_step would go on asking
    // for a sync that cannot help.
    view.focus_applied = view.focused_cell;
}

// Commits the focused cell without waiting for its blur. The row and cell are copied first because
// the commit works on the same view.
void commit_focused_editor(OrderEntryView& view, gui::Context<OrderEntryView>& cx)
{
    if (!view.focused_cell)
        return;
    auto const [row_id, cell] = *view.focused_cell;
    if (auto editor = entry_cell_editor(view, row_id, cell))
        commit_cell_text(view, row_id, cell, editor_text(*editor, cx.app()), cx);
}

// Copies the texts out, so the result stays valid when the editors are changed or cleared
// afterwards.
std::vector<std::pair<CellKey, std::string>> entry_cell_texts(
    std::map<CellKey, CellEditor> const& editors, gui::App& app)
{
    std::vector<std::pair<CellKey, std::string>> texts;
    texts.reserve(editors.size());
    for (auto const& [key, editor] : editors)
        texts.emplace_back(key, editor_text(editor.input, app));
    return texts;
}

// Replaces all editors with new ones for the given window. Text that the rows do not hold yet is
// carried over first, as clearing the map would lose it.
void rebuild_entry_editors(OrderEntryView& view, gui::Window& window, gui::Context<OrderEntryView>& cx)
{
    for (auto& [key, text] : entry_cell_texts(view.cell_editors, cx.app())) {
        auto const target = event_key(view, key);
        if (!target || !rows_editable(view.stage) || text == cell_text(view, key))
            continue;
        // A typed symbol has to be committed, since edit_cell_text ignores that cell. The others
        // go in just as typed, without the tidying of a commit.
        if (target->second == EntryCell::Symbol)
            commit_cell_text(view, target->first, target->second, text, cx);
        else
            edit_cell_text(view, target->first, target->second, std::move(text), cx);
    }
    // With the map empty, the sync below makes each wanted editor afresh in this window and gives
    // the focused cell its focus again.
    view.cell_editors.clear();
    view.focus_applied.reset();
    view.editor_window = window.id();
    view.rebuild_window.reset();
    sync_row_editors(view, window, cx);
    cx.notify();
}

} // namespace kovex::features::order_entry
