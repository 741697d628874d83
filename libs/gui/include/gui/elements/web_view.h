// The web view element: the native web view shows over the element's box, with holes where
// divs marked `occlude_web_views()` draw above it in the same frame; a frame that draws no
// element for it hides it.
#pragma once

#include <gui/elements/styled_element.h>
#include <gui/web_view.h>

#include <memory>

namespace gui {

class WebViewElement : public StyledElement<WebViewElement> {
public:
    explicit WebViewElement(std::shared_ptr<PlatformWebView> view);

    LayoutId request_layout(Window& window, App& app) override;
    void prepaint(Bounds bounds, Window& window, App& app) override;
    void paint(Bounds bounds, Window& window, App& app) override;

private:
    std::shared_ptr<PlatformWebView> m_view;
};

WebViewElement web_view(std::shared_ptr<PlatformWebView> view);

} // namespace gui
