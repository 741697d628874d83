// The select through the headless harness: its keys, type-to-search, the changes owners make
// from code, the outside press that closes the list without the trigger reopening it, where the
// list goes, the trigger's metrics and looks, and snapshots of a closed and an open select.
#include "kit_harness.h"
#include "layer_probes.h"

#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/painted_bounds.h>
#include <kovex/kit/prim/select/select_dropdown.h>
#include <kovex/kit/prim/select/select_state.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <gmock/gmock.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kovex::kit {
namespace {

using namespace std::chrono_literals;

// Gives texts "Item 0", "Item 1" and so on, so each text carries its own index: a committed "Item
// 4" can only come from row 4. A count of zero gives an empty list.
std::vector<std::string> numbered_items(std::size_t count)
{
    std::vector<std::string> items;
    for (std::size_t i = 0; i < count; ++i)
        items.push_back("Item " + std::to_string(i));
    return items;
}

// The window's root view. It is created before there is a select, so it renders an empty page
// until make() hands it a state, and the fixture changes its fields through update() followed by a
// notify.
struct SelectPage {
    std::optional<gui::Entity<SelectState>> state;
    std::function<Select(Select)> configure;
    gui::Point<gui::Pixels> at { 10, 10 };
    gui::Pixels width { 160 };
    // Not owned: it points at the fixture's vector of the same name, and stays null until make()
    // sets it.
    std::vector<std::string>* passed { nullptr };

    gui::AnyElement render(gui::Window& window, gui::Context<SelectPage>& cx)
    {
        auto page = gui::div();
        page.id("page").size_full().relative();
        // The listener sits on an ancestor of the select, so it records a cancel that the select
        // lets through. That is how the key test tells an Escape used up by an open list from one
        // that travels on.
        page.on_action<prim_select::SelectCancel>(
            [log = passed](prim_select::SelectCancel const&, gui::Window&, gui::App&) {
                if (log)
                    log->push_back("SelectCancel");
            });
        if (state) {
            // The Select is built anew on each render while its state lives in the entity, so
            // configure runs once per render and must give the same result when called again.
            auto select = new_select(*state);
            if (configure)
                select = configure(std::move(select));
            // The box fixes the place and width the select is laid out in, which lets the tests
            // compare the trigger's bounds with the numbers they passed to show().
            auto box = gui::div();
            box.id("box")
                .absolute()
                .left(gui::px(at.x))
                .top(gui::px(at.y))
                .w(gui::px(width))
                .child(std::move(select).into_element(window, cx.app()));
            page.child(std::move(box));
        }
        return gui::AnyElement(std::move(page));
    }
};

class SelectTest : public ::testing::Test {
protected:
    SelectTest()
        : page(t.app().new_entity(SelectPage {}))
        , window(t.open_window({ 400, 400 }, gui::AnyView(page)))
    {
        testing::load_fonts_and_icons(t);
        install_menus(t.app());
        // The rem of the window root at a font scale of 1.
        window.set_rem_size(14);
    }

