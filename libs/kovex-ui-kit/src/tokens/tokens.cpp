// The design tokens: palette roles in HSLA form, the shadows by preset, the density metrics, the
// number font and the colour mix.
#include <kovex/kit/kit_stores.h>
#include <kovex/kit/tokens/tokens.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace kovex::kit {

namespace {

// Per-preset alphas, indexed by the preset number: the light presets' value and the dark ones'.
constexpr std::array<float, theme_preset_count> shadow_alpha { 0.1f, 0.45f, 0.45f, 0.45f, 0.45f, 0.45f, 0.1f, 0.45f,
    0.45f, 0.45f, 0.45f, 0.1f, 0.45f, 0.45f, 0.1f };
// Zero for the dark presets: shadow_card still returns one shadow there, but a fully transparent
// one. The non-zero places, 0, 6, 11 and 14, are the same light presets as in the table above.
constexpr std::array<float, theme_preset_count> card_shadow_alpha { 0.05f, 0, 0, 0, 0, 0, 0.05f, 0, 0, 0, 0, 0.05f, 0,
    0, 0.05f };

float preset_value(std::array<float, theme_preset_count> const& table, gui::App& app)
{
    return table.at(static_cast<std::size_t>(active_theme_preset(app)));
}

gui::Hsla black_with(float alpha)
{
    return gui::hsla(0, 0, 0, 1).opacity(alpha);
}

} // namespace

// Hue is a fraction of a turn, not degrees. 0x336699 has channels 0.2, 0.4 and 0.6, so l is 0.4,
// delta 0.4 and s 0.4 / 0.8 = 0.5; blue is the largest, so h is (-0.5 + 4) / 6, about 0.583.
gui::Hsla rgb_to_hsla(std::uint32_t word)
{
    float const r = static_cast<float>((word >> 16) & 255u) / 255.0f;
    float const g = static_cast<float>((word >> 8) & 255u) / 255.0f;
    float const b = static_cast<float>(word & 255u) / 255.0f;
    float const max = std::max({ r, g, b });
    float const min = std::min({ r, g, b });
    float const l = (max + min) * 0.5f;
    float const delta = max - min;
    float s = 0;
    // Black and white would divide by zero below, so they keep a saturation of 0.
    if (l != 0 && l != 1)
        s = l < 0.5f ? delta / (2 * l) : delta / (2 - 2 * l);
    float h = 0;
    if (delta != 0) {
        if (max == r) {
            // fmod keeps the sign, so a red with more blue than green comes out negative and needs
            // the 6 added to land within the turn.
            h = std::fmod((g - b) / delta, 6.0f);
            if (h < 0)
                h += 6;
            h /= 6;
        } else if (max == g) {
            h = ((b - r) / delta + 2) / 6;
        } else {
            h = ((r - g) / delta + 4) / 6;
        }
    }
    return gui::hsla(h, s, l, 1);
}

gui::Hsla theme_color(std::uint32_t ThemePalette::*role, gui::App& app)
{
    // A view asks for the same few roles for every cell it draws: the last colours converted
    // are kept, by their RGB word, so that most asks skip the conversion.
    struct Converted {
        std::uint32_t word { 0 };
        // Starts as the colour of word 0, so an untouched slot already answers correctly for
        // black.
        gui::Hsla hsla { rgb_to_hsla(0) };
    };
    // One table per thread, so no lock is needed. Entries are keyed by colour and not by role, so
    // a preset change needs no clearing.
    thread_local std::array<Converted, 64> converted {};
    auto const word = palette_role(role, app);
    // The shifts fold the higher bits into the six that choose a slot. Words may still collide:
    // 0x000040 lands in slot 0 together with black.
    auto& slot = converted[(word ^ (word >> 7) ^ (word >> 15)) % converted.size()];
    // The whole word is compared, so a collision costs a conversion and never returns the wrong
    // colour.
    if (slot.word != word)
        slot = { word, rgb_to_hsla(word) };
    return slot.hsla;
}

std::uint32_t palette_surface_muted(gui::App& app)
{
    return palette_role(&ThemePalette::surface_muted, app);
}

gui::Hsla shadow_color(gui::App& app)
{
    return black_with(preset_value(shadow_alpha, app));
}

std::vector<gui::BoxShadow> shadow_popover(gui::App& app)
{
    return popover_shadows(shadow_color(app));
}

std::vector<gui::BoxShadow> popover_shadows(gui::Hsla color)
{
    // Two layers of one colour; the negative spreads shrink each shadow before it blurs, so it
    // shows mostly below the box.
    return { gui::BoxShadow { color, { 0, 4 }, 6, -1 }, gui::BoxShadow { color, { 0, 2 }, 4, -2 } };
}

std::vector<gui::BoxShadow> shadow_card(gui::App& app)
{
    return { gui::BoxShadow { black_with(preset_value(card_shadow_alpha, app)), { 0, 1 }, 2, 0 } };
}

DensityMetrics density_metrics_of(storage::TableDensity density)
{
    switch (density) {
    case storage::TableDensity::Compact: return { 11, 10, 22, 24, 22, 6 };
    case storage::TableDensity::Standard: return { 12, 11, 24, 26, 24, 7 };
    case storage::TableDensity::Comfortable: return { 13, 12, 28, 28, 27, 8 };
    }
    // Reached only by a value outside the enum. With no default case above, a compiler can warn
    // when a new density is left out.
    return {};
}

DensityMetrics density_metrics(gui::App& app)
{
    return density_metrics_of(kit_table_density(app));
}

std::string data_font_family_of(storage::NumberFont font)
{
    switch (font) {
    case storage::NumberFont::Inter: return "Inter";
    case storage::NumberFont::SystemUi: return ".SystemUIFont";
    case storage::NumberFont::SystemMono: return ".AppleSystemUIFontMonospaced";
    case storage::NumberFont::Menlo: return "Menlo";
    }
    return "Inter";
}

std::string data_font_family(gui::App& app)
{
    return data_font_family_of(kit_number_font(app));
}

// "tnum" asks the font for digits of equal width, so numbers line up in columns and do not shift
// as they change.
gui::FontFeatures tabular_nums_features()
{
    return { gui::FontFeature { "tnum", 1 } };
}

gui::Font data_font(gui::App& app)
{
    return gui::Font { data_font_family(app), 400, gui::FontStyle::Normal, tabular_nums_features() };
}

std::uint32_t mix_rgb(std::uint32_t a, std::uint32_t b, float t)
{
    // A t that is not a number mixes nothing of a.
    t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
    auto const channel = [&](int shift) {
        float const from_a = static_cast<float>((a >> shift) & 255u);
        float const from_b = static_cast<float>((b >> shift) & 255u);
        // std::round rounds halves away from zero.
        float const value = std::round(from_a * t + from_b * (1 - t));
        // Converting a float outside the target's range is undefined, so the value is bounded
        // before the cast.
        auto const clamped = std::clamp(value, 0.0f, 255.0f);
        return static_cast<std::uint32_t>(clamped) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

} // namespace kovex::kit
