// The chart-state writer: a thread that turns each burst of save requests into one write of
// chart_state.json, 400 ms after the burst's last request and at most 2 s after its first,
// with a flush for the quit path and the application of a dock preset.
#pragma once

#include <kovex/core/channel.h>
#include <kovex/core/clock.h>
#include <kovex/core/result.h>
#include <kovex/storage/chart_state/chart_state_records.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace kovex::storage {

class ChartStateStore;

// Linux keeps 15 bytes of a thread's name; logs use the full one.
inline constexpr char chart_state_writer_thread_name[] = "chart-state-writer";
inline constexpr char chart_state_writer_os_thread_name[] = "chart-state-wri";

// One save request; with an acknowledgement it is a flush, answered once what was pending is
// written. A dropped acknowledgement ends the wait of whoever holds its future.
struct ChartStateSaveRequest {
    std::optional<std::promise<void>> acknowledgement {};
};

struct ChartStateWriterTiming {
    std::chrono::nanoseconds quiet_period { std::chrono::milliseconds(400) };
    std::chrono::nanoseconds longest_delay { std::chrono::seconds(2) };
};

// What the writer thread waits on; the writer's is its request channel, read on its clock; tests
// script one.
class ChartStateRequestSource {
public:
    virtual ~ChartStateRequestSource() = default;
    // The next request, waiting at most `limit` of the writer's clock when one is given.
    virtual core::Received<ChartStateSaveRequest> receive(std::optional<std::chrono::nanoseconds> limit) = 0;
};

// The body of the writer thread: idle until a plain request, then pending until the quiet period
// passes without one or the longest delay since the first is reached, then `write`. A flush
// writes what is pending at once (nothing when idle) and is acknowledged after. Returns when the
// source closes, writing what is pending first. `clock` gives the monotonic time.
void run_chart_state_writer(ChartStateRequestSource& source, ChartStateWriterTiming timing, core::Clock const& clock,
    std::function<void()> const& write);

// Starts a thread running `body`; the system's reason when it cannot.
using ChartStateThreadStarter = std::function<Result<std::thread>(std::function<void()> body)>;

// Starts a thread named chart_state_writer_os_thread_name.
Result<std::thread> start_chart_state_writer_thread(std::function<void()> body);

struct ChartStateWriterOptions {
    // The write; the stores' saves their chart-state store (ChartStateStore::save_now).
    std::function<void()> save {};
    ChartStateWriterTiming timing {};
    // Required: the time of the coalescing delays (a driven clock wakes the thread as it moves).
    // It must outlive the writer.
    core::Clock const* clock { nullptr };
    // How long a flush waits for its acknowledgement, in real time on any clock.
    std::chrono::nanoseconds flush_wait { std::chrono::seconds(2) };
    ChartStateThreadStarter start_thread { start_chart_state_writer_thread };
};

// The writer handle: the request channel's sending end once the thread runs.
class ChartStateWriter {
public:
    explicit ChartStateWriter(ChartStateWriterOptions options);
    // Closes the channel, so the thread writes what is pending and ends, and waits for it.
    ~ChartStateWriter();
    ChartStateWriter(ChartStateWriter const&) = delete;
    ChartStateWriter& operator=(ChartStateWriter const&) = delete;

    // Hands a request to the thread, starting it first when needed; when it cannot start, saves
    // on the calling thread (and acknowledges), and the next request tries again.
    void submit(std::optional<std::promise<void>> acknowledgement = {});

    // When the thread runs: asks it to write what is pending now and waits for that, at most
    // the flush wait. Returns at once when no thread was ever started.
    void flush();

    bool thread_started();

private:
    ChartStateWriterOptions m_options;
    std::mutex m_lock;
    std::optional<core::ChannelSender<ChartStateSaveRequest>> m_sender;
    std::thread m_thread;
};

// The writer's operations under their own names (the writer of the program is in Stores).
void submit_chart_state_save(ChartStateWriter& writer);
void submit_chart_state_save(std::optional<std::promise<void>> acknowledgement, ChartStateWriter& writer);
void flush_chart_state_writer(ChartStateWriter& writer);

// Writes the store's state now, on the calling thread (see ChartStateStore::save_now).
void save_chart_state_now(ChartStateStore& store);

// The indented file form of `state` written through chart_state.json.tmp and a rename; the
// folder is not created. `clock` dates what blocks the temporary file when it is moved aside.
Result<void> write_chart_state_file(
    std::filesystem::path const& path, ChartState const& state, core::Clock const& clock);

} // namespace kovex::storage
