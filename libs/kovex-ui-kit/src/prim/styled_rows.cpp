// Styled rows, placeholders and headers, with the tones and shorthands the kit's small
// builders share.
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/composite_rows.h>
#include <kovex/kit/prim/spinner.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <array>

namespace kovex::kit {

namespace {

// Builds the kit's small rows, placeholders and headers as flex boxes coloured from the theme
// palette. Builders take their elements and strings by value and return a `Div` that the caller
// can go on styling. Sizes mostly pass through `design_px`, which makes them rems, and tones pass
// through one table that pairs a text role with a background role. `fixed`, `filling` and
// `truncated` set how a child shares its row's width, and the larger builders combine them.
struct ToneRoles {
    std::uint32_t ThemePalette::*fg;
    std::uint32_t ThemePalette::*bg;
};

// By Tone: Neutral, Positive, Negative, Warning.
constexpr std::array<ToneRoles, 4> tone_roles { {
    { &ThemePalette::text, &ThemePalette::hover_bg },
    { &ThemePalette::up, &ThemePalette::up_bg },
    { &ThemePalette::down, &ThemePalette::down_bg },
    { &ThemePalette::warning, &ThemePalette::warning_bg },
} };

// The tone's numeric value is the table index, so the order of the `tone_roles` rows must follow
// that of the enum.
ToneRoles tone_roles_of(Tone tone)
{
    auto const index = static_cast<std::size_t>(tone);
    // A byte outside the four reads as Neutral.
    return index < tone_roles.size() ? tone_roles[index] : tone_roles[0];
}

// Text of `px` in the colour of a role, with the weight given.
gui::Div text_block(
    std::string text, float px, std::uint32_t ThemePalette::*color, gui::App& app, std::uint16_t weight = 400)
{
    return gui::div()
        .text_size(design_px(px))
        .font_weight(weight)
        .text_color(theme_color(color, app))
        .child(std::move(text));
}

gui::Div with_data_font(gui::Div element, gui::App& app)
{
    // Tabular figures share one width, so digits line up between rows stacked above each other.
    element.font_family(data_font_family(app)).font_features(tabular_nums_features());
    return element;
}

} // namespace

// Gives the palette's packed colour, not an Hsla; `stat_row` converts it with `rgb_to_hsla` before
// use.
std::uint32_t tone_fg(Tone tone, gui::App& app)
{
    return palette_role(tone_roles_of(tone).fg, app);
}

std::uint32_t tone_bg(Tone tone, gui::App& app)
{
    return palette_role(tone_roles_of(tone).bg, app);
}

// Takes 14 design pixels as one rem, so 14 gives 1 and 7 gives 0.5; sizes made here scale with the
// window's rem size.
gui::AbsoluteLength design_px(float px)
{
    return gui::rems(px / 14.0f);
}

// Neither grows nor shrinks; the auto basis lets the element's own width or its content decide the
// size.
gui::Div fixed(gui::Div element)
{
    element.flex_none().flex_basis(gui::auto_length());
    return element;
}

// Takes the width that its fixed siblings leave over.
gui::Div filling(gui::Div element)
{
    element.flex_1();
    return element;
}

// The three work together: the text stays on one line, the overflow is cut and an ellipsis marks
// the cut. It shows only where something bounds the width, as the callers here do with `w` or
// `min_w`.
gui::Div truncated(gui::Div element)
{
    element.overflow_hidden().whitespace_nowrap().text_ellipsis();
    return element;
}

// The label sits at the left edge and the value at the right; the tone colours the value alone.
gui::Div stat_row(std::string label, std::string value, Tone tone, gui::App& app)
{
    auto row = row_box();
    row.w_full().justify_between().p_y(design_px(3)).text_size(design_px(12));
    row.child(gui::div().text_color(theme_color(&ThemePalette::text_muted, app)).child(std::move(label)));
    row.child(with_data_font(gui::div(), app)
                  .font_weight(500)
                  .text_color(rgb_to_hsla(tone_fg(tone, app)))
                  .child(std::move(value)));
    return row;
}

gui::Div empty_placeholder(std::string title, std::optional<std::string> detail, gui::App& app)
{
    auto column = column_box();
    column.size_full().items_center().justify_center().gap(design_px(4)).p_y(design_px(32)).p_x(design_px(16));
    column.child(text_block(std::move(title), 13, &ThemePalette::text_muted, app, 500));
    // The detail is centred as text too, because once it wraps, centring its box would leave the
    // lines aligned left.
    if (detail)
        column.child(text_block(std::move(*detail), 12, &ThemePalette::text_subtle, app).text_center());
    return column;
}

gui::Div loading_state(std::string message, gui::App& app)
{
    auto row = row_box();
    row.size_full().justify_center().gap(design_px(8)).p_y(design_px(32));
    // The spinner gets the message's colour explicitly; without one it would take the inherited
    // text colour.
    row.child(Spinner { .color = theme_color(&ThemePalette::text_muted, app) }.into_element());
    row.child(text_block(std::move(message), 12, &ThemePalette::text_muted, app));
    return row;
}

gui::Div search_result_row(
    gui::ElementId id, std::string primary, std::string secondary, bool highlighted, gui::App& app)
{
    auto row = fixed(row_box());
    row.id(std::move(id))
        .w_full()
        .h(design_px(density_metrics(app).row_height_px))
        .border_b(design_px(1))
        .border_color(theme_color(&ThemePalette::surface_muted, app))
        .relative()
        .p_x(design_px(12))
        .cursor(gui::CursorStyle::PointingHand);
    // Positioned against the row, which is `relative` for this reason, so the 3 px strip takes no
    // room and the texts stay put when the highlight changes. Without a highlight it is added
    // uncoloured.
    auto marker = gui::div();
    marker.absolute().left(gui::px(0)).top(gui::px(0)).bottom(gui::px(0)).w(design_px(3));
    if (highlighted) {
        marker.bg(theme_color(&ThemePalette::accent, app));
        row.bg(theme_color(&ThemePalette::accent, app).opacity(0.11f));
    } else {
        // A highlighted row gets no hover colour, so its accent tint stays under the pointer.
        row = hover_bg(std::move(row), app);
    }
    row.child(std::move(marker));
    // The set width of 72 lines up the secondary texts of successive rows; a longer primary text
    // ends in an ellipsis.
    row.child(truncated(fixed(text_block(std::move(primary), 12, &ThemePalette::text, app, 600)))
                  .w(design_px(72))
                  .pr(design_px(8)));
    // A flex item does not by default shrink below its content's width; the zero minimum lets a
    // long text give way and be truncated.
    row.child(
        truncated(filling(text_block(std::move(secondary), 12, &ThemePalette::text_muted, app))).min_w(gui::px(0)));
    return row;
}

gui::Div section_label(std::string text, gui::App& app)
{
    return text_block(std::move(text), 11, &ThemePalette::icon, app, 600).block().w_full().pt(gui::rems(0.25f));
}

gui::Div panel_header(gui::ElementId id, std::string title, std::optional<std::string> subtitle,
    std::optional<gui::AnyElement> extra, gui::App& app)
{
    auto group = filling(row_box());
    // Lets the group become narrower than its contents, which are then clipped instead of widening
    // the header.
    group.min_w(gui::px(0)).gap(design_px(8)).overflow_hidden();
    group.child(fixed(text_block(std::move(title), 13, &ThemePalette::text, app, 600)));
    // Each optional part brings its own separator, so a header with a title alone shows none.
    if (subtitle) {
        group.child(border_separator(app));
        group.child(fixed(text_block(std::move(*subtitle), 12, &ThemePalette::text_muted, app, 500)));
    }
    if (extra) {
        group.child(border_separator(app));
        group.child(std::move(*extra));
    }
    auto header = fixed(row_box());
    header.id(std::move(id))
        .w_full()
        .h(design_px(40))
        .pl(design_px(14))
        .pr(design_px(6))
        .justify_between()
        .bg(theme_color(&ThemePalette::title_bar, app))
        .border_b(design_px(1))
        .border_color(theme_color(&ThemePalette::title_bar_border, app))
        .child(std::move(group));
    return header;
}

} // namespace kovex::kit
