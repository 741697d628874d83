// The text field through the headless harness: its metrics and control sizes, the scroll that
// keeps the caret in view, the pointer, the clear and show/hide buttons, a disabled field, the
// focus fade, and what its text element paints and tells the input method.
#include "kit_harness.h"

#include <kovex/kit/prim/input/input_actions.h>
#include <kovex/kit/prim/input/input_element.h>
#include <kovex/kit/prim/input/input_field.h>
#include <kovex/kit/prim/input/input_layout.h>
#include <kovex/kit/prim/input/input_method.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>
#include <gui/elements/svg.h>

#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace kovex::kit {
namespace {

using namespace std::chrono_literals;

// Draws one field in a real window and checks what layout, keys, pointer and painter make of it.
// FieldView holds the state and a function that adjusts the input, and builds a new Input on each
// render, while the state lives on between frames. FieldTest changes view and state through show,
// set and focus, each of which runs the app until it is idle, so the readers of bounds, icons and
// colours see a finished frame. Springs need more frames, which settle supplies. Further tests
// cover several fields in one window, kept images and the scroll arithmetic.
struct FieldView {
    // Empty for the first frame, because the input state can be made only once the window exists.
    std::optional<gui::Entity<InputState>> state;
    // An empty function leaves the input as new_input made it, which is what show({}) asks for.
    std::function<Input(Input)> configure;
    gui::Pixels width { 200 };
    // Points at the fixture's log, which the view doesn't own; null until the fixture sets it.
    std::vector<std::string>* passed { nullptr };

    gui::AnyElement render(gui::Window& window, gui::Context<FieldView>& cx)
    {
        auto page = gui::div();
        page.id("page").size_full().p(gui::px(10)).flex_col().items_start();
        // The page sits around the field, so it logs a Backspace only when the field lets the
        // action go on. The pointer is copied at render time and checked, as it may still be null.
        page.on_action<text_input::Backspace>([log = passed](text_input::Backspace const&, gui::Window&, gui::App&) {
            if (log)
                log->push_back("Backspace");
        });
        if (state) {
            auto input = new_input(*state);
            if (configure)
                input = configure(std::move(input));
            auto box = gui::div();
            // The box fixes the width, and the field inside is expected to fill it.
            box.id("box").w(gui::px(width)).child(std::move(input).into_element(window, cx.app()));
            page.child(std::move(box));
        }
        return gui::AnyElement(std::move(page));
    }
};

class FieldTest : public ::testing::Test {
protected:
    // The view is created before the window that shows it and gets its state afterwards. Notifying
    // the view brings on the second frame, the first one with a field in it.
    FieldTest()
        : view(t.app().new_entity(FieldView {}))
        , window(t.open_window({ 320, 120 }, gui::AnyView(view)))
    {
        testing::load_fonts_and_icons(t);
        bind_text_input_keys(t.app());
        // The rem of the window root at a font scale of 1.
        window.set_rem_size(14);
        state = t.app().new_entity<InputState>(
            [this](gui::Context<InputState>& cx) { return new_input_state(window, cx); });
        view.update(t.app(), [&](FieldView& shown, gui::Context<FieldView>& cx) {
            shown.state = state;
            shown.passed = &passed;
            cx.notify();
        });
        t.run_until_parked();
    }
    // Sets both the adjustment and the width, so a call without a width goes back to 200. The text
    // and selection belong to the state and are left alone.
    void show(std::function<Input(Input)> configure, gui::Pixels width = 200)
    {
        view.update(t.app(), [&](FieldView& shown, gui::Context<FieldView>& cx) {
            shown.configure = std::move(configure);
            shown.width = width;
            cx.notify();
        });
        t.run_until_parked();
    }
    // Rows go back to 1 unless given. Settings already on the state, such as masked, carry over,
    // and the password tests rely on that when they set the text afterwards.
    void set(std::string_view text, std::size_t rows = 1)
    {
        state.update(t.app(), [&](InputState& input, gui::Context<InputState>& cx) {
            input = with_rows(std::move(input), rows);
            set_input_text(input, text);
            cx.notify();
        });
        t.run_until_parked();
    }
    void focus()
    {
        focus_input(read(), window);
        t.run_until_parked();
    }
    InputState const& read() { return state.read(t.app()); }
    // Frame after frame, as a display would draw them, until springs have come to rest.
    void settle()
    {
        for (int frame = 0; frame < 60; ++frame)
            t.advance_clock(gui::Window::animation_frame_interval);
    }
    // The entity's id is part of the element id, so two fields in one window can be told apart.
    gui::ElementId root_id() { return gui::ElementId("text-input", state.id()); }
    gui::RenderedElement const& root()
    {
        auto const* found = t.element(window, root_id());
        EXPECT_NE(found, nullptr);
        return *found;
    }
    gui::Bounds root_bounds() { return root().bounds; }
    // The layout's x of a text offset, in window coordinates.
    gui::Pixels x_of(std::size_t offset)
    {
        auto const& layout = *read().last_layout;
        // Reads the first line only, so the offset must lie in it. line_display_offset is needed
        // because a masked line shows other bytes than the text holds.
        auto const& line = layout.lines.front();
        return layout.origin.x + line.shaped.x_for_index(line_display_offset(layout, line.range, offset));
    }
    // A point for the pointer on the field's middle line, where the given offset begins. Its x
    // comes from the last layout and includes any scroll.
    gui::Point<gui::Pixels> at(std::size_t offset) { return { x_of(offset), root_bounds().center().y }; }
    // Finds painted rectangles by an exact match of their solid fill, alpha included. A
    // translucent selection is therefore not found when looking for the opaque caret in the same
    // accent colour; fills that are not a plain colour are skipped.
    std::vector<gui::Quad> quads_of(gui::Hsla color)
    {
        std::vector<gui::Quad> found;
        for (auto const& primitive : window.scene().primitives) {
            if (auto const* quad = std::get_if<gui::Quad>(&primitive.kind); quad
                && std::get_if<gui::Hsla>(&quad->background) && *std::get_if<gui::Hsla>(&quad->background) == color)
                found.push_back(*quad);
        }
        return found;
    }
    // The asset paths of the painted sprites in paint order, which tell the two states of a button
    // apart.
    std::vector<std::string> icons()
    {
        std::vector<std::string> found;
        for (auto const& primitive : window.scene().primitives) {
            if (auto const* sprite = std::get_if<gui::MonochromeSprite>(&primitive.kind))
                found.push_back(sprite->svg->key);
        }
        return found;
    }
    // One colour per painted glyph run, not per glyph.
    std::vector<gui::Hsla> glyph_colors()
    {
        std::vector<gui::Hsla> found;
        for (auto const& primitive : window.scene().primitives) {
            if (auto const* run = std::get_if<gui::GlyphRun>(&primitive.kind))
                found.push_back(run->color);
        }
        return found;
    }

