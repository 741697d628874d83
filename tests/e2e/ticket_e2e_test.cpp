// The whole trade through the real windows: after the sign-in, a watchlist row's menu opens the
// order ticket in its own window (the host setting's default) or, when the user chose it, in the
// sidebar; a quantity and a limit price are typed, the order is reviewed and confirmed, and it
// reaches the sandbox once while the ticket shows that it was placed. The floating ticket, pinned
// so that it stays after placing, then goes back into the sidebar by its dock button. A working
// order edited from the Orders panel is replaced and shown working at its new price, the ticket
// then names those terms as working, and a second update goes from them. Pictures of
// the form, the review and the result are kept among the artefacts. The same order is also
// reviewed, taken back and placed with the keyboard alone, after a bracket: the focus ring's keys
// reach the watchlist, whose own keys stage the next order, a single one with no exits, its
// quantity holding the focus.
#include "child_process.h"
#include "demo_sign_in.h"
#include "sandbox_book.h"
#include "terminal_desktop.h"

#include <orders.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

namespace kovex::e2e {
namespace {

using namespace std::chrono_literals;

// The orders in the book at a limit price as the book writes it ("10.25", the one the test
// places at, by default).
std::size_t orders_at_price(std::string const& book, std::string const& limit = "10.25")
{
    std::regex const price(R"re("price"\s*:\s*)re" + std::regex_replace(limit, std::regex("\\."), "\\.") + R"re(\b)re");
    return static_cast<std::size_t>(
        std::distance(std::sregex_iterator(book.begin(), book.end(), price), std::sregex_iterator()));
}

// The ticket's own window while it is on screen.
std::optional<std::string> ticket_window(TerminalDesktop const& desktop)
{
    std::istringstream lines(desktop.xdotool("search --onlyvisible --name '^Order Ticket$'"));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            return line;
    return std::nullopt;
}

// What the trade is driven through: the window the ticket shows in and the terminal's log.
class TicketTrade {
public:
    TicketTrade(TerminalDesktop& desktop, ChildProcess& terminal)
        : m_desktop(desktop)
        , m_terminal(terminal)
    {
    }

    // The window whose points the ticket's probes log from now on.
    void show_in(WindowGeometry frame) { m_frame = frame; }

    void click(std::pair<int, int> point, int button = 1) const
    {
        m_desktop.xdotool("mousemove " + std::to_string(m_frame.x + point.first) + " "
            + std::to_string(m_frame.y + point.second) + " click " + std::to_string(button));
    }

    // The point of a probe's label logged after `since` characters of the log, once it is there.
    std::optional<std::pair<int, int>> wait_for(std::string const& label, std::size_t since = 0) const
    {
        std::optional<std::pair<int, int>> found;
        wait_until(15s, [&] {
            auto const log = m_terminal.err();
            found = last_logged_position(log.substr(std::min(since, log.size())), label);
            return found.has_value();
        });
        return found;
    }

    // Types the quantity and the limit price, reviews and confirms; nothing at the price reaches
    // the sandbox before the confirmation. The pictures are named after `pictures`.
    ::testing::AssertionResult confirm_order(std::string const& limit, std::string const& pictures) const
    {
        auto const quantity = wait_for("order ticket oet-qty");
        if (!quantity)
            return ::testing::AssertionFailure() << "no quantity field: " << m_terminal.err();
        // The fields stand still once the window or the sidebar has settled.
        std::this_thread::sleep_for(1500ms);
        click(*last_logged_position(m_terminal.err(), "order ticket oet-qty"));
        m_desktop.xdotool("key ctrl+a");
        m_desktop.xdotool("type --delay 60 '3'");
        auto const price = last_logged_position(m_terminal.err(), "order ticket oet-price");
        if (!price)
            return ::testing::AssertionFailure() << "a limit order has a price field";
        click(*price);
        m_desktop.xdotool("key ctrl+a");
        m_desktop.xdotool("type --delay 60 '" + limit + "'");
        // Tab takes the focus on to the main button: the fields' key hints go, and the button
        // stands where the click finds it.
        m_desktop.xdotool("key Tab");
        std::this_thread::sleep_for(700ms);
        EXPECT_TRUE(m_desktop.screenshot(m_desktop.artefact(pictures + "-form.png")));

        auto const submit = last_logged_position(m_terminal.err(), "order ticket oet-submit");
        if (!submit)
            return ::testing::AssertionFailure() << "no submit button";
        click(*submit);
        auto const confirm = wait_for("order ticket oet-confirm");
        if (!confirm)
            return ::testing::AssertionFailure() << "no review: " << m_terminal.err();
        std::this_thread::sleep_for(1s);
        EXPECT_TRUE(m_desktop.screenshot(m_desktop.artefact(pictures + "-review.png")));
        if (orders_at_price(sandbox_orders(), limit) != 0)
            return ::testing::AssertionFailure() << "an order was sent before the confirmation";
        click(*last_logged_position(m_terminal.err(), "order ticket oet-confirm"));
        return ::testing::AssertionSuccess();
    }

