// Value colours: a signed change's text colour and a role's opacity by a value's share.
#include <kovex/kit/prim/value_colors.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

namespace kovex::kit {

std::uint32_t signed_change_color(std::optional<double> change, gui::App& app)
{
    // NaN fails both comparisons, so it is muted like a missing change.
    if (change && *change > 0)
        return palette_role(&ThemePalette::up, app);
    if (change && *change < 0)
        return palette_role(&ThemePalette::down, app);
    return palette_role(&ThemePalette::text_muted, app);
}

gui::Hsla intensity_color(std::uint32_t rgb, double value, double maximum)
{
    constexpr double floor_alpha = 0.3;
    auto color = rgb_to_hsla(rgb);
    double alpha = floor_alpha;
    if (maximum > 0) {
        double ratio = value / maximum;
        // Written so that a NaN ratio (a NaN value) falls to the floor too.
        if (!(ratio >= 0))
            ratio = 0;
        if (ratio > 1)
            ratio = 1;
        alpha = floor_alpha + (1 - floor_alpha) * ratio;
    }
    color.a = static_cast<float>(alpha);
    return color;
}

} // namespace kovex::kit
