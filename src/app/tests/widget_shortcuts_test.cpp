// Widget shortcuts: the catalogue, the bindings in force under the user's overrides, the
// changes of the overrides in the preferences, the labels, and the text-entry contexts.
#include <kovex/app/shortcuts/shortcut_bindings.h>
#include <kovex/app/shortcuts/shortcut_cache.h>
#include <kovex/app/shortcuts/shortcut_catalog.h>
#include <kovex/app/shortcuts/shortcut_keys.h>
#include <kovex/app/shortcuts/text_entry_context.h>
#include <kovex/storage/cloud_sync/cloud_sync.h>
#include <kovex/storage/prefs/prefs_accessors.h>
#include <kovex/storage/stores.h>
#include <kovex/testing/file_io.h>
#include <kovex/testing/temp_folder.h>

#include <gui/elements/div.h>
#include <gui/focus.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kovex::app {
namespace {

using Overrides = std::map<std::string, std::string>;

// Tests shortcuts from the fixed catalogue up to the key a user presses. An override is stored in
// the preferences under the scope's name, a dot and the action's id; lookups combine the overrides
// with the catalogue's default keys and keep the result in a cache. Changes through the update and
// reset functions write the preferences and clear that cache, so several tests build it first and
// then check whether it is still there. The last test draws a window to check which key contexts
// count as text entry.
gui::Keystroke key(std::string_view text)
{
    // A text that does not parse fails the expectation, which prints it, and then std::get throws
    // and ends the test.
    auto parsed = gui::Keystroke::parse(text);
    EXPECT_TRUE(std::holds_alternative<gui::Keystroke>(parsed)) << text;
    return std::get<gui::Keystroke>(parsed);
}

// Sets the character that the press produced apart from the key's own name, as when alt-9 types a
// bracket on some keyboard layouts.
gui::Keystroke typed(std::string_view text, std::string key_char)
{
    auto keystroke = key(text);
    keystroke.key_char = std::move(key_char);
    return keystroke;
}

// Turns a keystroke into text for comparison, and keeps nullopt for an action without a key or a
// text that could not be read.
std::optional<std::string> text_of(std::optional<gui::Keystroke> const& keystroke)
{
    return keystroke ? std::optional(keystroke->to_string()) : std::nullopt;
}

// A preferences store on a prefs.json of its own that counts its saves, and a cache.
struct Shortcuts {
    // The order of the members matters: the preferences use the path, the counter and the clock,
    // so those are built first and destroyed last.
    testing::TempFolder folder { "kovex-shortcuts" };
    std::filesystem::path path { folder.path() / "prefs.json" };
    int saves { 0 };
    core::ManualClock const clock;
    // Both callbacks hold `this`, so an object of this type must stay where it was built.
    storage::PrefsStore prefs { storage::PrefsStoreOptions {
        .file_path = [this] { return std::optional(path); }, .local_edit = [this] { ++saves; }, .clock = &clock } };
    ShortcutCache cache;

