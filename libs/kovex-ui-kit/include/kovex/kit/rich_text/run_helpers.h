// The run and selection arithmetic of the kit's selectable rich text: a line's style runs cut
// to a shorter text, the selected piece of each line for copying, and the text highlights with
// which a line's styled and selected pieces are drawn. Offsets are UTF-8 byte offsets into a
// line's text.
#pragma once

#include <kovex/kit/prim/input/input_state.h>

#include <gui/color.h>
#include <gui/text.h>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::kit {

// One style run of a line, [start, end).
struct RichTextRun {
    std::size_t start { 0 };
    std::size_t end { 0 };
    // None outside links.
    std::shared_ptr<std::string const> link {};
    bool bold { false };
    bool italic { false };

    // Links compare by their targets.
    bool operator==(RichTextRun const& other) const;
};

// What block of the markup a line came from.
enum class RichLineKind : std::uint8_t { Paragraph = 0, Heading = 1, ListItem = 2, ListContinuation = 3 };

// How a line is set as a block: a heading's level, a list item's marker, a quote.
struct RichTextBlock {
    RichLineKind kind { RichLineKind::Paragraph };
    // A heading's level, 1 to 6; for a list item 1 when its list is numbered, 0 when bulleted.
    std::uint8_t level_or_ordered { 0 };
    // A list item's place in its list from 0; for a continuation the list depth less 1.
    std::size_t number { 0 };
    // A list item's enclosing lists less 1.
    std::size_t depth { 0 };
    // Inside at least one quotation.
    bool quoted { false };

    bool operator==(RichTextBlock const&) const = default;
};

// One line of the rich text's content; the builder never stores an empty one.
struct RichTextLine {
    std::string text {};
    // In text order, not overlapping, and only over bold, italic or linked text.
    std::vector<RichTextRun> runs {};
    RichTextBlock block {};

    bool operator==(RichTextLine const&) const = default;
};

// A place in the content: a line, the first being 0, and a byte offset into its text. An end
// of the selection, which either end may come first.
struct RichTextPosition {
    std::size_t line { 0 };
    std::size_t column { 0 };

    auto operator<=>(RichTextPosition const&) const = default;
};

// One piece of a line as the render cuts it: the style of the run that covers it, and whether
// it lies inside the selection.
struct RichTextSpan {
    std::shared_ptr<std::string const> link {};
    bool bold { false };
    bool italic { false };
    ByteRange range {};
    bool selected { false };
};

// How a byte range of a line is drawn differently from the line's own text style; a field left
// unset keeps the line's.
struct TextHighlight {
    ByteRange range {};
    std::optional<gui::Hsla> color {};
    std::optional<std::uint16_t> font_weight {};
    std::optional<gui::FontStyle> font_style {};
    std::optional<gui::Hsla> background {};
    std::optional<gui::UnderlineStyle> underline {};
    // A face of another family, with the features given (none: the family's defaults).
    std::optional<std::string> font_family {};
    std::optional<gui::FontFeatures> font_features {};
    bool strikethrough { false };

    bool operator==(TextHighlight const&) const = default;
};

// Whether two links lead to the same place: both none, or equal targets.
bool same_link_target(std::shared_ptr<std::string const> const& a, std::shared_ptr<std::string const> const& b);

// Ends every run at `new_length` at the latest and drops those left empty, in place and in
// order (a line whose trailing white space was stripped).
void clamp_text_runs(std::vector<RichTextRun>& runs, std::size_t new_length);

// The selected bytes of each line from the earlier of `a` and `b` to the later, in line order;
// a line with nothing selected gives no slice at all. The slices borrow from the lines. A
// column past its line's end counts as the end, one inside a character as that character's
// start.
std::vector<std::string_view> selected_line_slices(
    std::span<RichTextLine const> lines, RichTextPosition a, RichTextPosition b);

// One highlight per span, in order: a link in `link_color` with a 1 px underline in the text's
// colour, bold at weight 700, italic, and a selected piece on `selection_color`.
std::vector<TextHighlight> spans_to_highlights(
    std::vector<RichTextSpan> spans, gui::Hsla link_color, gui::Hsla selection_color);

} // namespace kovex::kit
