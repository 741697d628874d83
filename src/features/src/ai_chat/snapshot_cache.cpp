// The snapshot-chart cache of the assistant panel.
#include <kovex/features/ai_chat/snapshot_cache.h>

#include <kovex/features/ai_chat/chat_panel.h>

#include <algorithm>
#include <utility>

namespace kovex::features::ai_chat {

// Leaves out candles without a time, so the result can be shorter than the input and its indices
// need not match the candle list.
std::vector<chart::Bar> candle_bars(core::ChatChart::Candles const& candles)
{
    std::vector<chart::Bar> bars;
    bars.reserve(candles.candles.size());
    for (auto const& candle : candles.candles) {
        if (!candle.time_ms)
            continue;
        bars.push_back({ candle.volume, *candle.time_ms, candle.open, candle.high, candle.low, candle.close });
    }
    return bars;
}

namespace {

// One chart view the panel should have now, with the bars needed to create or refresh it.
struct Wanted {
    SnapshotKey key;
    ChatPayload chart;
    std::vector<chart::Bar> bars;
};

// Lists the views the current messages call for. Embeds that are empty or not candle charts are
// passed over.
std::vector<Wanted> wanted_snapshots(ChatPanel const& panel)
{
    std::vector<Wanted> wanted;
    for (auto const& message : panel.messages) {
        for (std::size_t index = 0; index < message.embeds.size(); ++index) {
            auto const& payload = message.embeds[index];
            auto const* candles = payload ? std::get_if<core::ChatChart::Candles>(&payload->kind) : nullptr;
            if (!candles)
                continue;
            auto bars = candle_bars(*candles);
            // The count is taken after candles without a time are dropped, so a chart with many
            // candles but only one timed bar gets no snapshot.
            if (bars.size() < 2)
                continue;
            // The expanded chart gets two entries that differ only in the key's last field, so its
            // inline and expanded forms each have their own view.
            if (panel.expanded_chart == ChartKey { message.id, index }) {
                wanted.push_back({ { message.id, index, false }, payload, bars });
                wanted.push_back({ { message.id, index, true }, payload, std::move(bars) });
            } else {
                wanted.push_back({ { message.id, index, false }, payload, std::move(bars) });
            }
        }
    }
    return wanted;
}

} // namespace

// Brings the cache in line with the messages: drops views no longer wanted, creates missing ones
// and refreshes those whose chart changed. Views that still match are kept.
void reconcile_snapshot_charts(ChatPanel& panel, gui::App& app)
{
    auto wanted = wanted_snapshots(panel);
    auto& cache = panel.snapshot_charts;
    std::erase_if(cache, [&](auto const& entry) {
        return std::none_of(wanted.begin(), wanted.end(), [&](Wanted const& want) { return want.key == entry.first; });
    });
    for (auto& want : wanted) {
        auto const found = cache.find(want.key);
        if (found == cache.end()) {
            auto const expanded = static_cast<std::uint8_t>(want.key.expanded);
            auto view = app.new_entity<native_chart::SnapshotChart>([&](gui::Context<native_chart::SnapshotChart>& cx) {
                return native_chart::new_snapshot_chart(std::move(want.bars), expanded, cx.app());
            });
            cache.emplace(want.key, SnapshotEntry { want.chart, std::move(view) });
            continue;
        }
        auto& entry = found->second;
        // The payload handles are compared first, and the contents only if those differ.
        // want.chart can be dereferenced because wanted_snapshots skips empty payloads.
        bool const same = entry.chart == want.chart || (entry.chart && *entry.chart == *want.chart);
        if (!same) {
            entry.view.update(
                app, [&](native_chart::SnapshotChart& view, gui::Context<native_chart::SnapshotChart>& cx) {
                    native_chart::set_snapshot_bars(view, std::move(want.bars));
                    cx.notify();
                });
        }
        // Stored even when the contents were equal, so the next pass can settle on the handle
        // comparison alone.
        entry.chart = want.chart;
    }
}

// Only looks up and never creates, so a key has no view until reconcile_snapshot_charts has added
// it.
std::optional<gui::Entity<native_chart::SnapshotChart>> snapshot_view(ChatPanel const& panel, SnapshotKey const& key)
{
    auto const found = panel.snapshot_charts.find(key);
    if (found == panel.snapshot_charts.end())
        return std::nullopt;
    return found->second.view;
}

} // namespace kovex::features::ai_chat