    // Keys alone, from the quantity that holds the focus: the quantity, Tab on to the price, the
    // price, Tab on to Review. The form's picture is named `picture`.
    void type_by_keys(std::string const& quantity, std::string const& limit, std::string const& picture) const
    {
        m_desktop.xdotool("key ctrl+a");
        m_desktop.xdotool("type --delay 60 '" + quantity + "'");
        m_desktop.xdotool("key Tab");
        m_desktop.xdotool("key ctrl+a");
        m_desktop.xdotool("type --delay 60 '" + limit + "'");
        m_desktop.xdotool("key Tab");
        std::this_thread::sleep_for(500ms);
        EXPECT_TRUE(m_desktop.screenshot(m_desktop.artefact(picture)));
    }

    // confirm_order at 10.25; the order reaches the sandbox once. The pictures are named after
    // `host`.
    ::testing::AssertionResult place(std::string const& host) const
    {
        if (auto const confirmed = confirm_order("10.25", "ticket-" + host); !confirmed)
            return confirmed;
        std::string book;
        if (!wait_until(15s, [&] {
                book = sandbox_orders();
                return orders_at_price(book) > 0;
            }))
            return ::testing::AssertionFailure() << "the order never reached the sandbox: " << book << "\n"
                                                 << m_terminal.err();
        std::this_thread::sleep_for(2s);
        book = sandbox_orders();
        if (orders_at_price(book) != 1)
            return ::testing::AssertionFailure() << "not placed once: " << book;
        EXPECT_TRUE(m_desktop.screenshot(m_desktop.artefact("ticket-" + host + "-result.png")));
        return ::testing::AssertionSuccess();
    }

private:
    TerminalDesktop& m_desktop;
    ChildProcess& m_terminal;
    WindowGeometry m_frame;
};

// Stages a watchlist row's Buy through the row's menu in the main window.
::testing::AssertionResult stage_watchlist_row(TerminalDesktop& desktop, LaunchedTerminal& launched, TicketTrade& trade)
{
    auto& terminal = *launched.launcher;
    auto const frame = desktop.geometry(launched.window);
    if (!frame)
        return ::testing::AssertionFailure() << "no main window geometry";
    trade.show_in(*frame);
    // The row above the add row is a symbol's row in either row height; its menu's Buy stages it.
    auto const add_row = last_logged_position(terminal.err(), "watchlist add row");
    if (!add_row)
        return ::testing::AssertionFailure() << "the add row was never drawn";
    trade.click({ add_row->first, add_row->second - 24 }, 3);
    auto const buy = trade.wait_for("watchlist row menu buy");
    if (!buy)
        return ::testing::AssertionFailure() << "no row menu: " << terminal.err();
    std::this_thread::sleep_for(500ms);
    trade.click(*last_logged_position(terminal.err(), "watchlist row menu buy"));
    return ::testing::AssertionSuccess();
}

// Signs in and stages a watchlist row's Buy through the row's menu in the main window.
::testing::AssertionResult stage_from_watchlist(
    TerminalDesktop& desktop, LaunchedTerminal& launched, TicketTrade& trade)
{
    auto& terminal = *launched.launcher;
    if (!sign_in_demo_user(desktop, terminal, launched.window, false))
        return ::testing::AssertionFailure() << "no sign-in";
    if (!wait_until(30s, [&] { return terminal.err().find("watchlist shows 4 symbol(s)") != std::string::npos; }))
        return ::testing::AssertionFailure() << "no watchlist: " << terminal.err();
    std::this_thread::sleep_for(2s);
    return stage_watchlist_row(desktop, launched, trade);
}

// The label of the ticket's main button last logged after `since` characters of the log; empty
// when none was.
std::string last_main_button(std::string const& log, std::size_t since)
{
    static std::regex const line(R"(order ticket main button: ([^\n]*))");
    std::string label;
    auto const from = log.begin() + static_cast<std::ptrdiff_t>(std::min(since, log.size()));
    for (auto it = std::sregex_iterator(from, log.end(), line); it != std::sregex_iterator(); ++it)
        label = (*it)[1];
    return label;
}

// The ticket's window once it is open, the trade's clicks then going to it.
std::optional<std::string> wait_for_ticket_window(TerminalDesktop const& desktop, TicketTrade& trade)
{
    std::optional<std::string> floating;
    if (!wait_until(15s, [&] { return (floating = ticket_window(desktop)).has_value(); }))
        return std::nullopt;
    if (auto const frame = desktop.geometry(*floating))
        trade.show_in(*frame);
    return floating;
}

// A staged order cancelled is over: the ticket opened again by its toggle is empty (its main
// button reads "Review Buy order", disabled, where the staged one named the order), and so it is
// after its window's close button. The next row staged from the watchlist is placed once.
TEST_F(TerminalOnScreen, ACancelledStagedOrderLeavesTheTicketEmptyAndTheNextOneIsPlacedOnce)
{
    std::string const empty_ticket = "Review Buy order";
    LaunchedTerminal launched;
    ASSERT_TRUE(launch_with_sandbox(desktop, launched));
    auto& terminal = *launched.launcher;
    TicketTrade trade(desktop, terminal);
    auto const staged_from = terminal.err().size();
    ASSERT_TRUE(stage_from_watchlist(desktop, launched, trade));
    ASSERT_TRUE(wait_for_ticket_window(desktop, trade)) << terminal.err();
    ASSERT_TRUE(trade.wait_for("order ticket oet-cancel", staged_from)) << terminal.err();
    std::this_thread::sleep_for(1500ms);
    auto const staged = last_main_button(terminal.err(), staged_from);
    ASSERT_FALSE(staged.empty());
    EXPECT_NE(staged, empty_ticket) << "a symbol was staged";
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("ticket-staged-before-cancel.png")));

