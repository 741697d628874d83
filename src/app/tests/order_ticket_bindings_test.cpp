// Tab and Shift-Tab move between the order ticket's fields only inside the ticket.
#include <kovex/app/actions/app_actions.h>
#include <kovex/app/actions/order_ticket_bindings.h>

#include <gui/elements/div.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kovex::app {
namespace {

// The bindings are read by index, so their order is checked too: swapping the two entries fails
// here.
TEST(OrderTicketFocusBindings, TabAndShiftTabInTheTicketContext)
{
    auto const bindings = order_ticket_focus_bindings();
    // A fatal check, because the lines below index both entries.
    ASSERT_EQ(bindings.size(), 2u);
    EXPECT_EQ(bindings[0].keystrokes.at(0).to_string(), "tab");
    EXPECT_EQ(bindings[0].action.name(), "order_ticket::FocusNextField");
    EXPECT_EQ(bindings[1].keystrokes.at(0).to_string(), "shift-tab");
    EXPECT_EQ(bindings[1].action.name(), "order_ticket::FocusPrevField");
}

TEST(OrderTicketFocusBindings, DispatchOnlyWhileTheFocusIsInsideTheTicket)
{
    gui::TestApp test;
    auto& app = test.app();
    register_app_actions(app.actions());
    app.bind_keys(order_ticket_focus_bindings());
    // Each handler holds the list by shared pointer, so it lives as long as the last handler that
    // writes to it.
    auto heard = std::make_shared<std::vector<std::string>>();
    std::vector<gui::Subscription> handlers;
    // One handler for each bound action type, taken from the bindings themselves, so that a
    // dispatched action leaves its name in the list.
    for (auto const& binding : order_ticket_focus_bindings())
        handlers.push_back(app.on_any_action(
            binding.action.type(), [heard](gui::AnyAction const& a, gui::App&) { heard->emplace_back(a.name()); }));
    gui::FocusHandle inside;
    gui::FocusHandle outside;
    // The field sits below the div with the "OrderTicket" key context; the other box is a sibling
    // of that div and has no such context above it.
    auto& window = test.draw({ 400, 300 }, [&] {
        return gui::AnyElement(gui::div()
                                   .size_full()
                                   .child(gui::div().id("outside").track_focus(outside).size(gui::px(20)))
                                   .child(gui::div()
                                              .key_context("OrderTicket")
                                              .child(gui::div().id("field").track_focus(inside).size(gui::px(20)))));
    });

    inside.focus(window);
    test.run_until_parked();
    test.press(window, "tab");
    test.press(window, "shift-tab");
    EXPECT_EQ(*heard, (std::vector<std::string> { "order_ticket::FocusNextField", "order_ticket::FocusPrevField" }));

    // Cleared so that the last check sees only the press made after the focus left the ticket.
    heard->clear();
    outside.focus(window);
    test.run_until_parked();
    test.press(window, "tab");
    EXPECT_TRUE(heard->empty());
}

} // namespace
} // namespace kovex::app
