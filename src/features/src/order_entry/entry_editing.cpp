// Cell editing of the order entry: typed text, commits, steps, the wheel, travel and selection.
#include <kovex/features/order_entry/entry_editing.h>

#include <kovex/features/order_entry/entry_texts.h>
#include <kovex/features/order_entry/entry_typed_cells.h>
#include <kovex/features/order_ticket/ticket_pricing.h>

#include <kovex/app/price/price_text_filter.h>
#include <kovex/app/price/step_price.h>
#include <kovex/app/price/typed_number.h>
#include <kovex/core/format.h>
#include <kovex/core/number_text.h>
#include <kovex/core/option_symbol.h>
#include <kovex/core/order_entry/price_input.h>
#include <kovex/core/price_grid.h>
#include <kovex/core/text.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>

namespace kovex::features::order_entry {

namespace {

using core::EntryCell;
using core::EntryRow;

// The ceiling for stepping; the typing filter does not apply it.
constexpr double max_quantity = 999'999;
constexpr float wheel_pixels_per_step = 24;
// A press that closed a menu does not open it again right after.
constexpr auto picker_reopen_guard = std::chrono::milliseconds(700);
// Opening a picker asks again for option data older than this.
constexpr auto picker_data_age = std::chrono::seconds(60);

// In a multi-leg order the first row's price cell stands for the net price of the whole order, so
// writes to it go to the leg order and not to the row.
bool is_net_price_cell(OrderEntryView const& view, RowId row_id, EntryCell cell)
{
    return view.grouping == core::Grouping::MultiLeg && cell == EntryCell::OrderPrice && !view.rows.empty()
        && view.rows.front().id == row_id;
}

bool is_numeric_cell(EntryCell cell)
{
    return cell == EntryCell::Quantity || cell == EntryCell::OrderPrice || cell == EntryCell::StopPrice;
}

// Any cell other than the stop price yields the order price, so callers check the cell before they
// ask.
core::PriceInput& price_cell_of(EntryRow& row, EntryCell cell)
{
    return cell == EntryCell::StopPrice ? row.stop : row.price;
}

// A number as the cell reads it, 0 when it is none.
double typed_value_or_zero(std::optional<app::TypedNumber> const& typed)
{
    return typed && std::isfinite(typed->value) ? typed->value : 0;
}

// One step is 1, or with shift 10 for options and 100 for the rest. Empty or unreadable text
// counts as 0, so a first step up gives 1.
std::string stepped_quantity(std::string_view text, bool up, bool shift, bool option)
{
    double const old = typed_value_or_zero(app::read_typed_number(text));
    double const step = shift ? (option ? 10 : 100) : 1;
    double value = old + (up ? step : -step);
    // A step up lands on 1 or more. A step down stops at 1, but a quantity already below 1 stays
    // where it is: 5 less 10 gives 1, while 0.5 less 1 stays 0.5 instead of jumping up to 1.
    value = up ? std::max(value, 1.0) : std::max(value, std::min(1.0, old));
    value = std::min(value, max_quantity);
    // Rounding to four decimals keeps binary noise from the addition out of the cell's text.
    return core::format_decimal_trimmed(core::round_half_away(value, 4));
}

// Moves the offset typed beside a price source and writes it back in the unit it had. Text that is
// no finite offset gives nothing, and the caller then leaves the cell alone.
std::optional<std::string> stepped_offset(core::PriceInput const& input, int steps, bool small_ticks)
{
    // An empty offset is 0 from the source.
    auto const offset = core::trim(input.text).empty() ? TypedOffset {} : read_typed_offset(input.text);
    if (!offset || !std::isfinite(offset->amount.value))
        return std::nullopt;
    double const amount = offset->amount.value;
    if (offset->percent) {
        // A percent offset moves by 0.1 a step, so ten steps make one percent.
        double const value = core::moved_price(amount, 0.1 * steps, core::PriceMove::Amount, 2);
        return core::format_offset_input(core::OffsetUnit::Percent, value);
    }
    // An amount moves by a cent a step, or by a hundredth of a cent with small ticks: ten steps
    // are 0.10 or 0.0010.
    double const tick = small_ticks ? 0.0001 : 0.01;
    double const value = core::moved_price(amount, tick * steps, core::PriceMove::Amount, 4);
    return core::format_offset_input(core::OffsetUnit::Amount, value);
}

// With a source the text is an offset and is stepped as one. Otherwise the start is the typed
// amount, then the middle of the legs' net quote, then 0. A typed percent is no price to start
// from.
std::optional<std::string> stepped_net_price(OrderEntryView const& view, int steps, gui::App& app)
{
    auto const& input = view.leg_order.net_price;
    if (input.source)
        return stepped_offset(input, steps, false);
    std::optional<double> start;
    if (auto const typed = read_typed_offset(input.text);
        typed && !typed->percent && std::isfinite(typed->amount.value))
        start = typed->amount.value;
    if (!start) {
        auto const net = leg_net_quote(view.rows, entry_market_reads(view, app));
        start = net ? net->mid : 0.0;
    }
    // The step is made in whole cents, so repeated steps gather no rounding error: 1.25 is 125,
    // one step up is 126, written as 1.26.
    auto const cents = core::decimal_units(*start, 2);
    if (!cents)
        return std::nullopt;
    return core::format_price(core::from_decimal_units(*cents + steps, 2), core::SecurityKind::Option);
}

// A choice from a picker: the menu closes and the cell takes the text.
void take_picked(OrderEntryView& view, RowId row_id, EntryCell cell, std::string text, gui::Context<OrderEntryView>& cx)
{
    // The menu closes before the checks, so it also goes away when the row is gone or the change
    // is refused.
    view.open_picker.reset();
    if (!find_row(view, row_id) || !begin_row_change(view))
        return;
    // The prices must be resolved before the text is written, because refresh_after_row_change is
    // given the state from before the change. The other row edits keep the same order.
    auto const before = resolve_entry_row_prices(view, cx.app());
    set_entry_row_cell_text(*find_row(view, row_id), cell, std::move(text));
    refresh_after_row_change(view, false, before, cx);
}

} // namespace

// Judges the whole text the editor would hold after a keystroke or paste. Empty text passes so
// that a cell can be cleared; cells without a text editor refuse everything else.
bool entry_cell_text_allowed(EntryCell cell, std::string_view text)
{
    if (text.empty())
        return true;
    switch (cell) {
    case EntryCell::Quantity: return app::accept_unsigned_price_text(text);
    case EntryCell::Symbol: return entry_symbol_text_allowed(text);
    case EntryCell::OrderPrice:
    case EntryCell::StopPrice: return core::price_text_allowed(text);
    default: return false;
    }
}

// The reason shown when entry_cell_text_allowed says no, so the two have to follow the same rules
// for each cell.
std::string entry_cell_refusal(EntryCell cell, std::string_view candidate, bool pasted)
{
    if (cell == EntryCell::Symbol) {
        // Length is named first: a text of 33 characters that also holds a wrong sign is reported
        // as too long.
        std::string said = candidate.size() > 32 ? "at most 32 characters" : "letters, digits, blanks, - . / only";
        if (pasted)
            return "Paste refused: " + said;
        // Without the paste prefix the reason opens the sentence, so its first letter is raised.
        // The cast is there because std::toupper is undefined for negative char values.
        said.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(said.front())));
        return said;
    }
    auto const rule = cell == EntryCell::Quantity ? app::unsigned_price_rule : core::price_text_rule;
    // If the number rule finds no fault of its own in the refused text, the message falls back to
    // the one for non-digits.
    auto const fault = core::number_text_fault(rule, candidate).value_or(core::NumberTextFault::NotDigits);
    return core::number_text_refusal(fault, rule, pasted);
}

