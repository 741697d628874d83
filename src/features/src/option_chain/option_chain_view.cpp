// The option chain's state: its underlying and expiries, the requests and answers, the strike
// count, the column order and the staged legs.
#include <kovex/features/option_chain/option_chain_view.h>

#include <kovex/core/log.h>
#include <kovex/core/option_symbol.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace kovex::features::option_chain {

namespace {

std::shared_ptr<spdlog::logger> chain_log()
{
    return core::logger("kovex::features::option_chain");
}

// The index of the selected expiry in the list, found by key. It is nullopt both when nothing is
// selected and when the selected key is not in the current list, so callers need one check for the
// two cases.
std::optional<std::size_t> expiry_position(OptionChainView const& view)
{
    if (!view.selected_expiry)
        return std::nullopt;
    for (std::size_t i = 0; i < view.expiries.size(); ++i)
        if (view.expiries[i].key == *view.selected_expiry)
            return i;
    return std::nullopt;
}

// Forgets what belongs to the old underlying; set_option_chain_underlying calls it after storing
// the new root and before asking again. The strike count, column order and column offset are the
// user's choices and stay.
void drop_chain_data(OptionChainView& view)
{
    view.expiries.clear();
    view.expiries_loaded = false;
    view.selected_expiry.reset();
    // Going through set_chain_rows rather than resetting the chain directly also empties the
    // strike list and raises the chain version, so the three stay in step.
    set_chain_rows(view, std::nullopt);
    view.anchor_index.reset();
    view.quote_center.reset();
    view.subscribed_contracts.clear();
    // A cursor that was shown goes back to the calls side, while a hidden one stays hidden, so
    // changing the underlying never makes a cursor appear.
    view.cursor_side = view.cursor_side == no_cursor_side ? no_cursor_side : cursor_calls_side;
    restart_metrics(view.metrics);
    drop_chain_wait(view.wait);
    ++view.underlying_generation;
    view.expiries_dirty = true;
}

// Moves the cursor one row within the rows in view, [window_start, window_end), and sets acted to
// whether it moved. Without a visible cursor the step is not applied: the first press places the
// cursor on the first row of the window.
void move_cursor(OptionChainView& view, int step, gui::Context<OptionChainView>& cx, bool& acted)
{
    acted = false;
    if (!view.chain)
        return;
    auto const& rows = view.chain->rows;
    // The window can be longer than the chain after fewer rows arrive, so its end is cut to the
    // row count before any row is indexed.
    auto const end = std::min(view.window_end, rows.size());
    if (view.window_start >= end)
        return;
    // The cursor is remembered by strike, not by row index, so it stays on its strike when the
    // rows are rebuilt. It counts as found when its strike lies in the window; scrolled out of
    // view, it is placed anew.
    std::optional<std::size_t> at;
    if (view.cursor_side != no_cursor_side)
        for (auto i = view.window_start; i < end; ++i)
            if (rows[i].strike == view.cursor_strike) {
                at = i;
                break;
            }
    if (!at) {
        view.cursor_strike = rows[view.window_start].strike;
        if (view.cursor_side == no_cursor_side)
            view.cursor_side = cursor_calls_side;
    } else {
        // At the window's edge the move is refused, not wrapped. With a window of rows 10 to 19
        // (end 20), a step down from 19 gives 20 >= 20 and returns with acted still false.
        if ((step < 0 && *at == view.window_start) || (step > 0 && *at + 1 >= end))
            return;
        view.cursor_strike = rows[step < 0 ? *at - 1 : *at + 1].strike;
    }
    view.scroll_to_cursor = true;
    acted = true;
    cx.notify();
}

// The chain redraws only when a quote of a symbol it shows (the underlying once refreshed, and the
// contracts of the rows in view) changed since it last looked, or a quote was removed; the other
// contracts it subscribes are drawn from the store when they come into view. A quote at a time
// arrives as an update of its own, so only the symbol of the store's last update is asked for;
// after several at once, each of the chain's shown symbols is.
void redraw_on_own_quotes(OptionChainView& view, gui::Entity<app::MarketStore>, gui::Context<OptionChainView>& cx)
{
    auto const& store = view.market.read(cx.app());
    // Both counters are taken over before the early return below, so a view that is not refreshed
    // yet, or has nothing to redraw, still compares the next update with this one. With 10 seen, a
    // store at 11 needs its last symbol checked; at 13, each shown symbol is asked whether it was
    // quoted since 10.
    auto const seen = std::exchange(view.seen_quote_seq, store.seq);
    bool const removed = std::exchange(view.seen_quote_removals, store.removals) != store.removals;
    if (!view.refreshed || (store.seq == seen && !removed))
        return;
    auto const ticked = [&](std::string_view symbol) { return app::quoted_since(store, symbol, seen); };
    bool const own = removed
        || (store.seq == seen + 1
                ? chain_shows_any(view, [&](std::string_view symbol) { return symbol == store.last_symbol; })
                : chain_shows_any(view, ticked));
    if (own)
        cx.notify();
}

// Marks the view as changed and reports the action as done, so that the branches of
// handle_chain_action can end in one expression.
bool acts(gui::Context<OptionChainView>& cx)
{
    cx.notify();
    return true;
}

} // namespace

