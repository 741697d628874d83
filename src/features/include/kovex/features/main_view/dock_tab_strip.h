// One tab of an island's strip: its label (with its rank among tabs of its kind when there are
// several), the click that shows it, the close button, the drag that moves it, the bounds the
// drop logic reads and the marker shown where a dragged tab would be inserted.
#pragma once

#include <kovex/core/workspace/dock_layout.h>
#include <kovex/features/main_view/main_view.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/window.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kovex::features {

struct DockTabTexts {
    // "Chart 2"; "Chart" when it is the only chart of the tree.
    std::string label;
    // "Chart 2", "Option Chain 3": what the close tooltip names.
    std::string title;
};
DockTabTexts dock_tab_texts(core::DockLayout const& layout, core::TabId tab);
// "Close " and the title.
std::string dock_tab_close_tooltip(core::DockLayout const& layout, core::TabId tab);

struct DockTabPlace {
    core::TabId tab;
    std::size_t index { 0 };
    // As stored: past the last tab, no tab is drawn active.
    std::uint64_t active { 0 };
    std::uint64_t island { 0 };
    std::size_t count { 0 };
    // Where a dragged tab would go, while one hovers over this island's strip.
    std::optional<std::size_t> insertion;
};

gui::AnyElement render_dock_tab(
    MainView& view, DockTabPlace const& place, gui::Window& window, gui::Context<MainView>& cx);

} // namespace kovex::features