// The limit of 32 and the set of signs are repeated in the wording of entry_cell_refusal; change
// them together.
bool entry_symbol_text_allowed(std::string_view text)
{
    return text.size() <= 32 && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '-' || c == '.' || c == '/';
    });
}

// The net price belongs to the leg order, so no row text changes and no row prices are resolved
// again. The panel state is stored here directly.
void set_net_price_text(OrderEntryView& view, std::string text, gui::Context<OrderEntryView>& cx)
{
    if (!begin_row_change(view))
        return;
    view.leg_order.net_price.text = std::move(text);
    store_entry_panel_state(view, cx.app());
    cx.notify();
}

// Writes a text that did not come from typing, such as a tidied or stepped one. Unlike
// edit_cell_text it queues the row's cell for the next editor sync.
void set_cell_text(
    OrderEntryView& view, RowId row_id, EntryCell cell, std::string text, gui::Context<OrderEntryView>& cx)
{
    // This branch leaves the refresh queue alone, because sync_row_editors adds the net price
    // editor by itself.
    if (is_net_price_cell(view, row_id, cell)) {
        set_net_price_text(view, std::move(text), cx);
        return;
    }
    if (!find_row(view, row_id) || !begin_row_change(view))
        return;
    auto const before = resolve_entry_row_prices(view, cx.app());
    set_entry_row_cell_text(*find_row(view, row_id), cell, std::move(text));
    refresh_after_row_change(view, false, before, cx);
    view.pending_editor_refresh.emplace_back(row_id, cell);
}