// Builds the view and its two selects and wires their events to it. No expiries or contracts are
// asked for here; that starts with refresh_option_chain.
gui::Entity<OptionChainView> new_option_chain_view(OptionChainSetup setup, gui::Window& window, gui::App& app)
{
    return app.new_entity<OptionChainView>([&](gui::Context<OptionChainView>& cx) {
        OptionChainView view;
        if (!setup.underlying.empty())
            view.underlying = core::underlying_root(setup.underlying);
        view.subscription = std::move(setup.subscriber);
        view.market = setup.market;
        view.send = std::move(setup.send);
        view.prefs = setup.prefs;
        // Without a clock in the setup the system clock is used, so view.clock is set either way.
        view.clock = setup.clock ? setup.clock : &core::system_clock();
        // The stored column orders are normalised before use; without preferences the view keeps
        // its default columns.
        if (view.prefs)
            view.columns = core::normalise_item_orders(storage::prefs_chain_columns(*view.prefs));
        view.expiry_select = cx.template new_entity<kit::SelectState>(
            [&](gui::Context<kit::SelectState>& scx) { return kit::new_select_state({}, std::nullopt, window, scx); });
        // The select starts on index 4 of the labels, the same index step_strike_count falls back
        // to when the current count matches no label. Change both together.
        view.strike_count_select = cx.template new_entity<kit::SelectState>([&](gui::Context<kit::SelectState>& scx) {
            std::vector<std::string> labels(strike_count_labels.begin(), strike_count_labels.end());
            return kit::new_select_state(std::move(labels), 4, window, scx);
        });
        view.subscriptions.push_back(cx.subscribe(view.expiry_select,
            [](OptionChainView& v, gui::Entity<kit::SelectState>, kit::SelectChanged const& changed,
                gui::Context<OptionChainView>& vcx) { choose_expiry_label(v, changed.value, vcx); }));
        view.subscriptions.push_back(cx.subscribe(view.strike_count_select,
            [](OptionChainView& v, gui::Entity<kit::SelectState>, kit::SelectChanged const& changed,
                gui::Context<OptionChainView>& vcx) { set_strike_count(v, changed.value, vcx); }));
        // Each change of the market store runs redraw_on_own_quotes, which decides whether this
        // chain has to be drawn again.
        view.subscriptions.push_back(cx.observe(view.market, redraw_on_own_quotes));
        // The symbol search exists only when the setup brings a network, so code that uses
        // symbol_search has to check it first. A chosen symbol closes the box, changes the
        // underlying and is then told to the view's subscribers.
        if (setup.net)
            view.symbol_search = new_own_widget_search(*setup.net, window, cx, view.subscriptions,
                [](OptionChainView& v, std::string const& symbol, gui::Context<OptionChainView>& vcx) {
                    v.search_open = false;
                    set_option_chain_underlying(v, symbol, vcx);
                    vcx.emit(OptionChainEvent { ChainSymbolChosen { symbol } });
                });
        return view;
    });
}

// The one place that replaces the rows. It keeps strikes parallel to chain->rows, index for index,
// and raises the version on every call, also when the rows are cleared; nullopt means no chain has
// arrived, which differs from a chain with zero rows.
void set_chain_rows(OptionChainView& view, std::optional<core::OptionChainRows> rows)
{
    view.chain = std::move(rows);
    ++view.chain_version;
    view.strikes.clear();
    if (view.chain)
        for (auto const& row : view.chain->rows)
            view.strikes.push_back(row.strike);
}

