// The text element: a string laid out and painted in the text style it inherits.
#pragma once

#include <gui/element.h>
#include <gui/layout.h>
#include <gui/text.h>

#include <memory>
#include <string>

namespace gui {

struct Style;

// A leaf that measures its text: wrapped at the width it gets (or one line per paragraph
// under `whitespace_nowrap`, cut with an ellipsis under `text_ellipsis`), `line_height` per
// visual line.
class Text : public Element {
public:
    explicit Text(std::string text);

    std::string const& text() const;

    LayoutId request_layout(Window& window, App& app) override;
    // Lays the text out in a node of the given box style instead of a node of its own, so that a
    // box holding nothing but the text is a single node. The text is then prepainted and painted
    // in the node's content box. Describes no painting: the box does.
    LayoutId request_layout_in(Style const& box, Window& window);
    // The same for a flex row of the given box style that holds the text as its one item: the
    // node is sized as the row would be around the text, which must not wrap (nor, unless it
    // `shrinks`, be narrower than its lines). `bounds_in` then tells where the row puts it.
    LayoutId request_layout_as_item(Style const& row, Window& window, bool shrinks = true);
    // Where the text laid out in a box's node lies, given the box's content box: at its top left,
    // as wide as it (its height left to the lines), or, as the one item of a row, where the row
    // places it (worked out when first asked in the frame, so that painting finds it where
    // prepainting did).
    Bounds bounds_in(Bounds content) const;
    void prepaint(Bounds bounds, Window& window, App& app) override;
    void paint(Bounds bounds, Window& window, App& app) override;

private:
    struct State;
    // Takes the window's text style and sizes for this frame's measures.
    void capture(Window& window);

    // Kept alive by the frame's layout node, whose measure callback reads it.
    std::shared_ptr<State> m_state;
};

Text text(std::string text);

} // namespace gui
