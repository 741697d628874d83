// The atomic write and the dated copies of unreadable files, each test in a fresh temporary folder.
#include <kovex/core/fs_atomic.h>

#include <gtest/gtest.h>
#include <kovex/testing/captured_log.h>
#include <kovex/testing/file_faults.h>
#include <kovex/testing/file_io.h>
#include <kovex/testing/scoped_time_zone.h>
#include <kovex/testing/temp_folder.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace kovex::core;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
using kovex::testing::ScopedTimeZone;

namespace {

// Each test folder is named after this file.
struct TempFolder : kovex::testing::TempFolder {
    TempFolder()
        : kovex::testing::TempFolder("kovex-fs-atomic")
    {
    }
};

// A missing file gives no value, which differs from an empty file: comparing the result with any
// text then fails.
std::optional<std::string> read_file(fs::path const& path)
{
    return kovex::testing::read_file_if_present(path);
}

// The path may lie in a folder that does not exist yet; one test relies on this to create a folder
// with a file inside in a single call.
void write_text(fs::path const& path, std::string_view text)
{
    kovex::testing::write_file(path, text);
}

// Collects the names of one level as a set, so a comparison does not depend on directory order and
// any leftover temporary file shows up as an extra name.
std::set<std::string> names_in(fs::path const& folder)
{
    std::set<std::string> names;
    for (auto const& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A large body of one letter and a line with its checksum, so a torn file is easy to tell.
std::string checked_payload(char letter, std::size_t size)
{
    std::string body(size, letter);
    // Each byte is mixed in by exclusive or and a multiplication that wraps at 64 bits, which is
    // well defined for unsigned types. Letter and length both affect the result.
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : body)
        hash = (hash ^ c) * 1099511628211ull;
    // The checksum line comes last, so a file cut short lacks it. The tests compare whole texts
    // and do not compute it again.
    return body + "\nchecksum " + std::to_string(hash) + "\n";
}

// GoogleTest builds a new fixture object for each test, so no test sees files that another one
// left.
class AtomicWrite : public testing::Test {
protected:
    TempFolder folder;
    // Dates what a save moves aside; a test that looks at the dates has its own.
    ManualClock const clock;
};

// Holds no clock, because the stamp in a copy's name depends on the time and each test picks its
// own.
class SetAside : public testing::Test {
protected:
    TempFolder folder;
};

} // namespace

TEST(AtomicTempPath, ReplacesTheLastExtensionWithJsonTmp)
{
    struct Case {
        char const* target;
        char const* expected;
    };
    // A leading dot does not start an extension, so .hidden keeps its whole name, while the bare
    // dot ending "name." counts as one and is replaced. Different targets can share a temporary
    // name: data.txt and data.json both lead to data.json.tmp.
    for (auto [target, expected] : std::array<Case, 8> { {
             { "layout.json", "layout.json.tmp" },
             { "dock_presets.json", "dock_presets.json.tmp" },
             { "data.txt", "data.json.tmp" },
             { "archive.tar.gz", "archive.tar.json.tmp" },
             { "README", "README.json.tmp" },
             { ".hidden", ".hidden.json.tmp" },
             { "name.", "name.json.tmp" },
             { "/cfg/kovex.d/layout.json", "/cfg/kovex.d/layout.json.tmp" },
         } })
        EXPECT_EQ(atomic_temp_path(target), fs::path(expected)) << target;
}

TEST_F(AtomicWrite, CreatesAMissingTargetThenReplacesItsContent)
{
    auto const target = folder.path() / "layout.json";
    ASSERT_TRUE(write_file_atomic(target, "{\"v\":1}", clock));
    EXPECT_EQ(read_file(target), "{\"v\":1}");
    auto saved = write_file_atomic(target, "{\"v\":22}", clock);
    ASSERT_TRUE(saved) << saved.error().message;
    EXPECT_EQ(read_file(target), "{\"v\":22}");
    // Empty content is a valid save and must truncate the target, not be skipped.
    ASSERT_TRUE(write_file_atomic(target, "", clock));
    EXPECT_EQ(read_file(target), "");
    // A finished save leaves no temporary file behind.
    EXPECT_EQ(names_in(folder.path()), std::set<std::string> { "layout.json" });
}

TEST_F(AtomicWrite, TheSavedFileHasTheModeLessTheUmaskWhateverTheOldFileHad)
{
    auto const target = folder.path() / "session.bin";
    struct Case {
        std::optional<unsigned> mode; // none: the default
        mode_t umask;
        unsigned expected;
    };
    // The expected mode is the requested one without the umask bits: 0666 with umask 0022 gives
    // 0644, while 0600 has no bits that 0022 or 0077 could remove.
    for (auto [mode, umask, expected] : std::array<Case, 5> { {
             { 0600, 0000, 0600 },
             { 0600, 0022, 0600 },
             { 0600, 0077, 0600 },
             { std::nullopt, 0000, 0666 },
             { std::nullopt, 0022, 0644 },
         } }) {
        // The old file is opened up to 0666 in each round, so a save that kept the old mode would
        // fail the 0600 rows.
        write_text(target, "old");
        ::chmod(target.c_str(), 0666);
        // The umask belongs to the whole process. It is put back right after the save and before
        // any assertion, since a failing ASSERT leaves the test at once.
        mode_t const old_umask = ::umask(umask);
        auto const saved
            = mode ? write_file_atomic(target, "new", clock, *mode) : write_file_atomic(target, "new", clock);
        ::umask(old_umask);
        ASSERT_TRUE(saved) << saved.error().message;
        struct stat info { };
        ASSERT_EQ(::stat(target.c_str(), &info), 0);
        // The mask drops the file type bits that st_mode also holds.
        EXPECT_EQ(info.st_mode & 0777, expected) << std::oct << "mode " << mode.value_or(0666) << " umask " << umask;
        EXPECT_EQ(read_file(target), "new");
    }
}

TEST_F(AtomicWrite, FailuresAreErrorsAndKeepTheOldContent)
{
    auto const blocked = folder.path() / "blocked.json";
    // The old content is written before the size limit applies, as it is longer than one byte
    // itself.
    write_text(blocked, "old");
    // Writing more than one byte fails, whoever runs the test.
    kovex::testing::FileSizeLimit const limit(1);

    // Covers a missing parent folder, a write that fails partway because "new" has three bytes,
    // and two paths that name no file: the empty name leaves a trailing separator, and the last
    // one is the parent folder.
    for (auto const& target : {
             folder.path() / "missing" / "layout.json",
             blocked,
             folder.path() / "",
             folder.path() / "..",
         }) {
        auto saved = write_file_atomic(target, "new", clock);
        ASSERT_FALSE(saved) << target;
        EXPECT_NE(saved.error().message.find(target.string()), std::string::npos) << saved.error().message;
    }
    EXPECT_EQ(read_file(blocked), "old");
    // A failed save must not create the missing parent folder either.
    EXPECT_FALSE(fs::exists(folder.path() / "missing"));
}

TEST_F(AtomicWrite, AFolderOrFifoInTheTemporaryFilesPlaceIsMovedAsideAndTheSaveGoesOn)
{
    ScopedTimeZone const zone("UTC0");
    // This time is 09:30:05 on 15 March 2024 in UTC, which together with the zone fixes the stamp
    // in the backup name.
    ManualClock const clock(1'710'495'005'000);
    auto const target = folder.path() / "layout.json";
    auto const temp = folder.path() / "layout.json.tmp";
    auto const backup = folder.path() / "layout.json.tmp.bad-20240315-093005";
    struct Case {
        std::string_view what;
        // A plain function pointer is enough, as the lambdas in the rows capture nothing.
        void (*make)(fs::path const&);
    };
    for (auto const& [what, make] : std::array<Case, 2> { {
             { "a folder with a file inside", [](fs::path const& path) { write_text(path / "inside.txt", "kept"); } },
             { "a FIFO", [](fs::path const& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); } },
         } }) {
        // The target is reset in each round, or the second round would find "new" there before its
        // save.
        write_text(target, "old");
        make(temp);
        kovex::testing::CapturedLog const log("kovex_core::fs_atomic");

        auto saved = write_file_atomic(target, "new", clock);
        ASSERT_TRUE(saved) << what << ": " << saved.error().message;
        EXPECT_EQ(read_file(target), "new") << what;
        EXPECT_EQ(names_in(folder.path()), (std::set<std::string> { "layout.json", backup.filename().string() }))
            << what;
        // A folder has to keep its content when it is moved, while the FIFO is checked by type,
        // because opening it to read could block.
        if (fs::is_directory(backup))
            EXPECT_EQ(read_file(backup / "inside.txt"), "kept") << what << ": the folder's content is kept";
        else
            EXPECT_TRUE(fs::is_fifo(backup)) << what;
        auto const warnings = log.warnings();
        ASSERT_EQ(warnings.size(), 1u) << what;
        EXPECT_EQ(warnings[0], "moved " + temp.string() + " to " + backup.string() + ": it is not a regular file");
        // Frees the backup name for the next round, which runs at the same clock time and would
        // otherwise get a numbered name.
        fs::remove_all(backup);
    }
}