    testing::ThemeGuard theme;
    gui::TestApp t;
    gui::Entity<FieldView> view;
    gui::Window& window;
    gui::Entity<InputState> state;
    std::vector<std::string> passed;
};

// Uses the same 14 px rem as the fixture's window, and expects an absolute length and not a
// fraction of the parent.
gui::Pixels px_of(gui::DefiniteLength length)
{
    return length.absolute().to_pixels(14);
}

TEST_F(FieldTest, SizesComeFromTheTableAndAControlSizeOverridesHeightPaddingAndRadius)
{
    struct Case {
        char const* name;
        std::function<Input(Input)> configure;
        gui::Pixels height, side, top, gap, font;
    };
    // The 12.25 px font is 0.875 rem at 14 px. A control size also drops the top padding from 8 to
    // 0, while a height set by the caller leaves all padding as it was.
    std::vector<Case> const cases {
        { "new_input", [](Input input) { return input; }, 28, 12, 8, 6, 12.25f },
        { "Xs", [](Input input) { return input_size(std::move(input), ControlSize::Xs); }, 24, 8, 0, 4, 12.25f },
        { "Sm", [](Input input) { return input_size(std::move(input), ControlSize::Sm); }, 32, 12, 0, 6, 12.25f },
        { "Lg", [](Input input) { return input_size(std::move(input), ControlSize::Lg); }, 40, 24, 0, 6, 12.25f },
        { "caller's height", [](Input input) { return std::move(input).h(gui::px(50)); }, 50, 12, 8, 6, 12.25f },
    };
    for (auto const& c : cases) {
        show(c.configure);
        auto const& field = root();
        EXPECT_FLOAT_EQ(field.bounds.size.height, c.height) << c.name;
        EXPECT_FLOAT_EQ(field.bounds.size.width, 200) << c.name << ": the whole width";
        EXPECT_FLOAT_EQ(px_of(field.style.padding.left), c.side) << c.name;
        EXPECT_FLOAT_EQ(px_of(field.style.padding.right), c.side) << c.name;
        EXPECT_FLOAT_EQ(px_of(field.style.padding.top), c.top) << c.name;
        EXPECT_FLOAT_EQ(px_of(field.style.gap.width), c.gap) << c.name;
        EXPECT_FLOAT_EQ(field.text_style.font_size.to_pixels(14), c.font) << c.name;
        EXPECT_FLOAT_EQ(field.style.border_widths.left.to_pixels(14), 1) << c.name;
        EXPECT_EQ(field.style.box_shadow, shadow_card(t.app())) << c.name;
    }

    // A trailing area brings back the table's right padding; the left keeps the control size's.
    set("abc");
    // The text is set beforehand because the clear button, and with it the trailing area, shows
    // only over text.
    show([](Input input) { return input_size(std::move(input), ControlSize::Lg).with_clear_button(true); });
    EXPECT_FLOAT_EQ(px_of(root().style.padding.right), 12);
    EXPECT_FLOAT_EQ(px_of(root().style.padding.left), 24);

    show([](Input input) { return std::move(input).with_bordered(false); });
    EXPECT_FLOAT_EQ(root().style.border_widths.left.to_pixels(14), 0);
    // Turning the border off takes the card shadow away as well.
    EXPECT_TRUE(root().style.box_shadow.empty());
}

TEST_F(FieldTest, TypingPastTheEdgeScrollsTheCaretToItAndBackAtTheStart)
{
    // At 120 px the sentence typed below is wider than the field, so it has to scroll.
    show({}, 120);
    focus();
    t.type(window, "the quick brown fox jumps over");
    auto const field = root_bounds();
    // The text area ends inside the 1 px border and the 12 px padding. The box starts at 10, so
    // this is 10 + 120 - 1 - 12 = 117.
    auto const right_edge = field.origin.x + field.size.width - 1 - 12;
    EXPECT_GT(read().scroll_offset.x, 0);
    // The 2 added is the caret's width: the whole caret must be in view and not just its left
    // side.
    EXPECT_NEAR(x_of(read().text.size()) + 2, right_edge, 0.01) << "the caret ends exactly at the edge";

    t.press(window, "home");
    EXPECT_FLOAT_EQ(read().scroll_offset.x, 0);
    t.press(window, "end");
    EXPECT_GT(read().scroll_offset.x, 0);
    t.press(window, "ctrl-a");
    // Typing over the whole selection leaves a single letter, so the old offset would push it out
    // of view if it were kept.
    t.type(window, "x");
    EXPECT_FLOAT_EQ(read().scroll_offset.x, 0) << "text that fits again is not scrolled";
}

TEST_F(FieldTest, ThePointerPlacesTheCaretDragsAndSelectsWordsAndLines)
{
    set("alpha beta");
    t.click(window, at(2));
    EXPECT_TRUE(read().focus_handle.is_focused(window));
    EXPECT_EQ(read().selected_range, (ByteRange { 2, 2 }));

    // A second passes before each new gesture so that its press is not counted as another click of
    // the one before.
    t.advance_clock(1s);
    t.mouse_down(window, at(1));
    t.mouse_move(window, at(4), gui::MouseButton::Left);
    t.mouse_up(window, at(4));
    EXPECT_EQ(read().selected_range, (ByteRange { 1, 4 }));
    EXPECT_FALSE(read().selecting);

    t.advance_clock(1s);
    t.click(window, at(7));
    // No time passes between these clicks at the same point, so they count as two and then three.
    // In "alpha beta" offset 7 lies in the word at 6..10.
    t.click(window, at(7));
    EXPECT_EQ(read().selected_range, (ByteRange { 6, 10 })) << "a double click takes the word";
    t.click(window, at(7));
    EXPECT_EQ(read().selected_range, (ByteRange { 0, 10 })) << "a triple click the line";

    t.advance_clock(1s);
    auto const field = root_bounds();
    // Border and padding take 13 px on the right, so 14 px from the edge is still in the text area
    // but well past the short text.
    t.click(window, { field.origin.x + field.size.width - 14, field.center().y });
    EXPECT_EQ(read().selected_range, (ByteRange { 10, 10 })) << "past the end lands at the end";

    // A release outside the field ends a drag too.
    t.advance_clock(1s);
    t.mouse_down(window, at(1));
    EXPECT_TRUE(read().selecting);
    // The field ends at x = 210 and y = 38, so this release is far outside it, yet the drag must
    // not stay open.
    t.mouse_up(window, { 300, 110 });
    EXPECT_FALSE(read().selecting);
}

TEST_F(FieldTest, TheClearButtonShowsOnlyOverTextAndEmptiesAndFocusesTheField)
{
    show([](Input input) { return std::move(input).with_clear_button(true); });
    EXPECT_FALSE(t.bounds(window, "clean")) << "nothing to clear";
    set("abc");
    // The next step clicks the button, so the test ends here if it is missing.
    ASSERT_TRUE(t.bounds(window, "clean"));
    EXPECT_THAT(icons(), ::testing::ElementsAre("icons/circle-x.svg"));

    t.click(window, "clean");
    EXPECT_EQ(read().text, "");
    EXPECT_TRUE(read().focus_handle.is_focused(window));
    EXPECT_FALSE(t.bounds(window, "clean"));
    // A single undo must bring back all three letters together.
    t.press(window, "ctrl-z");
    EXPECT_EQ(read().text, "abc") << "clearing is one undo step";

    set("one\ntwo", 3);
    EXPECT_FALSE(t.bounds(window, "clean")) << "never in a multi-line field";
}

TEST_F(FieldTest, TheShowHideButtonFlipsTheMaskAndLeavesFocusAndCaret)
{
    // No redraw is requested here; the set that follows notifies for both changes.
    state.update(t.app(), [](InputState& input, gui::Context<InputState>&) { input.masked = true; });
    set("secret");
    show([](Input input) { return std::move(input).with_mask_toggle(true); });
    EXPECT_THAT(icons(), ::testing::ElementsAre("icons/eye.svg"));
    focus();
    // Moves the caret from 6 to 5, so a caret thrown back to the end by the click would be
    // noticed.
    t.press(window, "left");
    auto const caret = read().selected_range;

    t.click(window, "toggle-mask");
    EXPECT_FALSE(read().masked);
    EXPECT_THAT(icons(), ::testing::ElementsAre("icons/eye-off.svg"));
    EXPECT_TRUE(read().focus_handle.is_focused(window));
    EXPECT_EQ(read().selected_range, caret);
    EXPECT_EQ(read().text, "secret");
}

TEST_F(FieldTest, ASecretShownInTheClearStillKeepsItsTextToItself)
{
    state.update(t.app(), [](InputState& input, gui::Context<InputState>&) {
        input.masked = true;
        // Two separate flags: masked decides what is shown and is what the button flips, while
        // secret stays set and goes on withholding the text.
        input.secret = true;
    });
    show([](Input input) { return std::move(input).with_mask_toggle(true); });
    focus();
    t.click(window, "toggle-mask");
    ASSERT_FALSE(read().masked);
    t.type(window, "hunter2");
    EXPECT_EQ(read().text, "hunter2");
    // An undo history would hold the typed text in its entries, so none is kept even while the
    // letters are visible.
    EXPECT_TRUE(read().undo_stack.empty()) << "no history of a secret";
    t.press(window, "ctrl-a");
    t.press(window, "ctrl-c");
    EXPECT_EQ(t.app().read_from_clipboard(), std::nullopt);
    EXPECT_EQ(text_for_range(read(), { 0, 7 }, nullptr), std::nullopt) << "the input method reads nothing";
    EXPECT_TRUE(keeps_text_private(read()));
}

TEST_F(FieldTest, ADisabledFieldPassesEditsOnButStillMovesSelectsAndCopies)
{
    set("abc");
    show([](Input input) { return std::move(input).with_disabled(true); });
    // The flag was given to the input element and not to the state; drawing the field carried it
    // over.
    EXPECT_TRUE(read().disabled) << "the state follows the field";
    focus();
    t.press(window, "backspace");
    EXPECT_EQ(read().text, "abc");
    // The field did not use the key, so the action went on to the page.
    EXPECT_THAT(passed, ::testing::ElementsAre("Backspace"));
    t.press(window, "shift-left");
    EXPECT_EQ(read().selected_range, (ByteRange { 2, 3 }));
    t.press(window, "ctrl-c");
    EXPECT_EQ(t.app().read_from_clipboard(), "c");
    EXPECT_EQ(window.focused_input_handler(), nullptr) << "no text input";

    auto const faded = gui::Hsla(window.text_style().color).opacity(0.5f);
    // Only the alpha is compared, as the colour itself may differ between runs.
    for (auto const color : glyph_colors())
        EXPECT_FLOAT_EQ(color.a, faded.a);

    show([](Input input) { return std::move(input).with_disabled(false); });
    EXPECT_FALSE(read().disabled);
    t.press(window, "backspace");
    // The "c" selected while the field was disabled is still selected, so it is what the backspace
    // deletes.
    EXPECT_EQ(read().text, "ab");
}

TEST_F(FieldTest, TheBorderFadesToTheFocusRingUnlessTheCallerChoseItsColour)
{
    auto const rest = theme_color(&ThemePalette::input_border, t.app());
    auto const ring = theme_color(&ThemePalette::focus_ring, t.app());
    EXPECT_EQ(root().style.border_color, rest);
    focus();
    // Two frames in, the spring has left its start but not yet arrived, so the border must match
    // neither end colour.
    t.advance_clock(gui::Window::animation_frame_interval);
    t.advance_clock(gui::Window::animation_frame_interval);
    auto const midway = root().style.border_color;
    EXPECT_NE(midway, rest);
    EXPECT_NE(midway, ring);
    settle();
    EXPECT_EQ(root().style.border_color, ring);
    // Losing focus runs the same fade backwards, and settle waits until it has ended.
    window.blur();
    t.run_until_parked();
    settle();
    EXPECT_EQ(root().style.border_color, rest);

    auto const chosen = gui::hsla(0.5f, 1, 0.5f, 1);
    // A border colour from the caller must hold even with the field focused and its springs at
    // rest.
    show([chosen](Input input) { return std::move(input).border_color(chosen); });
    focus();
    settle();
    EXPECT_EQ(root().style.border_color, chosen);
}

TEST(InputFields, SideBySideEachFadesOnItsOwnAndTheFramesComeToRest)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    std::vector<gui::Entity<InputState>> states;
    auto& window = t.draw({ 300, 100 }, [&] {
        auto row = gui::div();
        row.size_full().flex_col();
        // The list is empty on the first draw, because creating the states needs the window that
        // this call returns.
        for (auto const& field : states)
            row.child(new_input(field).into_element(*t.app().drawing_window(), t.app()));
        return gui::AnyElement(std::move(row));
    });
    for (int i = 0; i < 2; ++i)
        states.push_back(
            t.app().new_entity<InputState>([&](gui::Context<InputState>& cx) { return new_input_state(window, cx); }));
    // Adding to a plain vector tells the window nothing, so the redraw has to be asked for.
    window.refresh();
    t.run_until_parked();
    focus_input(states[0].read(t.app()), window);
    t.run_until_parked();
    for (int frame = 0; frame < 30; ++frame)
        t.advance_clock(gui::Window::animation_frame_interval);
    // Looks up a field by its state's id. Were the two to share one fade, the unfocused one would
    // take the ring colour too.
    auto border = [&](std::size_t i) {
        return t.element(window, gui::ElementId("text-input", states[i].id()))->style.border_color;
    };
    EXPECT_EQ(border(0), theme_color(&ThemePalette::focus_ring, t.app()));
    EXPECT_EQ(border(1), theme_color(&ThemePalette::input_border, t.app()));
    // At rest only the caret's blink asks for frames: a few in two seconds, not one per interval.
    auto const drawn = window.frame_count();
    for (int frame = 0; frame < 120; ++frame)
        t.advance_clock(gui::Window::animation_frame_interval);
    // A spring that never settled would ask for a frame at each of the 120 intervals and go far
    // beyond this limit.
    EXPECT_LE(window.frame_count() - drawn, 6u);
}

