// A drop-down menu's place: a point in the parent's layout, an anchored overlay hanging from it.
#include <kovex/kit/prim/drop_down.h>

#include <gui/elements/anchored.h>
#include <gui/elements/deferred.h>
#include <gui/elements/div.h>

#include <utility>

namespace kovex::kit {

gui::AnyElement drop_down_menu(gui::AnyElement menu, DropDownPlace const& place, std::size_t priority)
{
    auto anchor = gui::anchored();
    anchor.anchor(place.right ? gui::Corner::TopRight : gui::Corner::TopLeft)
        .drop_down(place.trigger_height, menu_window_margin_px)
        .child(std::move(menu));
    // A point under the trigger: the anchored menu takes no room, so the holder has none.
    auto holder = gui::div();
    holder.absolute().top(place.top);
    if (place.right)
        holder.right(*place.right);
    else
        holder.left(place.left);
    holder.child(gui::AnyElement(std::move(anchor)));
    return gui::AnyElement(gui::deferred(gui::AnyElement(std::move(holder))).with_priority(priority));
}

} // namespace kovex::kit
