// The text_input actions through their default keys: moves and selections, line feeds and Enter
// by field kind, Escape ending a composition, and what a field passes on to enclosing elements.
#include <kovex/kit/prim/input/input_actions.h>

#include <gui/elements/div.h>
#include <gui/test.h>

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace kovex::kit {
namespace {

using ::testing::ElementsAre;

// A focused field inside an element that hears what the field passes on.
class ActionsTest : public ::testing::Test {
protected:
    // Builds the fixture in two steps, since the input state needs a window and the window draws
    // before the state exists. The first frame therefore shows the outer element alone. Once the
    // state is made, the refresh draws the field, which ties its focus handle to an element, and
    // only then is it focused.
    ActionsTest()
    {
        bind_text_input_keys(t.app());
        window = &t.draw({ 200, 100 }, [this] {
            auto outer = gui::div();
            outer.size_full()
                .on_action<text_input::MoveUp>(
                    [this](text_input::MoveUp const&, gui::Window&, gui::App&) { passed.push_back("MoveUp"); })
                .on_action<text_input::Enter>(
                    [this](text_input::Enter const&, gui::Window&, gui::App&) { passed.push_back("Enter"); })
                .on_action<text_input::Escape>(
                    [this](text_input::Escape const&, gui::Window&, gui::App&) { passed.push_back("Escape"); });
            // Empty during the first draw; the callback reads the member anew on each frame, so
            // the field appears with the next one.
            if (state) {
                auto field = gui::div();
                field.id("field")
                    .w(gui::px(100))
                    .h(gui::px(20))
                    .key_context("TextInput")
                    .track_focus(state->read(t.app()).focus_handle);
                register_text_input_handlers(field, *state, true);
                outer.child(std::move(field));
            }
            return gui::AnyElement(std::move(outer));
        });
        state = t.app().new_entity<InputState>(
            [this](gui::Context<InputState>& cx) { return new_input_state(*window, cx); });
        // Each Enter event is logged as its modifiers: an empty string for a plain Enter,
        // "secondary" for ctrl-enter, "shift" for shift-enter. The subscription is kept in a
        // member so that it lasts as long as the test.
        events = t.app().subscribe(*state, [this](gui::Entity<InputState>, InputEvent const& event, gui::App&) {
            if (auto const* enter = std::get_if<input_event::PressEnter>(&event))
                presses.push_back(std::string(enter->secondary ? "secondary" : "") + (enter->shift ? "shift" : ""));
        });
        window->refresh();
        t.run_until_parked();
        state->read(t.app()).focus_handle.focus(*window);
        t.run_until_parked();
    }
    // Rows and the submit flag go back to their defaults unless given, so a later call in the same
    // test does not inherit them from an earlier one.
    void set(std::string_view text, std::size_t rows = 1, bool submit = false)
    {
        state->update(t.app(), [&](InputState& input, gui::Context<InputState>&) {
            input = with_rows(std::move(input), rows);
            input.submit_on_enter = submit;
            set_input_text(input, text);
        });
    }
    InputState const& read() { return state->read(t.app()); }

    // Declared ahead of the entity and the subscription, so those are released while the app still
    // exists.
    gui::TestApp t;
    gui::Window* window { nullptr };
    std::optional<gui::Entity<InputState>> state;
    gui::Subscription events;
    std::vector<std::string> passed;
    std::vector<std::string> presses;
};

TEST_F(ActionsTest, UpAndDownLeaveASingleLineToItsContainerAndMoveBetweenLines)
{
    set("abc");
    t.press(*window, "up");
    EXPECT_EQ(read().cursor(), 3u);
    EXPECT_THAT(passed, ElementsAre("MoveUp"));

    set("ab\ncd", 3);
    // In "ab\ncd" the second line starts at byte 3. The caret goes from 0 to 3, right to 4, and
    // back up in column 1 to offset 1.
    t.press(*window, "down");
    t.press(*window, "right");
    EXPECT_EQ(read().cursor(), 4u) << "column 0 of the second line, then one right";
    t.press(*window, "up");
    EXPECT_EQ(read().cursor(), 1u);
    EXPECT_THAT(passed, ElementsAre("MoveUp")) << "the multi-line field kept it";
    t.press(*window, "shift-end");
    // The line feed is byte 2, so the selection stops in front of it.
    EXPECT_EQ(read().selected_range, (ByteRange { 1, 2 }));
}

TEST_F(ActionsTest, EnterIsReportedEveryTimeAndInsertsALineFeedOnlyWhereItShould)
{
    set("one");
    t.press(*window, "enter");
    t.press(*window, "ctrl-enter");
    EXPECT_EQ(read().text, "one");
    EXPECT_THAT(presses, ElementsAre("", "secondary"));
    EXPECT_THAT(passed, ElementsAre("Enter", "Enter")) << "a single line passes it on";

    // Both logs are emptied so the next lists hold the message box's presses alone.
    passed.clear();
    presses.clear();
    set("", 3, true);
    t.press(*window, "enter");
    EXPECT_EQ(read().text, "") << "Enter submits the message box";
    t.press(*window, "shift-enter");
    EXPECT_EQ(read().text, "\n");
    EXPECT_THAT(presses, ElementsAre("", "shift"));
    // Still a single entry: the plain Enter went on to the container, while the shift-enter that
    // inserted a line feed was kept by the field.
    EXPECT_THAT(passed, ElementsAre("Enter"));

    set("ab", 3);
    // Puts the caret behind "ab", so the line feed is appended and not inserted in front.
    state->update(t.app(), [](InputState& input, gui::Context<InputState>&) { input.selected_range = { 2, 2 }; });
    t.press(*window, "enter");
    EXPECT_EQ(read().text, "ab\n");
    // The earlier shift-enter was an edit too, so a count of 1 also shows that set() leaves no old
    // history behind.
    EXPECT_EQ(read().undo_stack.size(), 1u) << "a step of its own";
}

TEST_F(ActionsTest, EscapeEndsACompositionKeepingItsTextAndGoesOn)
{
    set("kana");
    state->update(t.app(), [](InputState& input, gui::Context<InputState>&) {
        // The composition is marked directly on the state, over all four bytes, without an input
        // method.
        input.marked_range = ByteRange { 0, 4 };
    });
    t.press(*window, "escape");
    EXPECT_FALSE(read().marked_range);
    EXPECT_EQ(read().text, "kana");
    EXPECT_THAT(passed, ElementsAre("Escape"));
}

TEST_F(ActionsTest, ShiftedDeletionsAreDeletionsAndUndoRestores)
{
    set("abc");
    t.press(*window, "shift-backspace");
    EXPECT_EQ(read().text, "ab");
    t.press(*window, "ctrl-a");
    t.press(*window, "ctrl-x");
    EXPECT_EQ(read().text, "");
    EXPECT_EQ(t.app().read_from_clipboard(), "ab");
    t.press(*window, "ctrl-z");
    EXPECT_EQ(read().text, "ab");
    t.press(*window, "ctrl-v");
    // Undo brought back the selection along with the text. With a mere caret at the end the paste
    // would have given "abab".
    EXPECT_EQ(read().text, "ab") << "pasted over the restored selection";
}

TEST(TextInputActions, EnterCannotBeBuiltFromAConfigurationValue)
{
    gui::TestApp t;
    bind_text_input_keys(t.app());
    auto const built = t.app().actions().build("text_input::Enter", "{}");
    ASSERT_TRUE(std::holds_alternative<gui::ActionError>(built));
    EXPECT_EQ(std::get<gui::ActionError>(built).message, "text_input::Enter cannot be built from JSON");
    // Undo builds even from an unrelated number, so the refusal above belongs to Enter and not to
    // the registry as a whole.
    EXPECT_TRUE(std::holds_alternative<gui::AnyAction>(t.app().actions().build("text_input::Undo", "42")));
}

} // namespace
} // namespace kovex::kit