// Takes each change while the user types and writes it to the row untidied; the tidying waits for
// commit_cell_text.
void edit_cell_text(
    OrderEntryView& view, RowId row_id, EntryCell cell, std::string text, gui::Context<OrderEntryView>& cx)
{
    // A half-typed symbol does not reach the row. It is taken over on Enter, on blur or when the
    // editors are rebuilt.
    if (cell == EntryCell::Symbol)
        return;
    if (is_net_price_cell(view, row_id, cell)) {
        set_net_price_text(view, std::move(text), cx);
        return;
    }
    if (!find_row(view, row_id) || !begin_row_change(view))
        return;
    auto const before = resolve_entry_row_prices(view, cx.app());
    set_entry_row_cell_text(*find_row(view, row_id), cell, std::move(text));
    refresh_after_row_change(view, false, before, cx);
}

// Finishes a cell on Enter or when it loses the focus. Prices are rewritten in tidy form and
// symbols are read; a quantity needs nothing here, as edit_cell_text has already put it in the
// row.
void commit_cell_text(
    OrderEntryView& view, RowId row_id, EntryCell cell, std::string_view text, gui::Context<OrderEntryView>& cx)
{
    if (!rows_editable(view.stage))
        return;
    if (is_net_price_cell(view, row_id, cell)) {
        // With a source set, the text is an offset and not a price, so the price parser must not
        // touch it.
        if (view.leg_order.net_price.source)
            return;
        // Text that does not parse as a price stays as it was typed.
        if (auto tidy = order_ticket::parse_price_text(text))
            set_cell_text(view, row_id, cell, std::move(*tidy), cx);
        return;
    }
    auto const* row = find_row(view, row_id);
    if (!row)
        return;
    if (cell == EntryCell::Symbol) {
        // The new symbol is tried on a copy, so that a commit which alters nothing starts no row
        // change.
        auto copy = *row;
        // Text that names a contract fills the row from it. Anything else is taken as a plain
        // symbol, trimmed and in capitals: " ab " becomes "AB".
        bool const contract = core::set_symbol_from_text(copy, text);
        if (!contract)
            copy.symbol = core::ascii_upper(core::trim(text));
        // Enter followed by blur commits the same text twice; the second time the copy equals the
        // row and nothing is changed. The row is looked up again after begin_row_change, so the
        // older pointer is not relied on.
        if (!(copy == *row) && begin_row_change(view)) {
            auto const before = resolve_entry_row_prices(view, cx.app());
            *find_row(view, row_id) = std::move(copy);
            refresh_after_row_change(view, false, before, cx);
        }
        // Queued even when the row did not change, since the editor may still show blanks that the
        // trimming took off.
        view.pending_editor_refresh.emplace_back(row_id, EntryCell::Symbol);
        view.pending_editor_refresh.emplace_back(row_id, EntryCell::Quantity);
        // A contract's root is its underlying: the widget follows it.
        if (auto const* now = find_row(view, row_id); contract && now && !now->symbol.empty())
            set_entry_symbol(view, now->symbol, cx);
        return;
    }
    if (cell == EntryCell::OrderPrice || cell == EntryCell::StopPrice) {
        if (price_cell_of(*find_row(view, row_id), cell).source)
            return;
        if (auto tidy = order_ticket::parse_price_text(text))
            set_cell_text(view, row_id, cell, std::move(*tidy), cx);
    }
}

