// The colour picker: the hex text format, its parser and the field's edits, typing, pasting and
// committing through the hex field, previews and commits from the swatches and the sliders, the
// tabs, opening and closing (with the press outside that the trigger does not undo), where the
// popover goes, the trigger's looks, the tracks, and snapshots of the open picker.
#include "kit_harness.h"
#include "layer_probes.h"

#include <kovex/kit/prim/color_picker/color_picker_panel.h>
#include <kovex/kit/prim/color_picker/color_picker_state.h>
#include <kovex/kit/prim/control_utils.h>
#include <kovex/kit/prim/keyed_state.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/painted_bounds.h>
#include <kovex/kit/prim/slider.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>
#include <gui/scene.h>

#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kovex::kit {
namespace {

using namespace std::chrono_literals;
namespace pcp = prim_color_picker;

// Colours compared as the hex text shows them, so that float noise does not count.
std::optional<std::string> hex_of(std::optional<gui::Hsla> color)
{
    // No colour stays no value, so a missing preview or a refused text can be compared with
    // `std::nullopt`.
    if (!color)
        return std::nullopt;
    return hsla_to_hex(*color);
}

// Hue runs from 0 to 1, so 0.5 is half way round the circle and gives cyan. An alpha of 0.5 makes
// 127.5 of 255, written as 80. An alpha of 1 is left out, while an alpha of 0 is written as 00.
// Reading the text back and writing it again must give the same digits.
TEST(ColorPickerHex, WritesSixDigitsAndTwoMoreForAnAlphaBelowOne)
{
    struct Case {
        gui::Hsla color;
        char const* text;
    };
    for (auto const& c : std::vector<Case> {
             { gui::hsla(0, 1, 0.5f, 1), "#FF0000" },
             { gui::hsla(0, 1, 0.5f, 0.5f), "#FF000080" },
             { gui::hsla(0, 0, 0, 1), "#000000" },
             { gui::hsla(0, 0, 1, 0), "#FFFFFF00" },
             { gui::hsla(0.5f, 1, 0.5f, 1), "#00FFFF" },
         }) {
        EXPECT_EQ(hsla_to_hex(c.color), c.text);
    }
    auto const read_back = parse_hex("#FF000080");
    ASSERT_TRUE(read_back);
    EXPECT_EQ(hsla_to_hex(*read_back), "#FF000080");
}

// Blanks and hashes are skipped at the front, even a doubled hash, and blanks at the end. What is
// left must be exactly six or eight hex digits. The short forms with three or four digits are
// refused, as are seven digits and blanks in between.
TEST(ColorPickerHex, ParsesSixOrEightDigitsAfterHashesAndWhiteSpace)
{
    struct Case {
        char const* text;
        std::optional<std::string> read_as;
    };
    auto const refused = std::nullopt;
    for (auto const& c : std::vector<Case> {
             { " ##a6B1c2\t", "#A6B1C2" },
             { "FF8000", "#FF8000" },
             { "#12345678", "#12345678" },
             { "#abc", refused },
             { "#abcd", refused },
             { "#abcdef1", refused },
             { "#ab cd ef", refused },
             { "#abcdeg", refused },
             { "", refused },
         }) {
        EXPECT_EQ(hex_of(parse_hex(c.text)), c.read_as) << '"' << c.text << '"';
    }
    auto const red = parse_hex("#FF0000");
    ASSERT_TRUE(red);
    // Compared exactly, not as hex text, so pure red must come out without any rounding error.
    EXPECT_EQ(*red, gui::hsla(0, 1, 0.5f, 1));
    auto const translucent = parse_hex("12345678");
    ASSERT_TRUE(translucent);
    // The last two digits are the alpha: 0x78 is 120, and 120 / 255 is about 0.47.
    EXPECT_FLOAT_EQ(translucent->a, 0x78 / 255.0f);
}

// The result starts with one hash, added when the base is empty, and the digits keep the case they
// were given in. An addition that does not fit is refused whole and not shortened: "#12" with
// "#12345678" gives nothing, where a cut would have given a colour nobody entered. Adding nothing
// to nothing still leaves the hash.
TEST(ColorPickerHex, AppendsOnlyWhatKeepsAHashAndAtMostEightDigits)
{
    struct Case {
        char const* base;
        char const* addition;
        std::optional<std::string> result;
    };
    auto const refused = std::nullopt;
    for (auto const& c : std::vector<Case> {
             { "", "F", "#F" },
             { "", "#", "#" },
             { "#", "ff", "#ff" },
             { "#F", "#", refused },
             { "#ff800", "0", "#ff8000" },
             { "#1234567", "8", "#12345678" },
             { "#12345678", "9", refused },
             { "#12", "#12345678", refused },
             { "", "#12345678", "#12345678" },
             { "#FF", "g", refused },
             { "", "", "#" },
         }) {
        EXPECT_EQ(append_hex(c.base, c.addition), c.result) << '"' << c.base << "\" + \"" << c.addition << '"';
    }
}

// The root view of the test window. It is created before any picker exists, so `state` starts
// empty and the page draws nothing inside until `make` fills it in.
struct PickerPage {
    std::optional<gui::Entity<ColorPickerState>> state;
    std::function<ColorPicker(ColorPicker)> configure;
    gui::Point<gui::Pixels> at { 10, 10 };
    std::vector<std::string>* passed { nullptr };