    // Cancel, then the ticket's toggle: an empty ticket.
    trade.click(*last_logged_position(terminal.err(), "order ticket oet-cancel"));
    ASSERT_TRUE(wait_until(15s, [&] { return !ticket_window(desktop); })) << "Cancel closes the ticket's window";
    std::this_thread::sleep_for(700ms);
    desktop.xdotool("key ctrl+shift+o");
    ASSERT_TRUE(wait_for_ticket_window(desktop, trade)) << "the toggle opens the ticket again: " << terminal.err();
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("ticket-after-cancel.png")));
    EXPECT_EQ(last_main_button(terminal.err(), staged_from), empty_ticket)
        << "nothing of the cancelled order comes back";

    // Staged again and closed by the window's close button: empty again.
    trade.show_in(*desktop.geometry(launched.window));
    ASSERT_TRUE(stage_watchlist_row(desktop, launched, trade));
    ASSERT_TRUE(wait_for_ticket_window(desktop, trade));
    ASSERT_TRUE(wait_until(15s, [&] { return last_main_button(terminal.err(), staged_from) != empty_ticket; }))
        << "the row staged again: " << last_main_button(terminal.err(), staged_from);
    auto const close = trade.wait_for("ticket window oet-close");
    ASSERT_TRUE(close);
    std::this_thread::sleep_for(1s);
    trade.click(*last_logged_position(terminal.err(), "ticket window oet-close"));
    ASSERT_TRUE(wait_until(15s, [&] { return !ticket_window(desktop); })) << "the close button closes it";
    std::this_thread::sleep_for(700ms);
    desktop.xdotool("key ctrl+shift+o");
    ASSERT_TRUE(wait_for_ticket_window(desktop, trade));
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(last_main_button(terminal.err(), staged_from), empty_ticket);
    desktop.xdotool("key ctrl+shift+o");
    ASSERT_TRUE(wait_until(15s, [&] { return !ticket_window(desktop); }));

    // The next order: staged from the watchlist and placed once.
    trade.show_in(*desktop.geometry(launched.window));
    ASSERT_TRUE(stage_watchlist_row(desktop, launched, trade));
    ASSERT_TRUE(wait_for_ticket_window(desktop, trade));
    auto const pin = trade.wait_for("ticket window oet-pin");
    ASSERT_TRUE(pin);
    std::this_thread::sleep_for(1s);
    trade.click(*pin);
    ASSERT_TRUE(trade.place("after-cancel"));
    EXPECT_TRUE(quit_launched(launched));
}