    // Gives the page a fresh state and may be called again within one test, as the table-driven
    // tests do for each case. It replaces the state and the subscription but leaves committed,
    // passed and the page's configure, place and width as they were.
    void make(std::vector<std::string> items, std::optional<std::size_t> selected, bool searchable = false)
    {
        // The items are moved out of the parameter here, so they must not be read further down in
        // make().
        state = t.app().new_entity<SelectState>([&](gui::Context<SelectState>& cx) {
            auto made = new_select_state(std::move(items), selected, window, cx);
            made.searchable = searchable;
            return made;
        });
        // Records the text of each SelectChanged event and nothing else, so committed stays empty
        // when the choice changes without that event.
        changes = t.app().subscribe<SelectChanged>(
            state, [this](gui::Entity<SelectState>, SelectChanged const& changed, gui::App&) {
                committed.push_back(changed.value);
            });
        page.update(t.app(), [&](SelectPage& shown, gui::Context<SelectPage>& cx) {
            shown.state = state;
            shown.passed = &passed;
            cx.notify();
        });
        // Pending work has to run before returning, because callers go straight on to look up
        // elements that exist only once the page has been drawn with the new state.
        t.run_until_parked();
    }
    // Replaces all three settings at once, so leaving out the place or the width puts the default
    // back instead of keeping the value of an earlier call.
    void show(std::function<Select(Select)> configure, gui::Point<gui::Pixels> at = { 10, 10 }, gui::Pixels width = 160)
    {
        page.update(t.app(), [&](SelectPage& shown, gui::Context<SelectPage>& cx) {
            shown.configure = std::move(configure);
            shown.at = at;
            shown.width = width;
            cx.notify();
        });
        t.run_until_parked();
    }
    void focus()
    {
        // Focuses from code instead of by a click, since a click on the trigger would also open
        // the list and the key tests have to start from a closed one.
        window.focus(read().focus_handle);
        t.run_until_parked();
    }
    // Frame after frame, as a display would draw them, until springs and entrances have settled.
    void settle()
    {
        for (int frame = 0; frame < 60; ++frame)
            t.advance_clock(gui::Window::animation_frame_interval);
    }
    // Runs fn on the state as an owner's code would, with no key or pointer event, then lets its
    // effects finish. Whether observers hear of it is left to fn.
    template<typename F>
    void change(F&& fn)
    {
        state.update(t.app(), [&](SelectState& select, gui::Context<SelectState>& cx) { fn(select, cx); });
        t.run_until_parked();
    }
    // Counts how often the state notifies while act runs. The inner run_until_parked() has to come
    // before the return, as notices are counted only while the local watch is alive.
    int notices_of(std::function<void()> const& act)
    {
        int notices = 0;
        auto watch = t.app().observe(state, [&](gui::Entity<SelectState>, gui::App&) { ++notices; });
        act();
        t.run_until_parked();
        return notices;
    }
    SelectState const& read() { return state.read(t.app()); }
    // Without a trigger on screen this gives empty bounds, so a size check fails with a readable
    // message instead of reading an empty optional.
    gui::Bounds trigger() { return t.bounds(window, "prim-select-trigger").value_or(gui::Bounds {}); }
    std::optional<gui::Bounds> menu() { return menu_bounds_of(read().menu_key, window.id()); }
    std::vector<std::size_t> shown_rows()
    {
        std::vector<std::size_t> rows;
        // Probes by item index, not by position on screen: with "Day" filtered out of three items,
        // the result is {1, 2} and not {0, 1}.
        for (std::size_t i = 0; i < read().items.size(); ++i) {
            if (t.element(window, gui::ElementId("prim-select-item", i)))
                rows.push_back(i);
        }
        return rows;
    }

