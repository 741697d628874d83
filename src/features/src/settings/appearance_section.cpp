// The Appearance section: the theme groups, then font size, number font, table density, chart
// renderer and dock position, each a row of cards with a live preview.
#include <kovex/features/settings/appearance_choices.h>
#include <kovex/features/settings/settings_blocks.h>
#include <kovex/features/settings/settings_view.h>
#include <kovex/features/settings/theme_choices.h>

#include <kovex/kit/flex.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_presets.h>
#include <kovex/kit/tokens/tokens.h>

#include <cmath>
#include <string>

namespace kovex::features::settings {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// The fixed height makes the cards of a row equally tall whatever their preview holds; flex_none
// stops a tight card from squeezing it.
gui::Div preview_box()
{
    auto box = gui::div();
    box.w_full().h(design_px(60)).flex_none();
    return box;
}

// Puts a header above a row of cards. Font size, number font, density, renderer and dock position
// use it, which keeps their spacing the same; the theme groups are added by their own helper.
gui::Div group(std::string title, std::string description, gui::Div cards, gui::App& app)
{
    auto column = kit::column_box();
    column.w_full().gap(design_px(12));
    column.child(settings_section_header(std::move(title), std::move(description), app));
    column.child(std::move(cards));
    return column;
}

// Stretching gives every card the height of the tallest one, so a label that wraps in one card
// does not leave the others short.
gui::Div even_row()
{
    auto row = kit::row_box();
    row.w_full().gap(design_px(8)).items_stretch();
    return row;
}

[[maybe_unused]] gui::AnyElement even_card(gui::AnyElement card)
{
    // Equal flex shares with a zero minimum width give the cards the same width: three cards each
    // get a third of what the gaps leave, whatever their labels are.
    return gui::div().flex_1().min_w(gui::px(0)).child(std::move(card));
}

// Draws one table row in miniature, from the row height and padding of the density on offer and
// not the one in use, so the cards can be compared side by side.
gui::Div density_sample_row(
    TableDensityChoice const& density, std::string symbol, std::string price, bool up, gui::App& app)
{
    auto row = kit::row_box();
    // The height is cut to 62 percent so that three rows can share one preview: a row height of 30
    // gives 18.6 pixels. Because the factor is the same for all densities, their proportions stay
    // true.
    row.w_full()
        .h(gui::px(density.row_height * 0.62f))
        .flex_none()
        .p_x(gui::px(density.padding))
        .justify_between()
        .border_b(gui::px(1))
        .border_color(theme_color(&ThemePalette::surface_muted, app));
    row.child(gui::div().font_weight(500).child(std::move(symbol)));
    // Uses the user's current number font with fixed-width digits, so this preview also follows
    // the number font setting.
    row.child(gui::div()
                  .font_family(kit::data_font_family(app))
                  .font_features(kit::tabular_nums_features())
                  .text_color(theme_color(up ? &ThemePalette::up : &ThemePalette::down, app))
                  .child(std::move(price)));
    return row;
}

// Draws a small window with the dock strip on the given side. Both cards use the same parts, and
// only the order of the children and the strip's border differ.
gui::Div dock_preview(bool right, gui::App& app)
{
    auto strip = kit::column_box();
    // Sizes here are plain pixels and not design pixels, so the parts keep fitting the 60-pixel
    // frame.
    strip.w(gui::px(14))
        .h_full()
        .flex_none()
        .items_center()
        .pt(gui::px(5))
        .pb(gui::px(5))
        .gap(gui::px(4))
        .bg(theme_color(&ThemePalette::title_bar, app))
        .border_color(theme_color(&ThemePalette::border, app));
    // The border goes on the edge facing the canvas: the left edge of a right-hand strip, and the
    // other way round.
    if (right)
        strip.border_l(gui::px(1));
    else
        strip.border_r(gui::px(1));
    // Four dots of 6 pixels with three gaps of 4 make 36. With 5 above they end at 41, inside the
    // 58 that the frame's borders leave.
    for (int dot = 0; dot < 4; ++dot)
        strip.child(gui::div().size(gui::px(6)).rounded(gui::px(1.5f)).bg(theme_color(&ThemePalette::text_muted, app)));
    auto canvas = gui::div();
    // The canvas takes whatever width the 14-pixel strip leaves, so the preview fits any card
    // width.
    canvas.flex_1().min_w(gui::px(0)).h_full().p(gui::px(6));
    canvas.child(gui::div()
                     .w(gui::px(44))
                     .h(gui::px(22))
                     .rounded(gui::px(3))
                     .border(gui::px(1))
                     .border_color(theme_color(&ThemePalette::border, app))
                     .bg(theme_color(&ThemePalette::surface, app)));
    auto frame = kit::row_box();
    frame.w_full()
        .h(gui::px(60))
        .flex_none()
        .items_stretch()
        .overflow_hidden()
        .rounded(gui::px(4))
        .border(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .bg(theme_color(&ThemePalette::background, app));
    // Children are laid out from left to right, so the order of these calls is what places the
    // strip.
    if (right) {
        frame.child(std::move(canvas));
        frame.child(std::move(strip));
    } else {
        frame.child(std::move(strip));
        frame.child(std::move(canvas));
    }
    return frame;
}

// The chart renderer and dock cards: nothing happens when the card is the stored choice.
void set_chart_renderer_choice(gui::WeakEntity<SettingsView> const& weak, bool web, gui::App& app)
{
    weak.update(app, [&](SettingsView& v, gui::Context<SettingsView>& cx) {
        // Leaving early saves the open charts a switch when the card already chosen is clicked
        // again.
        if (storage::prefs_web_chart_selected(*v.services.prefs) == web)
            return;
        // Stored before the event goes out, so a listener that reads the preferences finds the new
        // renderer.
        storage::set_chart_renderer(
            web ? storage::ChartRenderer::Web : storage::ChartRenderer::Native, *v.services.prefs);
        // The event tells the rest of the program about the change, while the notify below redraws
        // this view so the mark moves to the new card.
        cx.emit(app::SettingsEvent { app::settings_event::ChartRendererChanged {} });
        cx.notify();
    });
}

void set_dock_side_choice(gui::WeakEntity<SettingsView> const& weak, bool right, gui::App& app)
{
    weak.update(app, [&](SettingsView& v, gui::Context<SettingsView>& cx) {
        // Compares against the stored side and not the one drawn, so a second click arriving
        // before the redraw does nothing.
        if (storage::prefs_dock_on_right(*v.services.prefs) == right)
            return;
        storage::set_dock_side(right ? storage::DockSide::Right : storage::DockSide::Left, *v.services.prefs);
        // The dock lies outside this view, so notifying the view alone would not move it; the
        // event asks for the wider redraw.
        cx.emit(app::SettingsEvent { app::settings_event::RedrawRequest {} });
        cx.notify();
    });
}

} // namespace

// Finds the card that matches the stored scale. No match is a valid answer, for a scale that is
// none of the choices.
std::optional<std::size_t> selected_font_scale_choice(float scale)
{
    // Floats that went through storage may be off in the last digits, so 1.0999999 still matches
    // 1.1, while 1.05 does not. The first match wins, so the choices must lie further apart than
    // the tolerance.
    for (std::size_t index = 0; index < font_scale_choices.size(); ++index)
        if (std::fabs(font_scale_choices[index].scale - scale) < 0.001f)
            return index;
    return std::nullopt;
}

// Reads each current setting once, then adds the groups from top to bottom with a divider between
// them. Each card compares its own value with the current one to decide whether it is marked, and
// its click handler changes the setting.
gui::AnyElement render_appearance_section(SettingsView& view, gui::Window& window, gui::Context<SettingsView>& cx)
{
    auto& app = cx.app();
    auto& prefs = *view.services.prefs;
    auto const highlight = theme_color(&ThemePalette::focus_ring, app);
    auto const active = kit::active_theme_preset(app);
    auto const scale = storage::prefs_font_scale(prefs);
    auto const number_font = storage::prefs_number_font(prefs);
    auto const density = storage::prefs_table_density(prefs);
    bool const web_chart = storage::prefs_web_chart_selected(prefs);
    bool const dock_right = storage::prefs_dock_on_right(prefs);
    // Only the renderer and dock handlers need the view, to emit its events. The font and density
    // handlers call the kit's setters with the app alone.
    auto const weak = cx.weak_entity();

    auto section = kit::column_box();
    section.w_full().gap(design_px(24));
    // Appends straight to `section`, so it has to come before the other groups to stay at the top.
    add_theme_groups(section, highlight, active, window, app);
    section.child(settings_divider(app));

    // Kept as an optional: comparing an empty one with an index is false, so an unlisted scale
    // leaves every card unmarked.
    auto const chosen_scale = selected_font_scale_choice(scale);
    auto scales = even_row();
    for (std::size_t index = 0; index < font_scale_choices.size(); ++index) {
        auto const& choice = font_scale_choices[index];
        auto preview = preview_box();
        preview.flex().items_center().justify_center();
        // The sample is sized by the scale its card offers: a choice of 1.25 gives 17 * 1.25 =
        // 21.25 design pixels.
        preview.child(gui::div()
                          .text_size(design_px(17 * choice.scale))
                          .font_weight(600)
                          .text_color(theme_color(&ThemePalette::text, app))
                          .child(std::string("Aa")));
        // The scale is copied into the handler, which runs long after this loop and its `choice`
        // are gone.
        auto handler
            = settings_click([scale = choice.scale](gui::Window&, gui::App& a) { kit::set_font_scale(scale, a); });
        // The element id comes from the label, so two choices must not share one. `index` is
        // compared with the match found above, so at most one card is marked.
        scales.child(even_card(settings_choice_row(gui::ElementId("settings-font-scale-" + std::string(choice.label)),
            std::string(choice.label), chosen_scale == index, std::move(preview), highlight, std::move(handler), window,
            app)));
    }
    section.child(group("Font size",
        "Scales the whole terminal \u2014 panels, tables, and chrome \u2014 like a browser's page zoom. Chart contents "
        "keep their own scale.",
        std::move(scales), app));
    section.child(settings_divider(app));

    auto fonts = even_row();
    for (auto const& choice : number_font_choices) {
        auto preview = preview_box();
        preview.flex().items_center().justify_center();
        // Set in the family of the card's own choice and not the current one, so each card shows
        // the face it would switch to.
        preview.child(gui::div()
                          .font_family(std::string(choice.family))
                          .font_features(kit::tabular_nums_features())
                          .text_size(design_px(15))
                          .font_weight(500)
                          .text_color(theme_color(&ThemePalette::text, app))
                          .child(std::string("1,234.50")));
        auto handler
            = settings_click([font = choice.font](gui::Window&, gui::App& a) { kit::set_number_font(font, a); });
        // Here the id is built from the key, so the label can be reworded without changing the
        // element's identity.
        fonts.child(even_card(settings_choice_row(gui::ElementId("settings-number-font-" + std::string(choice.key)),
            std::string(choice.label), choice.font == number_font, std::move(preview), highlight, std::move(handler),
            window, app)));
    }
    section.child(group("Number font",
        "The face prices, sizes, P&L and quantities are set in, everywhere in the terminal. Digits stay fixed-width so "
        "columns line up.",
        std::move(fonts), app));
    section.child(settings_divider(app));

    auto densities = even_row();
    for (auto const& choice : table_density_choices) {
        auto preview = preview_box();
        // Stacks the sample rows from the middle and clips what does not fit, so a roomy density
        // cannot grow its card. The text stays at 10 pixels in all cards, leaving row height and
        // padding as the difference to see.
        preview.flex()
            .flex_col()
            .justify_center()
            .overflow_hidden()
            .text_size(gui::px(10))
            .text_color(theme_color(&ThemePalette::text, app));
        // Two falling rows and a rising one, so the preview shows both price colors. The values
        // are fixed samples and read no market data.
        preview.child(density_sample_row(choice, "AAPL", "348.18", false, app));
        preview.child(density_sample_row(choice, "TSLA", "350.80", true, app));
        preview.child(density_sample_row(choice, "META", "647.46", false, app));
        auto handler = settings_click(
            [density = choice.density](gui::Window&, gui::App& a) { kit::set_table_density(density, a); });
        densities.child(even_card(settings_choice_row(
            gui::ElementId("settings-table-density-" + std::string(choice.key)), std::string(choice.label),
            choice.density == density, std::move(preview), highlight, std::move(handler), window, app)));
    }
    section.child(group("Table density",
        "How tightly watchlists, positions, orders and other tables pack their rows. Compact fits the most symbols on "
        "screen.",
        std::move(densities), app));
    section.child(settings_divider(app));

    auto renderers = even_row();
    // False comes first, so Native stands on the left; the same flag picks the id, the label, the
    // preview text and the value stored on a click.
    for (bool const web : { false, true }) {
        auto preview = preview_box();
        preview.flex().items_center().justify_center();
        preview.child(gui::div()
                          .text_size(design_px(13))
                          .text_color(theme_color(&ThemePalette::text_muted, app))
                          .child(std::string(web ? "Trading, drawings, order book" : "Drawn natively")));
        // Both captures are copies: the loop's flag ends with its pass, and the weak handle lets
        // the view close while the handler still exists.
        auto handler
            = settings_click([weak, web](gui::Window&, gui::App& a) { set_chart_renderer_choice(weak, web, a); });
        renderers.child(even_card(settings_choice_row(
            gui::ElementId(web ? "settings-chart-renderer-zazo-pro" : "settings-chart-renderer-native"),
            web ? "Zazo Pro" : "Native", web == web_chart, std::move(preview), highlight, std::move(handler), window,
            app)));
    }
    section.child(group("Chart renderer",
        "Native draws charts in the terminal itself: candles, volume, live bars, crosshair, and order and position "
        "lines (read-only). Zazo Pro adds chart trading, drawings, the order book and custom Pine indicators. Open "
        "charts switch right away.",
        std::move(renderers), app));
    section.child(settings_divider(app));

    // The two dock cards do not share the full width like the groups above; each gets a fixed 14
    // rem, so the small window preview is not stretched across half the section.
    auto sides = kit::row_box();
    sides.gap(design_px(8));
    for (bool const right : { false, true }) {
        auto handler
            = settings_click([weak, right](gui::Window&, gui::App& a) { set_dock_side_choice(weak, right, a); });
        // The preview is drawn for this card's side, while the mark comes from the stored side, so
        // both previews stay the same whichever is chosen.
        auto card = settings_choice_row(gui::ElementId(right ? "settings-dock-side-right" : "settings-dock-side-left"),
            right ? "Right" : "Left", right == dock_right, dock_preview(right, app), highlight, std::move(handler),
            window, app);
        sides.child(gui::div().w(gui::rems(14)).flex_none().child(std::move(card)));
    }
    auto wrapping = kit::row_box();
    wrapping.w_full().flex_wrap().gap(design_px(12)).child(std::move(sides));
    section.child(group("Dock position", "Which side of the canvas the widget dock sits on. Moves right away.",
        std::move(wrapping), app));
    return section;
}

} // namespace kovex::features::settings
