// The verification-code input through the headless harness: typing, the completion event, a
// full input, backspace, pastes, keys passed on, full-width and keypad digits, the boxes' groups
// and the caret.
#include "kit_harness.h"

#include <kovex/kit/prim/otp/otp_input.h>

#include <gmock/gmock.h>

namespace kovex::kit {
namespace {

// The state is optional because of how the fixture starts up: opening the window takes a view, and
// making the input's state takes a window. The view is therefore created empty and given its state
// afterwards.
struct OtpView {
    std::optional<gui::Entity<OtpState>> state;
    std::size_t groups { 2 };
    bool disabled { false };

    gui::AnyElement render(gui::Window& window, gui::Context<OtpView>& cx)
    {
        // Frames drawn before the fixture has stored the state show an empty div.
        if (!state)
            return gui::AnyElement(gui::div());
        auto input = new_otp_input(*state);
        input.groups = groups;
        input.size = ControlSize::Lg;
        input.disabled = disabled;
        return gui::AnyElement(gui::div().size_full().child(input.into_element(window, cx.app())));
    }
};

class OtpTest : public ::testing::Test {
protected:
    OtpTest()
        : view(t.app().new_entity(OtpView {}))
        , window(t.open_window({ 400, 120 }, gui::AnyView(view)))
    {
        // By now the initialiser list has opened the window that new_otp_state needs. Six is the
        // number of digits that fills the input.
        testing::load_fonts_and_icons(t);
        auto state
            = t.app().new_entity<OtpState>([this](gui::Context<OtpState>& cx) { return new_otp_state(6, window, cx); });
        completions
            = t.app().subscribe(state, [this](gui::Entity<OtpState>, OtpCompleted const&, gui::App&) { ++completed; });
        view.update(t.app(), [&](OtpView& shown, gui::Context<OtpView>& cx) {
            shown.state = state;
            cx.notify();
        });
        // The input has to be drawn with its new state before it is focused, and the second wait
        // settles the focus, so a test can press keys straight away.
        t.run_until_parked();
        focus_otp(state.read(t.app()), window);
        t.run_until_parked();
    }
    std::string value() { return *view.read(t.app()).state->read(t.app()).value; }