    // The order of these members matters: page is created from t, and window from both, and
    // members are initialised in the order they are declared.
    gui::TestApp t;
    gui::Entity<SelectPage> page;
    gui::Window& window;
    gui::Entity<SelectState> state;
    gui::Subscription changes;
    std::vector<std::string> committed;
    std::vector<std::string> passed;
};

TEST_F(SelectTest, KeysOpenMoveCommitAndCancelTheList)
{
    // After the keys, highlighted and chosen are item indices, committed lists the texts sent as
    // SelectChanged, and passed lists the cancels that reached the page.
    struct Case {
        std::optional<std::size_t> selected;
        char const* keys;
        bool open;
        std::optional<std::size_t> highlighted;
        std::optional<std::size_t> chosen;
        std::vector<std::string> committed;
        std::vector<std::string> passed;
    };
    using V = std::vector<std::string>;
    auto const none = std::nullopt;
    // The first key opens the list with the highlight on the choice, and later ones move it: from
    // 3, "down down" ends on 4. The highlight stops at both ends, so 0 and 7 stay put. With no
    // choice nothing is highlighted at first; the next Down then takes row 0 and the next Up row
    // 7, while Enter closes without a commit. Escape reaches the page only when the list was
    // already closed.
    for (auto const& c : std::vector<Case> {
             { 3, "down", true, 3, 3, {}, {} },
             { 3, "down down", true, 4, 3, {}, {} },
             { 0, "down up up", true, 0, 0, {}, {} },
             { 7, "down down", true, 7, 7, {}, {} },
             { none, "down down", true, 0, none, {}, {} },
             { none, "up up", true, 7, none, {}, {} },
             { none, "enter enter", false, none, none, {}, {} },
             { 3, "down down enter", false, none, 4, V { "Item 4" }, {} },
             { 3, "escape", false, none, 3, {}, V { "SelectCancel" } },
             { 3, "down down escape", false, none, 3, {}, {} },
         }) {
        SCOPED_TRACE(c.keys);
        // make() does not empty the two logs, so without this the entries of an earlier case would
        // count against the next one.
        committed.clear();
        passed.clear();
        make(numbered_items(8), c.selected);
        focus();
        t.press(window, c.keys);
        EXPECT_EQ(read().open, c.open);
        EXPECT_EQ(read().highlighted, c.highlighted);
        EXPECT_EQ(read().selected, c.chosen);
        EXPECT_EQ(committed, c.committed);
        EXPECT_EQ(passed, c.passed);
        EXPECT_TRUE(read().focus_handle.is_focused(window)) << "the select keeps the keyboard";
    }
}

TEST_F(SelectTest, OpeningScrollsTheChoiceIntoViewAndTheWheelScrollsTheList)
{
    // Choice 30 of 40 lies far below the first screenful, so it can be in view only if opening
    // scrolled to it.
    make(numbered_items(40), 30);
    focus();
    t.press(window, "down");
    auto const list = t.bounds(window, "prim-select-list");
    ASSERT_TRUE(list);
    // With the fixture's rem of 14 pixels, 20 rem is 280 pixels, far less than 40 rows need. The
    // list is therefore held at its greatest height and has to scroll.
    EXPECT_FLOAT_EQ(list->size.height, 280) << "20 rem";
    auto const chosen = t.bounds(window, gui::ElementId("prim-select-item", 30));
    ASSERT_TRUE(chosen);
    EXPECT_GE(chosen->origin.y, list->origin.y);
    // The small allowance absorbs floating-point rounding when the row's bottom edge lies exactly
    // on the list's edge.
    EXPECT_LE(chosen->origin.y + chosen->size.height, list->origin.y + list->size.height + 0.01f);

    auto const before = read().scroll_handle.scroll().offset().y;
    // The offset moves by the wheel's delta with the same sign. The list starts out scrolled to
    // row 30, which leaves room for the whole 60 pixels.
    t.scroll_wheel(window, list->center(), gui::ScrollDelta { gui::ScrollDelta::Unit::Pixels, { 0, 60 } });
    EXPECT_FLOAT_EQ(read().scroll_handle.scroll().offset().y, before + 60);

    // Longer than its panel, the list keeps its bar drawn to show that it scrolls.
    t.advance_clock(std::chrono::seconds(5));
    t.run_until_parked();
    EXPECT_EQ(testing::scroll_thumbs(window, *list, ScrollbarAxis::Vertical).size(), 1U);
}

TEST_F(SelectTest, TypingFiltersASearchableList)
{
    // "GTC" and "Ext" contain a T in different places and cases while "Day" has none, so the
    // expected rows show a match anywhere in the text that ignores case.
    make({ "Day", "GTC", "Ext" }, std::nullopt, true);
    focus();
    t.press(window, "down");
    for (auto const* typed : { "t", "space shift-t space" }) {
        SCOPED_TRACE(typed);
        // Moves the highlight away from the first match before typing. In the second round it goes
        // from 1 to 2, so finding it on 1 afterwards shows that typing put it back.
        t.press(window, "down");
        // Empties the query directly, leaving the list open and the highlight where it is, so each
        // round types into an empty query.
        change([](SelectState& select, gui::Context<SelectState>&) { select.query.clear(); });
        t.press(window, typed);
        EXPECT_EQ(select_visible_indices(read()), (std::vector<std::size_t> { 1, 2 }));
        // The highlight is an index into all items, not into the filtered rows: 1 is "GTC", the
        // first row shown.
        EXPECT_EQ(read().highlighted, 1u);
        EXPECT_EQ(shown_rows(), (std::vector<std::size_t> { 1, 2 })) << "rows keep their items' ids";
    }
    EXPECT_FALSE(t.press(window, "ctrl-a"));
    // The query keeps its spaces and capital as typed, although the filter above matched as if it
    // were "t". That makes three characters, hence three backspaces to empty it.
    EXPECT_EQ(read().query, " T ");
    EXPECT_TRUE(t.press(window, "backspace backspace backspace"));
    EXPECT_EQ(read().query, "");
    EXPECT_FALSE(t.press(window, "backspace")) << "nothing to take back: the key goes on";

    // No item contains a z, so there is no row to highlight and the highlight is cleared instead
    // of staying on a hidden item.
    t.press(window, "z");
    EXPECT_EQ(read().highlighted, std::nullopt);
    EXPECT_TRUE(shown_rows().empty());
    EXPECT_EQ(testing::sprites_of(window, "icons/inbox.svg").size(), 1u) << "only the empty state";
    EXPECT_TRUE(t.press(window, "down")) << "an empty list takes Down but moves nothing";
    EXPECT_EQ(read().highlighted, std::nullopt);
}

TEST_F(SelectTest, ChangesFromCodeNotifyOnlyWhenTheChoiceChanges)
{
    make({ "Day", "GTC", "Ext" }, 1);
    // Each helper makes one change from code and returns the number of notices it caused, so the
    // table can state both the count and the resulting choice.
    auto const choose = [this](std::string value) {
        return notices_of([&] { change([&](auto& select, auto& cx) { select_choose_value(select, value, cx); }); });
    };
    auto const set_index = [this](std::optional<std::size_t> index) {
        return notices_of([&] { change([&](auto& select, auto& cx) { select_set_index(select, index, cx); }); });
    };
    auto const set_items = [this](std::vector<std::string> items) {
        return notices_of(
            [&] { change([&](auto& select, auto& cx) { select_set_items(select, std::move(items), cx); }); });
    };
    struct Case {
        char const* what;
        std::function<int()> act;
        int notices;
        std::optional<std::size_t> chosen;
    };
    // The cases build on one another, starting from "GTC" at index 1, so their order matters. "and
    // again" gives 0 notices only because the case before it already cleared the choice, and index
    // 3 is the first one out of range for three items.
    for (auto const& c : std::vector<Case> {
             { "choose Ext", [&] { return choose("Ext"); }, 1, 2 },
             { "choose a text no item has", [&] { return choose("IOC"); }, 1, std::nullopt },
             { "and again", [&] { return choose("IOC"); }, 0, std::nullopt },
             { "index 0", [&] { return set_index(0); }, 1, 0 },
             { "an index out of range clears", [&] { return set_index(3); }, 1, std::nullopt },
             { "no index again", [&] { return set_index(std::nullopt); }, 0, std::nullopt },
             { "index 1", [&] { return set_index(1); }, 1, 1 },
             { "an equal list",
                 [&] {
                     return set_items({ "Day", "GTC", "Ext" });
                 },
                 0, 1 },
             { "the choice follows its text",
                 [&] {
                     // The choice is "GTC" at index 1; in the new order that text stands at index
                     // 2. The text stays chosen, but the index changes, which counts as one
                     // notice.
                     return set_items({ "Ext", "Day", "GTC" });
                 },
                 1, 2 },
             { "a list without it", [&] { return set_items({ "IOC" }); }, 1, std::nullopt },
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.act(), c.notices);
        EXPECT_EQ(read().selected, c.chosen);
    }
    EXPECT_TRUE(committed.empty()) << "changes from code are no commits";
}

TEST_F(SelectTest, AClickOnAnItemCommitsItAndClosesTheList)
{
    make(numbered_items(5), 1);
    // The click both opens the list and gives the select the focus, which no earlier step of this
    // test has done.
    t.click(window, "prim-select-trigger");
    ASSERT_TRUE(read().open);
    EXPECT_TRUE(read().focus_handle.is_focused(window));
    ASSERT_TRUE(menu());
    t.click(window, gui::ElementId("prim-select-item", 3));
    EXPECT_FALSE(read().open);
    EXPECT_EQ(read().selected, 3u);
    EXPECT_EQ(committed, (std::vector<std::string> { "Item 3" }));
    EXPECT_TRUE(read().focus_handle.is_focused(window));
    EXPECT_FALSE(menu()) << "a closed list leaves no bounds behind";
}

TEST_F(SelectTest, APressOutsideClosesTheListAndTheTriggerIgnoresAClickWithin700Ms)
{
    struct Case {
        gui::Duration delay;
        bool reopens;
    };
    // Inside the 400 by 400 window, but well to the right of the trigger and its list, which end
    // at x 170.
    gui::Point<gui::Pixels> const elsewhere { 350, 350 };
    // The limit itself is on the reopening side: a click 699 ms after the press is ignored, one at
    // 700 ms opens the list.
    for (auto const& c : std::vector<Case> { { 0ms, false }, { 699ms, false }, { 700ms, true } }) {
        SCOPED_TRACE(std::chrono::duration_cast<std::chrono::milliseconds>(c.delay).count());
        make(numbered_items(5), 1);
        t.click(window, "prim-select-trigger");
        ASSERT_TRUE(read().open);
        // Press and release are sent apart so that the check between them shows the list closing
        // on the press, before there is a complete click.
        t.mouse_down(window, elsewhere);
        EXPECT_FALSE(read().open) << "the press alone closes it";
        t.mouse_up(window, elsewhere);
        t.advance_clock(c.delay);
        t.click(window, "prim-select-trigger");
        EXPECT_EQ(read().open, c.reopens);
    }

    // A press on the trigger of the open list: it closes it, and its release does not reopen it.
    make(numbered_items(5), 1);
    t.click(window, "prim-select-trigger");
    auto const on_trigger = trigger().center();
    t.mouse_down(window, on_trigger);
    EXPECT_FALSE(read().open);
    // The button is held for 100 ms, still within the 700 ms, so the release completes a click
    // that must be ignored.
    t.advance_clock(100ms);
    t.mouse_up(window, on_trigger);
    EXPECT_FALSE(read().open);
    // The clock still stands 100 ms after the press that closed the list. This click opens it all
    // the same, so the ignoring ends with the one release it swallowed and does not run on for the
    // full 700 ms.
    t.click(window, "prim-select-trigger");
    EXPECT_TRUE(read().open) << "the next click opens it";
    // Inside the list nothing closes.
    t.mouse_down(window, t.bounds(window, gui::ElementId("prim-select-item", 0))->center());
    EXPECT_TRUE(read().open);
}

TEST_F(SelectTest, TheListOpensUnderTheTriggerAndStaysInsideTheWindow)
{
    struct Case {
        char const* where;
        gui::Point<gui::Pixels> at;
        gui::Pixels width;
        // None leaves the list as wide as the trigger.
        std::optional<gui::Pixels> menu_width;
        // Of the list's panel; none: under the trigger, as wide as it.
        std::optional<gui::Pixels> left;
        std::optional<gui::Pixels> bottom;
    };
    // The list keeps 8 pixels from the window's edges. From x 300 a 260 wide list would end at
    // 560, so it moves left to 400 - 8 - 260 = 132. A trigger at y 360 with a height of 28 ends at
    // 388, so the list is pushed up until its bottom is at 392 and covers the trigger.
    for (auto const& c : std::vector<Case> {
             { "room enough", { 10, 10 }, 160, std::nullopt, std::nullopt, std::nullopt },
             { "a set width", { 10, 10 }, 100, 260, std::nullopt, std::nullopt },
             { "at the right edge", { 300, 10 }, 90, 260, 400 - 8 - 260, std::nullopt },
             { "at the bottom edge", { 10, 360 }, 160, std::nullopt, std::nullopt, 400 - 8 },
         }) {
        SCOPED_TRACE(c.where);
        make(numbered_items(5), 1);
        // The width is captured by value because the page keeps this function and calls it again
        // on later renders.
        show(
            [menu_width = c.menu_width](Select select) {
                if (menu_width)
                    select.with_menu_width(gui::px(*menu_width));
                return select;
            },
            c.at, c.width);
        t.click(window, "prim-select-trigger");
        // The panel is measured only after its entrance has run, when its bounds are final.
        settle();
        auto const panel = menu();
        ASSERT_TRUE(panel);
        auto const under = trigger();
        EXPECT_FLOAT_EQ(under.size.width, c.width);
        EXPECT_FLOAT_EQ(panel->size.width, c.menu_width.value_or(c.width)) << "the trigger's width, border included";
        EXPECT_FLOAT_EQ(panel->origin.x, c.left.value_or(c.at.x));
        // Under a trigger at y 10 and 28 high, the panel starts at 10 + 28 + 5.25 = 43.25. At the
        // bottom edge that gap cannot be kept, so the bottom is checked instead.
        if (c.bottom)
            EXPECT_FLOAT_EQ(panel->origin.y + panel->size.height, *c.bottom);
        else
            EXPECT_FLOAT_EQ(panel->origin.y, under.origin.y + under.size.height + 5.25f);
    }
}

TEST_F(SelectTest, TheTriggerTakesItsHeightPaddingAndTextFromTheSize)
{
    struct Case {
        char const* what;
        std::function<Select(Select)> configure;
        gui::Pixels height, padding, text;
    };
    // Height and padding follow select_size(), while the text follows config.size. Calling
    // select_size() with Lg gives 40, 24 and the usual 12.25 text; setting config.size to Lg
    // directly keeps 28 and 10.5 but enlarges the text to 14.
    for (auto const& c : std::vector<Case> {
             { "new_select", [](Select select) { return select; }, 28, 10.5f, 12.25f },
             { "Xs", [](Select select) { return select_size(std::move(select), ControlSize::Xs); }, 24, 8, 12.25f },
             { "Lg", [](Select select) { return select_size(std::move(select), ControlSize::Lg); }, 40, 24, 12.25f },
             { "Lg set directly",
                 [](Select select) {
                     select.config.size = ControlSize::Lg;
                     return select;
                 },
                 28, 10.5f, 14 },
         }) {
        SCOPED_TRACE(c.what);
        make(numbered_items(3), 0);
        show(c.configure);
        auto const* shown = t.element(window, "prim-select-trigger");
        ASSERT_TRUE(shown);
        EXPECT_FLOAT_EQ(shown->bounds.size.height, c.height);
        // The style may hold rem lengths, so they are resolved with 14, the same rem the fixture
        // gives the window.
        EXPECT_FLOAT_EQ(shown->style.padding.left.absolute().to_pixels(14), c.padding);
        EXPECT_FLOAT_EQ(shown->style.padding.right.absolute().to_pixels(14), c.padding);
        EXPECT_FLOAT_EQ(shown->text_style.font_size.to_pixels(14), c.text);
    }
}

TEST_F(SelectTest, WithoutAChoiceThePlaceholderShowsMutedAndALongChoiceKeepsTheChevronInView)
{
    testing::ThemeGuard theme;
    make({ "Day", "A time in force whose name runs far past the trigger" }, std::nullopt);
    auto const muted = theme_color(&ThemePalette::text_muted, t.app());
    std::size_t runs = 0;
    // A closed select without a choice is all there is on the page, so every glyph run in the
    // scene belongs to the placeholder. The count makes sure the colour check did not pass merely
    // because no text was drawn.
    for (auto const& primitive : window.scene().primitives) {
        if (auto const* run = std::get_if<gui::GlyphRun>(&primitive.kind)) {
            ++runs;
            EXPECT_EQ(run->color, muted);
        }
    }
    EXPECT_GT(runs, 0u) << "\"Select\u2026\"";

    change([](auto& select, auto& cx) { select_set_index(select, 1, cx); });
    auto const chevrons = testing::sprites_of(window, "icons/chevron-down.svg");
    ASSERT_EQ(chevrons.size(), 1u);
    auto const box = trigger();
    // The chevron has to end before the trigger's right padding of 10.5 begins. With the trigger's
    // right edge at 170, that is 159.5 at most, however long the text is.
    EXPECT_LE(chevrons[0].bounds.origin.x + chevrons[0].bounds.size.width, box.origin.x + box.size.width - 10.5f);
}

TEST_F(SelectTest, ADisabledSelectIsFadedNeitherFocusedNorOpenedAndClosesItsOpenList)
{
    make(numbered_items(3), 0);
    t.click(window, "prim-select-trigger");
    ASSERT_TRUE(read().open);
    // The select is disabled while its list is open, through a new render and not through the
    // state, so the closing has to follow from drawing it disabled.
    show([](Select select) { return select.with_disabled(true); });
    EXPECT_FALSE(read().open) << "closed from the next frame on";
    EXPECT_FALSE(menu());
    auto const* shown = t.element(window, "prim-select-trigger");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->style.opacity, 0.5f);
    EXPECT_EQ(testing::background_of(shown), theme_color(&ThemePalette::input_border, t.app()).opacity(0.8f));

