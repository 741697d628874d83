// Where a tooltip goes beside the element it describes.
#include <kovex/kit/prim/tooltip_anchor.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kovex::kit {

gui::Point<gui::Pixels> tooltip_offset(gui::Point<gui::Pixels> anchor_origin, std::span<gui::Bounds const> children,
    gui::Bounds trigger, gui::Size<gui::Pixels> viewport, float margin)
{
    if (children.empty())
        return {};
    float const far = std::numeric_limits<float>::max();
    float min_x = far;
    float min_y = far;
    float max_x = 0;
    float max_y = 0;
    for (auto const& child : children) {
        min_x = std::min(min_x, child.origin.x);
        min_y = std::min(min_y, child.origin.y);
        max_x = std::max(max_x, child.origin.x + child.size.width);
        max_y = std::max(max_y, child.origin.y + child.size.height);
    }
    float const width = max_x - min_x;
    float const height = max_y - min_y;
    float const bottom_limit = viewport.height - margin > margin ? viewport.height - margin : margin;
    float const right_limit = viewport.width - margin > margin ? viewport.width - margin : margin;

    float const trigger_top = trigger.origin.y;
    float const trigger_bottom = trigger.origin.y + trigger.size.height;
    float const room_above = std::max(trigger_top - margin, 0.0f);
    float const room_below = std::max(bottom_limit - trigger_bottom, 0.0f);

    float y = trigger_top - height;
    // `!(y >= margin)` also takes a comparison that cannot be decided (NaN).
    if (!(y >= margin)) {
        if (trigger_bottom + height <= bottom_limit || room_below >= room_above)
            y = trigger_bottom;
    }
    float x = trigger.origin.x + trigger.size.width / 2 - width / 2;
    if (x + width > right_limit)
        x -= x + width - right_limit;
    // The left edge wins over the right one when the tooltip is wider than the window.
    if (x < margin)
        x = margin;
    if (y + height > bottom_limit)
        y -= y + height - bottom_limit;
    if (y < margin)
        y = margin;
    // std::round rounds halves away from zero.
    return { std::round(x - anchor_origin.x), std::round(y - anchor_origin.y) };
}

} // namespace kovex::kit
