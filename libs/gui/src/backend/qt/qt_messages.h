// Qt's own messages, the web pages' console lines among them, written as the framework's log
// lines, so that they reach the program's one sink. The target names Qt's category: "gui::qt"
// for its default one, "gui::qt::qpa::xcb" for "qt.qpa.xcb", "gui::qt::js" for a page's console,
// whose lines are written at debug level (the pages post their errors and warnings as messages
// of their own, held to a rate).
#pragma once

namespace gui::qt {

// Qt's messages go to gui::log from here on; called before the Qt application is made, so that
// its own start is logged too.
void route_qt_messages();

} // namespace gui::qt
