// The key-binding hint: a keystroke shown as its modifier words and key joined by "+", plain or
// on a small key cap, next to the command it triggers (a tooltip's hint, a menu row).
#pragma once

#include <gui/element.h>
#include <gui/input.h>
#include <gui/setter.h>
#include <gui/style.h>

#include <string>

namespace kovex::kit {

// "Ctrl", "Alt", "Shift" and "Win" for the modifiers that are set, in that order, then the key:
// one byte upper-cased, the named keys in words ("Page Down", "Esc"), any other name with its
// first character upper-cased; all joined by "+". The function key is not shown.
std::string keystroke_label(gui::Keystroke const& keystroke);

class Kbd : public gui::Styled<Kbd> {
public:
    // Applied over the key cap's own look, so the caller's values win; a plain label has none.
    gui::StyleRefinement& style() { return m_style; }
    gui::StyleRefinement const& style() const { return m_style; }

    gui::Keystroke keystroke {};
    bool key_cap { true };
    // A border and the surface fill on the key cap.
    bool outlined { false };

    GUI_SETTER(Kbd, with_key_cap(bool value), key_cap = value);
    GUI_SETTER(Kbd, with_outline(bool value), outlined = value);

    gui::AnyElement into_element(gui::Window& window, gui::App& app) &&;

private:
    gui::StyleRefinement m_style;
};

// A key cap for the keystroke, not outlined, with an empty style.
Kbd new_kbd(gui::Keystroke keystroke);

} // namespace kovex::kit
