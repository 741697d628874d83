// The stores' owner: each store built from the options and wired to the channel and the writer.
#include <kovex/storage/stores.h>

#include <utility>

namespace kovex::storage {

Stores::Stores(StoresOptions options)
    : m_clock(&core::expect_clock(options.clock, "Stores"))
    , m_prefs_store(PrefsStoreOptions {
          .file_path = std::move(options.prefs_file),
          .local_edit = [this] { note_local_edit(SyncFile::PrefsJson, m_sync_channel); },
          .clock = m_clock,
      })
    , m_chart_state_store(ChartStateStoreOptions {
          .file_path = std::move(options.chart_state_file),
          // The writer is built after this store; nothing asks for a save before both exist.
          .request_save = [this] { m_chart_state_writer.submit(); },
          .local_edit = [this] { note_local_edit(SyncFile::ChartStateJson, m_sync_channel); },
          .clock = m_clock,
      })
    , m_chart_state_writer(ChartStateWriterOptions {
          .save = [this] { m_chart_state_store.save_now(); },
          .timing = options.chart_state_timing,
          .clock = m_clock,
          .start_thread = std::move(options.start_chart_state_thread),
      })
{
}

Stores::~Stores() = default;

} // namespace kovex::storage
