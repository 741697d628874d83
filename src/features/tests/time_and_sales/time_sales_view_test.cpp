// The time-and-sales widget over a depth store: rows by tape revision, pause, the keyboard
// cursor, staging, copy and the column move.

#include <kovex/app/stores/dom_store.h>
#include <kovex/core/clock.h>
#include <kovex/features/time_and_sales/time_sales_view.h>
#include <kovex/net/subscriptions.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gui/elements/div.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace kovex::features::time_and_sales {
namespace {

// Drives the time-and-sales widget end to end: prints go into a depth store, the view observes it
// and refills its table, and the tests read that table or the events and network commands that
// came out. The harness owns the app, the store, the view and a registry that records commands
// instead of sending them. Prints are followed by a run until the app settles, so rows can be
// checked right after. Actions go through the view's update, as shortcuts by name or as direct
// calls.
class Tape {
public:
    explicit Tape(storage::PrefsStore* prefs = nullptr)
    {
        window = &t.app().open_window(gui::Size<float> { 400, 600 });
        view = new_time_sales_view(
            TimeSalesSetup { "SPY", net::subscription_handle_new(registry), dom, prefs, std::nullopt }, *window,
            t.app());
        // Subscribing needs the view, so it comes after the view is made. The events are kept in
        // the order they were emitted.
        listening = t.app().subscribe<TimeSalesEvent>(view,
            [this](gui::Entity<TimeSalesView>, TimeSalesEvent const& event, gui::App&) { events.push_back(event); });
    }

    // Prices are given oldest first, and each print takes the next sequence number. The count runs
    // on over calls and symbols, so no two prints share a number, which the cursor relies on to
    // find its own.
    void prints(std::vector<double> prices, std::string symbol = "SPY")
    {
        std::vector<net::TradePrint> batch;
        for (auto const price : prices) {
            net::TradePrint p;
            p.price = price;
            p.size = 100;
            p.seq = ++seq;
            p.time = "09:30:01";
            p.date = "2024-03-05";
            batch.push_back(p);
        }
        dom.update(t.app(), [&](app::DomStore& store, gui::Context<app::DomStore>& cx) {
            app::apply_trade_prints(store, symbol, std::move(batch), app::PrintBatch::Live, cx);
        });
        t.run_until_parked();
    }

    // Hands back what the step returned, which is how run learns whether an action was taken.
    template<typename F>
    decltype(auto) act(F&& fn)
    {
        return view.update(t.app(), std::forward<F>(fn));
    }
    bool run(std::string_view action)
    {
        return act([&](TimeSalesView& v, auto& cx) { return run_time_sales_shortcut(v, action, *window, cx); });
    }
    // Reads the view's current table, so call it again after each step rather than keeping the
    // reference.
    TimeSalesTable const& table() { return time_sales_table(view.read(t.app()), t.app()); }

    // Members are built in this order and destroyed in reverse. The registry's callback writes to
    // this list, so the list must come first; likewise the app must precede the store made from
    // it.
    std::vector<net::NetCommand> sent;
    std::shared_ptr<net::SubscriptionRegistry> registry
        = net::subscription_registry_new([this](net::NetCommand command) { sent.push_back(std::move(command)); });
    gui::TestApp t;
    gui::Window* window { nullptr };
    gui::Entity<app::DomStore> dom { t.app().new_entity(app::new_dom_store()) };
    gui::Entity<TimeSalesView> view;
    std::vector<TimeSalesEvent> events;
    gui::Subscription listening;
    std::uint32_t seq { 0 };
};

// Equal prices still make separate rows. Row 1 is the first 10.05, up from 10.00; row 0 repeats
// it.
TEST(TimeSalesView, FillsFromTheTapeAndSubscribesTradePrints)
{
    Tape tape;
    EXPECT_TRUE(tape.table().rows.empty());
    tape.prints({ 10.00 });
    tape.prints({ 10.05 });
    tape.prints({ 10.05 });
    ASSERT_EQ(tape.table().rows.size(), 3U);
    EXPECT_EQ(tape.table().rows[1].direction, TickDirection::Up);
    auto const refreshes = tape.view.read(tape.t.app()).refreshes;
    tape.prints({ 1 }, "QQQ"); // another symbol's tape moves: no refresh
    EXPECT_EQ(tape.view.read(tape.t.app()).refreshes, refreshes);
    // One matching entry in any delta is enough: SPY with trades wanted and the book not.
    bool trades = false;
    for (auto const& command : tape.sent)
        if (auto const* delta = std::get_if<net::command::SubscriptionDelta>(&command))
            for (auto const& entry : delta->entries)
                trades |= entry.symbol == "SPY" && entry.trades == 1 && entry.book == 0;
    EXPECT_TRUE(trades);
}

// Prints that arrive during a pause are held back, not lost: the row for 11 appears once the pause
// ends.
TEST(TimeSalesView, PauseFreezesTheRows)
{
    Tape tape;
    tape.prints({ 10 });
    EXPECT_TRUE(tape.run("toggle_pause"));
    tape.prints({ 11 });
    EXPECT_EQ(tape.table().rows.size(), 1U);
    EXPECT_TRUE(tape.run("toggle_pause"));
    EXPECT_EQ(tape.table().rows.size(), 2U);
}

// The lock puts the cursor on the newest print, 12, and one step older moves it to 11. When 13
// arrives, 11 slides from row 1 to row 2 and the cursor goes with it, so the staged price and the
// copied line are both 11.
TEST(TimeSalesView, TheCursorFollowsItsPrintUnderTheLock)
{
    Tape tape;
    tape.prints({ 10, 11, 12 });
    EXPECT_EQ(tape.table().selected, std::nullopt);
    tape.act([](TimeSalesView& v, auto& cx) { set_time_sales_keyboard_lock(v, true, cx); });
    EXPECT_EQ(tape.table().selected, 0U);
    // Already on the newest print, so there is nowhere to jump and the action reports false.
    EXPECT_FALSE(tape.run("jump_latest"));
    EXPECT_TRUE(tape.run("print_older"));
    EXPECT_EQ(tape.table().selected, 1U);
    tape.prints({ 13 });
    EXPECT_EQ(tape.table().selected, 2U);
    EXPECT_TRUE(tape.run("stage_buy"));
    ASSERT_EQ(tape.events.size(), 1U);
    // The intent is a variant inside the event's variant, so it is unwrapped twice, each time with
    // a check before the pointer is used.
    auto const* intent = std::get_if<order_ticket::TicketIntent>(&tape.events[0]);
    ASSERT_NE(intent, nullptr);
    auto const* stage = std::get_if<order_ticket::intent::StageOrder>(intent);
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->price, tape.table().rows[2].price);
    EXPECT_EQ(stage->symbol, "SPY");
    EXPECT_TRUE(stage->may_route_to_entry) << "a linked order entry may take it";
    EXPECT_TRUE(tape.run("copy_print"));
    EXPECT_EQ(tape.t.app().read_from_clipboard(), "2024-03-05 09:30:01\t11.00\t100");
    tape.act([](TimeSalesView& v, auto& cx) { set_time_sales_keyboard_lock(v, false, cx); });
    EXPECT_EQ(tape.table().selected, std::nullopt);
    // Without the lock there is no cursor and so no print to copy.
    EXPECT_FALSE(tape.run("copy_print"));
    EXPECT_FALSE(tape.run("no_such_action"));
}

