// The sign-in steps: what each action sends or refuses, and how the network's answers move the
// view between the email and password step and the code step.
#include "login_test_support.h"

#include <kovex/kit/prim/input/input_layout.h>
#include <kovex/testing/captured_log.h>

#include <gui/input_handler.h>

#include <array>
#include <chrono>
#include <optional>

namespace kovex::features {
namespace {

using namespace std::chrono_literals;
using testing::LoginFixture;

// Drives the sign-in screen the way a user and a server would, then checks what it sent and where
// it stands. Each test builds its own LoginFixture, so no fields, clock or queued commands carry
// over. Clicks and keys put commands in the harness's queue, delivered events play the server's
// answers, and the view's state, focus and drawn elements are read back. Reading `sent()` empties
// the queue, so an empty result means nothing new since the last read. `reach_code_step` has
// already thrown away its own SignIn.
std::string error_of(LoginView const& view)
{
    return view.error ? *view.error : "";
}

// A missing notice reads as "", so a comparison with "" can't tell a missing text from an empty
// one. The reset test therefore looks at the optionals themselves.
std::string notice_of(LoginView const& view)
{
    return view.notice ? *view.notice : "";
}

// Trimming covers the email alone, and it takes off the ideographic space U+3000 as well as blanks
// and tabs. An email of nothing but such spaces counts as empty, while a password of two blanks is
// a real password and goes out unchanged.
TEST(LoginCredentials, SendTheTrimmedEmailAndThePasswordAsTypedOrRefuseAnEmptyOne)
{
    struct Case {
        char const* email;
        char const* password;
        // Empty for a refused case; the expected `busy` is derived from it too, as only a sent
        // command makes the view wait.
        std::vector<std::string> sent;
        char const* error;
    };
    for (auto const& c : std::vector<Case> {
             { "", "hunter2", {}, "Enter your email and password." },
             { " \u3000 ", "hunter2", {}, "Enter your email and password." },
             { "trader@example.com", "", {}, "Enter your email and password." },
             { "  trader@example.com\t", "  ", { "SignIn trader@example.com [  ]" }, "" },
         }) {
        SCOPED_TRACE(std::string("email '") + c.email + "', password '" + c.password + "'");
        LoginFixture f;
        f.fill_credentials(c.email, c.password);
        f.test().click(f.window(), "login-submit");
        EXPECT_EQ(f.sent(), c.sent);
        EXPECT_EQ(error_of(f.view()), c.error);
        EXPECT_EQ(f.view().busy, !c.sent.empty());
        // While the command is out, nothing more is sent.
        f.test().click(f.window(), "login-submit");
        // In the refused cases this holds for another reason: the second click meets the same
        // empty field and is refused again.
        EXPECT_TRUE(f.sent().empty());
    }
}

TEST(LoginCredentials, EnterInTheEmailFieldMovesToAnEmptyPasswordOrSubmits)
{
    LoginFixture f;
    f.fill_credentials("trader@example.com", "");
    // Enter goes to whatever has the focus, so the email field has to hold it before the key is
    // pressed.
    kit::focus_input(f.view().email_input.read(f.app()), f.window());
    f.test().run_until_parked();
    f.test().press(f.window(), "enter");
    EXPECT_TRUE(f.sent().empty());
    EXPECT_TRUE(f.focused(kit::input_focus_handle(f.view().password_input.read(f.app()))));

    // This changes the text and not the focus, so the next Enter is pressed in the password field,
    // where the first one led.
    f.set_field(f.view().password_input, "hunter2");
    f.test().press(f.window(), "enter");
    EXPECT_EQ(f.sent(), (std::vector<std::string> { "SignIn trader@example.com [hunter2]" }));
}

// The same SignInFailed event is handled by step: here the typed password stays so that it can be
// corrected, whereas in the code step the code is emptied.
TEST(LoginCredentials, AFailedSignInKeepsThePasswordAndFocusesIt)
{
    LoginFixture f;
    f.fill_credentials("trader@example.com", "hunter2");
    f.test().click(f.window(), "login-submit");
    f.harness.deliver(net::NetEvent { net::event::SignInFailed { "Invalid email or password" } });
    EXPECT_EQ(f.view().step, LoginStep::Credentials);
    EXPECT_FALSE(f.view().busy);
    EXPECT_EQ(error_of(f.view()), "Invalid email or password");
    EXPECT_EQ(f.field_text(f.view().password_input), "hunter2");
    EXPECT_TRUE(f.focused(kit::input_focus_handle(f.view().password_input.read(f.app()))));
}

// Full-width digits (U+FF11 to U+FF16) count as digits and are sent as "123456". The length must
// be exactly six: "1234567" is refused here and not cut short, unlike a paste of the same text,
// and "12a456" fails on its letter although it has six characters.
TEST(LoginCode, SendsSixDigitsAsAsciiAndRefusesAnythingElse)
{
    struct Case {
        char const* value;
        std::vector<std::string> sent;
    };
    auto const code_error = "Enter the 6-digit verification code.";
    for (auto const& c : std::vector<Case> {
             { "123456", { "SubmitVerificationCode 123456" } },
             { "\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16", { "SubmitVerificationCode 123456" } },
             { "12345", {} },
             { "12a456", {} },
             { "1234567", {} },
             { "", {} },
         }) {
        SCOPED_TRACE(c.value);
        LoginFixture f;
        f.reach_code_step();
        // The value is put in as it is, past the code input's own filtering.
        f.view().code_input.update(f.app(), [&](kit::OtpState& otp, gui::Context<kit::OtpState>&) {
            // The shared string is replaced, not edited, and no OtpCompleted is emitted, so it is
            // the click below that submits.
            otp.value = std::make_shared<std::string const>(c.value);
        });
        f.test().click(f.window(), "login-submit");
        EXPECT_EQ(f.sent(), c.sent);
        EXPECT_EQ(error_of(f.view()), c.sent.empty() ? code_error : "");
        EXPECT_EQ(f.view().busy, !c.sent.empty());
    }
}

TEST(LoginCode, TypingTheSixthDigitSubmitsButNotWhileBusy)
{
    LoginFixture f;
    f.reach_code_step();
    // The keys that follow are sent to the focused element; without this focus they would never
    // reach the code input and the test would fail for the wrong reason.
    ASSERT_TRUE(f.focused(f.view().code_input.read(f.app()).focus_handle));
    f.test().press(f.window(), "1 2 3 4 5");
    EXPECT_TRUE(f.sent().empty());
    f.test().press(f.window(), "6");
    EXPECT_EQ(f.sent(), (std::vector<std::string> { "SubmitVerificationCode 123456" }));

    // Verifying: a completion, Enter and Escape do nothing.
    f.view().code_input.update(
        f.app(), [](kit::OtpState&, gui::Context<kit::OtpState>& cx) { cx.emit(kit::OtpCompleted {}); });
    f.test().press(f.window(), "enter");
    f.test().press(f.window(), "escape");
    EXPECT_TRUE(f.sent().empty());
    // Escape leaves the code step when nothing is out, so staying here shows that the busy state
    // blocked it.
    EXPECT_EQ(f.view().step, LoginStep::Code);
}

// A paste picks out the digits, skips everything between them and stops at six: "a1b2c3d4e5f6"
// gives "123456". Six digits submit at once. Fewer, as in "12 34", fill the input with "1234" and
// wait without an error. Full-width digits are converted, but the Arabic-Indic digits U+0661 and
// U+0662 don't count, so a text with only those is reported as having no code.
TEST(LoginCode, APasteTakesTheFirstSixDigitsOfTheClipboard)
{
    struct Case {
        std::optional<std::string> clipboard;
        char const* value;
        std::vector<std::string> sent;
        char const* error;
    };
    for (auto const& c : std::vector<Case> {
             { "a1b2c3d4e5f6", "123456", { "SubmitVerificationCode 123456" }, "" },
             { "12-34 56", "123456", { "SubmitVerificationCode 123456" }, "" },
             { "1234567", "123456", { "SubmitVerificationCode 123456" }, "" },
             { "\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16", "123456", { "SubmitVerificationCode 123456" }, "" },
             { "12 34", "1234", {}, "" },
             { "no code here \u0661\u0662", "", {}, "The clipboard doesn't contain a verification code." },
             { std::nullopt, "", {}, "The clipboard doesn't contain a verification code." },
         }) {
        SCOPED_TRACE(c.clipboard.value_or("(no text)"));
        LoginFixture f;
        f.reach_code_step();
        // With no text in the case nothing is written, which covers a clipboard that has none to
        // offer.
        if (c.clipboard)
            f.app().write_to_clipboard(*c.clipboard);
        // The key counts as handled even when the clipboard holds no code.
        EXPECT_TRUE(f.test().press(f.window(), "ctrl-v"));
        EXPECT_EQ(f.code_value(), c.value);
        EXPECT_EQ(f.sent(), c.sent);
        EXPECT_EQ(error_of(f.view()), c.error);
        EXPECT_TRUE(f.focused(f.view().code_input.read(f.app()).focus_handle));
    }
}

// The first paste completes the code and starts the verification. The second has other digits, so
// an overwritten value would show. The key must still report itself handled, though it changes and
// sends nothing.
TEST(LoginCode, APasteWhileVerifyingIsSwallowed)
{
    LoginFixture f;
    f.reach_code_step();
    f.app().write_to_clipboard("123456");
    f.test().press(f.window(), "ctrl-v");
    f.sent();
    f.app().write_to_clipboard("654321");
    EXPECT_TRUE(f.test().press(f.window(), "ctrl-v"));
    EXPECT_EQ(f.code_value(), "123456");
    EXPECT_TRUE(f.sent().empty());
}

// The rejected code is cleared for a new attempt, but the email and password must survive, since
// asking for another code sends them again.
TEST(LoginCode, AFailedCodeEmptiesAndFocusesTheInputAndKeepsTheCredentials)
{
    LoginFixture f;
    f.reach_code_step();
    f.app().write_to_clipboard("123456");
    f.test().press(f.window(), "ctrl-v");
    f.harness.deliver(net::NetEvent { net::event::SignInFailed { "Invalid verification code" } });
    EXPECT_EQ(f.view().step, LoginStep::Code);
    EXPECT_FALSE(f.view().busy);
    EXPECT_EQ(error_of(f.view()), "Invalid verification code");
    EXPECT_EQ(f.code_value(), "");
    EXPECT_TRUE(f.focused(f.view().code_input.read(f.app()).focus_handle));
    EXPECT_EQ(f.field_text(f.view().email_input), "trader@example.com");
    EXPECT_EQ(f.field_text(f.view().password_input), "hunter2");
}

TEST(LoginCode, EscapeOrTheBackButtonReturnsToTheFirstStepWithTheCredentials)
{
    for (bool const escape : { true, false }) {
        SCOPED_TRACE(escape ? "escape" : "back button");
        LoginFixture f;
        f.reach_code_step();
        // Two digits make the clearing visible without completing the code; six would submit it,
        // and Escape does nothing while a code is being verified.
        f.test().press(f.window(), "1 2");
        if (escape)
            f.test().press(f.window(), "escape");
        else
            f.test().click(f.window(), "login-back");
        EXPECT_EQ(f.view().step, LoginStep::Credentials);
        // Leaving the step also drops the cooldown and its ticking task, so nothing counts down
        // behind the first step.
        EXPECT_FALSE(f.view().resend_available_at);
        EXPECT_FALSE(f.view().cooldown_task);
        EXPECT_EQ(f.code_value(), "");
        EXPECT_EQ(f.field_text(f.view().email_input), "trader@example.com");
        EXPECT_EQ(f.field_text(f.view().password_input), "hunter2");
        EXPECT_TRUE(f.focused(kit::input_focus_handle(f.view().password_input.read(f.app()))));
    }
}

// The remaining time is rounded up to whole seconds: after 0.8 s of the 30 s, 29.2 s are left and
// the text says 30. After 28 s more, 1.2 s shows as 2, and another second leaves 0.2 s, shown as
// 1. The last 200 ms bring it to exactly zero, where the text gives way to the button.
TEST(LoginResend, WaitsOutTheCooldownThenSendsTheSignInAgain)
{
    LoginFixture f;
    f.reach_code_step();
    // Reads the application's clock, the one `advance_clock` moves, so no real time passes.
    auto slot = [&] { return resend_slot_text(f.view(), f.app().clock().now()); };

    f.test().advance_clock(800ms);
    EXPECT_EQ(slot(), "Resend code in 30s") << "29.2 s left";
    EXPECT_TRUE(f.test().element(f.window(), "login-resend-wait"));
    EXPECT_FALSE(f.test().element(f.window(), "login-resend"));
    // Called directly because the button isn't drawn yet: the refusal has to lie in the function
    // and not only in the missing button.
    f.update([](LoginView& view, gui::Context<LoginView>& cx) { resend_login_code(view, cx); });
    EXPECT_TRUE(f.sent().empty()) << "refused during the cooldown";

    f.test().advance_clock(28s);
    EXPECT_EQ(slot(), "Resend code in 2s");
    f.test().advance_clock(1s);
    EXPECT_EQ(slot(), "Resend code in 1s");
    f.test().advance_clock(200ms);
    EXPECT_EQ(slot(), std::nullopt);
    ASSERT_TRUE(f.test().element(f.window(), "login-resend"));
    EXPECT_TRUE(!f.view().cooldown_task || f.view().cooldown_task->done()) << "the tick ends with the cooldown";

    f.test().click(f.window(), "login-resend");
    // A resend is the whole sign-in over again, built from the fields of the first step.
    EXPECT_EQ(f.sent(), (std::vector<std::string> { "SignIn trader@example.com [hunter2]" }));
    EXPECT_EQ(slot(), "Sending a new code\u2026");
    // The main button keeps its usual label, as the wait belongs to the resend and is told in its
    // slot.
    EXPECT_EQ(login_submit_label(f.view()), "Verify");
    f.test().click(f.window(), "login-submit");
    EXPECT_TRUE(f.sent().empty()) << "the main button is disabled while a resend is out";

    f.harness.deliver(net::NetEvent { net::event::VerificationRequired {} });
    EXPECT_EQ(notice_of(f.view()), "A new code is on its way.");
    // The cooldown starts afresh from the answer, at its full length.
    EXPECT_EQ(slot(), "Resend code in 30s");
    EXPECT_FALSE(f.view().busy);
}

// A resend needs both credentials. With the password gone there is nothing to send, so the view
// returns to the step where it can be typed.
TEST(LoginResend, WithAFieldEmptiedGoesBackToTheFirstStep)
{
    LoginFixture f;
    f.reach_code_step();
    f.set_field(f.view().password_input, "");
    // The button exists only once the whole cooldown has passed.
    f.test().advance_clock(RESEND_COOLDOWN);
    f.test().click(f.window(), "login-resend");
    EXPECT_TRUE(f.sent().empty());
    EXPECT_EQ(f.view().step, LoginStep::Credentials);
}

// Unlike going back, which keeps the credentials and focuses the password, signing out clears the
// fields and starts over at the email.
TEST(LoginReset, SignedOutReturnsToAnEmptyFirstStepWithTheEmailFocused)
{
    LoginFixture f;
    f.reach_code_step();
    f.test().press(f.window(), "1 2 3");
    f.harness.deliver(net::NetEvent { net::event::SignedOut {} });
    auto const& view = f.view();
    EXPECT_EQ(view.step, LoginStep::Credentials);
    EXPECT_FALSE(view.busy);
    EXPECT_FALSE(view.error || view.notice);
    EXPECT_FALSE(view.resend_available_at);
    EXPECT_FALSE(view.cooldown_task);
    EXPECT_EQ(f.field_text(view.email_input), "");
    EXPECT_EQ(f.field_text(view.password_input), "");
    EXPECT_EQ(f.code_value(), "");
    EXPECT_TRUE(f.focused(kit::input_focus_handle(view.email_input.read(f.app()))));
    // Shows that the first step is really drawn, not just set in the state.
    EXPECT_TRUE(f.test().element(f.window(), "login-forgot"));
}

// `pending_focus` holds a single request until its field is on screen. A later request takes its
// place, and once served it is empty again.
TEST(LoginReset, AFocusRequestWaitsForItsStep)
{
    LoginFixture f;
    f.reach_code_step();
    // SignInRequired in the code step asks for the email field, which only the first step shows.
    f.harness.deliver(net::NetEvent { net::event::SignInRequired {} });
    EXPECT_EQ(f.view().pending_focus, LoginField::Email);
    EXPECT_TRUE(f.focused(f.view().code_input.read(f.app()).focus_handle));
    // Back in the first step the step change's own request, the password, replaces it.
    f.test().press(f.window(), "escape");
    EXPECT_EQ(f.view().pending_focus, std::nullopt);
    EXPECT_TRUE(f.focused(kit::input_focus_handle(f.view().password_input.read(f.app()))));
}

TEST(LoginPassword, StaysOutOfLogsTheInputMethodAndTheUndoHistory)
{
    auto const canary = std::string("canary-pw-7Hq2");
    // The captures are set up before the fixture, so lines logged while the screen is being built
    // are caught as well.
    kovex::testing::CapturedLog net_log("kovex_net");
    kovex::testing::CapturedLog app_log("kovex::app");
    kovex::testing::CapturedLog program_log("kovex");
    LoginFixture f;
    f.set_field(f.view().email_input, "trader@example.com");
    kit::focus_input(f.view().password_input.read(f.app()), f.window());
    f.test().run_until_parked();
    // Typed key by key, as text set directly would bypass the input path that could record it for
    // undo.
    f.test().type(f.window(), canary);
    // Had the text not arrived, its absence from the logs below would prove nothing.
    ASSERT_EQ(f.field_text(f.view().password_input), canary);

    auto const& field = f.view().password_input.read(f.app());
    EXPECT_TRUE(field.undo_stack.empty() && field.redo_stack.empty());
    auto* handler = f.window().focused_input_handler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->input_hints(f.window(), f.app()), (gui::InputHints { true, true }));
    std::optional<gui::Utf16Range> adjusted;
    EXPECT_FALSE(handler->text_for_range({ 0, 4 }, adjusted, f.window(), f.app()));