    explicit Shortcuts(Overrides overrides = {})
    {
        // Storing the starting overrides is itself a save, so the counter goes back to zero and a
        // test sees only its own saves. With no overrides the preferences are not touched at all.
        if (!overrides.empty()) {
            storage::set_prefs_shortcuts(std::move(overrides), prefs);
            saves = 0;
        }
    }
    Overrides stored() { return storage::prefs_shortcuts(prefs); }
    std::optional<std::string> binding(ShortcutScope scope, std::string_view id)
    {
        return text_of(shortcut_current_binding(scope, id, cache, prefs));
    }
    std::optional<std::string_view> action(ShortcutScope scope, gui::Keystroke const& keystroke)
    {
        return shortcut_action_for_keystroke(scope, keystroke, cache, prefs);
    }
};

TEST(ShortcutCatalog, HasEveryScopeWithItsKeyNameAndSize)
{
    struct Case {
        ShortcutScope scope;
        std::string_view name;
        std::size_t size;
    };
    // The sum over the thirteen scopes guards the size of the whole catalogue; Tv adds nothing to
    // it.
    std::size_t total = 0;
    for (auto const& c : std::array<Case, 13> { {
             { ShortcutScope::Watchlist, "watchlist", 14 },
             { ShortcutScope::OptionChain, "option_chain", 14 },
             { ShortcutScope::Chart, "chart", 14 },
             { ShortcutScope::Positions, "positions", 13 },
             { ShortcutScope::OrderHistory, "order_history", 12 },
             { ShortcutScope::ActiveTrader, "active_trader", 14 },
             { ShortcutScope::TimeSales, "time_sales", 11 },
             { ShortcutScope::Level2, "level2", 9 },
             { ShortcutScope::AccountDetails, "account_details", 13 },
             { ShortcutScope::OrderEntry, "order_entry", 15 },
             { ShortcutScope::Tv, "tv", 0 },
             { ShortcutScope::News, "news", 10 },
             { ShortcutScope::Nav, "nav", 8 },
         } }) {
        EXPECT_EQ(shortcut_scope_key_name(c.scope), c.name);
        EXPECT_EQ(shortcut_catalog(c.scope).size(), c.size) << c.name;
        total += shortcut_catalog(c.scope).size();
    }
    EXPECT_EQ(total, 147u);
    EXPECT_EQ(all_shortcut_scopes().size(), 13u);
    using S = ShortcutScope;
    // The list of scopes has an order of its own, which differs from the table above, so it is
    // compared element by element.
    EXPECT_TRUE(std::ranges::equal(all_shortcut_scopes(),
        std::array { S::AccountDetails, S::Watchlist, S::OptionChain, S::Chart, S::Positions, S::OrderHistory,
            S::ActiveTrader, S::Level2, S::TimeSales, S::OrderEntry, S::Tv, S::News, S::Nav }));
    // Numbers that name no other scope are treated as Nav. Comparing the data pointers shows that
    // the very same table is returned, not an equal one.
    for (auto const value : { 12, 100, 254 }) {
        auto const scope = static_cast<ShortcutScope>(value);
        EXPECT_EQ(shortcut_scope_key_name(scope), "nav") << value;
        EXPECT_EQ(shortcut_catalog(scope).data(), shortcut_catalog(ShortcutScope::Nav).data()) << value;
    }
}

TEST(ShortcutCatalog, IdsAreUniqueAndEveryDefaultKeyReadsBackFromItsOwnText)
{
    for (auto const scope : all_shortcut_scopes()) {
        std::set<std::string_view> ids;
        for (auto const& entry : shortcut_catalog(scope)) {
            // The insertion reports false for an id already in the set. The set is new for each
            // scope, so two scopes may share an id.
            EXPECT_TRUE(ids.insert(entry.id).second) << entry.id;
            EXPECT_FALSE(entry.title.empty() || entry.description.empty()) << entry.id;
            // A default key must be a single keystroke, as the binding is read from this text; the
            // assertion also guards the dereference below.
            auto const binding = parse_single_keystroke(entry.default_key);
            ASSERT_TRUE(binding) << shortcut_scope_key_name(scope) << "." << entry.id;
            // Overrides are stored as the text of a keystroke, so a key whose text did not read
            // back the same would change when saved and loaded.
            EXPECT_EQ(text_of(parse_single_keystroke(binding->to_string())), binding->to_string()) << entry.id;
        }
    }
}

TEST(ShortcutCatalog, FindsEntriesByTheirExactId)
{
    auto const entry = shortcut_catalog_entry(ShortcutScope::Watchlist, "buy_selected");
    ASSERT_TRUE(entry);
    EXPECT_EQ(*entry,
        (ShortcutEntry {
            "buy_selected", "Buy selected", "Open the order ticket to buy the selected symbol.", "b", true }));
    EXPECT_EQ(shortcut_catalog_entry(ShortcutScope::Nav, "lock")->default_key, "enter");
    EXPECT_EQ(shortcut_catalog_entry(static_cast<ShortcutScope>(99), "unlock")->default_key, "escape");
    // The id is compared exactly: neither another case nor a trailing space is forgiven.
    EXPECT_FALSE(shortcut_catalog_entry(ShortcutScope::Watchlist, "Buy_selected"));
    EXPECT_FALSE(shortcut_catalog_entry(ShortcutScope::Watchlist, "buy_selected "));
    EXPECT_FALSE(shortcut_catalog_entry(ShortcutScope::Tv, "next_row"));
}

TEST(ParseSingleKeystroke, ReadsOneKeystrokeAndNothingElse)
{
    struct Case {
        std::string_view text;
        std::optional<std::string> expected;
    };
    // Space around the text is trimmed, Unicode spaces such as the no-break and the ideographic
    // one included, and capitals are lowered. Nothing is returned for a text that is empty after
    // trimming, for two keystrokes, for an unknown modifier or for a modifier without a key.
    for (auto const& c : std::array<Case, 9> { {
             { "shift-o", "shift-o" },
             { "  alt-up\t", "alt-up" },
             { "\u00a0b\u2003", "b" },
             { "Shift-F10", "shift-f10" },
             { "", std::nullopt },
             { " \u3000 ", std::nullopt },
             { "g g", std::nullopt },
             { "hyper-x", std::nullopt },
             { "shift-", std::nullopt },
         } })
        EXPECT_EQ(text_of(parse_single_keystroke(c.text)), c.expected) << c.text;
}

TEST(BindingMatchesKeystroke, ComparesModifiersAndKeyOrTheTypedCharacterOfABareBinding)
{
    struct Case {
        gui::Keystroke typed;
        std::string_view binding;
        bool matches;
    };
    // The modifiers and the key must both agree. A binding without modifiers also matches by the
    // typed character, so alt-9 typing a closing bracket matches the bare bracket, but not the
    // bracket with alt. With ctrl held the character does not count, so ctrl-b does not run an
    // action on b.
    for (auto const& c : std::array<Case, 7> { {
             { key("b"), "b", true },
             { key("shift-b"), "b", false },
             { key("b"), "shift-b", false },
             { typed("alt-9", "]"), "]", true },
             { typed("alt-9", "]"), "alt-]", false },
             { typed("shift-o", "O"), "shift-o", true },
             { typed("ctrl-b", "b"), "b", false },
         } })
        EXPECT_EQ(binding_matches_keystroke(c.typed, key(c.binding)), c.matches)
            << c.typed.to_string() << " against " << c.binding;
}

TEST(KeyDisplayLabel, NamesModifiersInOrderAndLabelsTheNamedKeys)
{
    struct Case {
        std::string_view keystroke;
        std::string_view label;
    };
    // Modifiers come out in a fixed order whatever the order in the text, so shift-ctrl-alt-end
    // reads ctrl-alt-shift-End. Single letters become capitals and some named keys get a label,
    // while down, escape and f10 stay as they are.
    for (auto const& c : std::array<Case, 12> { {
             { "pagedown", "PgDn" },
             { "pageup", "PgUp" },
             { "shift-o", "shift-O" },
             { "enter", "\u21b5" },
             { "b", "B" },
             { "space", "Space" },
             { "shift-ctrl-alt-end", "ctrl-alt-shift-End" },
             { "cmd-home", "cmd-Home" },
             { "down", "down" },
             { "escape", "escape" },
             { "shift-f10", "shift-f10" },
             { "]", "]" },
         } })
        EXPECT_EQ(key_display_label(key(c.keystroke)), c.label) << c.keystroke;
}

TEST(KeyLabelGlyphs, ReplacesATrailingArrowOrEscapeNameThatStandsOnItsOwn)
{
    struct Case {
        std::string_view label;
        std::string_view glyphs;
    };
    // The name is replaced only at the end of the label, in lower case, and when no letter stands
    // before it. So pageup stays whole, and so does the case with an accented letter, which takes
    // more than one byte in UTF-8. A digit does not prevent the replacement, as 1up shows.
    for (auto const& c : std::array<Case, 11> { {
             { "alt-up", "alt-\u2191" },
             { "escape", "\u238b" },
             { "PgUp", "PgUp" },
             { "down", "\u2193" },
             { "alt-down", "alt-\u2193" },
             { "shift-left", "shift-\u2190" },
             { "right", "\u2192" },
             { "pageup", "pageup" },
             { "Up", "Up" },
             { "\u00e9up", "\u00e9up" },
             { "1up", "1\u2191" },
         } })
        EXPECT_EQ(key_label_glyphs(c.label), c.glyphs) << c.label;
}

TEST(ShortcutBindings, WithoutOverridesEveryActionIsOnItsDefaultKey)
{
    Shortcuts s;
    for (auto const scope : all_shortcut_scopes())
        for (auto const& entry : shortcut_catalog(scope))
            EXPECT_EQ(s.binding(scope, entry.id), text_of(parse_single_keystroke(entry.default_key))) << entry.id;
    EXPECT_EQ(s.action(ShortcutScope::Watchlist, key("b")), "buy_selected");
    EXPECT_EQ(s.action(ShortcutScope::Watchlist, typed("alt-9", "]")), "next_list") << "another layout's bracket";
    EXPECT_EQ(s.action(ShortcutScope::Chart, key("shift-f10")), "line_actions");
    // The number 40 is no scope of its own, so the lookup goes to Nav, where escape is the default
    // key of unlock.
    EXPECT_EQ(s.action(static_cast<ShortcutScope>(40), key("escape")), "unlock");
    EXPECT_EQ(s.action(ShortcutScope::Watchlist, key("z")), std::nullopt);
    EXPECT_EQ(s.binding(ShortcutScope::Watchlist, "zoom_in"), std::nullopt) << "not a watchlist action";
    EXPECT_EQ(shortcut_binding_label(ShortcutScope::Watchlist, "page_down", s.cache, s.prefs), "PgDn");
    EXPECT_EQ(s.saves, 0) << "looking up writes nothing";
}

TEST(ShortcutBindings, TvHasNoActionsAndLooksNothingUp)
{
    // The stored override names an action that Tv does not have. It must have no effect on lookups
    // and must survive the update below unchanged.
    Shortcuts s(Overrides { { "tv.mute", "m" } });
    EXPECT_EQ(s.action(ShortcutScope::Tv, key("m")), std::nullopt);
    EXPECT_EQ(s.binding(ShortcutScope::Tv, "mute"), std::nullopt);
    EXPECT_FALSE(s.cache.built()) << "the cache is not built for a scope without actions";
    update_shortcut_binding(ShortcutScope::Tv, "mute", key("n"), s.cache, s.prefs);
    EXPECT_EQ(s.stored(), (Overrides { { "tv.mute", "m" } }));
    EXPECT_EQ(s.saves, 0);
}

TEST(ShortcutBindings, OverridesRebindUnbindOrAreIgnoredWhenNotOneKeystroke)
{
    // An empty text unbinds the action, and a text with one valid keystroke rebinds it, trimmed
    // first. A sequence or an unreadable text leaves the default key in force, and an id outside
    // the catalogue does nothing.
    Shortcuts s(Overrides { { "watchlist.buy_selected", "" }, { "watchlist.sell_selected", "ctrl-s" },
        { "watchlist.next_row", "j k" }, { "watchlist.prev_row", "hyper-k" }, { "watchlist.first_row", "  g  " },
        { "nav.lock", "ctrl-enter" }, { "watchlist.no_such_action", "x" } });
    EXPECT_EQ(s.binding(ShortcutScope::Watchlist, "buy_selected"), std::nullopt);
    EXPECT_EQ(s.action(ShortcutScope::Watchlist, key("b")), std::nullopt) << "no key triggers an unbound action";
    EXPECT_EQ(shortcut_binding_label(ShortcutScope::Watchlist, "buy_selected", s.cache, s.prefs), "");
    EXPECT_EQ(s.action(ShortcutScope::Watchlist, key("ctrl-s")), "sell_selected");
    EXPECT_EQ(s.action(ShortcutScope::Watchlist, key("s")), std::nullopt);
    EXPECT_EQ(s.binding(ShortcutScope::Watchlist, "next_row"), "down") << "a key sequence is ignored";
    EXPECT_EQ(s.binding(ShortcutScope::Watchlist, "prev_row"), "up") << "an unparseable text is ignored";
    EXPECT_EQ(s.binding(ShortcutScope::Watchlist, "first_row"), "g");
    EXPECT_EQ(s.binding(ShortcutScope::Nav, "lock"), "ctrl-enter");
    EXPECT_EQ(s.binding(static_cast<ShortcutScope>(200), "lock"), "ctrl-enter");
    EXPECT_EQ(s.action(ShortcutScope::Watchlist, key("x")), std::nullopt);
}

TEST(ShortcutBindings, TheEarlierActionOfTheCatalogueWinsASharedKey)
{
    // Both overrides collide with default keys: b belongs to buy_selected and down to next_row.
    Shortcuts s(Overrides { { "watchlist.sell_selected", "b" }, { "watchlist.flip_sort", "down" } });
    EXPECT_EQ(s.action(ShortcutScope::Watchlist, key("b")), "buy_selected");
    EXPECT_EQ(s.action(ShortcutScope::Watchlist, key("down")), "next_row");
    // With buy_selected unbound, the next action on b takes the key. This works only because the
    // update also clears the cache that the lookups above filled.
    update_shortcut_binding(ShortcutScope::Watchlist, "buy_selected", std::nullopt, s.cache, s.prefs);
    EXPECT_EQ(s.action(ShortcutScope::Watchlist, key("b")), "sell_selected");
}

TEST(ShortcutBindings, TheOverridesAreReadOnceUntilTheCacheIsCleared)
{
    Shortcuts s;
    testing::write_file(s.path, R"({"shortcuts": {"chart.zoom_in": "z"}})");
    // A second store on the same path reads the file just written, while the cache of the fixture
    // is used with it.
    storage::PrefsStore prefs(
        storage::PrefsStoreOptions { .file_path = [&s] { return std::optional(s.path); }, .clock = &s.clock });
    EXPECT_EQ(shortcut_action_for_keystroke(ShortcutScope::Chart, key("z"), s.cache, prefs), "zoom_in")
        << "the overrides of prefs.json";
    // The accessor changes the preferences only and knows nothing of the cache, so the lookup
    // still answers with z.
    storage::set_prefs_shortcuts({}, prefs);
    EXPECT_EQ(text_of(shortcut_current_binding(ShortcutScope::Chart, "zoom_in", s.cache, prefs)), "z")
        << "a map replaced behind the cache's back shows once the cache is cleared";
    clear_shortcut_cache(s.cache);
    EXPECT_FALSE(s.cache.built());
    EXPECT_EQ(text_of(shortcut_current_binding(ShortcutScope::Chart, "zoom_in", s.cache, prefs)), "=");
}

TEST(UpdateShortcutBinding, StoresOnlyWhatDiffersFromTheDefault)
{
    struct Case {
        std::string_view name;
        Overrides before;
        ShortcutScope scope;
        std::string_view id;
        std::optional<gui::Keystroke> keystroke;
        Overrides after;
        int saves;
    };
    // A default key is never stored: typing b with the character B still equals the default b, so
    // its override goes. The keystroke is written in its own order of modifiers, so cmd-alt--
    // becomes alt-cmd--, where the last dash is the key. An id outside the catalogue is left
    // alone, and an equal override is not written again.
    for (auto const& c : std::vector<Case> {
             { "a new key", {}, ShortcutScope::Watchlist, "buy_selected", key("ctrl-b"),
                 { { "watchlist.buy_selected", "ctrl-b" } }, 1 },
             { "the default removes the override", { { "watchlist.buy_selected", "ctrl-b" } }, ShortcutScope::Watchlist,
                 "buy_selected", typed("b", "B"), {}, 1 },
             { "the default without an override writes nothing", {}, ShortcutScope::Watchlist, "flip_sort",
                 key("shift-o"), {}, 0 },
             { "unbinding stores the empty text", {}, ShortcutScope::Chart, "add_stop_loss", std::nullopt,
                 { { "chart.add_stop_loss", "" } }, 1 },
             { "the navigation scope", {}, static_cast<ShortcutScope>(77), "lock", key("cmd-alt--"),
                 { { "nav.lock", "alt-cmd--" } }, 1 },
             { "an id of no catalogue", { { "watchlist.gone", "x" } }, ShortcutScope::Watchlist, "gone", key("y"),
                 { { "watchlist.gone", "x" } }, 0 },
             { "the same key again", { { "news.filter", "f" } }, ShortcutScope::News, "filter", key("f"),
                 { { "news.filter", "f" } }, 0 },
         }) {
        Shortcuts s(c.before);
        // Fills the cache with the old bindings, so that the checks below can show that the update
        // dropped them.
        shortcut_current_binding(c.scope, c.id, s.cache, s.prefs);
        update_shortcut_binding(c.scope, c.id, c.keystroke, s.cache, s.prefs);
        EXPECT_EQ(s.stored(), c.after) << c.name;
        EXPECT_EQ(s.saves, c.saves) << c.name;
        // An unknown id leaves the update without effect, so the checks on the cache and the new
        // binding apply to catalogue actions only.
        if (shortcut_catalog_entry(c.scope, c.id)) {
            EXPECT_FALSE(s.cache.built()) << c.name;
            EXPECT_EQ(s.binding(c.scope, c.id), text_of(c.keystroke)) << c.name << ": the new binding is in force";
        }
    }
}

TEST(ResetShortcuts, RemoveOverridesAndWriteOnlyWhenOneWasRemoved)
{
    // The map holds an id that the Chart catalogue lacks and the near miss charts, which only
    // begins like chart. Resetting Chart must remove the first and spare the second, so the dot
    // has to be part of the comparison.
    Overrides const overrides { { "chart.zoom_in", "z" }, { "chart.gone", "g" }, { "charts.zoom_in", "x" },
        { "watchlist.buy_selected", "" }, { "nav.lock", "ctrl-enter" } };
    {
        Shortcuts s(overrides);
        EXPECT_EQ(s.action(ShortcutScope::Chart, key("z")), "zoom_in");
        reset_scope_shortcuts(ShortcutScope::Chart, s.cache, s.prefs);
        EXPECT_EQ(s.stored(),
            (Overrides { { "charts.zoom_in", "x" }, { "watchlist.buy_selected", "" }, { "nav.lock", "ctrl-enter" } }));
        EXPECT_EQ(s.saves, 1);
        EXPECT_EQ(s.action(ShortcutScope::Chart, key("=")), "zoom_in");
        EXPECT_EQ(s.binding(ShortcutScope::Watchlist, "buy_selected"), std::nullopt) << "other scopes keep theirs";

        auto const file = testing::read_file(s.path);
        reset_scope_shortcuts(ShortcutScope::Chart, s.cache, s.prefs);
        EXPECT_EQ(s.saves, 1) << "no chart overrides left: nothing is written";
        // The lookups just above rebuilt the cache, and a reset that removes nothing leaves it in
        // place.
        EXPECT_TRUE(s.cache.built());
        EXPECT_EQ(testing::read_file(s.path), file);
    }
    {
        Shortcuts s(overrides);
        reset_shortcut_binding(ShortcutScope::Chart, "gone", s.cache, s.prefs);
        EXPECT_FALSE(s.stored().contains("chart.gone")) << "removed though the catalogue does not hold it";
        EXPECT_EQ(s.saves, 1);
        reset_shortcut_binding(static_cast<ShortcutScope>(30), "lock", s.cache, s.prefs);
        EXPECT_FALSE(s.stored().contains("nav.lock"));
        EXPECT_EQ(s.saves, 2);
        // Builds the cache again after the reset before it, so that the last check can tell
        // whether an empty reset clears it.
        s.binding(ShortcutScope::Nav, "lock");
        reset_shortcut_binding(ShortcutScope::Nav, "lock", s.cache, s.prefs);
        EXPECT_EQ(s.saves, 2) << "nothing to remove";
        EXPECT_TRUE(s.cache.built());
    }
}

TEST(ResetAllShortcuts, ClearsTheOverridesAndAsksTheServerToResetTheHotkeys)
{
    testing::TempFolder folder("kovex-shortcuts-all");
    auto const path = folder.path() / "prefs.json";
    core::ManualClock const clock;
    storage::Stores stores(storage::StoresOptions { .prefs_file = [path] { return std::optional(path); },
        .chart_state_file = [] { return std::optional<std::filesystem::path>(); },
        .clock = &clock });
    // The listener is registered before the first change, so that it receives the edit made next.
    auto receiver = storage::register_sync_listener(stores.sync_channel());
    ASSERT_TRUE(receiver);
    auto& prefs = stores.prefs_store();
    storage::set_prefs_shortcuts({ { "watchlist.buy_selected", "ctrl-b" } }, prefs);
    // Takes the message of the setup's own save off the channel; otherwise it would be mistaken
    // for the one from the reset.
    EXPECT_TRUE(std::holds_alternative<storage::SyncLocalEdit>(*receiver->try_receive()));

    ShortcutCache cache;
    EXPECT_EQ(shortcut_action_for_keystroke(ShortcutScope::Watchlist, key("ctrl-b"), cache, prefs), "buy_selected");
    reset_all_shortcuts(cache, prefs, stores.sync_channel());
    EXPECT_TRUE(storage::prefs_shortcuts(prefs).empty());
    EXPECT_EQ(shortcut_action_for_keystroke(ShortcutScope::Watchlist, key("b"), cache, prefs), "buy_selected");
    EXPECT_TRUE(std::holds_alternative<storage::SyncLocalEdit>(*receiver->try_receive())) << "prefs.json was saved";
    // The request to the server comes after the message about the saved preferences, and it names
    // the category of the desktop hotkeys.
    auto const reset = receiver->try_receive();
    ASSERT_TRUE(reset && std::holds_alternative<storage::SyncResetCategory>(*reset));
    EXPECT_EQ(std::get<storage::SyncResetCategory>(*reset).category, storage::SyncCategory::DesktopHotkeys);

    reset_all_shortcuts(cache, prefs, stores.sync_channel());
    auto const again = receiver->try_receive();
    ASSERT_TRUE(again && std::holds_alternative<storage::SyncResetCategory>(*again))
        << "nothing to clear here: the server is still asked, and prefs.json is not saved";
    // A single message came from the second reset: a local edit would have shown up before the
    // request or be waiting here.
    EXPECT_FALSE(receiver->try_receive());
}

TEST(ShortcutRunsOnRepeat, SwallowsTradingActionsAndTheLockKey)
{
    struct Case {
        ShortcutScope scope;
        std::string_view id;
        std::string_view keystroke;
        bool runs;
    };
    Shortcuts s;
    // A held key must not send buy_selected again and again. For activate_row the reason is its
    // key: enter is also the key of lock, and that key is swallowed in other scopes as well. The
    // unlock action may repeat.
    for (auto const& c : std::array<Case, 5> { {
             { ShortcutScope::Watchlist, "next_row", "down", true },
             { ShortcutScope::Watchlist, "buy_selected", "b", false },
             { ShortcutScope::Watchlist, "activate_row", "enter", false },
             { ShortcutScope::Nav, "lock", "enter", false },
             { ShortcutScope::Nav, "unlock", "escape", true },
         } })
        EXPECT_EQ(shortcut_runs_on_repeat(c.scope, c.id, key(c.keystroke), s.cache, s.prefs), c.runs) << c.id;
    // Moving lock to ctrl-enter frees enter, so activate_row now runs on repeat. The check follows
    // the binding in force, not a fixed key.
    update_shortcut_binding(ShortcutScope::Nav, "lock", key("ctrl-enter"), s.cache, s.prefs);
    EXPECT_TRUE(shortcut_runs_on_repeat(ShortcutScope::Watchlist, "activate_row", key("enter"), s.cache, s.prefs));
}

TEST(ShortcutCache, IsOnePerApp)
{
    gui::TestApp t;
    auto& cache = shortcut_cache(t.app());
    EXPECT_EQ(&shortcut_cache(t.app()), &cache);
    EXPECT_FALSE(cache.built());
}

TEST(FocusInTextEntryContext, HoldsWhereAnyContextOnTheFocusPathIsATextEntryOne)
{
    gui::TestApp t;
    // The drawing closure captures this text by reference, so a new value reaches the window at
    // the next redraw.
    std::string context;
    gui::FocusHandle field;
    auto& window = t.draw({ 200, 100 }, [&] {
        // Three contexts are nested: Kovex outside, the one under test in the middle, and
        // Watchlist on the focused element. A match therefore has to be found on an ancestor of
        // the focus and not only on the focused element.
        return gui::div().key_context("Kovex").size_full().child(
            gui::div().key_context(context).child(gui::div().key_context("Watchlist").track_focus(field)));
    });
    EXPECT_FALSE(focus_in_text_entry_context(window)) << "nothing focused";
    field.focus(window);
    // The last entry holds two identifiers in one context, and one of them is enough.
    for (std::string_view const identifier :
        { "Input", "TextInput", "NumberInput", "SearchPanel", "TimeframeEntry", "Select", "PopupMenu", "DatePicker",
            "Dialog", "List", "Combobox", "Popover", "ColorPicker", "OrderTicket", "Editor OrderTicket" }) {
        context = identifier;
        // The answer depends on the contexts of the last drawn frame, so the window is redrawn and
        // pending work is run before each check.
        window.refresh();
        t.run_until_parked();
        EXPECT_TRUE(focus_in_text_entry_context(window)) << identifier;
    }
    // Identifiers are compared whole and by case: input is not Input, and Listing does not count
    // as List.
    for (std::string_view const identifier : { "Panel", "input", "Listing", "Dock" }) {
        context = identifier;
        window.refresh();
        t.run_until_parked();
        EXPECT_FALSE(focus_in_text_entry_context(window)) << identifier;
    }
    window.blur();
    context = "SearchPanel";
    window.refresh();
    t.run_until_parked();
    EXPECT_FALSE(focus_in_text_entry_context(window)) << "the context is not on the path of the focus";
}

} // namespace
} // namespace kovex::app
