// A field's editing primitives: word, line and column targets, caret moves and growing
// selections over whole grapheme clusters, deletions and the clipboard.
#include "kit_harness.h"

#include <kovex/kit/prim/input/input_editing.h>
#include <kovex/kit/prim/input/input_layout.h>

#include <gui/elements/div.h>
#include <gui/test.h>

#include <gmock/gmock.h>

#include <vector>

namespace kovex::kit {
namespace {

using ::testing::ElementsAre;

// Checks the editing primitives first as plain functions from a text and a byte offset to a new
// offset, then as operations on an input state. EditingTest owns an app, a window and a state,
// sets text and selection directly, and calls the operations through an entity update without
// drawing a field. Since nothing is drawn, the pointer test must build a layout itself with
// lay_out after each change of text, because a press is turned into an offset through the stored
// layout.
TEST(InputEditing, WordTargetsSkipSpacesAndPunctuation)
{
    std::string const text = "foo  12,  bar";
    std::vector<std::size_t> forward;
    // Each result is the start of the next search. The words end at 3, 7 and 13, so the comma at 7
    // and the spaces around it are stepped over.
    for (std::size_t at = 0; forward.size() < 3; at = forward.back())
        forward.push_back(next_word_end(text, at));
    EXPECT_THAT(forward, ElementsAre(3, 7, 13));
    std::vector<std::size_t> back;
    // The same walk from the end, at 13: "bar" starts at 10, "12" at 5 and "foo" at 0.
    for (std::size_t at = text.size(); back.size() < 3; at = back.back())
        back.push_back(previous_word_start(text, at));
    EXPECT_THAT(back, ElementsAre(10, 5, 0));
}

TEST(InputEditing, LineTargetsAndColumnsCountCharacters)
{
    // Line one is bytes 0 to 9 with its feed, line two 10 to 12, and line three starts at 13, with
    // x at 15 after the two-byte letter.
    std::string const text = "long line\nab\n\xC3\xA9xyz"; // é is two bytes
    EXPECT_EQ(line_start(text, 11), 10u);
    EXPECT_EQ(line_end(text, 11), 12u);
    // Column 6 does not exist in "ab", so the target is that line's end at 12.
    EXPECT_EQ(vertical_offset(text, 6, 1), 12u) << "onto a shorter line: its end";
    EXPECT_EQ(vertical_offset(text, 11, 1), 15u) << "one character in, past the two-byte é";
    EXPECT_EQ(vertical_offset(text, 3, -1), std::nullopt) << "no line above the first";
    EXPECT_EQ(vertical_offset(text, 15, 1), std::nullopt) << "no line below the last";
}

// A field's state over a window, for the operations that need them.
class EditingTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared: the app, then the window drawn by
    // it, then the state that needs both. Reordering the declarations would use one before it
    // exists.
    EditingTest()
        : window(t.draw({ 100, 50 }, [] { return gui::AnyElement(gui::div()); }))
        , state(
              t.app().new_entity<InputState>([&](gui::Context<InputState>& cx) { return new_input_state(window, cx); }))
    {
    }
    // Runs fn on the state inside an entity update, which supplies the context the operations ask
    // for, and hands back whatever fn returns, such as the result of delete_towards.
    template<typename F>
    auto with(F fn)
    {
        return state.update(t.app(), [&](InputState& input, gui::Context<InputState>& cx) { return fn(input, cx); });
    }
    void set(std::string_view text, ByteRange selected, bool reversed = false)
    {
        // The selection is written after the text, as setting the text places the caret itself.
        with([&](InputState& input, gui::Context<InputState>&) {
            set_input_text(input, text);
            input.selected_range = selected;
            input.selection_reversed = reversed;
        });
    }
    InputState const& read() { return state.read(t.app()); }