    // Drops the focus the first click gave, so that a focused select after focus_next() could only
    // mean that it is still a tab stop.
    window.blur();
    window.focus_next();
    t.run_until_parked();
    EXPECT_FALSE(read().focus_handle.is_focused(window)) << "no tab stop";
    t.mouse_move(window, trigger().center());
    EXPECT_NE(window.cursor_style(), gui::CursorStyle::PointingHand);
    t.click(window, "prim-select-trigger");
    EXPECT_FALSE(read().open);
}

TEST_F(SelectTest, TheBorderTurnsToTheFocusRingWhileFocusedOrOpenAndTheListClosesOnBlur)
{
    testing::ThemeGuard theme;
    make(numbered_items(3), 0);
    // Looks the element up at each call, since the border changes from frame to frame and an
    // earlier result would be out of date.
    auto const border = [&] { return t.element(window, "prim-select-trigger")->style.border_color.value(); };
    // Compares saturation, lightness and alpha within 0.001, which leaves room for an animated
    // colour that stops just short of its target. Hue is not compared.
    auto const near = [](gui::Hsla a, gui::Hsla b) {
        return std::abs(a.s - b.s) < 1e-3f && std::abs(a.l - b.l) < 1e-3f && std::abs(a.a - b.a) < 1e-3f;
    };
    auto const rest = theme_color(&ThemePalette::input_border, t.app());
    auto const ring = theme_color(&ThemePalette::focus_ring, t.app());
    EXPECT_TRUE(near(border(), rest));
    window.focus_next();
    settle();
    EXPECT_TRUE(read().focus_handle.is_focused(window)) << "a tab stop";
    EXPECT_TRUE(near(border(), ring));
    t.press(window, "down");
    ASSERT_TRUE(read().open);
    // Takes the focus away without a key or an outside press, so the list can close only because
    // of the blur.
    window.blur();
    t.run_until_parked();
    EXPECT_FALSE(read().open) << "closed when the focus left";
    settle();
    EXPECT_TRUE(near(border(), rest));
}

