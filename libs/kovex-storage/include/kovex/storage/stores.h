// The program's stores in one owner: the sync-signal channel, the preferences store, the
// chart-state store and its writer thread, built together from one set of options and wired
// to each other, so that no store lives in process state and a test builds its own.
#pragma once

#include <kovex/core/clock.h>
#include <kovex/storage/chart_state/chart_state_store.h>
#include <kovex/storage/chart_state/chart_state_writer.h>
#include <kovex/storage/cloud_sync/cloud_sync.h>
#include <kovex/storage/prefs/prefs_store.h>

#include <filesystem>
#include <functional>
#include <optional>

namespace kovex::storage {

struct StoresOptions {
    // Looked up at every load and save; none keeps that record in memory only.
    std::function<std::optional<std::filesystem::path>()> prefs_file { prefs_file_path };
    std::function<std::optional<std::filesystem::path>()> chart_state_file { chart_state_path };
    // Required: the one time source of the stores, the dates of the copies kept of unreadable
    // files and the writer's coalescing delays. It must outlive the stores.
    core::Clock const* clock { nullptr };
    ChartStateWriterTiming chart_state_timing {};
    ChartStateThreadStarter start_chart_state_thread { start_chart_state_writer_thread };
};

// Built once at start-up and held by the application core for the life of the program (never a
// static: the writer thread's last save must find kovex-core's file locks alive). The stores
// tell the sync channel of their saves, and the chart-state store asks the writer for its
// saves. Going, the writer writes what is pending and is joined before the other stores go.
class Stores {
public:
    explicit Stores(StoresOptions options);
    ~Stores();
    Stores(Stores const&) = delete;
    Stores& operator=(Stores const&) = delete;

    SyncChannel& sync_channel() { return m_sync_channel; }
    PrefsStore& prefs_store() { return m_prefs_store; }
    ChartStateStore& chart_state_store() { return m_chart_state_store; }
    ChartStateWriter& chart_state_writer() { return m_chart_state_writer; }
    core::Clock const& clock() const { return *m_clock; }

private:
    // Built in this order and destroyed in the reverse one: the writer, whose last save uses
    // the chart-state store and the channel, goes first.
    core::Clock const* m_clock;
    SyncChannel m_sync_channel;
    PrefsStore m_prefs_store;
    ChartStateStore m_chart_state_store;
    ChartStateWriter m_chart_state_writer;
};

} // namespace kovex::storage