TEST_F(TerminalOnScreen, AnOrderFromTheWatchlistGoesThroughTheTicketsOwnWindowToTheSandboxOnce)
{
    LaunchedTerminal launched;
    ASSERT_TRUE(launch_with_sandbox(desktop, launched));
    auto& terminal = *launched.launcher;
    TicketTrade trade(desktop, terminal);
    ASSERT_TRUE(stage_from_watchlist(desktop, launched, trade));

    std::optional<std::string> floating;
    ASSERT_TRUE(wait_until(15s, [&] { return (floating = ticket_window(desktop)).has_value(); }))
        << "the ticket opened no window of its own: " << terminal.err();
    EXPECT_EQ(desktop.visible_windows().size(), 2u);
    auto const floating_frame = desktop.geometry(*floating);
    ASSERT_TRUE(floating_frame);
    EXPECT_GE(floating_frame->width, 340);
    EXPECT_GE(floating_frame->height, 420);
    trade.show_in(*floating_frame);
    // Pinned, it stays open after placing and shows the result.
    auto const pin = trade.wait_for("ticket window oet-pin");
    ASSERT_TRUE(pin) << terminal.err();
    std::this_thread::sleep_for(1s);
    trade.click(*pin);
    ASSERT_TRUE(trade.place("window"));
    EXPECT_EQ(ticket_window(desktop), floating) << "pinned, it is still open";

    // Its dock button takes it into the main window's sidebar, and its window goes.
    auto const docked_from = terminal.err().size();
    trade.click(*last_logged_position(terminal.err(), "ticket window oet-dock"));
    EXPECT_TRUE(wait_until(15s, [&] { return !ticket_window(desktop) && desktop.visible_windows().size() == 1; }))
        << terminal.err();
    auto const main_frame = desktop.geometry(launched.window);
    ASSERT_TRUE(main_frame);
    auto const in_sidebar = trade.wait_for("order ticket oet-qty", docked_from);
    ASSERT_TRUE(in_sidebar) << "the ticket is not drawn in the main window: " << terminal.err();
    EXPECT_GT(in_sidebar->first, main_frame->width / 2) << "the sidebar is on the main window's right";
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("ticket-docked.png")));

    EXPECT_TRUE(quit_launched(launched));
}