TEST_F(SelectTest, OnlyTheChosenRowShowsItsCheckMarkAndTheHighlightedRowIsFilled)
{
    make(numbered_items(5), 2);
    focus();
    // The first Down opens the list on the choice, row 2, and the second moves the highlight to
    // row 3. With the two on different rows, the check mark and the fill can be told apart.
    t.press(window, "down down");
    settle();
    auto const checks = testing::sprites_of(window, "icons/check.svg");
    ASSERT_EQ(checks.size(), 1u);
    auto const chosen = t.bounds(window, gui::ElementId("prim-select-item", 2)).value();
    EXPECT_TRUE(chosen.contains(checks[0].bounds.center()));
    EXPECT_EQ(testing::background_of(t.element(window, gui::ElementId("prim-select-item", 3))),
        theme_color(&ThemePalette::hover_bg, t.app()));
    // Being chosen gives a row its check mark but no background; the fill belongs to the highlight
    // alone.
    EXPECT_EQ(testing::background_of(t.element(window, gui::ElementId("prim-select-item", 2))), std::nullopt);
}

// The select a snapshot's App shows, once it is made.
struct ShownSelect {
    // Kept as a global because the callback that draws the snapshot is handed just the window and
    // the app, and has no other way to reach a state made in the setup callback.
    gui::Entity<SelectState> state;
};

