// The network service against the sandbox: sign-in with a code, the stored session and its
// restore, sign-out's order, and the account loading's retries.
#include "net_harness.h"
#include "refusing_port.h"
#include "socket_run.h"

#include <kovex/core/clock.h>
#include <kovex/net/accounts.h>
#include <kovex/testing/captured_log.h>
#include <kovex/testing/file_io.h>

#include <gmock/gmock.h>
#include <sys/stat.h>

namespace kovex::net {
namespace {

using namespace net::testing;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// The waits must follow the order the events come in: wait_for drops what it passes when no `seen`
// is given, so a wait for AccountsLoaded ahead of SignedIn would lose the SignedIn event.
TEST(NetSignIn, CodeStepThenSessionAccountsAndStoredSession)
{
    sandbox::Running sandbox;
    kovex::testing::TempFolder folder("net-sign-in");
    storage::SyncChannel sync;
    // Answers each notifier at once, so the settings load does not hold up the sign-in on the real
    // clock.
    FakeSyncEngine engine(sync);
    auto sockets = std::make_shared<SocketLog>();
    auto net = start_service({ sandbox.port(), &core::system_clock(), folder.path(), &sync, sockets });

    // The folder is new and holds no session, so the service has nothing to restore and asks for a
    // sign-in.
    ASSERT_TRUE(wait_for<event::SignInRequired>(net.events()));
    send_net_command(net, command::SignIn { demo_email, "wrong password" });
    auto refused = wait_for<event::SignInFailed>(net.events());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message, "Invalid email or password");

    send_net_command(net, command::SignIn { demo_email, demo_password });
    ASSERT_TRUE(wait_for<event::VerificationRequired>(net.events()));
    send_net_command(net, command::SubmitVerificationCode { "000000" });
    auto wrong_code = wait_for<event::SignInFailed>(net.events());
    ASSERT_TRUE(wrong_code);
    EXPECT_EQ(wrong_code->message, "Invalid verification code");

    // The wrong code did not close the code step: the right one is taken without another SignIn
    // command.
    send_net_command(net, command::SubmitVerificationCode { demo_code });
    auto signed_in = wait_for<event::SignedIn>(net.events());
    ASSERT_TRUE(signed_in);
    EXPECT_EQ(signed_in->email, demo_email);
    auto accounts = wait_for<event::AccountsLoaded>(net.events());
    ASSERT_TRUE(accounts);
    ASSERT_EQ(accounts->accounts.size(), 2u);
    EXPECT_THAT(accounts->accounts[1].label, HasSubstr(" (SIM)"));
    // The live account is picked over the simulated one.
    EXPECT_EQ(accounts->active_account_id, accounts->accounts[0].id);
    ASSERT_TRUE(wait_for<event::PositionsSnapshot>(net.events()));

    auto const session = folder.path() / "session.bin";
    struct stat info { };
    ASSERT_EQ(::stat(session.c_str(), &info), 0);
    // The mask drops the file type bits; what remains must be read and write for the owner and
    // nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    auto const stored = kovex::testing::read_file(session);
    EXPECT_TRUE(stored.starts_with("KXS1"));
    // Neither a token the sandbox knows nor the email may be found in the file as plain text.
    for (auto const& token : sandbox.tokens())
        EXPECT_THAT(stored, Not(HasSubstr(token)));
    EXPECT_THAT(stored, Not(HasSubstr(demo_email)));

