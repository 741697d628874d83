// The option chain's sideways bar and its handle over the whole-column scroll.
#include <kovex/features/option_chain/chain_column_scrollbar.h>

#include <kovex/features/option_chain/column_fit.h>
#include <kovex/features/option_chain/option_chain_view.h>
#include <kovex/kit/prim/scroll/scroll_area.h>

#include <gui/elements/div.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kovex::features::option_chain {

std::size_t column_at_offset(float offset_x, ChainColumnScroll const& scroll)
{
    if (scroll.column_width <= 0)
        return 0;
    auto const columns = std::lround(-offset_x / scroll.column_width);
    return static_cast<std::size_t>(std::clamp(columns, 0L, static_cast<long>(scroll.max_offset)));
}

ChainColumnScrollHandle::ChainColumnScrollHandle(ChainColumnScroll scroll, std::function<void(std::size_t)> move)
    : m_scroll(scroll)
    , m_move(std::move(move))
{
}

gui::Point<gui::Pixels> ChainColumnScrollHandle::offset() const
{
    return { -static_cast<float>(m_scroll.offset) * m_scroll.column_width, 0 };
}

void ChainColumnScrollHandle::set_offset(gui::Point<gui::Pixels> offset)
{
    auto const column = column_at_offset(offset.x, m_scroll);
    if (column == m_scroll.offset)
        return;
    // Kept here too: the listeners of this frame read the offset again before the next render.
    m_scroll.offset = column;
    m_move(column);
}

gui::Size<gui::Pixels> ChainColumnScrollHandle::content_size() const
{
    return { m_scroll.viewport + static_cast<float>(m_scroll.max_offset) * m_scroll.column_width, 0 };
}

std::optional<gui::AnyElement> chain_column_scrollbar(OptionChainView const& view, gui::Context<OptionChainView>& cx)
{
    if (view.layout.max_column_offset == 0 || view.chain_bounds->width <= 0)
        return std::nullopt;
    ChainColumnScroll scroll;
    scroll.offset = view.layout.column_offset;
    scroll.max_offset = view.layout.max_column_offset;
    scroll.column_width = chain_column_width(core::ChainColumn::Bid) * view.chain_bounds->rem / 14.0F;
    scroll.viewport = view.chain_bounds->width;
    // The App outlives the window's frames, which are all that hold the handle.
    auto move = [self = cx.weak_entity(), app = &cx.app()](std::size_t column) {
        self.update(*app, [column](OptionChainView& v, gui::Context<OptionChainView>& vcx) {
            if (v.column_offset == column)
                return;
            v.column_offset = column;
            vcx.notify();
        });
    };
    // Columns out of view are found by their bar, so it never fades.
    kit::Scrollbar bar { std::make_shared<ChainColumnScrollHandle>(scroll, std::move(move)),
        gui::ElementId("oc-columns-scrollbar"), kit::ScrollbarAxes::Horizontal, true };
    // Over the whole widget, along its bottom edge, where the chain leaves the bar its strip.
    return gui::AnyElement(kit::scrollbar_layer(std::move(bar)));
}

} // namespace kovex::features::option_chain
