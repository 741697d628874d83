// The chart-state writer: coalescing timed on a driven clock, flushes, the thread handle and its
// clock, the file write, and a writer killed in the middle of a write.
#include <kovex/storage/chart_state/chart_state_writer.h>

#include <kovex/testing/config_home.h>

#include <kovex/core/clock.h>
#include <kovex/storage/chart_state/chart_state_store.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <deque>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <pthread.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kovex::storage {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ConfigHome;
using testing::read_file;
using testing::write_file;

// A Flush reaches the writer with an acknowledgement promise to be answered, a Plain request
// without one.
enum class Request { Plain, Flush };

// Times count from the start of the manual clock, not from the previous request. A script has to
// list them in ascending order, because the source looks no further than its front entry.
struct ScriptedRequest {
    std::int64_t at_ms;
    Request kind;
};

// Hands out scripted requests at their times on a manual clock; a wait that no request ends
// moves the clock by its limit. Closed once the script is done and the writer waits unlimited.
class ScriptedSource final : public ChartStateRequestSource {
public:
    // The clock is kept by reference and must be the one the writer is given too; otherwise the
    // advances made here would not show in the writer's deadlines.
    ScriptedSource(core::ManualClock& clock, std::vector<ScriptedRequest> script)
        : m_clock(clock)
    {
        for (auto const& request : script)
            m_script.push_back(request);
    }

    core::Received<ChartStateSaveRequest> receive(std::optional<std::chrono::nanoseconds> limit) override
    {
        auto const now = now_ms();
        if (!m_script.empty()) {
            auto const next = m_script.front();
            // Clamped to zero so that a request whose time has already passed is handed over at
            // once.
            auto const wait = std::chrono::milliseconds(std::max<std::int64_t>(next.at_ms - now, 0));
            // A request due exactly at the limit still counts as received. At time 350 with a
            // limit of 400 ms, a request at 2000 would need 1650 ms, so the wait ends at 750 and
            // the request stays queued.
            if (!limit || wait <= *limit) {
                m_clock.advance(wait);
                m_script.pop_front();
                ChartStateSaveRequest request;
                if (next.kind == Request::Flush) {
                    request.acknowledgement.emplace();
                    // The future has to be taken before the request moves away with its promise.
                    flushes.push_back(request.acknowledgement->get_future());
                }
                return { core::ReceiveStatus::Received, std::move(request) };
            }
        }
        if (!limit)
            return { core::ReceiveStatus::Closed };
        // No real time passes: the timeout is played by moving the clock, which puts the writer
        // exactly on its deadline.
        m_clock.advance(*limit);
        return { core::ReceiveStatus::TimedOut };
    }

    std::int64_t now_ms() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(m_clock.monotonic().time_since_epoch()).count();
    }

    // Public so that the save callback of a test can see which flushes are answered while the
    // writer is still running.
    std::vector<std::future<void>> flushes;

private:
    core::ManualClock& m_clock;
    std::deque<ScriptedRequest> m_script;
};

// Both ends are included: a step of 2 from 0 to 98 gives 50 requests. The step has to be positive
// for the loop to end.
std::vector<ScriptedRequest> plain_every(std::int64_t step_ms, std::int64_t first_ms, std::int64_t last_ms)
{
    std::vector<ScriptedRequest> script;
    for (auto at = first_ms; at <= last_ms; at += step_ms)
        script.push_back({ at, Request::Plain });
    return script;
}

