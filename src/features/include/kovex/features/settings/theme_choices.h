// The theme cards of the Appearance section and the palette miniature each card shows.
#pragma once

#include <kovex/kit/theme/theme_palette.h>

#include <gui/app.h>
#include <gui/color.h>
#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/window.h>

#include <cstdint>
#include <vector>

namespace kovex::features::settings {

// A fully round box of exactly that size in the colour.
gui::Div preview_pill(float width, float height, std::uint32_t rgb);
// A miniature window in the palette's own background, border, surface, accent and muted text.
gui::Div theme_palette_preview(kit::ThemePalette palette);
// One preset's card, 14 rem wide; its click applies the preset and writes theme.txt.
gui::AnyElement theme_menu_item(
    kit::ThemePreset preset, gui::Hsla highlight, bool selected, gui::Window& window, gui::App& app);
// One card per preset of the Theme group (dark, black, light) or of the classic group (the
// twelve editor schemes), in that order; a card is selected exactly when its preset is `current`.
std::vector<gui::AnyElement> basic_theme_choices(
    kit::ThemePreset current, gui::Hsla highlight, gui::Window& window, gui::App& app);
std::vector<gui::AnyElement> classic_theme_choices(
    kit::ThemePreset current, gui::Hsla highlight, gui::Window& window, gui::App& app);
// The Theme group and, while the build enables them, the Classic themes group.
void add_theme_groups(
    gui::Div& section, gui::Hsla highlight, kit::ThemePreset active, gui::Window& window, gui::App& app);

} // namespace kovex::features::settings