TEST_F(FieldTest, ThePlaceholderSelectionCaretAndCompositionArePainted)
{
    state.update(t.app(), [](InputState& input, gui::Context<InputState>&) { input.placeholder = "Search"; });
    show({});
    EXPECT_THAT(glyph_colors(), ::testing::Each(theme_color(&ThemePalette::text_muted, t.app())));
    // With no text the layout holds the placeholder, so the displayed string and the state's text
    // differ here.
    EXPECT_EQ(read().last_layout->lines.front().shaped.text(), "Search");

    focus();
    auto const accent = theme_color(&ThemePalette::accent, t.app());
    auto const carets = quads_of(accent);
    ASSERT_EQ(carets.size(), 1u) << "the caret at the start";
    EXPECT_FLOAT_EQ(carets[0].bounds.size.width, 2);
    // The caret stands at the line's origin and not after the placeholder, since the text itself
    // is empty.
    EXPECT_FLOAT_EQ(carets[0].bounds.origin.x, read().last_layout->origin.x);

    // Three rows: two letters, a line feed, two letters and a final line feed.
    set("ab\ncd\n", 3);
    t.press(window, "ctrl-a");
    // A reference into the current layout; it must not be used after the next set, which brings a
    // new one.
    auto const& layout = *read().last_layout;
    ASSERT_EQ(layout.lines.size(), 3u);
    auto const rects = quads_of(accent.opacity(0.24f));
    // The lines cover 0..2, 3..5 and 6..6. The last has neither letters nor a line feed to mark.
    ASSERT_EQ(rects.size(), 2u) << "none on the empty last line";
    for (std::size_t i = 0; i < 2; ++i) {
        // Both lines include a selected line feed, shown as 6 px beyond the text.
        EXPECT_NEAR(rects[i].bounds.size.width, layout.lines[i].shaped.width() + 6, 0.01);
        EXPECT_FLOAT_EQ(rects[i].bounds.origin.y, layout.origin.y + static_cast<float>(i) * layout.line_height);
    }
    EXPECT_TRUE(quads_of(accent).empty()) << "no caret while a selection shows";

    // A composition in a single line is underlined and its bounds start at its first character.
    set("kana");
    t.press(window, "end");
    t.compose(window, "xy");
    auto* handler = window.focused_input_handler();
    ASSERT_NE(handler, nullptr);
    auto const marked = handler->marked_text_range(window, t.app());
    // The two letters follow the four of "kana". They are plain ASCII, so UTF-16 units and bytes
    // count alike.
    ASSERT_EQ(marked, (gui::Utf16Range { 4, 6 }));
    auto const bounds = handler->bounds_for_range(*marked, window, t.app());
    ASSERT_TRUE(bounds);
    EXPECT_NEAR(bounds->origin.x, x_of(4), 0.01);
    EXPECT_FLOAT_EQ(bounds->size.height, read().last_layout->line_height);
    bool underlined = false;
    for (auto const& primitive : window.scene().primitives) {
        // Recognises the underline by its shape: a rectangle 1 px high whose left side is within
        // half a pixel of the composition's first character.
        if (auto const* quad = std::get_if<gui::Quad>(&primitive.kind);
            quad && std::abs(quad->bounds.size.height - 1) < 0.01f && std::abs(quad->bounds.origin.x - x_of(4)) < 0.5f)
            underlined = true;
    }
    EXPECT_TRUE(underlined);
}

