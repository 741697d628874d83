// Option data answers kept in the order entry's option cache.
#include <kovex/features/order_entry/entry_option_answers.h>

#include <kovex/core/market/option_expiries.h>

namespace kovex::features::order_entry {

namespace {

// The callers reach this only after the option cache reports a change, so an answer that changes
// nothing neither raises the revision nor redraws.
void taken(OrderEntryView& view, gui::Context<OrderEntryView>& cx)
{
    ++view.option_data_revision;
    cx.notify();
}

} // namespace

void receive_entry_option_expiries(
    OrderEntryView& view, net::event::OptionExpiries const& answer, gui::Context<OrderEntryView>& cx)
{
    // Without a clock the answer is dropped, because the cache entry is stored with its time.
    auto const* clock = view.stores.positions.read(cx.app()).clock;
    if (!clock || !core::set_option_root_expiries(view.option_data, answer.answer.root, answer.answer.expiries, *clock))
        return;
    // This comes after the expiries are stored, so the search for missing data starts from the new
    // answer.
    request_missing_option_data(view, cx.app());
    taken(view, cx);
}

void receive_entry_option_contracts(
    OrderEntryView& view, net::event::OptionContracts const& answer, gui::Context<OrderEntryView>& cx)
{
    auto const* clock = view.stores.positions.read(cx.app()).clock;
    if (!clock)
        return;
    auto const& a = answer.answer;
    auto const rows = core::build_option_chain_rows(a.expiry_key, a.root, a.calls, a.puts);
    if (core::set_option_contracts(view.option_data, a.root, a.expiry_key, rows.rows, *clock))
        taken(view, cx);
}

void receive_entry_option_failure(
    OrderEntryView& view, net::event::OptionRequestFailed const& failure, gui::Context<OrderEntryView>& cx)
{
    auto const* clock = view.stores.positions.read(cx.app()).clock;
    if (!clock)
        return;
    // A failure with an expiry key marks only the contracts of that expiry; one without a key
    // marks the whole root.
    bool const changed = failure.expiry_key
        ? core::fail_option_contracts(view.option_data, failure.root, *failure.expiry_key, *clock)
        : core::fail_option_root(view.option_data, failure.root, *clock);
    if (changed)
        taken(view, cx);
}

} // namespace kovex::features::order_entry