// Asks again for everything the chain shows while the old rows stay up. It also sets the refreshed
// flag, without which changes of the underlying ask for nothing and quotes cause no redraw.
void refresh_option_chain(OptionChainView& view, gui::Context<OptionChainView>& cx)
{
    view.refreshed = true;
    app::want_market_data(view.subscription, { app::MarketDataWish { .symbol = view.underlying, .quotes = 1 } });
    // The wish above names the underlying alone, so the record of subscribed contracts is emptied
    // along with it.
    view.subscribed_contracts.clear();
    ask_option_data(view, ChainRequest::Expiries, cx);
    // On a first load there is no expiry to ask contracts for yet; apply_option_expiries then
    // selects one, and that selection asks for them.
    if (view.expiries_loaded)
        ask_option_data(view, ChainRequest::Contracts, cx);
    cx.notify();
}

void set_option_chain_underlying(OptionChainView& view, std::string_view symbol, gui::Context<OptionChainView>& cx)
{
    // Symbols are compared by their root, so choosing one with the same root as the current
    // underlying changes nothing and keeps the loaded chain. An empty root is ignored.
    auto root = core::underlying_root(symbol);
    if (root.empty() || root == view.underlying)
        return;
    view.underlying = std::move(root);
    drop_chain_data(view);
    // A chain that was never refreshed (before sign-in) asks for nothing until it is.
    if (view.refreshed)
        refresh_option_chain(view, cx);
    else
        cx.notify();
}

void receive_option_expiries(
    OptionChainView& view, net::event::OptionExpiries const& answer, gui::Context<OptionChainView>& cx)
{
    apply_option_expiries(view, answer.answer.root, answer.answer.expiries, cx);
}

// Turns an answer into rows, provided it is for the underlying and expiry selected now. After a
// quick change from one expiry to another, the late answer for the first is dropped here.
void receive_option_contracts(
    OptionChainView& view, net::event::OptionContracts const& answer, gui::Context<OptionChainView>& cx)
{
    auto const& contracts = answer.answer;
    if (contracts.root != view.underlying || !view.selected_expiry || contracts.expiry_key != *view.selected_expiry)
        return;
    auto rows = core::build_option_chain_rows(contracts.expiry_key, contracts.root, contracts.calls, contracts.puts);
    // Has to be read before set_chain_rows replaces the chain. A repeated answer for the expiry
    // already shown, as after a refresh, keeps the scroll position and metrics;
    // select_option_expiry clears the chain, so the first answer after it recentres.
    bool const again = view.chain && view.chain->expiry_key == contracts.expiry_key;
    chain_log()->debug(
        "option chain shows {} strike(s) of {} {}", rows.rows.size(), contracts.root, contracts.expiry_key);
    set_chain_rows(view, std::move(rows));
    drop_chain_wait(view.wait);
    if (!again) {
        restart_metrics(view.metrics);
        view.anchor_index.reset();
        view.recentre_pending = true;
    }
    cx.notify();
}

// Takes a new expiry list and settles the selection: the selected expiry stays if it is still
// listed, otherwise the first one is chosen, and an empty list clears both selection and chain.
// With B selected, a list of A, B keeps B, while a list of A, C selects A.
void apply_option_expiries(OptionChainView& view, std::string_view root, std::vector<core::OptionExpiry> expiries,
    gui::Context<OptionChainView>& cx)
{
    if (root != view.underlying)
        return;
    bool const keep = view.expiries_loaded && view.selected_expiry
        && std::any_of(expiries.begin(), expiries.end(),
            [&](core::OptionExpiry const& e) { return e.key == *view.selected_expiry; });
    chain_log()->debug("option chain lists {} expiry(ies) of {}", expiries.size(), root);
    view.expiries = std::move(expiries);
    view.expiries_loaded = true;
    view.expiries_dirty = true;
    // A kept expiry with its rows in place needs no new request. If the rows are missing,
    // selecting it again asks for its contracts.
    if (keep) {
        if (!view.chain)
            select_option_expiry(view, *view.selected_expiry, cx);
    } else if (!view.expiries.empty()) {
        select_option_expiry(view, view.expiries.front().key, cx);
    } else {
        // The list is loaded but empty, so no contracts request can follow. Ending the wait here
        // leaves chain_body_state with NoOptions.
        view.selected_expiry.reset();
        set_chain_rows(view, std::nullopt);
        drop_chain_wait(view.wait);
    }
    cx.notify();
}

