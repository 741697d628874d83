// The canvas: an element that paints itself with the scene's primitives. Its prepaint step
// runs once bounds are known (record them, insert hitboxes, measure) and hands what it returns
// to the paint step.
#pragma once

#include <gui/elements/styled_element.h>

#include <any>
#include <functional>
#include <type_traits>
#include <utility>

namespace gui {

class Canvas : public StyledElement<Canvas> {
public:
    using PrepaintFn = std::function<std::any(Bounds, Window&, App&)>;
    using PaintFn = std::function<void(Bounds, std::any&, Window&, App&)>;

    Canvas(PrepaintFn prepaint, PaintFn paint);

    LayoutId request_layout(Window& window, App& app) override;
    void prepaint(Bounds bounds, Window& window, App& app) override;
    void paint(Bounds bounds, Window& window, App& app) override;

private:
    PrepaintFn m_prepaint;
    PaintFn m_paint;
    std::any m_prepainted;
};

// `prepaint(bounds, window, app)` may return a value; `paint` then takes it by reference as
// its second argument: `paint(bounds, value, window, app)`. With no value, `paint(bounds,
// window, app)`.
template<typename Prepaint, typename Paint>
Canvas canvas(Prepaint prepaint, Paint paint)
{
    using T = std::invoke_result_t<Prepaint&, Bounds, Window&, App&>;
    if constexpr (std::is_void_v<T>) {
        return Canvas(
            [prepaint = std::move(prepaint)](Bounds bounds, Window& window, App& app) mutable -> std::any {
                prepaint(bounds, window, app);
                return {};
            },
            [paint = std::move(paint)](
                Bounds bounds, std::any&, Window& window, App& app) mutable { paint(bounds, window, app); });
    } else {
        return Canvas([prepaint = std::move(prepaint)](Bounds bounds, Window& window,
                          App& app) mutable -> std::any { return std::any(prepaint(bounds, window, app)); },
            [paint = std::move(paint)](Bounds bounds, std::any& value, Window& window, App& app) mutable {
                paint(bounds, *std::any_cast<T>(&value), window, app);
            });
    }
}

} // namespace gui
