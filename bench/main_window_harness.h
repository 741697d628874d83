// The program's main window for the workspace benchmarks: the application state of the app
// core's harness (fake network queues) over real stores, with the real main view, the Inter faces,
// the program's assets and the kit's menus, drawn in the kit's window root at a size, the intro
// gone and the demo user signed in; and the record of the frames a benchmark draws.
#pragma once

#include "app_state_harness.h"

#include <kovex/app/assets/app_asset_source.h>
#include <kovex/app/inter_fonts.h>
#include <kovex/app/state/app_state.h>
#include <kovex/core/clock.h>
#include <kovex/features/feature_views.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/root.h>
#include <kovex/storage/stores.h>
#include <kovex/testing/allocation_count.h>
#include <kovex/testing/config_home.h>

#include <gui/test.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kovex::bench {

inline double milliseconds(gui::Duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    auto const middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

inline std::unique_ptr<app::testing::AppHarness> signed_in_main_window(storage::Stores& files, gui::Size<float> size)
{
    auto harness = std::make_unique<app::testing::AppHarness>(
        app::testing::HarnessOptions { [&files](app::AppStateOptions& state) {
            state.stores = &files;
            state.views.main_view = features::feature_view_factories().main_view;
        } });
    auto& app = harness->app();
    app::register_inter_fonts(app);
    app.set_asset_source(std::make_shared<app::AppAssetSource>());
    kit::install_menus(app);
    auto& window = harness->window;
    window.resize(size);
    harness->update([](app::AppState& s, gui::Context<app::AppState>&) { s.intro_phase = app::IntroPhase::Gone; });
    window.set_root_view(gui::AnyView(kit::window_root(gui::AnyView(harness->state), window, app)));
    harness->deliver(net::event::SignedIn { std::string("trader"), std::string("demo@kovex.example") });
    return harness;
}

// The frames the loop drew and what they cost.
struct FrameRecord {
    std::vector<double> frame_ms;
    double render = 0, layout = 0, prepaint = 0, paint = 0;
    std::uint64_t allocations = 0;

    void add(gui::Window& window, std::uint64_t allocations_before)
    {
        allocations += kovex::testing::allocation_count() - allocations_before;
        auto const& t = window.frame_timings();
        render += milliseconds(t.render);
        layout += milliseconds(t.layout);
        prepaint += milliseconds(t.prepaint);
        paint += milliseconds(t.paint);
        frame_ms.push_back(milliseconds(t.render + t.layout + t.prepaint + t.paint));
    }

    void report(benchmark::State& state, gui::Window& window) const
    {
        auto const n = static_cast<double>(frame_ms.size());
        state.counters["frame_ms_median"] = median(frame_ms);
        state.counters["render_ms"] = render / n;
        state.counters["layout_ms"] = layout / n;
        state.counters["prepaint_ms"] = prepaint / n;
        state.counters["paint_ms"] = paint / n;
        state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
        state.counters["primitives"] = static_cast<double>(window.scene().primitives.size());
    }
};

// A benchmark's scratch per-user folder, the stores over it (their files dated by a clock of
// their own) and the signed-in main window over the stores. `seed` writes the files that the
// stores and the main view then load.
class SignedInMainWindow {
public:
    using Seed = std::function<void(std::filesystem::path const& folder, core::Clock const& clock)>;

    SignedInMainWindow(std::string const& folder, gui::Size<float> size, Seed const& seed)
        : home(folder, kovex::testing::CreateFolder::Yes)
    {
        seed(home.folder(), clock);
        files = std::make_unique<storage::Stores>(storage::StoresOptions { .clock = &clock });
        harness = signed_in_main_window(*files, size);
    }
    ~SignedInMainWindow()
    {
        harness.reset();
        files.reset();
    }
    SignedInMainWindow(SignedInMainWindow const&) = delete;
    SignedInMainWindow& operator=(SignedInMainWindow const&) = delete;

    gui::App& app() { return harness->app(); }
    gui::Window& window() { return harness->window; }

    kovex::testing::ConfigHome home;
    core::ManualClock const clock;
    std::unique_ptr<storage::Stores> files;
    std::unique_ptr<app::testing::AppHarness> harness;
};

} // namespace kovex::bench