    EXPECT_THAT(engine.signals(), ElementsAre("LoadStarting", "Pulled"));
    // The records are added by other threads, so the test waits until there are two before it
    // compares them; the match then allows no third.
    auto const handed = wait_for_records(*sockets, 2);
    EXPECT_THAT(handed,
        ::testing::UnorderedElementsAre("market:AccessToken", "account:session " + *accounts->active_account_id));
}

TEST(NetSignIn, StoredSessionIsRestoredByTheNextStartAgainstANewServerWithTheUsersRole)
{
    // Declared outside the block so that the stored session outlives the first server and the
    // first service.
    kovex::testing::TempFolder folder("net-restore");
    {
        sandbox::Running sandbox;
        // Goes at the end of the block before the sandbox does, so the first service has ended
        // before the second one opens the same folder.
        auto net = start_service({ sandbox.port(), &core::system_clock(), folder.path() });
        std::vector<NetEvent> seen;
        sign_in(net, seen);
    }
    // The next start meets another run of the server, as a restart of the launcher does.
    sandbox::Running sandbox;
    auto net = start_service({ sandbox.port(), &core::system_clock(), folder.path() });
    std::vector<NetEvent> seen;
    // Keeps the events that came ahead of SignedIn; without `seen` they would be dropped and the
    // check that no sign-in was asked for could not be made.
    auto const restored = wait_for<event::SignedIn>(net.events(), &seen);
    ASSERT_TRUE(restored);
    EXPECT_THAT(event_names(seen), Not(Contains("SignInRequired")));
    EXPECT_EQ(restored->role, "trader") << "the role a sign-in gives";
    EXPECT_EQ(restored->email, demo_email);
    ASSERT_TRUE(wait_for<event::AccountsLoaded>(net.events()));
}

TEST(NetSignIn, CorruptedStoredSessionCountsAsNone)
{
    sandbox::Running sandbox;
    kovex::testing::TempFolder folder("net-corrupt");
    {
        // The block ends this service before the file is changed, so that it can't write the
        // session again over the damage.
        auto net = start_service({ sandbox.port(), &core::system_clock(), folder.path() });
        std::vector<NetEvent> seen;
        sign_in(net, seen);
    }
    auto const session = folder.path() / "session.bin";
    auto bytes = kovex::testing::read_file(session);
    // An exclusive or with a value other than zero changes the byte whatever it held, so the file
    // is sure to differ, while its length and its first bytes stay as they were.
    bytes[bytes.size() / 2] ^= 0x55;
    kovex::testing::write_file(session, bytes);

    auto net = start_service({ sandbox.port(), &core::system_clock(), folder.path() });
    ASSERT_TRUE(wait_for<event::SignInRequired>(net.events()));
    EXPECT_FALSE(std::filesystem::exists(session));
    // The damaged file is moved aside, not deleted. Only the start of its new name is checked,
    // since the rest is left open here.
    bool set_aside = false;
    for (auto const& entry : std::filesystem::directory_iterator(folder.path()))
        set_aside = set_aside || entry.path().filename().string().starts_with("session.bin.bad-");
    EXPECT_TRUE(set_aside);
}

// A stored session and a port that refuses connections make each restore attempt fail at once, so
// that only the waits between attempts take time, and those run on the driven clock.
TEST(NetSignIn, RestoreGivesUpWhenTheServerStaysUnreachable)
{
    kovex::testing::TempFolder folder("net-unreachable");
    core::ManualClock clock;
    ASSERT_TRUE(save_stored_session(session_file_in(folder.path(), clock), { demo_email, "rt-stored" }));
    // Must be in place before the service starts, so that the warning can't be logged ahead of the
    // capture.
    kovex::testing::CapturedLog log("kovex_net");
    testing::RefusingPort const refusing;
    auto net = start_service({ refusing.port(), &clock, folder.path() });

    auto const started = clock.monotonic();
    // The waits double and add up to 31 seconds of driven time (1 + 2 + 4 + 8 + 16), which is well
    // past the 19 seconds checked below.
    for (auto const wait : { 1s, 2s, 4s, 8s, 16s }) {
        // The service must be waiting on the clock before it is moved. An advance made too early
        // would pass unnoticed, and the alarm set after it would count from the later time.
        ASSERT_TRUE(clock.wait_for_alarms(1, 10s)) << "no retry wait before " << wait.count() << "s";
        // While retries are left, the service reports nothing: SignInRequired may come only after
        // the last one.
        EXPECT_EQ(net.events().waiting(), 0u);
        clock.advance(wait);
    }
    ASSERT_TRUE(wait_for<event::SignInRequired>(net.events()));
    EXPECT_GT(clock.monotonic() - started, 19s);
    EXPECT_THAT(log.warnings(), Contains("session restore gave up: server unreachable"));
    // Unreachable is not refused: the session stays for the next start.
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "session.bin"));
}

