// The chart settings panel: its pickers, their synchronisation with the engine, the handlers of
// its controls and its elements.
#include <kovex/features/native_chart/chart_settings_panel.h>

#include <kovex/features/native_chart/chart_buttons.h>
#include <kovex/features/native_chart/indicator_catalogue.h>
#include <kovex/features/native_chart/indicator_menu.h>
#include <kovex/features/shared/shared_rows.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/animation_steps.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/color_picker/color_picker_panel.h>
#include <kovex/kit/prim/motion.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/switch.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <kovex/app/shortcuts/shortcut_catalog.h>

#include <gui/animation.h>
#include <gui/elements/div.h>

#include <algorithm>
#include <string>

namespace kovex::features::native_chart {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// Each key gets one picker when the panel first opens. A swatch key used in the rows below must
// also stand here, or its row shows an empty box instead of a picker. The keys are literals, so
// the views of them kept in pickers and callbacks stay valid for the whole run.
constexpr std::array<std::string_view, 11> picker_keys {
    "candles.upColor",
    "candles.downColor",
    "candles.borderUpColor",
    "candles.borderDownColor",
    "candles.wickUpColor",
    "candles.wickDownColor",
    "grid.vertLines.color",
    "grid.horzLines.color",
    "layout.background",
    "layout.textColor",
    "priceScale.currentPriceLineColor",
};

// One line of the panel: a switch or a plain label on the left, up to two colour swatches on the
// right.
struct SettingsRow {
    std::string_view section;
    std::string_view label;
    std::string_view id; // empty: a plain label
    // Read only for rows that have an id. It serves both to look up the switch's state and to
    // store the toggled value, so both sides must know the same key.
    std::string_view flag; // the switch's key
    std::array<std::string_view, 2> swatches; // empty entries are left out
};

// Rows of one section must stay next to each other, because a title is drawn whenever the section
// differs from the row before. These ten rows give four titles; a Candles row moved to the end
// would bring a second "Candles" title.
constexpr std::array<SettingsRow, 10> rows { {
    { "Candles", "Body", "ncs-body", "candles.bodyVisible", { "candles.upColor", "candles.downColor" } },
    { "Candles", "Borders", "ncs-borders", "candles.borderVisible",
        { "candles.borderUpColor", "candles.borderDownColor" } },
    { "Candles", "Wicks", "ncs-wicks", "candles.wickVisible", { "candles.wickUpColor", "candles.wickDownColor" } },
    { "Grid", "Vertical lines", "ncs-grid-v", "grid.vertLines.visible", { "grid.vertLines.color", {} } },
    { "Grid", "Horizontal lines", "ncs-grid-h", "grid.horzLines.visible", { "grid.horzLines.color", {} } },
    { "Canvas", "Background", {}, {}, { "layout.background", {} } },
    { "Canvas", "Text", {}, {}, { "layout.textColor", {} } },
    { "Price scale", "Current price line", "ncs-price-line", "priceScale.currentPriceLine",
        { "priceScale.currentPriceLineColor", {} } },
    { "Price scale", "Price label", "ncs-price-label", "priceScale.priceLabel", {} },
    { "Price scale", "Bar countdown", "ncs-countdown", "priceScale.countdown", {} },
} };

// The countdown option is the fallthrough, so "priceScale.countdown" and any key without a branch
// read it. A new switch needs its own branch here, or it will mirror the countdown.
bool engine_flag(chart::ChartOptions const& options, std::string_view key)
{
    if (key == "candles.bodyVisible")
        return options.body_visible;
    if (key == "candles.borderVisible")
        return options.border_visible;
    if (key == "candles.wickVisible")
        return options.wick_visible;
    if (key == "grid.vertLines.visible")
        return options.vert_grid_visible;
    if (key == "grid.horzLines.visible")
        return options.horz_grid_visible;
    if (key == "priceScale.currentPriceLine")
        return options.current_price_line;
    if (key == "priceScale.priceLabel")
        return options.price_label;
    return options.countdown;
}

// Empty until the settings panel has been opened once, since the pickers are created then, and for
// a key that has no picker.
std::optional<gui::Entity<kit::ColorPickerState>> picker_of(NativeChartView const& view, std::string_view key)
{
    auto const it = std::ranges::find(view.color_pickers, key, &ChartColorPicker::key);
    if (it == view.color_pickers.end())
        return std::nullopt;
    return it->picker;
}

// The blank box keeps a place in the row when the key has no picker.
gui::AnyElement swatch(NativeChartView const& view, std::string_view key, gui::Window& window, gui::App& app)
{
    if (auto const picker = picker_of(view, key))
        return kit::new_color_picker(*picker).with_size(kit::ControlSize::Xs).into_element(window, app);
    return gui::AnyElement(gui::div().w(design_px(24)).h(design_px(24)));
}

gui::AnyElement settings_row(
    NativeChartView& view, SettingsRow const& row, gui::Window& window, gui::Context<NativeChartView>& cx)
{
    auto& app = cx.app();
    auto line = kit::row_box();
    line.w_full().items_center().justify_between();
    if (row.id.empty()) {
        line.child(gui::div()
                       .text_size(design_px(12))
                       .text_color(theme_color(&ThemePalette::text, app))
                       .child(std::string(row.label)));
    } else {
        // The weak handle keeps the switch's handler from holding the view alive.
        auto const self = cx.weak_entity();
        // The checked state is read from the engine's options on each render. The handler only
        // passes the new state on, so the switch shows what the engine holds after the redraw.
        line.child(kit::new_switch(gui::ElementId(std::string(row.id)))
                       .with_label(std::string(row.label))
                       .with_checked(engine_flag(view.chart->engine().options, row.flag))
                       .with_size(kit::ControlSize::Sm)
                       .with_on_click([self, key = row.flag](bool checked, gui::Window&, gui::App& a) {
                           self.update(a, [&](NativeChartView& v, gui::Context<NativeChartView>& c) {
                               on_chart_switch_toggled(v, key, checked, c);
                           });
                       })
                       .into_element(window, app));
    }
    auto swatches = kit::row_box();
    swatches.items_center().gap(design_px(6));
    for (auto const key : row.swatches)
        if (!key.empty())
            swatches.child(swatch(view, key, window, app));
    line.child(std::move(swatches));
    return gui::AnyElement(std::move(line));
}

gui::AnyElement section_title(std::string_view text, gui::App& app)
{
    return gui::AnyElement(gui::div()
                               .pt(design_px(4))
                               .text_size(design_px(11))
                               .font_weight(600)
                               .text_color(theme_color(&ThemePalette::text_muted, app))
                               .child(std::string(text)));
}

kit::TooltipBuilder settings_tooltip(std::string label)
{
    return shortcut_tooltip(
        std::move(label), TabRef { static_cast<std::uint8_t>(app::ShortcutScope::Chart), "toggle_settings" });
}

// The toolbar button and the panel's close button share this listener. The close button exists
// only while the panel is open, so there a toggle can only close it.
gui::ClickListener toggle_click(gui::WeakEntity<NativeChartView> self)
{
    return view_click(std::move(self),
        [](NativeChartView& v, gui::Window& w, gui::Context<NativeChartView>& c) { toggle_chart_settings(v, w, c); });
}

} // namespace

