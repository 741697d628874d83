// The shared composite pieces: surfaces, search fields, frames, rules, captions, the symbol
// list header, the two-squares glyph and the symbol meta line.
#include <kovex/kit/prim/composite_rows.h>

#include <kovex/core/text.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/kit_stores.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/tokens/tokens.h>

#include <array>
#include <cstddef>
#include <utility>

namespace kovex::kit {

namespace {

// Builds small styled pieces, mostly divs, from fixed metrics and the app's active palette. The
// search boxes start from search_row and then get their size from one of two metric sets, while
// control_frame picks its metrics from a table by size. Colours are read when a piece is built, so
// a piece must be built again to follow a palette change. symbol_meta_line produces plain text and
// needs no app.
struct SearchBoxMetrics {
    float icon_px;
    float height_px;
    float font_px;
    float radius_px;
    float padding_x_px;
    float gap_px;
};

// The values are positional, in the order of the fields: the large box has a 14 px icon, 32 px
// height, 13 px text, radius 8, side padding 12 and gap 8.
constexpr SearchBoxMetrics large_search_box { 14, 32, 13, 8, 12, 8 };
constexpr SearchBoxMetrics small_search_box { 11, 22, 11, 6, 8, 4 };

Input sized_search_box(gui::Entity<InputState> state, bool focused, SearchBoxMetrics const& metrics, gui::App& app)
{
    // The icon size has to be passed in here, because search_row turns the icon into a finished
    // prefix element. The other metrics can be set on the input afterwards.
    auto input = search_row(std::move(state), focused, metrics.icon_px, app);
    input.h(design_px(metrics.height_px))
        .text_size(design_px(metrics.font_px))
        .rounded(design_px(metrics.radius_px))
        .pl(design_px(metrics.padding_x_px))
        .pr(design_px(metrics.padding_x_px))
        .gap(design_px(metrics.gap_px));
    return input;
}

// One row of the table below. The rows are found by the numeric value of ControlSize, so a new or
// moved enumerator needs its row in the same place.
struct FrameMetrics {
    float height_px;
    float padding_x_px;
    float font_px;
};

// By ControlSize: Xs, Sm, Md, Lg.
constexpr std::array<FrameMetrics, 4> frame_metrics { { { 24, 8, 12 }, { 32, 8, 13 }, { 36, 12, 13 },
    { 40, 20, 14 } } };

// One of the glyph's two squares, `left` and `top` px into its box.
gui::Div glyph_square(float left, float top, gui::Hsla color)
{
    return gui::div()
        .absolute()
        .left(design_px(left))
        .top(design_px(top))
        .w(design_px(9))
        .h(design_px(9))
        .border(gui::px(1))
        .border_color(color)
        .rounded(design_px(2.5f));
}

// Trims the type and raises its first letter only: " stock " gives "Stock", and the rest keeps its
// case. "etf" in any case becomes "ETF", and a blank type gives empty text, which symbol_meta_line
// then skips.
std::string type_label(std::string_view type)
{
    auto const trimmed = core::trim(type);
    if (trimmed.empty())
        return {};
    if (core::ascii_lower(trimmed) == "etf")
        return "ETF";
    // Gives the byte length of the first character, so a first letter of several bytes is raised
    // whole instead of being cut.
    auto const first = core::advance_characters(trimmed, 0, 1);
    return core::unicode_upper(trimmed.substr(0, first)) + std::string(trimmed.substr(first));
}

} // namespace

std::vector<gui::BoxShadow> large_popover_shadow()
{
    // Two layers of the same 10% black, one 10 down and one 4 down. The negative last values, -3
    // and -4, pull each layer in, so the shadow shows mostly below the surface.
    auto const shade = gui::black().opacity(0.1f);
    return { gui::BoxShadow { shade, { 0, 10 }, 15, -3 }, gui::BoxShadow { shade, { 0, 4 }, 6, -4 } };
}

gui::Div popover_surface(gui::App& app)
{
    // Padding is set at the top and bottom only, so rows placed inside can reach the side borders.
    auto surface = column_box();
    surface.bg(theme_color(&ThemePalette::popover, app))
        .text_color(theme_color(&ThemePalette::popover_text, app))
        .border(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .rounded(design_px(6))
        .pt(design_px(4))
        .pb(design_px(4))
        .shadow(shadow_popover(app));
    return surface;
}

Input search_row(gui::Entity<InputState> state, bool focused, float icon_px, gui::App& app)
{
    auto icon = new_icon(IconName::Search).with_color(theme_color(&ThemePalette::text_muted, app));
    icon.w(design_px(icon_px)).h(design_px(icon_px));
    auto input = new_input(std::move(state)).with_prefix(std::move(icon).into_element());
    // The border keeps its width while unfocused, so focusing moves nothing.
    input.bg(theme_color(&ThemePalette::text, app).opacity(0.05f))
        .border(gui::px(1))
        .border_color(focused ? theme_color(&ThemePalette::accent, app) : gui::transparent_black());
    return input;
}

Input search_box_large(gui::Entity<InputState> state, bool focused, gui::App& app)
{
    return sized_search_box(std::move(state), focused, large_search_box, app);
}

Input search_box_small(gui::Entity<InputState> state, bool focused, gui::App& app)
{
    return sized_search_box(std::move(state), focused, small_search_box, app);
}

gui::Div control_frame(ControlSize size, gui::App& app)
{
    auto const index = static_cast<std::size_t>(size);
    // A size outside the table falls back to the first row, 24 px high, instead of reading past
    // the end. Lg is index 3 and gives 40 px.
    auto const& metrics = frame_metrics[index < frame_metrics.size() ? index : 0];
    auto frame = row_box();
    frame.gap(design_px(8))
        .h(design_px(metrics.height_px))
        .pl(design_px(metrics.padding_x_px))
        .pr(design_px(metrics.padding_x_px))
        .text_size(design_px(metrics.font_px))
        .bg(theme_color(&ThemePalette::elevated, app))
        .border(gui::px(1))
        .border_color(theme_color(&ThemePalette::input_border, app))
        .rounded(design_px(6))
        .shadow(shadow_card(app))
        .text_color(theme_color(&ThemePalette::text, app));
    return frame;
}

gui::Div border_separator(gui::App& app)
{
    // The line's width is in gui::px, like the borders here, while its height is in design_px.
    return fixed(gui::div().w(gui::px(1)).h(design_px(16)).bg(theme_color(&ThemePalette::border, app)));
}

gui::Div surface_muted_block(gui::App& app)
{
    return fixed(gui::div().w_full().h(gui::px(1)).bg(theme_color(&ThemePalette::surface_muted, app)));
}

gui::Div menu_caption(std::string text, gui::App& app)
{
    return gui::div()
        .p_x(design_px(8))
        .pt(design_px(4))
        .pb(design_px(2))
        .text_size(design_px(11))
        .font_weight(500)
        .text_color(theme_color(&ThemePalette::text_muted, app))
        .child(std::move(text));
}

gui::Div section_caption(std::string text, gui::App& app)
{
    return gui::div()
        .w_full()
        .pt(design_px(16))
        .pb(design_px(16))
        .text_center()
        .text_size(design_px(12))
        .text_color(theme_color(&ThemePalette::text_muted, app))
        .child(std::move(text));
}

gui::Div symbol_description_row(gui::App& app)
{
    // The starting value is the Standard height and stands if the density matches none of the
    // cases.
    float height_px = 26;
    switch (kit_table_density(app)) {
    case storage::TableDensity::Compact: height_px = 24; break;
    case storage::TableDensity::Standard: height_px = 26; break;
    case storage::TableDensity::Comfortable: height_px = 28; break;
    }
    auto row = fixed(row_box());
    row.w_full()
        .h(design_px(height_px))
        .pl(design_px(12))
        .pr(design_px(12))
        .bg(theme_color(&ThemePalette::hover_bg, app))
        .border_b(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .text_size(design_px(11))
        .font_weight(500)
        .text_color(theme_color(&ThemePalette::icon, app))
        .child(fixed(gui::div().w(design_px(72)).child("Symbol")))
        .child(gui::div().child("Description"));
    return row;
}

// Two outlined 9 px squares overlap inside a 15 px box. The first covers 5 to 14 across and 1 to
// 10 down, the second 1 to 10 across and 5 to 14 down. The second is added last and filled with
// the surface colour, so it hides the first one's lines where they cross and looks like the front
// square. The box is relative so that the absolute squares are placed from its corner.
gui::Div square_toggle_glyph(bool active, gui::App& app)
{
    auto const color = theme_color(active ? &ThemePalette::accent : &ThemePalette::text_muted, app);
    return fixed(gui::div())
        .relative()
        .w(design_px(15))
        .h(design_px(15))
        .child(glyph_square(5, 1, color))
        .child(glyph_square(1, 5, color).bg(theme_color(&ThemePalette::surface, app)));
}

// Joins the parts that aren't blank with a middle dot: "ABC", " " and "etf" give "ABC · ETF". If
// all three are blank the line is empty.
std::string symbol_meta_line(std::string_view first, std::string_view second, std::string_view type)
{
    // Kept in a named local because the loop below holds a view into it.
    auto const label = type_label(type);
    std::string line;
    for (auto const part : { core::trim(first), core::trim(second), std::string_view(label) }) {
        if (part.empty())
            continue;
        // The separator is written only once something precedes it, so a skipped first part leaves
        // no leading dot.
        if (!line.empty())
            line += " \u00B7 ";
        line += part;
    }
    return line;
}

} // namespace kovex::kit