    gui::AnyElement render(gui::Window& window, gui::Context<PickerPage>& cx)
    {
        auto page = gui::div();
        // The page is an ancestor of the picker, so it hears the close action only when the picker
        // lets it pass. The log is how a test sees that Escape was left for somebody else.
        page.id("page").size_full().relative().on_action<pcp::CloseColorPicker>(
            [log = passed](pcp::CloseColorPicker const&, gui::Window&, gui::App&) {
                if (log)
                    log->push_back("CloseColorPicker");
            });
        if (state) {
            auto picker = new_color_picker(*state);
            if (configure)
                picker = configure(std::move(picker));
            // The absolute box puts the trigger at a chosen point, so tests can move it to the
            // edges of the window.
            auto box = gui::div();
            box.id("box")
                .absolute()
                .left(gui::px(at.x))
                .top(gui::px(at.y))
                .child(std::move(picker).into_element(window, cx.app()));
            page.child(std::move(box));
        }
        return gui::AnyElement(std::move(page));
    }
};

class ColorPickerTest : public ::testing::Test {
protected:
    // The initialisers rely on the order in which the members are declared: the app first, then
    // the page made in it, then the window that shows the page.
    ColorPickerTest()
        : page(t.app().new_entity(PickerPage {}))
        , window(t.open_window({ 400, 600 }, gui::AnyView(page)))
    {
        testing::load_fonts_and_icons(t);
        // The dismissal tests read the menus' shared record from the app, so it has to be
        // installed before a popover opens.
        install_menus(t.app());
        // The rem of the window root at a font scale of 1.
        window.set_rem_size(14);
    }

    // Replaces the picker shown by the page with a new one and may be called several times in a
    // test. `emitted` and `passed` are not emptied, so entries from earlier pickers stay in them.
    void make(std::optional<gui::Hsla> value = std::nullopt)
    {
        state = t.app().new_entity<ColorPickerState>(
            [](gui::Context<ColorPickerState>& cx) { return new_color_picker_state(cx); });
        // The starting colour is set without emitting and before the subscription is made, so that
        // `emitted` holds only what the test itself brings about.
        if (value)
            change([&](auto& picker, auto& cx) { color_picker_set_color(picker, value, Emit::No, cx); });
        // Assigning the subscription drops the one to the previous picker, whose changes are no
        // longer recorded.
        changes = t.app().subscribe<ColorPickerChange>(
            state, [this](gui::Entity<ColorPickerState>, ColorPickerChange const& change, gui::App&) {
                emitted.push_back(hex_of(change.color));
            });
        page.update(t.app(), [&](PickerPage& shown, gui::Context<PickerPage>& cx) {
            shown.state = state;
            shown.passed = &passed;
            cx.notify();
        });
        t.run_until_parked();
    }
    // Sets both the configuration and the position, so leaving `at` out moves the trigger back to
    // (10, 10), and an empty function removes an earlier configuration.
    void show(std::function<ColorPicker(ColorPicker)> configure, gui::Point<gui::Pixels> at = { 10, 10 })
    {
        page.update(t.app(), [&](PickerPage& shown, gui::Context<PickerPage>& cx) {
            shown.configure = std::move(configure);
            shown.at = at;
            cx.notify();
        });
        t.run_until_parked();
    }
    // Runs `fn` inside an update of the state and then lets the app settle, so what the change
    // causes has been drawn when this returns.
    template<typename F>
    void change(F&& fn)
    {
        state.update(t.app(), [&](ColorPickerState& picker, gui::Context<ColorPickerState>& cx) { fn(picker, cx); });
        t.run_until_parked();
    }
    // Counts how often the state tells its observers of a change while `act` runs. The app is run
    // until idle before the subscription goes out of scope, so notices delivered late are counted
    // as well.
    int notices_of(std::function<void()> const& act)
    {
        int notices = 0;
        auto watch = t.app().observe(state, [&](gui::Entity<ColorPickerState>, gui::App&) { ++notices; });
        act();
        t.run_until_parked();
        return notices;
    }
    // Frame after frame, as a display would draw them, until the entrance has settled.
    void settle()
    {
        // Twenty frames one by one. Bounds read earlier could still belong to a popover on its way
        // in.
        for (int frame = 0; frame < 20; ++frame)
            t.advance_clock(gui::Window::animation_frame_interval);
    }
    gui::Point<gui::Pixels> centre_of(gui::ElementId const& id)
    {
        auto const found = t.bounds(window, id);
        // An assertion that returns is not possible in a function with a result, so a missing
        // element is recorded as a failure and the test goes on with the point (0, 0).
        EXPECT_TRUE(found) << id.to_string();
        return found ? found->center() : gui::Point<gui::Pixels> {};
    }
    void press_at(gui::Point<gui::Pixels> at)
    {
        t.mouse_down(window, at);
        t.mouse_up(window, at);
    }
    // The assertion leaves this helper only, not the test that called it. After it the entrance
    // has settled, so elements of the popover can be aimed at.
    void open_by_trigger()
    {
        press_at(centre_of("square"));
        ASSERT_TRUE(read().open);
        settle();
    }
    // The bar of one of the HSLA tab's sliders, at `fraction` of its width.
    void press_slider(PickerChannel channel, float fraction)
    {
        // The id of a bar is made from the id of the slider's state, found by the channel's
        // number. The bar exists only while the HSLA tab is drawn, so a test has to select that
        // tab first.
        auto const bar = t.bounds(window, gui::ElementId("slider", read().sliders.at(std::size_t(channel)).id()));
        ASSERT_TRUE(bar);
        press_at({ bar->origin.x + bar->size.width * fraction, bar->center().y });
    }
    // Looks at the state as it is now; the tests call it anew after each step and do not keep what
    // it returned.
    ColorPickerState const& read() { return state.read(t.app()); }
    // The bounds recorded for this picker's menu in this window, empty when the popover is closed.
    std::optional<gui::Bounds> popover() { return menu_bounds_of(read().menu_key, window.id()); }

