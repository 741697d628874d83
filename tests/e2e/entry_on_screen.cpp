// Driving the order entry of the signed-in terminal through its position probes.
#include "entry_on_screen.h"

#include <thread>

namespace kovex::e2e {

using namespace std::chrono_literals;

// Both references are kept, so the desktop and the terminal must outlive this object. open() has
// to succeed before any click, because click() adds the window origin stored there.
EntryOnScreen::EntryOnScreen(TerminalDesktop& desktop, ChildProcess& terminal)
    : m_desktop(desktop)
    , m_terminal(terminal)
{
}

::testing::AssertionResult EntryOnScreen::open(LaunchedTerminal& launched)
{
    if (!sign_in_demo_user(m_desktop, m_terminal, launched.window, false))
        return ::testing::AssertionFailure() << "no sign-in";
    if (!wait_for("dock tab Entry", 30s))
        return ::testing::AssertionFailure() << "no Entry tab: " << m_terminal.err();
    std::this_thread::sleep_for(2s);
    auto const frame = m_desktop.geometry(launched.window);
    if (!frame)
        return ::testing::AssertionFailure() << "no main window geometry";
    // Taken once and used for all later clicks, so the main window must stay where it is from here
    // on.
    m_frame = *frame;
    auto const tab = last_logged_position(m_terminal.err(), "dock tab Entry");
    // Probe points are relative to the window, hence the added origin. The drop goes to the middle
    // of the width and a quarter down: 960,315 for a 1600x900 window at 160,90.
    drag_on_screen(m_desktop, m_frame.x + tab->first, m_frame.y + tab->second, m_frame.x + m_frame.width / 2,
        m_frame.y + m_frame.height / 4);
    if (!wait_for("order entry oe-add"))
        return ::testing::AssertionFailure() << "no order entry: " << m_terminal.err();
    // A probe line from before the drop satisfies the wait as well; the pause gives the moved
    // cells time to log their new places.
    std::this_thread::sleep_for(1s);
    return ::testing::AssertionSuccess();
}

// Looks at the whole log, so it also holds for a cell that was drawn once and has since gone.
bool EntryOnScreen::wait_for(std::string const& label, std::chrono::seconds limit) const
{
    return wait_until(limit, [&] { return last_logged_position(m_terminal.err(), label).has_value(); });
}

bool EntryOnScreen::click(std::string const& label) const
{
    auto const at = last_logged_position(m_terminal.err(), label);
    if (at)
        m_desktop.xdotool("mousemove " + std::to_string(m_frame.x + at->first) + " "
            + std::to_string(m_frame.y + at->second) + " click 1");
    return at.has_value();
}

::testing::AssertionResult EntryOnScreen::add_row(std::size_t number, std::string const& symbol) const
{
    auto const n = std::to_string(number);
    if (!click("order entry oe-add"))
        return ::testing::AssertionFailure() << "no add button";
    if (auto const typed = fill("order entry oe-symbol " + n, symbol); !typed)
        return typed;
    m_desktop.xdotool("key Return");
    if (auto const typed = fill("order entry oe-qty " + n, "3"); !typed)
        return typed;
    m_desktop.xdotool("key Return");
    std::this_thread::sleep_for(300ms);
    if (!wait_for("order entry oe-price " + n))
        return ::testing::AssertionFailure() << "row " << n << " has no price cell: " << m_terminal.err();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult EntryOnScreen::make_static(std::size_t row_id) const
{
    // Every row's menu has its "Static" item: this row's is the one drawn after its Link was
    // clicked, not an earlier row's.
    return pick("order entry oe-m-link " + std::to_string(row_id), "Static");
}

::testing::AssertionResult EntryOnScreen::type_price(std::size_t number, std::string const& price) const
{
    if (auto const typed = fill("order entry oe-price " + std::to_string(number), price); !typed)
        return typed;
    m_desktop.xdotool("key Return");
    std::this_thread::sleep_for(300ms);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult EntryOnScreen::pick(std::string const& cell, std::string const& item) const
{
    auto const item_probe = "order entry menu item " + item;
    // Counted before the click, so that a rise shows the item drawn for this menu. The trailing "
    // at " keeps a longer item name with the same beginning out of the count.
    auto const drawn_before = occurrences(m_terminal.err(), item_probe + " at ");
    if (!wait_for(cell) || !click(cell))
        return ::testing::AssertionFailure() << "no " << cell;
    // A probe logs a place once: an item drawn where the same item stood last is not logged again.
    wait_until(3s, [&] { return occurrences(m_terminal.err(), item_probe + " at ") > drawn_before; });
    // The result of the wait is ignored on purpose: if the count stays the same for 3 s, the
    // item's last logged place is used.
    if (!last_logged_position(m_terminal.err(), item_probe))
        return ::testing::AssertionFailure()
            << "no menu with " << item << " under " << cell << ": " << m_terminal.err();
    std::this_thread::sleep_for(400ms);
    click(item_probe);
    std::this_thread::sleep_for(400ms);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult EntryOnScreen::fill(std::string const& label, std::string const& text) const
{
    if (!wait_for(label))
        return ::testing::AssertionFailure() << label << " never drawn: " << m_terminal.err();
    std::this_thread::sleep_for(300ms);
    click(label);
    std::this_thread::sleep_for(200ms);
    // Selects what the cell already holds, so the typed text replaces it. Return is left to the
    // callers, which send it to take the value.
    m_desktop.xdotool("key ctrl+a");
    m_desktop.xdotool("type --delay 60 '" + text + "'");
    std::this_thread::sleep_for(200ms);
    return ::testing::AssertionSuccess();
}

void OrderEntryOnScreen::SetUp()
{
    TerminalOnScreen::SetUp();
    // A skip or a fatal assertion in the base SetUp() returns from that function only, so without
    // this check the launch would go ahead regardless.
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_TRUE(launch_with_sandbox(desktop, m_launched));
    // The entry refers to the launcher's process, which `m_launched` owns; declared before
    // `m_entry`, it is destroyed after it.
    m_entry = std::make_unique<EntryOnScreen>(desktop, *m_launched.launcher);
    ASSERT_TRUE(m_entry->open(m_launched));
}

void OrderEntryOnScreen::TearDown()
{
    // GoogleTest runs TearDown() even when SetUp() failed or skipped. The launcher is created only
    // after the window manager started, so when it is set, quit_launched() finds both.
    if (m_launched.launcher) {
        EXPECT_TRUE(quit_launched(m_launched));
    }
}

} // namespace kovex::e2e