// The old rows go at once, so strikes of the previous expiry are never shown under the new one
// while its contracts are awaited. The key is taken by value because callers pass
// view.selected_expiry's own string, which is overwritten here.
void select_option_expiry(OptionChainView& view, std::string key, gui::Context<OptionChainView>& cx)
{
    view.selected_expiry = std::move(key);
    set_chain_rows(view, std::nullopt);
    view.anchor_index.reset();
    ask_option_data(view, ChainRequest::Contracts, cx);
    cx.notify();
}

void choose_expiry_label(OptionChainView& view, std::string_view label, gui::Context<OptionChainView>& cx)
{
    // The select reports its label, not the key, so the expiry is looked up by label. An unknown
    // label or the expiry already selected is ignored, which spares a reload.
    auto const found = std::find_if(
        view.expiries.begin(), view.expiries.end(), [&](core::OptionExpiry const& e) { return e.label == label; });
    if (found == view.expiries.end() || (view.selected_expiry && found->key == *view.selected_expiry))
        return;
    select_option_expiry(view, found->key, cx);
}

bool step_expiry(OptionChainView& view, int step, gui::Context<OptionChainView>& cx)
{
    if (view.expiries.empty())
        return false;
    auto const last = static_cast<int>(view.expiries.size()) - 1;
    // With no selected expiry in the list, a step forwards starts at the first one and a step back
    // at the last. Otherwise the target is clamped: at index 4 of five, a step of 1 stays at 4 and
    // the function returns false without reloading.
    int target = step < 0 ? last : 0;
    if (auto const at = expiry_position(view)) {
        target = std::clamp(static_cast<int>(*at) + step, 0, last);
        if (target == static_cast<int>(*at))
            return false;
    }
    select_option_expiry(view, view.expiries[static_cast<std::size_t>(target)].key, cx);
    // The step did not come from the expiry select, so the flag is raised here;
    // choose_expiry_label, whose choice came from the select itself, does not raise it.
    view.expiries_dirty = true;
    return true;
}

// Takes the count from its label text. Text that does not parse and the count already set are
// ignored; a new count recentres the grid but keeps the loaded rows and sends no request.
void set_strike_count(OptionChainView& view, std::string_view text, gui::Context<OptionChainView>& cx)
{
    auto const parsed = parse_strike_count(text);
    if (!parsed || *parsed == view.strike_count)
        return;
    view.strike_count = *parsed;
    view.recentre_pending = true;
    view.anchor_index.reset();
    cx.notify();
}

bool step_strike_count(OptionChainView& view, int step, gui::Context<OptionChainView>& cx)
{
    auto const at = static_cast<int>(strike_count_position(view.strike_count).value_or(4));
    auto const target = std::clamp(at + step, 0, static_cast<int>(strike_count_labels.size()) - 1);
    if (target == at)
        return false;
    auto const label = strike_count_labels[static_cast<std::size_t>(target)];
    set_strike_count(view, label, cx);
    // Brings the select into line with a count changed by key. The view's count is already set by
    // now, so a change reported back by the select would end at the equality check in
    // set_strike_count.
    view.strike_count_select.update(cx.app(), [&](kit::SelectState& select, gui::Context<kit::SelectState>& scx) {
        kit::select_choose_value(select, label, scx);
    });
    return true;
}

// The order of the checks matters: each one relies on those before it. The same wait failure means
// failed expiries while the list is not loaded, and a failed chain once it is; with rows in place
// a failure does not replace the grid.
ChainBodyState chain_body_state(OptionChainView const& view)
{
    if (!view.expiries_loaded)
        return view.wait.failure ? ChainBodyState::ExpiriesFailed : ChainBodyState::LoadingExpiries;
    if (view.expiries.empty())
        return ChainBodyState::NoOptions;
    if (!view.chain)
        return view.wait.failure ? ChainBodyState::ChainFailed : ChainBodyState::LoadingChain;
    if (view.chain->rows.empty())
        return ChainBodyState::NoStrikes;
    return ChainBodyState::Grid;
}