TEST_F(TerminalOnScreen, AWorkingOrderEditedFromTheOrdersPanelIsReplacedAndShownWorkingAtItsNewPrice)
{
    choose_sidebar_ticket(desktop);
    LaunchedTerminal launched;
    ASSERT_TRUE(launch_with_sandbox(desktop, launched));
    auto& terminal = *launched.launcher;
    TicketTrade trade(desktop, terminal);
    ASSERT_TRUE(stage_from_watchlist(desktop, launched, trade));
    ASSERT_TRUE(trade.place("sidebar")) << "a buy far below the market rests";

    // The Orders panel shows it working; a click on its row focuses the panel, Return locks into
    // it and Return again edits the selected order.
    std::string const working_before = R"(order status [A-Z0-9$]+ 10\.25 Working)";
    auto const row = trade.wait_for(working_before);
    ASSERT_TRUE(row) << terminal.err();
    std::this_thread::sleep_for(500ms);
    trade.click(*row);
    std::this_thread::sleep_for(300ms);
    desktop.xdotool("key Return");
    std::this_thread::sleep_for(300ms);
    // The sidebar's ticket takes the order in; its fields stand where the place left them.
    desktop.xdotool("key Return");
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(trade.confirm_order("10.4", "ticket-update"));

    std::string book;
    // Whether the book comes to hold one order at the limit price.
    auto const once_at = [&book](std::string const& limit) {
        return wait_until(15s, [&] {
            book = sandbox_orders();
            return orders_at_price(book, limit) == 1;
        });
    };
    EXPECT_TRUE(once_at("10.4")) << "the replace never reached the sandbox: " << book;
    EXPECT_EQ(orders_at_price(book, "10.25"), 0u) << "one order, at its new price: " << book;
    std::string const working_after = R"(order status [A-Z0-9$]+ 10\.40 Working)";
    EXPECT_TRUE(trade.wait_for(working_after)) << "the replaced order is not shown working: " << terminal.err();
    std::this_thread::sleep_for(1s);
    auto const log = terminal.err();
    EXPECT_FALSE(last_logged_position(log, R"(order status [A-Z0-9$]+ 10\.40 Replaced)"))
        << "the order's new version was shown as replaced";
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("orders-replaced-working.png")));
    // The ticket goes on changing the order as it works now.
    EXPECT_TRUE(trade.wait_for(R"(order ticket working: Buy 3 [A-Z0-9$]+ @ 10\.40 Lmt Day)"))
        << "the ticket does not name the new terms as working: " << terminal.err();

    // A second update goes from there.
    ASSERT_TRUE(trade.confirm_order("10.5", "ticket-update-second"));
    EXPECT_TRUE(once_at("10.5")) << "the second replace never reached the sandbox: " << book;
    EXPECT_EQ(orders_at_price(book, "10.4"), 0u) << "one order, at its newest price: " << book;
    EXPECT_TRUE(trade.wait_for(R"(order status [A-Z0-9$]+ 10\.50 Working)"))
        << "the order replaced again is not shown working: " << terminal.err();
    EXPECT_TRUE(trade.wait_for(R"(order ticket working: Buy 3 [A-Z0-9$]+ @ 10\.50 Lmt Day)"))
        << "the ticket does not name the second update's terms as working: " << terminal.err();
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("ticket-updated-twice.png")));

    EXPECT_TRUE(quit_launched(launched));
}

TEST_F(TerminalOnScreen, AnOrderFromTheWatchlistGoesThroughTheSidebarTicketToTheSandboxOnce)
{
    choose_sidebar_ticket(desktop);
    LaunchedTerminal launched;
    ASSERT_TRUE(launch_with_sandbox(desktop, launched));
    TicketTrade trade(desktop, *launched.launcher);
    ASSERT_TRUE(stage_from_watchlist(desktop, launched, trade));
    ASSERT_TRUE(trade.place("sidebar"));
    EXPECT_FALSE(ticket_window(desktop)) << "the sidebar is its host";
    EXPECT_EQ(desktop.visible_windows().size(), 1u);

    EXPECT_TRUE(quit_launched(launched));
}

// Places a bracket at the live price from the ticket the watchlist staged, its exits at their
// 2 % and 1 % defaults: one linked order reaches the sandbox.
::testing::AssertionResult place_bracket(TerminalDesktop& desktop, ChildProcess& terminal, TicketTrade const& trade)
{
    auto const linked = [] { return requests_to(sandbox_received(), "/v1/orders/advanced"); };
    auto const linked_before = linked();
    if (!trade.wait_for("order ticket oet-class-Bracket"))
        return ::testing::AssertionFailure() << "no class choice: " << terminal.err();
    std::this_thread::sleep_for(1500ms);
    trade.click(*last_logged_position(terminal.err(), "order ticket oet-class-Bracket"));
    if (!trade.wait_for("order ticket oet-sl"))
        return ::testing::AssertionFailure() << "a bracket shows its exits: " << terminal.err();
    std::this_thread::sleep_for(700ms);
    trade.click(*last_logged_position(terminal.err(), "order ticket oet-qty"));
    desktop.xdotool("key ctrl+a");
    desktop.xdotool("type --delay 60 '3'");
    desktop.xdotool("key Tab");
    std::this_thread::sleep_for(700ms);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("ticket-bracket-form.png")));
    auto const reviewed_from = terminal.err().size();
    trade.click(*last_logged_position(terminal.err(), "order ticket oet-submit"));
    if (!trade.wait_for("order ticket oet-confirm", reviewed_from))
        return ::testing::AssertionFailure() << "no review: " << terminal.err();
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("ticket-bracket-review.png")));
    trade.click(*last_logged_position(terminal.err(), "order ticket oet-confirm"));
    if (!wait_until(15s, [&] { return linked() == linked_before + 1; }))
        return ::testing::AssertionFailure() << "the bracket never reached the sandbox: " << sandbox_received();
    std::this_thread::sleep_for(2s);
    if (linked() != linked_before + 1)
        return ::testing::AssertionFailure() << "not one bracket: " << sandbox_received();
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("ticket-bracket-placed.png")));
    return ::testing::AssertionSuccess();
}

