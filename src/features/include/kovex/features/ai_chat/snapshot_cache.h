// The assistant panel's native snapshot charts: one per candle chart of the conversation (and
// one more for the chart shown enlarged), kept in step with the messages on every frame.
#pragma once

#include <kovex/chart/bar.h>
#include <kovex/core/assistant/chat_chart.h>
#include <kovex/features/ai_chat/chat_message.h>
#include <kovex/features/native_chart/snapshot_chart.h>

#include <gui/app.h>

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace kovex::features::ai_chat {

struct ChatPanel;

struct SnapshotKey {
    std::uint64_t message_id { 0 };
    std::uint64_t chart_index { 0 };
    bool expanded { false };

    auto operator<=>(SnapshotKey const&) const = default;
};

struct SnapshotEntry {
    ChatPayload chart; // the record the view was last built from
    gui::Entity<native_chart::SnapshotChart> view;
};

using SnapshotCharts = std::map<SnapshotKey, SnapshotEntry>;

// The candles that have a time, as bars; the labels are not used.
std::vector<chart::Bar> candle_bars(core::ChatChart::Candles const& candles);

// Drops the views whose chart is gone, makes one for each new candle chart of two or more timed
// candles, and hands changed candles to the existing view (an equal chart keeps its view as is).
void reconcile_snapshot_charts(ChatPanel& panel, gui::App& app);

// The snapshot view of a card, when the cache holds one.
std::optional<gui::Entity<native_chart::SnapshotChart>> snapshot_view(ChatPanel const& panel, SnapshotKey const& key);

} // namespace kovex::features::ai_chat