// Counterpart of picker_rgba. The pickers work in HSL and the engine in RGBA, and a colour may
// come back from the round trip with slightly different floats.
gui::Hsla picker_hsla(chart::Rgba color)
{
    return gui::from_rgba(gui::Rgba { color.r, color.g, color.b, color.a });
}

chart::Rgba picker_rgba(gui::Hsla color)
{
    auto const rgba = color.to_rgba();
    return { rgba.r, rgba.g, rgba.b, rgba.a };
}

chart::Rgba chart_engine_color(chart::ChartEngineState const& engine, std::string_view key)
{
    auto const& chrome = engine.chrome;
    auto const& options = engine.options;
    if (key == "candles.upColor")
        return chrome.up;
    if (key == "candles.downColor")
        return chrome.down;
    if (key == "candles.borderUpColor")
        return options.border_up_color.value_or(chrome.up);
    if (key == "candles.borderDownColor")
        return options.border_down_color.value_or(chrome.down);
    if (key == "candles.wickUpColor")
        return options.wick_up_color.value_or(chrome.up);
    if (key == "candles.wickDownColor")
        return options.wick_down_color.value_or(chrome.down);
    if (key == "grid.vertLines.color")
        return options.vert_grid_color.value_or(chrome.grid);
    if (key == "grid.horzLines.color")
        return options.horz_grid_color.value_or(chrome.grid);
    if (key == "layout.background")
        return chrome.background;
    if (key == "layout.textColor")
        return chrome.text;
    return options.current_price_line_color.value_or(chrome.up);
}

// One known option key in the map is enough. Entries under other keys do not count, so a map
// holding only those leaves the reset button disabled.
bool chart_appearance_resettable(AppearanceMap const& map)
{
    return std::ranges::any_of(
        known_chart_option_keys(), [&](std::string_view key) { return map.contains(std::string(key)); });
}

