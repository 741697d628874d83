// Keystrokes, the platform form of "secondary", actions by name, key-context predicates, and
// the key map's choice of binding, sequences included.
#include <gui/keymap.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace gui {
namespace {

// An action without data: two MoveUp values are always equal. It declares neither a description
// nor a build function, so the registry test can check what happens without them.
struct MoveUp {
    static constexpr std::string_view name = "text_input::MoveUp";
    bool operator==(MoveUp const&) const = default;
};
struct Quit {
    static constexpr std::string_view name = "kovex::Quit";
    bool operator==(Quit const&) const = default;
};
// An action with data: the two flags take part in the defaulted equality, so two Enter values can
// differ under one name.
struct Enter {
    static constexpr std::string_view name = "text_input::Enter";
    static constexpr std::string_view description
        = "Enter, with the modifiers the field reports in [`InputEvent::PressEnter`].";
    bool secondary { false };
    bool shift { false };
    // Fails whatever the JSON says, which lets the registry test see an action's own error passed
    // on to the caller.
    static ActionBuild build(std::string_view) { return ActionError { "text_input::Enter cannot be built from JSON" }; }
    bool operator==(Enter const&) const = default;
};

// For texts known to parse: std::get throws std::bad_variant_access on a KeystrokeError, which
// fails the test that called it.
Keystroke key(std::string_view text)
{
    return std::get<Keystroke>(Keystroke::parse(text));
}

// Leaving out the context makes a global binding, one that applies on any path. Like key(), it
// throws when the keys or the context do not parse.
KeyBinding binding(std::string_view keys, AnyAction action, std::optional<std::string_view> context = std::nullopt)
{
    return std::get<KeyBinding>(KeyBinding::make(keys, std::move(action), context));
}

// Contexts go from the outermost to the innermost, and a context's index here is the depth that
// predicates report.
std::vector<KeyContext> path(std::initializer_list<std::string_view> contexts)
{
    std::vector<KeyContext> result;
    for (auto text : contexts)
        result.push_back(KeyContext::parse(text));
    return result;
}

TEST(Keystroke, ParsesModifiersAndKeysIncludingDashes)
{
    struct Case {
        std::string_view text;
        Modifiers modifiers;
        std::string_view key;
    };
    // Only the dashes after modifiers separate, so in "secondary--" the last dash is the key, and
    // a lone "-" is a key with no modifiers. Names are read without regard to case and kept in
    // lower case: "Shift-F11" gives "f11". The cases expect "secondary" to be the control key.
    for (auto const& [text, modifiers, expected] : std::array<Case, 7> { {
             { "ctrl-shift-left", { .control = true, .shift = true }, "left" },
             { "secondary-enter", { .control = true }, "enter" },
             { "secondary--", { .control = true }, "-" },
             { "ctrl-+", { .control = true }, "+" },
             { "-", {}, "-" },
             { "cmd-alt-h", { .alt = true, .platform = true }, "h" },
             { "Shift-F11", { .shift = true }, "f11" },
         } }) {
        auto const parsed = Keystroke::parse(text);
        ASSERT_TRUE(std::holds_alternative<Keystroke>(parsed)) << text;
        EXPECT_EQ(std::get<Keystroke>(parsed).modifiers, modifiers) << text;
        EXPECT_EQ(std::get<Keystroke>(parsed).key, expected) << text;
    }
    // The modifiers are written in a fixed order, not in the order they were typed.
    EXPECT_EQ(key("shift-ctrl-a").to_string(), "ctrl-shift-a");
    EXPECT_EQ(key("shift-cmd-alt-ctrl-a").to_string(), "ctrl-alt-cmd-shift-a") << "the order labels show";
    EXPECT_EQ(
        std::get<KeystrokeError>(Keystroke::parse("hyper-a")).message, "unknown modifier \"hyper\" in \"hyper-a\"");
    // Nothing follows the last dash, so there is no key to take and the message names the whole
    // text.
    EXPECT_EQ(std::get<KeystrokeError>(Keystroke::parse("ctrl-")).message, "unknown key \"ctrl-\" in \"ctrl-\"");
    // Function keys have an upper end: "f11" parses above, "f25" does not.
    EXPECT_TRUE(std::holds_alternative<KeystrokeError>(Keystroke::parse("f25")));
    EXPECT_TRUE(std::holds_alternative<KeystrokeError>(Keystroke::parse_sequence("g  g")))
        << "an empty keystroke between two spaces";
    EXPECT_EQ(std::get<std::vector<Keystroke>>(Keystroke::parse_sequence("g g")).size(), 2u);
}

TEST(PlatformKeystroke, ReplacesTheSecondaryModifierOnly)
{
    struct Case {
        std::string_view text;
        std::string_view expected;
    };
    // "secondary" counts only as a whole modifier with a dash after it: alone it stays as it is,
    // and so do "secondar-a" and "secondaryy-a". The text is rewritten without being parsed, so
    // the double space, which parse_sequence refuses, comes through untouched.
    for (auto const& [text, expected] : std::array<Case, 9> { {
             { "secondary-enter", "ctrl-enter" },
             { "SECONDARY-w", "ctrl-w" },
             { "secondary-k secondary-s", "ctrl-k ctrl-s" },
             { "secondary--", "ctrl--" },
             { "secondary-a  secondary-b", "ctrl-a  ctrl-b" },
             { "secondary", "secondary" },
             { "secondar-a", "secondar-a" },
             { "secondaryy-a", "secondaryy-a" },
             { "f11", "f11" },
         } }) {
        EXPECT_EQ(platform_keystroke(text), expected) << text;
    }
    std::string const unchanged = "shift-enter";
    // Compares addresses, not characters: text with nothing to replace comes back as a view of the
    // caller's own characters, and is valid only as long as they are.
    EXPECT_EQ(platform_keystroke(unchanged).data(), unchanged.data()) << "returned as it came";
    // Changed text cannot point into the argument. Equal addresses for two separate arguments show
    // that the result lives in a shared copy which later calls reuse.
    EXPECT_EQ(platform_keystroke(std::string("secondary-enter")).data(), platform_keystroke("secondary-enter").data())
        << "the same kept copy for the same text";
    EXPECT_EQ(key(platform_keystroke("secondary-enter")), key("ctrl-enter"));
}

TEST(ActionRegistry, BuildsActionsByNameWithTheirFailures)
{
    ActionRegistry registry;
    registry.add<MoveUp>();
    registry.add<Enter>();
    // MoveUp holds no data, so the JSON given with it has no effect on the result.
    auto const built = registry.build("text_input::MoveUp", "{\"ignored\": true}");
    ASSERT_TRUE(std::holds_alternative<AnyAction>(built));
    EXPECT_TRUE(std::get<AnyAction>(built).is<MoveUp>());
    EXPECT_EQ(std::get<AnyAction>(built), AnyAction(MoveUp {}));
    EXPECT_EQ(std::get<ActionError>(registry.build("text_input::Enter", "{}")).message,
        "text_input::Enter cannot be built from JSON");
    EXPECT_EQ(
        std::get<ActionError>(registry.build("text_input::Nope")).message, "no action is named \"text_input::Nope\"");
    EXPECT_EQ(registry.description("text_input::Enter"),
        "Enter, with the modifiers the field reports in [`InputEvent::PressEnter`].");
    // The description is optional: an action type that declares none gives an empty result, not an
    // empty text.
    EXPECT_FALSE(registry.description("text_input::MoveUp"));
    AnyAction const enter = Enter { true, false };
    EXPECT_TRUE(enter.get<Enter>()->secondary);
    EXPECT_FALSE(enter == AnyAction(Enter {})) << "data tells actions apart";
    EXPECT_EQ(enter.name(), "text_input::Enter");
}

TEST(KeyContextPredicate, HoldsOverTheWholePathAndKnowsItsDepth)
{
    auto const predicate
        = [](std::string_view text) { return std::get<KeyContextPredicate>(KeyContextPredicate::parse(text)); };
    // In the depths below, "Kovex" is 0, "Workspace" 1 and "TextInput" 2.
    auto const shell = path({ "Kovex", "Workspace" });
    auto const field = path({ "Kovex", "Workspace", "TextInput" });
    // The negated names are looked for along the whole path, so one TextInput anywhere rules the
    // predicate out even though Kovex still matches at depth 0.
    auto const pan = predicate("Kovex && !Input && !TextInput && !NumberInput");
    EXPECT_EQ(pan.depth(shell), 0);
    EXPECT_FALSE(pan.holds(field)) << "typing into a field never reaches it";
    auto const editor = predicate("Editor && mode == full");
    EXPECT_EQ(editor.depth(path({ "Pane", "Editor mode=full" })), 1);
    EXPECT_FALSE(editor.holds(path({ "Editor mode=single" })));
    // An attribute the context does not have counts as different from any value, so != holds.
    EXPECT_TRUE(predicate("mode != full").holds(path({ "Editor" })));
    // A predicate that only negates is tied to no context. Its depth is -1, one less than that of
    // the outermost context.
    EXPECT_EQ(predicate("!menu").depth(shell), -1);
    EXPECT_FALSE(predicate("!menu").holds(path({ "Kovex", "menu" })));
    // Both sides of the "or" match, Kovex at 0 and Pane at 1, and the deeper one counts.
    EXPECT_EQ(predicate("(Pane || Kovex) && !(menu)").depth(path({ "Kovex", "Pane" })), 1);
    for (auto bad : { "Kovex &&", "(Kovex", "Kovex ||| x", "a == ", "&& b" })
        EXPECT_TRUE(std::holds_alternative<KeyContextError>(KeyContextPredicate::parse(bad))) << bad;
    EXPECT_EQ(std::get<KeyContextError>(KeyContextPredicate::parse("(Kovex")).message,
        "key context \"(Kovex\": missing \")\"");
}

TEST(Keymap, DeeperContextsWinThenLaterBindingsAndNoActionDisables)
{
    Keymap keymap;
    // 32 bindings of one context in one call, each dispatching its own action.
    std::vector<KeyBinding> text_input;
    std::vector<std::string> keys;
    // 26 letters and 6 named keys make the 32 bindings.
    for (char c = 'a'; c <= 'z'; ++c)
        keys.push_back(std::string("ctrl-") + c);
    for (auto name : { "left", "right", "up", "down", "home", "end" })
        keys.emplace_back(name);
    // Works out the action from the index alone, so the checks below can build the expected one
    // again. Neighbouring indexes differ in `secondary`, so a result taken from the binding next
    // to it would be noticed.
    auto const action_of = [&](std::size_t i) {
        return keys[i] == "up" ? AnyAction(MoveUp {}) : AnyAction(Enter { i % 2 == 0, i % 3 == 0 });
    };
    for (std::size_t i = 0; i < keys.size(); ++i)
        text_input.push_back(binding(keys[i], action_of(i), "TextInput"));
    keymap.add_bindings(std::move(text_input));
    EXPECT_EQ(keymap.size(), 32u);
    auto const field = path({ "Kovex", "Picker", "TextInput" });
    for (std::size_t i = 0; i < keys.size(); ++i) {
        auto const matched = keymap.match(std::vector { key(keys[i]) }, field);
        ASSERT_EQ(matched.bindings.size(), 1u) << keys[i];
        EXPECT_EQ(matched.bindings.front()->action, action_of(i)) << keys[i];
    }

    // The path has TextInput at depth 2 and Picker at 1. These two bindings are added later than
    // the text input's, yet come after it, because depth is compared before order.
    keymap.add_bindings({ binding("up", Quit {}, "Picker"), binding("up", Quit {}) });
    auto const up = keymap.match(std::vector { key("up") }, field);
    ASSERT_EQ(up.bindings.size(), 3u);
    EXPECT_TRUE(up.bindings[0]->action.is<MoveUp>()) << "the deepest context first";
    EXPECT_TRUE(up.bindings[1]->context.has_value()) << "then the picker's";
    EXPECT_FALSE(up.bindings[2]->context.has_value()) << "the global one last";
    EXPECT_TRUE(keymap.match(std::vector { key("up") }, path({ "Kovex" })).bindings.front()->action.is<Quit>());

    keymap.add_bindings({ binding("ctrl-q", Quit {}), binding("ctrl-q", MoveUp {}) });
    EXPECT_TRUE(keymap.match(std::vector { key("ctrl-q") }, path({})).bindings.front()->action.is<MoveUp>())
        << "at equal depth the later binding";

    // NoAction at the picker's depth 1 silences what was bound earlier at that depth or above it,
    // here the picker's own and the global "up". The text input's binding at depth 2 stays.
    keymap.add_bindings({ binding("up", NoAction {}, "Picker") });
    auto const unbound = keymap.match(std::vector { key("up") }, field);
    ASSERT_EQ(unbound.bindings.size(), 1u) << "the text input's binding is deeper than the unbind";
    EXPECT_TRUE(keymap.match(std::vector { key("up") }, path({ "Kovex", "Picker" })).bindings.empty())
        << "the picker's and the global binding are disabled below the picker";
    // Quit has two keys, and neither works here: "up" is disabled in the picker, and "ctrl-q" goes
    // to the later MoveUp. With Kovex alone the NoAction does not apply, so "up" is reported for
    // Quit again.
    EXPECT_EQ(keymap.binding_for(AnyAction(Quit {}), path({ "Kovex", "Picker" })), nullptr);
    ASSERT_NE(keymap.binding_for(AnyAction(Quit {}), path({ "Kovex" })), nullptr);
    EXPECT_EQ(keymap.binding_for(AnyAction(Quit {}), path({ "Kovex" }))->keystrokes.front(), key("up"));
}

TEST(Keymap, ABareKeyBindingAlsoMatchesTheCharacterAKeystrokeTypes)
{
    Keymap keymap;
    keymap.add_bindings({ binding("]", Quit {}), binding("ctrl-+", MoveUp {}) });
    // Makes a keystroke as the platform would report it: the key pressed and, separately, the
    // character it types.
    auto const typed = [](std::string_view text, std::string character) {
        auto keystroke = key(text);
        keystroke.key_char = std::move(character);
        return keystroke;
    };
    struct Case {
        Keystroke typed;
        bool quits;
    };
    // The bare "]" is matched by the typed character whatever modifiers were held, so "ctrl-9"
    // typing "]" quits as well. "alt-8" types another character and does not.
    for (auto const& [keystroke, quits] : std::array<Case, 4> { {
             { typed("alt-9", "]"), true }, // AltGr+9 types "]" on another layout
             { typed("]", "]"), true },
             { typed("alt-8", "["), false },
             { typed("ctrl-9", "]"), true },
         } }) {
        auto const matched = keymap.match(std::vector { keystroke }, path({}));
        EXPECT_EQ(!matched.bindings.empty() && matched.bindings.front()->action.is<Quit>(), quits)
            << keystroke.to_string();
    }
    EXPECT_FALSE(key("ctrl-]").matches(typed("ctrl-alt-9", "]")))
        << "a binding with modifiers needs the same key, not the character";
    EXPECT_TRUE(keymap.match(std::vector { typed("ctrl-+", "+") }, path({})).bindings.front()->action.is<MoveUp>());
    // Were key_char part of equality, a keystroke from the platform would never equal one parsed
    // from a binding, which has no character.
    EXPECT_EQ(typed("a", "a"), key("a")) << "the character is no part of a keystroke's identity";
}

// The time is handed to each call, so the timeout is tested without waiting. The matcher holds a
// keystroke back as long as a longer binding could still follow.
TEST(KeystrokeMatcher, SequencesDispatchOnlyWhenCompleteInTime)
{
    Keymap keymap;
    keymap.add_bindings({ binding("g g", Quit {}), binding("g", MoveUp {}) });
    auto const where = path({ "Kovex" });
    KeystrokeMatcher matcher;
    Instant const start {};

    // "g" has a binding of its own, but "g g" begins the same way, so nothing is dispatched yet.
    EXPECT_TRUE(matcher.push(key("g"), keymap, where, start).empty()) << "waits for a second g";
    auto const both = matcher.push(key("g"), keymap, where, start + std::chrono::milliseconds(500));
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(both[0].keystrokes.size(), 2u);
    EXPECT_TRUE(both[0].bindings.front()->action.is<Quit>());

    // The finished sequence left nothing behind: this g starts a new one, and its time counts from
    // its own push.
    EXPECT_TRUE(matcher.push(key("g"), keymap, where, start).empty());
    EXPECT_TRUE(matcher.expire(keymap, where, start + std::chrono::milliseconds(999)).empty());
    // The timeout is inclusive: at 999 ms the g still waits, and at exactly sequence_timeout it is
    // settled with its own binding.
    auto const late = matcher.expire(keymap, where, start + KeystrokeMatcher::sequence_timeout);
    ASSERT_EQ(late.size(), 1u) << "the lone g, as it stands";
    EXPECT_TRUE(late[0].bindings.front()->action.is<MoveUp>());
    EXPECT_TRUE(matcher.pending().empty());

    EXPECT_TRUE(matcher.push(key("g"), keymap, where, start).empty());
    // No binding goes on from g with x, so one push gives two results in the order the keys were
    // typed.
    auto const broken = matcher.push(key("x"), keymap, where, start);
    ASSERT_EQ(broken.size(), 2u) << "the g settled, then the x on its own";
    EXPECT_TRUE(broken[0].bindings.front()->action.is<MoveUp>());
    EXPECT_EQ(broken[1].keystrokes, std::vector { key("x") });
    // A keystroke without a binding is still returned, with an empty list, so the caller does not
    // lose it.
    EXPECT_TRUE(broken[1].bindings.empty()) << "nothing bound: it goes on to text input";
}

} // namespace
} // namespace gui

namespace gui {
namespace {

TEST(Keymap, ListsItsBindingsWithTheirContextTexts)
{
    Keymap keymap;
    keymap.add_bindings({ binding("ctrl-q", Quit {}), binding("up", MoveUp {}, "Editor && !Menu") });
    // The bindings come in the order they were added, and a context keeps the text it was parsed
    // from.
    auto const bindings = keymap.bindings();
    ASSERT_EQ(bindings.size(), 2U);
    EXPECT_EQ(bindings[0].action.name(), "kovex::Quit");
    EXPECT_FALSE(bindings[0].context);
    ASSERT_TRUE(bindings[1].context);
    EXPECT_EQ(bindings[1].context->text(), "Editor && !Menu");
}

} // namespace
} // namespace gui
