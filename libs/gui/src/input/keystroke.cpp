// Keystrokes: parsing and writing the notation, and the platform form of "secondary".
#include <gui/input.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <unordered_set>

namespace gui {

namespace {

// Only A to Z change, whatever the locale is. Bytes from 0x80 up pass through untouched, so a
// UTF-8 sequence is never broken.
char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowered(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), lower);
    return result;
}

bool equal_ignoring_case(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

constexpr std::array kNamedKeys { "enter", "escape", "backspace", "delete", "tab", "space", "left", "right", "up",
    "down", "home", "end", "pageup", "pagedown", "insert", "menu" };

// Expects the key in lower case already: `Keystroke::parse` lowers it first, and "Enter" would be
// refused here.
bool known_key(std::string_view key)
{
    // A single byte must lie between '!' and '~'. The space bar is therefore written "space", and
    // a character that takes several UTF-8 bytes does not pass.
    if (key.size() == 1)
        return key[0] > ' ' && key[0] < 0x7f;
    if (std::find(kNamedKeys.begin(), kNamedKeys.end(), key) != kNamedKeys.end())
        return true;
    // f1 … f24
    if (key.size() >= 2 && key.size() <= 3 && key[0] == 'f'
        && std::all_of(key.begin() + 1, key.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // The size check leaves at most two digits, so `std::stoi` can neither throw nor overflow.
        // The test of `key[1]` refuses a leading zero: "f1" passes, "f01" does not.
        int const number = std::stoi(std::string(key.substr(1)));
        return number >= 1 && number <= 24 && key[1] != '0';
    }
    return false;
}

} // namespace

// Strips one modifier per pass from the front, up to the first dash; what remains when no further
// modifier can be split off is the key.
std::variant<Keystroke, KeystrokeError> Keystroke::parse(std::string_view text)
{
    Keystroke keystroke;
    std::string_view rest = text;
    while (true) {
        auto const dash = rest.find('-');
        // A dash at the very start or end is not a separator, which lets "-" be a key. "ctrl--"
        // gives the word "ctrl" and leaves "-", where the loop stops. "ctrl-" stops at once and
        // fails below as an unknown key.
        if (dash == std::string_view::npos || dash == 0 || dash + 1 == rest.size())
            break;
        std::string_view const word = rest.substr(0, dash);
        auto& modifiers = keystroke.modifiers;
        // "secondary" is the control key here, so "secondary-s" and "ctrl-s" parse to equal
        // keystrokes. Naming a modifier twice changes nothing.
        if (equal_ignoring_case(word, "ctrl") || equal_ignoring_case(word, "secondary"))
            modifiers.control = true;
        else if (equal_ignoring_case(word, "alt"))
            modifiers.alt = true;
        else if (equal_ignoring_case(word, "shift"))
            modifiers.shift = true;
        else if (equal_ignoring_case(word, "cmd"))
            modifiers.platform = true;
        else if (equal_ignoring_case(word, "fn"))
            modifiers.function = true;
        else
            return KeystrokeError { "unknown modifier \"" + std::string(word) + "\" in \"" + std::string(text) + "\"" };
        rest = rest.substr(dash + 1);
    }
    keystroke.key = lowered(rest);
    if (!known_key(keystroke.key))
        return KeystrokeError { "unknown key \"" + std::string(rest) + "\" in \"" + std::string(text) + "\"" };
    return keystroke;
}

// Splits at every single space and stops at the first error. Empty text and a leading, trailing or
// doubled space give an empty part, which `parse` refuses, so a successful result holds at least
// one keystroke.
std::variant<std::vector<Keystroke>, KeystrokeError> Keystroke::parse_sequence(std::string_view text)
{
    std::vector<Keystroke> keystrokes;
    std::size_t start = 0;
    while (true) {
        auto const space = text.find(' ', start);
        auto const part = text.substr(start, space == std::string_view::npos ? text.size() - start : space - start);
        auto parsed = parse(part);
        if (auto const* error = std::get_if<KeystrokeError>(&parsed))
            return *error;
        keystrokes.push_back(std::get<Keystroke>(std::move(parsed)));
        if (space == std::string_view::npos)
            break;
        start = space + 1;
    }
    return keystrokes;
}

// Writes the modifiers in one fixed order, whatever order they were parsed in: "shift-secondary-p"
// comes back as "ctrl-shift-p". `key_char` is not written.
std::string Keystroke::to_string() const
{
    std::string text;
    if (modifiers.control)
        text += "ctrl-";
    if (modifiers.alt)
        text += "alt-";
    if (modifiers.platform)
        text += "cmd-";
    if (modifiers.shift)
        text += "shift-";
    if (modifiers.function)
        text += "fn-";
    return text + key;
}

// Not symmetric: `this` is what was typed, `bound` is what the binding names. With key "8" and
// `key_char` "[", it matches a bare "[" whatever modifiers are held. Requiring `key_char` to
// differ from `key` keeps "ctrl-a" with the character "a" from matching a bare "a".
bool Keystroke::matches(Keystroke const& bound) const
{
    if (modifiers == bound.modifiers && key == bound.key)
        return true;
    // A binding of a bare key also matches a combination that types that key's character (a
    // bracket typed with AltGr on another layout).
    return bound.modifiers.none() && key_char && *key_char != key && *key_char == bound.key;
}

// Turns "secondary-k secondary-s" into "ctrl-k ctrl-s" without checking that the text parses.
// Unchanged text comes back as the caller's own view, valid only as long as the caller's
// characters; changed text is a view of a string that stays for good.
std::string_view platform_keystroke(std::string_view text)
{
    // Split at every space into keystrokes and each at every "-" into parts, keeping empty
    // pieces, so that joining them again gives the text back but for the replaced parts.
    std::string result;
    // "ctrl" is shorter than "secondary", so the result never outgrows this.
    result.reserve(text.size());
    std::size_t start = 0;
    while (true) {
        auto const space = text.find(' ', start);
        auto const keystroke
            = text.substr(start, space == std::string_view::npos ? text.size() - start : space - start);
        std::size_t part_start = 0;
        while (true) {
            auto const dash = keystroke.find('-', part_start);
            auto const part = keystroke.substr(
                part_start, dash == std::string_view::npos ? keystroke.size() - part_start : dash - part_start);
            // The last part is the key, never a modifier.
            bool const modifier = dash != std::string_view::npos;
            result += modifier && equal_ignoring_case(part, "secondary") ? std::string_view("ctrl") : part;
            if (!modifier)
                break;
            result += '-';
            part_start = dash + 1;
        }
        if (space == std::string_view::npos)
            break;
        result += ' ';
        start = space + 1;
    }
    if (result == text)
        return text;
    // Kept for the whole run (never freed), one copy per text, so that key tables built again
    // and again hold the same strings.
    static std::mutex mutex;
    static auto* kept = new std::unordered_set<std::string>();
    std::lock_guard lock(mutex);
    // Inserting a text already present yields the stored string. The set's elements stay put when
    // it rehashes, so views handed out earlier remain valid.
    return *kept->insert(std::move(result)).first;
}

} // namespace gui
