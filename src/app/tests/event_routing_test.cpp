// The event dispatcher beyond orders: market data where it is still wanted, rejected symbols,
// trade prints, chat, layout and watchlist notices, cloud restores, news images, sign-in steps,
// accounts and symbol search, and the events of an account no longer selected.
#include "app_state_harness.h"
#include "dispatched_events.h"

#include <kovex/app/state/account_operations.h>
#include <kovex/app/stores/balance_store.h>
#include <kovex/app/stores/dom_store.h>
#include <kovex/app/stores/market_store.h>
#include <kovex/app/stores/news_store.h>
#include <kovex/app/stores/orders_store.h>
#include <kovex/app/stores/pnl_store.h>
#include <kovex/app/stores/positions_store.h>
#include <kovex/app/stores/watchlist_store.h>
#include <kovex/testing/captured_log.h>

#include <gtest/gtest.h>
#include <gui/snapshot.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace kovex::app {
namespace {

using testing::AppHarness;
using testing::called;
using testing::CallLog;
using testing::order;
using testing::orders_snapshot;
using testing::Shown;
using testing::shown;
namespace event = net::event;

// Wanting is judged per symbol and per kind of data, at the moment the event is handled. A
// subscription to a symbol's book doesn't let its quotes or prints through.
TEST(EventDispatcher, MarketDataGoesOnlyWhereItIsStillWanted)
{
    AppHarness harness;
    auto const handle = net::subscription_handle_new(harness.read().subscriptions);
    // Quotes alone are wanted for AAPL and the book alone for MSFT.
    net::subscription_add(handle, { { "AAPL", 0, 1, 0, 0 }, { "MSFT", 0, 0, 1, 0 } });
    core::Quote aapl;
    aapl.symbol = "AAPL";
    aapl.bid = 187.4;
    harness.deliver(event::QuoteUpdate { aapl });
    auto const& market = harness.read(harness.read().market_store);
    ASSERT_TRUE(market_store_quote(market, "AAPL"));

    // The quote stored above has to go and the one sent below must not bring it back, although it
    // was sent by a network that may not have heard of the release yet.
    net::subscription_remove(handle, { { "AAPL", 0, 1, 0, 0 } });
    core::Quote msft;
    msft.symbol = "MSFT";
    msft.bid = 410;
    harness.send(event::QuoteUpdate { aapl });
    harness.send(event::QuoteUpdate { msft });
    harness.send(event::BookUpdate { "MSFT", { net::BookLevel { 41000, 300, 0 } }, {} });
    harness.deliver(event::TradePrints { "MSFT", { net::TradePrint {} }, false });

    EXPECT_FALSE(market_store_quote(market, "AAPL")) << "released";
    EXPECT_FALSE(market_store_quote(market, "MSFT")) << "wanted for its book only";
    auto const& dom = harness.read(harness.read().dom_store);
    EXPECT_TRUE(dom.ladders.contains("MSFT"));
    EXPECT_FALSE(dom.tapes.contains("MSFT"));
    // The flow store is made when prints first reach it, so its absence shows that the unwanted
    // print was dropped before that step.
    EXPECT_FALSE(harness.app().has_global<FlowStoreGlobal>()) << "no prints were wanted";
}

TEST(EventDispatcher, RejectedSymbolsAreNotedForTheBooksStillWanted)
{
    AppHarness harness;
    auto const handle = net::subscription_handle_new(harness.read().subscriptions);
    // ZZZZ has its quotes and book wanted, NOPE its quotes only, and GONE in the rejection below
    // has no subscription. Of the three, just ZZZZ may be noted.
    net::subscription_add(handle, { { "ZZZZ", 0, 1, 1, 0 }, { "NOPE", 0, 1, 0, 0 } });
    harness.deliver(event::SymbolsRejected { { "ZZZZ", "NOPE", "GONE" }, "not entitled" });
    auto const& dom = harness.read(harness.read().dom_store);
    EXPECT_EQ(dom.rejected.size(), 1u) << "quotes alone and unwanted symbols have no level 2 to fail";
    EXPECT_EQ(dom.rejected.at("ZZZZ"), "not entitled");

    // Without this clearing, a symbol once refused would go on showing its old reason beside a
    // working book.
    harness.deliver(event::BookUpdate { "ZZZZ", { net::BookLevel { 100, 1, 0 } }, {} });
    EXPECT_TRUE(dom.rejected.empty()) << "a book that came ends the rejection";
}

// The line belongs to the first quote that is applied, not the first that arrives: TSLA is dropped
// and doesn't use it up, AAPL is logged, and the MSFT and second AAPL quotes stay silent until a
// new sign-in.
TEST(EventDispatcher, TheFirstQuoteAppliedInASessionIsLoggedOnce)
{
    kovex::testing::CapturedLog log("kovex::app");
    auto const logger = core::logger("kovex::app");
    // The line is written at debug level, so the logger is opened up for this test. Its level is
    // kept to be put back at the end.
    auto const level = logger->level();
    logger->set_level(spdlog::level::debug);
    auto quote = [](std::string symbol) {
        core::Quote q;
        q.symbol = std::move(symbol);
        q.bid = 10;
        return event::QuoteUpdate { q };
    };
    // Other debug lines may be written along the way; keeping only those with this prefix lets the
    // test compare the whole list.
    auto first_quote_lines = [&] {
        auto lines = log.at(spdlog::level::debug);
        std::erase_if(lines, [](std::string const& line) { return !line.starts_with("market: first quote"); });
        return lines;
    };

    AppHarness harness;
    auto const handle = net::subscription_handle_new(harness.read().subscriptions);
    net::subscription_add(handle, { { "AAPL", 0, 1, 0, 0 }, { "MSFT", 0, 1, 0, 0 } });
    harness.deliver(event::SignedIn { std::string("trader"), std::string("demo@kovex.example") });
    harness.deliver(quote("TSLA"));
    EXPECT_TRUE(first_quote_lines().empty()) << "a quote no one wants is not applied";
    harness.deliver(quote("AAPL"));
    harness.deliver(quote("MSFT"));
    harness.deliver(quote("AAPL"));
    EXPECT_EQ(first_quote_lines(), std::vector<std::string> { "market: first quote applied (AAPL)" });

    // A sign-out and a new sign-in arm the log line again. The subscriptions are left in place, so
    // MSFT is still wanted and its quote is applied without subscribing anew.
    harness.deliver(event::SignedOut {});
    harness.deliver(event::SignedIn { std::string("trader"), std::string("demo@kovex.example") });
    harness.deliver(quote("MSFT"));
    EXPECT_EQ(first_quote_lines(),
        (std::vector<std::string> { "market: first quote applied (AAPL)", "market: first quote applied (MSFT)" }))
        << "the next session logs its own first quote";
    // The logger is shared by the whole process, and tests that run later would otherwise inherit
    // the debug level.
    logger->set_level(level);
}

TEST(EventDispatcher, TradePrintsGoToTheFlowStoreAndTheTape)
{
    AppHarness harness;
    auto const handle = net::subscription_handle_new(harness.read().subscriptions);
    // Only prints are wanted, which is enough for both the flow store and the tape to be fed.
    net::subscription_add(handle, { { "AAPL", 0, 0, 0, 1 } });
    harness.deliver(event::TradePrints { "AAPL", { net::TradePrint {} }, false });
    ASSERT_TRUE(harness.app().has_global<FlowStoreGlobal>()) << "made on first use";

    // The fake is put in only after the real store has been made on demand. It therefore records
    // just the second event, whose two prints give "AAPL:2".
    harness.app().set_global(FlowStoreGlobal { std::make_shared<testing::FakeFlowStore>(harness.calls) });
    harness.deliver(event::TradePrints { "AAPL", { net::TradePrint {}, net::TradePrint {} }, false });
    EXPECT_TRUE(called(harness, "flow:add_flow_prints:AAPL:2"));
    // The tape lives in another store and isn't affected by the swap: one print from the first
    // event and two from the second make three.
    EXPECT_EQ(harness.read(harness.read().dom_store).tapes.at("AAPL").size(), 3u);
}

TEST(EventDispatcher, ChatEventsGoToARegisteredPanelOnly)
{
    AppHarness harness;
    // With no panel registered the event must be dropped quietly, not fail on a missing global.
    harness.deliver(event::ChatDeleted { "c-1", std::monostate {} });
    EXPECT_TRUE(harness.calls->empty()) << "dropped without a panel";

    harness.app().set_global(ChatPanelGlobal { std::make_shared<testing::FakeChatPanel>(harness.calls) });
    harness.deliver(event::ChatDeleted { "c-2", std::monostate {} });
    // Signing out isn't a chat event, yet a registered panel has to be reset by it.
    harness.deliver(event::SignedOut {});
    EXPECT_TRUE(called(harness, "chat:on_chat_deleted:c-2"));
    EXPECT_TRUE(called(harness, "chat:reset_chat_for_sign_out"));
}

TEST(EventDispatcher, QueuesTheNotificationsOfLayoutsAndWatchlists)
{
    using kit::NotificationKind;
    AppHarness harness;
    harness.deliver(event::LayoutImported { "Morning" });
    // An import that arrives with an empty name is reported as a failure for a layout without
    // widgets, not as "Imported" followed by nothing.
    harness.deliver(event::LayoutImported { "" });
    harness.deliver(event::LayoutImportFailed { "Share code not found" });
    harness.deliver(event::WatchlistUpdateFailed { "HTTP 500" });
    // The notices are compared as one list, so their order must follow that of the events and none
    // may be merged or left out.
    EXPECT_EQ(shown(harness),
        (std::vector<Shown> {
            { "Imported Morning", NotificationKind::Success, NotificationSound::Alert },
            { "Couldn't import the layout: The layout has no widgets", NotificationKind::Error,
                NotificationSound::Beep },
            { "Couldn't import the layout: Share code not found", NotificationKind::Error, NotificationSound::Beep },
            { "Watchlist update failed: HTTP 500", NotificationKind::Error, NotificationSound::Beep },
        }));
    EXPECT_TRUE(called(harness, "main:layout_import_failed"));
}

TEST(EventDispatcher, CloudRestoreNotifiesOnlyWhileSignedIn)
{
    for (bool const signed_in : { false, true }) {
        // Declared ahead of the harness because the callback counts through a reference to it.
        int restores = 0;
        AppHarness harness({ .adjust = [&](AppStateOptions& options) {
            // Stands in for the real restore and reports a fixed outcome, so the difference
            // between the two runs can come only from being signed in.
            options.apply_cloud_restore = [&](event::CloudRestoreApplied const&, gui::App&) {
                ++restores;
                return CloudRestoreOutcome { true, std::nullopt };
            };
        } });
        if (signed_in)
            harness.deliver(event::SignedIn { std::nullopt, std::nullopt });
        harness.deliver(event::CloudRestoreApplied {});
        EXPECT_EQ(restores, 1);
        // The restore is applied and the main view marked for rebuilding in both runs; only the
        // notice depends on the sign-in.
        EXPECT_TRUE(harness.read().rebuild_main_view);
        EXPECT_EQ(harness.notification_texts(),
            signed_in ? std::vector<std::string> { "Restored your settings and layouts from your account." }
                      : std::vector<std::string> {});
    }
}

// A 2 × 1 picture as a PNG file holds it.
std::string png_bytes()
{
    // Two pixels of four bytes, red then blue, fill the eight bytes that a 2 × 1 picture needs.
    gui::Image image { { 2, 1 }, { 255, 0, 0, 255, 0, 0, 255, 255 } };
    // The process id in the name keeps test processes running at the same time from overwriting or
    // removing one another's file.
    auto const path
        = std::filesystem::temp_directory_path() / ("kovex-news-image-" + std::to_string(::getpid()) + ".png");
    EXPECT_TRUE(gui::write_png(image, path.string()));
    std::ifstream in(path, std::ios::binary);
    std::string bytes { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    std::filesystem::remove(path);
    return bytes;
}

// Three outcomes are covered: bytes that decode, bytes marked as PNG that don't, and an answer
// without bytes. The last two must end in the same failed state, so that an image is never left
// loading for good.
TEST(EventDispatcher, NewsImagesAreDecodedOffTheBatchAndFailuresMarkedFailed)
{
    AppHarness harness;
    auto const news = news_store_global(harness.app());
    ASSERT_TRUE(news);
    // The images are requested first, as they would be in use, so the answers meet a store that is
    // waiting for them.
    for (auto const* url : { "https://img/a.png", "https://img/b.png", "https://img/c.png" })
        news->update(
            harness.app(), [&](NewsStore& store, gui::Context<NewsStore>& cx) { request_news_image(store, url, cx); });
    harness.deliver(
        event::NewsImage { "https://img/a.png", net::NewsImageBytes { net::ImageFormat::Png, png_bytes() } });
    harness.deliver(
        event::NewsImage { "https://img/b.png", net::NewsImageBytes { net::ImageFormat::Png, "not a picture" } });
    harness.deliver(event::NewsImage { "https://img/c.png", std::nullopt });

    auto const state = [&](std::string_view url) { return news_image_state(news->read(harness.app()), url); };
    auto const a = state("https://img/a.png");
    // Has to stop the test on failure, because the next line takes the loaded image out of the
    // variant.
    ASSERT_TRUE(a && std::holds_alternative<NewsImageLoaded>(*a));
    // The size comes from the decoded file, so it shows that the picture was really read and not
    // merely marked as loaded.
    EXPECT_EQ(std::get<NewsImageLoaded>(*a).image->size, (gui::Size<int> { 2, 1 }));
    for (auto const* url : { "https://img/b.png", "https://img/c.png" }) {
        auto const failed = state(url);
        EXPECT_TRUE(failed && std::holds_alternative<NewsImageFailed>(*failed)) << url;
    }
}

TEST(EventDispatcher, MarketDataAgeIsKeptAndRedrawsOnce)
{
    AppHarness harness;
    std::size_t redraws = 0;
    auto const watch = harness.app().observe(harness.state, [&](auto const&, gui::App&) { ++redraws; });
    // Sent without running the app, so that this event and the next fall into one batch and cause
    // one redraw. The later value wins even though 80 is less than 120: the age is replaced, not
    // kept at its highest.
    harness.send(event::MarketDataAge { 120 });
    harness.deliver(event::MarketDataAge { 80 });
    EXPECT_EQ(harness.read().market_data_age, 80u);
    EXPECT_EQ(redraws, 1u);
    EXPECT_TRUE(harness.read().pending_notifications.empty());
}

TEST(EventDispatcher, WritesTheLinesOfSignInNoticesAndFailures)
{
    kovex::testing::CapturedLog log("kovex::app");
    AppHarness harness;
    // The address is given here but must not turn up in the log: the expected line holds the role
    // alone. The second sign-in has no role and is written as None.
    harness.deliver(event::SignedIn { "trader", "someone@example.com" });
    harness.deliver(event::SignedIn { std::nullopt, std::nullopt });
    harness.deliver(event::NetNotice { "market WS connected" });
    harness.deliver(event::PositionsLoadFailed { "HTTP 502" });
    harness.deliver(event::NewsSubscriptionFailed { "not allowed" });
    // Whole lists are compared, so an additional line at either level fails the test too.
    EXPECT_EQ(log.at(spdlog::level::info),
        (std::vector<std::string> {
            "logged in (role: Some(\"trader\"))", "logged in (role: None)", "net: market WS connected" }));
    EXPECT_EQ(log.warnings(),
        (std::vector<std::string> { "positions load failed: HTTP 502", "news subscription failed: not allowed" }));
    // The failed load is more than a log line: the store remembers it as well.
    EXPECT_TRUE(harness.read(harness.read().positions_store).load_failed);
}

TEST(EventDispatcher, SignInStepsGoToTheLoginView)
{
    AppHarness harness;
    harness.deliver(event::VerificationRequired {});
    harness.deliver(event::SignInFailed { "Invalid code" });
    harness.deliver(event::SignedIn { "trader", std::nullopt });
    EXPECT_TRUE(harness.read().signed_in);
    harness.deliver(event::SignInRequired {});
    EXPECT_FALSE(harness.read().signed_in);
    // The order matters as well as the calls: the settings learn the user before the main view is
    // told of the sign-in. Requiring a sign-in again clears the flag and brings back the form.
    EXPECT_EQ(*harness.calls,
        (CallLog { "login:show_code_step", "login:show_sign_in_error:Invalid code",
            "settings:set_signed_in_user:trader", "main:on_signed_in", "login:show_sign_in_form" }));
}

TEST(EventDispatcher, AccountsLoadedSelectsTheActiveAccountWithoutACommand)
{
    AppHarness harness;
    // The active account is the second in the list, so a dispatcher that simply took the first
    // would select A1 and fail.
    harness.deliver(event::AccountsLoaded { { { "A1", "A1", false }, { "S1", "S1 (SIM)", true } }, std::string("S1") });
    EXPECT_EQ(harness.read().selected_account, "S1");
    EXPECT_EQ(harness.read().accounts.size(), 2u);
    EXPECT_TRUE(harness.read().account_picker_dirty);
    // The selection came with the event itself, so nothing is sent back to the network to ask for
    // it.
    EXPECT_TRUE(harness.sent_commands().empty());
    EXPECT_EQ(*harness.calls, (CallLog { "settings:set_accounts:2:S1", "main:set_active_account:S1" }));
}

TEST(EventDispatcher, SymbolSearchResultsGoToTheSearchTheMainViewAndTheNames)
{
    AppHarness harness;
    // One event feeds three places: the search gets the results, the main view is told of the
    // query, and the watchlist store keeps the names, so that APP can later be shown as
    // "AppLovin".
    harness.deliver(event::SymbolSearchResults {
        "app", { { "AAPL", "Apple Inc", "stock", "" }, { "APP", "AppLovin", "stock", "" } } });
    EXPECT_EQ(*harness.calls, (CallLog { "search:set_search_results:app:2", "main:route_search_results:app" }));
    EXPECT_EQ(symbol_display_name(harness.read(harness.read().watchlist_store), "APP"), "AppLovin");
}

// Snapshots of the account left behind may still be under way after a switch; they must not
// fill the stores emptied for the new account.
TEST(EventDispatcher, DropsAccountEventsOfAnAccountNoLongerSelected)
{
    AppHarness harness;
    harness.deliver(event::AccountsLoaded { { { "A1", "A1", false }, { "B2", "B2", false } }, std::string("A1") });
    // From here on A1 is the account left behind, and its events are late ones.
    harness.update([](AppState& state, gui::Context<AppState>& cx) { select_account(state, "B2", cx); });

    // The records hold real content, so a snapshot let through by mistake would show in the
    // stores; empty ones would look the same whether dropped or applied.
    core::PositionRecord position;
    position.symbol = "AAPL";
    position.quantity = 10;
    core::AccountBalance balance;
    balance.total_equity = 1000;
    core::PnlSeries series;
    series.interval = core::PnlInterval::FifteenMinutes;
    series.points = { { 1, 2.5 } };
    auto const working = order("o1", core::OrderStatus::New, core::OrderSide::Buy, "AAPL", 10);
    harness.send(event::PositionsSnapshot { { position }, "A1" });
    harness.send(orders_snapshot({ working }, "A1"));
    harness.send(event::BalancesSnapshot { balance, "A1" });
    harness.deliver(event::PnlSnapshot { series, "A1" });

    auto const& state = harness.read();
    EXPECT_TRUE(harness.read(state.positions_store).positions.empty());
    // An empty list alone wouldn't prove much. This flag staying false shows that the store still
    // counts as waiting for its first snapshot.
    EXPECT_FALSE(harness.read(state.positions_store).snapshot_received);
    EXPECT_FALSE(harness.read(state.orders_store).snapshot_received);
    EXPECT_FALSE(harness.read(state.balance_store).balance);
    // A value-initialised array is all false, so no slot may be marked as loaded.
    EXPECT_EQ(harness.read(state.pnl_store).loaded, (std::array<bool, pnl_slot_count> {}));

    // The same records under the selected account's id are taken, which shows that the account
    // alone decided the drops above.
    harness.deliver(event::PositionsSnapshot { { position }, "B2" });
    harness.deliver(orders_snapshot({ working }, "B2"));
    EXPECT_EQ(harness.read(state.positions_store).positions.size(), 1u) << "the selected account's";
    EXPECT_EQ(harness.read(state.orders_store).orders.size(), 1u);
}

} // namespace
} // namespace kovex::app