TEST_F(TerminalOnScreen, AfterABracketTheKeyboardAloneStagesReviewsGoesBackAndPlacesASingleOrderOnce)
{
    choose_sidebar_ticket(desktop);
    LaunchedTerminal launched;
    ASSERT_TRUE(launch_with_sandbox(desktop, launched));
    auto& terminal = *launched.launcher;
    TicketTrade trade(desktop, terminal);
    ASSERT_TRUE(stage_from_watchlist(desktop, launched, trade));
    ASSERT_TRUE(place_bracket(desktop, terminal, trade));
    auto const posted = [](std::string const& path) { return requests_to(sandbox_received(), path); };
    auto const plain_before = posted("/v1/orders");
    auto const linked_before = posted("/v1/orders/advanced");
    auto const previewed = posted("/v1/orders/preview");
    auto const wait_for_previews = [&](std::size_t count) {
        bool const reached = wait_until(15s, [&] { return posted("/v1/orders/preview") >= previewed + count; });
        // The review stands still before its keys are pressed.
        std::this_thread::sleep_for(1s);
        return reached && posted("/v1/orders/preview") == previewed + count;
    };

    // The next order from the keys alone: the ticket closes by its shortcut and the focus goes
    // back to the main window, whose arrows move the focus ring to the top-left widget (the
    // account's), then down to the watchlist below it; Return locks into the watchlist so that its
    // own keys work, Home selects its first symbol and "b" opens a Single order with no exits
    // (with the bracket's exits left on, Review would refuse it), its quantity holding the focus.
    desktop.xdotool("key ctrl+shift+o");
    std::this_thread::sleep_for(700ms);
    auto const staged_from = terminal.err().size();
    for (auto const* key : { "Left", "Up", "Up", "Down", "Return", "Home", "b" }) {
        desktop.xdotool(std::string("key ") + key);
        std::this_thread::sleep_for(300ms);
    }
    ASSERT_TRUE(trade.wait_for("order ticket oet-qty", staged_from)) << "no ticket: " << terminal.err();
    std::this_thread::sleep_for(1200ms);
    trade.type_by_keys("3", "10.25", "ticket-keys-form.png");
    desktop.xdotool("key Return");
    ASSERT_TRUE(wait_for_previews(1)) << "Enter on Review reviews once: " << sandbox_received() << "\n"
                                      << terminal.err();
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("ticket-keys-review.png")));

    // Escape goes back to the form with the focus on the ticket; Shift-Tab reaches Review again,
    // and Enter on it reviews again.
    desktop.xdotool("key Escape");
    std::this_thread::sleep_for(700ms);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("ticket-keys-back.png")));
    desktop.xdotool("key shift+Tab");
    std::this_thread::sleep_for(300ms);
    desktop.xdotool("key Return");
    ASSERT_TRUE(wait_for_previews(2)) << "Enter after Escape reviews again: " << sandbox_received();
    EXPECT_EQ(orders_at_price(sandbox_orders()), 0u) << "nothing is placed before the confirmation";

    // Tab reaches the review's Submit, and Space on it places the order: one plain order, with
    // no exits.
    desktop.xdotool("key Tab");
    std::this_thread::sleep_for(300ms);
    desktop.xdotool("key space");
    std::string book;
    ASSERT_TRUE(wait_until(15s,
        [&] {
            book = sandbox_orders();
            return orders_at_price(book) > 0;
        }))
        << "the order never reached the sandbox: " << book << "\n"
        << terminal.err();
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(orders_at_price(sandbox_orders()), 1u) << "placed once";
    EXPECT_EQ(posted("/v1/orders"), plain_before + 1) << "one plain order";
    EXPECT_EQ(posted("/v1/orders/advanced"), linked_before) << "with no exits";
    EXPECT_EQ(posted("/v1/orders/preview"), previewed + 2) << "no review after the placement";
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("ticket-keys-result.png")));

    EXPECT_TRUE(quit_launched(launched));
}

