// The application state: the order it is built in, the intro's end, the account operations and
// the handling of the views' events.
#include "app_state_harness.h"

#include <kovex/app/events/event_pump.h>
#include <kovex/app/stash/entry_stash.h>
#include <kovex/app/state/account_operations.h>
#include <kovex/app/stores/balance_store.h>
#include <kovex/app/stores/order_history_store.h>
#include <kovex/app/stores/orders_store.h>
#include <kovex/app/stores/pnl_store.h>
#include <kovex/app/stores/positions_store.h>
#include <kovex/app/stores/watchlist_store.h>

#include <gtest/gtest.h>

#include <chrono>

namespace kovex::app {
namespace {

using namespace std::chrono_literals;
using testing::AppHarness;
using testing::CallLog;
namespace event = net::event;

// The label of S1 differs from its id, so a test can tell whether a choice made by label was
// turned into the id. For A1 the two are the same.
net::NetEvent two_accounts(std::string active)
{
    return event::AccountsLoaded { { { "A1", "A1", false }, { "S1", "S1 (SIM)", true } }, std::move(active) };
}

// The account travels with the snapshot, so a test can send one for A1 and later one for S1.
net::NetEvent one_position(std::string account)
{
    core::PositionRecord position;
    position.symbol = "AAPL";
    position.quantity = 10;
    return event::PositionsSnapshot { { position }, std::move(account) };
}

TEST(AppState, StartsTheNetworkFirstAndThePumpAfterEveryView)
{
    // Declared before the harness, as the factories below hold references to both locals and the
    // harness must be destroyed first.
    CallLog order;
    bool stores_before_login = false;
    AppHarness harness({ .adjust = [&](AppStateOptions& options) {
        // Wraps a factory so that its turn is noted before it runs. Port is deduced from the
        // argument, which is why the two views without a fake are passed as typed, empty
        // factories. Those answer nullptr, yet their place in the order is still recorded.
        auto record = [&order]<typename Port>(std::string name, ViewFactory<Port> factory) {
            return ViewFactory<Port>([&order, name, factory](AppState const& state, gui::App& app) {
                order.push_back(name);
                return factory ? factory(state, app) : nullptr;
            });
        };
        // The capture copies the harness's starter before the assignment replaces it. Reading
        // options.start_network inside the lambda instead would make it call itself.
        options.start_network = [&, start = options.start_network] {
            order.push_back("network");
            return start();
        };
        // Copied for the same reason, as the new factory calls the old one.
        auto login = options.views.login_view;
        options.views.login_view = [&, login](AppState const& state, gui::App& app) {
            // Taken while the first view is being made. Looking after the build could not show
            // what existed at this moment.
            stores_before_login = state.market_store && state.dom_store && state.positions_store && state.orders_store
                && state.order_history_store && state.balance_store && state.pnl_store && state.watchlist_store
                && state.news_store && !state.subscriptions;
            order.push_back("login");
            return login(state, app);
        };
        options.views.main_view = record("main", options.views.main_view);
        options.views.symbol_search = record("search", options.views.symbol_search);
        options.views.connection_indicator = record("indicator", ViewFactory<ConnectionIndicatorPort> {});
        options.views.market_status_pill = record("pill", ViewFactory<MarketStatusPillPort> {});
        options.views.settings_view = record("settings", options.views.settings_view);
        // Notes the turn and then starts the real pump, so the harness still handles events.
        options.start_event_pump = [&](gui::WeakEntity<AppState> state, net::NetHandle net, gui::App& app) {
            order.push_back("pump");
            return run_event_pump(std::move(state), std::move(net), app);
        };
    } });
    // The whole list is compared, so a step that is missing, repeated or out of place fails the
    // test.
    EXPECT_EQ(order, (CallLog { "network", "login", "main", "search", "indicator", "pill", "settings", "pump" }));
    EXPECT_TRUE(stores_before_login) << "the stores, and not yet the registry, exist when the first view is made";
    EXPECT_TRUE(harness.sent_commands().empty()) << "building sends nothing";
    EXPECT_EQ(harness.read().intro_phase, IntroPhase::Shown);
}

// The first case signs in at 400 ms, before the minimum: the clock moves on by 1850 - 400 - 1 =
// 1449 ms to 1849 ms, where the intro is still shown, and 1 ms later it fades. The second signs in
// at 3 s, past the minimum, and fades at once.
TEST(AppState, TheIntroFadesAtTheEarliestAfterItsMinimumAndOnlyOnce)
{
    struct Case {
        gui::Duration signed_in_at;
        gui::Duration fade_at;
    };
    // Each case gets its own harness, so its clock starts again from gui::Instant {}.
    for (auto const [signed_in_at, fade_at] : { Case { 400ms, 1850ms }, Case { 3s, 3s } }) {
        AppHarness harness;
        harness.test.advance_clock(signed_in_at);
        harness.deliver(event::SignedIn { std::nullopt, std::nullopt });
        // Skipped for the 3 s case, which has no wait between signing in and fading.
        if (fade_at > signed_in_at) {
            harness.test.advance_clock(fade_at - signed_in_at - 1ms);
            EXPECT_EQ(harness.read().intro_phase, IntroPhase::Shown);
            harness.test.advance_clock(1ms);
        }
        EXPECT_EQ(harness.read().intro_phase, IntroPhase::Fading) << signed_in_at.count();
        auto const faded_at = harness.read().intro_fade_started;
        EXPECT_EQ(faded_at, gui::Instant {} + fade_at);
        // The fade takes 350 ms: after 349 ms it is still running, and one more ends it.
        harness.test.advance_clock(349ms);
        EXPECT_EQ(harness.read().intro_phase, IntroPhase::Fading);
        harness.test.advance_clock(1ms);
        EXPECT_EQ(harness.read().intro_phase, IntroPhase::Gone);

        // Going back to the sign-in form must not bring the intro back. The 5 s are longer than
        // the minimum and the fade together, so a second run would have changed the start time by
        // then.
        harness.deliver(event::SignInRequired {});
        harness.test.advance_clock(5s);
        EXPECT_FALSE(harness.read().signed_in);
        EXPECT_EQ(harness.read().intro_phase, IntroPhase::Gone);
        EXPECT_EQ(harness.read().intro_fade_started, faded_at) << "dismissed once";
    }
}

// The two equal A1 entries both stay, so a label's position is also its account's position in the
// list.
TEST(AccountChoiceLabels, OneDisplayNamePerAccountInTheirOrder)
{
    EXPECT_TRUE(account_choice_labels({}).empty());
    std::vector<core::AccountListEntry> const accounts {
        { "B2", "B2 (SIM)", true },
        { "A1", "A1", false },
        { "A1", "A1", false },
    };
    EXPECT_EQ(account_choice_labels(accounts), (std::vector<std::string> { "B2 (SIM)", "A1", "A1" }));
}

TEST(AppState, ChoosingTheSelectedAccountAgainChangesNothing)
{
    AppHarness harness;
    harness.deliver(two_accounts("A1"));
    harness.deliver(one_position("A1"));
    // Drops what loading the account recorded, so the empty log at the end speaks of the two
    // choices only.
    harness.calls->clear();
    // The picker reports the label it shows.
    harness.read().account_picker.update(harness.app(),
        [](kit::SelectState&, gui::Context<kit::SelectState>& cx) { cx.emit(kit::SelectChanged { "A1" }); });
    // A label that matches no account is ignored too: it neither clears the selection nor sends a
    // command.
    harness.update([](AppState& state, gui::Context<AppState>& cx) { select_account(state, "no such label", cx); });
    harness.test.run_until_parked();
    // Nothing was read from the queue before, so this also covers the two deliveries.
    EXPECT_TRUE(harness.sent_commands().empty());
    // The position is still there, so the stores were not emptied on the way.
    EXPECT_EQ(harness.read(harness.read().positions_store).positions.size(), 1u);
    EXPECT_TRUE(harness.calls->empty());
}

TEST(AppState, TheAccountStoresAskForTheSelectedAccountAgainWithoutEmptyingIt)
{
    AppHarness harness;
    auto reload_each = [&] {
        auto const& state = harness.read();
        // The functions are copied out first, so running one cannot disturb the list being walked,
        // even if it changes its store.
        std::vector<AccountReload> reloads { harness.read(state.positions_store).reload,
            harness.read(state.orders_store).reload, harness.read(state.watchlist_store).reload };
        for (auto const& reload : reloads) {
            ASSERT_TRUE(reload);
            reload();
        }
        harness.test.run_until_parked();
    };
    reload_each();
    EXPECT_EQ(harness.sent_commands(),
        (std::vector<std::string> { "ReconnectSockets", "ReconnectSockets", "ReconnectSockets" }))
        << "without an account the sockets connect afresh";

    harness.deliver(two_accounts("A1"));
    harness.deliver(one_position("A1"));
    // Empties the queue, so the three commands counted below come from the reloads.
    harness.take_commands();
    reload_each();
    auto const commands = harness.take_commands();
    ASSERT_EQ(commands.size(), 3u);
    // With an account selected, each store asks by selecting that account again instead of
    // reconnecting. std::get throws on another kind of command, which fails the test as well.
    for (auto const& command : commands)
        EXPECT_EQ(std::get<net::command::SelectAccount>(command).account_id, "A1");
    EXPECT_EQ(harness.read().selected_account, "A1");
    EXPECT_EQ(harness.read(harness.read().positions_store).positions.size(), 1u) << "kept until the answers come";
}

// Fills the stores and the stash first, so that finding them empty afterwards is the work of the
// switch and not just their starting state.
TEST(AppState, ChoosingAnotherAccountEmptiesItsStoresAndSelectsIt)
{
    AppHarness harness;
    harness.deliver(two_accounts("A1"));
    harness.deliver(one_position("A1"));
    harness.deliver(event::OrdersSnapshot { {}, "A1" });
    harness.deliver(event::BalancesSnapshot { {}, "A1" });
    harness.deliver(event::PnlSnapshot { {}, "A1" });
    // Uses the generation the store holds at this moment, as a fixed number might not match it.
    harness.deliver(event::OrderHistoryPage { {}, harness.read(harness.read().order_history_store).generation, 0, 0 });
    core::EntryRow row;
    row.id = 1;
    // The stash belongs to the App and not to the state, so the switch has to clear it separately
    // from the stores.
    stash_sent_row(entry_stash(harness.app()), entry_panel::Primary {}, 77, row, core::Grouping::Single, {});
    harness.calls->clear();
    // The picker knows labels only. "S1 (SIM)" has to be looked up in the account list, and the
    // command below carries the id, S1.
    harness.read().account_picker.update(harness.app(),
        [](kit::SelectState&, gui::Context<kit::SelectState>& cx) { cx.emit(kit::SelectChanged { "S1 (SIM)" }); });
    harness.test.run_until_parked();

    auto commands = harness.take_commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(std::get<net::command::SelectAccount>(commands[0]).account_id, "S1");
    EXPECT_EQ(harness.read().selected_account, "S1");
    EXPECT_TRUE(harness.read(harness.read().positions_store).positions.empty());
    // The flags matter besides the empty list: they tell "no answer yet" from "an answer with no
    // positions".
    EXPECT_FALSE(harness.read(harness.read().positions_store).snapshot_received);
    EXPECT_FALSE(harness.read(harness.read().orders_store).snapshot_received);
    EXPECT_FALSE(harness.read(harness.read().balance_store).balance);
    EXPECT_FALSE(harness.read(harness.read().pnl_store).loaded[0]);
    EXPECT_FALSE(harness.read(harness.read().order_history_store).loaded);
    EXPECT_TRUE(entry_stash(harness.app()).sent.empty()) << "the previous account's requests are forgotten";
    // The order is part of the check: the main view learns of the account before its order entry
    // views are refreshed, and the settings get the list of two with S1 selected last.
    EXPECT_EQ(*harness.calls,
        (CallLog { "main:set_active_account:S1", "main:refresh_order_entry_views", "settings:set_accounts:2:S1" }));

    // The new account's snapshot starts from the emptied store.
    harness.deliver(one_position("S1"));
    // One and not two: nothing of A1's position is left beside the new one.
    EXPECT_EQ(harness.read(harness.read().positions_store).positions.size(), 1u);
}

TEST(AppState, SigningOutClosesTheSettingsAndForgetsTheAccounts)
{
    AppHarness harness;
    harness.deliver(event::SignedIn { std::nullopt, std::nullopt });
    harness.deliver(two_accounts("A1"));
    harness.deliver(one_position("A1"));
    harness.update([](AppState& state, gui::Context<AppState>&) { state.settings_open = true; });
    harness.calls->clear();
    // Goes through the handler the state subscribed while it was built, as a click in the settings
    // would.
    harness.settings->emit(harness.app(), settings_event::SignOut {});
    harness.test.run_until_parked();

    auto const& state = harness.read();
    EXPECT_FALSE(state.settings_open);
    EXPECT_FALSE(state.signed_in);
    EXPECT_TRUE(state.accounts.empty());
    EXPECT_FALSE(state.selected_account);
    // Raised so that the picker is made again without the forgotten accounts.
    EXPECT_TRUE(state.account_picker_dirty);
    EXPECT_TRUE(harness.read(state.positions_store).positions.empty());
    EXPECT_EQ(harness.sent_commands(), (std::vector<std::string> { "SignOut" }));
    // The login is reset last, after the main view has dropped its account. Unlike a change of
    // account, signing out sends no list to the settings.
    EXPECT_EQ(*harness.calls,
        (CallLog { "main:on_signed_out", "main:set_active_account:none", "main:refresh_order_entry_views",
            "login:reset_login" }));
}

// Calls sign_out directly instead of through the settings' event, so closing the page must be part
// of signing out itself. The checks follow with no further run of the App.
TEST(AppState, SigningOutFromAnywhereClosesTheSettingsPage)
{
    AppHarness harness;
    harness.deliver(event::SignedIn { std::nullopt, std::nullopt });
    harness.update([](AppState& state, gui::Context<AppState>& cx) {
        state.settings_open = true;
        sign_out(state, cx);
    });
    EXPECT_FALSE(harness.read().settings_open);
    EXPECT_FALSE(harness.read().signed_in);
}

TEST(AppState, ASignOutTheServerEndedForgetsTheAccountsToo)
{
    AppHarness harness;
    harness.deliver(event::SignedIn { std::nullopt, std::nullopt });
    harness.deliver(two_accounts("A1"));
    // Lowered by hand, so that finding it raised below is the sign-out's doing.
    harness.update([](AppState& state, gui::Context<AppState>&) { state.account_picker_dirty = false; });
    // Arrives from the network with no request from the user, and must clear the same account
    // data.
    harness.deliver(event::SignedOut {});
    EXPECT_TRUE(harness.read().accounts.empty());
    EXPECT_FALSE(harness.read().selected_account);
    EXPECT_TRUE(harness.read().account_picker_dirty);
    EXPECT_FALSE(harness.read().signed_in);
}

TEST(AppState, HandlesTheSettingsViewsEvents)
{
    AppHarness harness;
    harness.deliver(two_accounts("A1"));
    // Both flags are set to the opposite of what is expected, so each check needs a real change.
    harness.update([](AppState& state, gui::Context<AppState>&) {
        state.settings_open = true;
        state.account_picker_dirty = false;
    });
    harness.calls->clear();
    // The three events are emitted back to back; the log below shows the account's calls before
    // those of the order defaults.
    harness.settings->emit(harness.app(), settings_event::SelectAccount { "S1 (SIM)" });
    harness.settings->emit(harness.app(), settings_event::OrderDefaultsChanged { 1 });
    harness.settings->emit(harness.app(), settings_event::Close {});
    harness.test.run_until_parked();

    EXPECT_EQ(harness.read().selected_account, "S1");
    EXPECT_TRUE(harness.read().account_picker_dirty);
    EXPECT_FALSE(harness.read().settings_open);
    // Only the choice of account reaches the network. The order defaults go to the main view, and
    // closing the page records no call.
    EXPECT_EQ(harness.sent_commands(), (std::vector<std::string> { "SelectAccount" }));
    EXPECT_EQ(*harness.calls,
        (CallLog { "main:set_active_account:S1", "main:refresh_order_entry_views", "settings:set_accounts:2:S1",
            "main:apply_order_defaults:1" }));
}

TEST(AppState, HandlesTheMainViewsAndTheSearchsEvents)
{
    AppHarness harness;
    harness.main_view->emit(harness.app(), main_view_event::DockPresetLoaded { "Morning", "SPY" });
    // The fake's open is still false here, so this reset must not reach the search.
    harness.main_view->emit(harness.app(), main_view_event::ResetSymbolSearch {});
    harness.test.run_until_parked();
    // The preset has not touched a view either: it only leaves the rebuild flag, the symbol and a
    // notification in the state, which are checked below.
    EXPECT_TRUE(harness.calls->empty()) << "a closed search is left alone";
    harness.symbol_search->open = true;
    harness.main_view->emit(harness.app(), main_view_event::ResetSymbolSearch {});
    // The chosen symbol goes straight to the primary views. It does not replace the SPY still
    // pending from the preset.
    harness.symbol_search->choose(harness.app(), "NVDA");
    harness.test.run_until_parked();

    auto const& state = harness.read();
    EXPECT_TRUE(state.rebuild_main_view);
    EXPECT_EQ(state.pending_primary_symbol, "SPY");
    ASSERT_EQ(state.pending_notifications.size(), 1u);
    EXPECT_EQ(state.pending_notifications[0].notification.message, "Loaded the \u201cMorning\u201d Dock preset.");
    EXPECT_EQ(state.pending_notifications[0].notification.kind, kit::NotificationKind::Info);
    EXPECT_EQ(state.pending_notifications[0].sound, NotificationSound::Silent);
    // One reset for two events: only the one sent while the search was open got through.
    EXPECT_EQ(*harness.calls, (CallLog { "search:reset_symbol_search", "main:feed_primary_views:NVDA" }));
}

// The log is not cleared first, so the pair of calls is everything since the build: leaving and
// coming back close the searches once, not twice. The fake's open stays false throughout, so this
// path resets a closed search too, unlike the main view's event.
TEST(AppState, LeavingTheMainWindowClosesTheSearches)
{
    AppHarness harness;
    harness.window.set_window_active(false);
    harness.test.run_until_parked();
    harness.window.set_window_active(true);
    harness.test.run_until_parked();
    EXPECT_EQ(*harness.calls, (CallLog { "search:reset_symbol_search", "main:dismiss_widget_searches" }));
}

} // namespace
} // namespace kovex::app
