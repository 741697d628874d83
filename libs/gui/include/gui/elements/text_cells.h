// A row of text cells side by side, each of a fixed width: one element and one layout node for
// the whole row. For dense tables whose cells each show a line of text and take no input of
// their own (the row around them does): drawn as a row of blocks, each with its own text, would
// be drawn, at a fraction of the cost.
#pragma once

#include <gui/elements/styled_element.h>
#include <gui/text.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gui {

struct TextCell {
    Pixels width { 0 };
    std::string text;
    Hsla color { black() };
    std::optional<Hsla> background;
    // A text before `text` on its line (a date before a time) in its own colour, `lead_gap`
    // apart from it; the two are aligned as one, and a style that cuts keeps their start: the
    // lead, then as much of the text as fits before the ellipsis.
    std::string lead {};
    Hsla lead_color { black() };
    AbsoluteLength lead_gap { px(0) };
    // The cell's own text style over the row's (its alignment, its font); its colours are the
    // cell's own. Shared, as the cells of one column usually share it.
    std::shared_ptr<TextStyleRefinement const> style {};
    // The width of the cell's content is reported (`TextCells::on_measured`), even while the
    // cell is out of sight.
    bool measured { false };
};

// What every cell of the row shares: padding on either side of its text, a rule along its right
// edge. The text takes the inherited text style refined by the element's own (alignment,
// truncation and the line's height included), in the cell's colour; a line that does not fit
// is cut as the style says, and nothing of a cell paints outside it unless `clip` is off.
struct TextCellsLook {
    AbsoluteLength padding_x { px(0) };
    Pixels rule_width { 0 };
    Hsla rule_color { transparent_black() };
    // The padding of one side, where it differs from `padding_x`.
    std::optional<AbsoluteLength> padding_left {};
    std::optional<AbsoluteLength> padding_right {};
    bool clip { true };
    // The cells share the element's width evenly (their own widths are then left unread), and
    // the element takes its width from its style: a run of cells that each grow alike from
    // nothing and are never narrower than one minimum is one such element, its minimum that
    // many times theirs.
    bool split_evenly { false };
};

class TextCells : public StyledElement<TextCells> {
public:
    // The whole width of each measured cell's content, its lead and gap included, at every
    // prepaint.
    using MeasuredListener = std::function<void(std::size_t cell, Pixels width, Window& window, App& app)>;

    TextCells(std::vector<TextCell> cells, TextCellsLook look);

    TextCells& on_measured(MeasuredListener listener);

    // As wide as its cells together, unless the style says otherwise.
    LayoutId request_layout(Window& window, App& app) override;
    void prepaint(Bounds bounds, Window& window, App& app) override;
    void paint(Bounds bounds, Window& window, App& app) override;

private:
    struct Shaped {
        Bounds cell;
        Bounds text;
        TextAlign align { TextAlign::Left };
        std::optional<WrappedLine> line;
        std::optional<WrappedLine> lead;
        Pixels lead_advance { 0 }; // the lead's width and the gap after it
        Pixels text_width { 0 };
    };

    std::vector<TextCell> m_cells;
    TextCellsLook m_look;
    MeasuredListener m_on_measured;
    std::vector<Shaped> m_shaped;
    Pixels m_line_height { 0 };
};

TextCells text_cells(std::vector<TextCell> cells, TextCellsLook look);

} // namespace gui
