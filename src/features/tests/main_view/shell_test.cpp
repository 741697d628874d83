// The shell around the dock: the press that only activates the main window, the chart-sync
// warning shown once, the AI chat slot opening and
// closing with its presence and its edge drag, the chat panel's own close request, the stored
// chat width, the two inputs, the reset of the dock and the dock presets toggle, also from the
// canvas, and the keys of a field in a widget's drop-down menu.
#include "canvas_harness.h"

#include <kovex/app/actions/default_bindings.h>
#include <kovex/core/workspace/dock_operations.h>
#include <kovex/features/ai_chat/chat_panel.h>
#include <kovex/features/main_view/reset_layout.h>
#include <kovex/features/main_view/shell.h>
#include <kovex/features/shared/activating_click.h>
#include <kovex/kit/prim/input/input_actions.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>

namespace kovex::features {
namespace {

using namespace std::chrono_literals;
using testing::Workspace;
using testing::WorkspaceOptions;

// Copies each notification out of its entity, so a list taken earlier does not change when the
// window is drawn again.
std::vector<kit::Notification> notifications(Workspace& w)
{
    std::vector<kit::Notification> shown;
    auto const root = kit::root_of(w.window(), w.app());
    for (auto const& entity : root->read(w.app()).notification_list.read(w.app()).notifications)
        shown.push_back(entity.read(w.app()));
    return shown;
}

// Lets the slot's spring run to rest, frame by frame.
void settle(Workspace& w)
{
    // Ninety steps of 17 ms make 1.53 s of test time at about 60 frames a second. Small steps are
    // used because a spring moves from frame to frame.
    for (int frame = 0; frame < 90; ++frame)
        w.test().advance_clock(17ms);
}

// The toggle needs the window as well as the view, so it runs through in_window. The frame drawn
// afterwards lets callers look at the tree at once.
void toggle_chat(Workspace& w)
{
    w.in_window([](MainView& view, gui::Window& window, gui::Context<MainView>& cx) {
        toggle_ai_chat_panel(view, window, cx);
    });
    w.redraw();
}

// The order buttons of the main window ignore the press recorded here, as in a pop-out window.
TEST(Shell, APressSoonAfterTheMainWindowIsActivatedIsItsActivatingClick)
{
    Workspace w;
    w.sign_in();
    gui::Point<gui::Pixels> const inside { 200, 300 };
    struct Case {
        std::chrono::milliseconds after;
        bool activating;
    };
    for (auto const [after, activating] : std::array { Case { 400ms, true }, Case { 600ms, false } }) {
        // Going inactive first gives each round a fresh activation, from which the 400 ms or 600
        // ms are then counted.
        w.window().set_window_active(false);
        w.window().set_window_active(true);
        w.test().advance_clock(after);
        w.test().mouse_down(w.window(), inside);
        EXPECT_EQ(activating_click_slot(),
            activating ? std::optional(ActivatingClick { w.window().id(), inside }) : std::nullopt)
            << after.count();
        w.test().mouse_up(w.window(), inside);
        // No time passes before this second press, so in the first round it falls as early as the
        // one before it. It still has to empty the slot, as the activation is already used up.
        w.test().mouse_down(w.window(), inside);
        EXPECT_EQ(activating_click_slot(), std::nullopt) << "the next press in the active window is ordinary";
        w.test().mouse_up(w.window(), inside);
    }
    // The slot is not part of the workspace, so it is cleared before another test reads it.
    record_activating_click(std::nullopt);
}

TEST(Shell, APendingSyncWarningIsShownOnceAsANotSyncedNotification)
{
    Workspace w;
    w.sign_in();
    // The warning is put into the view by hand, and notify marks the view as changed so that the
    // next frame is drawn with it.
    w.update([](MainView& view, gui::Context<MainView>& cx) {
        view.sync_warning = "This chart won't be synced";
        cx.notify();
    });
    w.redraw();
    auto shown = notifications(w);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Not synced");
    EXPECT_EQ(shown[0].message, "This chart won't be synced");
    // Showing the warning empties the field, which is what keeps the second redraw from adding
    // another notification.
    EXPECT_EQ(w.view().sync_warning, std::nullopt);
    w.redraw();
    EXPECT_EQ(notifications(w).size(), 1u) << "taken once";
    auto const rect = w.view().notification_rect;
    ASSERT_TRUE(rect);
    // The stored rect must equal the one computed for a single card at the current window size.
    EXPECT_EQ(*rect, *notification_rect_for(1, w.window().viewport_size()));
}

// The rect is worked out without measuring the cards, so it is compared with the bounds of the
// three that are really drawn.
TEST(Shell, TheNotificationRectCoversEveryDrawnCard)
{
    Workspace w;
    w.sign_in();
    for (int i = 0; i < 3; ++i) {
        auto notification = kit::new_notification();
        notification.title = "Order filled";
        notification.message = "Bought 100 AAPL at 188.91";
        kit::push_notification(w.window(), std::move(notification), w.app());
    }
    // The cards are compared once their motion has ended, so that a position halfway through an
    // animation does not count.
    settle(w);
    w.redraw();
    auto const rect = w.view().notification_rect;
    ASSERT_TRUE(rect);
    // The three cards share one element id, so they are fetched as a list and counted before the
    // comparison.
    auto const cards = w.window().rendered_all(gui::ElementId("notification"));
    ASSERT_EQ(cards.size(), 3u);
    for (auto const* card : cards) {
        EXPECT_GE(card->bounds.top(), rect->top())
            << "a card above the rect, which the pages under it would show through";
        EXPECT_LE(card->bounds.bottom(), rect->bottom());
    }
}

// Closing is followed by a delayed end that takes the slot out of the tree. The test goes through
// open, close, reopen within the delay, and a last close that runs its full time.
TEST(Shell, TheChatSlotOpensAtOnceAndLeavesTheTree340MsAfterClosingUnlessReopened)
{
    Workspace w;
    w.sign_in();
    EXPECT_FALSE(w.shows("ai-chat-slot"));
    toggle_chat(w);
    EXPECT_TRUE(w.view().chat_open);
    EXPECT_TRUE(w.shows("ai-chat-slot"));
    EXPECT_TRUE(w.shows("ai-chat-resize"));
    EXPECT_TRUE(storage::prefs_ai_chat(w.files->prefs_store()).open) << "the open flag is stored";
    settle(w);
    // The tolerance of 1 allows for a spring that comes to rest close to its target of 400.
    EXPECT_NEAR(w.bounds("ai-chat-slot")->size.width, 400, 1) << "at rest at the panel's width";

    toggle_chat(w);
    // After the close the slot stays mounted so that it can animate out, while its resize handle
    // goes at once and can no longer be dragged.
    EXPECT_TRUE(w.view().chat_slot_presence.mounted) << "still in the tree while it leaves";
    EXPECT_FALSE(w.shows("ai-chat-resize"));
    // Reopening after 200 ms and waiting another 200 ms puts the clock 400 ms past the first
    // close, so its end at 340 ms has come due. The slot stays because the reopening moved the
    // counter on, and that end no longer matches it.
    w.test().advance_clock(200ms);
    toggle_chat(w);
    w.test().advance_clock(200ms);
    EXPECT_TRUE(w.view().chat_slot_presence.mounted) << "reopened: the pending end found a newer counter";

    toggle_chat(w);
    // This time nothing interrupts the close, so the full 340 ms take the slot out of the tree.
    w.test().advance_clock(340ms);
    w.redraw();
    EXPECT_FALSE(w.view().chat_slot_presence.mounted);
    EXPECT_FALSE(w.shows("ai-chat-slot"));
    EXPECT_FALSE(storage::prefs_ai_chat(w.files->prefs_store()).open);
}

TEST(Shell, TheChatEdgeDragStopsAt320And760AndStoresTheWidthOnRelease)
{
    Workspace w;
    w.sign_in();
    toggle_chat(w);
    settle(w);
    // The handle's position is taken after the slot has come to rest; during the opening it would
    // still be moving.
    auto const edge = w.centre("ai-chat-resize");
    w.test().mouse_down(w.window(), edge);
    // From a width of about 400, going 500 to the left would give a negative width, so the lower
    // limit of 320 applies. Going 900 to the right of the start would give 1300, and the upper
    // limit of 760 applies.
    w.test().mouse_move(w.window(), { edge.x - 500, edge.y }, gui::MouseButton::Left);
    EXPECT_EQ(w.view().chat_width, 320);
    w.test().mouse_move(w.window(), { edge.x + 900, edge.y }, gui::MouseButton::Left);
    EXPECT_EQ(w.view().chat_width, 760);
    EXPECT_EQ(storage::prefs_ai_chat(w.files->prefs_store()).width, std::nullopt) << "nothing stored while it moves";
    // The release ends the drag and writes the width. The stored value is the limited one, 760,
    // and not what the pointer's position would give.
    w.test().mouse_up(w.window(), { edge.x + 900, edge.y });
    EXPECT_FALSE(w.view().chat_resize);
    EXPECT_EQ(storage::prefs_ai_chat(w.files->prefs_store()).width, 760.0f);
}

TEST(Shell, TheChatPanelsCloseRequestClosesAnOpenSlot)
{
    Workspace w;
    w.sign_in();
    toggle_chat(w);
    // The panel emits its own event and does not touch the slot. The main view receives it with
    // the pending work, which is therefore run before the check.
    w.view().chat.update(w.app(),
        [](ai_chat::ChatPanel&, gui::Context<ai_chat::ChatPanel>& cx) { cx.emit(ai_chat::ChatPanelDismiss {}); });
    w.test().run_until_parked();
    EXPECT_FALSE(w.view().chat_open);
}

TEST(Shell, AStoredChatWidthIsKeptWithinItsRange)
{
    // The preferences are seeded before the view is built, so it must apply the limit while
    // loading: a stored 100 becomes 320. No sign-in is needed for this.
    Workspace w({ .dock = std::nullopt, .size = { 1200, 800 }, .seed = [](storage::Stores& files) {
                     storage::set_ai_chat_width(100, files.prefs_store());
                     storage::set_ai_chat_open(true, files.prefs_store());
                 } });
    EXPECT_EQ(w.view().chat_width, 320);
    EXPECT_TRUE(w.view().chat_open);
    EXPECT_TRUE(w.view().chat_slot_presence.mounted) << "an open panel starts in the tree";
}

TEST(Shell, TheTabNameAndShareCodeBoxesRefuseWhatBreaksTheirRules)
{
    Workspace w;
    // refused and accepted lie close together, so that each pair tests one rule: 33 characters
    // against 32 for the name, and a dash against a digit for the code, where both texts have
    // eight characters.
    struct Case {
        gui::Entity<kit::InputState> input;
        std::string placeholder;
        std::string refused;
        std::string accepted;
    };
    for (auto const& [input, placeholder, refused, accepted] : std::vector<Case> {
             { w.view().tab_name_input, "Tab name", std::string(33, 'x'), std::string(32, 'x') },
             { w.view().share_code_input, "Share code", "ABCD-123", "ABCD1234" },
         }) {
        auto const& state = input.read(w.app());
        EXPECT_EQ(state.placeholder, placeholder);
        // The validator has to be set before it can be called, so this is an assertion that ends
        // the test.
        ASSERT_TRUE(state.validator);
        EXPECT_FALSE(state.validator(refused, w.app())) << placeholder;
        EXPECT_TRUE(state.validator(accepted, w.app())) << placeholder;
    }
}

TEST(Shell, EnterInTheShareCodeBoxSendsOneImportOfTheUpperCasedCode)
{
    Workspace w;
    w.sign_in();
    // Drops the commands that the sign-in has sent, so that the first count below starts from
    // nothing.
    w.harness->take_commands();
    // Sets the text and emits the Enter event on the input itself, without key presses, then lets
    // the main view handle the event.
    auto const enter = [&](std::string text) {
        w.view().share_code_input.update(w.app(), [&](kit::InputState& input, gui::Context<kit::InputState>& cx) {
            kit::set_input_text(input, text);
            cx.emit(kit::InputEvent { kit::input_event::PressEnter {} });
        });
        w.test().run_until_parked();
    };
    // Taking the commands also removes them, so each call reports the import codes sent since the
    // one before.
    auto const imports = [&] {
        std::vector<std::string> codes;
        for (auto const& command : w.harness->take_commands())
            if (auto const* import = std::get_if<net::command::ImportLayoutByCode>(&command))
                codes.push_back(import->code);
        return codes;
    };
    enter("abc123");
    EXPECT_TRUE(imports().empty()) << "six characters are no code";
    // Eight characters make a code, and the lower-case letters are raised before the command is
    // sent.
    enter("abcd1234");
    EXPECT_EQ(imports(), std::vector<std::string> { "ABCD1234" });
    EXPECT_TRUE(w.view().import_in_flight);
    // The first import has had no answer yet, so import_in_flight is still set and this valid code
    // sends nothing.
    enter("WXYZ9876");
    EXPECT_TRUE(imports().empty()) << "one import at a time";
    // A failed import clears the way again, and the same code that was held back a moment ago is
    // now sent.
    w.harness->read().views.main_view->layout_import_failed(w.app());
    enter("WXYZ9876");
    EXPECT_EQ(imports(), std::vector<std::string> { "WXYZ9876" });
}

TEST(Shell, KeyboardFocusLostInTheMainWindowReturnsToTheMainView)
{
    Workspace w;
    w.sign_in();
    // The focus is checked at the start, so the last line proves a return and not a focus that was
    // somewhere else before.
    ASSERT_EQ(w.window().focused(), w.view().focus_handle.id());
    w.window().blur();
    w.redraw();
    EXPECT_EQ(w.window().focused(), w.view().focus_handle.id());
}

TEST(Shell, ResettingTheDockKeepsTheInstanceCounter)
{
    Workspace w;
    w.sign_in();
    // Two extra charts are added through island 3's menu, which brings next_instance to 2. If a
    // reset put the counter back, later charts would be given the same instance numbers again.
    for (int i = 0; i < 2; ++i) {
        w.test().click(w.window(), gui::ElementId("island-3-add"));
        w.test().click(w.window(), gui::ElementId("add-3-Chart"));
    }
    w.redraw();
    ASSERT_EQ(w.view().dock.next_instance, 2u);
    // Reading the count also starts it over, so the single save expected at the end is the one
    // made by the reset.
    w.dock_saves();
    // The primary widgets keep the symbols they show; the extra charts' records go with them.
    auto kept = w.view().dock.symbols;
    // Instance 0 is the primary widget of its kind, so records with other instance numbers belong
    // to the added charts and are left out of the expectation.
    std::erase_if(kept, [](auto const& entry) { return entry.first.instance != 0; });
    EXPECT_EQ(kept.at({ core::PanelKind::TimeSales, 0 }), "SPY");
    w.update([](MainView& view, gui::Context<MainView>& cx) { reset_workspace_layout(view, cx); });
    w.redraw();
    // The expected dock is the default one with two things carried over, the instance counter and
    // the primary widgets' symbols. The live dock and the stored one are both compared with it in
    // full.
    auto expected = core::default_dock_layout();
    expected.next_instance = 2;
    expected.symbols = kept;
    EXPECT_EQ(w.view().dock, expected);
    EXPECT_EQ(w.stored_dock(), expected);
    EXPECT_EQ(w.dock_saves(), 1u);
    EXPECT_TRUE(w.view().dock_instances.empty()) << "the extra charts' views went";
}

TEST(Shell, TheDockPresetsToggleOpensThePopoverOverTheDockAndClosesIt)
{
    Workspace w;
    w.sign_in();
    // The menu is driven through the main view's port, and the same call with the same arguments
    // first opens it and then closes it.
    auto port = w.harness->read().views.main_view;
    EXPECT_FALSE(port->presets_menu_open(w.app()));
    port->open_dock_presets(w.app(), false);
    w.redraw();
    EXPECT_TRUE(port->presets_menu_open(w.app()));
    ASSERT_TRUE(w.shows("dock-presets"));
    EXPECT_TRUE(w.drew_text("No saved layouts yet."));
    port->open_dock_presets(w.app(), false);
    w.redraw();
    EXPECT_FALSE(port->presets_menu_open(w.app()));
    EXPECT_FALSE(w.shows("dock-presets"));
    EXPECT_EQ(w.window().focused(), w.view().focus_handle.id()) << "the keyboard came back to the main view";
}

// The popover belongs to the dock, so one call made on an empty canvas has to change the mode and
// open the popover. The second call undoes the popover but not the change of mode.
TEST(Shell, TheDockPresetsToggleOnTheCanvasSwitchesToTheDockFirst)
{
    Workspace w(testing::opened_on_canvas({}));
    w.sign_in();
    ASSERT_EQ(w.view().mode, core::WorkspaceMode::Canvas);
    auto port = w.harness->read().views.main_view;
    port->open_dock_presets(w.app(), false);
    w.redraw();
    EXPECT_EQ(w.view().mode, core::WorkspaceMode::Dock);
    EXPECT_TRUE(port->presets_menu_open(w.app()));
    EXPECT_TRUE(w.shows("dock-presets")) << "drawn over the dock";
    port->open_dock_presets(w.app(), false);
    w.redraw();
    EXPECT_FALSE(w.shows("dock-presets"));
    EXPECT_EQ(w.view().mode, core::WorkspaceMode::Dock) << "closing stays on the dock";
}

// The watchlist's column menu is drawn above the tree: the name field it opens keeps the keys,
// however the shell redraws around it, and Enter saves the set.
TEST(ShellFocus, TheColumnSetNameFieldOfTheWatchlistsMenuTakesTheKeysTypedIntoIt)
{
    Workspace w;
    // As the program binds them at start.
    kit::bind_text_input_keys(w.app());
    // With the program's own bindings loaded too, the plain letters below have to reach the field
    // in spite of them.
    w.app().bind_keys(app::default_key_bindings());
    w.sign_in();
    w.redraw();
    // A frame is drawn after each click because the next element, the menu or the name field,
    // exists only once it has been drawn.
    auto const click = [&](char const* id) {
        w.test().click(w.window(), gui::ElementId(id));
        w.redraw();
    };
    ASSERT_TRUE(w.shows(gui::ElementId("wl-columns"))) << "the default dock's watchlist shows its columns";
    click("wl-columns");
    ASSERT_TRUE(w.shows(gui::ElementId("wl-set-new")));
    click("wl-set-new");
    ASSERT_TRUE(w.shows(gui::ElementId("wl-set-save")));
    // The keys type "wide", go to the start for "m" and get "mwide", then delete the last letter
    // at the end and type a capital, which gives "mwidE". A lost caret or a lost key at any step
    // would change the name.
    for (auto const* key : { "w", "i", "d", "e", "home", "m", "end", "backspace", "shift-e", "enter" }) {
        w.test().press(w.window(), key);
        // Redrawing after each key checks that the field keeps its focus and caret through the
        // frames in between.
        w.redraw();
    }
    std::vector<std::string> names;
    for (auto const& set : storage::prefs_watchlist_column_sets(w.files->prefs_store()))
        names.push_back(set.name);
    EXPECT_EQ(names, std::vector<std::string> { "mwidE" });
}

} // namespace
} // namespace kovex::features
