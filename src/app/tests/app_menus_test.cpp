// The application menus: their labels, items and order, the edit roles, and their place among
// the App's globals.
#include <kovex/app/actions/app_actions.h>
#include <kovex/app/actions/app_menus.h>
#include <kovex/kit/prim/input/input_actions.h>

#include <gui/test.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovex::app {
namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new role. The "?" is reached just for a value outside the listed ones.
std::string role_name(EditRole role)
{
    switch (role) {
    case EditRole::Cut: return "Cut";
    case EditRole::Copy: return "Copy";
    case EditRole::Paste: return "Paste";
    case EditRole::SelectAll: return "Select All";
    case EditRole::Undo: return "Undo";
    case EditRole::Redo: return "Redo";
    }
    return "?";
}

// One line per item: "label = action [role]", "-" for a separator, "<label>" for a system menu.
std::vector<std::string> lines(Menu const& menu)
{
    std::vector<std::string> out;
    for (auto const& item : menu.items) {
        // The kinds are tried in turn and the last branch takes the rest as a system menu, where
        // std::get throws if the item is of another kind. An action with a role reads "Undo =
        // text_input::Undo [Undo]", and one without it ends after the action's name.
        if (auto const* action = std::get_if<MenuActionItem>(&item))
            out.push_back(action->label + " = " + std::string(action->action.name())
                + (action->edit_role ? " [" + role_name(*action->edit_role) + "]" : ""));
        else if (std::holds_alternative<MenuSeparator>(item))
            out.push_back("-");
        else
            out.push_back("<" + std::get<SystemMenu>(item).label + ">");
    }
    return out;
}

using Lines = std::vector<std::string>;

TEST(AppMenus, FiveMenusWithTheirItemsInOrder)
{
    auto const menus = build_app_menus();
    // Has to stop the test on failure, since the menus are read by index from 0 to 4 below.
    ASSERT_EQ(menus.size(), 5u);
    EXPECT_EQ(menus[0].label, "Kovex");
    EXPECT_EQ(lines(menus[0]),
        (Lines { "About Kovex = kovex::About", "Check for Updates\u2026 = kovex::CheckForUpdates", "-",
            "Settings\u2026 = kovex::ShowSettings", "-", "<Services>", "-", "Hide Kovex = kovex::HideApp",
            "Hide Others = kovex::HideOthers", "Show All = kovex::ShowAll", "-", "Quit Kovex = kovex::Quit" }));
    EXPECT_EQ(menus[1].label, "Edit");
    // The bracketed part comes from the item's edit role, so this list checks label, action and
    // role together. The expected lines of the other menus carry no brackets, which also shows
    // that their items have no role.
    EXPECT_EQ(lines(menus[1]),
        (Lines { "Undo = text_input::Undo [Undo]", "Redo = text_input::Redo [Redo]", "-", "Cut = text_input::Cut [Cut]",
            "Copy = text_input::Copy [Copy]", "Paste = text_input::Paste [Paste]", "-",
            "Select All = text_input::SelectAll [Select All]" }));
    EXPECT_EQ(menus[2].label, "View");
    EXPECT_EQ(lines(menus[2]),
        (Lines { "Watchlist = kovex::ShowWatchlist", "Option Chain = kovex::ShowOptionChain",
            "Chart = kovex::ShowChart", "Positions = kovex::ShowPositions", "Order History = kovex::ShowOrderHistory",
            "Active Trader = kovex::ShowActiveTrader", "Time & Sales = kovex::ShowTimeSales", "-",
            "Add Widget\u2026 = kovex::AddWidget", "Pan Tool (Hand) = kovex::TogglePanTool",
            "Order Ticket = kovex::ToggleOrderTicket", "Float Order Ticket = kovex::ToggleTicketFloating",
            "AI Chat = kovex::ToggleAiChat", "Reset Layout = kovex::ResetLayout", "-",
            "Save Dock Preset\u2026 = kovex::SaveDockPreset", "Dock Presets\u2026 = kovex::ShowDockPresets", "-",
            "Toggle Full Screen = kovex::ToggleFullScreen" }));
    EXPECT_EQ(menus[3].label, "Window");
    EXPECT_EQ(lines(menus[3]),
        (Lines { "Minimize = kovex::Minimize", "Zoom = kovex::Zoom", "-", "Close Window = kovex::CloseWindow" }));
    EXPECT_EQ(menus[4].label, "Help");
    EXPECT_EQ(lines(menus[4]), (Lines { "Kovex Documentation = kovex::Documentation" }));

    // The text form shows a system menu's label but not its kind, so the kind is checked here.
    // Index 5 counts separators too: About 0, updates 1, separator 2, Settings 3, separator 4,
    // Services 5. std::get throws if an item is put in before it.
    auto const& services = std::get<SystemMenu>(menus[0].items[5]);
    EXPECT_EQ(services.kind, SystemMenuKind::Services);
}

TEST(AppMenus, EllipsesAreOneCharacter)
{
    std::vector<std::string> with_ellipsis;
    for (auto const& menu : build_app_menus()) {
        for (auto const& item : menu.items) {
            auto const* action = std::get_if<MenuActionItem>(&item);
            if (!action)
                continue;
            // Three full stops look much the same on screen, so they are refused outright.
            EXPECT_EQ(action->label.find("..."), std::string::npos) << action->label;
            // These three bytes are U+2026 in UTF-8.
            if (action->label.find("\xE2\x80\xA6") != std::string::npos) {
                EXPECT_TRUE(action->label.ends_with("\xE2\x80\xA6")) << action->label;
                // Cuts the ellipsis by its length in bytes, not characters: the label for Settings
                // has 8 + 3 = 11 bytes, and 11 - 3 leaves "Settings".
                with_ellipsis.push_back(action->label.substr(0, action->label.size() - 3));
            }
        }
    }
    // The names come in menu order, so moving one of these items, or adding or dropping an
    // ellipsis, changes this list as well as the one in the test above.
    EXPECT_EQ(
        with_ellipsis, (Lines { "Check for Updates", "Settings", "Add Widget", "Save Dock Preset", "Dock Presets" }));
}

TEST(AppMenus, EveryItemNamesARegisteredActionAndTheSetUpKeepsThem)
{
    gui::TestApp test;
    auto& app = test.app();
    // Before the set-up an App has no menus, and asking for them gives an empty list and not a
    // failure.
    EXPECT_TRUE(app_menus(app).empty());
    // The Edit menu names text_input actions and the others kovex ones, so both the program's
    // actions and the text input's set-up come before the lookups below.
    register_app_actions(app.actions());
    kit::bind_text_input_keys(app);
    set_app_menus(app);
    // Reads the menus back from the App, so the check covers what set_app_menus stored and not a
    // freshly built list.
    auto const& menus = app_menus(app);
    ASSERT_EQ(menus.size(), 5u);
    for (auto const& menu : menus) {
        for (auto const& item : menu.items) {
            if (auto const* action = std::get_if<MenuActionItem>(&item)) {
                // Builds the action again from its name alone. The result is a variant, so it has
                // to be seen to hold an action before std::get reads it.
                auto const built = app.actions().build(action->action.name());
                ASSERT_TRUE(std::holds_alternative<gui::AnyAction>(built)) << action->label;
                // The rebuilt action has to equal the one in the menu, so choosing the item and
                // naming its action lead to the same thing.
                EXPECT_EQ(std::get<gui::AnyAction>(built), action->action) << action->label;
            }
        }
    }
}

} // namespace
} // namespace kovex::app