TEST(ChartStateWriterTiming, CoalescesBurstsAndBoundsTheDelay)
{
    struct Case {
        char const* what;
        std::vector<ScriptedRequest> script;
        std::vector<std::int64_t> writes_ms;
        // How many flushes were answered when each write began: a flush is answered after its write.
        std::vector<std::size_t> answered_at_writes {};
    };
    // The times follow from a quiet period of 400 ms after the last request and a bound of 2000 ms
    // after the first unsaved one. A burst ending at 98 is written at 498. Requests every 300 ms
    // leave no quiet gap, so the first write falls at 2000. The request at 2100 opens a span
    // ending at 4100, the one at 4200 a span ending at 6200, and the last request at 6600 is
    // written at 7000.
    std::vector<Case> const cases {
        { "50 requests within 100 ms", plain_every(2, 0, 98), { 498 }, { 0 } },
        { "one request", { { 0, Request::Plain } }, { 400 }, { 0 } },
        { "a request every 300 ms", plain_every(300, 0, 6600), { 2000, 4100, 6200, 7000 }, { 0, 0, 0, 0 } },
        { "two bursts", { { 0, Request::Plain }, { 350, Request::Plain }, { 2000, Request::Plain } }, { 750, 2400 },
            { 0, 0 } },
        { "a flush while idle", { { 0, Request::Flush } }, {}, {} },
        { "a flush while pending", { { 0, Request::Plain }, { 100, Request::Flush } }, { 100 }, { 0 } },
        { "a flush, then a burst", { { 0, Request::Flush }, { 10, Request::Plain } }, { 410 }, { 1 } },
    };
    for (auto const& test : cases) {
        core::ManualClock clock;
        ScriptedSource source(clock, test.script);
        std::vector<std::int64_t> writes;
        std::vector<std::size_t> answered_at_writes;
        // The loop runs on the test's own thread and returns once the source reports Closed, so
        // the vectors need no locking.
        run_chart_state_writer(source, {}, clock, [&] {
            writes.push_back(source.now_ms());
            // A zero wait polls the future without blocking, which would deadlock here: the writer
            // cannot answer before this callback returns.
            answered_at_writes.push_back(static_cast<std::size_t>(std::ranges::count_if(
                source.flushes, [](auto const& flush) { return flush.wait_for(0s) == std::future_status::ready; })));
        });
        EXPECT_EQ(writes, test.writes_ms) << test.what;
        EXPECT_EQ(answered_at_writes, test.answered_at_writes) << test.what;
        // This also covers the flush that came while idle, which causes no write and must still be
        // answered.
        for (auto const& flush : source.flushes)
            EXPECT_EQ(flush.wait_for(0s), std::future_status::ready) << test.what;
    }
}

TEST(ChartStateWriterTiming, AClosedChannelWritesWhatIsPendingAndEnds)
{
    // The source closes at once when asked without a limit; with requests pending the writer
    // asks with a limit, so close it by hand after the first request.
    class ClosingSource final : public ChartStateRequestSource {
    public:
        // The limit is ignored and the clock stands still, so the one write can come from the
        // Closed status but not from an elapsed delay.
        core::Received<ChartStateSaveRequest> receive(std::optional<std::chrono::nanoseconds>) override
        {
            if (m_sent)
                return { core::ReceiveStatus::Closed };
            m_sent = true;
            return { core::ReceiveStatus::Received, ChartStateSaveRequest {} };
        }

    private:
        bool m_sent { false };
    };
    core::ManualClock clock;
    ClosingSource source;
    int writes = 0;
    run_chart_state_writer(source, {}, clock, [&] { ++writes; });
    EXPECT_EQ(writes, 1);
}

// Options whose save counts, with waits long enough in real time that only a flush or the end
// writes.
ChartStateWriterOptions counting_options(std::atomic<int>& writes, std::atomic<int>& starts)
{
    ChartStateWriterOptions options;
    // Runs on the writer's thread while the test reads the counter, hence the atomic. Both
    // counters are captured by reference and have to be declared before the writer.
    options.save = [&writes] { ++writes; };
    options.timing = { 1h, 1h };
    options.clock = &core::system_clock();
    // As long as the delays, so a flush waits for its answer rather than giving up early.
    options.flush_wait = 1h;
    // Counts the attempt, then starts the real thread, so the tests exercise the normal path.
    options.start_thread = [&starts](std::function<void()> body) {
        ++starts;
        return start_chart_state_writer_thread(std::move(body));
    };
    return options;
}

TEST(ChartStateWriterHandle, AFlushBeforeAnySaveReturnsAtOnceAndStartsNoThread)
{
    std::atomic<int> writes { 0 };
    std::atomic<int> starts { 0 };
    ChartStateWriter writer(counting_options(writes, starts));
    writer.flush();
    EXPECT_EQ(starts, 0);
    EXPECT_FALSE(writer.thread_started());
    EXPECT_EQ(writes, 0);
}

