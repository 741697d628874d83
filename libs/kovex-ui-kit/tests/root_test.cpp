// The window root: the rem size from the stored font scale, the base colours and font around the
// content, the registry of roots and its clean-up, and the window's Tab keys.
#include "layer_probes.h"

#include <kovex/kit/prim/focus_keys.h>
#include <kovex/kit/prim/root.h>
#include <kovex/kit/theme/theme_presets.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/focus.h>
#include <gui/keymap.h>

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kovex::kit {
namespace {

using namespace std::chrono_literals;
using testing::open_rooted_window;

// A page holding a box one rem wide and a box ten pixels wide.
gui::AnyElement rem_and_pixel_boxes(gui::Window&, gui::App&)
{
    // Only the first width is given in rems, so a change of the rem size has to move "rem-box" and
    // leave "px-box" at 10. The ids are the names the tests look the bounds up by.
    return gui::AnyElement(gui::div()
                               .id("page")
                               .size_full()
                               .child(gui::div().id("rem-box").w(gui::rems(1)).h(gui::px(4)))
                               .child(gui::div().id("px-box").w(gui::px(10)).h(gui::px(4))));
}

TEST(Root, TheRemSizeIsFourteenPixelsTimesTheStoredFontScaleClamped)
{
    // JSON has no literal for NaN, so this value can't come from the stored text and is put into
    // the record in memory. NaN compares false with both limits, so comparing with the limits
    // alone would not catch it; the expected result is the unscaled 14.
    constexpr float not_a_number = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        char const* what;
        // When false, the preferences object is still built but not installed in the app, so the
        // root has no store to ask.
        bool stores;
        std::string prefs_json;
        // When set, it replaces the scale in the loaded record, so prefs_json has no say in that
        // case.
        std::optional<float> set_in_memory;
        float rem;
    };
    std::vector<Case> const cases {
        { "no preferences store", false, "", std::nullopt, 14 },
        { "no prefs.json", true, "", std::nullopt, 14 },
        { "no font scale stored", true, R"({"appearance": {}})", std::nullopt, 14 },
        { "1.0", true, testing::font_scale_json("1.0"), std::nullopt, 14 },
        { "1.1", true, testing::font_scale_json("1.1"), std::nullopt, 15.4f },
        { "1.3", true, testing::font_scale_json("1.3"), std::nullopt, 18.2f },
        { "2.0, clamped to 1.3", true, testing::font_scale_json("2.0"), std::nullopt, 18.2f },
        { "0.5, clamped to 0.85", true, testing::font_scale_json("0.5"), std::nullopt, 11.9f },
        { "not a number", true, "", not_a_number, 14 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        testing::ThemeGuard theme;
        testing::TestPrefs prefs(c.prefs_json);
        if (c.set_in_memory)
            prefs.store().update([&](storage::Prefs& record) { record.appearance.font_scale = *c.set_in_memory; });
        // The app comes after the change to the record, and the preferences are installed before
        // the window opens. The checks below ask for no further frame, so the scale has to be in
        // place by then.
        gui::TestApp t;
        if (c.stores)
            prefs.install(t.app());
        auto& window = open_rooted_window(t, { 400, 300 }, rem_and_pixel_boxes);
        // Scaled sizes such as 14 × 1.1 are not exact in floating point, hence the tolerance. The
        // pixel box is not scaled and is compared exactly.
        EXPECT_NEAR(window.rem_size(), c.rem, 1e-4);
        EXPECT_NEAR(t.bounds(window, "rem-box")->size.width, c.rem, 1e-4) << "rem sizes follow it";
        EXPECT_EQ(t.bounds(window, "px-box")->size.width, 10) << "pixel sizes do not";
    }
}

// Covers a change made while the window is open; the test above covers scales that are there
// before it opens.
TEST(Root, AFontScaleChangedInTheSettingsShowsInTheNextFrame)
{
    testing::ThemeGuard theme;
    testing::TestPrefs prefs(testing::font_scale_json("1.0"));
    gui::TestApp t;
    prefs.install(t.app());
    auto& window = open_rooted_window(t, { 400, 300 }, rem_and_pixel_boxes);
    ASSERT_EQ(t.bounds(window, "rem-box")->size.width, 14);

    // The test calls no refresh here, so the setter has to bring about the new frame itself. 14 ×
    // 1.3 gives the 18.2 expected below.
    set_font_scale(1.3f, t.app());
    t.run_until_parked();
    EXPECT_NEAR(t.bounds(window, "rem-box")->size.width, 18.2f, 1e-4);
}

TEST(Root, WrapsTheContentInTheInterfaceFontAndTheActivePalettesColours)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    auto& window = open_rooted_window(t, { 400, 300 });
    // An ASSERT that fails in here leaves only the lambda, so the check of the second preset still
    // runs after a failure in the first.
    auto expect_colours_of = [&](ThemePreset preset) {
        SCOPED_TRACE(std::string(theme_preset_name(preset)));
        // The element is looked up again on each call, so the second call sees what the refreshed
        // frame drew.
        auto const* root = t.element(window, "root");
        ASSERT_TRUE(root);
        EXPECT_EQ(root->bounds, (gui::Bounds { { 0, 0 }, { 400, 300 } })) << "the whole window";
        EXPECT_EQ(root->style.position, gui::Position::Relative);
        // The palette's colour is converted in the same way as the expected text colour below,
        // which lets both be compared exactly with the element's.
        EXPECT_EQ(testing::background_of(root), rgb_to_hsla(preset_palette(preset).surface));
        EXPECT_EQ(root->style.text.font_family, "Inter");
        auto const* page = t.element(window, "page");
        ASSERT_TRUE(page);
        EXPECT_EQ(page->text_style.color, rgb_to_hsla(preset_palette(preset).text)) << "inherited by the content";
    };
    expect_colours_of(ThemePreset::Dark);

    // Nothing but the next render: the root reads the palette each time.
    set_theme_preset(ThemePreset::Light, t.app());
    // The window and its root stay the same ones. Only a new frame lies between the two checks, so
    // a root that kept its first colours would fail the second.
    window.refresh();
    t.run_until_parked();
    expect_colours_of(ThemePreset::Light);
}

// Three windows share one app and so one registry, which is keyed by window id. The plain window
// is asked twice: before a root exists, and again when two other windows have one.
TEST(Roots, EachRootedWindowFindsItsOwnRootAndAPlainWindowNone)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    auto& app = t.app();
    auto& plain = t.draw({ 200, 100 }, [] { return gui::AnyElement(gui::div().id("plain")); });
    EXPECT_FALSE(root_of(plain, app)) << "no root was made yet";

    auto& first = open_rooted_window(t, { 300, 200 });
    auto& second = open_rooted_window(t, { 300, 200 });
    auto const first_root = root_of(first, app);
    auto const second_root = root_of(second, app);
    // Both results are dereferenced below, so the test has to stop here if either is empty.
    ASSERT_TRUE(first_root && second_root);
    EXPECT_NE(first_root->id(), second_root->id());
    EXPECT_EQ(first.root_view().entity_id(), first_root->id()) << "the root is the window's root view";
    // expect_root gives the root itself where root_of gives a result that may be empty. For a
    // window with a root the two have to agree.
    EXPECT_EQ(expect_root(second, app).id(), second_root->id());

    // The registry now has two entries, so an answer taken from another window's entry would show
    // here. The two layer lookups also give nothing for such a window; they don't stop the program
    // as expect_root does in the death test.
    EXPECT_FALSE(root_of(plain, app));
    EXPECT_FALSE(root_notification_layer(plain, app));
    EXPECT_FALSE(root_dialog_layer(plain, app));
}

