// The program's shortcuts as the pages hand them back: a key text the page was given runs the
// action bound to it, as a key typed in the program would.
#pragma once

#include <gui/app.h>

#include <string>

namespace kovex::features::web_chart {

// The application-level action bound to `text`; an unknown text does nothing.
void run_page_app_key(gui::App& app, std::string const& text);

} // namespace kovex::features::web_chart
