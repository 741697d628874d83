// The image element: a colour picture scaled into its box, from an asset path (encoded bytes,
// decoded by the backend; give the box a size) or from a decoded image (its natural size is
// the default size of the box).
#pragma once

#include <gui/elements/styled_element.h>
#include <gui/scene.h>

#include <memory>
#include <string>
#include <variant>

namespace gui {

class Img : public StyledElement<Img> {
public:
    explicit Img(std::string path);
    explicit Img(std::shared_ptr<Image const> image);

    LayoutId request_layout(Window& window, App& app) override;
    void prepaint(Bounds bounds, Window& window, App& app) override;
    void paint(Bounds bounds, Window& window, App& app) override;

private:
    std::variant<std::string, std::shared_ptr<Image const>> m_source;
};

Img img(std::string path);
Img img(std::shared_ptr<Image const> image);

} // namespace gui