// Moves a numeric cell by one step from the keys or the wheel. The new content is worked out first
// and written at the end, so each early return leaves the order untouched.
void step_entry_cell(
    OrderEntryView& view, RowId row_id, EntryCell cell, bool up, bool shift, bool alt, gui::Context<OrderEntryView>& cx)
{
    auto const* row = find_row(view, row_id);
    if (!row || !rows_editable(view.stage) || !is_numeric_cell(cell))
        return;
    // Used for the prices; a quantity has its own shift sizes in stepped_quantity.
    int const steps = (up ? 1 : -1) * (shift ? 10 : 1);
    if (is_net_price_cell(view, row_id, cell)) {
        if (auto text = stepped_net_price(view, up ? 1 : -1, cx.app()))
            set_cell_text(view, row_id, cell, std::move(*text), cx);
        return;
    }
    bool const option = core::is_option_kind(row->kind);
    if (cell == EntryCell::Quantity) {
        set_cell_text(view, row_id, cell, stepped_quantity(row->quantity, up, shift, option), cx);
        return;
    }
    auto const security = core::security_kind_of(row->kind);
    auto const reads = entry_market_reads(view, cx.app());
    auto const contract = core::row_contract_symbol(*row);
    // A row that names no contract gets an empty quote. A typed price can still be stepped then,
    // but there is no market price to start from.
    auto const quote = contract ? reads.quote(*contract) : core::PricingQuote {};
    // A copy, so the row is not changed before begin_row_change has agreed.
    auto input = cell == EntryCell::StopPrice ? row->stop : row->price;

    // Alt picks a side of the quote instead of moving by ticks: up takes the ask, down the bid. It
    // applies to limit, stop and stop-limit orders.
    if (alt) {
        bool const priced = row->order_type == core::EntryOrderType::Limit
            || row->order_type == core::EntryOrderType::Stop || row->order_type == core::EntryOrderType::StopLimit;
        if (!priced || input.source == core::PriceSource::Trg)
            return;
        // A cell with a source switches the source and keeps its offset text; a cell without one
        // gets the quoted price as plain text.
        if (input.source) {
            input.source = up ? core::PriceSource::Ask : core::PriceSource::Bid;
        } else {
            auto const side = up ? quote.ask : quote.bid;
            // Without a quote on that side the cell keeps its content.
            if (!side)
                return;
            input.text = core::format_price(*side, security);
        }
    } else if (input.source) {
        if (*input.source == core::PriceSource::Trg)
            return;
        auto const base = core::source_quote_value(*input.source, quote, security);
        // Small ticks are for rows other than options whose source price is under 1: at 0.85 a
        // step is 0.0001, at 12 it is 0.01. An unknown source price counts as not small.
        bool const small_ticks = !option && base && *base < 1;
        auto text = stepped_offset(input, steps, small_ticks);
        if (!text)
            return;
        input.text = std::move(*text);
    } else {
        // A cell that is empty, unreadable or not above zero starts from the mark; if there is no
        // mark either, the step does nothing.
        std::optional<double> start = typed_value_or_zero(app::read_typed_number(input.text));
        if (*start <= 0)
            start = core::source_quote_value(core::PriceSource::Mark, quote, security);
        if (!start)
            return;
        // Options move on a whole-cent grid, while for other rows the grid depends on the price.
        auto const grid = option ? app::TickGrid::WholeCents : app::TickGrid::ByPrice;
        input.text = core::format_price(app::step_price(*start, steps, grid), security);
    }
    // Asked last, when the new content is known, so a step without a result begins no change.
    if (!begin_row_change(view))
        return;
    auto const before = resolve_entry_row_prices(view, cx.app());
    price_cell_of(*find_row(view, row_id), cell) = input;
    refresh_after_row_change(view, false, before, cx);
    view.pending_editor_refresh.emplace_back(row_id, cell);
}

