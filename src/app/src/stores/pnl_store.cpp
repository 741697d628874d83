// The profit-and-loss store: a snapshot per interval, then the points that update it.
#include <kovex/app/stores/pnl_store.h>

#include <utility>

namespace kovex::app {

// Keeps one profit-and-loss series per interval slot and accepts further points only for a slot
// whose series has been loaded.
PnlStore new_pnl_store()
{
    return PnlStore {};
}

// A series without an interval goes to slot 0, which it shares with the interval whose value is 0.
std::size_t pnl_slot(std::optional<core::PnlInterval> interval)
{
    return interval ? static_cast<std::size_t>(*interval) : 0;
}

void set_pnl_series(PnlStore& store, core::PnlSeries series, gui::Context<PnlStore>& cx)
{
    // The slot is worked out first because the series is moved from on the next line.
    auto const slot = pnl_slot(series.interval);
    store.series[slot] = std::move(series);
    store.loaded[slot] = true;
    cx.notify();
}

void merge_pnl_points(PnlStore& store, core::PnlSeries const& points, gui::Context<PnlStore>& cx)
{
    auto const slot = pnl_slot(points.interval);
    // Points alone can't stand in for a series, so they are dropped until the slot has one.
    if (!store.loaded[slot])
        return;
    core::merge_pnl_points(store.series[slot], points.points);
    cx.notify();
}

void reset_pnl(PnlStore& store, gui::Context<PnlStore>& cx)
{
    store = PnlStore {};
    cx.notify();
}

} // namespace kovex::app
