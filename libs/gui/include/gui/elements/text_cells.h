// A row of text cells side by side, each of a fixed width: one element and one layout node for
// the whole row. For dense tables whose cells each show a line of text and take no input of
// their own (the row around them does): drawn as a row of blocks, each with its own text, would
// be drawn, at a fraction of the cost.
#pragma once

#include <gui/elements/styled_element.h>
#include <gui/text.h>

#include <optional>
#include <string>
#include <vector>

namespace gui {

struct TextCell {
    Pixels width { 0 };
    std::string text;
    Hsla color { black() };
    std::optional<Hsla> background;
};

// What every cell of the row shares: padding on either side of its text, a rule along its right
// edge. The text takes the inherited text style refined by the element's own (alignment,
// truncation and the line's height included), in the cell's colour; a line that does not fit
// is cut as the style says, and nothing of a cell paints outside it.
struct TextCellsLook {
    AbsoluteLength padding_x { px(0) };
    Pixels rule_width { 0 };
    Hsla rule_color { transparent_black() };
};

class TextCells : public StyledElement<TextCells> {
public:
    TextCells(std::vector<TextCell> cells, TextCellsLook look);

    // As wide as its cells together, unless the style says otherwise.
    LayoutId request_layout(Window& window, App& app) override;
    void prepaint(Bounds bounds, Window& window, App& app) override;
    void paint(Bounds bounds, Window& window, App& app) override;

private:
    struct Shaped {
        Bounds cell;
        Bounds text;
        std::optional<WrappedLine> line;
    };

    std::vector<TextCell> m_cells;
    TextCellsLook m_look;
    std::vector<Shaped> m_shaped;
    Pixels m_line_height { 0 };
    TextAlign m_align { TextAlign::Left };
};

TextCells text_cells(std::vector<TextCell> cells, TextCellsLook look);

} // namespace gui
