/*
 * Puts an always visible vertical scrollbar over a menu panel: panel and bar share one scroll
 * handle from keyed state, and both sit in a relative box against which the bar's layer is placed.
 */
#include <kovex/kit/prim/scroll/menu_scroll_sign.h>

#include <kovex/kit/prim/keyed_state.h>
#include <kovex/kit/prim/scroll/scroll_area.h>
#include <kovex/kit/prim/scroll/scrollbar.h>

#include <utility>

namespace kovex::kit {

gui::Div with_menu_scroll_sign(gui::Div panel, gui::ElementId const& id, gui::Window& window, gui::App& app)
{
    // Keyed by the id, so panels that scroll separately need different ids.
    auto const scroll = keyed_control_state(window, id.with_suffix("menu-scroll"), gui::ScrollHandle {}, app).read(app);
    panel.track_scroll(scroll);
    auto bar = scroll_binding_for_scroll_handle(scroll);
    bar.id = id.with_suffix("menu-scrollbar");
    bar.axes = ScrollbarAxes::Vertical;
    bar.always_visible = true;
    // Inside the panel's rounded corners and its border.
    auto layer = scrollbar_layer(std::move(bar));
    layer.top(gui::px(6)).right(gui::px(1)).bottom(gui::px(6)).left(gui::px(1));
    auto box = gui::div();
    box.relative().child(std::move(panel)).child(std::move(layer));
    return box;
}

} // namespace kovex::kit
