// The selectable rich text: its builder, its blocks on screen, and through the headless harness
// the drag that selects across lines, the copy keys, a press outside, the window-wide drag,
// hovered and clicked links, and how it looks with a selection.
#include "kit_harness.h"

#include <kovex/kit/prim/keyed_state.h>
#include <kovex/kit/rich_text/rich_text.h>
#include <kovex/kit/rich_text/rich_text_builder.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>
#include <gui/snapshot.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace kovex::kit {
namespace {

using Link = std::shared_ptr<std::string const>;

// Every call makes a separate string, so content built twice holds different pointers to equal
// targets. The builder's merging and the test of equal content both depend on comparing the text
// behind them.
Link link_to(std::string target)
{
    return std::make_shared<std::string const>(std::move(target));
}

// A run as plain values, so that tables can spell the runs a builder makes.
struct RunOf {
    std::size_t start;
    std::size_t end;
    std::optional<std::string> link;
    bool bold;
    bool italic;
    // Compares the link's text along with the bounds and flags, which lets whole vectors of runs
    // be checked with one EXPECT_EQ.
    bool operator==(RunOf const&) const = default;
};

// Copies each link's target out of its pointer and turns a null link into nullopt, so that a table
// can spell the expected address directly.
std::vector<RunOf> runs_of(std::vector<RichTextRun> const& runs)
{
    std::vector<RunOf> plain;
    for (auto const& run : runs)
        plain.push_back(
            { run.start, run.end, run.link ? std::optional(*run.link) : std::nullopt, run.bold, run.italic });
    return plain;
}

// The style has a default so that a row can give plain text as { "Hello " } alone.
struct Piece {
    std::string_view text;
    RichTextInlineStyle style {};
};

RichTextInlineStyle const bold { .bold = true };
RichTextInlineStyle const italic { .italic = true };

// Makes a new string on each call, so two pieces linked to the same address merge only if the
// builder compares targets and not pointers.
RichTextInlineStyle linked(std::string target)
{
    return { .link = link_to(std::move(target)) };
}

TEST(RichTextBuilder, RecordsRunsForStyledTextOnlyAndExtendsARunWhileTheStyleStays)
{
    struct Case {
        std::string_view what;
        std::vector<Piece> pieces;
        std::vector<RunOf> runs;
    };
    // Bounds are byte offsets into the line's joined text. "the " has 4 bytes and "story" 5, which
    // merge into { 0, 9 } as both lead to the same target. Plain text records no run but still
    // moves the offset on, so the second bold piece after "ab" and a space starts at 3. In the
    // last row the link is the same throughout, yet the change to bold begins another run at 5.
    for (auto const& [what, pieces, runs] : std::vector<Case> {
             { "plain text makes no run", { { "Hello " }, { "world" } }, {} },
             { "two bold pieces in a row", { { "Hel", bold }, { "lo", bold } }, { { 0, 5, {}, true, false } } },
             { "bold then italic", { { "ab", bold }, { "cd", italic } },
                 { { 0, 2, {}, true, false }, { 2, 4, {}, false, true } } },
             { "plain text between two bold pieces", { { "ab", bold }, { " " }, { "cd", bold } },
                 { { 0, 2, {}, true, false }, { 3, 5, {}, true, false } } },
             { "an empty piece breaks nothing", { { "ab", bold }, { "", italic }, { "cd", bold } },
                 { { 0, 4, {}, true, false } } },
             { "equal link targets from different links merge",
                 { { "the ", linked("https://a.example") }, { "story", linked("https://a.example") } },
                 { { 0, 9, "https://a.example", false, false } } },
             { "another target starts a run of its own",
                 { { "one", linked("https://a.example") }, { "two", linked("https://b.example") } },
                 { { 0, 3, "https://a.example", false, false }, { 3, 6, "https://b.example", false, false } } },
             { "bold inside a link is another style",
                 { { "read ", linked("https://a.example") },
                     { "now", { .link = link_to("https://a.example"), .bold = true } } },
                 { { 0, 5, "https://a.example", false, false }, { 5, 8, "https://a.example", true, false } } },
         }) {
        RichTextBuilder builder;
        for (auto const& piece : pieces)
            append_rich_text(builder, piece.text, piece.style);
        EXPECT_EQ(runs_of(builder.runs), runs) << what;
    }
}

TEST(RichTextBuilder, EndingALineStripsTrailingWhiteSpaceCutsItsRunsAndDropsABlankLine)
{
    struct Case {
        std::string_view what;
        std::vector<Piece> pieces;
        std::optional<std::string> text;
        std::vector<RunOf> runs;
    };
    // The stripping goes by characters, since the Unicode spaces here take two or three bytes each
    // in UTF-8. Where the end of a run is stripped, the run is cut with it: "Hello " and the bold
    // "world  " first give { 6, 13 }, and the text left after stripping has 11 bytes, so the run
    // becomes { 6, 11 }. A run that covers stripped bytes only disappears.
    for (auto const& [what, pieces, text, runs] : std::vector<Case> {
             { "ASCII white space at the end", { { "Hello world \t\n " } }, "Hello world", {} },
             { "Unicode white space at the end", { { "Hi\u00A0\u3000\u2029" } }, "Hi", {} },
             { "white space at the start stays", { { "  Hi  " } }, "  Hi", {} },
             { "a run reaching into the stripped end is cut", { { "Hello " }, { "world  ", bold } }, "Hello world",
                 { { 6, 11, {}, true, false } } },
             { "a run over stripped bytes only goes", { { "Hi" }, { " \u3000 ", bold } }, "Hi", {} },
             { "white space alone adds no line", { { " \t" }, { "\u00A0", italic } }, std::nullopt, {} },
             { "nothing adds no line", {}, std::nullopt, {} },
         }) {
        RichTextBuilder builder;
        for (auto const& piece : pieces)
            append_rich_text(builder, piece.text, piece.style);
        // The block is one that differs from the default, so the check further down proves that it
        // travels with the line.
        end_rich_text_line(builder, { .kind = RichLineKind::Heading, .level_or_ordered = 2 });
        // The working text and runs have to be empty whether a line was added or dropped, because
        // the builder is used again for the next line.
        EXPECT_TRUE(builder.text.empty() && builder.runs.empty()) << what;
        // Rows without expected text stand for a dropped line; they skip the rest, which would
        // index a line that is not there.
        if (!text) {
            EXPECT_TRUE(builder.lines.empty()) << what;
            continue;
        }
        ASSERT_EQ(builder.lines.size(), 1u) << what;
        EXPECT_EQ(builder.lines[0].text, *text) << what;
        EXPECT_EQ(runs_of(builder.lines[0].runs), runs) << what;
        EXPECT_EQ(builder.lines[0].block, (RichTextBlock { .kind = RichLineKind::Heading, .level_or_ordered = 2 }))
            << what;
    }
}

TEST(RichTextBuilder, TheLineAfterADroppedOneStartsFromNothing)
{
    RichTextBuilder builder;
    append_rich_text(builder, "First", {});
    end_rich_text_line(builder);
    // The bold spaces record a run { 0, 3 } before the line is dropped. Were it left behind, it
    // would make the first three bytes of "Second" bold.
    append_rich_text(builder, "   ", bold);
    end_rich_text_line(builder);
    append_rich_text(builder, "Second", {});
    end_rich_text_line(builder, { .quoted = true });
    ASSERT_EQ(builder.lines.size(), 2u);
    EXPECT_EQ(builder.lines[1].text, "Second");
    EXPECT_TRUE(builder.lines[1].runs.empty());
    EXPECT_TRUE(builder.lines[1].block.quoted);
}

TEST(RichListMarker, BulletsByDepthAndNumbersThenLettersByDepth)
{
    struct Case {
        bool numbered;
        std::size_t number;
        std::size_t depth;
        std::string_view marker;
    };
    // Numbers count from zero, so 0 shows as 1 and 11 as 12. Letters wrap after 26: number 27
    // leaves 1, which is B again. Numbered lists use digits at depth 0, capitals at depth 1 and
    // small letters at depths 2 and 5. The bullets have a sign of their own for each of depths 0
    // to 3, and depth 9 shows yet another.
    for (auto const& [numbered, number, depth, marker] : std::vector<Case> {
             { false, 0, 0, "\u2022 " },
             { false, 3, 1, "\u25E6 " },
             { false, 0, 2, "\u25AA " },
             { false, 0, 3, "\u2023 " },
             { false, 0, 9, "\u2043 " },
             { true, 0, 0, "1. " },
             { true, 11, 0, "12. " },
             { true, 1, 1, "B. " },
             { true, 27, 1, "B. " },
             { true, 2, 2, "c. " },
             { true, 25, 5, "z. " },
         })
        EXPECT_EQ(rich_list_marker(numbered, number, depth), marker) << numbered << " " << number << " " << depth;
}

// Three paragraphs: plain with a bold word, one with a link, and a plain one.
RichTextContent sample_content()
{
    // The tests below use fixed byte offsets into these lines, so changing the words means
    // changing them too. "Hello brave world" has 17 bytes with bold at 6 to 11, "Read the story
    // today." has 21 with the link at 5 to 14, and "Third line" has 10.
    RichTextBuilder builder;
    append_rich_text(builder, "Hello ", {});
    append_rich_text(builder, "brave", bold);
    append_rich_text(builder, " world", {});
    end_rich_text_line(builder);
    append_rich_text(builder, "Read ", {});
    append_rich_text(builder, "the story", linked("https://example.com/story"));
    append_rich_text(builder, " today.", {});
    end_rich_text_line(builder);
    append_rich_text(builder, "Third line", {});
    end_rich_text_line(builder);
    // Each call returns a new vector behind a new pointer, so two results are equal in value only.
    return std::make_shared<std::vector<RichTextLine> const>(std::move(builder.lines));
}

// The two pointers lead to the fixture's own records, and null means that nothing is recorded. The
// fields are read on each render, so a change shows only after the view has been notified and
// drawn again.
struct RichTextView {
    RichTextContent lines {};
    RichTextStyle style {};
    gui::Pixels width { 360 };
    std::vector<std::string>* opened { nullptr };
    int* passed_on { nullptr };
    // The state the text keeps, as the last render found it.
    std::optional<gui::Entity<RichTextState>> state {};