TEST(RootsDeathTest, ExpectingTheRootOfAWindowBuiltWithoutOneStopsTheProgram)
{
    // In this style the child process runs the test again from its start and does not carry on
    // from a fork in the middle, which matters when the program may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    gui::TestApp t;
    auto& plain = t.draw({ 200, 100 }, [] { return gui::AnyElement(gui::div()); });
    // The text is matched as a pattern against what the dying process writes to its error stream,
    // so a change to the wording of the message has to be made here too.
    EXPECT_DEATH(expect_root(plain, t.app()), "the window should be built with prim::root::window_root");
}

// Two windows are open so that the clean-up can be seen to take one entry and leave the other.
TEST(Roots, ClosingAWindowReleasesItsRootAndRemovesItsEntry)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    auto& app = t.app();
    auto& closing = open_rooted_window(t, { 500, 300 });
    auto& staying = open_rooted_window(t, { 500, 300 });
    // The id is copied while the window is open; the reference must not be used once the window is
    // closed.
    auto const closing_id = closing.id();
    // A weak handle, since a strong one held here would itself keep the root alive and the release
    // could not be seen.
    auto const released = root_of(closing, app)->downgrade();
    // Both windows get a notification, so each has a time-out pending at the moment one of them
    // closes.
    push_notification(closing, info_notification("Order placed"), app);
    push_notification(staying, info_notification("Order filled"), app);
    t.run_until_parked();

    app.close_window(closing);
    t.run_until_parked();
    EXPECT_FALSE(released.upgrade());
    // The map is read directly because root_of needs a window, and this one is gone.
    EXPECT_FALSE(app.global<Roots>().roots.contains(closing_id));
    ASSERT_TRUE(root_of(staying, app));

    // The closed window's pending time-out finds nothing; the other window's goes on.
    t.advance_clock(6s);
    // The notification has left the staying window after 6 s, which shows that its timer outlived
    // the closing of the other window.
    EXPECT_FALSE(t.element(staying, "notification"));
    EXPECT_TRUE(root_of(staying, app));
}

