// A check of what a window's last frame drew: every text run inside its clip and its window, no
// two text runs drawn over one another where nothing opaque lies between them, a text cut at its
// clip only after an ellipsis, and the controls named reachable (inside the window, or inside a
// scrolling ancestor). Each fault is one line naming the text or control and where it lies.
#pragma once

#include <kovex/kit/theme/theme_presets.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/scene.h>
#include <gui/text.h>
#include <gui/window.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kovex::features::testing {

// A glyph read back: the character it draws and its advance at a font size of 1 px.
struct ReadGlyph {
    std::string text;
    float advance { 0 };
};

// Glyphs of the interface's fonts read back to the characters they draw, so that a fault can
// name its text and a run's end be known to the pixel.
class GlyphReader {
public:
    explicit GlyphReader(gui::App& app);

    ReadGlyph const* read(gui::FontId font, std::uint32_t glyph) const
    {
        auto const found = m_glyphs.find({ font.index, glyph });
        return found == m_glyphs.end() ? nullptr : &found->second;
    }

private:
    std::map<std::pair<std::uint32_t, std::uint32_t>, ReadGlyph> m_glyphs;
};

// A text run of the frame: the box its line takes (from the first glyph's origin to the last
// glyph's advance, from the ascent to the descent), the clip it was drawn in, and what it says.
struct DrawnText {
    std::size_t primitive { 0 }; // its place in the scene's paint order
    gui::Bounds box;
    std::optional<gui::Bounds> clip;
    std::string text;
    bool ends_in_ellipsis { false };
};

std::vector<DrawnText> drawn_texts(gui::Window const& window, gui::App& app, GlyphReader const& reader);

// How far `inner` reaches out of `outer` on each axis.
struct Overhang {
    float x { 0 };
    float y { 0 };
};
Overhang overhang(gui::Bounds inner, gui::Bounds outer);

// A pixel of slack for rounding, two where runs meet (the end of a line is an estimate of its
// last glyph's advance).
inline constexpr float layout_slack = 1.0f;
inline constexpr float overlap_slack = 2.0f;

std::vector<std::string> text_faults(gui::Window const& window, std::vector<DrawnText> const& texts);

// Each of the texts (a line or several wrapped lines) is drawn and seen whole wherever it is
// drawn: every line inside its clip and the window on both axes, and under nothing opaque drawn
// after it. A line cut at the edge of a scrolling box is under what lies beyond that edge (a
// fixed footer), which the text must not be.
std::vector<std::string> unseen_text_faults(
    gui::Window const& window, std::vector<DrawnText> const& texts, std::span<std::string const> wanted);

// Each element drawn under one of the ids lies inside the window and inside every ancestor
// that clips it, unless that ancestor scrolls along the axis it reaches out on. Ancestors are
// the elements with ids drawn under the `scopes` ids.
std::vector<std::string> control_faults(
    gui::Window const& window, std::span<gui::ElementId const> controls, std::span<gui::ElementId const> scopes);

// Each text that begins inside one of the elements drawn under the `cells` ids ends inside it
// too: a value that runs on into the next cell reads as one with that cell's value.
std::vector<std::string> cell_overrun_faults(
    gui::Window const& window, std::vector<DrawnText> const& texts, std::span<gui::ElementId const> cells);

// Fails the test with each fault that is not known to be still open, and keeps the window's
// picture in test-artefacts/layout-check/ under the case's name.
void expect_no_faults(std::string const& case_name, gui::Window& window, std::vector<std::string> const& faults);

// The two themes every case is drawn in, and their names in the cases' names.
inline constexpr std::array<kit::ThemePreset, 2> themes { kit::ThemePreset::Dark, kit::ThemePreset::Light };
std::string theme_name(kit::ThemePreset theme);

} // namespace kovex::features::testing
