// The option chain's render steps before any element is built: the expiry dropdown, the strike
// window, the metrics batch off the UI thread, the contract subscriptions, the cursor upkeep, the
// scroll requests, the flash timer and the display list.
#include <kovex/features/option_chain/option_chain_view.h>

#include <algorithm>
#include <cmath>

namespace kovex::features::option_chain {

namespace {

// The redraw comes 40 ms after a flash ends, so a quote seen when the timer started is 340 ms old
// by then and draws without its highlight. A redraw delay shorter than the flash would leave it
// lit until something else redrew the chain.
constexpr auto flash_length = std::chrono::milliseconds(300);
constexpr auto flash_redraw = std::chrono::milliseconds(340);

// The batch worked out on the background executor; back on the UI thread its results are kept
// only while the chain's generation is the one it started with. The UI thread never waits on it.
gui::Task<> run_metrics_batch(gui::WeakEntity<OptionChainView> self, std::vector<ChainMetricsRow> jobs,
    std::string expiry, std::uint64_t generation, core::Clock const* clock, gui::App& app)
{
    // The jobs and the expiry are moved into the work, so the background thread shares no view
    // data. The clock is passed as a plain pointer and must outlive the batch.
    auto work = app.background().spawn(
        app.foreground(), [jobs = std::move(jobs), expiry = std::move(expiry), clock]() mutable {
            return compute_chain_metrics(std::move(jobs), std::move(expiry), *clock);
        });
    auto results = co_await work;
    // The view is reached through the weak handle only after the wait, as it may have closed
    // meanwhile. The redraw is asked for even when the results are dropped, because the next
    // render is what plans a new batch.
    self.update(app, [&](OptionChainView& v, gui::Context<OptionChainView>& cx) {
        finish_metrics_batch(v.metrics, generation, std::move(results), cx.app().clock().now());
        cx.notify();
    });
}

// Computes nothing: it ends the hold that start_metrics placed and redraws, and that render plans
// again from the prices of that moment.
gui::Task<> run_metrics_wait(gui::WeakEntity<OptionChainView> self, gui::Duration wait, gui::App& app)
{
    co_await gui::timer(wait);
    self.update(app, [](OptionChainView& v, gui::Context<OptionChainView>& cx) {
        v.metrics.in_flight = false;
        cx.notify();
    });
}

gui::Task<> run_flash_timer(gui::WeakEntity<OptionChainView> self, gui::App& app)
{
    co_await gui::timer(flash_redraw);
    // The flag is cleared before the redraw, so prepare_option_chain can start another timer if a
    // newer quote is still flashing.
    self.update(app, [](OptionChainView& v, gui::Context<OptionChainView>& cx) {
        v.flash_timer_pending = false;
        cx.notify();
    });
}

void refresh_expiry_select(OptionChainView& view, gui::App& app)
{
    // Labels are rebuilt only after the expiries or the selection were marked as changed, not on
    // each frame.
    if (!view.expiries_dirty)
        return;
    view.expiries_dirty = false;
    std::vector<std::string> labels;
    std::optional<std::size_t> chosen;
    // Labels keep the order of the expiries, so an index in the select is also an index in the
    // list. The first matching key wins, and with no match the select is left without a choice.
    for (std::size_t i = 0; i < view.expiries.size(); ++i) {
        labels.push_back(view.expiries[i].label);
        if (view.selected_expiry && view.expiries[i].key == *view.selected_expiry && !chosen)
            chosen = i;
    }
    view.expiry_select.update(app, [&](kit::SelectState& select, gui::Context<kit::SelectState>& scx) {
        kit::select_set_items(select, std::move(labels), scx);
        kit::select_set_index(select, chosen, scx);
    });
}

std::optional<double> contract_price(app::MarketStore const& store, std::optional<std::string> const& symbol)
{
    if (!symbol)
        return std::nullopt;
    auto const* quote = app::find_symbol(store.quotes, *symbol);
    // A contract without a quote prices as an empty one.
    return quote ? core::quote_price(quote->quote) : core::quote_price(core::Quote {});
}

// Over the contracts whose quotes the chain subscribes: the others of the window have no quote of
// their own to work figures from, and none is in view.
void start_metrics_step(OptionChainView& view, std::span<core::OptionChainRow const> rows,
    app::MarketStore const& store, app::StoredQuote const* under, gui::Context<OptionChainView>& cx)
{
    std::vector<MetricsContract> contracts;
    contracts.reserve(rows.size() * 2);
    for (auto const& row : rows) {
        if (row.call)
            contracts.push_back({ *row.call, row.strike, true, std::nullopt, contract_price(store, row.call) });
        if (row.put)
            contracts.push_back({ *row.put, row.strike, false, std::nullopt, contract_price(store, row.put) });
    }
    auto const price = under ? core::quote_price(under->quote) : std::nullopt;
    auto const dividend = under ? under->quote.dividend : std::nullopt;
    auto plan = plan_metrics(view.metrics, contracts, price, dividend, cx.app().clock().now());
    // start_metrics runs before the task is spawned, so a render that comes before the batch ends
    // finds in_flight set and plans nothing. The generation it returns travels with the batch and
    // is compared when the results come back.
    if (plan.step == MetricsStep::Batch) {
        auto const generation = start_metrics(view.metrics);
        auto expiry = view.chain ? view.chain->expiry_key : std::string();
        cx.spawn([jobs = std::move(plan.jobs), expiry = std::move(expiry), generation, clock = view.clock](
                     gui::WeakEntity<OptionChainView> self, gui::App& app) mutable {
              return run_metrics_batch(std::move(self), std::move(jobs), std::move(expiry), generation, clock, app);
          }).detach();
    } else if (plan.step == MetricsStep::Wait) {
        // A wait holds in_flight too, which keeps later renders from starting a timer each. The
        // jobs of this plan are dropped, since their prices would be old by the time the wait
        // ends.
        start_metrics(view.metrics);
        cx.spawn([wait = plan.wait](gui::WeakEntity<OptionChainView> self, gui::App& app) {
              return run_metrics_wait(std::move(self), wait, app);
          }).detach();
    }
}

// A centre, as an index into the whole chain, and the number of strikes on either side of it. The
// default of 23 gives up to 47 strikes and serves until the list has been laid out.
struct Band {
    std::size_t centre { 0 };
    std::size_t half { 23 };
};

Band quote_band(OptionChainView const& view, StrikeWindow const& window)
{
    Band band;
    auto const rows = view.window_end - view.window_start;
    auto const [first, last] = view.scroll_handle.visible_range();
    // The visible range is of use only once rows have a height and no recentring is due; with one
    // pending the list is about to leave that range, so the window's own centre is taken.
    if (view.scroll_handle.row_height() > 0 && !view.recentre_pending && rows > 0 && last > first) {
        auto const visible = last - first;
        // With the window starting at 100 and items 10 to 30 in view, the centre is 120 and half
        // is 10 + 8 = 18. The cap of 32 keeps half at 40 or less, however tall the widget.
        band.centre = view.window_start + std::min((first + last) / 2, rows - 1);
        band.half = std::min<std::size_t>(32, (visible + 1) / 2) + 8;
    } else {
        band.centre = window.centre.value_or(0);
    }
    return band;
}

// The contract index range around `quote_center` (moved only once the band's centre is 8 or more
// contracts away) whose quotes the chain subscribes, inside the window.
struct QuotedRange {
    std::size_t first { 0 };
    std::size_t last { 0 };
};

QuotedRange quoted_range(OptionChainView& view, Band const& band)
{
    if (view.quote_center) {
        auto const old = *view.quote_center;
        // The smaller index is subtracted from the larger because both are unsigned. From a centre
        // of 100, a move to 107 changes nothing and one to 108 moves it, so small scrolls don't
        // change the subscriptions; the 8 extra strikes in the band cover that slack.
        auto const gap = old > band.centre ? old - band.centre : band.centre - old;
        if (gap >= 8)
            view.quote_center = band.centre;
    } else {
        view.quote_center = band.centre;
    }
    if (!view.chain || view.chain->rows.empty())
        return {};
    auto const centre = *view.quote_center;
    // The comparison keeps the unsigned subtraction from wrapping near the start of the chain. A
    // centre of 120 and a half of 18 in a window of 100 to 180 gives 102 up to but not including
    // 139.
    auto const first = std::max(centre > band.half ? centre - band.half : 0, view.window_start);
    auto const last = std::min(centre + band.half + 1, view.window_end);
    // A centre that lies too far outside the window leaves nothing between the two limits, which
    // becomes the empty range.
    return first < last ? QuotedRange { first, last } : QuotedRange {};
}

// Without a price for the underlying no contract is wanted. Until the view is marked as refreshed
// the set is only remembered; afterwards an unchanged set sends nothing.
void update_subscriptions(OptionChainView& view, QuotedRange range, bool priced)
{
    std::set<std::string, std::less<>> wanted;
    if (priced && range.first < range.last)
        wanted = collect_chain_contract_symbols(view.chain->rows, range.first, range.last);
    if (wanted == view.subscribed_contracts && view.refreshed)
        return;
    view.subscribed_contracts = std::move(wanted);
    if (!view.refreshed)
        return;
    // The wishes are the full list and not the difference, so the underlying goes in each time
    // along with the contracts.
    std::vector<app::MarketDataWish> wishes;
    wishes.reserve(view.subscribed_contracts.size() + 1);
    wishes.push_back({ .symbol = view.underlying, .quotes = 1 });
    for (auto const& symbol : view.subscribed_contracts)
        wishes.push_back({ .symbol = symbol, .is_option = 1, .quotes = 1 });
    app::want_market_data(view.subscription, std::move(wishes));
}

void keep_cursor(OptionChainView& view, std::span<core::OptionChainRow const> rows, std::span<double const> strikes,
    Band const& band)
{
    if (!view.cursor_active)
        return;
    // A cursor that has a side and whose strike is still in the window stays where it is.
    if (view.cursor_side != no_cursor_side && strike_position(strikes, view.cursor_strike))
        return;
    if (rows.empty())
        return;
    // The band's centre counts from the start of the chain and the rows from the start of the
    // window, so it is shifted and then held within the rows.
    auto const at = std::min(band.centre > view.window_start ? band.centre - view.window_start : 0, rows.size() - 1);
    view.cursor_strike = rows[at].strike;
    view.cursor_side = view.cursor_side == no_cursor_side ? cursor_calls_side : (view.cursor_side & 1U);
}

void serve_scroll_requests(
    OptionChainView& view, std::span<double const> strikes, std::optional<double> price, std::size_t line)
{
    // Recentring comes first and cancels a scroll to the cursor, so the two can't pull the list
    // apart. It stays pending until a price exists, since the price line is its target.
    if (view.recentre_pending) {
        if (!price)
            return;
        view.recentre_pending = false;
        view.scroll_to_cursor = false;
        view.scroll_handle.scroll_to_item(line, gui::ScrollStrategy::CenterWholeRows);
        return;
    }
    if (!view.scroll_to_cursor || view.cursor_side == no_cursor_side)
        return;
    if (auto const i = strike_position(strikes, view.cursor_strike)) {
        view.scroll_to_cursor = false;
        // The price line takes up an item, so strikes from that position on sit one further down:
        // with the line at 10, strike 9 is item 9 and strike 10 is item 11.
        view.scroll_handle.scroll_to_item(*i + (price && *i >= line ? 1 : 0));
    }
}

bool flashing(app::StoredQuote const& quote, gui::Instant now)
{
    // The limit is exclusive: a price seen exactly 300 ms ago no longer flashes.
    return quote.price_seen_at && now - *quote.price_seen_at < flash_length;
}

bool contract_flashing(app::MarketStore const& store, std::optional<std::string> const& symbol, gui::Instant now)
{
    auto const* quote = symbol ? app::find_symbol(store.quotes, *symbol) : nullptr;
    return quote && flashing(*quote, now);
}

std::optional<ContractMetrics> metrics_of(OptionChainView const& view, std::optional<std::string> const& symbol)
{
    if (!symbol)
        return std::nullopt;
    auto const found = view.metrics.metrics.find(*symbol);
    if (found == view.metrics.metrics.end())
        return std::nullopt;
    return found->second;
}

// The index counts from the start of the whole chain, not the window, and the chain must be
// present. Quotes and metrics are copied into the row, so it doesn't depend on the store staying
// as it is.
StrikeRowData strike_row_data(OptionChainView const& view, app::MarketStore const& store, std::size_t index)
{
    auto const& source = view.chain->rows[index];
    StrikeRowData row;
    if (source.call)
        if (auto const* quote = app::find_symbol(store.quotes, *source.call))
            row.call_quote = *quote;
    if (source.put)
        if (auto const* quote = app::find_symbol(store.quotes, *source.put))
            row.put_quote = *quote;
    row.call = source.call;
    row.put = source.put;
    row.call_metrics = metrics_of(view, source.call);
    row.put_metrics = metrics_of(view, source.put);
    row.strike = source.strike;
    return row;
}

} // namespace

// Each step feeds the next: the price sets the window, the window and the scroll position set the
// band, and the band sets the contracts to price and subscribe. The cursor is put right before the
// scroll requests, so a scroll to it aims at a strike in the window.
ChainDisplayList prepare_option_chain(OptionChainView& view, gui::Window&, gui::Context<OptionChainView>& cx)
{
    auto& app = cx.app();
    refresh_expiry_select(view, app);
    auto const& store = view.market.read_untracked(app);
    auto const* under = app::find_symbol(store.quotes, view.underlying);
    auto const price = under ? core::quote_price(under->quote) : std::nullopt;
    std::span<double const> const all_strikes(view.strikes);
    auto const window = compute_strike_window(all_strikes, price, view.strike_count, view.anchor_index);
    if (window.centred_on_atm) {
        // The first centring only records the anchor; a later one also asks for a scroll, since
        // the list already stands somewhere else.
        if (view.anchor_index)
            view.recentre_pending = true;
        view.anchor_index = window.centre;
    }
    view.window_start = window.start;
    view.window_end = window.end;
    view.atm_index = window.atm_index;
    std::span<core::OptionChainRow const> rows;
    std::span<double const> strikes;
    if (view.chain) {
        // Rows and strikes are cut with the same limits, so one index means the same strike in
        // both. Without a chain both stay empty.
        rows = std::span<core::OptionChainRow const>(view.chain->rows).subspan(window.start, window.end - window.start);
        strikes = all_strikes.subspan(window.start, window.end - window.start);
    }
    auto const band = quote_band(view, window);
    auto const range = quoted_range(view, band);
    std::span<core::OptionChainRow const> quoted;
    if (range.first < range.last)
        quoted = std::span<core::OptionChainRow const>(view.chain->rows).subspan(range.first, range.last - range.first);
    start_metrics_step(view, quoted, store, under, cx);
    update_subscriptions(view, range, price.has_value());
    keep_cursor(view, rows, strikes, band);
    serve_scroll_requests(view, strikes, price, window.price_line);
    // Only the subscribed contracts get quotes, so only theirs can flash.
    auto const now = app.clock().now();
    // At most one timer runs at a time, and the quotes are searched only when none does.
    if (!view.flash_timer_pending && std::any_of(quoted.begin(), quoted.end(), [&](core::OptionChainRow const& row) {
            return contract_flashing(store, row.call, now) || contract_flashing(store, row.put, now);
        })) {
        view.flash_timer_pending = true;
        cx.spawn([](gui::WeakEntity<OptionChainView> self, gui::App& a) {
              return run_flash_timer(std::move(self), a);
          }).detach();
    }
    // With no price the line position is 0 but means nothing; readers test the price before using
    // it.
    return ChainDisplayList { window.start, rows.size(), price ? window.price_line : 0, price };
}

bool chain_shows_any(OptionChainView const& view, std::function<bool(std::string_view)> const& test)
{
    if (test(view.underlying))
        return true;
    // Before the first layout no visible range is known, so the subscribed contracts stand in for
    // the rows on screen.
    if (view.scroll_handle.row_height() <= 0 || !view.chain)
        return std::ranges::any_of(view.subscribed_contracts, test);
    auto const& list = view.display;
    auto const [first, last] = view.scroll_handle.visible_range();
    // The chain row an item shows, or the one after the price line for the line itself.
    auto const row_of
        = [&](std::size_t item) { return list.window_start + item - (list.price && item > list.price_line ? 1 : 0); };
    auto const& rows = view.chain->rows;
    // With the window at 100 and the line at item 5, items 3 up to 8 become rows 103 up to 107.
    // The end is held to the list and the chain, as the visible range may date from a longer list.
    auto const end = std::min(row_of(std::min(last, list.size())), rows.size());
    for (auto row = row_of(first); row < end; ++row) {
        if ((rows[row].call && test(*rows[row].call)) || (rows[row].put && test(*rows[row].put)))
            return true;
    }
    return false;
}

// Turns a range of list items into content, where the one at the price line carries the price and
// the others a strike. Items after the line step back by one: with the line at 5, item 6 is the
// window's row 5. A range past the end is cut, and an empty one gives no items.
std::vector<ChainListItem> build_chain_items(OptionChainView const& view, app::MarketStore const& store,
    ChainDisplayList const& list, std::size_t first, std::size_t last)
{
    std::vector<ChainListItem> items;
    last = std::min(last, list.size());
    if (first >= last)
        return items;
    items.reserve(last - first);
    for (auto i = first; i < last; ++i) {
        if (list.price && i == list.price_line)
            items.emplace_back(*list.price);
        else
            items.emplace_back(
                strike_row_data(view, store, list.window_start + i - (list.price && i > list.price_line ? 1 : 0)));
    }
    return items;
}

} // namespace kovex::features::option_chain
