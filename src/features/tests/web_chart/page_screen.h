// What the web engine tests share: a window that shows one web view, and the X screen that the
// engine draws on.
#pragma once

#include <gui/elements/div.h>
#include <gui/elements/web_view.h>
#include <gui/platform.h>
#include <gui/web_view.h>
#include <kovex/testing/virtual_display.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace kovex::features::web_chart::testing {

struct PageFrame {
    std::shared_ptr<gui::PlatformWebView> view;

    gui::AnyElement render(gui::Window&, gui::Context<PageFrame>&)
    {
        auto body = gui::div().size_full();
        if (view)
            body.child(gui::web_view(view).size_full());
        return body;
    }
};

// The X screen of a web engine test and the Qt application shown on it, which ends first when
// this goes: declared before the test's App, the web engine ramps down while its screen is
// still there (a screen gone first fails the engine's threads at exit).
struct PageScreen {
    PageScreen() = default;
    PageScreen(PageScreen const&) = delete;
    PageScreen& operator=(PageScreen const&) = delete;
    ~PageScreen() { gui::end_qt_application(); }

    kovex::testing::VirtualDisplay display;
};

// Starts Xvfb, points Qt at it and registers the program's page scheme; the test fails when the
// screen cannot start.
inline void start_page_screen(
    kovex::testing::VirtualDisplay& display, std::filesystem::path const& xvfb, std::filesystem::path const& folder)
{
    std::filesystem::create_directories(folder);
    ASSERT_EQ(display.start(xvfb, folder), "");
    ::setenv("DISPLAY", display.display().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::unsetenv("WAYLAND_DISPLAY");
    gui::register_web_scheme("kovex");
}

} // namespace kovex::features::web_chart::testing
