// The order entry of a signed-in terminal on its desktop: its Entry tab moved to the wide island
// at the top, where the whole grid fits, and driven through the position probes of its cells,
// menus and buttons.
#pragma once

#include "child_process.h"
#include "demo_sign_in.h"
#include "terminal_desktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace kovex::e2e {

class EntryOnScreen {
public:
    EntryOnScreen(TerminalDesktop& desktop, ChildProcess& terminal);

    // Signs the demo user in and moves the Entry tab up.
    ::testing::AssertionResult open(LaunchedTerminal& launched);

    bool wait_for(std::string const& label, std::chrono::seconds limit = std::chrono::seconds(10)) const;

    // Clicks where the probe of `label` last stood (in the main window); whether it was ever drawn.
    bool click(std::string const& label) const;

    // Adds a row and types its symbol and a quantity of 3; its limit price follows the mark.
    // `number` is the row's place from 1.
    ::testing::AssertionResult add_row(std::size_t number, std::string const& symbol) const;

    // The Link menu of the row with id `row_id` makes its limit price static.
    ::testing::AssertionResult make_static(std::size_t row_id) const;

    // Types `price` into the price cell of the row at `number` (from 1) and takes it with Return.
    ::testing::AssertionResult type_price(std::size_t number, std::string const& price) const;

    // Picks the item labelled `item` in the menu that a click on the probe `cell` opens.
    ::testing::AssertionResult pick(std::string const& cell, std::string const& item) const;

private:
    ::testing::AssertionResult fill(std::string const& label, std::string const& text) const;

    TerminalDesktop& m_desktop;
    ChildProcess& m_terminal;
    WindowGeometry m_frame;
};

// The fixture of the tests that stage orders in the order entry: a terminal started with the
// sandbox, the demo user signed in and its Entry tab moved up; it quits at the end, cleanly.
class OrderEntryOnScreen : public TerminalOnScreen {
protected:
    void SetUp() override;
    void TearDown() override;

    ChildProcess& terminal() { return *m_launched.launcher; }
    LaunchedTerminal& launched() { return m_launched; }
    EntryOnScreen& entry() { return *m_entry; }

private:
    LaunchedTerminal m_launched;
    std::unique_ptr<EntryOnScreen> m_entry;
};

} // namespace kovex::e2e
