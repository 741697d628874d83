// The application's five menus and their place among the App's globals.
#include <kovex/app/actions/app_actions.h>
#include <kovex/app/actions/app_menus.h>
#include <kovex/kit/prim/input/input_actions.h>

#include <utility>

namespace kovex::app {

namespace {

// Builds the menu tree as plain data and keeps it as an App global. Every entry with an action
// goes through one helper, which moves the label and the action into a MenuActionItem and leaves
// the role empty unless one is given. set_app_menus stores a newly built tree, and app_menus later
// hands out a reference to the stored one, or to an empty list while the global is not set.
MenuItem item(std::string label, gui::AnyAction action, std::optional<EditRole> role = std::nullopt)
{
    return MenuActionItem { std::move(label), std::move(action), role };
}

} // namespace

std::vector<Menu> build_app_menus()
{
    using namespace actions;
    namespace ti = kit::text_input;
    // The vectors keep the order written here. Services carries a SystemMenuKind in place of an
    // action, and only the Edit entries pass an EditRole. Braced lists copy their elements into
    // the vectors, so whatever an entry holds must be copyable.
    return {
        { "Kovex",
            {
                item("About Kovex", About {}),
                item("Check for Updates\u2026", CheckForUpdates {}),
                MenuSeparator {},
                item("Settings\u2026", ShowSettings {}),
                MenuSeparator {},
                SystemMenu { "Services", SystemMenuKind::Services },
                MenuSeparator {},
                item("Hide Kovex", HideApp {}),
                item("Hide Others", HideOthers {}),
                item("Show All", ShowAll {}),
                MenuSeparator {},
                item("Quit Kovex", Quit {}),
            } },
        { "Edit",
            {
                item("Undo", ti::Undo {}, EditRole::Undo),
                item("Redo", ti::Redo {}, EditRole::Redo),
                MenuSeparator {},
                item("Cut", ti::Cut {}, EditRole::Cut),
                item("Copy", ti::Copy {}, EditRole::Copy),
                item("Paste", ti::Paste {}, EditRole::Paste),
                MenuSeparator {},
                item("Select All", ti::SelectAll {}, EditRole::SelectAll),
            } },
        { "View",
            {
                item("Watchlist", ShowWatchlist {}),
                item("Option Chain", ShowOptionChain {}),
                item("Chart", ShowChart {}),
                item("Positions", ShowPositions {}),
                item("Order History", ShowOrderHistory {}),
                item("Active Trader", ShowActiveTrader {}),
                item("Time & Sales", ShowTimeSales {}),
                MenuSeparator {},
                item("Add Widget\u2026", AddWidget {}),
                item("Pan Tool (Hand)", TogglePanTool {}),
                item("Order Ticket", ToggleOrderTicket {}),
                item("Float Order Ticket", ToggleTicketFloating {}),
                item("AI Chat", ToggleAiChat {}),
                item("Reset Layout", ResetLayout {}),
                MenuSeparator {},
                item("Save Dock Preset\u2026", SaveDockPreset {}),
                item("Dock Presets\u2026", ShowDockPresets {}),
                MenuSeparator {},
                item("Toggle Full Screen", ToggleFullScreen {}),
            } },
        { "Window",
            {
                item("Minimize", Minimize {}),
                item("Zoom", Zoom {}),
                MenuSeparator {},
                item("Close Window", CloseWindow {}),
            } },
        { "Help", { item("Kovex Documentation", Documentation {}) } },
    };
}

void set_app_menus(gui::App& app)
{
    app.set_global(AppMenus { build_app_menus() });
}

std::vector<Menu> const& app_menus(gui::App& app)
{
    // Static because the function returns a reference: a local vector would be gone by the time
    // the caller read it.
    static std::vector<Menu> const none;
    auto const* menus = app.try_global<AppMenus>();
    // Both branches are const lvalues of one type, so the caller gets a reference and nothing is
    // copied. Writing a temporary such as std::vector<Menu> {} in place of none would turn the
    // result into a temporary and leave the reference dangling.
    return menus ? menus->menus : none;
}

} // namespace kovex::app
