// The SVG element: a monochrome vector asset drawn into its box in the text colour in force
// (`text_color` sets it), optionally rotated about its centre. It does not shrink in a flex
// row unless its style says so.
#pragma once

#include <gui/elements/styled_element.h>

#include <string>

namespace gui {

class Svg : public StyledElement<Svg> {
public:
    // The asset path, loaded through the App's asset source.
    GUI_SETTER(Svg, path(std::string path), m_path = std::move(path));
    // Radians, clockwise.
    GUI_SETTER(Svg, with_rotation(float radians), m_rotation = radians);

    LayoutId request_layout(Window& window, App& app) override;
    void prepaint(Bounds bounds, Window& window, App& app) override;
    void paint(Bounds bounds, Window& window, App& app) override;

private:
    std::string m_path;
    float m_rotation { 0 };
};

Svg svg();

} // namespace gui
