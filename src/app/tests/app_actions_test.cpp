// The application's actions: their names and descriptions in the registry, building them from
// configuration values, their identity, and which default keys and menu items reach each.
#include <kovex/app/actions/app_actions.h>
#include <kovex/app/actions/app_menus.h>
#include <kovex/app/actions/default_bindings.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::app {
namespace {

// Checks the action registry, the default key table and the menus against one expected table,
// action_rows(). Each row gives an action's name, its description, its default keys and the menu
// item that reaches it. The tests walk these rows, so an action added to the app needs a row here,
// and a changed key, label or description must be changed in both places. The order of the rows
// doesn't matter, but the order of the keys within a row does.
struct ActionRow {
    std::string_view name;
    std::optional<std::string_view> description;
    // Every key of the default table, on any platform.
    std::vector<std::string_view> keys;
    // "Menu/Item", or none.
    std::optional<std::string_view> menu_item;
};

// Built once and returned by reference. The rows hold string views of literals, which live as long
// as the program, so views copied out of them stay valid.
std::vector<ActionRow> const& action_rows()
{
    using std::nullopt;
    // An empty key list and a nullopt are claims too: they say that no default key, no menu item
    // or no description exists, and the tests fail if one turns up.
    static std::vector<ActionRow> const rows {
        { "kovex::About", nullopt, {}, "Kovex/About Kovex" },
        { "kovex::AddWidget", "Open the canvas's Add Widget search (DEV-2543).", { "secondary-k" },
            "View/Add Widget\u2026" },
        { "kovex::CheckForUpdates", "Check for a new release now and say what was found.", {},
            "Kovex/Check for Updates\u2026" },
        { "kovex::CloseWindow", nullopt, { "secondary-w" }, "Window/Close Window" },
        { "kovex::Documentation", nullopt, {}, "Help/Kovex Documentation" },
        { "kovex::FocusSymbolSearch", nullopt, { "secondary-l" }, nullopt },
        { "kovex::HideApp", nullopt, { "cmd-h" }, "Kovex/Hide Kovex" },
        { "kovex::HideOthers", nullopt, { "cmd-alt-h" }, "Kovex/Hide Others" },
        { "kovex::Minimize", nullopt, { "cmd-m" }, "Window/Minimize" },
        { "kovex::Quit", nullopt, { "cmd-q" }, "Kovex/Quit Kovex" },
        { "kovex::ResetLayout", nullopt, { "secondary-shift-r" }, "View/Reset Layout" },
        { "kovex::SaveDockPreset", "Save the Dock as a new preset (DEV-2601).", {}, "View/Save Dock Preset\u2026" },
        { "kovex::ShowActiveTrader", nullopt, { "secondary-6" }, "View/Active Trader" },
        { "kovex::ShowAll", nullopt, {}, "Kovex/Show All" },
        { "kovex::ShowChart", nullopt, { "secondary-3" }, "View/Chart" },
        { "kovex::ShowDockPresets", "Open the Dock presets: load, rename, overwrite, delete (DEV-2601).", {},
            "View/Dock Presets\u2026" },
        { "kovex::ShowOptionChain", nullopt, { "secondary-2" }, "View/Option Chain" },
        { "kovex::ShowOrderHistory", nullopt, { "secondary-5" }, "View/Order History" },
        { "kovex::ShowPositions", nullopt, { "secondary-4" }, "View/Positions" },
        { "kovex::ShowSettings", "Open (or close) the Settings page.", { "secondary-," }, "Kovex/Settings\u2026" },
        { "kovex::ShowTimeSales", nullopt, { "secondary-7" }, "View/Time & Sales" },
        { "kovex::ShowWatchlist", nullopt, { "secondary-1" }, "View/Watchlist" },
        { "kovex::ToggleAiChat", "Show or hide the AI chat panel on the left (DEV-2572).", { "secondary-j" },
            "View/AI Chat" },
        { "kovex::ToggleFullScreen", nullopt, { "ctrl-cmd-f", "f11" }, "View/Toggle Full Screen" },
        { "kovex::ToggleOrderTicket", nullopt, { "secondary-shift-o" }, "View/Order Ticket" },
        { "kovex::TogglePanTool", nullopt, { "h" }, "View/Pan Tool (Hand)" },
        { "kovex::ToggleTicketFloating",
            "Move the order ticket between its floating window and the sidebar\n"
            "(macOS and Windows; elsewhere the sidebar is the only host and this\n"
            "does nothing).",
            { "cmd-alt-o", "ctrl-shift-f" }, "View/Float Order Ticket" },
        { "kovex::Zoom", nullopt, {}, "Window/Zoom" },
        { "kovex::ZoomIn", nullopt, { "secondary-=", "secondary-+" }, nullopt },
        { "kovex::ZoomOut", nullopt, { "secondary--" }, nullopt },
        // Bound by the order ticket itself, in its own key context.
        { "order_ticket::FocusNextField", "Tab inside the ticket: the next of its fields, wrapping.", {}, nullopt },
        { "order_ticket::FocusPrevField", "Shift-Tab inside the ticket: the previous one, wrapping.", {}, nullopt },
    };
    return rows;
}

// Gives each test its own registry holding just what register_app_actions adds.
gui::ActionRegistry app_registry()
{
    gui::ActionRegistry registry;
    register_app_actions(registry);
    return registry;
}

// Thirty names begin with kovex:: and two with order_ticket::.
TEST(AppActions, ThirtyPlusTwoActionsWithTheirDescriptions)
{
    auto const registry = app_registry();
    std::vector<std::string_view> expected;
    for (auto const& row : action_rows())
        expected.push_back(row.name);
    auto names = registry.names();
    // Both lists are sorted because the order of registration isn't part of the check. Whole lists
    // are compared, so a missing, extra or doubly listed name fails.
    std::sort(expected.begin(), expected.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected);
    for (auto const& row : action_rows())
        EXPECT_EQ(registry.description(row.name), row.description) << row.name;
}

TEST(AppActions, BuildingFromAnyValueGivesTheSameAction)
{
    auto const registry = app_registry();
    // Covers each kind of JSON value: null, object, array, number, boolean and string. The string
    // names the action itself and the last object is nested, yet each must build a plain Quit,
    // because these actions take no data.
    for (auto const json :
        { "null", "{}", "[]", "0", "-1.5e3", "true", "\"kovex::Quit\"", "{\"a\":[1,{\"b\":null}]}" }) {
        auto const built = registry.build("kovex::Quit", json);
        // ASSERT rather than EXPECT, since std::get below would throw on a result that holds no
        // action.
        ASSERT_TRUE(std::holds_alternative<gui::AnyAction>(built)) << json;
        EXPECT_EQ(std::get<gui::AnyAction>(built), gui::AnyAction(actions::Quit {})) << json;
    }
    // The same holds for the whole table: a field the action doesn't know is no reason to refuse
    // it.
    for (auto const& row : action_rows()) {
        auto const built = registry.build(row.name, "{\"unused\":1}");
        ASSERT_TRUE(std::holds_alternative<gui::AnyAction>(built)) << row.name;
        EXPECT_EQ(std::get<gui::AnyAction>(built).name(), row.name);
    }
}

// Compares each action with every other one, itself included, in both orders. Actions without data
// are equal when they are of the same type, so the result must be true exactly where i == j; two
// names registered for one type would fail here.
TEST(AppActions, EqualExactlyToAValueOfTheSameAction)
{
    auto const registry = app_registry();
    std::vector<gui::AnyAction> built;
    for (auto const& row : action_rows())
        built.push_back(std::get<gui::AnyAction>(registry.build(row.name)));
    for (std::size_t i = 0; i < built.size(); ++i) {
        // The copy shows that equality goes by value and not by the identity of the held object.
        auto const copy = built[i];
        EXPECT_EQ(copy, built[i]) << copy.name();
        for (std::size_t j = 0; j < built.size(); ++j) {
            EXPECT_EQ(built[i] == built[j], i == j) << built[i].name() << " vs " << built[j].name();
            EXPECT_EQ(built[i].type() == built[j].type(), i == j) << built[i].name() << " vs " << built[j].name();
        }
    }
}

TEST(AppActions, NamesAreExactAndCaseSensitive)
{
    auto const registry = app_registry();
    // Pairs a spelling with whether the registry should know it. The wrong ones differ by letter
    // case, a missing or wrong namespace, or one trailing space, so trimming or case folding in
    // the lookup would show up.
    struct Case {
        std::string_view name;
        bool known;
    };
    for (auto [name, known] : std::array<Case, 8> { {
             { "kovex::ToggleAiChat", true },
             { "kovex::toggleaichat", false },
             { "kovex::ToggleAIChat", false },
             { "Kovex::ToggleAiChat", false },
             { "ToggleAiChat", false },
             { "kovex::ToggleAiChat ", false },
             { "order_ticket::FocusNextField", true },
             { "kovex::FocusNextField", false },
         } }) {
        EXPECT_EQ(registry.contains(name), known) << name;
        // build must agree with contains: an unknown name gives the variant's other alternative,
        // not an action.
        EXPECT_EQ(std::holds_alternative<gui::AnyAction>(registry.build(name)), known) << name;
    }
}

// Works from the action outwards: for each row it collects the keys and menu items that lead to
// that name and compares them with the row.
TEST(AppActions, DefaultKeysAndMenuItemsReachTheirActions)
{
    auto const table = default_binding_table();
    auto const menus = build_app_menus();
    for (auto const& row : action_rows()) {
        std::vector<std::string_view> keys;
        for (auto const& entry : table) {
            if (entry.action.name() == row.name)
                keys.push_back(entry.keys);
        }
        // Keys are compared in table order, so for ToggleFullScreen "ctrl-cmd-f" has to come
        // before "f11". An extra binding for an action fails as well as a missing one.
        EXPECT_EQ(keys, row.keys) << row.name;

        std::vector<std::string> items;
        for (auto const& menu : menus) {
            for (auto const& item : menu.items) {
                // Menus can hold entries that aren't actions; get_if gives null for those and they
                // are skipped.
                auto const* action = std::get_if<MenuActionItem>(&item);
                if (action && action->action.name() == row.name)
                    items.push_back(menu.label + "/" + action->label);
            }
        }
        // At most one item is expected, so an action placed in two menus fails. For Quit the list
        // must be exactly "Kovex/Quit Kovex"; for ZoomIn it must be empty.
        auto const expected
            = row.menu_item ? std::vector<std::string> { std::string(*row.menu_item) } : std::vector<std::string> {};
        EXPECT_EQ(items, expected) << row.name;
    }
}

} // namespace
} // namespace kovex::app
