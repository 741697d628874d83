// Reading, matching and labelling the keystrokes of widget shortcuts.
#include <kovex/app/shortcuts/shortcut_keys.h>

#include <kovex/core/text.h>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <cstdint>
#include <utility>
#include <variant>

namespace kovex::app {

namespace {

// Turns text into keystrokes, compares them and makes the labels shown to the user. Parsing serves
// both the catalogue defaults and the stored overrides, so text it refuses yields no binding from
// either. The labels use two small name tables: one for names replaced inside a keystroke's text,
// the other for names replaced at the end of a finished label.
struct NamedLabel {
    std::string_view name;
    std::string_view label;
};

constexpr std::array<NamedLabel, 6> kKeyLabels { {
    { "end", "End" },
    { "home", "Home" },
    { "pageup", "PgUp" },
    { "pagedown", "PgDn" },
    { "space", "Space" },
    { "enter", "\u21b5" },
} };

// Tested in this order; none is the end of another.
constexpr std::array<NamedLabel, 5> kKeyGlyphs { {
    { "left", "\u2190" },
    { "right", "\u2192" },
    { "up", "\u2191" },
    { "down", "\u2193" },
    { "escape", "\u238b" },
} };

void replace_all(std::string& text, std::string_view from, std::string_view to)
{
    // The search resumes after the inserted text, so a replacement is never scanned again. `from`
    // must not be empty, or the loop would not end.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Whether the character that ends `text` is alphabetic (ASCII or any other script); false for
// bytes that do not end a well-formed character.
bool ends_with_letter(std::string_view text)
{
    auto const* bytes = reinterpret_cast<std::uint8_t const*>(text.data());
    auto index = static_cast<std::int32_t>(text.size());
    UChar32 c = 0;
    // Steps back one whole character from the end, which needs at least one byte; the caller tests
    // for empty text first.
    U8_PREV(bytes, 0, index, c);
    return c >= 0 && u_isUAlphabetic(c);
}

} // namespace

std::optional<gui::Keystroke> parse_single_keystroke(std::string_view text)
{
    auto const words = core::split_at_white_space(text);
    // A sequence of several keys, or blank text, is refused here.
    if (words.size() != 1)
        return std::nullopt;
    auto parsed = gui::Keystroke::parse(words.front());
    if (auto* keystroke = std::get_if<gui::Keystroke>(&parsed))
        return std::move(*keystroke);
    return std::nullopt;
}

bool binding_matches_keystroke(gui::Keystroke const& keystroke, gui::Keystroke const& binding)
{
    return keystroke.matches(binding);
}

std::string key_display_label(gui::Keystroke const& keystroke)
{
    // The framework's notation, a single letter upper-cased.
    gui::Keystroke shown { keystroke.modifiers, keystroke.key, std::nullopt };
    if (shown.key.size() == 1 && shown.key[0] >= 'a' && shown.key[0] <= 'z')
        shown.key[0] = static_cast<char>(shown.key[0] - 'a' + 'A');
    auto text = shown.to_string();
    for (auto const& [name, label] : kKeyLabels)
        if (keystroke.key == name)
            replace_all(text, name, label);
    return text;
}

std::string key_label_glyphs(std::string_view label)
{
    for (auto const& [name, glyph] : kKeyGlyphs) {
        if (!label.ends_with(name))
            continue;
        auto const before = label.substr(0, label.size() - name.size());
        // A name that is the tail of a longer word is left alone: "pageup" ends in "up" after a
        // letter and stays whole, while "shift-left" becomes "shift-" and the arrow.
        if (!before.empty() && ends_with_letter(before))
            break;
        return std::string(before) + std::string(glyph);
    }
    return std::string(label);
}

} // namespace kovex::app
