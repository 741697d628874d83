// Whether a view test's last frame drew a text, and at which sizes: a glyph run that spells it in
// one of the interface's fonts (Inter or the numbers' font, plain or with tabular digits, weights
// 400 to 600), shaped at the run's size.
#pragma once

#include <kovex/kit/tokens/tokens.h>

#include <gui/app.h>
#include <gui/scene.h>
#include <gui/text.h>
#include <gui/window.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace kovex::features::testing {

inline std::vector<std::uint32_t> glyphs_of(gui::App& app, std::string const& text, gui::Pixels size, gui::Font font)
{
    std::array<gui::TextRun, 1> runs;
    runs[0].length = text.size();
    runs[0].font = std::move(font);
    std::vector<std::uint32_t> glyphs;
    for (auto const& piece : app.text_system().shape_line(text, size, runs).layout().runs)
        for (auto const& glyph : piece.glyphs)
            glyphs.push_back(glyph.id);
    return glyphs;
}

// The font sizes of the glyph runs of the last frame that draw `text` whole, in paint order.
inline std::vector<gui::Pixels> drawn_text_sizes(gui::Window const& window, gui::App& app, std::string const& text)
{
    std::vector<gui::Font> fonts;
    for (auto const& family : { std::string("Inter"), kit::data_font_family(app) })
        for (bool const tabular : { false, true })
            for (std::uint16_t const weight : { 400, 500, 600 })
                fonts.push_back({ .family = family,
                    .weight = weight,
                    .features = tabular ? kit::tabular_nums_features() : gui::FontFeatures {} });
    std::vector<gui::Pixels> sizes;
    for (auto const& primitive : window.scene().primitives)
        if (auto const* run = std::get_if<gui::GlyphRun>(&primitive.kind))
            for (auto const& font : fonts)
                if (glyphs_of(app, text, run->font_size, font) == run->glyphs) {
                    sizes.push_back(run->font_size);
                    break;
                }
    return sizes;
}

// How many glyph runs of the last frame draw `text` whole.
inline std::size_t drawn_text_count(gui::Window const& window, gui::App& app, std::string const& text)
{
    return drawn_text_sizes(window, app, text).size();
}

inline bool drew_text(gui::Window const& window, gui::App& app, std::string const& text)
{
    return drawn_text_count(window, app, text) > 0;
}

} // namespace kovex::features::testing