// The order under test is that the newer root takes the entry first and the older one is released
// afterwards. Clean-up that erased by window id alone would then remove the newer root's entry.
TEST(Roots, TheReleaseOfAnOlderRootLeavesTheWindowsNewerRootInPlace)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    auto& app = t.app();
    auto& window = open_rooted_window(t, { 500, 300 });
    auto const older = root_of(window, app)->downgrade();

    auto content = app.new_entity(testing::LayeredContent {
        [](gui::Window&, gui::App&) { return gui::AnyElement(gui::div().id("newer-page").size_full()); } });
    gui::EntityId newer_id;
    {
        // The inner block ends the life of this strong handle. The checks after it therefore don't
        // pass just because the test still holds the newer root.
        auto newer = window_root(gui::AnyView(content), window, app);
        newer_id = newer.id();
        ASSERT_EQ(root_of(window, app)->id(), newer_id) << "the newer root takes the entry at once";
        ASSERT_TRUE(older.upgrade()) << "while the older one still lives";
        // Replacing the root view drops the window's hold on the older root, and its release then
        // runs against an entry that already names the newer one.
        window.set_root_view(gui::AnyView(newer));
    }
    t.run_until_parked();

    EXPECT_FALSE(older.upgrade()) << "the window dropped it";
    auto const found = root_of(window, app);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id(), newer_id);
    EXPECT_TRUE(t.element(window, "newer-page"));
    // A second proof that the entry is usable: the notification has to reach the root that the
    // window now draws.
    push_notification(window, info_notification("Layout restored"), app);
    t.run_until_parked();
    EXPECT_TRUE(t.element(window, "notification"));
}

// The Tab keys. Each field is a tab stop; a field's element id is "field-" and its number.
struct TabFields {
    std::vector<gui::FocusHandle> handles;

    // The count constructor builds the handles one by one and does not copy a single one. All get
    // tab index 0, so the walk follows the order of the fields in the page.
    explicit TabFields(std::size_t count)
        : handles(count)
    {
        for (auto& handle : handles)
            handle.tab_index(0);
    }
    gui::AnyElement field(std::size_t i) const
    {
        return gui::AnyElement(gui::div().id(gui::ElementId("field", i)).h(gui::px(20)).track_focus(handles[i]));
    }
    // Gives the index of the field with the focus, or nothing when none of these fields has it.
    std::optional<std::size_t> focused(gui::Window const& window) const
    {
        for (std::size_t i = 0; i < handles.size(); ++i) {
            if (handles[i].is_focused(window))
                return i;
        }
        return std::nullopt;
    }
};