// Signs in and places two buys far below the market, which rest: at 10.25, then at 10.15.
::testing::AssertionResult place_two_resting_orders(
    TerminalDesktop& desktop, LaunchedTerminal& launched, TicketTrade& trade)
{
    if (auto staged = stage_from_watchlist(desktop, launched, trade); !staged)
        return staged;
    if (auto placed = trade.place("sidebar"); !placed)
        return placed;
    if (auto staged = stage_watchlist_row(desktop, launched, trade); !staged)
        return staged;
    if (auto confirmed = trade.confirm_order("10.15", "orders-second"); !confirmed)
        return confirmed;
    if (!wait_until(15s, [] { return orders_at_price(sandbox_orders(), "10.15") == 1; }))
        return ::testing::AssertionFailure() << "the second order never rested: " << sandbox_orders();
    return ::testing::AssertionSuccess();
}

// The sandbox's order at a limit price ("10.25"); null when it holds none there.
nlohmann::json book_order_at(double limit)
{
    auto const book = nlohmann::json::parse(sandbox_orders(), nullptr, false);
    if (book.is_array())
        for (auto const& order : book)
            if (std::abs(order.value("price", 0.0) - limit) < 1e-9)
                return order;
    return nullptr;
}

// Another working order of the same account at `limit`, told by the account socket alone as if
// just placed, so that the Orders panel lists it on top; the sandbox holds nothing of it.
bool announce_order_like(nlohmann::json order, std::string const& id, double limit)
{
    order["ordId"] = id;
    order["clOrdId"] = id;
    order["price"] = limit;
    order["createdAt"] = order["updatedAt"] = sandbox::timestamp_now();
    nlohmann::json const message { { "type", "event" },
        { "payload", { { "name", "account.order.updated" }, { "data", std::move(order) } } } };
    auto const answer
        = sandbox_control("/__sandbox/account-socket/send", nlohmann::json { { "text", message.dump() } }.dump());
    return answer.find("\"connections\"") != std::string::npos && answer.find("\"connections\":0") == std::string::npos;
}

