// The SVG element: a monochrome vector asset drawn into its box in the text colour in force
// (`text_color` sets it), optionally rotated about its centre. It does not shrink in a flex
// row unless its style says so.
#pragma once

#include <gui/element.h>
#include <gui/style.h>

#include <optional>
#include <string>

namespace gui {

class Svg : public Element, public Styled<Svg> {
public:
    StyleRefinement& style() { return m_style; }
    Svg&& id(ElementId id);
    // The asset path, loaded through the App's asset source.
    Svg&& path(std::string path);
    // Radians, clockwise.
    Svg&& with_rotation(float radians);

    ElementId const* element_id() const override { return m_id ? &*m_id : nullptr; }
    LayoutId request_layout(Window& window, App& app) override;
    void prepaint(Bounds bounds, Window& window, App& app) override;
    void paint(Bounds bounds, Window& window, App& app) override;

private:
    StyleRefinement m_style;
    std::optional<ElementId> m_id;
    std::string m_path;
    float m_rotation { 0 };
};

Svg svg();

} // namespace gui