// Setting the same symbol again must leave the pause alone; only a real change ends it. The rows
// are then empty because QQQ has had no prints.
TEST(TimeSalesView, AnotherSymbolEndsThePauseAndTheCursor)
{
    Tape tape;
    tape.prints({ 10 });
    tape.run("toggle_pause");
    tape.act([](TimeSalesView& v, auto& cx) { set_time_sales_symbol(v, "SPY", cx); });
    EXPECT_TRUE(tape.view.read(tape.t.app()).paused);
    tape.act([](TimeSalesView& v, auto& cx) { set_time_sales_symbol(v, "QQQ", cx); });
    EXPECT_FALSE(tape.view.read(tape.t.app()).paused);
    EXPECT_TRUE(tape.table().rows.empty());
}

// The columns start as time, price, size. Moving index 2 to 0 shifts the other two right without
// swapping them, and index 5, past the end, changes nothing.
TEST(TimeSalesView, ColumnMovesKeepTheirOrder)
{
    Tape tape;
    tape.act([](TimeSalesView& v, auto& cx) { move_tape_column(v, 2, 0, cx); });
    EXPECT_EQ(
        tape.table().columns, (std::vector<TapeColumn> { TapeColumn::Size, TapeColumn::Time, TapeColumn::Price }));
    tape.act([](TimeSalesView& v, auto& cx) { move_tape_column(v, 5, 0, cx); });
    EXPECT_EQ(tape.table().columns.front(), TapeColumn::Size);
}

// The indexes count the shown columns only, while the saved list holds the hidden one too. Here
// shown index 1 is Size, at place 2 of the saved list.
TEST(TimeSalesView, AColumnMovedOverAHiddenOneKeepsTheHiddenOneInItsPlace)
{
    auto constexpr Time = TapeColumn::Time;
    auto constexpr Price = TapeColumn::Price;
    auto constexpr Size = TapeColumn::Size;
    // Price is hidden between Time and Size: the table shows Time, Size.
    storage::TapeColumnList const start { { Time, true }, { Price, false }, { Size, true } };
    struct Case {
        char const* name;
        std::size_t from;
        std::size_t to;
        storage::TapeColumnList saved;
        std::vector<TapeColumn> shown;
    };
    // Moving left puts the column just before its target: Size goes ahead of Time, and Price stays
    // behind Time. Moving right puts it just after: Time follows Size, which leaves Price first.
    std::vector<Case> const cases {
        { "the right one onto the left", 1, 0, { { Size, true }, { Time, true }, { Price, false } }, { Size, Time } },
        { "the left one onto the right", 0, 1, { { Price, false }, { Size, true }, { Time, true } }, { Size, Time } },
        { "onto itself", 1, 1, start, { Time, Size } },
        { "from past the shown columns", 2, 0, start, { Time, Size } },
    };
    for (auto const& c : cases) {
        core::SystemClock clock;
        // The path function returns nothing, so the store has no file location. It keeps to the
        // clock passed by pointer, which is therefore declared before it.
        storage::PrefsStore prefs { storage::PrefsStoreOptions {
            [] { return std::optional<std::filesystem::path>(); }, {}, &clock } };
        // The columns are saved before the view is made, so that it starts out with Price hidden.
        storage::set_tape_columns(start, prefs);
        Tape tape(&prefs);
        tape.act([&](TimeSalesView& v, auto& cx) { move_tape_column(v, c.from, c.to, cx); });
        // The saved list and the shown columns are checked apart, as a hidden column out of place
        // would not be seen in the table.
        EXPECT_EQ(storage::prefs_tape_columns(prefs), c.saved) << c.name;
        EXPECT_EQ(tape.table().columns, c.shown) << c.name;
    }
}

} // namespace
} // namespace kovex::features::time_and_sales
