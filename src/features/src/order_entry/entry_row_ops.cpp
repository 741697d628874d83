// The order entry's row operations and the orders handed over to it.
#include <kovex/features/order_entry/entry_row_ops.h>

#include <kovex/features/order_entry/entry_editing.h>
#include <kovex/features/order_entry/entry_texts.h>
#include <kovex/features/order_entry/entry_typed_cells.h>

#include <kovex/core/format.h>
#include <kovex/core/option_symbol.h>
#include <kovex/core/order_entry/order_entry_bracket.h>
#include <kovex/core/text.h>

#include <algorithm>
#include <array>

namespace kovex::features::order_entry {

namespace {

using core::EntryCell;
using core::EntryRow;

// Runs `change` on the row in an editable stage, then the common tail.
template<typename Change>
void change_row(OrderEntryView& view, RowId row_id, gui::Context<OrderEntryView>& cx, Change&& change)
{
    // The id is checked first, so an unknown row ends the call before begin_row_change runs. When
    // begin_row_change answers false the row stays as it was, and neither `change` nor the refresh
    // runs.
    if (!find_row(view, row_id) || !begin_row_change(view))
        return;
    // Resolved before `change` runs, because refresh_after_row_change works from the prices as
    // they stood before the edit. The row is then looked up afresh instead of keeping a pointer
    // from the check above.
    auto const before = resolve_entry_row_prices(view, cx.app());
    change(*find_row(view, row_id));
    refresh_after_row_change(view, false, before, cx);
}

// A new row from the preferences on the widget's instrument, or the last row's.
EntryRow new_entry_row(OrderEntryView& view)
{
    // Each id is taken from next_row_id and the counter moves on, so ids handed out this way do
    // not repeat after a deletion.
    auto row = core::new_row_from_defaults(view.next_row_id++, entry_order_defaults(view));
    auto const symbol = core::trim(view.widget_symbol);
    // This points into view.rows and holds only until that vector grows; the caller appends the
    // finished row after this function has returned.
    EntryRow const* last = view.rows.empty() ? nullptr : &view.rows.back();
    // An empty widget symbol, or one equal to the last row's apart from ASCII case, continues from
    // the last row, which is also passed on as a model. With "spy" in the widget and "SPY" in the
    // last row, the new row takes "SPY". Otherwise the widget's symbol stands alone, and with no
    // rows and no widget symbol the row's symbol is set from an empty text.
    if (last && (symbol.empty() || core::equals_ignore_ascii_case(symbol, last->symbol)))
        core::set_row_symbol(row, last->symbol, last);
    else
        core::set_row_symbol(row, symbol);
    // Linked rows share one time in force, as set_row_tif also keeps it, so a row joining them
    // takes the first row's value over the one from the preferences.
    if (core::is_linked_grouping(view.grouping) && !view.rows.empty())
        row.tif = view.rows.front().tif;
    return row;
}

// Whether a copy of the row at `index` stands as a child that follows its parent's price.
bool copy_follows_parent(core::Grouping grouping, std::size_t index)
{
    // duplicate_entry_row puts the copy directly below its source, so a copy of row 0 lands at
    // index 1, the place of the child.
    if (grouping == core::Grouping::FirstTriggersSecond)
        return index == 0;
    // Sources 0 to 2 put their copy at index 1 to 3, below the parent at index 0.
    if (grouping == core::Grouping::FirstTriggersOco)
        return index <= 2;
    return false;
}

// No price gives an empty text, which leaves the cell blank instead of showing a zero.
std::string price_text(std::optional<double> price, core::SecurityKind security)
{
    return price ? core::format_price(*price, security) : std::string();
}

} // namespace

void set_row_side(OrderEntryView& view, RowId row_id, bool sell, gui::Context<OrderEntryView>& cx)
{
    change_row(view, row_id, cx, [&](EntryRow& row) { row.sell = sell; });
}

void set_row_kind(OrderEntryView& view, RowId row_id, core::EntryKind kind, gui::Context<OrderEntryView>& cx)
{
    // The picker closes whether or not the change below is accepted.
    view.open_picker.reset();
    change_row(view, row_id, cx, [&](EntryRow& row) { core::set_row_kind(row, kind); });
    // The quantity editor is queued to take its text from the row again, since the change of kind
    // went past the editor. The row is looked up once more because change_row does not report
    // whether it found one.
    if (find_row(view, row_id))
        view.pending_editor_refresh.emplace_back(row_id, EntryCell::Quantity);
}

void set_row_order_type(OrderEntryView& view, RowId row_id, core::EntryOrderType type, gui::Context<OrderEntryView>& cx)
{
    view.open_picker.reset();
    // A trailing type leaves the row untouched; only the picker closes.
    if (type == core::EntryOrderType::Trail)
        return;
    change_row(view, row_id, cx, [&](EntryRow& row) { row.order_type = type; });
}

void set_row_tif(OrderEntryView& view, RowId row_id, core::EntryTif tif, gui::Context<OrderEntryView>& cx)
{
    view.open_picker.reset();
    if (tif == core::EntryTif::GtcExt)
        return;
    // In a linked grouping the choice goes to all rows, not just to the one picked on: choosing
    // Gtc on the second of three linked rows makes all three Gtc.
    bool const every_row = core::is_linked_grouping(view.grouping);
    change_row(view, row_id, cx, [&](EntryRow& row) {
        if (!every_row) {
            row.tif = tif;
            return;
        }
        for (auto& each : view.rows)
            each.tif = tif;
    });
}

// Switches a price cell between a typed price and an offset from a source. Only StopPrice selects
// the row's stop; any other cell means its price. The new text is worked out in full while the row
// still holds its old source, then text and source are written together.
void set_row_price_source(OrderEntryView& view, RowId row_id, EntryCell cell, std::optional<core::PriceSource> source,
    gui::Context<OrderEntryView>& cx)
{
    view.open_picker.reset();
    auto const* found = find_row(view, row_id);
    if (!found || !rows_editable(view.stage))
        return;
    auto const& input = cell == EntryCell::StopPrice ? found->stop : found->price;
    std::string text = input.text;
    // A typed price turning into an offset starts at "0", as the old text would otherwise be read
    // as an offset: 101.50 would become 101.50 away from the source. Going from one source to
    // another keeps the offset already typed.
    if (!input.source && source) {
        text = "0";
    } else if (input.source && !source) {
        // The price the source and offset give now.
        auto const context = resolve_entry_row_prices(view, cx.app());
        auto const reads = entry_market_reads(view, cx.app());
        // A row that names no contract yet is resolved against an empty quote.
        auto const contract = core::row_contract_symbol(*found);
        auto const quote = contract ? reads.quote(*contract) : core::PricingQuote {};
        // Stays empty unless this row has an entry among the overrides, which carry the prices of
        // rows that follow their parent.
        std::optional<double> parent_price;
        for (auto const& [id, price] : context.overrides)
            if (id == row_id)
                parent_price = price;
        auto const security = core::security_kind_of(found->kind);
        // Text that does not parse, or an offset that gives no price, ends as an empty cell, so a
        // leftover offset such as 0.05 is never taken for a price.
        auto const parsed = core::parse_price_input(price_input_as_read(input));
        text = price_text(
            parsed ? core::resolve_price_input(*parsed, quote, security, parent_price) : std::nullopt, security);
    }
    change_row(view, row_id, cx, [&](EntryRow& row) {
        auto& target = cell == EntryCell::StopPrice ? row.stop : row.price;
        target = { text, source };
    });
    // The text was rewritten outside the cell's editor, so the editor has to load it again.
    view.pending_editor_refresh.emplace_back(row_id, cell);
}

// Follows the same rules as set_row_price_source for the one net price of a multi-leg order: a new
// source starts at offset "0", dropping the source turns it into the price it gives now, and other
// switches keep the text.
void set_net_price_mode(OrderEntryView& view, std::optional<core::PriceSource> mode, gui::Context<OrderEntryView>& cx)
{
    view.open_picker.reset();
    if (!begin_row_change(view))
        return;
    auto& input = view.leg_order.net_price;
    if (!input.source && mode) {
        input.text = "0";
    } else if (input.source && !mode) {
        // The input still carries its old source here, which multileg_net_price needs to work out
        // the price; the new mode is assigned only afterwards.
        auto const net = leg_net_quote(view.rows, entry_market_reads(view, cx.app()));
        auto const price = multileg_net_price(input, net);
        input.text = price ? core::format_price(*price, core::SecurityKind::Option) : std::string();
    }
    input.source = mode;
    store_entry_panel_state(view, cx.app());
    cx.notify();
}

void set_leg_order_gtc(OrderEntryView& view, core::EntryTif tif, gui::Context<OrderEntryView>& cx)
{
    view.open_picker.reset();
    // The block reason is tested first, so a time in force that multi-leg orders do not take ends
    // the call before begin_row_change runs.
    if (core::multileg_tif_block_reason(tif) || !begin_row_change(view))
        return;
    // The multi-leg order keeps just a flag: Gtc sets it, and any other value that passed the
    // check clears it.
    view.leg_order.gtc = tif == core::EntryTif::Gtc;
    store_entry_panel_state(view, cx.app());
    cx.notify();
}

void set_leg_order_type(OrderEntryView& view, core::EntryOrderType type, gui::Context<OrderEntryView>& cx)
{
    view.open_picker.reset();
    if (core::multileg_type_block_reason(type) || !begin_row_change(view))
        return;
    view.leg_order.order_type = type;
    store_entry_panel_state(view, cx.app());
    cx.notify();
}

void choose_send_mode(OrderEntryView& view, core::Grouping grouping, gui::Context<OrderEntryView>& cx)
{
    view.open_picker.reset();
    if (!rows_editable(view.stage) || grouping == core::Grouping::FirstTriggersAll)
        return;
    // Must come before the grouping is assigned, since it captures which prices followed a parent,
    // and at what value, under the old grouping.
    auto const before = resolve_entry_row_prices(view, cx.app());
    view.grouping = grouping;
    view.send_mode_chosen = true;
    // The rows are settled for the new grouping with the parent prices of the old one, so a price
    // that stops following its parent can keep its value. Row id 0 stands for having no first row.
    auto const rewritten = core::freeze_trg_prices(view.rows, view.grouping,
        core::ParentData { before.first_row.value_or(0), before.parent.parent_contract, before.parent.parent_price,
            { before.overrides.begin(), before.overrides.end() } });
    // These are the cells whose text was rewritten in the rows; their editors would otherwise go
    // on showing the old text.
    view.pending_editor_refresh.insert(view.pending_editor_refresh.end(), rewritten.begin(), rewritten.end());
    store_entry_panel_state(view, cx.app());
    cx.notify();
}

// Returns the new row's id, or nothing when the entry is full or may not be changed now.
std::optional<RowId> try_add_entry_row(OrderEntryView& view, gui::Context<OrderEntryView>& cx)
{
    if (view.rows.size() >= max_entry_rows || !begin_row_change(view))
        return std::nullopt;
    auto const before = resolve_entry_row_prices(view, cx.app());
    // Taken before the row is appended, because the refresh is told whether this was the entry's
    // first row.
    bool const were_empty = view.rows.empty();
    view.rows.push_back(new_entry_row(view));
    auto const& added = view.rows.back();
    auto const id = added.id;
    // Typing starts at the first thing still needed: the symbol if the row has none, otherwise the
    // quantity.
    view.pending_focus = CellKey { id, added.symbol.empty() ? EntryCell::Symbol : EntryCell::Quantity };
    refresh_after_row_change(view, were_empty, before, cx);
    return id;
}

std::optional<RowId> duplicate_entry_row(OrderEntryView& view, RowId row_id, gui::Context<OrderEntryView>& cx)
{
    view.open_picker.reset();
    auto const source
        = std::find_if(view.rows.begin(), view.rows.end(), [&](EntryRow const& row) { return row.id == row_id; });
    if (source == view.rows.end() || view.rows.size() >= max_entry_rows || !begin_row_change(view))
        return std::nullopt;
    auto const before = resolve_entry_row_prices(view, cx.app());
    // The position is kept as a number because the insert below can invalidate the iterator.
    auto const index = static_cast<std::size_t>(source - view.rows.begin());
    auto copy = core::duplicate_row(*source, view.next_row_id++);
    // A copy that will not follow a parent needs a price of its own. The price its source follows
    // is filed under the copy's id, and the copy is then frozen as a Single order: if row 4
    // follows at 1.25 and the copy is row 9, the entry reads 9 at 1.25.
    if (!copy_follows_parent(view.grouping, index)) {
        core::ParentData parent;
        parent.first_row_id = before.first_row.value_or(0);
        for (auto const& [id, price] : before.overrides)
            if (id == row_id)
                parent.followed_prices.emplace(copy.id, price);
        // freeze_trg_prices works on a range of rows, so the copy passes through an array of one
        // and is read back from it.
        std::array<EntryRow, 1> one { copy };
        core::freeze_trg_prices(one, core::Grouping::Single, parent);
        copy = one[0];
    }
    auto const id = copy.id;
    // The id was read beforehand, as the copy is moved from here.
    view.rows.insert(view.rows.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(copy));
    view.pending_focus = CellKey { id, EntryCell::Quantity };
    refresh_after_row_change(view, false, before, cx);
    return id;
}

void delete_entry_row(OrderEntryView& view, RowId row_id, gui::Context<OrderEntryView>& cx)
{
    view.open_picker.reset();
    if (!begin_row_change(view))
        return;
    auto const before = resolve_entry_row_prices(view, cx.app());
    bool const were_empty = view.rows.empty();
    auto const position
        = std::find_if(view.rows.begin(), view.rows.end(), [&](EntryRow const& row) { return row.id == row_id; });
    // Measured before the erase, which invalidates the iterator. For an unknown id it equals the
    // row count and the erase removes nothing.
    auto const index = static_cast<std::size_t>(position - view.rows.begin());
    std::erase_if(view.rows, [&](EntryRow const& row) { return row.id == row_id; });
    refresh_after_row_change(view, were_empty, before, cx);
    if (view.rows.empty()) {
        // The last row gone, the entry starts over: Single, the multi-leg settings' start values,
        // no notice, problems or selection.
        view.grouping = core::Grouping::Single;
        view.send_mode_chosen = false;
        reset_leg_order(view);
        // Stored after the resets above, so the kept panel state holds the fresh start and not the
        // grouping of the deleted rows.
        store_entry_panel_state(view, cx.app());
        view.notice.reset();
        view.show_problems = false;
        view.selected_row.reset();
        view.focused_cell.reset();
        cx.notify();
        return;
    }
    // The selection passes to the row that moved up into the gap, or to the new last row. Deleting
    // index 2 of three rows gives min(2, 1), so index 1. The empty case has returned above, which
    // keeps size() - 1 from wrapping round.
    if (view.selected_row == row_id)
        view.selected_row = view.rows[std::min(index, view.rows.size() - 1)].id;
    if (view.focused_cell && view.focused_cell->first == row_id)
        view.focused_cell.reset();
}

void delete_selected_entry_row(OrderEntryView& view, gui::Context<OrderEntryView>& cx)
{
    if (auto const selected = selected_entry_row(view))
        delete_entry_row(view, *selected, cx);
}

void reorder_entry_row(OrderEntryView& view, RowId moved, RowId target, gui::Context<OrderEntryView>& cx)
{
    if (!begin_row_change(view))
        return;
    auto const before = resolve_entry_row_prices(view, cx.app());
    // With equal or unknown ids the order stays as it is, and the refresh still runs.
    if (moved != target && find_row(view, moved) && find_row(view, target))
        core::move_row(view.rows, moved, target);
    refresh_after_row_change(view, false, before, cx);
}

// Returns false when there is nothing to move: no selection, a stage that does not allow edits, a
// selected row that is gone, or a row already at the edge it would move past.
bool move_selected_row(OrderEntryView& view, bool up, gui::Context<OrderEntryView>& cx)
{
    if (!view.selected_row || !rows_editable(view.stage))
        return false;
    auto const position = std::find_if(
        view.rows.begin(), view.rows.end(), [&](EntryRow const& row) { return row.id == *view.selected_row; });
    if (position == view.rows.end())
        return false;
    auto const index = static_cast<std::size_t>(position - view.rows.begin());
    if ((up && index == 0) || (!up && index + 1 >= view.rows.size()))
        return false;
    // A step up or down is a reorder onto the adjacent row, so it takes the same path as any other
    // reorder.
    auto const neighbour = view.rows[up ? index - 1 : index + 1].id;
    reorder_entry_row(view, *view.selected_row, neighbour, cx);
    return true;
}

void add_entry_bracket(OrderEntryView& view, RowId row_id, gui::Context<OrderEntryView>& cx)
{
    view.open_picker.reset();
    if (!begin_row_change(view))
        return;
    // add_bracket is handed the grouping itself, so the earlier mode is kept aside to choose the
    // notice below.
    auto const mode_before = view.grouping;
    auto added = core::add_bracket(view.rows, view.grouping, row_id, view.next_row_id);
    // A refusal puts its reason in the notice and returns before anything is stored or requested.
    if (!added) {
        view.notice = added.error().message;
        cx.notify();
        return;
    }
    view.send_mode_chosen = true;
    if (mode_before == core::Grouping::FirstTriggersSecond)
        view.notice = "The existing child now cancels with the take profit and stop loss (1st triggers OCO)";
    else
        view.notice.reset();
    // This path does not go through refresh_after_row_change, so it stores the panel, syncs the
    // subscriptions and asks for option data itself.
    store_entry_panel_state(view, cx.app());
    sync_entry_subscriptions(view);
    request_missing_option_data(view, cx.app());
    cx.notify();
}

// Returns the refusal text for the caller to show, or nothing once the order stands as a new last
// row.
std::optional<std::string> add_entry_order(
    OrderEntryView& view, EntryHandover const& handover, gui::Context<OrderEntryView>& cx)
{
    // An open preview or review has its own refusal text; any other stage that does not allow
    // edits is answered as a send under way.
    if (std::holds_alternative<stage::Previewing>(view.stage) || std::holds_alternative<stage::Review>(view.stage))
        return std::string(review_open_refusal);
    if (!rows_editable(view.stage))
        return std::string(sending_refusal);
    if (view.rows.size() >= max_entry_rows)
        return full_entry_refusal();
    begin_row_change(view);
    auto const before = resolve_entry_row_prices(view, cx.app());
    bool const were_empty = view.rows.empty();
    view.rows.push_back(core::row_from_request(view.next_row_id++, entry_order_defaults(view), handover));
    refresh_after_row_change(view, were_empty, before, cx);
    return std::nullopt;
}

void apply_entry_symbol_choice(OrderEntryView& view, std::string_view text, gui::Context<OrderEntryView>& cx)
{
    view.search_open = false;
    auto const trimmed = core::trim(text);
    // An option symbol does two things: it adds a row for that contract and turns the widget to
    // the underlying. If the row is refused, the reason goes to the notice and the widget still
    // changes.
    if (core::is_option_symbol(trimmed)) {
        EntryHandover handover;
        handover.symbol = std::string(trimmed);
        if (auto refusal = add_entry_order(view, handover, cx))
            view.notice = std::move(*refusal);
        set_entry_symbol(view, core::underlying_symbol(trimmed), cx);
    } else if (!trimmed.empty()) {
        set_entry_symbol(view, trimmed, cx);
    }
    // The event carries the widget's symbol as set above, so for an option the listeners get the
    // underlying and not the contract. Blank text only closes the search.
    if (!view.widget_symbol.empty() && !trimmed.empty())
        cx.emit(EntryEvent { EntrySymbolChosen { view.widget_symbol } });
    cx.notify();
}

} // namespace kovex::features::order_entry
