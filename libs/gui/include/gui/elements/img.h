// The image element: a colour picture scaled into its box, from an asset path (encoded bytes,
// decoded by the backend; give the box a size) or from a decoded image (its natural size is
// the default size of the box).
#pragma once

#include <gui/element.h>
#include <gui/scene.h>
#include <gui/style.h>

#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace gui {

class Img : public Element, public Styled<Img> {
public:
    explicit Img(std::string path);
    explicit Img(std::shared_ptr<Image const> image);

    StyleRefinement& style() { return m_style; }
    Img&& id(ElementId id);

    ElementId const* element_id() const override { return m_id ? &*m_id : nullptr; }
    LayoutId request_layout(Window& window, App& app) override;
    void prepaint(Bounds bounds, Window& window, App& app) override;
    void paint(Bounds bounds, Window& window, App& app) override;

private:
    StyleRefinement m_style;
    std::optional<ElementId> m_id;
    std::variant<std::string, std::shared_ptr<Image const>> m_source;
};

Img img(std::string path);
Img img(std::shared_ptr<Image const> image);

} // namespace gui
