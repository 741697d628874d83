// The account's profit-and-loss series, one slot per interval the account socket subscribes.
#pragma once

#include <kovex/core/accounts/pnl.h>

#include <gui/app.h>

#include <array>
#include <cstddef>
#include <optional>

namespace kovex::app {

inline constexpr std::size_t pnl_slot_count = 3;

struct PnlStore {
    std::array<core::PnlSeries, pnl_slot_count> series; // 15m, 1h, 1d
    std::array<bool, pnl_slot_count> loaded {};
};

PnlStore new_pnl_store();

// 15m is slot 0, 1h slot 1, 1d slot 2; a series without an interval goes to slot 0.
std::size_t pnl_slot(std::optional<core::PnlInterval> interval);

// A snapshot replaces its slot's series and marks the slot loaded; notifies.
void set_pnl_series(PnlStore& store, core::PnlSeries series, gui::Context<PnlStore>& cx);

// New points replace the values at their times or are inserted in time order; points for a
// slot not loaded yet are dropped without notifying.
void merge_pnl_points(PnlStore& store, core::PnlSeries const& points, gui::Context<PnlStore>& cx);

void reset_pnl(PnlStore& store, gui::Context<PnlStore>& cx);

} // namespace kovex::app