    gui::AnyElement render(gui::Window& window, gui::Context<RichTextView>& cx)
    {
        auto& app = cx.app();
        auto page = gui::div();
        page.id("page").size_full().p(gui::px(20)).flex().flex_col();
        // The page encloses the text, so this handler counts the copies that the text did not
        // handle itself. It captures the pointer by value and does not refer to the view.
        page.on_action<rich_text::CopySelection>(
            [passed = passed_on](rich_text::CopySelection const&, gui::Window&, gui::App&) {
                if (passed)
                    ++*passed;
            });
        auto text = RichText { .id = "story",
            .lines = lines,
            .style = style,
            .on_link = [log = opened](std::string const& link, gui::Window&, gui::App&) {
                if (log)
                    log->push_back(link);
            } };
        auto box = gui::div();
        box.id("box").w(gui::px(width)).child(std::move(text).into_element(window, app));
        // Looks the state up under the same key as the text's id, after the text has been turned
        // into an element, so the tests read the very state that the text works with. A different
        // key here would give them a state that no drag ever changes.
        state = keyed_control_state(window, "story", RichTextState {}, app);
        page.child(std::move(box));
        return gui::AnyElement(std::move(page));
    }
};

class RichTextTest : public ::testing::Test {
protected:
    // The view and window are built in the initializers, while the records are declared after them
    // and so are constructed later. Their addresses are therefore handed over in the body, once
    // all members exist.
    RichTextTest()
        : view(t.app().new_entity(RichTextView { .lines = sample_content() }))
        , window(t.open_window({ 420, 320 }, gui::AnyView(view)))
    {
        testing::load_fonts_and_icons(t);
        bind_rich_text_keys(t.app());
        // The sizes expected by the block test are multiples of this rem: 14 * 1.3 for a
        // paragraph's line height, for example.
        window.set_rem_size(14);
        change([&](RichTextView& shown) {
            shown.opened = &opened;
            shown.passed_on = &passed_on;
        });
    }

