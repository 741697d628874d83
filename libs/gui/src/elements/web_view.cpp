// The web view element: its box is where the native view goes when the frame ends.
#include <gui/elements/web_view.h>

#include <gui/window.h>

namespace gui {

WebViewElement::WebViewElement(std::shared_ptr<PlatformWebView> view)
    : m_view(std::move(view))
{
}

LayoutId WebViewElement::request_layout(Window& window, App&)
{
    return window.request_layout(resolve_style(window), {});
}

void WebViewElement::prepaint(Bounds bounds, Window& window, App&)
{
    record(bounds, window);
}

void WebViewElement::paint(Bounds bounds, Window& window, App&)
{
    // Cut to the clip in force: a view scrolled partly away shows only its visible part.
    auto const mask = window.content_mask();
    auto const shown = mask ? intersect(bounds, *mask) : bounds;
    if (shown.size.width > 0 && shown.size.height > 0)
        window.place_web_view(m_view, shown);
}

WebViewElement web_view(std::shared_ptr<PlatformWebView> view)
{
    return WebViewElement(std::move(view));
}

} // namespace gui