    f.test().press(f.window(), "enter");
    // The command itself must carry the password in clear, so it does pass through the sending
    // code whose logs are searched.
    EXPECT_EQ(f.sent(), (std::vector<std::string> { "SignIn trader@example.com [" + canary + "]" }));
    f.harness.deliver(net::NetEvent { net::event::VerificationRequired {} });
    f.harness.deliver(net::NetEvent { net::event::SignedIn {} });
    for (auto const level :
        { spdlog::level::trace, spdlog::level::debug, spdlog::level::info, spdlog::level::warn, spdlog::level::err })
        for (auto const* log : { &net_log, &app_log, &program_log })
            for (auto const& line : log->at(level))
                EXPECT_EQ(line.find(canary), std::string::npos) << line;
}

// Emptying a string may leave its characters in memory, so the test looks at the storage itself
// and at the layout that shares the text.
TEST(LoginPassword, IsWipedFromTheFieldOnceSigningInIsOver)
{
    LoginFixture f;
    f.reach_code_step();
    auto const& text = f.view().password_input.read(f.app()).text;
    char const* buffer = text.data();
    // Kept now, because `text` refers to the live field and will be empty after signing in.
    auto const length = text.size();
    // The field's last layout, drawn at the first step, shares the password.
    auto const layout = f.view().password_input.read(f.app()).last_layout;
    ASSERT_TRUE(layout && layout->text);
    ASSERT_EQ(*layout->text, text);
    f.holder->signed_in(f.app());
    EXPECT_EQ(f.field_text(f.view().password_input), "");
    // Has to hold before the read below: had the string moved to other storage, `buffer` would no
    // longer point at its characters.
    ASSERT_EQ(f.view().password_input.read(f.app()).text.data(), buffer) << "the same storage";
    // The field's buffer is overwritten before it is emptied (short texts stay in the string).
    EXPECT_EQ(std::string(buffer, length), std::string(length, '\0'));
    EXPECT_EQ(f.view().password_input.read(f.app()).last_layout, nullptr) << "the layout is dropped";
    EXPECT_TRUE(layout->text->empty()) << "and what it shared wiped";
}

// The pages are compared in the order of the clicks. The address macro is joined to each path as
// adjacent string literals, so it must itself be a literal.
TEST(LoginLinks, OpenTheWebApplicationsPagesInTheBrowser)
{
    LoginFixture f;
    f.test().click(f.window(), "login-forgot");
    f.test().click(f.window(), "login-sign-up");
    EXPECT_EQ(f.test().platform().opened_urls,
        (std::vector<std::string> { KOVEX_WEB_APP_URL "/forgot-password", KOVEX_WEB_APP_URL "/register" }));
}

} // namespace
} // namespace kovex::features
