// Design tokens: the App's active theme and the appearance preferences in drawable form, read
// afresh at each call (nothing is cached, so a change shows at the next render): palette roles
// as HSLA, shadows, the metrics of the table density, the font of numbers, and a colour mix.
#pragma once

#include <kovex/kit/theme/theme_palette.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gui/app.h>
#include <gui/color.h>
#include <gui/style.h>
#include <gui/text.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kovex::kit {

// An RGB word 0x00RRGGBB in HSLA form (each part 0..1, alpha 1).
gui::Hsla rgb_to_hsla(std::uint32_t word);

// A role of the App's active palette in HSLA form.
gui::Hsla theme_color(std::uint32_t ThemePalette::*role, gui::App& app);

std::uint32_t palette_surface_muted(gui::App& app);

// Black at alpha 0.1 under a light preset, 0.45 under a dark one.
gui::Hsla shadow_color(gui::App& app);
// Two layers of shadow_color: (0, 4) blur 6 spread −1, then (0, 2) blur 4 spread −2.
std::vector<gui::BoxShadow> shadow_popover(gui::App& app);
// The same two layers in a colour of the caller's (cards and tooltips keep black at 0.1
// whatever the preset).
std::vector<gui::BoxShadow> popover_shadows(gui::Hsla color);
// One layer, black at 0.05 under a light preset and 0 under a dark one: (0, 1) blur 2.
std::vector<gui::BoxShadow> shadow_card(gui::App& app);

// Sizes of dense rows in px, by the table density.
struct DensityMetrics {
    float text_px { 12 };
    float small_text_px { 11 };
    float row_height_px { 24 };
    float header_height_px { 26 };
    float item_height_px { 24 };
    float cell_padding_px { 7 };

    bool operator==(DensityMetrics const&) const = default;
};

DensityMetrics density_metrics_of(storage::TableDensity density);
DensityMetrics density_metrics(gui::App& app);

// The family of prices and quantities by the number font preference.
std::string data_font_family_of(storage::NumberFont font);
std::string data_font_family(gui::App& app);
// ("tnum", 1): tabular digits.
gui::FontFeatures tabular_nums_features();
// The family above with tabular digits, weight 400, normal style.
gui::Font data_font(gui::App& app);

// Each channel round(a × t + b × (1 − t)), halves away from zero, t clamped to 0..1.
std::uint32_t mix_rgb(std::uint32_t a, std::uint32_t b, float t);

} // namespace kovex::kit