TEST(ChartStateWriterHandle, AFlushWhileAWriteIsPendingWritesAtOnce)
{
    std::atomic<int> writes { 0 };
    std::atomic<int> starts { 0 };
    ChartStateWriter writer(counting_options(writes, starts));
    writer.submit();
    writer.submit();
    // The second submit reuses the thread the first one started.
    EXPECT_EQ(starts, 1);
    writer.flush();
    // Can be checked without waiting, since the flush returns after the write it asked for.
    EXPECT_EQ(writes, 1);
    // Nothing is pending any more: a second flush writes nothing.
    writer.flush();
    EXPECT_EQ(writes, 1);
}

TEST(ChartStateWriterHandle, ClosingTheWriterWritesWhatIsPending)
{
    std::atomic<int> writes { 0 };
    std::atomic<int> starts { 0 };
    {
        // The scope ends the writer before the check. With delays of an hour, the write has to
        // come from the destructor.
        ChartStateWriter writer(counting_options(writes, starts));
        writer.submit();
    }
    EXPECT_EQ(writes, 1);
}

TEST(ChartStateWriterHandle, WithoutAThreadEveryRequestSavesInlineAndTriesAgain)
{
    std::atomic<int> writes { 0 };
    int starts = 0;
    core::ManualClock const clock;
    ChartStateWriterOptions options;
    options.save = [&] { ++writes; };
    options.clock = &clock;
    // Each start fails, so the writer has to save on the calling thread and try to start again at
    // the next request.
    options.start_thread = [&](std::function<void()>) -> Result<std::thread> {
        ++starts;
        return fail("Resource temporarily unavailable");
    };
    ChartStateWriter writer(std::move(options));

    writer.submit();
    std::promise<void> acknowledgement;
    auto answered = acknowledgement.get_future();
    writer.submit(std::move(acknowledgement));
    writer.flush();

    // One save and one start attempt for each of the two submits. The flush adds neither, as
    // nothing is left pending.
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(starts, 2);
    // An acknowledgement is answered by the inline save as well, so a caller waiting on it does
    // not hang.
    EXPECT_EQ(answered.wait_for(0s), std::future_status::ready);
    EXPECT_FALSE(writer.thread_started());
}