TEST(NetSignIn, AQuitDuringTheRestoresRetriesDoesNotWaitForThem)
{
    kovex::testing::TempFolder folder("net-quit-restoring");
    core::ManualClock clock;
    ASSERT_TRUE(save_stored_session(session_file_in(folder.path(), clock), { demo_email, "rt-stored" }));
    testing::RefusingPort const refusing;
    {
        auto net = start_service({ refusing.port(), &clock, folder.path() });
        // Makes sure the handle goes during a retry wait and not before the first attempt has
        // failed.
        ASSERT_TRUE(clock.wait_for_alarms(1, 10s));
        // The clock never moves: the handle going must end the service all the same.
    }
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "session.bin"));
}

TEST(NetSignOut, RunsInOrderAndForgetsTheSession)
{
    sandbox::Running sandbox;
    kovex::testing::TempFolder folder("net-sign-out");
    auto const session = folder.path() / "session.bin";
    storage::SyncChannel sync;
    // Atomic because the engine's thread writes it and the test's thread reads it.
    std::atomic<bool> session_there_at_flush { false };
    // Runs before the engine answers the signal, while the sign-out is still waiting for the
    // flush. A look at the file after SignedOut could not tell which of the two came first.
    FakeSyncEngine engine(sync, [&](std::string const& name) {
        if (name == "SignOutFlush")
            session_there_at_flush = std::filesystem::exists(session);
    });
    auto sockets = std::make_shared<SocketLog>();
    auto net = start_service({ sandbox.port(), &core::system_clock(), folder.path(), &sync, sockets });
    std::vector<NetEvent> seen;
    sign_in(net, seen);
    // Lets the sign-in's loading come to its end first, so that the sign-out's signals and records
    // follow a finished sign-in.
    ASSERT_TRUE(wait_for<event::PositionsSnapshot>(net.events()));

    send_net_command(net, command::SignOut {});
    ASSERT_TRUE(wait_for<event::SignedOut>(net.events()));
    EXPECT_THAT(engine.signals(), ElementsAre("LoadStarting", "Pulled", "SignOutFlush"));
    EXPECT_TRUE(session_there_at_flush);
    EXPECT_FALSE(std::filesystem::exists(session));
    // Each socket's queue is read by a task of its own: their records may come in either order.
    auto const handed = wait_for_records(*sockets, 4);
    EXPECT_THAT(handed, ::testing::IsSupersetOf({ "account:signed out", "market:SessionEnded" }));

    // The tokens are gone: a request now goes without a bearer token.
    send_net_command(net, command::SearchSymbols { "AAPL" });
    // The search is still answered after the sign-out, with an empty list in place of a failure
    // that would leave the caller waiting.
    auto results = wait_for<event::SymbolSearchResults>(net.events());
    ASSERT_TRUE(results);
    EXPECT_TRUE(results->results.empty());
}

