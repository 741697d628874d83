// The kit's on/off switch as views build it each frame: a pill track with a round thumb that
// slides to the end of the value shown, and an optional label. The view owns the value; the
// switch keeps only the value it last came to rest at, under its id.
#pragma once

#include <kovex/kit/control_size.h>
#include <kovex/kit/prim/control_utils.h>

#include <gui/app.h>
#include <gui/color.h>
#include <gui/element.h>
#include <gui/setter.h>
#include <gui/style.h>
#include <gui/window.h>

#include <memory>
#include <optional>
#include <string>

namespace kovex::kit {

class Switch : public gui::Styled<Switch> {
public:
    explicit Switch(gui::ElementId id);

    // The caller's styling of the outer container.
    gui::StyleRefinement& style() { return m_style; }
    gui::StyleRefinement const& style() const { return m_style; }

    // Names the row and keys the value the thumb last came to rest at.
    gui::ElementId id;
    std::shared_ptr<std::string const> label;
    // Asked for the negation of `checked`; the view stores it and draws the switch again.
    std::shared_ptr<CheckedChange const> on_click;
    // The track when on; none takes the palette's accent.
    std::optional<gui::Hsla> color;
    bool checked { false };
    bool disabled { false };
    // Xs and Sm draw the small geometry, Md and Lg the regular one.
    ControlSize size { ControlSize::Md };

    GUI_SETTER(Switch, with_checked(bool value), checked = value);
    GUI_SETTER(Switch, with_disabled(bool value), disabled = value);
    GUI_SETTER(Switch, with_label(std::string text), label = std::make_shared<std::string const>(std::move(text)));
    GUI_SETTER(Switch, with_on_click(CheckedChange handler),
        on_click = std::make_shared<CheckedChange const>(std::move(handler)));
    GUI_SETTER(Switch, with_color(gui::Hsla value), color = value);
    GUI_SETTER(Switch, with_size(ControlSize value), size = value);

    gui::AnyElement into_element(gui::Window& window, gui::App& app) &&;

private:
    gui::StyleRefinement m_style;
};

// An enabled, unchecked Md switch without label, callback or colour.
Switch new_switch(gui::ElementId id);

} // namespace kovex::kit
