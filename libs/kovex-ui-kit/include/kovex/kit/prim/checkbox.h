// The kit's check box as views build it each frame: a bordered square filled and marked while
// checked, an optional label with further content under it, a focus ring while it has the
// keyboard. The view owns the value; the checkbox keeps its focus handle and the value it last
// came to rest at under its id.
#pragma once

#include <kovex/kit/control_size.h>
#include <kovex/kit/prim/control_utils.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/parent_element.h>
#include <gui/setter.h>
#include <gui/style.h>
#include <gui/window.h>

#include <memory>
#include <string>
#include <vector>

namespace kovex::kit {

class Checkbox : public gui::Styled<Checkbox>, public gui::ParentElement<Checkbox> {
public:
    explicit Checkbox(gui::ElementId id);

    // The caller's styling of the row, laid over the checkbox's own; the content under the
    // label.
    gui::StyleRefinement& style() { return m_style; }
    gui::StyleRefinement const& style() const { return m_style; }
    std::vector<gui::AnyElement>& extra_children() { return m_children; }

    // Names the row; keys the focus handle and the value the mark last came to rest at.
    gui::ElementId id;
    std::shared_ptr<std::string const> label;
    int tab_index { 0 };
    // Asked for the negation of `checked`; the view stores it and draws the checkbox again.
    std::shared_ptr<CheckedChange const> on_click;
    bool checked { false };
    // No toggling, no focus, faded colours.
    bool disabled { false };
    bool tab_stop { true };
    ControlSize size { ControlSize::Md };

    GUI_SETTER(Checkbox, with_checked(bool value), checked = value);
    GUI_SETTER(Checkbox, with_disabled(bool value), disabled = value);
    GUI_SETTER(Checkbox, with_label(std::string text), label = std::make_shared<std::string const>(std::move(text)));
    GUI_SETTER(Checkbox, with_on_click(CheckedChange handler),
        on_click = std::make_shared<CheckedChange const>(std::move(handler)));
    GUI_SETTER(Checkbox, with_size(ControlSize value), size = value);
    GUI_SETTER(Checkbox, with_tab_index(int index), tab_index = index);
    GUI_SETTER(Checkbox, with_tab_stop(bool stop), tab_stop = stop);

    gui::AnyElement into_element(gui::Window& window, gui::App& app) &&;

private:
    gui::StyleRefinement m_style;
};

// An enabled, unchecked Md checkbox that is a tab stop at index 0, without label, children or
// callback.
Checkbox new_checkbox(gui::ElementId id);

} // namespace kovex::kit