    gui::TestApp t;
    gui::Entity<PickerPage> page;
    gui::Window& window;
    gui::Entity<ColorPickerState> state;
    gui::Subscription changes;
    // The colour of each change event as hex text, in order. An empty entry would stand for a
    // colour that was taken away.
    std::vector<std::optional<std::string>> emitted;
    std::vector<std::string> passed;
};

// Follows one colour from hover through typing to commit. Along the way `preview`, `hex_text` and
// `value` are checked apart: the text may be half finished, the preview keeps the last text that
// parsed, and the value does not move before Enter.
TEST_F(ColorPickerTest, TypedHexTextPreviewsOnceItParsesAndEnterCommitsClosesAndEmits)
{
    make();
    open_by_trigger();
    EXPECT_EQ(read().hex_text, "") << "no colour set: an empty hex text";
    EXPECT_FALSE(t.element(window, "hex")) << "nothing previewed yet";

    // The pointer over a swatch brings the bottom row up with the swatch's colour.
    t.mouse_move(window, centre_of("color-#DC2626"));
    // Moving over a swatch sets the preview and the text together. The hex field is drawn only
    // once there is something to preview, which is why it had to be absent a moment ago.
    EXPECT_EQ(hex_of(read().preview), "#DC2626");
    ASSERT_TRUE(t.element(window, "hex"));
    EXPECT_EQ(read().hex_text, "#DC2626");
    EXPECT_EQ(read().value, std::nullopt) << "a preview only";

    // A press on the field selects its text: what is typed next replaces it.
    press_at(centre_of("hex"));
    EXPECT_TRUE(read().hex_focus_handle.is_focused(window));
    EXPECT_TRUE(read().hex_select_all);
    // The selected "#DC2626" is replaced by the first letter typed, and the hash is put in front
    // of it.
    EXPECT_TRUE(t.press(window, "shift-f"));
    EXPECT_EQ(read().hex_text, "#F");
    EXPECT_EQ(hex_of(read().preview), "#DC2626") << "#F is no colour yet";
    t.press(window, "# z space");
    EXPECT_EQ(read().hex_text, "#F") << "a second hash, a letter past F and a blank are refused";
    // Backspace leaves "#", and the typed hash adds nothing to it. The six digits after it
    // complete the colour.
    t.press(window, "backspace # shift-f shift-f 8 0 0 0");
    EXPECT_EQ(read().hex_text, "#FF8000");
    EXPECT_EQ(hex_of(read().preview), "#FF8000") << "orange shows at once";
    EXPECT_TRUE(emitted.empty()) << "typing commits nothing";

    EXPECT_TRUE(t.press(window, "enter"));
    EXPECT_FALSE(read().open);
    EXPECT_EQ(hex_of(read().value), "#FF8000");
    EXPECT_EQ(emitted, (std::vector<std::optional<std::string>> { "#FF8000" }));
    EXPECT_TRUE(read().focus_handle.is_focused(window)) << "the picker keeps the keyboard";
    EXPECT_FALSE(popover()) << "a closed popover leaves no bounds behind";
    // Committing also moves the sliders. In #FF8000 the strongest channel is 1 and the weakest 0,
    // so the lightness is half their sum, 0.5.
    EXPECT_EQ(read().sliders[std::size_t(PickerChannel::Lightness)].read(t.app()).value, 0.5f);
}

// Five digits are no colour, so Enter must leave the popover open, the text as typed and the value
// alone. One more digit and Enter then commit the very same text, which shows that the refused
// Enter did not disturb the editing.
TEST_F(ColorPickerTest, EnterWithTextThatDoesNotParseChangesNothing)
{
    make(rgb_to_hsla(0x2563EB));
    open_by_trigger();
    press_at(centre_of("hex"));
    // The press on the field selected its text, so the first letter replaces the old colour. The
    // lower case is kept while typing.
    t.press(window, "f f 8 0 0");
    EXPECT_EQ(read().hex_text, "#ff800");
    EXPECT_TRUE(t.press(window, "enter")) << "the field takes Enter: it does not toggle the picker";
    EXPECT_TRUE(read().open);
    EXPECT_EQ(read().hex_text, "#ff800");
    EXPECT_TRUE(emitted.empty());
    t.press(window, "0 enter");
    EXPECT_EQ(read().hex_text, "#FF8000") << "a committed colour is written back in upper case";
    EXPECT_EQ(emitted, (std::vector<std::optional<std::string>> { "#FF8000" }));
}

// The cases form one session: each starts from the text, the selection and the preview the one
// before it left, so their order matters. A text that does not parse leaves the last preview
// standing, as "#12" does with the starting blue.
TEST_F(ColorPickerTest, PastingAppendsWhatFitsAndSelectAllMakesItReplace)
{
    make(rgb_to_hsla(0x2563EB));
    open_by_trigger();
    press_at(centre_of("hex"));
    struct Case {
        char const* what;
        char const* keys;
        std::optional<std::string> clipboard;
        char const* text;
        std::optional<std::string> preview;
    };
    for (auto const& c : std::vector<Case> {
             { "Backspace over the selected text", "backspace", std::nullopt, "", "#2563EB" },
             { "typed", "# 1 2", std::nullopt, "#12", "#2563EB" },
             { "a paste that makes two hashes", "ctrl-v", "#12345678", "#12", "#2563EB" },
             { "a paste into an empty field", "backspace backspace backspace ctrl-v", "#12345678", "#12345678",
                 "#12345678" },
             { "selected all, then trimmed and pasted", "ctrl-a ctrl-v", "  00ff00 \n", "#00ff00", "#00FF00" },
             { "selected all, then Backspace", "ctrl-a backspace", std::nullopt, "", "#00FF00" },
             { "selected all, then typed", "ctrl-a 0", std::nullopt, "#0", "#00FF00" },
         }) {
        SCOPED_TRACE(c.what);
        // A case without a clipboard text leaves the clipboard as the previous case filled it;
        // such cases do not paste.
        if (c.clipboard)
            t.app().write_to_clipboard(*c.clipboard);
        // The keys are separated by blanks. Three times Backspace removes "2", "1" and the hash,
        // and only then does the pasted "#12345678" fit, because beforehand it would have brought
        // a second hash.
        t.press(window, c.keys);
        EXPECT_EQ(read().hex_text, c.text);
        EXPECT_EQ(hex_of(read().preview), c.preview);
    }
    EXPECT_TRUE(emitted.empty()) << "pastes preview only";
    EXPECT_EQ(hex_of(read().value), "#2563EB");

    // Copying does not need a text that parses: three digits go to the clipboard with their hash.
    t.press(window, "ctrl-a 1 2 3 ctrl-c");
    EXPECT_EQ(t.app().read_from_clipboard(), "#123") << "the text as it stands";
}

// Hovering changes the preview and the text, Escape drops both, and a click commits and closes.
// The colour of the trigger is checked along the way because it must follow the value and not the
// preview.
TEST_F(ColorPickerTest, SwatchesPreviewUnderThePointerAndCommitOnAClick)
{
    make(rgb_to_hsla(0x2563EB));
    open_by_trigger();
    EXPECT_EQ(read().hex_text, "#2563EB") << "opening shows the committed colour";
    for (auto const* swatch : { "color-#16A34A", "color-#EAB308" }) {
        t.mouse_move(window, centre_of(swatch));
        // The swatch ids begin with the six characters "color-", so the rest of the id is the hex
        // text itself.
        EXPECT_EQ(read().hex_text, std::string(swatch).substr(6));
        EXPECT_EQ(hex_of(read().preview), std::string(swatch).substr(6));
    }
    EXPECT_EQ(testing::background_of(t.element(window, "square")), rgb_to_hsla(0x2563EB))
        << "the trigger shows the committed colour";
    // The loop left the pointer on this very swatch; a step of one pixel stays on it. A notice
    // here would mean a redraw for each small movement of the pointer.
    auto const notices = notices_of([&] {
        t.mouse_move(window, centre_of("color-#EAB308") + gui::Point<gui::Pixels> { 1, 1 });
    });
    EXPECT_EQ(notices, 0) << "moves over the same swatch change nothing";

    t.press(window, "escape");
    EXPECT_FALSE(read().open);
    EXPECT_EQ(hex_of(read().value), "#2563EB");
    EXPECT_TRUE(emitted.empty());
    open_by_trigger();
    // The abandoned preview must not come back: opening again starts from the committed colour.
    EXPECT_EQ(read().hex_text, "#2563EB");
    EXPECT_EQ(hex_of(read().preview), "#2563EB");

    t.click(window, "color-#DB2777");
    EXPECT_FALSE(read().open);
    EXPECT_EQ(hex_of(read().value), "#DB2777");
    EXPECT_EQ(emitted, (std::vector<std::optional<std::string>> { "#DB2777" }));
    EXPECT_EQ(testing::background_of(t.element(window, "square")), rgb_to_hsla(0xDB2777));
}

// Unlike the hex field, a slider sets the value at once and emits while the popover stays open.
// Each press starts from the colour the previous one left, so the cases have to run in this order.
TEST_F(ColorPickerTest, SlidersCommitLiveAndAlphaBelowOneShowsTwoMoreDigits)
{
    make(rgb_to_hsla(0xFF0000));
    open_by_trigger();
    t.click(window, gui::ElementId("mode", hsla_tab));
    ASSERT_EQ(read().tab, hsla_tab);
    // Pure red is fully saturated. The sliders must already stand there, although the colour was
    // set while the HSLA tab was not on show.
    EXPECT_EQ(read().sliders[std::size_t(PickerChannel::Saturation)].read(t.app()).value, 1.0f)
        << "the sliders follow the colour set";

    struct Case {
        PickerChannel channel;
        float fraction;
        char const* hex;
    };
    // An alpha of 0.999 makes 254.7 of 255, which rounds to 255, so the two extra digits go. Half
    // of the hue bar turns red into cyan. Lightness 0.4 at full saturation puts the strong
    // channels at 0.8, which is 204 or CC.
    for (auto const& c : std::vector<Case> {
             { PickerChannel::Alpha, 0.5f, "#FF000080" },
             { PickerChannel::Alpha, 0.999f, "#FF0000" },
             { PickerChannel::Hue, 0.5f, "#00FFFF" },
             { PickerChannel::Lightness, 0.4f, "#00CCCC" },
         }) {
        SCOPED_TRACE(c.hex);
        press_slider(c.channel, c.fraction);
        EXPECT_EQ(read().hex_text, c.hex);
        EXPECT_EQ(hex_of(read().value), c.hex) << "a slider commits";
        ASSERT_FALSE(emitted.empty());
        // Only the latest event is compared, so the check does not depend on how many a single
        // press produces.
        EXPECT_EQ(emitted.back(), c.hex);
        EXPECT_EQ(testing::background_of(t.element(window, "square")), read().value);
    }
    EXPECT_TRUE(read().open) << "the popover stays while sliding";
}

// Of the two clicks the first changes the tab and the second finds it already selected, so one
// notice is right. The frame counter then confirms that a further click draws nothing either.
TEST_F(ColorPickerTest, ClickingTheSelectedModeAgainDoesNotRedrawThePicker)
{
    make(rgb_to_hsla(0x2563EB));
    open_by_trigger();
    auto const notices = notices_of([&] {
        t.click(window, gui::ElementId("mode", hsla_tab));
        t.click(window, gui::ElementId("mode", hsla_tab));
    });
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(read().tab, hsla_tab);
    auto const frames = window.frame_count();
    t.click(window, gui::ElementId("mode", hsla_tab));
    EXPECT_EQ(window.frame_count(), frames) << "no frame for the same mode";

    EXPECT_EQ(testing::background_of(t.element(window, gui::ElementId("mode", hsla_tab))),
        theme_color(&ThemePalette::surface, t.app()));
    EXPECT_EQ(testing::background_of(t.element(window, gui::ElementId("mode", palette_tab))), std::nullopt);
    auto const selected = t.bounds(window, gui::ElementId("mode", hsla_tab));
    auto const other = t.bounds(window, gui::ElementId("mode", palette_tab));
    ASSERT_TRUE(selected && other);
    EXPECT_FLOAT_EQ(selected->size.width, other->size.width) << "the tabs share the row evenly";

    // The far corner of the window is outside the popover, so this press closes it.
    press_at({ 390, 590 });
    // The trigger ignores presses shortly after such a dismissal. Without the wait
    // `open_by_trigger` would fail to open the popover.
    t.advance_clock(menu_dismissal_window);
    open_by_trigger();
    EXPECT_EQ(read().tab, hsla_tab) << "the tab survives closing and reopening";
}

// The limit is tested on both sides: 699 ms after the press outside the trigger still ignores a
// press, at 700 ms it opens again. Each round uses a new picker, so the recorded dismissal must
// name the owner of this round and cannot be left over from the last one.
TEST_F(ColorPickerTest, APressOutsideClosesThePopoverAndTheTriggerIgnoresAPressWithin700Ms)
{
    struct Case {
        gui::Duration delay;
        bool reopens;
    };
    gui::Point<gui::Pixels> const elsewhere { 390, 590 };
    for (auto const& c : std::vector<Case> { { 0ms, false }, { 699ms, false }, { 700ms, true } }) {
        SCOPED_TRACE(std::chrono::duration_cast<std::chrono::milliseconds>(c.delay).count());
        make(rgb_to_hsla(0x2563EB));
        open_by_trigger();
        ASSERT_TRUE(popover());
        // The button is only pressed here, not released, because closing must happen on the press.
        // The release follows further down.
        t.mouse_down(window, elsewhere);
        EXPECT_FALSE(read().open) << "the press alone closes it";
        EXPECT_FALSE(popover());
        // The record the trigger's delay rests on: whose menu was closed and which one. It has to
        // be written by the press outside, before the trigger is pressed.
        auto const& dismissal = t.app().global<Menus>().last_dismissal;
        ASSERT_TRUE(dismissal);
        EXPECT_EQ(dismissal->owner, state.id());
        EXPECT_EQ(dismissal->menu_id, "color-picker");
        t.mouse_up(window, elsewhere);
        // The clock is moved only here between the two presses, so the delay between them is
        // exactly that of the case.
        t.advance_clock(c.delay);
        press_at(centre_of("square"));
        EXPECT_EQ(read().open, c.reopens);
    }

    // A press on the trigger of the open popover closes it without opening it again.
    make(rgb_to_hsla(0x2563EB));
    open_by_trigger();
    press_at(centre_of("square"));
    EXPECT_FALSE(read().open);
    // No time has been added since the press that closed the popover, so reopening after a press
    // on the trigger itself does not have to wait 700 ms.
    press_at(centre_of("square"));
    EXPECT_TRUE(read().open) << "the next press opens it";

    // Inside the popover nothing closes, and the keyboard goes back from the hex field.
    settle();
    press_at(centre_of("hex"));
    ASSERT_TRUE(read().open);
    ASSERT_TRUE(read().hex_focus_handle.is_focused(window));
    // With the hex field focused, closing has to hand the keyboard back to the picker, or it would
    // stay with a field that is no longer drawn.
    t.mouse_down(window, elsewhere);
    EXPECT_FALSE(read().open);
    EXPECT_TRUE(read().focus_handle.is_focused(window));
    EXPECT_FALSE(read().hex_focus_handle.is_focused(window));
}

// The picker is focused directly, without a press on the trigger. While closed it lets the close
// action through to the page, which logs it; while open it uses the action up. The log still has
// its single entry at the end, which proves the second part.
TEST_F(ColorPickerTest, EnterTogglesTheFocusedPickerAndEscapeClosesOnlyAnOpenOne)
{
    make(rgb_to_hsla(0x2563EB));
    window.focus(read().focus_handle);
    t.run_until_parked();
    EXPECT_TRUE(t.press(window, "escape"));
    EXPECT_EQ(passed, (std::vector<std::string> { "CloseColorPicker" })) << "a closed picker leaves Escape alone";
    t.press(window, "enter");
    EXPECT_TRUE(read().open);
    t.press(window, "enter");
    EXPECT_FALSE(read().open);
    // The third Enter opens the popover again, and it must settle before the hex field can be
    // pressed at its final place.
    t.press(window, "enter");
    settle();
    ASSERT_TRUE(popover());
    press_at(centre_of("hex"));
    EXPECT_TRUE(read().hex_focus_handle.is_focused(window));
    EXPECT_TRUE(t.press(window, "escape"));
    EXPECT_FALSE(read().open);
    EXPECT_FALSE(popover());
    EXPECT_TRUE(read().focus_handle.is_focused(window)) << "Escape takes the keyboard back from the field";
    EXPECT_EQ(passed.size(), 1u);
    EXPECT_TRUE(emitted.empty());
}

// The first picker may add its keys to the keymap; the second must find them there. If each picker
// bound them again, the keymap would grow with every one created.
TEST_F(ColorPickerTest, TheKeysAreBoundOnceForAllPickers)
{
    make();
    auto const bound = t.app().keymap().size();
    make();
    EXPECT_EQ(t.app().keymap().size(), bound);
}

// At a rem of 14 px the default side is 2 rem, and Xs, Sm and Lg are 1, 1.25 and 2.75 rem. Each
// case makes a picker without a colour, so the square shows the surface and the usual input
// border.
TEST_F(ColorPickerTest, TheTriggerShowsTheCommittedColourAtItsSize)
{
    struct Case {
        char const* what;
        std::optional<ControlSize> size;
        gui::Pixels side;
    };
    for (auto const& c : std::vector<Case> {
             { "new_color_picker", std::nullopt, 28 },
             { "Xs", ControlSize::Xs, 14 },
             { "Sm", ControlSize::Sm, 17.5f },
             { "Lg", ControlSize::Lg, 38.5f },
         }) {
        SCOPED_TRACE(c.what);
        make();
        show([size = c.size](ColorPicker picker) {
            if (size)
                picker.with_size(*size);
            return picker;
        });
        auto const square = t.element(window, "square");
        ASSERT_TRUE(square);
        EXPECT_FLOAT_EQ(square->bounds.size.width, c.side);
        EXPECT_FLOAT_EQ(square->bounds.size.height, c.side);
        EXPECT_EQ(testing::background_of(square), theme_color(&ThemePalette::surface, t.app())) << "no colour set";
        EXPECT_EQ(square->style.border_color, theme_color(&ThemePalette::input_border, t.app()));
    }

    auto const blue = rgb_to_hsla(0x2563EB);
    change([&](auto& picker, auto& cx) { color_picker_set_color(picker, blue, Emit::No, cx); });
    auto const square = t.element(window, "square");
    ASSERT_TRUE(square);
    EXPECT_EQ(testing::background_of(square), blue);
    // With a colour set the border is derived from it, with the lightness scaled by 0.7, and no
    // longer taken from the theme.
    EXPECT_EQ(square->style.border_color, scale_lightness(blue, 0.7f));
    EXPECT_TRUE(emitted.empty()) << "set without emitting";
}

// The tooltip appears once the pointer has rested for 500 ms. The scene holds glyphs and not text,
// so the test counts those drawn inside the tooltip: a hash and six digits make seven.
TEST_F(ColorPickerTest, TheTriggerSwatchTellsItsHexTextOnHover)
{
    make(rgb_to_hsla(0x2563EB));
    t.mouse_move(window, centre_of("square"));
    t.advance_clock(500ms);
    settle();
    auto const tip = t.bounds(window, "hex-tooltip");
    ASSERT_TRUE(tip);
    std::size_t glyphs = 0;
    for (auto const& primitive : window.scene().primitives) {
        auto const* run = std::get_if<gui::GlyphRun>(&primitive.kind);
        // A run counts as part of the tooltip when its first glyph lies inside it. Runs without
        // positions are skipped first, because there is no first element to look at.
        if (run && !run->positions.empty() && tip->contains(run->positions.front()))
            glyphs += run->glyphs.size();
    }
    EXPECT_EQ(glyphs, 7u) << "#2563EB";
    EXPECT_EQ(testing::background_of(t.element(window, "hex-tooltip")), theme_color(&ThemePalette::popover, t.app()));

    press_at(centre_of("square"));
    EXPECT_FALSE(t.element(window, "hex-tooltip")) << "a press hides it";
}

// The popover keeps 8 px away from the window's edges. With the trigger at x = 300, its 252 px
// would reach 552 in a window 400 px wide, so it moves left to 140. Near the bottom it moves up
// until it ends at 592.
TEST_F(ColorPickerTest, ThePopoverOpensUnderTheTriggerAndStaysInsideTheWindow)
{
    struct Case {
        char const* where;
        gui::Point<gui::Pixels> at;
        std::optional<gui::Pixels> left;
        std::optional<gui::Pixels> bottom;
    };
    for (auto const& c : std::vector<Case> {
             { "room enough", { 10, 10 }, std::nullopt, std::nullopt },
             { "at the right edge", { 300, 10 }, 400 - 8 - 252, std::nullopt },
             { "at the bottom edge", { 10, 560 }, std::nullopt, 600 - 8 },
         }) {
        SCOPED_TRACE(c.where);
        make(rgb_to_hsla(0x2563EB));
        show({}, c.at);
        open_by_trigger();
        auto const panel = popover();
        ASSERT_TRUE(panel);
        EXPECT_FLOAT_EQ(panel->size.width, 252) << "18 rem";
        auto const trigger = t.bounds(window, "trigger");
        ASSERT_TRUE(trigger);
        // Where no edge is in the way, the popover starts at the left side of the trigger, which
        // is the x the page was given.
        EXPECT_FLOAT_EQ(panel->origin.x, c.left.value_or(c.at.x));
        if (c.bottom)
            EXPECT_FLOAT_EQ(panel->origin.y + panel->size.height, *c.bottom);
        else
            EXPECT_FLOAT_EQ(panel->origin.y, trigger->origin.y + trigger->size.height + 3.5f) << "0.25 rem below";
    }
}

// The palette has a row of theme colours above fixed rows, so a theme colour that also occurs in
// the fixed rows is drawn twice under the same id. Counting the elements with an id therefore
// tells whether the colour is in the upper row.
TEST_F(ColorPickerTest, ThePaletteFollowsTheThemeAndCustomColoursReplaceItsFirstRow)
{
    testing::ThemeGuard theme;
    make(rgb_to_hsla(0x2563EB));
    open_by_trigger();
    auto const shown = [&](char const* id) { return window.rendered_all(id).size(); };
    struct Case {
        ThemePreset preset;
        std::uint32_t third;
        char const* twice;
        char const* once;
    };
    for (auto const& c : std::vector<Case> {
             { ThemePreset::Light, 0x2563EB, "color-#2563EB", "color-#93C5FD" },
             { ThemePreset::Dark, 0x60A5FA, "color-#93C5FD", "color-#2563EB" },
         }) {
        SCOPED_TRACE(theme_preset_name(c.preset));
        set_theme_preset(c.preset, t.app());
        // Asks for a new frame explicitly, so that the open popover is drawn with the new preset
        // before its swatches are counted.
        window.refresh();
        t.run_until_parked();
        auto const colors = theme_swatch_colors(t.app());
        ASSERT_EQ(colors.size(), 12u);
        EXPECT_EQ(colors[2], c.third);
        EXPECT_EQ(colors[0], palette_role(&ThemePalette::down, t.app()));
        EXPECT_EQ(colors[7], palette_role(&ThemePalette::warning_bg, t.app()));
        EXPECT_EQ(shown(c.twice), 2u) << "in the theme's row and in the fixed rows";
        EXPECT_EQ(shown(c.once), 1u) << "in the fixed rows only";
    }
    EXPECT_EQ(fixed_swatch_rows().size(), 9u);

    // The Dark preset is still active here. Its #60A5FA drops to the one swatch in the fixed rows,
    // while #93C5FD is counted twice because it is now one of the custom colours.
    show([](ColorPicker picker) {
        return picker.with_custom_colors({ rgb_to_hsla(0x123456), rgb_to_hsla(0x93C5FD) });
    });
    EXPECT_EQ(shown("color-#123456"), 1u);
    EXPECT_EQ(shown("color-#60A5FA"), 1u) << "the theme's row is gone";
    EXPECT_EQ(shown("color-#93C5FD"), 2u);
}

// Four colours share 200 px, so each block is 50 px wide, and they start at 0, 50, 100 and 150.
TEST(ColorStrip, EachColourGetsAnEqualBlockInOrder)
{
    gui::TestApp t;
    std::vector<gui::Hsla> const colors { gui::rgb(0xFF0000), gui::rgb(0x00FF00), gui::rgb(0x0000FF),
        gui::rgb(0xFFFF00) };
    auto& window = t.draw({ 240, 40 }, [&] {
        return gui::AnyElement(gui::div().size_full().child(
            color_strip(gui::div().flex().flex_row().w(gui::px(200)).h(gui::px(10)), colors)));
    });
    std::vector<gui::Bounds> blocks;
    // Collects the blocks in the order of `colors` and not in the order of drawing, so `blocks[i]`
    // belongs to `colors[i]` and the positions below prove the order on screen.
    for (auto const& color : colors) {
        for (auto const& primitive : window.scene().primitives) {
            auto const* quad = std::get_if<gui::Quad>(&primitive.kind);
            if (quad && quad->background == gui::Fill(color))
                blocks.push_back(quad->bounds);
        }
    }
    ASSERT_EQ(blocks.size(), 4u);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_FLOAT_EQ(blocks[i].origin.x, 50.0f * static_cast<float>(i)) << i;
        EXPECT_FLOAT_EQ(blocks[i].size.width, 50) << i;
        EXPECT_FLOAT_EQ(blocks[i].size.height, 10) << i;
    }
}

