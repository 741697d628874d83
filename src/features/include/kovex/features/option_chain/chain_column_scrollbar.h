// The option chain's sideways bar: a kit scrollbar over the column scroll, which moves in whole
// columns and has the chain draw again when it moves. It is drawn only while some column is out
// of view.
#pragma once

#include <kovex/kit/prim/scroll/scrollbar.h>

#include <gui/app.h>
#include <gui/element.h>

#include <cstddef>
#include <functional>
#include <optional>

namespace kovex::features::option_chain {

struct OptionChainView;

// The column scroll as a render saw it: the offset in whole columns and its largest value, the
// width a column moves by and the width the bar spans.
struct ChainColumnScroll {
    std::size_t offset { 0 };
    std::size_t max_offset { 0 };
    float column_width { 0 };
    float viewport { 0 };
};

// The nearest whole column to a bar offset (0 or negative, in pixels), within the scroll's range.
std::size_t column_at_offset(float offset_x, ChainColumnScroll const& scroll);

// The bar's handle: its content is the viewport and the columns still to scroll into view, and a
// move that lands on another column is handed to `move`.
class ChainColumnScrollHandle final : public kit::ScrollbarHandle {
public:
    ChainColumnScrollHandle(ChainColumnScroll scroll, std::function<void(std::size_t)> move);

    gui::Point<gui::Pixels> offset() const override;
    void set_offset(gui::Point<gui::Pixels> offset) override;
    gui::Size<gui::Pixels> content_size() const override;

private:
    ChainColumnScroll m_scroll;
    std::function<void(std::size_t)> m_move;
};

// The bar along the chain's bottom edge, under the strike rows, or none while every column fits.
std::optional<gui::AnyElement> chain_column_scrollbar(OptionChainView const& view, gui::Context<OptionChainView>& cx);

} // namespace kovex::features::option_chain
