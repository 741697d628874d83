// The drawn watchlist of the widget's view tests.
#include "drawn_watchlist.h"

#include "../shared/drawn_text.h"
#include "../shared/view_steps.h"
#include "kit_harness.h"

#include <kovex/kit/prim/input/input_actions.h>
#include <kovex/kit/prim/menu_dismiss.h>

#include <gtest/gtest.h>

namespace kovex::features::watchlist::testing {

// Draws the widget in a test window and offers steps that each end in a redraw, so the queries
// read the frame the step produced. Construction order matters: the layout is stored before the
// view opens, and the window comes first because the view is opened in it. The window's callback
// captures this and reads view when called, so the object must stay in place. Events and commands
// from opening are cleared, leaving what the test itself causes.
DrawnWatchlist::DrawnWatchlist(gui::Size<gui::Pixels> size, storage::WatchlistViewMode start)
{
    storage::set_watchlist_view(start, *prefs);
    kit::testing::load_fonts_and_icons(harness.test);
    kit::install_menus(app());
    kit::bind_text_input_keys(app());
    drawn = &kit::testing::open_rooted_window(
        harness.test, size, [this](gui::Window&, gui::App&) { return gui::AnyView(view).into_element(); });
    // The widget's fields belong to the window it is drawn in.
    view = open_view(drawn);
    events.clear();
    harness.take_commands();
    redraw();
}

void DrawnWatchlist::redraw()
{
    features::testing::redraw_twice(harness.test, *drawn);
}

bool DrawnWatchlist::shows(std::string const& id)
{
    return harness.test.bounds(*drawn, gui::ElementId(id)).has_value();
}

bool DrawnWatchlist::drew(std::string const& text)
{
    return features::testing::drew_text(*drawn, app(), text);
}

gui::Point<gui::Pixels> DrawnWatchlist::centre(std::string const& id)
{
    auto const bounds = harness.test.bounds(*drawn, gui::ElementId(id));
    EXPECT_TRUE(bounds) << id;
    // A missing element records a failure and gives the zero point, so a caller's click still goes
    // ahead there.
    return bounds ? bounds->center() : gui::Point<gui::Pixels> {};
}

void DrawnWatchlist::click(std::string const& id)
{
    harness.test.click(*drawn, gui::ElementId(id));
    redraw();
}

void DrawnWatchlist::right_click(std::string const& id)
{
    harness.test.mouse_down(*drawn, centre(id), gui::MouseButton::Right);
    harness.test.mouse_up(*drawn, centre(id), gui::MouseButton::Right);
    redraw();
}

void DrawnWatchlist::resize(float width)
{
    drawn->resize({ width, 500 });
    redraw();
}

void DrawnWatchlist::mode(storage::WatchlistViewMode mode)
{
    storage::set_watchlist_view(mode, *prefs);
    // The preference is written first, so that whoever hears of the change reads the new layout.
    raise_watchlist_prefs_changed(app());
    redraw();
}

void DrawnWatchlist::priced(std::string const& symbol, double last)
{
    auto update = quote_of(symbol);
    update.last = last;
    // The change is fixed, so the quote counts as a rise whatever price is given.
    update.net_change = 1.25;
    quote(update);
    redraw();
}

} // namespace kovex::features::watchlist::testing
