// The workspace harness's members that every test uses, compiled once here rather than in each
// test file that includes the harness.
#include "workspace_harness.h"

#include <kovex/app/actions/default_bindings.h>
#include <kovex/app/assets/app_asset_source.h>
#include <kovex/features/feature_views.h>
#include <kovex/features/main_view/shell.h>
#include <kovex/features/watchlist/watchlist_view.h>
#include <kovex/kit/kit_stores.h>
#include <kovex/kit/prim/input/input_actions.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/root.h>
#include <kovex/storage/paths.h>
#include <kovex/storage/workspace/dock_layout_file.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace kovex::features::testing {

// Builds the signed-in window in a fixed order and takes it down in reverse: scratch files first,
// then the stores over them, then the application state that points to the stores, then the drawn
// root. Once it is up, the members act by delivering network events or pointer input and then
// redrawing, so callers read settled state. entity finds the main view through the port held in
// the application state, and the other accessors of the view go through it.
gui::Entity<MainView> Workspace::entity()
{
    auto holder = std::dynamic_pointer_cast<MainViewHolder>(harness->read().views.main_view);
    EXPECT_TRUE(holder);
    return holder->main_view();
}

Workspace::Workspace(WorkspaceOptions options)
{
    if (options.dock) {
        auto const written = storage::write_dock_layout_file(*options.dock, home.folder(), clock);
        EXPECT_TRUE(written.has_value());
    }
    files = std::make_unique<storage::Stores>(storage::StoresOptions { .clock = &clock });
    if (options.seed)
        options.seed(*files);
    // Registered before the application state exists, so saves made while the views are being
    // built are heard too; the call to dock_saves at the end of the constructor clears them.
    sync.emplace(*storage::register_sync_listener(files->sync_channel()));
    harness = std::make_unique<app::testing::AppHarness>(
        app::testing::HarnessOptions { [this](app::AppStateOptions& state) {
            // The state gets a plain pointer, so the stores stay owned by this object and must
            // outlive the harness.
            state.stores = files.get();
            state.views.login_view = feature_view_factories().login_view;
            state.views.main_view = feature_view_factories().main_view;
        } });
    // The kit reads the appearance preferences (the font scale, the number font) as the program's
    // set-up has it do.
    kit::set_kit_stores(
        app(), kit::KitStores { &files->prefs_store(), &files->sync_channel(), [] { return storage::config_dir(); } });
    kit::testing::load_fonts_and_icons(test());
    app().set_asset_source(std::make_shared<app::AppAssetSource>());
    kit::install_menus(app());
    auto& w = window();
    w.resize(options.size);
    harness->update([](app::AppState& s, gui::Context<app::AppState>&) { s.intro_phase = app::IntroPhase::Gone; });
    // Comes after the stores, fonts, icons and menus are in place, because the redraw below builds
    // and draws the views that use them.
    w.set_root_view(gui::AnyView(kit::window_root(gui::AnyView(harness->state), w, app())));
    redraw();
    dock_saves();
}

Workspace::~Workspace()
{
    // Left to declaration order, the theme guard would go before the harness. The explicit resets
    // take down the application first and then the stores it points to, while the scratch folder
    // is still there.
    harness.reset();
    files.reset();
}

void Workspace::sign_in()
{
    harness->deliver(net::event::SignedIn { std::string("trader"), std::string("demo@kovex.example") });
    redraw();
}

// With a limit of 10, a result of 3 means the window came to rest after three frames; 10 or more
// means it was stopped before it was seen to rest.
std::uint64_t Workspace::settle(std::uint64_t limit)
{
    auto& a = app();
    auto const first = window().frame_count();
    while (window().frame_count() - first < limit) {
        a.foreground().run_until_parked();
        a.flush();
        // Both conditions are needed: drawing can queue new work, and work can be ready although
        // nothing was drawn.
        if (!a.draw_windows() && !a.foreground().has_ready_work())
            break;
    }
    return window().frame_count() - first;
}

void Workspace::redraw()
{
    window().refresh();
    // Running between the two refreshes keeps them apart as two frames; requested back to back,
    // one frame could answer both.
    test().run_until_parked();
    window().refresh();
    test().run_until_parked();
}

void Workspace::drag(gui::Point<float> from, gui::Point<float> to)
{
    test().mouse_down(window(), from);
    // Going from x 100 to x 300 moves through 150, 200, 250 and 300, so the pointer is already at
    // the target when the button is released.
    for (int step = 1; step <= 4; ++step) {
        float const t = static_cast<float>(step) / 4;
        test().mouse_move(
            window(), { from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t }, gui::MouseButton::Left);
    }
    test().mouse_up(window(), to);
    redraw();
}

std::size_t Workspace::dock_saves()
{
    std::size_t count = 0;
    // Reading empties the channel. Signals other than local edits, and edits of other categories,
    // are consumed without being counted.
    while (auto signal = sync->try_receive())
        if (auto const* edit = std::get_if<storage::SyncLocalEdit>(&*signal))
            count += static_cast<std::size_t>(
                std::count(edit->categories.begin(), edit->categories.end(), storage::SyncCategory::DesktopDock));
    return count;
}

void stage_from_watchlist(Workspace& w, std::string symbol, bool sell)
{
    auto const* list
        = std::get_if<gui::Entity<watchlist::WatchlistView>>(&w.view().primaries.at(core::PanelKind::Watchlist));
    // A failure here leaves this function but not the calling test, which goes on with its next
    // statement.
    ASSERT_TRUE(list);
    list->update(w.app(), [&](watchlist::WatchlistView& v, gui::Context<watchlist::WatchlistView>& cx) {
        watchlist::stage_watchlist_order(v, symbol, sell, cx);
    });
    w.redraw();
    w.test().advance_clock(std::chrono::seconds(1)); // the sidebar's spring comes to rest
    w.redraw();
}

void open_chat_with_terms(Workspace& w)
{
    kit::bind_text_input_keys(w.app());
    w.app().bind_keys(app::default_key_bindings());
    // The call toggles, so on a panel that is already open it would close it.
    if (!w.view().chat_open)
        w.in_window([](MainView& view, gui::Window& window, gui::Context<MainView>& cx) {
            toggle_ai_chat_panel(view, window, cx);
        });
    // The check the opened panel asks for, answered.
    w.harness->deliver(net::event::AiTermsStatus { core::TermsStatus { true, true, "2.0" } });
    // The slot's spring runs to rest.
    for (int frame = 0; frame < 90; ++frame)
        w.test().advance_clock(std::chrono::milliseconds(17));
    // The ninety steps of 17 ms above have moved the clock by 1.53 seconds.
    w.redraw();
}

} // namespace kovex::features::testing