TEST(ChartStateWriterHandle, TheQuietPeriodFollowsTheWritersClock)
{
    core::ManualClock clock;
    std::atomic<int> writes { 0 };
    std::promise<void> first_write;
    auto written = first_write.get_future();
    ChartStateWriterOptions options;
    options.save = [&] {
        // A promise can be set once and throws the second time, so later writes are counted
        // without touching it.
        if (++writes == 1)
            first_write.set_value();
    };
    options.clock = &clock;
    ChartStateWriter writer(std::move(options));

    writer.submit();
    // Moved only once the thread waits on the clock, so that its delay starts at 0.
    ASSERT_TRUE(clock.wait_for_alarms(1, 30s));
    clock.advance(399ms);
    EXPECT_EQ(writes, 0);
    clock.advance(1ms);
    // The wait is bounded in real time, so a missed wake-up fails the test instead of hanging it.
    ASSERT_EQ(written.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(writes, 1);
}

TEST(ChartStateWriterHandle, TheThreadCarriesItsShortName)
{
    std::promise<std::string> name;
    auto named = name.get_future();
    ChartStateWriterOptions options;
    options.save = [&] {
        // Linux limits a thread name to 16 bytes with the terminating null, which leaves the 15
        // characters expected below.
        std::array<char, 16> buffer {};
        pthread_getname_np(pthread_self(), buffer.data(), buffer.size());
        name.set_value(buffer.data());
    };
    // Without delays the submit is written at once, and the name is read on the thread that runs
    // the save.
    options.timing = { 0ms, 0ms };
    options.clock = &core::system_clock();
    ChartStateWriter writer(std::move(options));
    writer.submit();
    EXPECT_EQ(named.get(), "chart-state-wri");
}

TEST(ChartStateFile, IsWrittenIndentedWithoutAFinalLineBreakAndNeedsItsFolder)
{
    core::ManualClock const clock;
    ConfigHome const home("chart-writer-file", testing::CreateFolder::Yes);
    auto state = default_chart_state();
    state.dock.symbol = "AAPL";
    auto const path = home.file("chart_state.json");

    ASSERT_TRUE(write_chart_state_file(path, state, clock));
    auto const text = read_file(path);
    EXPECT_EQ(text, write_chart_state(state));
    EXPECT_EQ(text.substr(0, 4), "{\n  ");
    EXPECT_EQ(text.back(), '}');
    // The text goes to a temporary file first and is renamed into place, so none may remain after
    // a success.
    EXPECT_FALSE(fs::exists(home.file("chart_state.json.tmp")));

    // A missing folder is an error, and the write must not create it.
    EXPECT_FALSE(write_chart_state_file(home.file("missing") / "chart_state.json", state, clock));
    EXPECT_FALSE(fs::exists(home.file("missing")));
}

// A state of a few megabytes whose every part carries its generation, so a file that holds
// parts of two writes is told from a whole one.
ChartState generation_state(int generation)
{
    auto state = default_chart_state();
    auto const mark = "generation " + std::to_string(generation);
    state.dock.symbol = mark;
    // The size stretches each write, which gives the parent time to catch the temporary file.
    for (int i = 0; i < 40000; ++i)
        state.dock.appearance["setting." + std::to_string(i)] = mark;
    return state;
}

bool is_whole_generation(ChartState const& state)
{
    // The count is checked first: a file short of some settings could otherwise pass with matching
    // values. The symbol must be present before it is dereferenced below.
    if (!state.dock.symbol || state.dock.appearance.size() != 40000)
        return false;
    for (auto const& [key, value] : state.dock.appearance)
        if (value != *state.dock.symbol)
            return false;
    return true;
}

TEST(ChartStateCrash, AWriterKilledMidWriteLeavesTheLastWholeFile)
{
    // The child's writer thread waits its delays in real time.
    auto const& clock = core::system_clock();
    ConfigHome const home("chart-writer-crash", testing::CreateFolder::Yes);
    auto const path = home.file("chart_state.json");
    auto const temporary = home.file("chart_state.json.tmp");
    auto const previous = generation_state(0);
    // Puts a whole file in place before the child starts, so there is something valid to read even
    // if its first write is the one cut off.
    ASSERT_TRUE(write_chart_state_file(path, previous, clock));

    pid_t const child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child saves new generations through a store and its writer thread until killed.
        ChartStateWriter* writer_ptr = nullptr;
        ChartStateStoreOptions store_options;
        store_options.file_path = [&] { return std::optional<fs::path>(path); };
        // Store and writer need each other, so the store reaches the writer through a pointer that
        // is set before the first edit.
        store_options.request_save = [&] { writer_ptr->submit(); };
        store_options.local_edit = {};
        store_options.clock = &clock;
        ChartStateStore store(std::move(store_options));
        ChartStateWriter writer(ChartStateWriterOptions { .save = [&] { store.save_now(); }, .clock = &clock });
        writer_ptr = &writer;
        // Has no exit: the child must not return into the test framework and ends by the parent's
        // signal.
        for (int generation = 1;; ++generation) {
            auto const next = generation_state(generation).dock;
            store.update_chart_prefs(dock_chart_slot(), [&](ChartPrefs& prefs) { prefs = next; });
            // Skips the quiet period and waits for the write, so generations follow each other
            // without pause.
            writer.flush();
        }
    }

    // Kill it while a temporary file exists: after it was opened and before it was renamed.
    bool seen_writing = false;
    auto const give_up = std::chrono::steady_clock::now() + 60s;
    while (!seen_writing && std::chrono::steady_clock::now() < give_up) {
        seen_writing = fs::exists(temporary);
        if (!seen_writing)
            std::this_thread::yield();
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Checked after the kill and the wait, so a failure here leaves no child running.
    ASSERT_TRUE(seen_writing) << "the child never got to write";
    ASSERT_TRUE(WIFSIGNALED(status));

    // Generation 0 and any later one are equally good; what counts is that the file parses and its
    // parts agree.
    auto const after = parse_chart_state(read_file(path));
    ASSERT_TRUE(after) << after.error().to_string();
    EXPECT_TRUE(is_whole_generation(*after)) << after->dock.symbol.value_or("no symbol");
}

} // namespace
} // namespace kovex::storage