TEST_F(FieldTest, APasswordIsHiddenFromTheInputMethodAndItsTextNeverHandedOut)
{
    state.update(t.app(), [](InputState& input, gui::Context<InputState>&) { input.masked = true; });
    set("hunter2");
    focus();
    auto* handler = window.focused_input_handler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->input_hints(window, t.app()), (gui::InputHints { true, true }));
    std::optional<gui::Utf16Range> adjusted;
    // A password refuses the request altogether and returns no value, not even a masked text.
    EXPECT_FALSE(handler->text_for_range({ 0, 7 }, adjusted, window, t.app()));
    // One three-byte character repeated seven times, once for each letter of the text.
    EXPECT_EQ(read().last_layout->lines.front().shaped.text(),
        "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2"
        "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");

    state.update(t.app(), [](InputState& input, gui::Context<InputState>& cx) {
        input.masked = false;
        cx.notify();
    });
    t.run_until_parked();
    // Comparing pointers shows that redrawing with another mask setting did not replace the
    // handler, so its answers must follow the state as it is now.
    EXPECT_EQ(window.focused_input_handler(), handler) << "one handler for the field's life";
    EXPECT_EQ(handler->input_hints(window, t.app()), gui::InputHints {});
    EXPECT_EQ(handler->text_for_range({ 0, 6 }, adjusted, window, t.app()), "hunter");
}

