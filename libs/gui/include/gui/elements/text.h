// The text element: a string laid out and painted in the text style it inherits.
#pragma once

#include <gui/element.h>
#include <gui/text.h>

#include <memory>
#include <string>

namespace gui {

// A leaf that measures its text: wrapped at the width it gets (or one line per paragraph
// under `whitespace_nowrap`, cut with an ellipsis under `text_ellipsis`), `line_height` per
// visual line.
class Text : public Element {
public:
    explicit Text(std::string text);

    std::string const& text() const;

    LayoutId request_layout(Window& window, App& app) override;
    void prepaint(Bounds bounds, Window& window, App& app) override;
    void paint(Bounds bounds, Window& window, App& app) override;

private:
    struct State;
    // Kept alive by the frame's layout node, whose measure callback reads it.
    std::shared_ptr<State> m_state;
};

Text text(std::string text);

} // namespace gui
