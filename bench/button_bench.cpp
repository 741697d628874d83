// Buttons drawn in a frame: 200 kit buttons of every variant, solid and outline, some with an
// icon, each with a label, a click handler, a hover handler and a tooltip, in a 1600 × 900
// window. Reports the time per frame of the render, layout, prepaint and paint phases and the
// heap allocations per frame: with the pointer resting on one button (its tooltip up), and with
// the pointer moving on to the next button every frame, so that two hover fades run.
#include <kovex/kit/prim/button.h>

#include <gui/elements/div.h>
#include <gui/elements/svg.h>
#include <gui/test.h>
#include <kovex/testing/allocation_count.h>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

constexpr std::uint64_t button_count = 200;

// The program's icons, from the source tree's assets.
class IconAssets : public gui::AssetSource {
public:
    std::optional<std::vector<std::uint8_t>> load(std::string_view path) override
    {
        std::ifstream file(
            std::filesystem::path(__FILE__).parent_path().parent_path() / "assets" / path, std::ios::binary);
        if (!file)
            return std::nullopt;
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
    }
};

struct ButtonWall {
    std::uint64_t clicks { 0 };
    std::uint64_t hover_changes { 0 };

    gui::AnyElement render(gui::Window& window, gui::Context<ButtonWall>& cx)
    {
        static constexpr std::array<char const*, 6> labels { "Buy Mkt", "Sell Mkt", "Cancel all", "Flatten", "Reverse",
            "Save" };
        auto& app = cx.app();
        auto const view = cx.weak_entity();
        auto wall = gui::div();
        wall.size_full().flex().flex_row().flex_wrap().gap(gui::px(6)).p(gui::px(8));
        for (std::uint64_t i = 0; i < button_count; ++i) {
            auto button = kovex::kit::new_button_indexed_id("wall-button", i);
            button.with_label(labels.at(i % labels.size()))
                .with_variant(static_cast<kovex::kit::ButtonVariant>(i % 7))
                .with_outline(i % 2 == 1)
                .with_tooltip("Button " + std::to_string(i))
                .with_on_click([view](gui::ClickEvent const&, gui::Window&, gui::App& a) {
                    view.update(a, [](ButtonWall& wall, gui::Context<ButtonWall>&) { ++wall.clicks; });
                })
                .with_on_hover([view](bool, gui::Window&, gui::App& a) {
                    view.update(a, [](ButtonWall& wall, gui::Context<ButtonWall>&) { ++wall.hover_changes; });
                });
            if (i % 3 == 0)
                button.with_icon(gui::svg().path(i % 2 ? "icons/info.svg" : "icons/close.svg").size(gui::rems(1)));
            wall.child(std::move(button).into_element(window, app));
        }
        return gui::AnyElement(std::move(wall));
    }
};

enum class Pointer { Resting, Moving };

void BM_ButtonWallFrame(benchmark::State& state, Pointer pointer)
{
    gui::TestApp t;
    for (char const* face : { "Regular", "SemiBold" })
        (void)t.app().text_system().add_font_file(std::string(KOVEX_INTER_FONT_DIR) + "/Inter-" + face + ".otf");
    t.app().set_asset_source(std::make_shared<IconAssets>());
    auto wall = t.app().new_entity(ButtonWall {});
    auto& window = t.open_window({ 1600, 900 }, gui::AnyView(wall));
    window.set_rem_size(14);
    t.run_until_parked();
    auto const middle_of = [&](std::uint64_t i) {
        return t.bounds(window, gui::ElementId("wall-button", i % button_count)).value().center();
    };
    // The resting pointer's tooltip is up, its fade settled.
    t.mouse_move(window, middle_of(0));
    t.advance_clock(std::chrono::seconds(1));

    // Render, layout, prepaint and paint.
    std::array<double, 4> phase_ms {};
    auto const ms = [](gui::Duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    auto const frames_at_start = window.frame_count();
    auto const allocations_at_start = kovex::testing::allocation_count();
    std::uint64_t next = 1;
    for (auto _ : state) {
        if (pointer == Pointer::Moving) {
            // The move draws the frame of the new hover; the next frame steps both fades.
            t.mouse_move(window, middle_of(next++));
            t.advance_clock(gui::Window::animation_frame_interval);
        } else {
            window.refresh();
            t.app().draw_windows();
        }
        auto const& timings = window.frame_timings();
        std::array<gui::Duration, 4> const phases { timings.render, timings.layout, timings.prepaint, timings.paint };
        for (std::size_t i = 0; i < phases.size(); ++i)
            phase_ms.at(i) += ms(phases.at(i));
        benchmark::DoNotOptimize(window.scene().primitives.size());
    }
    auto const iterations = static_cast<double>(state.iterations());
    auto const frames = static_cast<double>(window.frame_count() - frames_at_start);
    // With a moving pointer the phases are those of the animation frame of each iteration.
    std::array<char const*, 4> const names { "render_ms", "layout_ms", "prepaint_ms", "paint_ms" };
    for (std::size_t i = 0; i < names.size(); ++i)
        state.counters[names.at(i)] = phase_ms.at(i) / iterations;
    state.counters["frames_per_iteration"] = frames / iterations;
    state.counters["allocs_per_frame"]
        = static_cast<double>(kovex::testing::allocation_count() - allocations_at_start) / frames;
    state.counters["primitives"] = static_cast<double>(window.scene().primitives.size());
}
BENCHMARK_CAPTURE(BM_ButtonWallFrame, pointer_resting, Pointer::Resting)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ButtonWallFrame, pointer_moving, Pointer::Moving)->Unit(benchmark::kMillisecond);

} // namespace
