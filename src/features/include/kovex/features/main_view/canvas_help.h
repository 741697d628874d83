// The canvas's help: the round "?" button at the bottom-left (clear of the tool rail) whose hover
// tooltip is `HelpTooltip`, a card listing the canvas's mouse and keyboard gestures, each key on
// a key cap.
#pragma once

#include <kovex/features/main_view/canvas_chrome.h>
#include <kovex/features/main_view/main_view.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/window.h>

#include <array>
#include <string>
#include <string_view>

namespace kovex::features {

struct CanvasHelpRow {
    std::string_view keys;
    std::string_view description;
};

inline constexpr std::array<CanvasHelpRow, 5> canvas_help_rows { {
    { "Alt + Scroll", "Pan the canvas" },
    { "Ctrl + Scroll", "Zoom to cursor" },
    { "Ctrl + / Ctrl \u2212", "Zoom in / out" },
    { "H", "Hand tool \u2014 grab to pan" },
    { "Ctrl+K", "Search & add a widget" },
} };

inline constexpr float canvas_help_max_width = 260;

// A key combination on a cap: 11 px, weight 600, on the popover fill with a 1 px border.
gui::Div key_cap(std::string label, gui::App& app);

// A row of the help: the keys on a cap (on the elevated fill) at the left, the muted description
// at the right.
gui::Div help_key_row(std::string keys, std::string description, gui::App& app);

// The card: "Canvas navigation" over the five rows, at most 260 px wide.
struct HelpTooltip {
    gui::AnyElement render(gui::Window& window, gui::Context<HelpTooltip>& cx);
};

gui::AnyElement render_canvas_help_button(MainView& view, gui::Window& window, gui::Context<MainView>& cx);

} // namespace kovex::features