TEST(InputField, LooksAsKeptInALightAndADarkPreset)
{
    testing::ThemeGuard theme;
    // Each preset gets its own app and window and is compared with an image named after it.
    for (auto const preset : { ThemePreset::Light, ThemePreset::Dark }) {
        auto const kept = "input-fields-" + std::string(theme_preset_name(preset));
        SCOPED_TRACE(kept);
        gui::TestApp t;
        set_theme_preset(preset, t.app());
        testing::load_fonts_and_icons(t);
        std::vector<gui::Entity<InputState>> states;
        auto& window = testing::open_rooted_window(t, { 320, 150 }, [&states](gui::Window& w, gui::App& app) {
            auto page = gui::div();
            page.id("page").size_full().p(gui::px(12)).flex_col().gap(gui::px(10));
            // The fields are indexed by position, so nothing is built until all three states
            // exist; the first frame is an empty page.
            if (states.size() == 3) {
                page.child(new_input(states[0]).with_clear_button(true).into_element(w, app));
                page.child(
                    input_size(new_input(states[1]), ControlSize::Sm).with_mask_toggle(true).into_element(w, app));
                page.child(new_input(states[2])
                               .with_disabled(true)
                               .with_prefix(gui::AnyElement(gui::svg().path("icons/info.svg").size(gui::rems(0.875f))))
                               .into_element(w, app));
            }
            return gui::AnyElement(std::move(page));
        });
        // The third text is empty so that the placeholder shows in the disabled field.
        for (auto const* text : { "AAPL 190.25", "secret", "" }) {
            states.push_back(t.app().new_entity<InputState>([&](gui::Context<InputState>& cx) {
                auto input = with_input_placeholder(new_input_state(window, cx), "Symbol");
                set_input_text(input, text);
                return input;
            }));
        }
        states[1].update(t.app(), [](InputState& input, gui::Context<InputState>&) { input.masked = true; });
        states[0].update(t.app(), [](InputState& input, gui::Context<InputState>&) {
            // Selects "190" in "AAPL 190.25", so the image includes a selection in the focused
            // field.
            input.selected_range = { 5, 8 };
        });
        window.refresh();
        t.run_until_parked();
        focus_input(states[0].read(t.app()), window);
        t.run_until_parked();
        // The focus fade must have ended before the picture is taken, or the border colour would
        // depend on timing.
        for (int frame = 0; frame < 60; ++frame)
            t.advance_clock(gui::Window::animation_frame_interval);
        EXPECT_TRUE(testing::matches_snapshot(gui::snapshot(window), kept));
    }
}

TEST(RevealScrollOffset, MovesAsLittleAsItCanAndClampsIntoTheContent)
{
    struct Case {
        float offset, position, extent, viewport, content, expected;
    };
    float const nan = std::nanf("");
    // In the second row the caret covers 150 to 152, so a viewport of 100 must start at 52. In the
    // third it lies before the offset, which drops to 20. In the fourth the content allows at most
    // 120 - 100 = 20, and in the fifth everything fits, giving 0. A NaN in offset or position also
    // gives 0.
    for (auto const& c : std::vector<Case> {
             { 0, 50, 2, 100, 200, 0 },
             { 0, 150, 2, 100, 200, 52 },
             { 80, 20, 2, 100, 200, 20 },
             { 150, 20, 2, 100, 120, 20 },
             { 90, 0, 2, 100, 50, 0 },
             { nan, 10, 2, 100, 200, 0 },
             { 0, nan, 2, 100, 200, 0 },
         }) {
        EXPECT_FLOAT_EQ(reveal_scroll_offset(c.offset, c.position, c.extent, c.viewport, c.content), c.expected)
            << c.offset << " " << c.position;
    }
}

} // namespace
} // namespace kovex::kit
