// Key bindings: keystrokes (or sequences of them) bound to actions under a key-context
// predicate, and the key map that picks the binding a keystroke hits on a path of key
// contexts (the focused element's and its ancestors', root first).
#pragma once

#include <gui/action.h>
#include <gui/executor.h>
#include <gui/input.h>

#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace gui {

// What an element declares for bindings to match: identifiers ("Editor") and key = value
// pairs ("mode" = "full").
class KeyContext {
public:
    KeyContext() = default;
    // "Editor mode=full": identifiers and pairs separated by spaces.
    static KeyContext parse(std::string_view text);

    void add(std::string identifier);
    void set(std::string key, std::string value);
    bool contains(std::string_view identifier) const;
    std::optional<std::string_view> get(std::string_view key) const;
    bool empty() const { return m_identifiers.empty() && m_pairs.empty(); }

private:
    std::vector<std::string> m_identifiers;
    std::vector<std::pair<std::string, std::string>> m_pairs;
};

struct KeyContextError {
    std::string message;
    bool operator==(KeyContextError const&) const = default;
};

// A predicate over a path of key contexts: identifiers, `key == value`, `key != value`, `!`,
// `&&`, `||` and parentheses. An identifier or pair holds when some context on the path has
// it, so "Kovex && !TextInput" holds inside the Kovex context but nowhere inside a text input.
class KeyContextPredicate {
public:
    static std::variant<KeyContextPredicate, KeyContextError> parse(std::string_view text);

    bool holds(std::span<KeyContext const> path) const { return depth(path).has_value(); }
    // Where it holds: the deepest context one of its terms that are not negated matched there
    // (-1 when only negated terms); nothing when it does not hold.
    std::optional<int> depth(std::span<KeyContext const> path) const;
    // The text it was parsed from, as given.
    std::string_view text() const { return m_text; }

    struct Node;

private:
    std::shared_ptr<Node const> m_root;
    std::string m_text;
};

struct KeyBindingError {
    std::string message;
    bool operator==(KeyBindingError const&) const = default;
};

struct KeyBinding {
    std::vector<Keystroke> keystrokes;
    AnyAction action;
    // Absent: everywhere.
    std::optional<KeyContextPredicate> context;

    // "ctrl-shift-t", "g g"; the context predicate in its notation, or nothing.
    static std::variant<KeyBinding, KeyBindingError> make(
        std::string_view keystrokes, AnyAction action, std::optional<std::string_view> context = std::nullopt);
};

// The bindings that apply to typed keystrokes, best first.
struct KeymapMatch {
    // Bound to exactly these keystrokes: the deepest context first, then the binding added
    // later. A `NoAction` binding ends the list where it stands (it is left out).
    std::vector<KeyBinding const*> bindings;
    // Some applicable binding is longer and begins with these keystrokes.
    bool pending { false };
};

class Keymap {
public:
    // In one call, in order: at equal depth a binding added later wins.
    void add_bindings(std::vector<KeyBinding> bindings);
    KeymapMatch match(std::span<Keystroke const> typed, std::span<KeyContext const> path) const;
    // The best binding that would dispatch the action on the path, for labels of menus and
    // tooltips; one disabled by a `NoAction` binding above it does not count.
    KeyBinding const* binding_for(AnyAction const& action, std::span<KeyContext const> path) const;
    std::size_t size() const { return m_bindings.size(); }
    // Every binding, in the order added (the settings page looks for keys already taken).
    std::span<KeyBinding const> bindings() const { return m_bindings; }

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view> {}(key); }
    };
    // Where in `m_bindings` the bindings whose first keystroke has that key are, in order: a
    // key-down looks at those only (one or two lookups: its key, and the character it types).
    void index_from(std::size_t first);
    void collect(std::string_view key, std::vector<std::size_t>& into) const;

    std::vector<KeyBinding> m_bindings;
    std::unordered_map<std::string, std::vector<std::size_t>, KeyHash, std::equal_to<>> m_by_first_key;
};

// Keystrokes typed so far on their way to a binding: a keystroke that begins a longer
// sequence waits for the next one, at most `sequence_timeout`.
struct KeystrokeDispatch {
    std::vector<Keystroke> keystrokes;
    // Best first; empty when nothing is bound, and the keystrokes go on (to text input).
    std::vector<KeyBinding const*> bindings;
};

class KeystrokeMatcher {
public:
    static constexpr Duration sequence_timeout = std::chrono::seconds(1);

    // What is to be dispatched now, in order; nothing while the keystrokes may begin a longer
    // binding. A keystroke that does not continue the pending ones settles those first.
    std::vector<KeystrokeDispatch> push(
        Keystroke keystroke, Keymap const& keymap, std::span<KeyContext const> path, Instant now);
    // Once the deadline passed, the pending keystrokes are dispatched as they stand.
    std::vector<KeystrokeDispatch> expire(Keymap const& keymap, std::span<KeyContext const> path, Instant now);
    std::optional<Instant> deadline() const { return m_deadline; }
    std::span<Keystroke const> pending() const { return m_pending; }

private:
    std::vector<Keystroke> m_pending;
    std::optional<Instant> m_deadline;
};

} // namespace gui