TEST_F(AtomicWrite, ConcurrentSavesOfOneTargetLeaveOneCompleteContent)
{
    auto const target = folder.path() / "layout.json";
    std::vector<std::string> payloads;
    for (char letter = 'a'; letter < 'a' + 8; ++letter)
        payloads.push_back(checked_payload(letter, 64 * 1024));
    // The target exists before the reader starts, so a read that finds it missing counts as torn
    // too.
    ASSERT_TRUE(write_file_atomic(target, payloads[0], clock));
    // Content is complete if it equals one of the payloads as a whole; which one is left open,
    // since the writers race.
    auto is_complete = [&](std::optional<std::string> const& content) {
        return content && std::find(payloads.begin(), payloads.end(), *content) != payloads.end();
    };

    // Updated from several threads at once and checked after they are joined.
    std::atomic<int> failed_saves { 0 };
    std::atomic<int> torn_reads { 0 };
    std::atomic<bool> writing { true };
    std::thread reader([&] {
        // Reads without pause during the saves, to catch any moment at which the target is missing
        // or half written.
        while (writing)
            torn_reads += is_complete(read_file(target)) ? 0 : 1;
    });
    std::vector<std::thread> writers;
    for (auto const& payload : payloads)
        writers.emplace_back([&] {
            for (int i = 0; i < 10; ++i)
                failed_saves += write_file_atomic(target, payload, clock) ? 0 : 1;
        });
    for (auto& writer : writers)
        writer.join();
    // Cleared after the writers are joined, so the reader covers all saves; joining the reader
    // first would never return.
    writing = false;
    reader.join();

    EXPECT_EQ(failed_saves, 0);
    EXPECT_EQ(torn_reads, 0);
    EXPECT_TRUE(is_complete(read_file(target)));
    EXPECT_EQ(names_in(folder.path()), std::set<std::string> { "layout.json" });
}