BodyTexts chain_body_texts(ChainBodyState state, std::string_view underlying)
{
    switch (state) {
    case ChainBodyState::LoadingExpiries: return { fmt::format("Loading {} expirations\u2026", underlying), {} };
    case ChainBodyState::NoOptions:
        return { fmt::format("No options listed for {}", underlying), "Search for another underlying." };
    case ChainBodyState::LoadingChain: return { "Loading option chain\u2026", {} };
    case ChainBodyState::ExpiriesFailed: return { fmt::format("Couldn't load {} expirations", underlying), {} };
    case ChainBodyState::ChainFailed: return { "Couldn't load the option chain", {} };
    case ChainBodyState::NoStrikes:
        return { "No strikes for this expiry", "Pick another expiration from the dropdown above." };
    case ChainBodyState::Grid: break;
    }
    return {};
}

// Runs a named action and returns whether it did anything. Unknown names, and moves that are
// already at their limit, return false.
bool handle_chain_action(
    OptionChainView& view, std::string_view action, gui::Window& window, gui::Context<OptionChainView>& cx)
{
    bool acted = false;
    if (action == "cursor_up" || action == "cursor_down") {
        move_cursor(view, action == "cursor_up" ? -1 : 1, cx, acted);
        return acted;
    }
    if (action == "cursor_calls" || action == "cursor_puts") {
        bool const to_puts = action == "cursor_puts";
        // The cursor crosses over only from the opposite side, so the action returns false when it
        // is already there or when no cursor is shown.
        if (view.cursor_side != (to_puts ? cursor_calls_side : cursor_puts_side))
            return false;
        view.cursor_side = to_puts ? cursor_puts_side : cursor_calls_side;
        return acts(cx);
    }
    if (action == "buy_at_ask" || action == "sell_at_bid")
        return stage_cursor_leg(view, action == "sell_at_bid", cx);
    if (action == "recenter_atm") {
        view.recentre_pending = true;
        view.anchor_index.reset();
        // NaN equals no strike, itself included, so from here on the old strike matches no row:
        // stage_cursor_leg finds nothing to stage and move_cursor places the cursor afresh, until
        // a strike is set again.
        view.cursor_strike = std::numeric_limits<double>::quiet_NaN();
        if (view.cursor_side == no_cursor_side)
            view.cursor_side = cursor_calls_side;
        return acts(cx);
    }
    if (action == "next_expiry" || action == "prev_expiry")
        return step_expiry(view, action == "next_expiry" ? 1 : -1, cx);
    if (action == "more_strikes" || action == "fewer_strikes")
        return step_strike_count(view, action == "more_strikes" ? 1 : -1, cx);
    if (action == "columns_out" || action == "columns_in") {
        auto const before = view.column_offset;
        if (action == "columns_out")
            view.column_offset = std::min(view.column_offset + 1, view.layout.max_column_offset);
        else if (view.column_offset > 0)
            --view.column_offset;
        return view.column_offset != before && acts(cx);
    }
    if (action == "search_symbol") {
        view.search_open = view.own_symbol_box;
        if (view.symbol_search)
            focus_widget_search_input(view.symbol_search->read(cx.app()), window, cx.app());
        return acts(cx);
    }
    return false;
}

// Stages the contract under the cursor, selling at the bid or buying at the ask. It returns false
// and emits nothing if there is no cursor, no row at its strike, no contract on its side, no quote
// or no price on the side needed.
bool stage_cursor_leg(OptionChainView& view, bool sell, gui::Context<OptionChainView>& cx)
{
    if (view.cursor_side == no_cursor_side || !view.chain)
        return false;
    auto const& rows = view.chain->rows;
    auto const row = std::find_if(
        rows.begin(), rows.end(), [&](core::OptionChainRow const& r) { return r.strike == view.cursor_strike; });
    if (row == rows.end())
        return false;
    bool const put = view.cursor_side == cursor_puts_side;
    auto const& symbol = put ? row->put : row->call;
    if (!symbol || symbol->empty())
        return false;
    auto const quote = app::market_store_quote(view.market.read(cx.app()), *symbol);
    if (!quote)
        return false;
    auto const price = sell ? quote->quote.bid : quote->quote.ask;
    if (!price)
        return false;
    // The date stays empty when the selected expiry is not in the list; the leg is still emitted.
    std::string expiry;
    if (auto const at = expiry_position(view))
        expiry = view.expiries[*at].date;
    emit_leg(view, build_leg_intent(view.underlying, expiry, view.cursor_strike, *symbol, put, sell, price), cx);
    return true;
}

