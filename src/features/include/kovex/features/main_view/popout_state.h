// What the main view keeps of a widget shown in a window of its own: the window, the web page it
// took along, and the widget's kind.
#pragma once

#include <kovex/core/workspace/workspace_vocabulary.h>

#include <gui/window_options.h>

#include <cstdint>

namespace kovex::features {

// The native web page a popped-out widget takes along into its window.
enum class PopoutWebView : std::uint8_t { None, Chart, Tv };

struct PopoutEntry {
    gui::WindowId window;
    // The page that lives in the pop-out window while the widget is out; none when it had none
    // or its page was never placed.
    PopoutWebView web_view { PopoutWebView::None };
    core::PanelKind kind { core::PanelKind::Watchlist };
};

} // namespace kovex::features
