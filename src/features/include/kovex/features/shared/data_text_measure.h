// How wide a label of the native chart is when drawn in the data font: the host's answer to the
// chart engine's measuring requests.
#pragma once

#include <gui/app.h>

#include <cstdint>
#include <functional>
#include <string_view>

namespace kovex::features {

// The width in logical pixels of `text` laid out as one line, without wrapping, in the data
// font (the preference is read on every call) with tabular digits at `font_size` and `weight`;
// 0 for an empty text without asking the text system.
double measure_data_text(gui::App& app, std::string_view text, double font_size, std::uint16_t weight);

// The callback the native chart view hands its engine. It holds the App, whose text system lays
// the texts out; UI thread only, like the paint that calls it.
using DataTextMeasure = std::function<double(std::string_view text, double font_size, std::uint16_t weight)>;
DataTextMeasure data_text_measure(gui::App& app);

} // namespace kovex::features
