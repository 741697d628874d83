// Fuzz target: any bytes as layout.json, as canvas.json and as a shared workspace document.
// What the dock and canvas readers take writes a text that reads back as the same record and
// stays within the layouts' limits; what an import takes fits a new canvas tab whole.
#include "fuzz_support.h"

#include <kovex/core/workspace/canvas_operations.h>
#include <kovex/core/workspace/dock_operations.h>
#include <kovex/core/workspace/web_layout_import.h>
#include <kovex/storage/codec.h>
#include <kovex/storage/workspace/canvas_layout_file.h>
#include <kovex/storage/workspace/dock_layout_file.h>
#include <kovex/storage/workspace/dock_layout_json.h>
#include <kovex/storage/workspace/dock_node_json.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

using namespace kovex;
using kovex::fuzzing::check;

namespace {

// Nodes, and the most splits above an island.
struct TreeSize {
    std::size_t nodes { 0 };
    std::size_t depth { 0 };
};

TreeSize measure(core::DockNode const& node, std::size_t depth = 0)
{
    TreeSize size { 1, depth };
    if (auto const* split = std::get_if<core::Split>(&node)) {
        for (auto const& child : split->children) {
            auto const inner = measure(child.node, depth + 1);
            size.nodes += inner.nodes;
            size.depth = std::max(size.depth, inner.depth);
        }
    }
    return size;
}

void check_dock(std::string_view text)
{
    auto const layout = storage::parse_dock_layout(text);
    if (!layout)
        return;
    auto const size = measure(layout->root);
    check(size.nodes <= storage::max_dock_nodes && size.depth <= storage::max_dock_split_depth,
        "a read dock stays within its node and depth limits");
    auto const written = storage::dock_layout_file_text(*layout);
    check(kovex::fuzzing::is_valid_utf8(written), "the written dock is valid UTF-8");
    auto const again = storage::parse_dock_layout(written);
    check(again.has_value() && *again == *layout, "the written dock reads as the same layout");
    check(storage::dock_layout_file_text(*again) == written, "writing the dock read back gives the same text");
    auto const value = storage::parse_dock_layout(storage::write_compact(storage::dock_layout_to_json_value(*layout)));
    check(value.has_value() && *value == *layout, "the dock's value reads as the same layout");
}

bool within_limits(core::CanvasWindow const& window)
{
    for (float const number : { window.x, window.y, window.w, window.h })
        if (!std::isfinite(number) || std::fabs(number) > core::max_canvas_coordinate)
            return false;
    return window.id <= core::max_canvas_window_id;
}

void check_canvas(std::string_view text)
{
    auto const layout = storage::parse_canvas_layout(text, 1.0F);
    if (!layout)
        return;
    check(!layout->tabs.empty() && layout->tabs.size() <= core::max_canvas_tabs
            && layout->active_tab < layout->tabs.size(),
        "a read canvas has one to five tabs and a live one among them");
    check(layout->windows.size() <= core::max_canvas_tab_windows, "the live tab holds no more windows than a tab may");
    for (auto const& window : layout->windows)
        check(within_limits(window) && window.id > 0 && window.id < layout->next_id,
            "a live window is within bounds and its id below the next");
    auto const written = storage::canvas_layout_text(*layout);
    check(kovex::fuzzing::is_valid_utf8(written), "the written canvas is valid UTF-8");
    auto const again = storage::parse_canvas_layout(written, 1.0F);
    check(again.has_value(), "the written canvas reads again");
    check(again->windows == layout->windows && again->tabs == layout->tabs && again->symbols == layout->symbols
            && again->mode == layout->mode && again->active_tab == layout->active_tab,
        "the written canvas reads as the same windows, tabs and symbols");
}

void check_import(std::string_view bytes)
{
    auto const imported = core::parse_web_layout(bytes, 1.0F);
    if (!imported)
        return;
    check(!imported->windows.empty() && imported->windows.size() <= core::max_canvas_tab_windows
            && imported->symbols.size() == imported->windows.size() && !imported->name.empty(),
        "an import has one window per symbol, at most a tab's worth, and a name");
    for (auto const& window : imported->windows)
        check(within_limits(window), "an imported window is within bounds");
    static auto const default_canvas = core::default_canvas_layout(1.0F);
    auto canvas = default_canvas;
    check(core::add_canvas_tab_with_windows(canvas, imported->name, imported->windows, imported->symbols),
        "an import fits a new tab of the default canvas");
    auto const saved = storage::parse_canvas_layout(storage::canvas_layout_text(canvas), 1.0F);
    check(saved.has_value() && saved->windows == canvas.windows, "the canvas with the import reads back");
}

// Far more than any layout within its limits needs; past it the run would only measure parsing.
constexpr std::size_t max_input_bytes = 64 * 1024;

// The layouts the loaders fall back on, whose writing back is checked once rather than for every
// input that does not read.
struct Defaults {
    core::DockLayout dock = core::default_dock_layout();
    core::CanvasLayout canvas = core::default_canvas_layout(1.0F);
    Defaults()
    {
        check(storage::parse_dock_layout(storage::dock_layout_file_text(dock)).has_value(),
            "the default dock writes back");
        check(storage::parse_canvas_layout(storage::canvas_layout_text(canvas), 1.0F).has_value(),
            "the default canvas writes back");
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static auto const& home = kovex::fuzzing::scratch_config_home({ "kovex::ui::dock", "kovex::ui::canvas" });
    static Defaults const defaults;
    // Dates the copies the loaders keep of what does not read.
    static core::ManualClock const clock;
    if (size > max_input_bytes)
        return 0;
    home.clear();
    auto const text = kovex::fuzzing::input_text(data, size);
    check_dock(text);
    check_canvas(text);
    check_import(text);

    // The file loaders around the readers: whatever the file holds, the layout they give writes
    // a text that reads.
    home.put("layout.json", text);
    auto const dock = storage::load_dock_layout(home.folder(), clock);
    if (dock != defaults.dock)
        check(
            storage::parse_dock_layout(storage::dock_layout_file_text(dock)).has_value(), "a loaded dock writes back");
    home.put("canvas.json", text);
    auto const canvas = storage::load_canvas_layout(1.0F, clock);
    if (canvas != defaults.canvas)
        check(storage::parse_canvas_layout(storage::canvas_layout_text(canvas), 1.0F).has_value(),
            "a loaded canvas writes back");
    return 0;
}
