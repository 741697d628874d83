// Whether the program is really quitting: set once, by the Quit action, the quit cleanup or the
// tray's "Quit Kovex", and read by the main window's close handler, which then lets the window
// close instead of hiding it. Process-wide and sequentially consistent; it never goes back.
#pragma once

namespace kovex::app {

bool app_quitting();
// Sets the flag; whether it was set before.
bool set_app_quitting();

} // namespace kovex::app