    gui::TestApp t;
    gui::Window& window;
    gui::Entity<InputState> state;
};

TEST_F(EditingTest, MovesCrossWholeClustersAndStopAtASelectionsEnds)
{
    // A thumbs-up with a skin tone (8 bytes), then an e with a combining mark (3 bytes).
    set("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"
        "e\xCC\x81",
        { 11, 11 });
    // The first step skips the combining pair, from 11 to 8, and the second the whole emoji with
    // its skin tone, from 8 to 0.
    with([](InputState& input, gui::Context<InputState>& cx) { move_caret(input, CaretTarget::Left, cx); });
    EXPECT_EQ(read().cursor(), 8u);
    with([](InputState& input, gui::Context<InputState>& cx) { move_caret(input, CaretTarget::Left, cx); });
    EXPECT_EQ(read().cursor(), 0u);
    with([](InputState& input, gui::Context<InputState>& cx) { move_caret(input, CaretTarget::Left, cx); });
    EXPECT_EQ(read().cursor(), 0u) << "stays at the start";

    set("abcd", { 1, 3 });
    with([](InputState& input, gui::Context<InputState>& cx) { move_caret(input, CaretTarget::Left, cx); });
    // The selection collapses to its left end. A step of one from the caret at 3 would have given
    // 2.
    EXPECT_EQ(read().selected_range, (ByteRange { 1, 1 }));
    set("abcd", { 1, 3 });
    with([](InputState& input, gui::Context<InputState>& cx) { move_caret(input, CaretTarget::Right, cx); });
    EXPECT_EQ(read().selected_range, (ByteRange { 3, 3 }));

    // Growing back past the anchor reverses the selection.
    set("abcd", { 2, 2 });
    // From the caret at 2 the selection grows to 2..3, then Start pulls the moving end over the
    // anchor, leaving 0..2 with the caret at the front.
    with([](InputState& input, gui::Context<InputState>& cx) {
        extend_selection(input, CaretTarget::Right, cx);
        extend_selection(input, CaretTarget::Start, cx);
    });
    EXPECT_EQ(read().selected_range, (ByteRange { 0, 2 }));
    EXPECT_TRUE(read().selection_reversed);
}

TEST_F(EditingTest, DeletionsTakeTheSelectionOrTheRangeToTheirTarget)
{
    set("x\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", { 9, 9 });
    // The result tells whether anything was deleted; at the start of the text it is false.
    EXPECT_TRUE(with([&](InputState& input, gui::Context<InputState>& cx) {
        return delete_towards(input, CaretTarget::Left, window, cx);
    })) << "backspace takes the whole cluster";
    EXPECT_EQ(read().text, "x");
    set("ab", { 0, 0 });
    EXPECT_FALSE(with([&](InputState& input, gui::Context<InputState>& cx) {
        return delete_towards(input, CaretTarget::Left, window, cx);
    })) << "nothing before the start";
    set("buy now ", { 8, 8 });
    with([&](InputState& input, gui::Context<InputState>& cx) {
        return delete_towards(input, CaretTarget::PreviousWord, window, cx);
    });
    // The previous word starts at byte 4, so bytes 4 to 8 go.
    EXPECT_EQ(read().text, "buy ") << "the word and the space after it";
    set("buy now", { 1, 3 });
    with([&](InputState& input, gui::Context<InputState>& cx) { return delete_to_end_of_line(input, window, cx); });
    // The selected "uy" is removed. Deleting to the end of the line would have left just "b".
    EXPECT_EQ(read().text, "b now") << "a selection is deleted whatever the target";
}

TEST_F(EditingTest, AClipboardRoundTripAndAPasswordThatGivesNothingAway)
{
    set("secret", { 0, 6 });
    // Copy and cut run on a masked field first, while the clipboard is still empty, so anything
    // found there afterwards would have come from the password.
    with([&](InputState& input, gui::Context<InputState>& cx) {
        input.masked = true;
        copy_selection(input, cx.app());
        cut_selection(input, window, cx);
    });
    EXPECT_EQ(t.app().read_from_clipboard(), std::nullopt);
    EXPECT_EQ(read().text, "secret") << "a password's cut deletes nothing";

    set("AAPL", { 0, 4 });
    with([&](InputState& input, gui::Context<InputState>& cx) {
        input.masked = false;
        cut_selection(input, window, cx);
    });
    EXPECT_EQ(t.app().read_from_clipboard(), "AAPL");
    EXPECT_EQ(read().text, "");
    t.app().write_to_clipboard("a\r\nb");
    with([&](InputState& input, gui::Context<InputState>& cx) { paste_clipboard(input, window, cx); });
    // The carriage return and line feed together become one space in a single-line field.
    EXPECT_EQ(read().text, "a b");
    EXPECT_EQ(read().undo_stack.back().kind, EditKind::Other);
}

// The field's text laid out on one line per line feed at (0, 0), 20 px high.
void lay_out(gui::TestApp& t, InputState& state)
{
    // Stands in for a drawn frame, so the pointer handlers have lines and positions to search. The
    // layout keeps its own copy of the text and must be rebuilt after the text changes.
    auto layout = std::make_shared<InputLayout>();
    layout->text = std::make_shared<std::string const>(state.text);
    layout->line_height = 20;
    std::size_t start = 0;
    // Leaves at the last line and not at the end of the text, so an empty text still gets one line
    // and a final line feed yields an empty last one. "one\ntwo" gives the ranges 0..3 and 4..7.
    for (;;) {
        auto const feed = state.text.find('\n', start);
        auto const end = feed == std::string::npos ? state.text.size() : feed;
        auto const shown = displayed_line(std::string_view(state.text).substr(start, end - start), false);
        std::vector<gui::TextRun> runs;
        // An empty line is shaped without any run, so no run of length zero is passed on.
        if (!shown.empty()) {
            gui::TextRun run;
            run.length = shown.size();
            runs.push_back(run);
        }
        layout->lines.push_back({ t.app().text_system().shape_line(shown, 14, runs), { start, end } });
        if (feed == std::string::npos)
            break;
        start = feed + 1;
    }
    store_layout(state, std::move(layout), {});
}

TEST_F(EditingTest, ThePointerPlacesTheCaretAndTakesWordsAndLinesByClickCount)
{
    testing::load_fonts_and_icons(t);
    // Calls the press handler directly, so the click count is whatever the test says and no clock
    // is involved.
    auto const press = [&](gui::Point<gui::Pixels> at, int clicks, bool shift = false) {
        gui::MouseDownEvent event;
        event.position = at;
        event.click_count = clicks;
        event.modifiers.shift = shift;
        with([&](InputState& input, gui::Context<InputState>& cx) { input_on_mouse_down(input, event, window, cx); });
    };
    set("buy 100 AAPL", { 0, 0 });
    with([&](InputState& input, gui::Context<InputState>&) { lay_out(t, input); });
    press({ 500, 10 }, 1);
    EXPECT_EQ(read().selected_range, (ByteRange { 12, 12 })) << "past the end: the end";
    // The earlier press left the anchor at 12; with shift held the caret goes to 0 and the anchor
    // stays, hence the reversed selection.
    press({ 1, 10 }, 1, true);
    EXPECT_EQ(read().selected_range, (ByteRange { 0, 12 }));
    EXPECT_TRUE(read().selection_reversed);

    // Half a pixel to the right of offset 3 lies on the space after "buy". The double click should
    // still take the word that ends there.
    auto const space_after_buy = read().last_layout->lines[0].shaped.x_for_index(3) + 0.5f;
    press({ space_after_buy, 10 }, 2);
    EXPECT_EQ(read().selected_range, (ByteRange { 0, 3 })) << "just after a word: that word";
    press({ 500, 10 }, 2);
    EXPECT_EQ(read().selected_range, (ByteRange { 8, 12 })) << "past the end: the last segment";
    press({ 5, 10 }, 3);
    EXPECT_EQ(read().selected_range, (ByteRange { 0, 12 })) << "three clicks: everything";

    set("one\ntwo", { 0, 0 });
    // Line feeds need a multi-row field, so the rows are changed and the text set again before it
    // is laid out.
    with([&](InputState& input, gui::Context<InputState>&) {
        input = with_rows(std::move(input), 3);
        set_input_text(input, "one\ntwo");
        lay_out(t, input);
    });
    press({ 5, 30 }, 3);
    EXPECT_EQ(read().selected_range, (ByteRange { 4, 7 })) << "the line, without its line feed";

    // A drag with no layout yet reaches the text's end; a disabled field ignores the press.
    with([&](InputState& input, gui::Context<InputState>&) {
        // The caret is first put at 1, away from the end, so a result of 7 can come only from the
        // press and the drag.
        input.last_layout.reset();
        input.selected_range = { 1, 1 };
    });
    press({ 0, 0 }, 1);
    gui::MouseMoveEvent drag;
    drag.position = { 3, 3 };
    drag.pressed_button = gui::MouseButton::Left;
    with([&](InputState& input, gui::Context<InputState>& cx) { input_on_mouse_drag(input, drag, cx); });
    EXPECT_EQ(read().selected_range, (ByteRange { 7, 7 }));
    with([](InputState& input, gui::Context<InputState>&) {
        // The drag is ended before the field is disabled, so the press that follows starts from a
        // field at rest.
        input_on_mouse_up(input);
        input.disabled = true;
        input.selected_range = { 2, 2 };
    });
    press({ 500, 10 }, 1);
    EXPECT_EQ(read().selected_range, (ByteRange { 2, 2 }));
}

} // namespace
} // namespace kovex::kit