    // Members are initialised in this order: the view is made through the app, and the window
    // needs both.
    gui::TestApp t;
    gui::Entity<OtpView> view;
    gui::Window& window;
    gui::Subscription completions;
    int completed { 0 };
};

TEST_F(OtpTest, SixDigitsCompleteOnceAndAFullInputTakesNoMore)
{
    for (auto const* digit : { "1", "2", "3", "4", "5" })
        EXPECT_TRUE(t.press(window, digit));
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(t.press(window, "6"));
    EXPECT_EQ(value(), "123456");
    EXPECT_EQ(completed, 1);
    // A full input still reports the key as handled, so only the unchanged value and count show
    // that the 7 was dropped.
    EXPECT_TRUE(t.press(window, "7")) << "consumed";
    EXPECT_EQ(value(), "123456");
    EXPECT_EQ(completed, 1);

    EXPECT_TRUE(t.press(window, "backspace"));
    EXPECT_EQ(value(), "12345");
    // Five presses empty "12345", which leaves nothing for the next one to delete.
    for (int i = 0; i < 5; ++i)
        t.press(window, "backspace");
    EXPECT_TRUE(t.press(window, "backspace")) << "consumed on an empty input";
    EXPECT_EQ(value(), "");
}

TEST_F(OtpTest, APasteReplacesTheWholeValueWithItsDigits)
{
    // The 9 tells replacing from appending: an appended paste would begin with 9.
    t.press(window, "9");
    t.app().write_to_clipboard(" 123 456 ");
    EXPECT_TRUE(t.press(window, "ctrl-v"));
    EXPECT_EQ(value(), "123456");
    EXPECT_EQ(completed, 1);
    // The letter and the dash are dropped, and the two digits left do not fill six boxes, so the
    // completion count stays at 1.
    t.app().write_to_clipboard("1a-2");
    t.press(window, "ctrl-v");
    EXPECT_EQ(value(), "12");
    EXPECT_EQ(completed, 1);
}

TEST_F(OtpTest, ModifiedKeysGoOnAndDigitsComeFromFullWidthKeysAndKeypads)
{
    // A false result means that the input did not consume the key. Ctrl and alt turn a digit away,
    // while shift further down does not.
    EXPECT_FALSE(t.press(window, "ctrl-5"));
    EXPECT_FALSE(t.press(window, "alt-5"));
    EXPECT_FALSE(t.press(window, "a")) << "a letter goes on";
    EXPECT_EQ(value(), "");
    EXPECT_TRUE(t.press(window, "shift-5"));
    EXPECT_EQ(value(), "5");

    gui::KeyDownEvent full_width;
    full_width.keystroke.key = "\xEF\xBC\x97"; // U+FF17
    window.dispatch_key_down(full_width);
    gui::KeyDownEvent keypad;
    // The key's name is no digit here; the 3 arrives in the event's text.
    keypad.keystroke.key = "numpad3";
    keypad.text = "3";
    window.dispatch_key_down(keypad);
    gui::KeyDownEvent f12;
    // The name f12 contains digits but the event carries no text. Reading digits out of key names
    // would make the value "57312".
    f12.keystroke.key = "f12";
    window.dispatch_key_down(f12);
    t.run_until_parked();
    EXPECT_EQ(value(), "573");
}

TEST_F(OtpTest, BoxesFallIntoTheirGroupsAndTheCaretShowsInTheFirstEmptyOne)
{
    view.update(t.app(), [](OtpView& shown, gui::Context<OtpView>& cx) {
        // Six boxes over four groups come to two a group, since 6 / 4 is rounded up, and three
        // groups already hold them all.
        shown.groups = 4;
        cx.notify();
    });
    t.run_until_parked();
    auto const left = [&](std::size_t i) { return t.bounds(window, gui::ElementId("otp-box", i))->left(); };
    auto const rem = window.rem_size();
    auto const size = t.bounds(window, gui::ElementId("otp-box", 0))->size.width;
    EXPECT_FLOAT_EQ(size, 2.75f * rem);
    // A step from box to box is the box width plus the gap: 2.75 + 0.25 = 3 rem inside a group and
    // 2.75 + 1.25 = 4 rem across groups. With a rem of 16 pixels that would be 48 and 64.
    EXPECT_NEAR(left(1) - left(0), size + 0.25f * rem, 0.01f) << "a pair within a group";
    EXPECT_NEAR(left(2) - left(1), size + 1.25f * rem, 0.01f) << "the next group";
    EXPECT_NEAR(left(4) - left(3), size + 1.25f * rem, 0.01f) << "three groups of two, the fourth empty";

    t.press(window, "4");
    EXPECT_TRUE(t.element(window, "otp-caret"));
    // One digit fills box 0, so the first empty box has index 1.
    EXPECT_TRUE(t.bounds(window, "otp-caret")->left() >= left(1)) << "in the second box";
    window.blur();
    t.run_until_parked();
    EXPECT_FALSE(t.element(window, "otp-caret")) << "only while focused";
}

TEST_F(OtpTest, ADisabledInputTakesNoKeysAndSettingTheValueKeepsDigitsOnly)
{
    // The fixture has already focused the input, so this disables one that was taking keys.
    view.update(t.app(), [](OtpView& shown, gui::Context<OtpView>& cx) {
        shown.disabled = true;
        cx.notify();
    });
    t.run_until_parked();
    t.press(window, "1");
    EXPECT_EQ(value(), "");

    auto state = *view.read(t.app()).state;
    int notices = 0;
    auto watch = t.app().observe(state, [&](gui::Entity<OtpState>, gui::App&) { ++notices; });
    // Without its letters the text is "1234567", which is cut to the first six digits.
    state.update(t.app(), [](OtpState& otp, gui::Context<OtpState>& cx) { set_otp_value(otp, "12ab34567", cx); });
    EXPECT_EQ(value(), "123456");
    // This sets the value already held, and one notice is expected for the two calls together.
    state.update(t.app(), [](OtpState& otp, gui::Context<OtpState>& cx) { set_otp_value(otp, "123456", cx); });
    t.run_until_parked();
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(completed, 0) << "setting the value emits nothing";
}

} // namespace
} // namespace kovex::kit
