// Keystroke dispatch with the program's whole key map: the kit's keys and the default table
// bound as the set-up binds them, in a headless window whose focus sits five key contexts deep.
// One iteration is one key-down through the window (interceptors, key listeners, the key map,
// the action's dispatch), and separately the key map's match alone; the counters give the key
// map's size, the App's action handlers and the heap allocations per key.
#include <kovex/app/actions/app_actions.h>
#include <kovex/app/actions/default_bindings.h>
#include <kovex/kit/prim/focus_keys.h>
#include <kovex/kit/prim/input/input_actions.h>
#include <kovex/kit/prim/select/select_state.h>
#include <kovex/kit/rich_text/rich_text.h>
#include <kovex/testing/allocation_count.h>

#include <gui/elements/div.h>
#include <gui/test.h>

#include <benchmark/benchmark.h>

#include <string_view>
#include <variant>
#include <vector>

namespace {

using namespace kovex;

// The shell's contexts around a widget pane, and a text field beside the pane.
struct KeyShell {
    gui::TestApp test;
    gui::FocusHandle pane;
    gui::FocusHandle field;
    std::vector<gui::Subscription> handlers;
    gui::Window* window { nullptr };
    std::uint64_t dispatched { 0 };

    KeyShell()
    {
        auto& app = test.app();
        app::register_app_actions(app.actions());
        kit::bind_root_keys(app);
        kit::bind_rich_text_keys(app);
        kit::bind_text_input_keys(app);
        kit::bind_select_keys(app);
        app.bind_keys(app::default_key_bindings());
        for (auto const name : app.actions().names()) {
            auto const built = app.actions().build(name);
            if (auto const* action = std::get_if<gui::AnyAction>(&built))
                handlers.push_back(
                    app.on_any_action(action->type(), [this](gui::AnyAction const&, gui::App&) { ++dispatched; }));
        }
        window = &test.draw({ 1600, 900 }, [this] {
            return gui::AnyElement(gui::div().key_context("Kovex").size_full().child(
                gui::div()
                    .key_context("Workspace")
                    .size_full()
                    .child(
                        gui::div()
                            .key_context("Dock side=left")
                            .size_full()
                            .child(
                                gui::div()
                                    .key_context("Widget kind=watchlist")
                                    .size_full()
                                    .child(gui::div().key_context("Table").track_focus(pane).size(gui::px(200)))
                                    .child(gui::div().key_context("Input").child(
                                        gui::div().key_context("TextInput").track_focus(field).size(gui::px(20))))))));
        });
    }
};

enum class Focus { Pane, Field };

gui::KeyDownEvent key_down(std::string_view text)
{
    auto keystroke = std::get<gui::Keystroke>(gui::Keystroke::parse(text));
    gui::KeyDownEvent event { keystroke, {}, false };
    if (keystroke.modifiers.none() && keystroke.key.size() == 1) {
        event.text = keystroke.key;
        event.keystroke.key_char = event.text;
    }
    return event;
}

void BM_KeyDown(benchmark::State& state, std::string_view keys, Focus focus)
{
    KeyShell shell;
    (focus == Focus::Pane ? shell.pane : shell.field).focus(*shell.window);
    shell.test.run_until_parked();
    auto const event = key_down(keys);
    auto const allocations_at_start = kovex::testing::allocation_count();
    for (auto _ : state)
        benchmark::DoNotOptimize(shell.window->dispatch_key_down(event));
    auto const iterations = static_cast<double>(state.iterations());
    state.counters["bindings"] = static_cast<double>(shell.test.app().keymap().size());
    state.counters["app_handlers"] = static_cast<double>(shell.handlers.size());
    state.counters["dispatched"] = static_cast<double>(shell.dispatched) / iterations;
    state.counters["allocs_per_key"]
        = static_cast<double>(kovex::testing::allocation_count() - allocations_at_start) / iterations;
}
// A global binding, the pan tool's context binding, a key bound nowhere, and "h" in a field.
BENCHMARK_CAPTURE(BM_KeyDown, global_ctrl_1, "ctrl-1", Focus::Pane);
BENCHMARK_CAPTURE(BM_KeyDown, context_h, "h", Focus::Pane);
BENCHMARK_CAPTURE(BM_KeyDown, unbound_ctrl_q, "ctrl-q", Focus::Pane);
BENCHMARK_CAPTURE(BM_KeyDown, field_h, "h", Focus::Field);

// The key map's own share: one keystroke matched against every binding on the pane's path.
void BM_KeymapMatch(benchmark::State& state, std::string_view keys)
{
    KeyShell shell;
    std::vector<gui::KeyContext> const path { gui::KeyContext::parse("Kovex"), gui::KeyContext::parse("Workspace"),
        gui::KeyContext::parse("Dock side=left"), gui::KeyContext::parse("Widget kind=watchlist"),
        gui::KeyContext::parse("Table") };
    std::vector<gui::Keystroke> const typed { key_down(keys).keystroke };
    auto const& keymap = shell.test.app().keymap();
    auto const allocations_at_start = kovex::testing::allocation_count();
    for (auto _ : state)
        benchmark::DoNotOptimize(keymap.match(typed, path));
    state.counters["bindings"] = static_cast<double>(keymap.size());
    state.counters["allocs_per_key"] = static_cast<double>(kovex::testing::allocation_count() - allocations_at_start)
        / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_KeymapMatch, global_ctrl_1, "ctrl-1");
BENCHMARK_CAPTURE(BM_KeymapMatch, context_h, "h");
BENCHMARK_CAPTURE(BM_KeymapMatch, unbound_ctrl_q, "ctrl-q");

} // namespace
