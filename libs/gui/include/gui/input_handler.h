// Text input: what the focused element that edits text offers the platform's typing and input
// methods. Ranges count UTF-16 code units, as input methods do; `utf16_to_byte` and
// `byte_to_utf16` map them onto the UTF-8 text.
#pragma once

#include <gui/geometry.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace gui {

class App;
class Window;

struct Utf16Range {
    std::size_t start { 0 };
    std::size_t end { 0 };
    bool operator==(Utf16Range const&) const = default;
};

// The byte offset of a UTF-16 offset into the UTF-8 text (the end for one past it; an offset
// between the two units of a character goes after it), and back (a byte offset inside a
// character counts from its start).
std::size_t utf16_to_byte(std::string_view text, std::size_t utf16_offset);
std::size_t byte_to_utf16(std::string_view text, std::size_t byte_offset);

// A selection as input methods see it: its range, and whether the caret is at its start.
struct Utf16Selection {
    Utf16Range range;
    bool reversed { false };
    bool operator==(Utf16Selection const&) const = default;
};

// What the platform's input method is told of the text: a hidden one (a password) is shown in
// none of its own windows, and a sensitive one is never learned for its predictions.
struct InputHints {
    bool hidden { false };
    bool sensitive { false };
    bool operator==(InputHints const&) const = default;
};

class InputHandler {
public:
    virtual ~InputHandler() = default;

    virtual std::optional<Utf16Selection> selected_text_range(Window& window, App& app) = 0;
    // The text being composed by an input method, if any.
    virtual std::optional<Utf16Range> marked_text_range(Window& window, App& app) = 0;
    // The text of the range; `adjusted` receives the range it actually covers (whole
    // characters, inside the text).
    virtual std::optional<std::string> text_for_range(
        Utf16Range range, std::optional<Utf16Range>& adjusted, Window& window, App& app)
        = 0;
    // Puts `text` in place of the range (none: the marked text, else the selection) and ends
    // any composition.
    virtual void replace_text_in_range(std::optional<Utf16Range> range, std::string_view text, Window& window, App& app)
        = 0;
    // Puts `text` in place of the range (none: as above) and marks it as being composed, with
    // the selection inside it at `selected` (relative to the text), or after it.
    virtual void replace_and_mark_text_in_range(std::optional<Utf16Range> range, std::string_view text,
        std::optional<Utf16Range> selected, Window& window, App& app)
        = 0;
    // Ends the composition, keeping its text.
    virtual void unmark_text(Window& window, App& app) = 0;
    // Where the range is drawn, in window coordinates (for the input method's candidate list).
    virtual std::optional<Bounds> bounds_for_range(Utf16Range range, Window& window, App& app) = 0;
    virtual std::optional<std::size_t> character_index_for_point(Point<Pixels> point, Window& window, App& app) = 0;
    // Whether the element takes typed text now (a read-only field may say no).
    virtual bool accepts_text_input(Window&, App&) { return true; }
    virtual InputHints input_hints(Window&, App&) { return {}; }
};

} // namespace gui
