// Measuring chart labels in the data font.
#include <kovex/features/shared/data_text_measure.h>

#include <kovex/kit/tokens/tokens.h>

#include <gui/text.h>

#include <array>

namespace kovex::features {

// Shapes the text as a single run in the data font with tabular figures and returns the line's
// width, with empty text giving 0 before any shaping.
double measure_data_text(gui::App& app, std::string_view text, double font_size, std::uint16_t weight)
{
    if (text.empty())
        return 0;
    gui::TextRun run;
    run.length = text.size();
    run.font = gui::Font { kit::data_font_family(app), weight, gui::FontStyle::Normal, kit::tabular_nums_features() };
    run.color = gui::black();
    std::array const runs { run };
    auto const line = app.text_system().shape_line(text, static_cast<gui::Pixels>(font_size), runs);
    return static_cast<double>(line.width());
}

DataTextMeasure data_text_measure(gui::App& app)
{
    // The app is captured by reference, so the returned function must not be used after the app is
    // gone.
    return [&app](std::string_view text, double font_size, std::uint16_t weight) {
        return measure_data_text(app, text, font_size, weight);
    };
}

} // namespace kovex::features