// Walks the keys in turn and gives the focused field after each.
std::vector<std::optional<std::size_t>> walk(
    gui::TestApp& t, gui::Window& window, TabFields const& fields, std::vector<char const*> const& keys)
{
    std::vector<std::optional<std::size_t>> order;
    for (auto const* key : keys) {
        // The focus is read after each key, not once at the end, so a key that skips a field or
        // does nothing shows up. With three fields and no focus, two Tabs give 0, 1.
        t.press(window, key);
        order.push_back(fields.focused(window));
    }
    return order;
}

TEST(RootFocusKeys, TabAndShiftTabWalkTheTabStopsThroughTheRootsActionsAndWrap)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    bind_root_keys(t.app());
    TabFields const fields(3);
    std::vector<std::string> heard;
    auto& window = open_rooted_window(t, { 300, 200 }, [&](gui::Window&, gui::App&) {
        auto page = gui::div();
        page.id("page")
            .size_full()
            .flex_col()
            .capture_action<prim_root::Tab>([&](prim_root::Tab const&, gui::Window& w, gui::App&) {
                heard.emplace_back(prim_root::Tab::name);
                // Passing the action on makes the page a listener only: the root's handler still
                // gets it and moves the focus.
                w.propagate();
            })
            .capture_action<prim_root::TabPrev>([&](prim_root::TabPrev const&, gui::Window& w, gui::App&) {
                heard.emplace_back(prim_root::TabPrev::name);
                w.propagate();
            });
        for (std::size_t i = 0; i < fields.handles.size(); ++i)
            page.child(fields.field(i));
        return gui::AnyElement(std::move(page));
    });
    using Order = std::vector<std::optional<std::size_t>>;

    EXPECT_EQ(walk(t, window, fields, { "tab", "tab", "tab", "tab" }), (Order { 0, 1, 2, 0 }))
        << "from nothing focused the first, past the last the first again";
    EXPECT_EQ(walk(t, window, fields, { "shift-tab", "shift-tab", "shift-tab" }), (Order { 2, 1, 0 }))
        << "before the first the last";
    // Seven keys were pressed and six are heard. The first Tab came while nothing was focused, so
    // its action did not pass through the page.
    EXPECT_EQ(heard,
        (std::vector<std::string> { "prim_root::Tab", "prim_root::Tab", "prim_root::Tab", "prim_root::TabPrev",
            "prim_root::TabPrev", "prim_root::TabPrev" }))
        << "the keys reach the content as the root's actions (the first Tab had no focus inside it)";

    // Takes the focus away again, to try Shift-Tab from the state the first Tab started in.
    window.blur();
    t.run_until_parked();
    EXPECT_EQ(walk(t, window, fields, { "shift-tab" }), (Order { 2 })) << "from nothing focused the last";

    // The handlers themselves, as a menu dispatches the actions.
    EXPECT_TRUE(window.dispatch_action(prim_root::Tab {}));
    t.run_until_parked();
    // Field 2 had the focus from the Shift-Tab above, so one Tab wraps to field 0, and the TabPrev
    // that follows wraps back to 2.
    EXPECT_EQ(fields.focused(window), 0u);
    EXPECT_TRUE(window.dispatch_action(prim_root::TabPrev {}));
    t.run_until_parked();
    EXPECT_EQ(fields.focused(window), 2u);
}

// Actions can be built from a name and a JSON argument. These two carry no data, so null and an
// object with an unused key have to give the same action.
TEST(RootFocusKeys, BothActionsAreRegisteredAndBuiltWhateverTheArgument)
{
    gui::TestApp t;
    bind_root_keys(t.app());
    auto const& actions = t.app().actions();
    for (auto const& [name, expected] :
        { std::pair<char const*, gui::AnyAction> { "prim_root::Tab", prim_root::Tab {} },
            std::pair<char const*, gui::AnyAction> { "prim_root::TabPrev", prim_root::TabPrev {} } }) {
        SCOPED_TRACE(name);
        for (auto const* argument : { "null", R"({"count": 3})" }) {
            auto const built = actions.build(name, argument);
            // Stops the test before std::get, which would throw if the result held the other
            // alternative.
            ASSERT_TRUE(std::holds_alternative<gui::AnyAction>(built)) << argument;
            EXPECT_EQ(std::get<gui::AnyAction>(built), expected) << argument;
        }
    }
}