// A rooted window's picker, kept by the window from its first render and reached by the snapshot's
// `show` through `made`.
std::function<gui::AnyElement(gui::Window&, gui::App&)> snapshot_page(
    std::shared_ptr<gui::WeakEntity<ColorPickerState>> made)
{
    // The render closure runs at each draw but must show the same picker every time. It keeps the
    // state in a slot the window holds under a key, which is empty at the first draw only.
    return [made](gui::Window& window, gui::App& app) {
        using Slot = std::optional<gui::Entity<ColorPickerState>>;
        auto const slot = keyed_control_state(window, "picker-state", Slot {}, app);
        if (!slot.read(app)) {
            auto created = app.new_entity<ColorPickerState>(
                [](gui::Context<ColorPickerState>& cx) { return new_color_picker_state(cx); });
            // Without storing the new state in the slot, the next draw would make another picker,
            // closed and without a colour.
            slot.update(app, [&](Slot& kept, gui::Context<Slot>&) { kept = std::move(created); });
        }
        // `made` gets a weak handle, so sharing it with the test does not keep the picker alive
        // beyond its window.
        auto const& picker = *slot.read(app);
        *made = picker.downgrade();
        auto box = gui::div();
        box.p(gui::px(10)).child(new_color_picker(picker).into_element(window, app));
        return gui::AnyElement(std::move(box));
    };
}