// Scrolls the columns sideways and returns whether the event was used. It counts as used even at
// the end of the range, where the offset does not change.
bool scroll_chain_columns(OptionChainView& view, gui::ScrollWheelEvent const& event, gui::Context<OptionChainView>& cx)
{
    if (event.modifiers.control)
        return false;
    float delta = event.delta.amount.x;
    if (delta == 0 && event.modifiers.shift)
        delta = event.delta.amount.y;
    if (delta == 0 || view.layout.max_column_offset == 0)
        return false;
    auto const before = view.column_offset;
    auto const max = static_cast<long>(view.layout.max_column_offset);
    long offset = static_cast<long>(view.column_offset);
    if (event.delta.unit == gui::ScrollDelta::Unit::Lines) {
        // In line units a notch moves at least one column, so a delta of 0.3, which rounds to 0,
        // still moves one. A positive delta lowers the offset.
        auto const lines = std::max(1L, std::lround(std::abs(delta)));
        offset += delta > 0 ? -lines : lines;
        view.wheel_remainder = 0;
        offset = std::clamp(offset, 0L, max);
    } else {
        auto const negated = -delta;
        // Pixel deltas add up until they make a column of 24. Turning round drops what was
        // gathered the other way, so the new direction answers without first working that off.
        if ((view.wheel_remainder > 0 && negated < 0) || (view.wheel_remainder < 0 && negated > 0))
            view.wheel_remainder = negated;
        else
            view.wheel_remainder += negated;
        // The cast cuts towards zero, so the rest keeps its sign. From a remainder of 0, a delta
        // of -30 gives 30: one step, 6 left; a further -20 gives 26: one more step, 2 left.
        auto const steps = static_cast<long>(view.wheel_remainder / 24.0F);
        view.wheel_remainder -= static_cast<float>(steps) * 24.0F;
        auto const wanted = offset + steps;
        offset = std::clamp(wanted, 0L, max);
        // On reaching or pushing past either end the rest is dropped, so that it does not count
        // towards a later scroll.
        if (offset != wanted || (steps != 0 && (offset == 0 || offset == max)))
            view.wheel_remainder = 0;
    }
    view.column_offset = static_cast<std::size_t>(offset);
    if (view.column_offset != before)
        cx.notify();
    return true;
}

// Moves one column within the order of its own side; calls and puts are ordered separately. Equal
// or out-of-range positions change nothing, and the new order is stored when there are
// preferences.
void move_chain_column(
    OptionChainView& view, std::uint8_t side, std::size_t from, std::size_t to, gui::Context<OptionChainView>& cx)
{
    if (from == to || from >= core::chain_column_count || to >= core::chain_column_count)
        return;
    core::move_order_item(side == cursor_calls_side ? view.columns.calls : view.columns.puts, from, to);
    if (view.prefs)
        storage::set_chain_columns(view.columns, *view.prefs);
    cx.notify();
}

// The shared way out for legs, used by the cursor actions here and by clicks on a strike row. The
// view itself is not changed; the leg leaves as an event for its subscribers.
void emit_leg(OptionChainView&, LegIntent const& leg, gui::Context<OptionChainView>& cx)
{
    cx.emit(OptionChainEvent { order_ticket::TicketIntent { add_leg_of(leg) } });
}

void set_chain_focus(OptionChainView& view, bool focused, gui::Context<OptionChainView>& cx)
{
    if (view.cursor_active == focused)
        return;
    view.cursor_active = focused;
    // Losing focus hides the cursor but leaves its strike stored. Gaining focus does not bring it
    // back; the next cursor move shows it on the first row in view.
    if (!focused)
        view.cursor_side = no_cursor_side;
    cx.notify();
}

void enter_option_chain_canvas_mode(OptionChainView& view, gui::Context<OptionChainView>& cx)
{
    view.own_symbol_box = true;
    cx.notify();
}

// Gathers the call and put symbols of rows [first, last), skipping missing and empty ones. A last
// beyond the rows is cut to their count, and a first at or past it gives an empty set.
std::set<std::string, std::less<>> collect_chain_contract_symbols(
    std::vector<core::OptionChainRow> const& rows, std::size_t first, std::size_t last)
{
    std::set<std::string, std::less<>> symbols;
    last = std::min(last, rows.size());
    for (auto i = first; i < last; ++i) {
        if (rows[i].call && !rows[i].call->empty())
            symbols.insert(*rows[i].call);
        if (rows[i].put && !rows[i].put->empty())
            symbols.insert(*rows[i].put);
    }
    return symbols;
}

} // namespace kovex::features::option_chain
