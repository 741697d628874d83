// Text wrapped at its width and cut after a number of visual lines: the last kept line ends in
// an ellipsis when anything was cut.
#pragma once

#include <gui/element.h>
#include <gui/text.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace gui {

class ClampedText : public Element {
public:
    ClampedText(std::string text, std::size_t max_lines);

    LayoutId request_layout(Window& window, App& app) override;
    void prepaint(Bounds bounds, Window& window, App& app) override;
    void paint(Bounds bounds, Window& window, App& app) override;

    // The visual lines chosen by the last prepaint, as painted.
    std::vector<std::string> const& painted_lines() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// `max_lines` of at least 1.
ClampedText clamped_text(std::string text, std::size_t max_lines);

// The visual lines of `text` wrapped at `width`, at most `max_lines` of them; when more would
// follow, the last kept line is the rest of the text on one line, cut to `width` with "…".
std::vector<std::string> clamp_text_lines(TextSystem& text_system, std::string_view text, Pixels font_size,
    TextRun const& run, Pixels width, std::size_t max_lines);

} // namespace gui