// Closing only clears the flag and redraws. The pickers and their subscriptions stay for the next
// opening.
void toggle_chart_settings(NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx)
{
    if (view.settings_open) {
        view.settings_open = false;
        cx.notify();
        return;
    }
    // The indicator popover and the layout menu are closed first, so neither stays open along with
    // the panel.
    close_indicator_popover(view, cx);
    view.layout_menu_open = false;
    // A picker's change event carries no window, so its handler finds the window by this id to
    // give the focus back.
    view.settings_window = window.id();
    // Pickers are made once per view. Without this test each opening would add another set with
    // its own subscriptions, and one pick would be handled several times.
    if (view.color_pickers.empty()) {
        for (auto const key : picker_keys) {
            auto picker = cx.app().new_entity<kit::ColorPickerState>(
                [](gui::Context<kit::ColorPickerState>& pcx) { return kit::new_color_picker_state(pcx); });
            // Subscribing has to come before the picker is moved into the view's list below.
            view.color_picker_subscriptions.push_back(cx.subscribe(picker,
                [key](NativeChartView& v, gui::Entity<kit::ColorPickerState>, kit::ColorPickerChange const& change,
                    gui::Context<NativeChartView>& vcx) {
                    std::optional<chart::Rgba> color;
                    // A change without a colour goes on as an empty value, not as black or
                    // transparent.
                    if (change.color)
                        color = picker_rgba(*change.color);
                    on_chart_color_picked(v, key, color, vcx.app().window(v.settings_window), vcx);
                }));
            view.color_pickers.push_back({ std::move(picker), key });
        }
    }
    view.settings_open = true;
    // Needed on each opening, not just the first: a theme change while the panel is closed leaves
    // the pickers as they were.
    sync_chart_color_pickers(view, cx);
    view.focus.focus(window);
    cx.notify();
}

// Brings the pickers in line with the engine, which is the source of the colours. It must not run
// inside a picker's own update, as it reads and updates those entities.
void sync_chart_color_pickers(NativeChartView& view, gui::Context<NativeChartView>& cx)
{
    for (auto const& [picker, key] : view.color_pickers) {
        auto const engine_color = chart_engine_color(view.chart->engine(), key);
        auto const shown = picker.read(cx.app()).value;
        // Colours are compared in their text form, the form in which picks are stored, instead of
        // float by float. A picker with no value yet is always set.
        if (shown && picker_color_text(picker_rgba(*shown)) == picker_color_text(engine_color))
            continue;
        // Set without emitting. An emitted change would come back through on_chart_color_picked
        // and store the engine's fallback colour as if the user had picked it.
        picker.update(cx.app(), [&](kit::ColorPickerState& state, gui::Context<kit::ColorPickerState>& pcx) {
            kit::color_picker_set_color(state, picker_hsla(engine_color), kit::Emit::No, pcx);
        });
    }
}

// Runs after an appearance option has changed. One option can move several colours, so all pickers
// are synchronised while the panel is open; a closed panel catches up when it opens. The redraw is
// asked for in both cases.
void persist_native_chart_state(NativeChartView& view, gui::Context<NativeChartView>& cx)
{
    if (view.settings_open)
        sync_chart_color_pickers(view, cx);
    cx.notify();
}

// The chart reports whether the option was taken. On false nothing is synchronised or redrawn.
void on_chart_switch_toggled(NativeChartView& view, std::string_view key, bool on, gui::Context<NativeChartView>& cx)
{
    if (view.chart->set_appearance_option(key, storage::Value(on)))
        persist_native_chart_state(view, cx);
}

// An empty colour reaches the chart as an empty value under the same key. The window may be null
// when the stored id no longer finds one; the pick still applies and only the focus step is left
// out.
void on_chart_color_picked(NativeChartView& view, std::string_view key, std::optional<chart::Rgba> color,
    gui::Window* window, gui::Context<NativeChartView>& cx)
{
    std::optional<storage::Value> value;
    if (color)
        value = storage::Value(picker_color_text(*color));
    if (view.chart->set_appearance_option(key, std::move(value)))
        persist_native_chart_state(view, cx);
    // Chart shortcuts keep working after a pick.
    if (view.settings_open && window)
        view.focus.focus(*window);
}

// The pickers are refreshed and the chart redrawn only when the chart reports that the reset did
// something.
void on_chart_settings_reset(NativeChartView& view, gui::Context<NativeChartView>& cx)
{
    if (view.chart->reset_appearance())
        persist_native_chart_state(view, cx);
}