// Orders panel, Recent tab, the pointer on a working order's row: its Cancel pressed while a new
// order arrives on top and released after a little move, over another order's row and Cancel,
// cancels nothing; a Cancel clicked and pressed again at once, while the cancelled order moves to
// the top and another order's Cancel comes under the pointer, cancels only the order clicked;
// the next Cancel, aimed at the last order, cancels it.
void cancel_only_under_the_pointer(TerminalDesktop& desktop)
{
    choose_sidebar_ticket(desktop);
    LaunchedTerminal launched;
    ASSERT_TRUE(launch_with_sandbox(desktop, launched));
    auto& terminal = *launched.launcher;
    TicketTrade trade(desktop, terminal);
    ASSERT_TRUE(place_two_resting_orders(desktop, launched, trade));
    auto const first = book_order_at(10.25);
    auto const second = book_order_at(10.15);
    ASSERT_TRUE(first.is_object() && second.is_object()) << sandbox_orders();
    auto const status
        = [](nlohmann::json const& order) { return book_order_at(order.value("price", 0.0)).value("ordStatus", ""); };
    auto const cancels = [] { return requests_to(sandbox_received(), "/v1/orders/cancel"); };
    auto const cancels_before = cancels();
    auto const frame = *desktop.geometry(launched.window);
    auto const on_screen = [&](std::pair<int, int> point) {
        return std::to_string(frame.x + point.first) + " " + std::to_string(frame.y + point.second);
    };
    // Points at a row's order, then its Cancel once the row shows it; the Cancel's point.
    auto const aim_at_cancel = [&](std::string const& price) -> std::optional<std::pair<int, int>> {
        auto const row = trade.wait_for(R"(order status [A-Z0-9$]+ )" + price + " Working");
        if (!row)
            return std::nullopt;
        desktop.xdotool("mousemove " + on_screen(*row));
        // The probe logs a place once: a Cancel shown again where it was is not logged again.
        std::this_thread::sleep_for(700ms);
        auto const cancel = trade.wait_for(R"(order action Cancel [A-Z0-9$]+ )" + price);
        if (!cancel)
            return std::nullopt;
        desktop.xdotool("mousemove " + on_screen(*cancel));
        std::this_thread::sleep_for(500ms);
        return cancel;
    };

    // The 10.25 order's row is second, under the newer 10.15 one. Its Cancel pressed; a new order
    // arrives on top, and the 10.15 order's row with its Cancel comes under the pointer.
    auto const cancel_first = aim_at_cancel(R"(10\.25)");
    ASSERT_TRUE(cancel_first) << terminal.err();
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("orders-cancel-aimed.png")));
    desktop.xdotool("mousedown 1");
    auto const arrived_from = terminal.err().size();
    ASSERT_TRUE(announce_order_like(first, "E2E-ARRIVING", 10.05));
    ASSERT_TRUE(trade.wait_for(R"(order status [A-Z0-9$]+ 10\.05 Working)", arrived_from)) << terminal.err();
    // The hand moves a little: the row under it shows the 10.15 order's Cancel.
    auto const nudged_from = terminal.err().size();
    desktop.xdotool("mousemove_relative -- 1 0");
    ASSERT_TRUE(trade.wait_for(R"(order action Cancel [A-Z0-9$]+ 10\.15)", nudged_from)) << terminal.err();
    std::this_thread::sleep_for(700ms);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("orders-cancel-pressed-resorted.png")));
    desktop.xdotool("mouseup 1");
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(cancels(), cancels_before) << "the press was on another order: " << sandbox_orders();
    EXPECT_EQ(status(first), "NEW");
    EXPECT_EQ(status(second), "NEW");

    // The 10.15 order, now second, cancelled by a click, and pressed again at once: the cancel
    // moves it to the top and the arrived order's row comes under the pointer before the release.
    desktop.xdotool("mousemove 0 0");
    std::this_thread::sleep_for(500ms);
    auto const cancel_second = aim_at_cancel(R"(10\.15)");
    ASSERT_TRUE(cancel_second) << terminal.err();
    ASSERT_EQ(*cancel_second, *cancel_first) << "the same row, one down from the top";
    desktop.xdotool("click 1 mousedown 1");
    EXPECT_TRUE(wait_until(15s, [&] { return status(second) == "CANCELED"; })) << sandbox_orders();
    auto const moved_from = terminal.err().size();
    desktop.xdotool("mousemove_relative -- 1 0");
    ASSERT_TRUE(trade.wait_for(R"(order action Cancel [A-Z0-9$]+ 10\.05)", moved_from))
        << "the arrived order's Cancel under the pointer: " << terminal.err();
    std::this_thread::sleep_for(700ms);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("orders-cancelled-moved.png")));
    desktop.xdotool("mouseup 1");
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(cancels(), cancels_before + 1) << "one cancel, of the order clicked: " << sandbox_orders();
    EXPECT_EQ(status(first), "NEW");
    EXPECT_EQ(occurrences(sandbox_received(), "E2E-ARRIVING"), 0u) << "the arrived order was never cancelled";

    // The next Cancel, aimed at the 10.25 order, cancels it.
    desktop.xdotool("mousemove 0 0");
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(aim_at_cancel(R"(10\.25)")) << terminal.err();
    desktop.xdotool("click 1");
    EXPECT_TRUE(wait_until(15s, [&] { return status(first) == "CANCELED"; })) << sandbox_orders();
    EXPECT_EQ(cancels(), cancels_before + 2);
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(desktop.screenshot(desktop.artefact("orders-next-cancelled.png")));

    EXPECT_TRUE(quit_launched(launched));
}

TEST_F(TerminalOnScreen, AnOrdersRowsCancelCancelsOnlyTheOrderThatWasUnderThePointerWhileTheListResorts)
{
    cancel_only_under_the_pointer(desktop);
}

// The same on the smaller screen, where the Orders panel is narrower and its rows fewer.
class SmallScreenOrders : public TerminalOnScreen {
protected:
    DesktopScreen screen() const override { return { { 1280, 720 }, 1 }; }
};

TEST_F(SmallScreenOrders, AnOrdersRowsCancelCancelsOnlyTheOrderThatWasUnderThePointerWhileTheListResorts)
{
    cancel_only_under_the_pointer(desktop);
}

} // namespace
} // namespace kovex::e2e