TEST(SelectLooks, ClosedAndOpenAsKeptInALightAndADarkPreset)
{
    // The open picture is taller, 190 against 60, to leave room for the list under the trigger.
    for (bool const open : { false, true }) {
        testing::expect_light_and_dark_snapshots(
            open ? "select-open" : "select-closed", { 200, open ? 190.0f : 60.0f },
            [open](gui::TestApp& t, gui::Window& window) {
                t.app().set_global(ShownSelect { t.app().new_entity<SelectState>([&](gui::Context<SelectState>& cx) {
                    return new_select_state({ "Day", "GTC", "IOC", "FOK", "Ext" }, 1, window, cx);
                }) });
                // Asks for a new frame now that the global is set; a page drawn before that has no
                // select on it.
                window.refresh();
                t.run_until_parked();
                if (open) {
                    t.click(window, "prim-select-trigger");
                    // Goes to the list the click has just opened, so the picture includes a
                    // highlight placed by the keyboard.
                    t.press(window, "down");
                }
                // The same 60 frames as the fixture's settle(), which a plain TEST cannot call, so
                // the picture is taken after the animations and not in the middle of one.
                for (int frame = 0; frame < 60; ++frame)
                    t.advance_clock(gui::Window::animation_frame_interval);
            },
            [](gui::Window& window, gui::App& app) {
                auto page = gui::div();
                page.id("page").size_full().p(gui::px(12));
                // The global may not be there yet when the page is drawn, in which case the page
                // stays empty.
                if (auto const* shown = app.try_global<ShownSelect>()) {
                    auto box = gui::div();
                    box.w(gui::px(150)).child(new_select(shown->state).into_element(window, app));
                    page.child(std::move(box));
                }
                return gui::AnyElement(std::move(page));
            });
    }
}

} // namespace
} // namespace kovex::kit
