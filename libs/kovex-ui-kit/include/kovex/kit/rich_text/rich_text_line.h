// One line of the rich text on screen: the pieces its runs and the selection cut it into, the
// text element that shapes, wraps and paints it with their highlights, and the record of where
// it was laid out, from which the pointer is mapped to a byte of the line.
#pragma once

#include <kovex/kit/prim/input/input_state.h>
#include <kovex/kit/rich_text/run_helpers.h>

#include <gui/element.h>
#include <gui/geometry.h>
#include <gui/style.h>
#include <gui/text.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kovex::kit {

// The line cut at every edge of its runs and of `selected` (its selected bytes, if any): one
// span per piece that is styled or selected, in text order, each with the first run that covers
// it whole.
std::vector<RichTextSpan> rich_text_line_spans(RichTextLine const& line, std::optional<ByteRange> selected);

// Where a line's text element laid the line out in the last frame; the element fills it in at
// each prepaint, the state hit-tests with it.
struct RichTextLineLayout {
    // A piece of the line between line feeds, from byte `start`, wrapped at the element's width.
    struct Paragraph {
        std::size_t start { 0 };
        gui::WrappedLine wrapped {};
    };

    // The element's bounds in window coordinates.
    gui::Bounds bounds {};
    gui::Pixels line_height { 0 };
    gui::TextAlign align { gui::TextAlign::Left };
    std::vector<Paragraph> paragraphs {};
    bool laid_out { false };
};

// The character edge of the line nearest to `point`: on the visual row at its height (the first
// above the text, the last below it), at the edge closest to its x. None before a layout.
std::optional<std::size_t> nearest_line_index(RichTextLineLayout const& layout, gui::Point<gui::Pixels> point);
// The byte index of the character under `point`, if the point lies on one.
std::optional<std::size_t> line_index_under(RichTextLineLayout const& layout, gui::Point<gui::Pixels> point);

// A line's text in the inherited text style with its highlights over it, wrapped at the width
// it gets; it records its layout into `layout`.
class RichTextLineText final : public gui::Element {
public:
    RichTextLineText(
        std::string text, std::vector<TextHighlight> highlights, std::shared_ptr<RichTextLineLayout> layout);

    gui::LayoutId request_layout(gui::Window& window, gui::App& app) override;
    void prepaint(gui::Bounds bounds, gui::Window& window, gui::App& app) override;
    void paint(gui::Bounds bounds, gui::Window& window, gui::App& app) override;

private:
    struct State;
    // Kept alive by the frame's layout node, whose measure callback reads it.
    std::shared_ptr<State> m_state;
};

} // namespace kovex::kit