TEST_F(AtomicWrite, TargetsSharingATemporaryFileKeepTheirOwnContent)
{
    // data.txt and data.json both save through data.json.tmp.
    auto const text_target = folder.path() / "data.txt";
    auto const json_target = folder.path() / "data.json";
    auto const text_payload = checked_payload('t', 64 * 1024);
    auto const json_payload = checked_payload('j', 64 * 1024);
    std::atomic<int> failed_saves { 0 };
    std::vector<std::thread> writers;
    for (int i = 0; i < 4; ++i)
        writers.emplace_back([&, i] {
            // Even numbers save the text file and odd ones the JSON file, two threads for each.
            // The payloads differ in their letter, so content that reached the wrong target
            // through the shared temporary file would show.
            auto const& target = i % 2 == 0 ? text_target : json_target;
            auto const& payload = i % 2 == 0 ? text_payload : json_payload;
            for (int round = 0; round < 10; ++round)
                failed_saves += write_file_atomic(target, payload, clock) ? 0 : 1;
        });
    for (auto& writer : writers)
        writer.join();

    EXPECT_EQ(failed_saves, 0);
    EXPECT_EQ(read_file(text_target), text_payload);
    EXPECT_EQ(read_file(json_target), json_payload);
}

TEST_F(AtomicWrite, AProcessKilledWhileSavingLeavesTheOldOrTheNewContent)
{
    auto const target = folder.path() / "layout.json";
    auto const a = checked_payload('A', 256 * 1024);
    auto const b = checked_payload('B', 256 * 1024);
    // The fixed seed repeats the same delays in each run, though the point the child has reached
    // still varies.
    std::mt19937 random(20240315);
    std::uniform_int_distribution<int> kill_delay_us(0, 8000);

    for (int round = 0; round < 20; ++round) {
        // The pipe tells the parent that the first save is done. Killed before that in the first
        // round, the child might leave no target at all.
        int first_saved[2];
        ASSERT_EQ(::pipe(first_saved), 0);
        pid_t const child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(first_saved[0]);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // The two contents alternate, so the kill lands among saves that really change the
            // file. The count is far more than the child can finish in the few milliseconds it
            // has.
            for (int i = 0; i < 100000; ++i) {
                // The child leaves through _exit, because returning would run the fixture's
                // clean-up in the child and affect the folder the parent still uses.
                if (!write_file_atomic(target, i % 2 == 0 ? a : b, clock))
                    ::_exit(1);
                if (i == 0 && ::write(first_saved[1], "s", 1) != 1)
                    ::_exit(2);
            }
            ::_exit(0);
        }
        ::close(first_saved[1]);
        char signal = 0;
        // The parent has closed its own writing end, so this read returns 0 if the child ends
        // early, instead of blocking.
        auto const got = ::read(first_saved[0], &signal, 1);
        ::close(first_saved[0]);
        // The delay of up to 8ms is spent just when the first save was reported, and spreads the
        // kills over different steps of a save.
        if (got == 1)
            std::this_thread::sleep_for(std::chrono::microseconds(kill_delay_us(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        // The child is collected before anything is judged: no zombie stays behind a failed
        // assertion, and nothing writes to the target while it is read.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_EQ(got, 1) << "round " << round << ": the child saved nothing";
        // The child must still have been saving when killed. Its exit codes tell the other cases
        // apart: 1 for a failed save, 2 for a failed report and 0 for running out of rounds.
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the child exited with " << WEXITSTATUS(status);

        // The folder's names are not checked, since a kill may leave a temporary file. The next
        // round starts in the same folder and has to save in spite of it.
        auto const content = read_file(target);
        ASSERT_TRUE(content) << "round " << round << ": the target is missing";
        EXPECT_TRUE(*content == a || *content == b)
            << "round " << round << ": " << content->size() << " bytes, not one whole save";
    }
}

TEST_F(SetAside, TwiceInOneSecondGivesANumberedSecondCopy)
{
    ScopedTimeZone const zone("UTC0");
    ManualClock clock(1'710'495'005'000);
    auto const file = folder.path() / "layout.json";
    write_text(file, "{\"dock\":");

    set_aside_unreadable_file(file, clock);
    // 999ms takes the time from 5.000 to 5.999 seconds, still the same second and so the same
    // stamp.
    clock.advance(999ms);
    set_aside_unreadable_file(file, clock);

    auto const names = names_in(folder.path());
    // The file itself stays in place, since it is copied and not moved. Numbering starts at 2.
    EXPECT_EQ(names,
        (std::set<std::string> {
            "layout.json", "layout.json.bad-20240315-093005", "layout.json.bad-20240315-093005-2" }));
    for (auto const& name : names)
        EXPECT_EQ(read_file(folder.path() / name), "{\"dock\":") << name;
}

TEST_F(SetAside, SkipsNamesAlreadyTakenByAFileOrFolder)
{
    ScopedTimeZone const zone("UTC0");
    ManualClock const clock(1'710'495'005'000);
    auto const file = folder.path() / "layout.json";
    write_text(file, "broken");
    // A folder blocks the plain name and a file blocks the one ending in -2, so the copy must go
    // to -3 and leave both untouched.
    fs::create_directory(folder.path() / "layout.json.bad-20240315-093005");
    write_text(folder.path() / "layout.json.bad-20240315-093005-2", "earlier");

    set_aside_unreadable_file(file, clock);

    EXPECT_EQ(read_file(folder.path() / "layout.json.bad-20240315-093005-3"), "broken");
    EXPECT_EQ(read_file(folder.path() / "layout.json.bad-20240315-093005-2"), "earlier");
    EXPECT_EQ(read_file(file), "broken");
}

TEST_F(SetAside, StampIsTheMachinesLocalTime)
{
    struct Case {
        char const* zone;
        char const* backup;
    };
    ManualClock const clock(1'710'495'005'000); // 2024-03-15 09:30:05 UTC
    // In these zone texts the sign counts hours west of UTC, so JST-9 is nine hours ahead: 09:30
    // becomes 18:30. The last zone starts summer time on the second Sunday of March, the 10th in
    // 2024, so on the 15th it is four hours behind, not five, and gives 05:30.
    for (auto [zone, backup] : std::array<Case, 3> { {
             { "UTC0", "u.json.bad-20240315-093005" },
             { "JST-9", "j.json.bad-20240315-183005" },
             { "EST5EDT,M3.2.0,M11.1.0", "e.json.bad-20240315-053005" },
         } }) {
        ScopedTimeZone const scoped(zone);
        // The first letter of the expected name makes the file name, so each row has its own file
        // and no copy needs a number.
        auto const file = folder.path() / (std::string(1, backup[0]) + ".json");
        // The zone text is the content, which ties each copy to its row.
        write_text(file, zone);
        set_aside_unreadable_file(file, clock);
        EXPECT_EQ(read_file(folder.path() / backup), zone) << zone;
    }
}

TEST_F(SetAside, ANameThatIsNotValidTextGetsReplacementCharacters)
{
    ScopedTimeZone const zone("UTC0");
    ManualClock const clock(1'710'495'005'000);
    // The byte FF never occurs in UTF-8, and E2 82 begins a three-byte character that the dot cuts
    // short.
    auto const file = folder.path() / "lay\xFFout\xE2\x82.json";
    write_text(file, "broken");

    set_aside_unreadable_file(file, clock);

    // EF BF BD is the replacement character. The lone byte gives one, and the two bytes of the
    // unfinished character give one together. The source keeps its original name.
    EXPECT_EQ(read_file(folder.path() / "lay\xEF\xBF\xBDout\xEF\xBF\xBD.json.bad-20240315-093005"), "broken");
    EXPECT_EQ(read_file(file), "broken");
}

TEST_F(SetAside, WhatCannotBeCopiedIsMovedAsideExceptAFolder)
{
    ScopedTimeZone const zone("UTC0");
    ManualClock const clock(1'710'495'005'000);
    fs::create_directory(folder.path() / "settings");
    ASSERT_EQ(::mkfifo((folder.path() / "pipe.json").c_str(), 0600), 0);

    // False tells the caller that the folder is still in place, so the name is not free.
    EXPECT_FALSE(set_aside_unreadable_file(folder.path() / "settings", clock));
    // A pipe cannot be copied; moved out of the way, the name is free for a save.
    EXPECT_TRUE(set_aside_unreadable_file(folder.path() / "pipe.json", clock));
    // A file that is gone has nothing to keep: the caller may go on and save.
    EXPECT_TRUE(set_aside_unreadable_file(folder.path() / "missing.json", clock));
    // The pipe is gone from its old name, the folder has no copy, and the missing file left no
    // trace.
    EXPECT_EQ(names_in(folder.path()), (std::set<std::string> { "settings", "pipe.json.bad-20240315-093005" }));
}
