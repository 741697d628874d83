// Editing one indicator of a chart from its legend row: a number field per parameter whose
// valid texts apply at once, the price source chips, Remove and Reset to defaults.
#pragma once

#include <kovex/features/native_chart/indicator_catalogue.h>

#include <kovex/kit/prim/color_picker/color_picker_state.h>
#include <kovex/kit/prim/input/input_state.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/window.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::features::native_chart {

struct NativeChartView;

struct IndicatorEditor {
    std::size_t index { 0 }; // the edited indicator's position
    std::vector<gui::Entity<kit::InputState>> number_fields; // one per parameter, in order
    std::vector<gui::Subscription> field_subscriptions;
    // Starts at the colour the chart draws the indicator in.
    std::optional<gui::Entity<kit::ColorPickerState>> color_picker;
    gui::Subscription color_subscription;
    gui::WindowId window {}; // where a pick gives the keyboard back to the chart
};

// The text a parameter's field starts with: the stored number, else the default; whole
// numbers for integer parameters (negative ones as 0), the shortest decimal form otherwise.
std::string indicator_value_text(ChartIndicator const& indicator, IndicatorParam const& param);

// The value a typed text gives the parameter: finite and not negative, 0 only where allowed,
// integers whole from 1 to 1,000 and decimals at most 100; none for anything else.
std::optional<double> accepted_indicator_number(std::string_view text, IndicatorParam const& param);

void open_indicator_editor(
    NativeChartView& view, std::size_t index, gui::Window& window, gui::Context<NativeChartView>& cx);
void close_indicator_editor(NativeChartView& view, gui::Context<NativeChartView>& cx);
// Removes the indicator; the editor closes with its own indicator and follows a later one down.
void remove_chart_indicator(NativeChartView& view, std::size_t index, gui::Context<NativeChartView>& cx);
void reset_indicator_inputs(NativeChartView& view, gui::Context<NativeChartView>& cx);
// The edited indicator's parameter (by number) takes a value its field accepted.
void set_edited_indicator_number(
    NativeChartView& view, std::size_t param, double value, gui::Context<NativeChartView>& cx);
// The edited indicator takes the price source (an id of the catalogue's sources).
void set_edited_indicator_source(NativeChartView& view, std::string_view source, gui::Context<NativeChartView>& cx);
// The edited indicator takes the picked colour's text; none clears it back to the default.
void set_edited_indicator_color(
    NativeChartView& view, std::optional<gui::Hsla> color, gui::Context<NativeChartView>& cx);

// The editor's popover while it edits an indicator still in the list; none otherwise.
std::optional<gui::AnyElement> indicator_editor_popover(
    NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx);

} // namespace kovex::features::native_chart
