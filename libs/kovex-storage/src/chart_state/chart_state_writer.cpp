// The chart-state writer thread: coalescing of save requests, flushes, the handle that starts
// the thread on the first request, and the file write itself.
#include <kovex/storage/chart_state/chart_state_writer.h>

#include <kovex/core/fs_atomic.h>
#include <kovex/core/log.h>
#include <kovex/storage/chart_state/chart_state_store.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <pthread.h>
#include <system_error>
#include <utility>

namespace kovex::storage {

namespace {

auto log()
{
    return core::logger("kovex_storage::chart_state");
}

// Requests without an acknowledgement are plain saves and need no answer.
void acknowledge(ChartStateSaveRequest& request)
{
    if (!request.acknowledgement)
        return;
    try {
        request.acknowledgement->set_value();
    } catch (std::future_error const&) {
        // Already answered: nothing more to tell.
    }
}

// A failing save must not end the thread: the next request writes the whole state again.
void write_guarded(std::function<void()> const& write)
{
    try {
        // An empty function also ends up here: calling it throws std::bad_function_call, which is
        // logged like a failed write.
        write();
    } catch (std::exception const& error) {
        log()->warn("failed to write chart_state.json: {}", error.what());
    }
}

// The request channel, its time limits read from the writer's clock.
class ChannelRequestSource final : public ChartStateRequestSource {
public:
    // Keeps references only, so the receiver and the clock must outlive this object; the thread
    // body in submit holds both.
    ChannelRequestSource(core::ChannelReceiver<ChartStateSaveRequest>& receiver, core::Clock const& clock)
        : m_receiver(receiver)
        , m_clock(clock)
    {
    }