// Turns wheel movement into steps for the focused cell. True means the wheel was used, even if the
// movement was too small for a step; false leaves it to the caller.
bool wheel_step_cell(
    OrderEntryView& view, RowId row_id, EntryCell cell, WheelMove move, gui::Context<OrderEntryView>& cx)
{
    if (!rows_editable(view.stage) || move.control || view.focused_cell != CellKey { row_id, cell })
        return false;
    // The sideways movement counts when there is no vertical one.
    float const delta = move.dy != 0 ? move.dy : move.dx;
    // Pixel movement is scaled to steps: 36 pixels are 1.5 steps, so one step is made and 0.5 is
    // kept, and 12 more pixels complete the next.
    float const amount = move.pixels ? delta / wheel_pixels_per_step : delta;
    auto& remainder = view.wheel_remainders[{ row_id, cell }];
    // Turning the wheel the other way drops the kept part, so the new direction does not first
    // have to work off the old one.
    if ((remainder > 0 && amount < 0) || (remainder < 0 && amount > 0))
        remainder = 0;
    remainder += amount;
    float const whole = std::trunc(remainder);
    remainder -= whole;
    // The steps are made one at a time, so each starts from the value the last one left and a
    // price can change its tick size on the way.
    for (int step = 0; step < static_cast<int>(std::fabs(whole)); ++step)
        step_entry_cell(view, row_id, cell, whole > 0, move.shift, false, cx);
    return true;
}

// The selection is kept by row id and can outlast its row, so the row is looked up before the id
// is given out.
std::optional<RowId> selected_entry_row(OrderEntryView const& view)
{
    if (!rows_editable(view.stage) || !view.selected_row || !find_row(view, *view.selected_row))
        return std::nullopt;
    return view.selected_row;
}

void select_entry_row(OrderEntryView& view, RowId row_id, gui::Context<OrderEntryView>& cx)
{
    view.selected_row = row_id;
    cx.notify();
}

// Declines while a picker is open or a cell has the focus. True means the key was used, which
// includes a press at either end, where the same row is selected again.
bool move_entry_selection(OrderEntryView& view, bool up, gui::Context<OrderEntryView>& cx)
{
    if (!rows_editable(view.stage) || view.open_picker || view.focused_cell || view.rows.empty())
        return false;
    auto const current = view.selected_row ? std::find_if(view.rows.begin(), view.rows.end(),
                             [&](EntryRow const& row) { return row.id == *view.selected_row; })
                                           : view.rows.end();
    std::size_t index = 0;
    // With no selection, or one whose row is gone, up starts at the last row and down at the
    // first.
    if (current == view.rows.end()) {
        index = up ? view.rows.size() - 1 : 0;
    } else {
        index = static_cast<std::size_t>(current - view.rows.begin());
        // The selection stops at the ends and does not wrap, unlike the travel in
        // focus_adjacent_cell.
        if (up && index > 0)
            --index;
        else if (!up && index + 1 < view.rows.size())
            ++index;
    }
    select_entry_row(view, view.rows[index].id, cx);
    return true;
}

