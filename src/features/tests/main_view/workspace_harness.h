// The signed-in main window as the program builds it: the application state of the app core's
// harness (fake network queues) drawn in the kit's window root, with the real sign-in screen and
// main view of the features over real stores whose files live in a scratch configuration folder, and the
// program's own asset source (its icons before the kit's). A test may seed
// layout.json and the preferences before the state is built, signs in, and reads what the view
// holds, what the window drew and how often layout.json was saved.
#pragma once

#include "app_state_harness.h"
#include "kit_harness.h"

#include "../shared/drawn_text.h"

#include <kovex/app/assets/app_asset_source.h>
#include <kovex/core/workspace/dock_layout.h>
#include <kovex/features/main_view/main_view.h>
#include <kovex/features/main_view/main_view_port.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/root.h>
#include <kovex/storage/cloud_sync/cloud_sync.h>
#include <kovex/storage/stores.h>
#include <kovex/storage/workspace/dock_layout_file.h>
#include <kovex/testing/config_home.h>

#include <gui/test.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kovex::features::testing {

struct WorkspaceOptions {
    // Written as layout.json before the main view loads it.
    std::optional<core::DockLayout> dock;
    gui::Size<float> size { 1200, 800 };
    // Changes the stored preferences before the main view reads them.
    std::function<void(storage::Stores&)> seed;
};

class Workspace {
public:
    explicit Workspace(WorkspaceOptions options = {});
    ~Workspace();

    gui::TestApp& test() { return harness->test; }
    gui::App& app() { return harness->app(); }
    gui::Window& window() { return harness->window; }
    gui::Entity<MainView> entity();
    MainView const& view() { return entity().read(app()); }
    template<typename F>
    decltype(auto) update(F&& fn)
    {
        auto result = entity().update(app(), [&](MainView& v, gui::Context<MainView>& cx) {
            if constexpr (std::is_void_v<decltype(fn(v, cx))>) {
                fn(v, cx);
                return 0;
            } else {
                return fn(v, cx);
            }
        });
        test().run_until_parked();
        return result;
    }
    // Runs `fn` with the main window, as an action's handler would.
    template<typename F>
    void in_window(F&& fn)
    {
        update([&](MainView& v, gui::Context<MainView>& cx) { fn(v, window(), cx); });
    }

    void sign_in();
    // Runs the App as run_until_parked does, but stops after `limit` frames of the window, so
    // that a view asking for a frame at every frame fails a test instead of hanging it. The
    // frames drawn.
    std::uint64_t settle(std::uint64_t limit);
    // Draws twice: bounds recorded in the first frame lay out the second.
    void redraw();

    bool shows(gui::ElementId const& id) { return test().element(window(), id) != nullptr; }
    // The test platform's record of a web view the program made.
    gui::TestWebView& web_view(gui::PlatformWebView const* view)
    {
        for (auto const& made : test().platform().web_views)
            if (made.get() == view)
                return *made;
        ADD_FAILURE() << "no such web view";
        return *test().platform().web_views.front();
    }
    std::optional<gui::Bounds> bounds(gui::ElementId const& id) { return test().bounds(window(), id); }
    gui::Point<float> centre(gui::ElementId const& id)
    {
        auto const found = bounds(id);
        EXPECT_TRUE(found) << "no element " << id.to_string();
        return found ? found->center() : gui::Point<float> {};
    }
    bool drew_text(std::string const& text) { return features::testing::drew_text(window(), app(), text); }

    // A press, moves in steps and a release, as a hand drags.
    void drag(gui::Point<float> from, gui::Point<float> to);

    // The saves of layout.json since the last call, as cloud sync was told of them.
    std::size_t dock_saves();
    core::DockLayout stored_dock() { return storage::load_dock_layout(home.folder(), clock); }

    kovex::testing::ConfigHome home { "main-view", kovex::testing::CreateFolder::Yes };
    // The stores' clock: the dates of their files and the chart-state writer's delays, which
    // these tests never wait for. The views read the harness's.
    core::ManualClock const clock;
    std::unique_ptr<storage::Stores> files;
    std::optional<storage::SyncReceiver> sync;
    std::unique_ptr<app::testing::AppHarness> harness;
    kit::testing::ThemeGuard theme;
};

// `event` emitted by the dock's primary widget of `kind` (a View), then the window redrawn.
template<typename View, typename Event>
void emit_from_primary(Workspace& w, core::PanelKind kind, Event event)
{
    auto const* widget = std::get_if<gui::Entity<View>>(&w.view().primaries.at(kind));
    ASSERT_TRUE(widget);
    widget->update(w.app(), [&](View&, gui::Context<View>& cx) { cx.emit(std::move(event)); });
    w.redraw();
}

// A row's Buy (or Sell) in the default dock's watchlist for `symbol`, drawn with the sidebar's
// spring at rest.
void stage_from_watchlist(Workspace& w, std::string symbol, bool sell);

// The assistant's panel opened with the program's key bindings, its terms check answered and its
// slot's spring run to rest.
void open_chat_with_terms(Workspace& w);

} // namespace kovex::features::testing
