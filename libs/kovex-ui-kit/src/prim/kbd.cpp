// The key-binding hint: its label and its key cap.
#include <kovex/kit/prim/kbd.h>

#include <kovex/core/text.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>
#include <gui/length.h>

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace kovex::kit {

namespace {

// Both views point at string literals, which live as long as the program, so a row owns nothing.
struct NamedKey {
    std::string_view key;
    std::string_view label;
};

constexpr std::array<NamedKey, 14> named_keys { {
    { "up", "Up" },
    { "down", "Down" },
    { "left", "Left" },
    { "right", "Right" },
    { "pageup", "Page Up" },
    { "pagedown", "Page Down" },
    { "enter", "Enter" },
    { "escape", "Esc" },
    { "delete", "Delete" },
    { "backspace", "Backspace" },
    { "ctrl", "Ctrl" },
    { "alt", "Alt" },
    { "shift", "Shift" },
    { "cmd", "Win" },
} };

// Tries a single byte, then the table, and otherwise raises the first character: "a" gives "A",
// "pageup" gives "Page Up", "f5" gives "F5".
std::string key_label(std::string_view key)
{
    // The size is in bytes, so a lone "é" does not stop here; it goes through to the last step and
    // is raised there.
    if (key.size() == 1)
        return core::unicode_upper(key);
    for (auto const& named : named_keys)
        if (named.key == key)
            return std::string(named.label);
    // An empty key has no first character to raise, so it leaves before the step that looks for
    // one.
    if (key.empty())
        return {};
    // Full upper-casing of the first character may give more than one ("ß" gives "SS").
    auto const first = core::advance_characters(key, 0, 1);
    return core::unicode_upper(key.substr(0, first)) + std::string(key.substr(first));
}

} // namespace

std::string keystroke_label(gui::Keystroke const& keystroke)
{
    std::vector<std::string> parts;
    auto const& modifiers = keystroke.modifiers;
    // The order Ctrl, Alt, Shift, Win is fixed by these tests. Control and shift with "pageup"
    // read "Ctrl+Shift+Page Up".
    if (modifiers.control)
        parts.emplace_back("Ctrl");
    if (modifiers.alt)
        parts.emplace_back("Alt");
    if (modifiers.shift)
        parts.emplace_back("Shift");
    if (modifiers.platform)
        parts.emplace_back("Win");
    // The key comes last and is always added, so a keystroke without modifiers is its key's label
    // with no plus sign.
    parts.push_back(key_label(keystroke.key));

    std::string label;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            label += '+';
        label += parts[i];
    }
    return label;
}

Kbd new_kbd(gui::Keystroke keystroke)
{
    Kbd kbd;
    kbd.keystroke = std::move(keystroke);
    return kbd;
}

gui::AnyElement Kbd::into_element(gui::Window&, gui::App& app) &&
{
    auto label = keystroke_label(keystroke);
    // Without a cap the label is a bare element: neither the outline nor the caller's style is
    // applied to it.
    if (!key_cap)
        return gui::AnyElement(gui::div().child(std::move(label)));
    // The least width, wider than the padding alone, keeps the cap of a narrow letter from
    // shrinking to a sliver, and the label is centred in it.
    auto cap = gui::div();
    cap.text_color(theme_color(&ThemePalette::text_muted, app))
        .bg(theme_color(outlined ? &ThemePalette::surface : &ThemePalette::hover_bg, app))
        .pt(gui::rems(0.125f))
        .pb(gui::rems(0.125f))
        .pl(gui::rems(0.25f))
        .pr(gui::rems(0.25f))
        .min_w(gui::rems(1.25f))
        .text_center()
        .rounded(gui::px(3))
        .line_height(gui::relative(1.0f))
        .text_size(gui::rems(0.75f))
        .flex_shrink_0();
    if (outlined)
        cap.border(gui::px(1)).border_color(theme_color(&ThemePalette::border, app));
    // Refined after the defaults above, the border included, so that what the caller has set wins
    // over them.
    cap.refine_style(m_style);
    return gui::AnyElement(std::move(cap).child(std::move(label)));
}

} // namespace kovex::kit
