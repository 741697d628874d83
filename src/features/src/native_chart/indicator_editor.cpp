// The indicator editor: its fields, their validation and the popover it shows in.
#include <kovex/features/native_chart/indicator_editor.h>

#include <kovex/chart/number_format.h>
#include <kovex/features/native_chart/chart_buttons.h>
#include <kovex/features/native_chart/chart_settings_panel.h>
#include <kovex/features/native_chart/indicator_menu.h>
#include <kovex/features/native_chart/native_chart_view.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/color_picker/color_picker_panel.h>
#include <kovex/kit/prim/input/input_field.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <charconv>
#include <cmath>

namespace kovex::features::native_chart {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// The result is a view into the caller's text and must not outlive it. The blanks are a fixed set,
// so the locale has no influence.
std::string_view trimmed(std::string_view text)
{
    auto const blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A decimal number with an optional sign, digits, fraction and exponent, and nothing else.
std::optional<double> parse_decimal(std::string_view text)
{
    // from_chars does not accept a leading plus sign, so one is removed first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    double value = 0;
    // from_chars ignores the locale and stops at the first character it cannot use. The test of
    // the end pointer turns that into a refusal, so "12px" and "1,5" fail while "1.5e1" gives 15.
    auto const [end, error]
        = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (error != std::errc {} || end != text.data() + text.size())
        return std::nullopt;
    // from_chars also reads "inf" and "nan", which are not decimal numbers.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

// A row of the editor: the label on the left, the control on the right.
gui::AnyElement labelled_row(std::string label, gui::AnyElement control, gui::App& app)
{
    auto row = kit::row_box();
    row.items_center().p_x(design_px(10)).p_y(design_px(2));
    row.child(gui::div()
                  .flex_grow(1)
                  .text_size(design_px(12))
                  .text_color(theme_color(&ThemePalette::text, app))
                  .child(std::move(label)));
    row.child(std::move(control));
    return gui::AnyElement(std::move(row));
}

// Gives null when no editor is open, when its index is past the end of the current list, or when
// the kind is unknown. After a non-null result, callers use the editor and its index without
// checking them again.
IndicatorDef const* edited_def(NativeChartView const& view)
{
    if (!view.indicator_editor || view.indicator_editor->index >= view.chart->indicators().size())
        return nullptr;
    return find_indicator_def(view.chart->indicators()[view.indicator_editor->index].kind);
}

// A field's text, applied when it is a value the parameter accepts.
void apply_number_field(NativeChartView& view, std::size_t param, gui::Context<NativeChartView>& cx)
{
    auto const* def = edited_def(view);
    // The position has to exist in both lists, as it picks the parameter's rules from one and the
    // input field from the other.
    if (!def || param >= def->params.size() || param >= view.indicator_editor->number_fields.size())
        return;
    auto const text = kit::input_text(view.indicator_editor->number_fields[param].read(cx.app()));
    // Missing text is treated as empty, which is refused. After a refusal the chart keeps the last
    // accepted value and the field keeps what was typed, so a half-typed number does not disturb
    // the study.
    if (auto const value = accepted_indicator_number(text ? *text : std::string(), def->params[param]))
        set_edited_indicator_number(view, param, *value, cx);
}

// A click whose action needs only the view and its context.
template<typename F>
gui::ClickListener editor_click(gui::WeakEntity<NativeChartView> self, F fn)
{
    // Adapts a two-argument action to the three arguments of the click callback by dropping the
    // window. The action is moved into the lambda because the click comes after this function has
    // returned.
    return view_click(std::move(self),
        [fn = std::move(fn)](NativeChartView& view, gui::Window&, gui::Context<NativeChartView>& cx) { fn(view, cx); });
}

gui::AnyElement source_chips(ChartIndicator const& indicator, gui::WeakEntity<NativeChartView> self, gui::App& app)
{
    // A missing source input means the close, in line with set_indicator_source, which erases the
    // key for it.
    std::string current = "close";
    if (auto const it = indicator.inputs.find("source"); it != indicator.inputs.end() && it->second.is_string())
        current = it->second.get<std::string>();
    auto row = kit::row_box();
    row.flex_wrap().gap(design_px(4)).p_x(design_px(10));
    for (auto const& source : price_sources()) {
        bool const selected = source.id == current;
        auto chip = gui::div();
        chip.id(gui::ElementId("native-chart-ind-src-" + std::string(source.id)))
            .p_x(design_px(6))
            .p_y(design_px(2))
            .rounded(design_px(4))
            .text_size(design_px(11))
            .cursor(gui::CursorStyle::PointingHand)
            .text_color(theme_color(selected ? &ThemePalette::text : &ThemePalette::text_muted, app))
            .hover(gui::styled().bg(theme_color(&ThemePalette::hover_bg, app)))
            .on_click(editor_click(self,
                [id = std::string(source.id)](
                    NativeChartView& v, gui::Context<NativeChartView>& c) { set_edited_indicator_source(v, id, c); }))
            .child(std::string(source.label));
        if (selected)
            chip.bg(theme_color(&ThemePalette::hover_bg, app));
        row.child(std::move(chip));
    }
    return gui::AnyElement(std::move(row));
}

} // namespace

// Gives the text shown in a field, both when the editor opens and after a reset. A missing input
// shows the default, so an untouched SMA shows "20". Whole-number parameters drop any fraction,
// and negatives become 0 before the unsigned cast.
std::string indicator_value_text(ChartIndicator const& indicator, IndicatorParam const& param)
{
    double const value = number_input(indicator, param.key).value_or(param.default_value);
    if (param.integer)
        return std::to_string(static_cast<std::uint64_t>(std::max(std::trunc(value), 0.0)));
    return chart::number_to_text(value);
}

// Decides what a typed value may be. Whole-number parameters take 1 to 1000, so "50" with blanks
// around it gives 50 while "12.5" and "1001" are refused. Other parameters take values above 0 up
// to 100, so a multiplier of "1.5" passes. Nothing is clamped: a refused text gives no value at
// all.
std::optional<double> accepted_indicator_number(std::string_view text, IndicatorParam const& param)
{
    auto value = parse_decimal(trimmed(text));
    if (!value || *value < 0)
        return std::nullopt;
    // Zero is handled apart because only some parameters allow it, such as the VWAP bands, where
    // it means off. Returning a literal zero also turns a typed "-0" into plain 0.
    if (*value == 0) {
        if (!param.zero_allowed)
            return std::nullopt;
        return 0.0;
    }
    if (param.integer) {
        if (*value != std::trunc(*value) || *value < 1 || *value > 1000)
            return std::nullopt;
    } else if (*value > 100) {
        return std::nullopt;
    }
    return value;
}

// Builds the editor completely before putting it in the view, where it replaces any earlier one.
// An index out of range or an unknown kind leaves the view as it was, with open popovers
// untouched.
void open_indicator_editor(
    NativeChartView& view, std::size_t index, gui::Window& window, gui::Context<NativeChartView>& cx)
{
    auto const& indicators = view.chart->indicators();
    if (index >= indicators.size())
        return;
    auto const* def = find_indicator_def(indicators[index].kind);
    if (!def)
        return;
    // The menu flag has to be cleared, because indicator_popover shows the editor only while the
    // menu is closed.
    view.indicator_menu_open = false;
    view.settings_open = false;
    auto editor = std::make_shared<IndicatorEditor>();
    editor->index = index;
    // Fields are created in parameter order, one for each, so a field's position is also its
    // parameter's position. apply_number_field and the popover depend on this.
    for (std::size_t i = 0; i < def->params.size(); ++i) {
        auto const text = indicator_value_text(indicators[index], def->params[i]);
        // The text is filled in before the subscription below exists, so the starting value does
        // not come back as an edit.
        auto field = cx.app().new_entity<kit::InputState>([&](gui::Context<kit::InputState>& icx) {
            return kit::with_input_text(kit::new_input_state(window, icx), text);
        });
        // The position is captured by value because the loop variable is gone by the time an event
        // arrives. The subscription is stored in the editor, next to the field it listens to.
        editor->field_subscriptions.push_back(cx.subscribe(field,
            [i](NativeChartView& v, gui::Entity<kit::InputState>, kit::InputEvent const& event,
                gui::Context<NativeChartView>& vcx) {
                if (std::holds_alternative<kit::input_event::Change>(event))
                    apply_number_field(v, i, vcx);
            }));
        editor->number_fields.push_back(std::move(field));
    }
    // The picker starts on the same blue that study_from_indicator uses when the colour is missing
    // or cannot be parsed, so it matches what is drawn.
    auto start = chart::rgb_hex(0x2962ff);
    if (auto const& color = indicators[index].color)
        start = chart::parse_css_color(*color).value_or(start);
    auto picker = cx.app().new_entity<kit::ColorPickerState>(
        [](gui::Context<kit::ColorPickerState>& pcx) { return kit::new_color_picker_state(pcx); });
    picker.update(cx.app(), [&](kit::ColorPickerState& state, gui::Context<kit::ColorPickerState>& pcx) {
        // The starting colour is set without emitting a change, since it is not a choice made by
        // the user.
        kit::color_picker_set_color(state, picker_hsla(start), kit::Emit::No, pcx);
    });
    editor->color_subscription = cx.subscribe(picker,
        [](NativeChartView& v, gui::Entity<kit::ColorPickerState>, kit::ColorPickerChange const& change,
            gui::Context<NativeChartView>& vcx) { set_edited_indicator_color(v, change.color, vcx); });
    editor->color_picker = std::move(picker);
    // Colour changes arrive without a window, so the id is kept to find it again when focus has to
    // move.
    editor->window = window.id();
    view.indicator_editor = std::move(editor);
    cx.notify();
}

// Edits a copy of the indicator list and hands the whole list back through apply_indicators, as
// the other setters here do.
void set_edited_indicator_color(
    NativeChartView& view, std::optional<gui::Hsla> color, gui::Context<NativeChartView>& cx)
{
    if (!edited_def(view))
        return;
    auto list = view.chart->indicators();
    auto& indicator = list[view.indicator_editor->index];
    // An empty choice leaves the indicator without a colour, and the study then falls back to the
    // default blue.
    indicator.color.reset();
    if (color)
        indicator.color = picker_color_text(picker_rgba(*color));
    view.chart->apply_indicators(std::move(list));
    // The lookup can come back null, in which case the colour is still applied and only the focus
    // change is skipped.
    if (auto* window = cx.app().window(view.indicator_editor->window))
        view.focus.focus(*window);
    cx.notify();
}

// Expects a value that accepted_indicator_number has already passed, as only the parameter
// position is checked here. A value equal to the default removes the stored input.
void set_edited_indicator_number(
    NativeChartView& view, std::size_t param, double value, gui::Context<NativeChartView>& cx)
{
    auto const* def = edited_def(view);
    if (!def || param >= def->params.size())
        return;
    auto list = view.chart->indicators();
    set_indicator_number(list[view.indicator_editor->index], def->params[param], value);
    view.chart->apply_indicators(std::move(list));
    // Market data is renewed after the list is applied, so the view passed in already holds the
    // new parameter.
    renew_market_data(view, cx);
    cx.notify();
}

// The name is stored as given, without a check against the known sources. The chips pass ids taken
// from price_sources, and "close" removes the input.
void set_edited_indicator_source(NativeChartView& view, std::string_view source, gui::Context<NativeChartView>& cx)
{
    if (!view.indicator_editor || view.indicator_editor->index >= view.chart->indicators().size())
        return;
    auto list = view.chart->indicators();
    set_indicator_source(list[view.indicator_editor->index], source);
    view.chart->apply_indicators(std::move(list));
    cx.notify();
}

void close_indicator_editor(NativeChartView& view, gui::Context<NativeChartView>& cx)
{
    // With no editor open there is nothing to redraw, so the notification is skipped too.
    if (!view.indicator_editor)
        return;
    view.indicator_editor.reset();
    cx.notify();
}

void remove_chart_indicator(NativeChartView& view, std::size_t index, gui::Context<NativeChartView>& cx)
{
    if (index >= view.chart->indicators().size())
        return;
    view.chart->remove_indicator(index);
    // The editor refers to its indicator by index, so it has to follow the shift. With the editor
    // on 3, removing 1 moves it to 2, removing 3 closes it, and removing 5 leaves it alone.
    // Without this, later edits would reach a neighbouring indicator.
    if (view.indicator_editor) {
        if (view.indicator_editor->index == index)
            view.indicator_editor.reset();
        else if (view.indicator_editor->index > index)
            --view.indicator_editor->index;
    }
    renew_market_data(view, cx);
    cx.notify();
}

// Clears every input, including the price source, because a missing input means the default. The
// colour and the hidden flag are stored outside the inputs and stay as they are.
void reset_indicator_inputs(NativeChartView& view, gui::Context<NativeChartView>& cx)
{
    auto const* def = edited_def(view);
    if (!def)
        return;
    auto list = view.chart->indicators();
    list[view.indicator_editor->index].inputs.clear();
    // This copy of the shared pointer keeps the editor alive through the loop, even if something
    // triggered by a field update resets the one in the view.
    auto const editor = view.indicator_editor;
    for (std::size_t i = 0; i < def->params.size() && i < editor->number_fields.size(); ++i)
        editor->number_fields[i].update(cx.app(), [&](kit::InputState& state, gui::Context<kit::InputState>& icx) {
            // The inputs in the copied list are already cleared, so this text is the default, for
            // example "12", "26" and "9" for MACD.
            kit::set_input_text_if_changed(state, indicator_value_text(list[editor->index], def->params[i]), icx);
        });
    // The list is moved only after the loop, since the updates above read from it.
    view.chart->apply_indicators(std::move(list));
    cx.notify();
}

// Gives nothing when edited_def finds no indicator to edit, and indicator_popover then shows no
// popover. The sections follow the definition: Delta, with neither parameters nor a source, gets
// only the style section and the buttons.
std::optional<gui::AnyElement> indicator_editor_popover(
    NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx)
{
    auto const* def = edited_def(view);
    if (!def)
        return std::nullopt;
    auto& app = cx.app();
    auto const self = cx.weak_entity();
    auto const index = view.indicator_editor->index;
    // This refers to an element of the chart's own list, so it is used only while the popover is
    // built. The listeners capture the index or nothing instead.
    auto const& indicator = view.chart->indicators()[index];
    auto body = popover_frame("native-chart-indicator-editor", app);
    body.child(popover_header("native-chart-indicator-editor", std::string(def->name),
        editor_click(self, [](NativeChartView& v, gui::Context<NativeChartView>& c) { close_indicator_editor(v, c); }),
        window, app));
    auto const& fields = view.indicator_editor->number_fields;
    if (!def->params.empty()) {
        body.child(popover_heading("Inputs", app));
        // Fields and parameters are paired by position, and the second bound keeps the loop within
        // the fields that exist.
        for (std::size_t i = 0; i < def->params.size() && i < fields.size(); ++i) {
            auto field = kit::input_size(kit::new_input(fields[i]), kit::ControlSize::Sm);
            field.w(design_px(96));
            body.child(
                labelled_row(std::string(def->params[i].label), std::move(field).into_element(window, app), app));
        }
    }
    if (def->has_source) {
        body.child(popover_heading("Source", app));
        body.child(source_chips(indicator, self, app));
    }
    if (auto const& picker = view.indicator_editor->color_picker) {
        body.child(popover_heading("Style", app));
        body.child(labelled_row(
            "Colour", kit::new_color_picker(*picker).with_size(kit::ControlSize::Xs).into_element(window, app), app));
    }
    auto buttons = kit::row_box();
    buttons.gap(design_px(8)).p_x(design_px(10)).pt(design_px(10));
    buttons.child(
        kit::Button(gui::ElementId("native-chart-indicator-remove"))
            .with_label("Remove")
            .with_on_click(editor_click(self,
                [index](NativeChartView& v, gui::Context<NativeChartView>& c) { remove_chart_indicator(v, index, c); }))
            .into_element(window, app));
    buttons.child(kit::Button(gui::ElementId("native-chart-indicator-reset"))
                      .with_label("Reset to defaults")
                      .with_on_click(editor_click(self,
                          [](NativeChartView& v, gui::Context<NativeChartView>& c) { reset_indicator_inputs(v, c); }))
                      .into_element(window, app));
    body.child(std::move(buttons));
    return gui::AnyElement(std::move(body));
}

} // namespace kovex::features::native_chart
