// The canvas tab strip: one tab per canvas tab (the live one filled, the others fading a fill in
// while hovered), a close control on each while there are two or more, the rename box in place
// of the tab being renamed, the add button while there are fewer than five, and the import
// button with its share-code box.
#pragma once

#include <kovex/features/main_view/canvas_chrome.h>
#include <kovex/features/main_view/main_view.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/window.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::features {

gui::AnyElement render_canvas_tab_strip(
    MainView& view, CanvasChromeActions const& actions, gui::Window& window, gui::Context<MainView>& cx);

// "Canvas 2 (Ctrl+2) — double-click to rename" for the tab at index 1 named Canvas 2.
std::string canvas_tab_tooltip(std::string const& name, std::size_t index);

// The share code's Import button takes a press: exactly 8 characters typed, and no import
// running.
bool layout_import_enabled(MainView const& view, gui::App& app);
// Why Import stays greyed for what is typed, shown beside it: the field holds some characters
// but not 8. None while it is empty, holds a whole code, or an import runs.
std::optional<std::string> share_code_refusal(MainView const& view, gui::App& app);
inline constexpr std::string_view share_code_refusal_text = "Share code must be 8 letters or digits";

} // namespace kovex::features