// The engine never answers, so both waits can end only by the clock: the sign-in's within 3
// seconds and the sign-out's within 4. Each timeout is logged at info level and the work goes on.
TEST(NetSignIn, TheSignInAndTheSignOutWaitForTheSyncEngineNoLongerThanTheirLimits)
{
    sandbox::Running sandbox;
    kovex::testing::TempFolder folder("net-sync-waits");
    auto const session = folder.path() / "session.bin";
    storage::SyncChannel sync;
    // Unanswered notifiers are kept while the engine lives, so a wait can't end early because its
    // notifier was destroyed.
    FakeSyncEngine engine(sync, {}, FakeSyncEngine::Answers::Never);
    kovex::testing::CapturedLog log("kovex_net");
    core::ManualClock clock;
    auto net = start_service({ sandbox.port(), &clock, folder.path(), &sync, std::make_shared<SocketLog>() });
    // Polls for the newest signal, as the engine records signals on its own thread. The signal
    // shows which wait has begun; the alarm checked after it shows that the time limit is running.
    auto const seen_last = [&](std::string const& name) {
        return eventually([&] {
            auto const signals = engine.signals();
            return !signals.empty() && signals.back() == name;
        });
    };

    ASSERT_TRUE(wait_for<event::SignInRequired>(net.events()));
    send_net_command(net, command::SignIn { demo_email, demo_password });
    ASSERT_TRUE(wait_for<event::VerificationRequired>(net.events()));
    send_net_command(net, command::SubmitVerificationCode { demo_code });
    ASSERT_TRUE(seen_last("Pulled"));
    ASSERT_TRUE(clock.wait_for_alarms(1, 10s));
    clock.advance(3s);
    ASSERT_TRUE(wait_for<event::AccountsLoaded>(net.events()));
    EXPECT_THAT(log.at(spdlog::level::info), Contains("cloud sync: loading settings timed out"));

    send_net_command(net, command::SignOut {});
    ASSERT_TRUE(seen_last("SignOutFlush"));
    ASSERT_TRUE(clock.wait_for_alarms(1, 10s));
    // The flush is still unanswered, so the session must still be stored: it is removed only once
    // the wait is over.
    EXPECT_TRUE(std::filesystem::exists(session));
    clock.advance(4s);
    ASSERT_TRUE(wait_for<event::SignedOut>(net.events()));
    EXPECT_FALSE(std::filesystem::exists(session));
    EXPECT_THAT(log.at(spdlog::level::info), Contains("cloud sync: sign-out flush timed out"));
}

TEST(NetAccounts, FailuresAreRetriedWithGrowingWaits)
{
    sandbox::Running sandbox;
    kovex::testing::TempFolder folder("net-accounts");
    core::ManualClock clock;
    // The sockets' queues are recorded: only the accounts' notices and waits come.
    auto net = start_service({ sandbox.port(), &clock, folder.path(), nullptr, std::make_shared<SocketLog>() });
    // Set before the sign-in so that the first load already meets it. The first two requests for
    // the accounts get a 500 and the third is answered.
    sandbox.post("/__sandbox/fail", { { "path", "/v1/users/me/accounts" }, { "status", 500 }, { "count", 2 } });

    ASSERT_TRUE(wait_for<event::SignInRequired>(net.events()));
    send_net_command(net, command::SignIn { demo_email, demo_password });
    ASSERT_TRUE(wait_for<event::VerificationRequired>(net.events()));
    send_net_command(net, command::SubmitVerificationCode { demo_code });

    std::vector<std::string> notices;
    // Each round takes the notice of one failure and then lets its wait run out: 1 second after
    // the first, 2 after the second, and the third attempt loads the accounts.
    for (auto const wait : { 1s, 2s }) {
        auto notice = wait_for<event::NetNotice>(net.events());
        ASSERT_TRUE(notice);
        notices.push_back(notice->text);
        ASSERT_TRUE(clock.wait_for_alarms(1, 10s));
        clock.advance(wait);
    }
    EXPECT_THAT(notices,
        ElementsAre("accounts load failed: sandbox fault (retrying in 1s)",
            "accounts load failed: sandbox fault (retrying in 2s)"));
    ASSERT_TRUE(wait_for<event::AccountsLoaded>(net.events()));
}