    // Edits the view, marks it as changed and lets the pending work finish, so that a caller can
    // read the new layout straight away. References to a layout taken before a call should be
    // fetched again after it.
    template<typename F>
    void change(F&& fn)
    {
        view.update(t.app(), [&](RichTextView& shown, gui::Context<RichTextView>& cx) {
            fn(shown);
            cx.notify();
        });
        t.run_until_parked();
    }
    // Needs a render to have happened, since the view fills its optional only then.
    RichTextState const& state() { return view.read(t.app()).state->read(t.app()); }
    RichTextLineLayout const& layout(std::size_t line) { return *state().line_layouts.at(line); }
    // The middle of the first row's height at the caret position before byte `index` of a line.
    gui::Point<gui::Pixels> at(std::size_t line, std::size_t index)
    {
        // The x comes from the row as if it were not wrapped, and only from the first paragraph.
        // It is right for bytes on the line's first visible row; for wrapped rows or text after a
        // line feed the point has to be computed separately.
        auto const& laid = layout(line);
        auto const& row = laid.paragraphs.at(0).wrapped.unwrapped();
        return { laid.bounds.left() + row.x_for_index(index), laid.bounds.top() + laid.line_height / 2 };
    }
    // The move with the left button held is what carries the head to the second point; the release
    // happens at that same place.
    void drag(gui::Point<gui::Pixels> from, gui::Point<gui::Pixels> to)
    {
        t.mouse_down(window, from);
        t.mouse_move(window, to, gui::MouseButton::Left);
        t.mouse_up(window, to);
    }
    std::size_t selection_quads()
    {
        // Has to repeat the colour and opacity with which the text paints its selection, because
        // the quads are recognised by exact colour.
        auto const fill = theme_color(&ThemePalette::accent, t.app()).opacity(0.24f);
        std::size_t count = 0;
        for (auto const& primitive : window.scene().primitives) {
            // Primitives of other kinds, and quads whose background is not a plain colour, give
            // null here and add nothing to the count.
            auto const* quad = std::get_if<gui::Quad>(&primitive.kind);
            auto const* color = quad ? std::get_if<gui::Hsla>(&quad->background) : nullptr;
            count += color && *color == fill;
        }
        return count;
    }