// Works on the picker behind the rendered page, so the callback can run only after the first draw
// has filled `made`. The colour is translucent, which brings the eight-digit text and the alpha
// into the picture.
TEST(ColorPickerLooks, OpenOnEachTabLooksAsKeptInALightAndADarkPreset)
{
    struct Case {
        char const* name;
        std::size_t tab;
    };
    for (auto const& c :
        std::vector<Case> { { "color-picker-palette", palette_tab }, { "color-picker-hsla", hsla_tab } }) {
        SCOPED_TRACE(c.name);
        auto made = std::make_shared<gui::WeakEntity<ColorPickerState>>();
        testing::expect_light_and_dark_snapshots(
            c.name, { 280, 400 },
            [&](gui::TestApp& t, gui::Window&) {
                // The update through the weak handle fails if the picker is gone, and the
                // assertion reports that instead of taking a picture of a closed picker.
                ASSERT_TRUE(made->update(t.app(), [&](ColorPickerState& picker, gui::Context<ColorPickerState>& cx) {
                    color_picker_set_color(picker, gui::hsla(0.6f, 0.8f, 0.5f, 0.8f), Emit::No, cx);
                    color_picker_select_tab(picker, c.tab, cx);
                    set_picker_open(picker, true, cx);
                }));
                t.run_until_parked();
                // Gives the entrance time to finish, so that the snapshot shows the popover at
                // rest.
                t.advance_clock(300ms);
            },
            snapshot_page(made));
    }
}

} // namespace
} // namespace kovex::kit