// Does nothing while the preset is unchanged, so it can be called again and again. The chart gets
// the new preset at once; only the pickers wait.
void follow_active_theme(NativeChartView& view, gui::Context<NativeChartView>& cx)
{
    auto const preset = static_cast<std::uint8_t>(kit::active_theme_preset(cx.app()));
    if (preset == view.chart->theme_preset())
        return;
    view.chart->set_theme_preset(preset);
    // With the panel closed the pickers may stay stale, since opening it synchronises them.
    if (!view.settings_open)
        return;
    // The pickers are other entities: they follow after this frame.
    cx.app().defer([self = cx.weak_entity()](gui::App& app) {
        // The panel may have been closed between the deferral and this call, so the flag is tested
        // again.
        self.update(app, [](NativeChartView& v, gui::Context<NativeChartView>& vcx) {
            if (v.settings_open)
                sync_chart_color_pickers(v, vcx);
        });
    });
}

// The open flag is handed to the icon button, so its look follows the panel's state.
gui::AnyElement render_chart_settings_button(
    NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx)
{
    auto& app = cx.app();
    auto button = chart_icon_button(gui::ElementId("native-chart-settings"), kit::IconName::Settings, {},
        view.settings_open, toggle_click(cx.weak_entity()), 24, window, app);
    auto tip = gui::div();
    tip.child(std::move(button));
    return gui::AnyElement(with_hover_tooltip(
        std::move(tip), gui::ElementId("native-chart-settings-tip"), settings_tooltip("Chart settings"), window, app));
}

// Returns nothing while the panel is closed, so the caller can leave it out. The content is
// rebuilt from the row table, the engine's options and the pickers on each render.
std::optional<gui::AnyElement> render_chart_settings_panel(
    NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx)
{
    if (!view.settings_open)
        return std::nullopt;
    auto& app = cx.app();
    auto const self = cx.weak_entity();

    auto header = kit::row_box();
    header.w_full().items_center().justify_between();
    header.child(gui::div()
                     .text_size(design_px(13))
                     .font_weight(600)
                     .text_color(theme_color(&ThemePalette::text, app))
                     .child("Chart settings"));
    auto close = gui::div();
    close.child(chart_icon_button(gui::ElementId("native-chart-settings-close"), kit::IconName::Close, {}, false,
        toggle_click(self), 24, window, app));
    header.child(with_hover_tooltip(
        std::move(close), gui::ElementId("native-chart-settings-close-tip"), settings_tooltip("Close"), window, app));

    auto panel = kit::column_box();
    // The height is capped at that of the surrounding box, and longer content scrolls inside the
    // panel. Occluding and stopping mouse presses here keep clicks on the panel from also reaching
    // the chart beneath it.
    panel.id("native-chart-settings-panel")
        .relative()
        .w(design_px(296))
        .max_h(gui::relative(1.0f))
        .overflow_y_scroll()
        .p(design_px(12))
        .gap(design_px(8))
        .rounded(design_px(8))
        .bg(theme_color(&ThemePalette::surface, app))
        .border(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .shadow(kit::shadow_popover(app))
        .occlude()
        .on_any_mouse_down([](gui::MouseDownEvent const&, gui::Window& w, gui::App&) { w.stop_propagation(); });
    panel.child(std::move(header));
    // Starts empty, which matches no section, so the first row always gets its title.
    std::string_view section;
    for (auto const& row : rows) {
        if (row.section != section) {
            section = row.section;
            panel.child(section_title(section, app));
        }
        panel.child(settings_row(view, row, window, cx));
    }
    auto footer = kit::row_box();
    footer.w_full().pt(design_px(4)).justify_end();
    // Enabled only while the appearance map holds a known option key, so there is something to
    // reset.
    footer.child(kit::Button(gui::ElementId("native-chart-settings-reset"))
                     .with_label("Reset to defaults")
                     .with_size(kit::ControlSize::Sm)
                     .with_disabled(!chart_appearance_resettable(view.chart->appearance()))
                     .with_on_click(view_click(self,
                         [](NativeChartView& v, gui::Window&, gui::Context<NativeChartView>& c) {
                             on_chart_settings_reset(v, c);
                         }))
                     .into_element(window, app));
    panel.child(std::move(footer));

    auto entering = gui::with_animation(
        std::move(panel), gui::ElementId("native-chart-settings-enter"), kit::fast_animation(), kit::drop_in_step);
    // The box is pinned at the top and bottom, which gives the panel's relative height limit
    // something to measure against. In a chart area 400 units high it is 400 - 36 - 8 = 356 units
    // high, and the panel takes at most that.
    auto place = gui::div();
    place.absolute()
        .top(design_px(36))
        .right(design_px(8))
        .bottom(design_px(8))
        .flex()
        .flex_col()
        .items_end()
        .child(std::move(entering));
    return gui::AnyElement(std::move(place));
}

} // namespace kovex::features::native_chart