    core::Received<ChartStateSaveRequest> receive(std::optional<std::chrono::nanoseconds> limit) override
    {
        if (!limit)
            return m_receiver.receive();
        // The limit is a length of time, turned into a deadline on the writer's own clock. Without
        // a limit the wait ends only with a request or a closed channel.
        return m_receiver.receive_until(m_clock, m_clock.monotonic() + *limit);
    }

private:
    core::ChannelReceiver<ChartStateSaveRequest>& m_receiver;
    core::Clock const& m_clock;
};

} // namespace

// The outer loop waits idle for a first request, the inner one gathers those that follow into one
// write. Each write leads back to idle, except after the channel is closed.
void run_chart_state_writer(ChartStateRequestSource& source, ChartStateWriterTiming timing, core::Clock const& clock,
    std::function<void()> const& write)
{
    for (;;) {
        auto idle = source.receive(std::nullopt);
        if (idle.status == core::ReceiveStatus::Closed)
            return;
        if (idle.status != core::ReceiveStatus::Received)
            continue;
        // A flush that arrives while idle has nothing pending before it, so it is answered without
        // writing.
        if (idle.value->acknowledgement) {
            acknowledge(*idle.value);
            continue;
        }

        // Stays fixed for the whole burst, so steady requests cannot put off the write forever.
        auto const first_request = clock.monotonic();
        for (;;) {
            auto const waited = clock.monotonic() - first_request;
            if (waited >= timing.longest_delay) {
                write_guarded(write);
                break;
            }
            // Each request restarts the quiet period, but never past the longest delay. With 1 s
            // and 5 s and a request every 0.8 s, the wait after the one at 4.8 s is 0.2 s, and the
            // write comes at 5 s.
            auto next = source.receive(std::min(timing.quiet_period, timing.longest_delay - waited));
            if (next.status == core::ReceiveStatus::TimedOut) {
                write_guarded(write);
                break;
            }
            if (next.status == core::ReceiveStatus::Closed) {
                // The channel closed with a save pending, so it is written before the thread ends.
                write_guarded(write);
                return;
            }
            if (next.value->acknowledgement) {
                // Written before answering, so a waiting flush returns after the attempt. The
                // answer comes even if the write failed.
                write_guarded(write);
                acknowledge(*next.value);
                break;
            }
        }
    }
}

Result<std::thread> start_chart_state_writer_thread(std::function<void()> body)
{
    // std::thread reports a failed start by throwing; here it becomes a result, so that submit can
    // fall back to saving inline.
    try {
        return std::thread([body = std::move(body)] {
            pthread_setname_np(pthread_self(), chart_state_writer_os_thread_name);
            log()->debug("{} thread started", chart_state_writer_thread_name);
            body();
        });
    } catch (std::system_error const& error) {
        return fail(error.what());
    }
}

ChartStateWriter::ChartStateWriter(ChartStateWriterOptions options)
    : m_options(std::move(options))
{
    core::expect_clock(m_options.clock, "ChartStateWriter");
}

ChartStateWriter::~ChartStateWriter()
{
    {
        std::lock_guard const hold(m_lock);
        // Dropping the sender closes the channel, which lets the thread write what is pending and
        // end. Joining first would wait forever. What the save function uses must still be alive
        // at this point.
        m_sender.reset();
    }
    if (m_thread.joinable())
        m_thread.join();
}

void ChartStateWriter::submit(std::optional<std::promise<void>> acknowledgement)
{
    std::unique_lock hold(m_lock);
    if (!m_sender) {
        auto channel = core::make_channel<ChartStateSaveRequest>();
        // Shared because std::function needs a body that can be copied. The body captures no
        // pointer to the writer, only its own copies of the options.
        auto receiver = std::make_shared<core::ChannelReceiver<ChartStateSaveRequest>>(std::move(channel.receiver));
        auto body = [receiver, timing = m_options.timing, clock = m_options.clock, save = m_options.save] {
            ChannelRequestSource source(*receiver, *clock);
            run_chart_state_writer(source, timing, *clock, save);
        };
        auto started
            = m_options.start_thread ? m_options.start_thread(std::move(body)) : fail("no way to start a thread");
        // The sender stays empty after a failed start, so the next request tries to start the
        // thread again.
        if (!started) {
            log()->warn("chart_state writer thread failed to start ({}); saving inline", started.error().message);
            // Released before the disk write, so other threads can submit meanwhile.
            hold.unlock();
            write_guarded(m_options.save);
            ChartStateSaveRequest inline_request { std::move(acknowledgement) };
            acknowledge(inline_request);
            return;
        }
        m_thread = std::move(*started);
        m_sender.emplace(std::move(channel.sender));
    }
    // A thread that is gone drops the request and its acknowledgement, which ends a flush's wait.
    m_sender->send(ChartStateSaveRequest { std::move(acknowledgement) });
}

void ChartStateWriter::flush()
{
    {
        std::lock_guard const hold(m_lock);
        // Without a sender no request can be waiting in a channel, and a flush does not start the
        // thread.
        if (!m_sender)
            return;
    }
    std::promise<void> acknowledgement;
    auto written = acknowledgement.get_future();
    submit(std::move(acknowledgement));
    // The wait is bounded, and running out of time is not reported: on return the write may still
    // be under way.
    written.wait_for(m_options.flush_wait);
}

bool ChartStateWriter::thread_started()
{
    std::lock_guard const hold(m_lock);
    return m_sender.has_value();
}

void submit_chart_state_save(ChartStateWriter& writer)
{
    writer.submit();
}

void submit_chart_state_save(std::optional<std::promise<void>> acknowledgement, ChartStateWriter& writer)
{
    writer.submit(std::move(acknowledgement));
}

void flush_chart_state_writer(ChartStateWriter& writer)
{
    writer.flush();
}

void save_chart_state_now(ChartStateStore& store)
{
    // Writes on the calling thread, past the channel; the store's write lock keeps it in order
    // with the writer thread.
    store.save_now();
}

Result<void> write_chart_state_file(
    std::filesystem::path const& path, ChartState const& state, core::Clock const& clock)
{
    std::string text;
    // The text is complete before the file is touched, so a state that cannot be written as text
    // leaves the old file in place.
    try {
        text = write_chart_state(state);
    } catch (std::exception const& error) {
        return fail(error.what());
    }
    return core::write_file_atomic(path, text, clock);
}

} // namespace kovex::storage
