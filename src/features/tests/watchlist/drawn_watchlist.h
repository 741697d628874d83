// The watchlist widget drawn in a window of the kit's test harness, over the harness's stores,
// with the steps its drawn tests take: clicks, right clicks, resizes, a layout switch and a price.
#pragma once

#include "watchlist_harness.h"

#include <kovex/storage/prefs/prefs_accessors.h>

#include <gui/geometry.h>
#include <gui/window.h>

#include <string>

namespace kovex::features::watchlist::testing {

struct DrawnWatchlist : WatchlistHarness {
    gui::Window* drawn { nullptr };

    // The stored layout starts as the one given (the preferences' own default is the columns).
    explicit DrawnWatchlist(gui::Size<gui::Pixels> size = { 700, 500 },
        storage::WatchlistViewMode start = storage::WatchlistViewMode::Compact);

    void redraw();
    bool shows(std::string const& id);
    bool drew(std::string const& text);
    gui::Point<gui::Pixels> centre(std::string const& id);
    void click(std::string const& id);
    void right_click(std::string const& id);
    void resize(float width);
    void mode(storage::WatchlistViewMode mode);
    void priced(std::string const& symbol, double last);
};

} // namespace kovex::features::watchlist::testing