// The order ticket's own field cycling: it goes backwards through the ticket's fields.
struct TicketNextField {
    static constexpr std::string_view name = "order_ticket::NextField";
    // The type has no fields, so two of its values are equal whenever they are compared.
    bool operator==(TicketNextField const&) const = default;
};

TEST(RootFocusKeys, AnInnerKeyContextThatBindsTabTakesItInsideItsArea)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    bind_root_keys(t.app());
    // The binding holds only under an element with this key context, so "tab" now has two meanings
    // and the place of the focus decides between them. std::get throws if make did not give a
    // binding.
    t.app().bind_keys({ std::get<gui::KeyBinding>(gui::KeyBinding::make("tab", TicketNextField {}, "OrderTicket")) });
    // Field 0 is outside the ticket, fields 1 to 3 inside it.
    TabFields const fields(4);
    // Counts the ticket's own handler, to tell which of the two bindings took a key.
    int ticket_cycles = 0;
    auto& window = open_rooted_window(t, { 300, 200 }, [&](gui::Window&, gui::App&) {
        auto ticket = gui::div();
        ticket.id("ticket")
            .key_context("OrderTicket")
            .on_action<TicketNextField>([&](TicketNextField const&, gui::Window& w, gui::App&) {
                ++ticket_cycles;
                auto const at = fields.focused(w).value_or(1);
                // Goes 1 to 3, 3 to 2 and 2 to 1. The root's order would go from 1 to 2, so the
                // first step inside the ticket already tells the two apart.
                fields.handles[at == 1 ? 3 : at - 1].focus(w);
            });
        for (std::size_t i = 1; i < 4; ++i)
            ticket.child(fields.field(i));
        return gui::AnyElement(gui::div().id("page").size_full().child(fields.field(0)).child(std::move(ticket)));
    });
    using Order = std::vector<std::optional<std::size_t>>;

    fields.handles[0].focus(window);
    t.run_until_parked();
    // The focus is still on field 0 when the key is pressed, so the root handles it even though
    // the move ends inside the ticket.
    EXPECT_EQ(walk(t, window, fields, { "tab" }), (Order { 1 })) << "outside the ticket the root's order";
    EXPECT_EQ(ticket_cycles, 0);
    EXPECT_EQ(walk(t, window, fields, { "tab", "tab" }), (Order { 3, 2 })) << "inside it the ticket's cycling";
    EXPECT_EQ(ticket_cycles, 2);
    EXPECT_EQ(walk(t, window, fields, { "shift-tab" }), (Order { 1 })) << "the ticket binds no shift-tab";
}

TEST(RootFocusKeys, WithoutATabStopBothKeysLeaveTheFocusAlone)
{
    testing::ThemeGuard theme;
    // Both pages leave Tab without a target: one has nothing that can take focus, the other has an
    // element that can but is left out of the Tab order.
    struct Case {
        char const* what;
        bool focusable_but_no_tab_stop;
    };
    for (auto const& c :
        { Case { "nothing focusable", false }, Case { "one focusable element that is no tab stop", true } }) {
        SCOPED_TRACE(c.what);
        gui::TestApp t;
        bind_root_keys(t.app());
        gui::FocusHandle handle;
        // The handle can still be given the focus; only the walk by keys passes it by.
        handle.tab_stop(false);
        auto& window = open_rooted_window(t, { 300, 200 }, [&](gui::Window&, gui::App&) {
            auto page = gui::div();
            page.id("page").size_full();
            if (c.focusable_but_no_tab_stop)
                page.child(gui::div().id("field").h(gui::px(20)).track_focus(handle));
            return gui::AnyElement(std::move(page));
        });
        for (auto const* key : { "tab", "shift-tab" }) {
            t.press(window, key);
            // Checked after each key, so a focus set by Tab and taken away again by Shift-Tab
            // would not go unseen.
            EXPECT_FALSE(window.focused()) << key;
        }
    }
}

} // namespace
} // namespace kovex::kit