void open_entry_picker(OrderEntryView& view, RowId row_id, EntryMenuKind kind, gui::Context<OrderEntryView>& cx)
{
    auto const now = cx.app().clock().now();
    // The guard holds for the same menu on the same row; another row's picker, or another kind,
    // opens at once.
    if (view.last_closed_picker && view.last_closed_picker->first == std::pair { row_id, kind }
        && now - view.last_closed_picker->second < picker_reopen_guard)
        return;
    view.open_picker = std::pair { row_id, kind };
    if (auto const* row = find_row(view, row_id)) {
        // Expiries depend on the symbol alone, so no expiry is passed; the strikes are asked for
        // the row's chosen expiry.
        if (kind == EntryMenuKind::ExpiryPicker)
            request_option_data(view, row->symbol, std::nullopt, picker_data_age, cx.app());
        else if (kind == EntryMenuKind::StrikePicker)
            request_option_data(view, row->symbol, row->expiry, picker_data_age, cx.app());
    }
    cx.notify();
}

void close_picker_by_press(OrderEntryView& view, gui::Context<OrderEntryView>& cx)
{
    if (!view.open_picker)
        return;
    // Remembers which menu closed and when, for the guard in open_entry_picker. take_picked leaves
    // no such record, so a choice does not start the guard.
    view.last_closed_picker = std::pair { *view.open_picker, cx.app().clock().now() };
    view.open_picker.reset();
    cx.notify();
}

void choose_picker_expiry(OrderEntryView& view, RowId row_id, std::string expiry, gui::Context<OrderEntryView>& cx)
{
    take_picked(view, row_id, EntryCell::Expiry, std::move(expiry), cx);
}

void choose_picker_strike(OrderEntryView& view, RowId row_id, double strike, gui::Context<OrderEntryView>& cx)
{
    // The strike goes in as text, by the same path as a typed cell.
    take_picked(view, row_id, EntryCell::Strike, core::format_cents_or_mils(strike), cx);
}

// Moves to the next row that has this cell; on the last such row the focus stays. The leg order is
// passed along for multi-leg orders, where the net price stands in a row's place.
void focus_cell_below(OrderEntryView& view, RowId row_id, EntryCell cell, gui::Context<OrderEntryView>& cx)
{
    if (!rows_editable(view.stage))
        return;
    core::MultiLegOrder const* multileg = view.grouping == core::Grouping::MultiLeg ? &view.leg_order : nullptr;
    auto const below = core::next_row_with_cell(view.rows, row_id, cell, multileg);
    if (!below)
        return;
    // Names the cell in the view but does not move the window's focus. sync_row_editors does that,
    // because this cell now differs from focus_applied, and then selects the whole text.
    view.focused_cell = CellKey { *below, cell };
    view.selected_row = *below;
    view.view_focused = false;
    view.select_on_focus = true;
    cx.notify();
}

// Steps through all editable cells in order and wraps at both ends.
void focus_adjacent_cell(OrderEntryView& view, bool backwards, gui::Context<OrderEntryView>& cx)
{
    if (!rows_editable(view.stage))
        return;
    core::MultiLegOrder const* multileg = view.grouping == core::Grouping::MultiLeg ? &view.leg_order : nullptr;
    auto const cells = core::all_editable_cells(view.rows, multileg);
    if (cells.empty())
        return;
    auto const found = view.focused_cell ? std::find(cells.begin(), cells.end(), *view.focused_cell) : cells.end();
    std::size_t index = 0;
    // With no focused cell, or one that is no longer editable, travel enters at the first cell, or
    // at the last when going backwards.
    if (found == cells.end()) {
        index = backwards ? cells.size() - 1 : 0;
    } else {
        auto const at = static_cast<std::size_t>(found - cells.begin());
        // The size is added before 1 is taken off because the index is unsigned: from cell 0 of 5
        // backwards, (0 + 5 - 1) % 5 gives 4.
        index = backwards ? (at + cells.size() - 1) % cells.size() : (at + 1) % cells.size();
    }
    view.focused_cell = cells[index];
    view.view_focused = false;
    view.select_on_focus = true;
    cx.notify();
}

} // namespace kovex::features::order_entry
