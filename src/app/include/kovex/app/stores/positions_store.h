// The account's open positions, and those closed since the last snapshot with their last record.
#pragma once

#include <kovex/app/stores/account_reload.h>
#include <kovex/app/stores/symbol_map.h>
#include <kovex/core/accounts/positions.h>
#include <kovex/core/clock.h>

#include <gui/app.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::app {

struct PositionsStore {
    SymbolMap<core::PositionRecord> positions; // open positions
    SymbolMap<core::PositionRecord> closed; // quantity went to 0 since the last snapshot
    bool snapshot_received { false }; // a snapshot arrived, or the load failed, since the last reset
    bool load_failed { false };
    // The failed load's text, until a snapshot comes or the positions are asked for again.
    std::optional<std::string> load_error;
    core::Clock const* clock { nullptr }; // required: gives the opening time of new positions
    AccountReload reload;
};

// `clock` must outlive the store.
PositionsStore new_positions_store(core::Clock const& clock);

// Replaces the open positions and forgets the closed ones; notifies.
void apply_positions_snapshot(
    PositionsStore& store, std::vector<core::PositionRecord> positions, gui::Context<PositionsStore>& cx);

// Deltas that follow are applied, without an opening time for new positions; `message` is the
// failure's text. Notifies.
void mark_positions_load_failed(PositionsStore& store, std::string message, gui::Context<PositionsStore>& cx);

// After a failed load: asks for the positions again (`reload`); the views show them loading
// until the answer, which the load's own time limit guarantees. Nothing without a failure.
void retry_positions_load(PositionsStore& store, gui::Context<PositionsStore>& cx);

// No snapshot yet, or a failed load asked for again.
bool positions_loading(PositionsStore const& store);

// Dropped without a notification before the first snapshot.
void apply_position_delta(PositionsStore& store, core::PositionRecord delta, gui::Context<PositionsStore>& cx);

// Empties both maps and clears both flags; notifies.
void reset_positions_store(PositionsStore& store, gui::Context<PositionsStore>& cx);

// The open position of exactly that symbol text.
std::optional<core::PositionRecord> position_for_symbol(PositionsStore const& store, std::string_view symbol);

// Copies of the open positions by symbol, byte-wise ascending.
std::vector<core::PositionRecord> positions_sorted(PositionsStore const& store);

} // namespace kovex::app
