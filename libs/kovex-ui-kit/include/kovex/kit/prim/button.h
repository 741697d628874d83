// The kit's push button as views build it each frame: a record made by a constructor and refined
// by builders (label, icon, tooltip, handlers, flags, size, variant, the caller's own styling and
// children), which the view then turns into elements, consuming it.
#pragma once

#include <kovex/kit/control_size.h>

#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/elements/parent_element.h>
#include <gui/input.h>
#include <gui/setter.h>
#include <gui/style.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::kit {

enum class ButtonVariant : std::uint8_t {
    Default = 0,
    Primary = 1,
    Secondary = 2,
    Danger = 3,
    Success = 4,
    Ghost = 5,
    Link = 6,
};

using HoverHandler = std::function<void(bool hovered, gui::Window&, gui::App&)>;

class Button : public gui::Styled<Button>, public gui::ParentElement<Button> {
public:
    explicit Button(gui::ElementId id);

    // The caller's styling, laid over the button's own look, and the extra children.
    gui::StyleRefinement& style() { return m_style; }
    gui::StyleRefinement const& style() const { return m_style; }
    std::vector<gui::AnyElement>& extra_children() { return m_children; }

    gui::ElementId id;
    std::shared_ptr<std::string const> label;
    std::shared_ptr<std::string const> tooltip;
    // The element the look is built on: it carries the id and does not shrink.
    gui::Div base;
    std::optional<gui::AnyElement> icon;
    std::shared_ptr<gui::ClickListener const> on_click;
    std::shared_ptr<HoverHandler const> on_hover;
    int tab_index { 0 };
    bool tab_stop { true };
    // No interaction, faded colours, not focusable.
    bool disabled { false };
    // Latched: the selected colours, no hover fade, no pressed change.
    bool selected { false };
    // The variant's tinted outline colours instead of its solid ones.
    bool outline { false };
    // Busy: no clicks or hover handler, colours at 80 % alpha; stays focusable.
    bool loading { false };
    ControlSize size { ControlSize::Md };
    ButtonVariant variant { ButtonVariant::Default };

    GUI_SETTER(Button, with_label(std::string text), label = std::make_shared<std::string const>(std::move(text)));
    GUI_SETTER(Button, with_tooltip(std::string text), tooltip = std::make_shared<std::string const>(std::move(text)));
    GUI_SETTER(Button, with_icon(gui::AnyElement element), icon = std::move(element));
    GUI_SETTER(Button, with_on_click(gui::ClickListener handler),
        on_click = std::make_shared<gui::ClickListener const>(std::move(handler)));
    GUI_SETTER(Button, with_on_hover(HoverHandler handler),
        on_hover = std::make_shared<HoverHandler const>(std::move(handler)));
    GUI_SETTER(Button, with_tab_index(int index), tab_index = index);
    GUI_SETTER(Button, with_tab_stop(bool stop), tab_stop = stop);
    GUI_SETTER(Button, with_disabled(bool value), disabled = value);
    GUI_SETTER(Button, with_selected(bool value), selected = value);
    GUI_SETTER(Button, with_outline(bool value), outline = value);
    GUI_SETTER(Button, with_loading(bool value), loading = value);
    GUI_SETTER(Button, with_size(ControlSize value), size = value);
    GUI_SETTER(Button, with_variant(ButtonVariant value), variant = value);

    // The button's elements: the look of its variant and state, its hover fade and focus ring,
    // its tooltip and its listeners. Its focus handle, hover and tooltip state are kept under
    // its id from frame to frame.
    gui::AnyElement into_element(gui::Window& window, gui::App& app) &&;

private:
    gui::StyleRefinement m_style;
};

// A button with a plain name id, one computed at run time, and a name with an index (buttons
// repeated in lists); every other field at its default.
Button new_button(char const* id);
Button new_button_shared_id(std::string id);
Button new_button_indexed_id(char const* name, std::uint64_t index);

// Replaces the label.
Button button_label(Button button, std::string text);
// Replaces the click handler; the handler and what it captures live in one shared allocation.
Button on_click(Button button, gui::ClickListener handler);

// Writes the size into the button's style, so it overrides the look's defaults: corner radius
// 6 px, height and minimum width H, side padding P (in rems of 14 px, so they follow the font
// scale), and the button's own size Md for Lg and Sm otherwise.
Button button_size(Button button, ControlSize size);

} // namespace kovex::kit
