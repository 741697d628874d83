// A field's editing primitives: word, line and column targets, caret moves and growing
// selections over whole grapheme clusters, deletions and the clipboard.
#include <kovex/kit/prim/input/input_editing.h>

#include <gui/elements/div.h>
#include <gui/test.h>

#include <gmock/gmock.h>

#include <vector>

namespace kovex::kit {
namespace {

using ::testing::ElementsAre;

TEST(InputEditing, WordTargetsSkipSpacesAndPunctuation)
{
    std::string const text = "foo  12,  bar";
    std::vector<std::size_t> forward;
    for (std::size_t at = 0; forward.size() < 3; at = forward.back())
        forward.push_back(next_word_end(text, at));
    EXPECT_THAT(forward, ElementsAre(3, 7, 13));
    std::vector<std::size_t> back;
    for (std::size_t at = text.size(); back.size() < 3; at = back.back())
        back.push_back(previous_word_start(text, at));
    EXPECT_THAT(back, ElementsAre(10, 5, 0));
}

TEST(InputEditing, LineTargetsAndColumnsCountCharacters)
{
    std::string const text = "long line\nab\n\xC3\xA9xyz"; // é is two bytes
    EXPECT_EQ(line_start(text, 11), 10u);
    EXPECT_EQ(line_end(text, 11), 12u);
    EXPECT_EQ(vertical_offset(text, 6, 1), 12u) << "onto a shorter line: its end";
    EXPECT_EQ(vertical_offset(text, 11, 1), 15u) << "one character in, past the two-byte é";
    EXPECT_EQ(vertical_offset(text, 3, -1), std::nullopt) << "no line above the first";
    EXPECT_EQ(vertical_offset(text, 15, 1), std::nullopt) << "no line below the last";
}

// A field's state over a window, for the operations that need them.
class EditingTest : public ::testing::Test {
protected:
    EditingTest()
        : window(t.draw({ 100, 50 }, [] { return gui::AnyElement(gui::div()); }))
        , state(
              t.app().new_entity<InputState>([&](gui::Context<InputState>& cx) { return new_input_state(window, cx); }))
    {
    }
    template<typename F>
    auto with(F fn)
    {
        return state.update(t.app(), [&](InputState& input, gui::Context<InputState>& cx) { return fn(input, cx); });
    }
    void set(std::string_view text, ByteRange selected, bool reversed = false)
    {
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
    with([](InputState& input, gui::Context<InputState>& cx) { move_caret(input, CaretTarget::Left, cx); });
    EXPECT_EQ(read().cursor(), 8u);
    with([](InputState& input, gui::Context<InputState>& cx) { move_caret(input, CaretTarget::Left, cx); });
    EXPECT_EQ(read().cursor(), 0u);
    with([](InputState& input, gui::Context<InputState>& cx) { move_caret(input, CaretTarget::Left, cx); });
    EXPECT_EQ(read().cursor(), 0u) << "stays at the start";

    set("abcd", { 1, 3 });
    with([](InputState& input, gui::Context<InputState>& cx) { move_caret(input, CaretTarget::Left, cx); });
    EXPECT_EQ(read().selected_range, (ByteRange { 1, 1 }));
    set("abcd", { 1, 3 });
    with([](InputState& input, gui::Context<InputState>& cx) { move_caret(input, CaretTarget::Right, cx); });
    EXPECT_EQ(read().selected_range, (ByteRange { 3, 3 }));

    // Growing back past the anchor reverses the selection.
    set("abcd", { 2, 2 });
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
    EXPECT_EQ(read().text, "buy ") << "the word and the space after it";
    set("buy now", { 1, 3 });
    with([&](InputState& input, gui::Context<InputState>& cx) { return delete_to_end_of_line(input, window, cx); });
    EXPECT_EQ(read().text, "b now") << "a selection is deleted whatever the target";
}

TEST_F(EditingTest, AClipboardRoundTripAndAPasswordThatGivesNothingAway)
{
    set("secret", { 0, 6 });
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
    EXPECT_EQ(read().text, "a b");
    EXPECT_EQ(read().undo_stack.back().kind, EditKind::Other);
}

} // namespace
} // namespace kovex::kit
