// The application's named commands: data-less actions that key bindings, menus, title-bar
// buttons and the web pages' forwarded keys dispatch by value. Two values of one action are
// interchangeable; building one from any configuration value gives the action.
#pragma once

#include <gui/action.h>

#include <string_view>

namespace kovex::app {

// Builds each command as an empty struct whose identity is a compile-time string made from the
// macro's two arguments, so the type and its name come from one spelling and cannot drift apart.
// The defaulted comparison has no members to look at, so it holds for any two values of one type.
// Declaring an action does not register it: that is left to register_app_actions, so a new action
// has to be covered there too. Both macros are undefined after the last use, which keeps them out
// of the files that include this header.
#define KOVEX_APP_ACTION(ns, type)                                                                                     \
    struct type {                                                                                                      \
        static constexpr std::string_view name = #ns "::" #type;                                                       \
        bool operator==(type const&) const = default;                                                                  \
    }
// The text has to be a constant expression, in practice a string literal, because it initialises a
// constexpr string_view that keeps pointing at it. The struct ends without a semicolon, so each
// use supplies its own.
#define KOVEX_APP_ACTION_DESCRIBED(ns, type, text)                                                                     \
    struct type {                                                                                                      \
        static constexpr std::string_view name = #ns "::" #type;                                                       \
        static constexpr std::string_view description = text;                                                          \
        bool operator==(type const&) const = default;                                                                  \
    }

namespace actions {

// The first argument is only turned into text: this type is kovex::app::actions::About in C++,
// while its name reads "kovex::About". Renaming the struct changes that string as well.
KOVEX_APP_ACTION(kovex, About);
KOVEX_APP_ACTION_DESCRIBED(kovex, AddWidget, "Open the canvas's Add Widget search (DEV-2543).");
KOVEX_APP_ACTION_DESCRIBED(kovex, CheckForUpdates, "Check for a new release now and say what was found.");
KOVEX_APP_ACTION(kovex, CloseWindow);
KOVEX_APP_ACTION(kovex, Documentation);
KOVEX_APP_ACTION(kovex, FocusSymbolSearch);
KOVEX_APP_ACTION(kovex, HideApp);
KOVEX_APP_ACTION(kovex, HideOthers);
KOVEX_APP_ACTION(kovex, Minimize);
KOVEX_APP_ACTION(kovex, Quit);
KOVEX_APP_ACTION(kovex, ResetLayout);
KOVEX_APP_ACTION_DESCRIBED(kovex, SaveDockPreset, "Save the Dock as a new preset (DEV-2601).");
KOVEX_APP_ACTION(kovex, ShowActiveTrader);
KOVEX_APP_ACTION(kovex, ShowAll);
KOVEX_APP_ACTION(kovex, ShowChart);
// Commas inside the quotes do not split the macro's arguments, so the whole sentence arrives as
// one text.
KOVEX_APP_ACTION_DESCRIBED(
    kovex, ShowDockPresets, "Open the Dock presets: load, rename, overwrite, delete (DEV-2601).");
KOVEX_APP_ACTION(kovex, ShowOptionChain);
KOVEX_APP_ACTION(kovex, ShowOrderHistory);
KOVEX_APP_ACTION(kovex, ShowPositions);
KOVEX_APP_ACTION_DESCRIBED(kovex, ShowSettings, "Open (or close) the Settings page.");
KOVEX_APP_ACTION(kovex, ShowTimeSales);
KOVEX_APP_ACTION(kovex, ShowWatchlist);
KOVEX_APP_ACTION_DESCRIBED(kovex, ToggleAiChat, "Show or hide the AI chat panel on the left (DEV-2572).");
KOVEX_APP_ACTION(kovex, ToggleFullScreen);
KOVEX_APP_ACTION(kovex, ToggleOrderTicket);
KOVEX_APP_ACTION(kovex, TogglePanTool);
// The adjacent literals join into a single argument, with the two line breaks kept in the
// description.
KOVEX_APP_ACTION_DESCRIBED(kovex, ToggleTicketFloating,
    "Move the order ticket between its floating window and the sidebar\n"
    "(macOS and Windows; elsewhere the sidebar is the only host and this\n"
    "does nothing).");
KOVEX_APP_ACTION(kovex, Zoom);
KOVEX_APP_ACTION(kovex, ZoomIn);
KOVEX_APP_ACTION(kovex, ZoomOut);

} // namespace actions

namespace order_ticket_actions {
// The different first argument gives the name "order_ticket::FocusNextField", apart from the
// "kovex::" names above.
KOVEX_APP_ACTION_DESCRIBED(order_ticket, FocusNextField, "Tab inside the ticket: the next of its fields, wrapping.");
KOVEX_APP_ACTION_DESCRIBED(order_ticket, FocusPrevField, "Shift-Tab inside the ticket: the previous one, wrapping.");
} // namespace order_ticket_actions

#undef KOVEX_APP_ACTION
#undef KOVEX_APP_ACTION_DESCRIBED

// Enters every action above in the registry, before any binding or menu names one.
void register_app_actions(gui::ActionRegistry& registry);

} // namespace kovex::app
