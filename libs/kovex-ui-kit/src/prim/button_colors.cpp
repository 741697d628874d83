// The button's colours by variant and mode.
#include <kovex/kit/prim/button_colors.h>

#include <kovex/kit/prim/control_utils.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <array>
#include <cstddef>

namespace kovex::kit {

namespace {

using Role = std::uint32_t ThemePalette::*;

// How one colour of the tables is made from the palette.
struct Recipe {
    // The kind decides which other fields made() reads. Role and Mix use the role and alpha, Mix
    // and Shade the amount, and ControlSurface only the alpha; Transparent and White use none.
    enum class Kind : std::uint8_t { Role, Mix, Shade, ControlSurface, Transparent, White };
    Kind kind { Kind::Transparent };
    // A pointer to a palette member, not a colour, lets the tables be compile-time constants that
    // hold for any theme. It may be null only for kinds that don't read it.
    Role role { nullptr };
    // The mix factor or the shade amount.
    float amount { 0 };
    float alpha { 1 };
};

constexpr Recipe role(Role of, float alpha = 1)
{
    return { Recipe::Kind::Role, of, 0, alpha };
}
constexpr Recipe mix(Role of, float factor, float alpha = 1)
{
    return { Recipe::Kind::Mix, of, factor, alpha };
}
// There is no alpha parameter because theme_shade sets a fixed alpha of its own.
constexpr Recipe shade(Role of, float amount)
{
    return { Recipe::Kind::Shade, of, amount, 1 };
}
constexpr Recipe control_surface(float alpha)
{
    return { Recipe::Kind::ControlSurface, nullptr, 0, alpha };
}
// The default recipe, which made() turns into transparent black.
constexpr Recipe clear {};
constexpr Recipe white { Recipe::Kind::White, nullptr, 0, 1 };

// The tables are indexed by the numeric values of ButtonVariant and ButtonMode, so rows and
// columns must keep the order of the enumerators. A row left out of a table would still compile
// and come out transparent, because missing elements take the defaults of Recipe.
constexpr std::size_t variant_count = 7;
constexpr std::size_t mode_count = 5;
using ModeRow = std::array<Recipe, mode_count>;

constexpr Role accent = &ThemePalette::accent;
constexpr Role accent_hover = &ThemePalette::accent_hover;
constexpr Role accent_active = &ThemePalette::accent_active;
constexpr Role secondary = &ThemePalette::secondary;
constexpr Role secondary_hover = &ThemePalette::secondary_hover;
constexpr Role secondary_active = &ThemePalette::secondary_active;
constexpr Role input_border = &ThemePalette::input_border;
constexpr Role down = &ThemePalette::down;
constexpr Role up = &ThemePalette::up;

// Backgrounds by variant, in the modes rest, hover, pressed, selected, disabled.
constexpr std::array<ModeRow, variant_count> solid_backgrounds { {
    { role(&ThemePalette::elevated), role(&ThemePalette::hover_bg), role(secondary_active), role(secondary_active),
        control_surface(0.5f) },
    { role(accent), role(accent_hover), role(accent_active), role(accent_active), role(accent, 0.15f) },
    { role(secondary), role(secondary_hover), role(secondary_active), role(secondary_active), role(secondary) },
    { role(down), mix(down, 0.9f), mix(down, 0.8f), mix(down, 0.8f), role(down, 0.15f) },
    { role(up), role(accent_hover), role(accent_active), role(accent_active), role(up, 0.15f) },
    { clear, shade(secondary, 0.1f), shade(secondary, 0.2f), role(secondary_active), clear },
    { clear, clear, clear, clear, clear },
} };

// Same layout as the solid table, but with low alphas so that what lies behind shows through. In
// mix(down, 0.9f, 0.2f) the first number is the mix factor and the second the alpha applied
// afterwards.
constexpr std::array<ModeRow, variant_count> outline_backgrounds { {
    { role(input_border, 0.3f), role(input_border, 0.5f), role(input_border, 0.7f), role(input_border, 0.7f),
        role(input_border, 0.15f) },
    { role(accent, 0.1f), role(accent_hover, 0.2f), role(accent_active, 0.4f), role(accent_active, 0.4f),
        role(accent, 0.05f) },
    { role(secondary, 0.1f), role(secondary_hover, 0.2f), role(secondary_active, 0.4f), role(secondary_active, 0.4f),
        role(secondary, 0.05f) },
    { role(down, 0.1f), mix(down, 0.9f, 0.2f), mix(down, 0.8f, 0.4f), mix(down, 0.8f, 0.4f), role(down, 0.05f) },
    { role(up, 0.1f), role(accent_hover, 0.2f), role(accent_active, 0.4f), role(accent_active, 0.4f), role(up, 0.05f) },
    { clear, clear, clear, clear, clear },
    { clear, clear, clear, clear, clear },
} };

// Borders by variant: solid, solid disabled, outline, outline disabled; the same in every mode
// but the disabled one.
constexpr std::array<std::array<Recipe, 4>, variant_count> borders { {
    { role(input_border), role(input_border, 0.5f), role(input_border), role(input_border, 0.5f) },
    { role(accent), role(accent, 0.15f), role(accent), role(accent, 0.5f) },
    { role(&ThemePalette::border), role(secondary), role(&ThemePalette::border), role(&ThemePalette::border, 0.5f) },
    { role(down), role(down, 0.15f), role(down, 0.4f), role(down, 0.2f) },
    { role(up), role(up, 0.15f), role(up, 0.4f), role(up, 0.2f) },
    { clear, clear, clear, clear },
    { clear, clear, clear, clear },
} };

constexpr Recipe text = role(&ThemePalette::text);
// One recipe serves all variants when disabled, which is why the text tables have four columns and
// the background tables five.
constexpr Recipe disabled_text = role(&ThemePalette::text_muted, 0.5f);

// Text by variant in the modes rest, hover, pressed, selected; disabled is always
// `disabled_text`.
constexpr std::array<std::array<Recipe, 4>, variant_count> solid_texts { {
    { text, text, text, text },
    { role(&ThemePalette::on_accent), role(&ThemePalette::on_accent), role(&ThemePalette::on_accent),
        role(&ThemePalette::on_accent) },
    { text, text, text, text },
    { white, white, white, white },
    { role(&ThemePalette::on_accent), role(&ThemePalette::on_accent), role(&ThemePalette::on_accent),
        role(&ThemePalette::on_accent) },
    { text, text, text, text },
    { role(accent), role(accent_hover), role(accent_active), role(accent_active) },
} };

// Where the solid tables put on_accent or white on a filled background, these use the variant's
// own colour, since the outline background is only a faint tint. The last row differs from its
// solid counterpart only in the selected mode.
constexpr std::array<std::array<Recipe, 4>, variant_count> outline_texts { {
    { text, text, text, text },
    { role(accent), role(accent), role(accent), role(accent) },
    { text, text, text, text },
    { role(down), role(down), role(down), role(down) },
    { role(up), role(up), role(up), role(up) },
    { text, text, text, text },
    { role(accent), role(accent_hover), role(accent_active), role(accent) },
} };

// Mixing is done on the packed RGB values, before the conversion to HSLA. The surface is passed
// in, so made() can use the palette it already has while mix_with_surface looks the role up.
gui::Hsla mixed(std::uint32_t rgb, std::uint32_t surface, float factor)
{
    return rgb_to_hsla(mix_rgb(rgb, surface, factor));
}

// This is where recipes meet the active palette. The alpha is applied after the colour is made, so
// it doesn't affect a mix.
gui::Hsla made(Recipe const& recipe, ThemePalette const& palette, gui::App& app)
{
    switch (recipe.kind) {
    case Recipe::Kind::Role: return rgb_to_hsla(palette.*recipe.role).opacity(recipe.alpha);
    case Recipe::Kind::Mix: return mixed(palette.*recipe.role, palette.surface, recipe.amount).opacity(recipe.alpha);
    case Recipe::Kind::Shade: return theme_shade(rgb_to_hsla(palette.*recipe.role), recipe.amount, app);
    case Recipe::Kind::ControlSurface: return control_surface_color(app).opacity(recipe.alpha);
    case Recipe::Kind::White: return gui::white();
    // Leaves the switch for the transparent return below, which also covers a value outside the
    // enumerators.
    case Recipe::Kind::Transparent: break;
    }
    return gui::transparent_black();
}

} // namespace

gui::Hsla mix_with_surface(std::uint32_t rgb, float factor, gui::App& app)
{
    return mixed(rgb, palette_role(&ThemePalette::surface, app), factor);
}

gui::Hsla theme_shade(gui::Hsla color, float amount, gui::App& app)
{
    // The change goes opposite ways by theme: an amount of 0.1 gives a factor of 0.9 under a light
    // preset and 1.1 under any other.
    bool const light = is_light_preset(active_theme_preset(app));
    auto shaded = scale_lightness(color, light ? 1 - amount : 1 + amount);
    // Replaces the alpha of the incoming colour instead of scaling it.
    shaded.a = 0.8f;
    return shaded;
}

// Each of the three colours is looked up as a recipe by variant and mode, then made from one
// palette fetched once, so all three belong to the same theme.
ButtonColors button_variant_colors(ButtonVariant variant, bool outline, ButtonMode mode, gui::App& app)
{
    auto const palette = active_palette(app);
    auto const v = static_cast<std::size_t>(variant);
    auto const m = static_cast<std::size_t>(mode);
    bool const disabled = mode == ButtonMode::Disabled;
    // at() throws std::out_of_range if an enumerator has no row or column in the tables.
    auto const& background = (outline ? outline_backgrounds : solid_backgrounds).at(v).at(m);
    // Borders ignore the mode except for disabled, so two flags give the column: solid is 0, solid
    // disabled 1, outline 2 and outline disabled 3.
    auto const& border = borders.at(v).at((outline ? 2 : 0) + (disabled ? 1 : 0));
    // Disabled has to be decided before the lookup: its index is 4, and the text tables end at 3,
    // so at() would throw.
    auto const& text_color = disabled ? disabled_text : (outline ? outline_texts : solid_texts).at(v).at(m);
    return { made(background, palette, app), made(border, palette, app), made(text_color, palette, app) };
}

namespace state_style {

// Packs the pressed colours as a refinement that can be laid over a button's existing style; it
// sets the background, border and text colours and nothing else.
gui::StyleRefinement pressed_button_colors(ButtonVariant variant, bool outline, gui::App& app)
{
    auto const colors = button_variant_colors(variant, outline, ButtonMode::Pressed, app);
    return gui::styled().bg(colors.background).border_color(colors.border).text_color(colors.text);
}

} // namespace state_style

} // namespace kovex::kit