    testing::ThemeGuard theme;
    gui::TestApp t;
    gui::Entity<RichTextView> view;
    gui::Window& window;
    std::vector<std::string> opened;
    int passed_on { 0 };
};

TEST_F(RichTextTest, ADragAcrossTwoLinesSelectsAndTheCopyKeysPutExactlyThatTextOnTheClipboard)
{
    // Byte 6 is just before "brave" and byte 4 of the next line just after "Read", so the copied
    // text is the tail of one line, a line feed and the head of the other.
    drag(at(0, 6), at(1, 4));
    EXPECT_EQ(state().anchor, (RichTextPosition { 0, 6 }));
    EXPECT_EQ(state().head, (RichTextPosition { 1, 4 }));
    EXPECT_FALSE(state().dragging);
    EXPECT_EQ(window.focused(), state().focus.id());
    // The selected part of each of the two lines is drawn on the selection colour.
    EXPECT_GE(selection_quads(), 2u);

    EXPECT_TRUE(t.press(window, "ctrl-c"));
    EXPECT_EQ(t.app().read_from_clipboard(), "brave world\nRead");
    EXPECT_EQ(passed_on, 0);
}

TEST_F(RichTextTest, ASelectionDraggedBackwardsCopiesTheSameWay)
{
    // The anchor is after "Third" and the head before "world", at byte 12. The text still comes
    // out from top to bottom, with the middle line whole.
    drag(at(2, 5), at(0, 12));
    EXPECT_EQ(rich_text_selection_text(state()), "world\nRead the story today.\nThird");
}

TEST_F(RichTextTest, TheCopyKeysWithNothingSelectedLeaveTheClipboardAndPassTheActionOn)
{
    // A known value on the clipboard makes an unwanted write visible, even a write of no text.
    t.app().write_to_clipboard("kept");
    // A click puts both ends at one place: focused, and nothing selected.
    t.click(window, at(0, 3));
    // Without the focus the key would not reach the text, and the count below would say nothing
    // about how the text treats an empty selection.
    ASSERT_EQ(window.focused(), state().focus.id());
    ASSERT_EQ(state().anchor, state().head);
    t.press(window, "ctrl-c");
    EXPECT_EQ(t.app().read_from_clipboard(), "kept");
    EXPECT_EQ(passed_on, 1);
    EXPECT_EQ(selection_quads(), 0u);
}

TEST_F(RichTextTest, APressOutsideClearsTheSelectionAndAPressInsideStartsANewOne)
{
    drag(at(0, 0), at(0, 5));
    ASSERT_EQ(rich_text_selection_text(state()), "Hello");
    ASSERT_GT(selection_quads(), 0u);

    // The point lies in the page's 20 pixel padding, so the press hits the window but not the
    // text.
    t.mouse_down(window, { 5, 5 });
    t.mouse_up(window, { 5, 5 });
    EXPECT_FALSE(state().anchor);
    EXPECT_FALSE(state().head);
    EXPECT_EQ(selection_quads(), 0u);

    drag(at(1, 0), at(1, 4));
    // Pressed without a release, so that the state can be seen while the drag is still going on.
    // The selection of the line above has to be gone already at the press, before any move.
    t.mouse_down(window, at(2, 2));
    EXPECT_EQ(state().anchor, (RichTextPosition { 2, 2 }));
    EXPECT_EQ(state().head, (RichTextPosition { 2, 2 }));
    EXPECT_TRUE(state().dragging);
    EXPECT_EQ(selection_quads(), 0u);
}

TEST_F(RichTextTest, ADragFollowsThePointerOutsideTheTextAndOnlyALeftReleaseEndsIt)
{
    auto const last = state().lines->at(2).text.size();
    t.mouse_down(window, at(1, 5));
    // The text's box spans 20 to 380 pixels across, so this point is both right of it and below
    // its last line. The head stops at the end of the last line.
    t.mouse_move(window, { 400, 300 }, gui::MouseButton::Left);
    EXPECT_EQ(state().head, (RichTextPosition { 2, last }));
    // Above the first line the head goes to the very start, although the pointer is far to the
    // right. The vertical position decides, not the nearest column.
    t.mouse_move(window, { 400, 2 }, gui::MouseButton::Left);
    EXPECT_EQ(state().head, (RichTextPosition { 0, 0 }));

    t.mouse_up(window, { 400, 2 }, gui::MouseButton::Right);
    EXPECT_TRUE(state().dragging);
    t.mouse_up(window, { 400, 2 });
    EXPECT_FALSE(state().dragging);
    // The anchor stayed at byte 5 of the second line throughout, so the selection now runs
    // backwards from there to the start of the text.
    EXPECT_EQ(rich_text_selection_text(state()), "Hello brave world\nRead ");
    // Moves without the button held no longer move the selection.
    t.mouse_move(window, { 400, 300 });
    EXPECT_EQ(state().head, (RichTextPosition { 0, 0 }));
}

TEST_F(RichTextTest, HoveringALinkTracksItAndAClickWithoutADragHandsItToTheOwner)
{
    // Byte 7 falls inside the link, which covers bytes 5 to 14, while byte 2 used further down is
    // in the plain "Read ".
    auto const on_link = at(1, 7);
    t.mouse_move(window, on_link);
    ASSERT_TRUE(state().hovered_link);
    EXPECT_EQ(*state().hovered_link, "https://example.com/story");
    EXPECT_EQ(window.cursor_style(), gui::CursorStyle::PointingHand);

    t.mouse_move(window, at(1, 2));
    EXPECT_FALSE(state().hovered_link);
    EXPECT_EQ(window.cursor_style(), gui::CursorStyle::IBeam);

    t.click(window, on_link);
    EXPECT_THAT(opened, ::testing::ElementsAre("https://example.com/story"));

    // Pressing on the link and selecting from there opens nothing.
    drag(on_link, at(1, 16));
    EXPECT_EQ(rich_text_selection_text(state()), "e story t");
    EXPECT_EQ(opened.size(), 1u);
    // A click on plain text opens nothing either.
    t.click(window, at(0, 2));
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(RichTextTest, NewContentClearsTheSelectionWhileEqualContentOrANewStyleKeepsIt)
{
    drag(at(0, 0), at(0, 5));
    // Brings a new vector with newly made links, so the selection survives only if contents are
    // compared by value and not by pointer.
    change([](RichTextView& shown) { shown.lines = sample_content(); });
    EXPECT_EQ(rich_text_selection_text(state()), "Hello");
    change([](RichTextView& shown) { shown.style.paragraph_gap = 0.5f; });
    EXPECT_EQ(rich_text_selection_text(state()), "Hello");
    EXPECT_EQ(state().style.paragraph_gap, 0.5f);

    // The positions of a selection are line and byte numbers, which mean nothing in other text, so
    // both ends are cleared. The layouts shrink along with the content, from three lines to one.
    change([](RichTextView& shown) {
        RichTextBuilder builder;
        append_rich_text(builder, "Something else", {});
        end_rich_text_line(builder);
        shown.lines = std::make_shared<std::vector<RichTextLine> const>(std::move(builder.lines));
    });
    EXPECT_FALSE(state().anchor);
    EXPECT_FALSE(state().head);
    EXPECT_EQ(state().line_layouts.size(), 1u);
}

TEST_F(RichTextTest, APointerOnAWrappedRowOrAfterALineFeedMapsOntoThatRowsBytes)
{
    RichTextBuilder builder;
    append_rich_text(builder, "alpha beta gamma delta epsilon zeta eta theta iota kappa", {});
    end_rich_text_line(builder);
    append_rich_text(builder, "first\nsecond", {});
    end_rich_text_line(builder);
    change([&](RichTextView& shown) {
        shown.lines = std::make_shared<std::vector<RichTextLine> const>(std::move(builder.lines));
        shown.width = 120;
    });

    // Taken after the change, because the narrower width lays the text out anew. The assertion
    // makes sure that the line really wraps; without a boundary front() would be undefined.
    auto const& wrapped = layout(0).paragraphs.at(0).wrapped;
    ASSERT_FALSE(wrapped.wrap_boundaries().empty());
    auto const second_row = wrapped.wrap_boundaries().front();
    auto const& laid = layout(0);
    // One and a half line heights down is the middle of the second row, and one pixel in from the
    // left falls on its first character. The position found must be that row's first byte within
    // the whole line, not 0.
    gui::Point<gui::Pixels> const row_start { laid.bounds.left() + 1, laid.bounds.top() + laid.line_height * 1.5f };
    EXPECT_EQ(rich_index_for_position(state(), row_start), (RichTextPosition { 0, second_row }));
    EXPECT_EQ(layout(0).bounds.size.height, laid.line_height * static_cast<float>(wrapped.line_count()));

    auto const& fed = layout(1);
    // A line feed inside a rich text line splits it into paragraphs for layout, but it remains one
    // line with one run of byte numbers.
    ASSERT_EQ(fed.paragraphs.size(), 2u);
    gui::Point<gui::Pixels> const after_feed { fed.bounds.left() + fed.paragraphs[1].wrapped.unwrapped().x_for_index(3),
        fed.bounds.top() + fed.line_height * 1.5f };
    // The second paragraph's bytes are counted on from the first: five for "first", one for the
    // line feed and three for "sec" make 9.
    EXPECT_EQ(rich_index_for_position(state(), after_feed), (RichTextPosition { 1, 9 }));

    drag(at(1, 2), after_feed);
    EXPECT_EQ(rich_text_selection_text(state()), "rst\nsec");
}

TEST_F(RichTextTest, BlocksTakeTheirSizeIndentAndQuoteBar)
{
    RichTextBuilder builder;
    append_rich_text(builder, "Heading", {});
    end_rich_text_line(builder, { .kind = RichLineKind::Heading, .level_or_ordered = 1 });
    append_rich_text(builder, "Paragraph", {});
    end_rich_text_line(builder);
    append_rich_text(builder, "Item", {});
    end_rich_text_line(builder, { .kind = RichLineKind::ListItem, .level_or_ordered = 1, .number = 0, .depth = 1 });
    append_rich_text(builder, "More of the item", {});
    end_rich_text_line(builder, { .kind = RichLineKind::ListContinuation, .number = 1 });
    append_rich_text(builder, "Quoted", {});
    end_rich_text_line(builder, { .quoted = true });
    change([&](RichTextView& shown) {
        shown.lines = std::make_shared<std::vector<RichTextLine> const>(std::move(builder.lines));
    });

    constexpr float tolerance = 0.01f;
    // The plain paragraph has no indent, so its left edge is the base from which the others are
    // measured.
    auto const left = layout(1).bounds.left();
    EXPECT_FLOAT_EQ(layout(0).line_height, 28 * 1.3f);
    EXPECT_FLOAT_EQ(layout(1).line_height, 14 * 1.3f);
    // The item's text comes after one rem of depth and its marker.
    EXPECT_GT(layout(2).bounds.left(), left + 14);
    // A continuation at depth 0 is set in by 1.75 rem, which is 24.5 pixels here.
    EXPECT_NEAR(layout(3).bounds.left(), left + 1.75f * 14, tolerance);
    // The quote's text follows a bar of 3 pixels and a space of one rem, 17 pixels in all.
    EXPECT_NEAR(layout(4).bounds.left(), left + 3 + 14, tolerance);
    // Below the heading 0.3 rem, none between the item and its continuation, one rem below a
    // list before a paragraph.
    EXPECT_NEAR(layout(1).bounds.top() - layout(0).bounds.bottom(), 0.3f * 14, tolerance);
    EXPECT_NEAR(layout(3).bounds.top(), layout(2).bounds.bottom(), tolerance);
    EXPECT_NEAR(layout(4).bounds.top() - layout(3).bounds.bottom(), 14, tolerance);
}

TEST(RichTextLook, ASelectionAcrossALinkAndABoldWordAsKeptInTheLightPreset)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    // Set before the window opens, so that the first render already uses the light colours.
    set_theme_preset(ThemePreset::Light, t.app());
    testing::load_fonts_and_icons(t);
    bind_rich_text_keys(t.app());
    auto const content = sample_content();
    std::optional<gui::Entity<RichTextState>> kept;
    auto& window = testing::open_rooted_window(t, { 320, 110 }, [&](gui::Window& shown, gui::App& app) {
        auto page = gui::div();
        page.size_full()
            .p(gui::px(12))
            .bg(theme_color(&ThemePalette::background, app))
            .text_color(theme_color(&ThemePalette::text, app));
        page.child(RichText { .id = "story", .lines = content }.into_element(shown, app));
        kept = keyed_control_state(shown, "story", RichTextState {}, app);
        return gui::AnyElement(std::move(page));
    });
    ASSERT_TRUE(kept);
    // Reads the layout at each call instead of keeping a reference, since the mouse events between
    // the calls may cause another render.
    auto const point = [&](std::size_t line, std::size_t index) {
        auto const& laid = *kept->read(t.app()).line_layouts.at(line);
        return gui::Point<gui::Pixels> { laid.bounds.left()
                + laid.paragraphs.at(0).wrapped.unwrapped().x_for_index(index),
            laid.bounds.top() + laid.line_height / 2 };
    };
    // Byte 8 is inside the bold word and byte 12 of the next line inside the link, so the
    // selection's edges split both. The picture thus shows bold and linked text with and without
    // the selection's background, and the selection stays after the release.
    t.mouse_down(window, point(0, 8));
    t.mouse_move(window, point(1, 12), gui::MouseButton::Left);
    t.mouse_up(window, point(1, 12));
    EXPECT_TRUE(testing::matches_snapshot(gui::snapshot(window), "rich-text-selected-light"));
}

} // namespace
} // namespace kovex::kit
