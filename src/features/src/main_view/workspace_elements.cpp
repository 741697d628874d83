// The workspace's recorder, listener layer and icon square.
#include <kovex/features/main_view/workspace_elements.h>

#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/canvas.h>

#include <memory>

namespace kovex::features {

// Builds three small workspace elements: a canvas that reports its laid out bounds, a canvas that
// hears the window's mouse events, and a square box for an icon. Both canvases draw nothing and
// are placed absolutely at full size, so they cover their container without taking room from its
// other children.
gui::AnyElement bounds_recorder(std::function<void(gui::Bounds)> record)
{
    auto recorder
        = gui::canvas([record = std::move(record)](gui::Bounds laid_out, gui::Window&, gui::App&) { record(laid_out); },
            [](gui::Bounds, gui::Window&, gui::App&) {});
    recorder.absolute().top(gui::px(0)).left(gui::px(0)).size_full();
    return gui::AnyElement(std::move(recorder));
}

gui::AnyElement window_pointer_layer(std::function<void(gui::MouseEvent const&, gui::App&)> heard)
{
    auto listener
        = std::make_shared<gui::MouseListener const>([heard = std::move(heard)](gui::MouseEvent const& event,
                                                         gui::DispatchPhase phase, gui::Window&, gui::App& app) {
              // An event is dispatched in more than one phase, and passing on just the bubble
              // phase keeps the handler from hearing the same event twice.
              if (phase == gui::DispatchPhase::Bubble)
                  heard(event, app);
          });
    auto layer = gui::canvas([](gui::Bounds, gui::Window&, gui::App&) {},
        [listener](gui::Bounds, gui::Window& window, gui::App&) { window.on_mouse_event(listener); });
    layer.absolute().top(gui::px(0)).left(gui::px(0)).size_full();
    return gui::AnyElement(std::move(layer));
}

// flex_none keeps the square from shrinking in a crowded row. The Div is returned open, so the
// caller can still add the icon and handlers.
gui::Div icon_box(gui::ElementId id, float size, gui::App& app)
{
    auto box = gui::div();
    box.id(std::move(id))
        .flex()
        .flex_none()
        .items_center()
        .justify_center()
        .size(gui::px(size))
        .rounded(gui::px(4))
        .hover(gui::styled().bg(kit::theme_color(&kit::ThemePalette::hover_bg, app)));
    return box;
}

} // namespace kovex::features
