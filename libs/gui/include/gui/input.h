// Input: modifier keys and keystrokes in the framework's notation — modifier words and the key
// joined by "-" ("ctrl-shift-left", "secondary--"), the keystrokes of a sequence separated by a
// space ("g g") — and the key events dispatched to elements.
#pragma once

#include <gui/geometry.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace gui {

class App;
class Window;

struct Modifiers {
    bool control { false };
    bool alt { false };
    bool shift { false };
    // The platform key (cmd on macOS, the Windows or super key elsewhere).
    bool platform { false };
    bool function { false };

    bool none() const { return !control && !alt && !shift && !platform && !function; }
    bool operator==(Modifiers const&) const = default;
};

struct KeystrokeError {
    std::string message;
    bool operator==(KeystrokeError const&) const = default;
};

// One key pressed with modifiers. Keys are named in lower case: letters, digits and
// punctuation by their character ("a", "1", ",", "-"), the others by name ("enter",
// "escape", "backspace", "delete", "tab", "space", "left", "right", "up", "down", "home",
// "end", "pageup", "pagedown", "insert", "f1" … "f24").
struct Keystroke {
    Modifiers modifiers;
    std::string key;
    // The character the keystroke types, when the platform says (not part of its identity).
    std::optional<std::string> key_char;

    // Modifier words: "ctrl", "alt", "shift", "cmd" (the platform key), "fn", and "secondary",
    // the platform's primary modifier (ctrl here). Read from the left: as long as the first "-"
    // of what is left is neither its first nor its last character, the part before it is a
    // modifier; the rest is the key, so "ctrl--" is ctrl with the minus key.
    static std::variant<Keystroke, KeystrokeError> parse(std::string_view text);
    // Keystrokes separated by single spaces.
    static std::variant<std::vector<Keystroke>, KeystrokeError> parse_sequence(std::string_view text);

    // The notation again, modifiers in the order ctrl, alt, cmd, shift, fn.
    std::string to_string() const;
    // Whether this typed keystroke hits a binding's keystroke: the same modifiers and key, or
    // a binding without modifiers whose key is the character this one types.
    bool matches(Keystroke const& bound) const;
    // Equal modifiers and key; the typed character is not compared.
    bool operator==(Keystroke const& other) const { return modifiers == other.modifiers && key == other.key; }
};

// A key pressed: the keystroke, and the text it types when no binding takes it (empty for
// keys that type nothing).
struct KeyDownEvent {
    Keystroke keystroke;
    std::string text;
    bool is_held { false };
};

// Listeners run in the capture phase from the root down to the target, then in the bubble
// phase from the target up.
enum class DispatchPhase : std::uint8_t { Capture, Bubble };

// A key released.
struct KeyUpEvent {
    Keystroke keystroke;
};

using KeyListener = std::function<void(KeyDownEvent const&, Window&, App&)>;
using KeyUpListener = std::function<void(KeyUpEvent const&, Window&, App&)>;

// A hitbox of a frame: an area the mouse can be over (`Window::insert_hitbox`).
struct HitboxId {
    std::uint64_t value { 0 };
    bool operator==(HitboxId const&) const = default;
};

enum class MouseButton : std::uint8_t { Left, Right, Middle, Back, Forward };

struct MouseDownEvent {
    MouseButton button { MouseButton::Left };
    Point<Pixels> position;
    Modifiers modifiers;
    // 1 for a single press, 2 for the second of a double click, and so on.
    int click_count { 1 };
};

struct MouseUpEvent {
    MouseButton button { MouseButton::Left };
    Point<Pixels> position;
    Modifiers modifiers;
    int click_count { 1 };
};

struct MouseMoveEvent {
    Point<Pixels> position;
    std::optional<MouseButton> pressed_button;
    Modifiers modifiers;
};

// How far a wheel or a touchpad scrolled: in pixels, or in lines of `line_height` pixels.
struct ScrollDelta {
    enum class Unit : std::uint8_t { Pixels, Lines };
    Unit unit { Unit::Pixels };
    Point<float> amount;

    static constexpr Pixels line_height = 24;
    static ScrollDelta pixels(Point<Pixels> amount) { return { Unit::Pixels, amount }; }
    static ScrollDelta lines(Point<float> amount) { return { Unit::Lines, amount }; }
    Point<Pixels> pixel_delta() const
    {
        return unit == Unit::Lines ? Point<Pixels> { amount.x * line_height, amount.y * line_height } : amount;
    }
};

// Where a touchpad gesture stands; a wheel's notches are `Moved`.
enum class TouchPhase : std::uint8_t { Started, Moved, Ended };

struct ScrollWheelEvent {
    Point<Pixels> position;
    ScrollDelta delta;
    Modifiers modifiers;
    TouchPhase phase { TouchPhase::Moved };
};

// A touchpad pinch: the change of scale since the last event (0.1 grows the content by a
// tenth, a negative one shrinks it), and the phase of the gesture.
struct PinchEvent {
    Point<Pixels> position;
    float delta { 0 };
    Modifiers modifiers;
    TouchPhase phase { TouchPhase::Moved };
};

using MouseEvent = std::variant<MouseDownEvent, MouseUpEvent, MouseMoveEvent, ScrollWheelEvent, PinchEvent>;

// Files dragged onto a window from outside the program: the value of such a drag, which drop
// targets take as `on_drop<ExternalPaths>`.
struct ExternalPaths {
    std::vector<std::filesystem::path> paths;
};

// A drag of files from outside coming over the window, moving, dropped, or leaving it.
struct FileDropEntered {
    Point<Pixels> position;
    ExternalPaths paths;
};
struct FileDropMoved {
    Point<Pixels> position;
};
struct FileDropSubmitted {
    Point<Pixels> position;
};
struct FileDropExited { };
using FileDropEvent = std::variant<FileDropEntered, FileDropMoved, FileDropSubmitted, FileDropExited>;

// A press and release of the left button in the same element, or Enter or Space on the
// focused element (then both events sit where the element is, and `keyboard` is set).
struct ClickEvent {
    MouseDownEvent down;
    MouseUpEvent up;
    bool keyboard { false };
    int click_count() const { return up.click_count; }
    Modifiers modifiers() const { return up.modifiers; }
};

// Called for every mouse event of the window in both phases (capture in paint order, bubble
// back); a listener tests whether the event concerns it (its hitbox hovered).
using MouseListener = std::function<void(MouseEvent const&, DispatchPhase, Window&, App&)>;

// The pointer's shape over an element.
enum class CursorStyle : std::uint8_t {
    Arrow,
    IBeam,
    PointingHand,
    ResizeLeftRight,
    ResizeUpDown,
    // The diagonals: from the top-left to the bottom-right corner, and from the top-right to the
    // bottom-left one.
    ResizeUpLeftDownRight,
    ResizeUpRightDownLeft,
    ClosedHand,
    OpenHand,
    Crosshair,
    NotAllowed,
};
using ClickListener = std::function<void(ClickEvent const&, Window&, App&)>;

// The text with every "secondary" modifier word (in any letter case) replaced by the
// platform's, "ctrl" here; the key itself is never replaced. The input comes back as it came
// when nothing changed; otherwise a copy kept for the whole run, the same one for the same text.
std::string_view platform_keystroke(std::string_view text);

} // namespace gui