TEST(NetAccounts, SigningOutDuringARetryWaitEndsTheLoading)
{
    sandbox::Running sandbox;
    kovex::testing::TempFolder folder("net-accounts-sign-out");
    core::ManualClock clock;
    auto net = start_service({ sandbox.port(), &clock, folder.path(), nullptr, std::make_shared<SocketLog>() });
    // Only one request fails, so a retry that was still made would succeed and show itself as
    // AccountsLoaded.
    sandbox.post("/__sandbox/fail", { { "path", "/v1/users/me/accounts" }, { "status", 500 }, { "count", 1 } });
    ASSERT_TRUE(wait_for<event::SignInRequired>(net.events()));
    send_net_command(net, command::SignIn { demo_email, demo_password });
    ASSERT_TRUE(wait_for<event::VerificationRequired>(net.events()));
    send_net_command(net, command::SubmitVerificationCode { demo_code });
    ASSERT_TRUE(wait_for<event::NetNotice>(net.events()));
    // The sign-out has to come while the retry is pending; without this it could arrive before the
    // wait had begun.
    ASSERT_TRUE(clock.wait_for_alarms(1, 10s));
    send_net_command(net, command::SignOut {});
    ASSERT_TRUE(wait_for<event::SignedOut>(net.events()));
    // Passes the moment the retry was due, so that a wait left over from the loading would fire
    // now.
    clock.advance(1s);

    std::vector<NetEvent> seen;
    // Here running out of time is the result wanted, so the limit is short: each passing run waits
    // the whole 500 ms.
    EXPECT_FALSE(wait_for<event::AccountsLoaded>(net.events(), &seen, 500ms));
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(seen.empty()) << event_names(seen).front();
    auto const requests = sandbox.get("/__sandbox/received").json();
    // Counts what reached the server as well, since a retry whose result was thrown away would
    // leave no event. The one request is the load that failed.
    EXPECT_EQ(std::count_if(
                  requests.begin(), requests.end(), [](Json const& r) { return r["path"] == "/v1/users/me/accounts"; }),
        1);
}

TEST(NetAccounts, TheAccountSavedWithTheChartStateWinsWhileListed)
{
    sandbox::Running sandbox;
    // Lets the test ask for the account list itself, with this token as bearer, before a service
    // has signed in.
    sandbox.add_token("at-peek");
    // The sandbox lists the live account first and the simulated one second.
    auto const listed = sandbox.get("/v1/users/me/accounts", "at-peek").json()["accounts"];
    auto const live = listed[0]["sterling_account_id"].get<std::string>();
    auto const simulated = listed[1]["sterling_account_id"].get<std::string>();
    struct Case {
        std::string saved;
        std::string picked;
    };
    // The saved simulated account wins over the live one that would be picked by default; GONE-1
    // is not in the list, so the pick falls back to the live account.
    for (auto const& [saved, picked] : std::vector<Case> { { simulated, simulated }, { "GONE-1", live } }) {
        // A new folder for each case: with the session stored by the case before, the service
        // would restore it and SignInRequired would not come.
        kovex::testing::TempFolder folder("net-saved-account");
        auto net = start_service({ sandbox.port(), &core::system_clock(), folder.path(), nullptr, nullptr,
            [saved = saved]() -> std::optional<std::string> { return saved; } });
        ASSERT_TRUE(wait_for<event::SignInRequired>(net.events()));
        send_net_command(net, command::SignIn { demo_email, demo_password });
        ASSERT_TRUE(wait_for<event::VerificationRequired>(net.events()));
        send_net_command(net, command::SubmitVerificationCode { demo_code });
        auto accounts = wait_for<event::AccountsLoaded>(net.events());
        ASSERT_TRUE(accounts);
        EXPECT_EQ(accounts->active_account_id, picked) << saved;
    }
}

TEST(NetAccounts, RetryWaitsDoubleUpToThirtySeconds)
{
    std::vector<long> waits;
    std::chrono::seconds delay = 1s;
    for (int failure = 0; failure < 8; ++failure) {
        // Records the delay before it is stepped, so the list starts with the first wait of 1
        // second. Doubling 16 would give 32, which is held to 30, and 30 stays 30.
        waits.push_back(delay.count());
        delay = next_accounts_retry_delay(delay);
    }
    EXPECT_THAT(waits, ElementsAre(1, 2, 4, 8, 16, 30, 30, 30));
}

} // namespace
} // namespace kovex::net
