// The editable text state of a field: programmatic setters, the guarded edit with upper-casing,
// newline rules and validation, the undo history and its merging, focus events and the caret
// blink, through the headless harness on a driven clock.
#include <kovex/kit/prim/input/input_editing.h>
#include <kovex/kit/prim/input/input_method.h>
#include <kovex/kit/prim/input/input_state.h>

#include <gui/elements/div.h>
#include <gui/test.h>

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace kovex::kit {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

// The last return takes whatever is not one of the three kinds above, so a further kind of event
// would also be recorded as PressEnter.
std::string event_name(InputEvent const& event)
{
    if (std::holds_alternative<input_event::Change>(event))
        return "Change";
    if (std::holds_alternative<input_event::Focus>(event))
        return "Focus";
    if (std::holds_alternative<input_event::Blur>(event))
        return "Blur";
    return "PressEnter";
}

// One field in a window, with what it emitted.
class Field {
public:
    // The window comes first because new_input_state needs one, so its first frame runs while
    // state is still empty, which the check in the lambda allows for. The refresh at the end draws
    // again, now with an element that tracks the field's focus handle, so that the tests can focus
    // and blur it.
    explicit Field(gui::TestApp& t)
        : m_t(t)
        , window(t.draw({ 200, 100 }, [this] {
            auto page = gui::div();
            page.size_full();
            if (state)
                page.child(gui::div()
                               .id("field")
                               .w(gui::px(100))
                               .h(gui::px(20))
                               .track_focus(state->read(m_t.app()).focus_handle));
            return gui::AnyElement(std::move(page));
        }))
    {
        state
            = t.app().new_entity<InputState>([&](gui::Context<InputState>& cx) { return new_input_state(window, cx); });
        events = t.app().subscribe(*state,
            [this](gui::Entity<InputState>, InputEvent const& event, gui::App&) { seen.push_back(event_name(event)); });
        window.refresh();
        t.run_until_parked();
    }

    // Runs fn inside an update of the entity and passes on its result, so a test can check what an
    // edit returned. It does not run parked work: tests that look at focus events or notices call
    // run_until_parked afterwards.
    template<typename F>
    auto with(F fn)
    {
        return state->update(m_t.app(), [&](InputState& input, gui::Context<InputState>& cx) { return fn(input, cx); });
    }
    InputState const& read() const { return state->read(m_t.app()); }
    // Inserts at the caret over an empty range, so nothing is replaced, and several letters go in
    // as one edit. False means the edit did not happen: the validator refused it or there was
    // nothing to insert.
    bool type(std::string_view text)
    {
        return with([&](InputState& input, gui::Context<InputState>& cx) {
            auto const caret = input.cursor();
            return edit_range(input, caret, caret, text, EditKind::Typing, window, cx);
        });
    }
    // Answers false once no step is left, which is what stops the loop that counts the undo steps.
    bool undo()
    {
        return with([&](InputState& input, gui::Context<InputState>& cx) { return undo_input(input, window, cx); });
    }
    bool redo()
    {
        return with([&](InputState& input, gui::Context<InputState>& cx) { return redo_input(input, window, cx); });
    }

private:
    gui::TestApp& m_t;

public:
    // Declared before the window, whose first frame already reads them.
    std::optional<gui::Entity<InputState>> state;
    gui::Subscription events;
    std::vector<std::string> seen;
    gui::Window& window;
};

TEST(InputState, ProgrammaticTextFollowsTheNewlineRulesAndEmitsNothing)
{
    gui::TestApp t;
    Field field(t);
    field.with([](InputState& input, gui::Context<InputState>&) { set_input_text(input, "a\nb"); });
    EXPECT_EQ(field.read().text, "a b");
    EXPECT_EQ(field.read().selected_range, (ByteRange { 3, 3 })) << "the caret at the end of a single line";
    field.with([](InputState& input, gui::Context<InputState>&) {
        input = with_rows(std::move(input), 3);
        // Six bytes become five: the pair \r\n turns into one feed, and the lone \r into another.
        set_input_text(input, "a\r\nb\rc");
    });
    EXPECT_TRUE(field.read().multi_line);
    EXPECT_EQ(field.read().text, "a\nb\nc");
    EXPECT_EQ(field.read().cursor(), 0u) << "at the start of several lines";
    // Going back to a single line rewrites the text already held, feeds to spaces, and moves the
    // caret from 0 to the end at 5.
    field.with([](InputState& input, gui::Context<InputState>&) { set_multi_line(input, false); });
    EXPECT_EQ(field.read().text, "a b c");
    EXPECT_EQ(field.read().cursor(), 5u);
    EXPECT_EQ(with_rows(InputState {}, 0).rows, 1u);
    EXPECT_TRUE(field.seen.empty());
}

TEST(InputState, SettersActOnlyOnAChangeAndClearingEmptiesTheHistories)
{
    gui::TestApp t;
    Field field(t);
    int notices = 0;
    auto watch = t.app().observe(*field.state, [&](gui::Entity<InputState>, gui::App&) { ++notices; });
    field.with([](InputState& input, gui::Context<InputState>& cx) { set_input_text_if_changed(input, "", cx); });
    t.run_until_parked();
    EXPECT_EQ(notices, 0);

    field.type("ab");
    field.with([](InputState& input, gui::Context<InputState>&) { input.marked_range = ByteRange { 0, 2 }; });
    field.with([](InputState& input, gui::Context<InputState>& cx) { set_input_text_if_changed(input, "ab", cx); });
    EXPECT_FALSE(field.read().marked_range) << "the same text, but the composition goes";
    field.with([](InputState& input, gui::Context<InputState>& cx) {
        input.scroll_offset = { 12, 0 };
        clear_input(input, cx);
    });
    EXPECT_EQ(field.read().text, "");
    EXPECT_TRUE(field.read().undo_stack.empty());
    EXPECT_EQ(field.read().scroll_offset, (gui::Point<gui::Pixels> { 0, 0 }));
    EXPECT_FALSE(field.undo()) << "a clear is not undone";
}

TEST(InputState, KeystrokesUnderASecondApartAreOneUndoStepAndTheHistoryKeepsTwoHundred)
{
    gui::TestApp t;
    Field field(t);
    // The letters go in at 0, 900 and 1800 ms. The third comes more than a second after the first
    // and still joins the step, so the gap is measured from the latest keystroke, not from the
    // start of the step.
    for (auto const* letter : { "a", "b", "c" }) {
        field.type(letter);
        t.advance_clock(900ms);
    }
    ASSERT_EQ(field.read().undo_stack.size(), 1u);
    EXPECT_TRUE(field.undo());
    EXPECT_EQ(field.read().text, "");
    EXPECT_EQ(field.read().cursor(), 0u);
    EXPECT_TRUE(field.redo());
    EXPECT_EQ(field.read().text, "abc");
    EXPECT_EQ(field.read().cursor(), 3u);

    // A pause, another kind, and a blur each start a new step.
    t.advance_clock(1100ms);
    field.type("d");
    // Takes out the d just typed, bytes 3 to 4. No time has passed, but an edit of another kind
    // does not join the typing step. The four steps counted below are abc, d, this deletion and e.
    field.with([&](InputState& input, gui::Context<InputState>& cx) {
        return edit_range(input, 3, 4, "", EditKind::Delete, field.window, cx);
    });
    field.with([](InputState& input, gui::Context<InputState>&) { close_undo_step(input); });
    field.type("e");
    EXPECT_EQ(field.read().undo_stack.size(), 4u);

    // The two seconds before each x make it a step of its own. With the four already there, 205
    // steps are recorded, of which 200 can be undone.
    for (int i = 0; i < 201; ++i) {
        t.advance_clock(2s);
        field.type("x");
    }
    int undone = 0;
    while (field.undo())
        ++undone;
    EXPECT_EQ(undone, 200);
    field.type("y");
    EXPECT_FALSE(field.redo()) << "a new step empties the redo history";
}

TEST(InputState, TheGuardedEditUpperCasesNormalisesValidatesAndSkipsNoOps)
{
    gui::TestApp t;
    Field field(t);
    field.with([](InputState& input, gui::Context<InputState>&) { input.uppercase = true; });
    field.type("\xC3\x9F"); // ß
    EXPECT_EQ(field.read().text, "SS");
    EXPECT_EQ(field.read().cursor(), 2u);

    field.with([](InputState& input, gui::Context<InputState>& cx) {
        input.uppercase = false;
        clear_input(input, cx);
        input.validator = [](std::string_view candidate, gui::App&) {
            return candidate.find_first_not_of("0123456789") == std::string_view::npos;
        };
    });
    field.type("12");
    field.seen.clear();
    EXPECT_FALSE(field.type("a")) << "refused";
    EXPECT_TRUE(field.seen.empty());
    // set_input_text does not ask the validator, which is how a1 gets in. Since the text held is
    // already one the validator refuses, the edit that follows is let through.
    field.with([](InputState& input, gui::Context<InputState>&) { set_input_text(input, "a1"); });
    EXPECT_TRUE(field.type("b")) << "a field already holding a refused text can still be edited";
    // Unlike clear_input, this way of clearing is recorded as a step, so the undo after it has
    // something to bring back.
    EXPECT_TRUE(field.with([&](InputState& input, gui::Context<InputState>& cx) {
        return clear_text_undoable(input, field.window, cx);
    })) << "emptying is never refused";
    EXPECT_TRUE(field.undo());

    EXPECT_FALSE(field.type("")) << "nothing inserted at the caret";
    field.with([](InputState& input, gui::Context<InputState>&) {
        input.validator = nullptr;
        set_input_text(input, "q");
    });
    field.seen.clear();
    // Replacing q with q counts as a successful edit and emits Change, but there is no difference
    // for an undo to restore, so no step is recorded.
    EXPECT_TRUE(field.with([&](InputState& input, gui::Context<InputState>& cx) {
        return edit_range(input, 0, 1, "q", EditKind::Typing, field.window, cx);
    }));
    EXPECT_THAT(field.seen, ElementsAre("Change"));
    EXPECT_TRUE(field.read().undo_stack.empty()) << "the same text records no step";

    field.with([](InputState& input, gui::Context<InputState>&) { set_input_text(input, ""); });
    // The pair \r\n becomes one space, not one for each of its two bytes, so an edit follows the
    // same newline rules as the setter.
    field.with([&](InputState& input, gui::Context<InputState>& cx) {
        return edit_range(input, 0, 0, "a\r\nb", EditKind::Other, field.window, cx);
    });
    EXPECT_EQ(field.read().text, "a b") << "a paste into a single line";

    field.with([](InputState& input, gui::Context<InputState>&) {
        set_multi_line(input, true);
        set_input_text(input, "");
    });
    field.with([&](InputState& input, gui::Context<InputState>& cx) {
        return edit_range(input, 0, 0, "a\r\nb", EditKind::Other, field.window, cx);
    });
    EXPECT_EQ(field.read().text, "a\nb") << "a paste into a multi-line field";
}

TEST(InputState, ARefusalHoldsForTheTypingRunUntilTheFieldIsLeftClearedPastedOverOrSet)
{
    enum class End { Left, Cleared, Pasted, Set, SetToTheSameText };
    // Each ending gets a fresh app and field, so no refusal carries over to the next case. The
    // enum's number in the messages tells which ending failed.
    for (auto const end : { End::Left, End::Cleared, End::Pasted, End::Set, End::SetToTheSameText }) {
        auto const how = static_cast<int>(end);
        gui::TestApp t;
        Field field(t);
        field.with([&](InputState& input, gui::Context<InputState>&) {
            input.validator = [](std::string_view candidate, gui::App&) {
                return candidate.find_first_not_of("0123456789") == std::string_view::npos;
            };
            focus_input(input, field.window);
        });
        t.run_until_parked();
        EXPECT_FALSE(field.read().refused_in_run) << how;
        EXPECT_FALSE(field.type(",")) << "refused in the empty field";
        EXPECT_TRUE(refused_in_typing_run(field.read())) << how;
        // The run mixes refusals with accepted keys: 12 is taken, the comma refused, 5 taken. An
        // accepted key does not lower the flag; only the end of the run does.
        field.type("12");
        EXPECT_FALSE(field.type(","));
        EXPECT_TRUE(field.type("5"));
        EXPECT_EQ(field.read().text, "125");
        EXPECT_TRUE(refused_in_typing_run(field.read())) << "keys taken after a refusal keep it: " << how;

        switch (end) {
        case End::Left: field.window.blur(); break;
        case End::Cleared:
            field.with([&](InputState& input, gui::Context<InputState>& cx) {
                return clear_text_undoable(input, field.window, cx);
            });
            break;
        case End::Pasted:
            t.app().write_to_clipboard("7");
            field.with(
                [&](InputState& input, gui::Context<InputState>& cx) { paste_clipboard(input, field.window, cx); });
            break;
        case End::Set:
            field.with(
                [](InputState& input, gui::Context<InputState>& cx) { set_input_text_if_changed(input, "9", cx); });
            break;
        case End::SetToTheSameText:
            field.with([](InputState& input, gui::Context<InputState>& cx) {
                // The run is ended by hand before a set that leaves 125 in place. The text is
                // passed as its own copy, so the argument does not point into the string held by
                // the field.
                end_typing_run(input);
                set_input_text_if_changed(input, std::string(input.text), cx);
            });
            break;
        }
        t.run_until_parked();
        EXPECT_FALSE(refused_in_typing_run(field.read())) << how;
        // Each ending leaves only digits or nothing in the field. That matters here: a field
        // already holding a refused text would accept the x, and no new refusal would be recorded.
        EXPECT_FALSE(field.type("x")) << how;
        EXPECT_TRUE(refused_in_typing_run(field.read())) << "a refusal of the next run: " << how;
    }
}

TEST(InputState, APasswordKeepsNoHistory)
{
    gui::TestApp t;
    Field field(t);
    field.with([](InputState& input, gui::Context<InputState>&) { input.masked = true; });
    field.type("secret");
    EXPECT_TRUE(field.read().undo_stack.empty());
    EXPECT_FALSE(field.undo());

    // A field masked after it was typed into forgets its steps once it is left.
    field.with([](InputState& input, gui::Context<InputState>&) { input.masked = false; });
    field.with([&](InputState& input, gui::Context<InputState>&) { focus_input(input, field.window); });
    t.run_until_parked();
    field.type("x");
    // No time passes between x and y, so without closing the step they would merge into one. The
    // undo would then leave the undo stack empty, while the test needs a step on both stacks
    // before the field is masked.
    field.with([](InputState& input, gui::Context<InputState>&) { close_undo_step(input); });
    field.type("y");
    ASSERT_TRUE(field.undo());
    ASSERT_FALSE(field.read().undo_stack.empty());
    ASSERT_FALSE(field.read().redo_stack.empty());
    field.with([](InputState& input, gui::Context<InputState>&) { input.masked = true; });
    field.window.blur();
    t.run_until_parked();
    EXPECT_TRUE(field.read().undo_stack.empty()) << "cleared on blur";
    EXPECT_TRUE(field.read().redo_stack.empty()) << "cleared on blur";
}

TEST(InputState, FocusShowsTheCaretWhichBlinksEveryHalfSecondUntilTheFieldIsLeft)
{
    gui::TestApp t;
    Field field(t);
    field.with([&](InputState& input, gui::Context<InputState>&) { focus_input(input, field.window); });
    t.run_until_parked();
    EXPECT_THAT(field.seen, ElementsAre("Focus"));
    EXPECT_TRUE(field.read().cursor_visible);
    // The toggles fall 300, 800 and 1300 ms after the focus: a shorter first wait, then 500 ms
    // each.
    t.advance_clock(300ms);
    EXPECT_FALSE(field.read().cursor_visible) << "the first toggle after 300 ms";
    t.advance_clock(500ms);
    EXPECT_TRUE(field.read().cursor_visible);
    t.advance_clock(500ms);
    EXPECT_FALSE(field.read().cursor_visible);

    field.type("a");
    EXPECT_TRUE(field.read().cursor_visible) << "an edit shows it at once";
    // The edit restarts the blink with the short first wait. On the old schedule the next toggle
    // would come 500 ms after the last one, but here the caret goes out 300 ms after the key.
    t.advance_clock(299ms);
    EXPECT_TRUE(field.read().cursor_visible);
    t.advance_clock(1ms);
    EXPECT_FALSE(field.read().cursor_visible);

    field.window.blur();
    t.run_until_parked();
    EXPECT_THAT(field.seen, ElementsAre("Focus", "Change", "Blur"));
    EXPECT_FALSE(field.read().cursor_visible);
    t.advance_clock(2s);
    EXPECT_FALSE(field.read().cursor_visible) << "no blink without focus";
}

TEST(InputMethod, ACompositionReplacesOnlyItsMarkedTextAndItsCommitIsOneChange)
{
    gui::TestApp t;
    Field field(t);
    field.with([](InputState& input, gui::Context<InputState>&) {
        set_input_text(input, "hello");
        input.selected_range = { 2, 2 };
    });
    // With no range given, the second update replaces the marked text: x at 2 gives hexllo, then
    // xy takes its place and gives hexyllo. The caret {1, 1} counts from the start of the
    // composition, so it lands at 2 + 1 = 3.
    field.with([&](InputState& input, gui::Context<InputState>& cx) {
        replace_and_mark_text_in_range(input, std::nullopt, "x", std::nullopt, field.window, cx);
        replace_and_mark_text_in_range(input, std::nullopt, "xy", gui::Utf16Range { 1, 1 }, field.window, cx);
    });
    EXPECT_EQ(field.read().text, "hexyllo");
    EXPECT_EQ(marked_text_range(field.read()), (gui::Utf16Range { 2, 4 }));
    EXPECT_EQ(field.read().selected_range, (ByteRange { 3, 3 })) << "the given caret inside the composition";
    EXPECT_TRUE(field.seen.empty()) << "updates emit no Change";

    // This call gives no range either, so the commit replaces the marked bytes 2 to 4 and drops
    // the mark. The single Change in the list comes from here.
    field.with([&](InputState& input, gui::Context<InputState>& cx) {
        replace_text_in_range(input, std::nullopt, "XY", field.window, cx);
    });
    EXPECT_EQ(field.read().text, "heXYllo");
    EXPECT_FALSE(field.read().marked_range);
    EXPECT_THAT(field.seen, ElementsAre("Change"));

    // A commit the validator refuses still takes the composition away.
    field.with([&](InputState& input, gui::Context<InputState>& cx) {
        input.validator
            = [](std::string_view candidate, gui::App&) { return candidate.find('!') == std::string_view::npos; };
        // The refused commit leaves neither the ! nor the marked ab behind: the text is again what
        // it was before this composition began.
        replace_and_mark_text_in_range(input, std::nullopt, "ab", std::nullopt, field.window, cx);
        replace_text_in_range(input, std::nullopt, "!", field.window, cx);
    });
    EXPECT_EQ(field.read().text, "heXYllo");
    EXPECT_FALSE(field.read().marked_range);
}

TEST(InputMethod, UtfSixteenOffsetsMapOntoTheTextAndAPasswordHandsOutNothing)
{
    gui::TestApp t;
    Field field(t);
    // U+1F600 takes four bytes and two UTF-16 units.
    field.with([](InputState& input, gui::Context<InputState>&) {
        // The literal is split because b is a hex digit and would join the escape. In bytes a is
        // 0, the emoji 1 to 4 and b 5; in UTF-16 units a is 0, the emoji 1 and 2, and b 3.
        set_input_text(input,
            "a\xF0\x9F\x98\x80"
            "b");
    });
    EXPECT_EQ(selected_text_range(field.read()), (gui::Utf16Range { 4, 4 })) << "the caret after six bytes";
    gui::Utf16Range covered;
    // Unit 2 lies between the two halves of the pair, so the end moves on to 3, and covered tells
    // the caller which range the returned text really spans.
    EXPECT_EQ(text_for_range(field.read(), { 1, 2 }, &covered), "\xF0\x9F\x98\x80")
        << "an offset inside the pair goes after the character";
    EXPECT_EQ(covered, (gui::Utf16Range { 1, 3 }));
    EXPECT_EQ(text_for_range(field.read(), { 3, 99 }), "b");
    // Field draws a plain div that only tracks focus, not the input element, so no layout has been
    // stored and both questions answer with nothing.
    EXPECT_EQ(bounds_for_range(field.read(), { 0, 1 }), std::nullopt) << "no geometry before the first layout";
    EXPECT_EQ(character_index_for_point(field.read(), { 5, 5 }), std::nullopt);

    field.with([](InputState& input, gui::Context<InputState>&) { input.masked = true; });
    EXPECT_EQ(text_for_range(field.read(), { 0, 4 }), std::nullopt);
}

} // namespace
} // namespace kovex::kit
