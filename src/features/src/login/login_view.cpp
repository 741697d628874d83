// The sign-in steps: checking what the user gave, sending it, and following the answers.
#include <kovex/features/login/login_view.h>

#include <kovex/core/secret_text.h>
#include <kovex/core/text.h>

#include <limits>
#include <utility>

namespace kovex::features {

namespace {

// Messages are held as shared pointers to constant strings, so a null pointer stands for no
// message and reset() takes one away.
auto shared_text(std::string text)
{
    return std::make_shared<std::string const>(std::move(text));
}

// Built from the same constant valid_code checks against, so the message and the check can't
// disagree about the length.
std::string code_error_text()
{
    return "Enter the " + std::to_string(LOGIN_CODE_LENGTH) + "-digit verification code.";
}

struct Credentials {
    std::string email;
    core::SecretText password;
};

// The email trimmed of white space at both ends, the password exactly as typed; none when
// either is empty. The password is read from the field itself: its one copy is the command's.
std::optional<Credentials> read_credentials(LoginView const& view, gui::App& app)
{
    auto const typed_email = kit::input_text(view.email_input.read(app));
    auto const email = core::trim(*typed_email);
    auto const& password = view.password_input.read(app).text;
    // The email is tested after trimming, so one made only of spaces counts as empty, while a
    // password of spaces passes because it is never trimmed.
    if (email.empty() || password.empty())
        return std::nullopt;
    return Credentials { std::string(email), core::SecretText(password) };
}

// The command is out until its answer comes: the view is busy meanwhile.
void send_sign_in(LoginView& view, Credentials credentials, gui::Context<LoginView>& cx)
{
    // Nothing here checks whether a command is already out: both callers return early when busy,
    // and a new caller must do the same.
    view.busy = true;
    cx.notify();
    view.net.send(net::command::SignIn { std::move(credentials.email), std::move(credentials.password) });
}

// The code as ASCII digits when the value is exactly LOGIN_CODE_LENGTH characters, each an
// ASCII or a full-width digit.
std::optional<std::string> valid_code(std::string_view value)
{
    // The limit is one above the length so that a surplus digit shows up in the size. With a
    // length of 6, "1234567" gives seven digits and is refused, where a limit of 6 would cut it to
    // a code that looks valid.
    auto digits = kit::sanitize_otp_code(value, LOGIN_CODE_LENGTH + 1);
    // The digit count alone would let "12 34 56" through, so the value must also end after exactly
    // that many characters. Characters are counted rather than bytes because a full-width digit
    // takes three bytes in UTF-8.
    if (digits.size() != LOGIN_CODE_LENGTH || core::advance_characters(value, 0, LOGIN_CODE_LENGTH) != value.size())
        return std::nullopt;
    return digits;
}

// Back to the first step without a message; the countdown stops.
void leave_code_step(LoginView& view)
{
    // The fields and the busy and resending flags are left alone; callers that need those cleared
    // do it themselves.
    view.step = LoginStep::Credentials;
    view.error.reset();
    view.notice.reset();
    view.resend_available_at.reset();
    view.cooldown_task.reset();
}

// Redraws the view once a second until the cooldown is over or the view is gone.
gui::Task<void> cooldown_loop(gui::WeakEntity<LoginView> self, gui::App& app)
{
    for (;;) {
        co_await gui::timer(RESEND_COOLDOWN_TICK);
        // Starts as false so that the loop ends when the view is gone and the callback never runs
        // to set it.
        bool go_on = false;
        self.update(app, [&go_on](LoginView& view, gui::Context<LoginView>& cx) {
            // Asked for before the time is checked, so the tick that ends the countdown still
            // redraws and the last number leaves the screen.
            cx.notify();
            go_on = resend_seconds_left(view, cx.app().clock().now()).has_value();
        });
        if (!go_on)
            co_return;
    }
}

// Empties the password's field: as a secret it wipes its text where it lay and drops its last
// layout, wiping what that held; it never had an undo history of it.
void wipe_input(kit::InputState& input, gui::Context<kit::InputState>& cx)
{
    kit::set_input_text(input, "");
    cx.notify();
}

// The view can stay const because it holds only a handle; the typed code lives in the field's own
// entity.
void clear_code(LoginView const& view, gui::App& app)
{
    view.code_input.update(
        app, [](kit::OtpState& otp, gui::Context<kit::OtpState>& ocx) { kit::set_otp_value(otp, "", ocx); });
}

void clear_credentials(LoginView const& view, gui::App& app)
{
    for (auto const& field : { view.email_input, view.password_input })
        field.update(app, [](kit::InputState& input, gui::Context<kit::InputState>& icx) {
            kit::set_input_text_if_changed(input, "", icx);
        });
}

// Email and password share one step, so moving between them never counts as a change of step in
// focus_login_field.
LoginStep step_showing(LoginField field)
{
    return field == LoginField::Code ? LoginStep::Code : LoginStep::Credentials;
}

} // namespace

gui::Entity<LoginView> new_login_view(gui::Window& window, app::NetworkPort net, gui::App& app)
{
    return app.new_entity<LoginView>([&](gui::Context<LoginView>& cx) {
        auto email = cx.new_entity<kit::InputState>([&](gui::Context<kit::InputState>& icx) {
            return kit::with_input_placeholder(kit::new_input_state(window, icx), "you@example.com");
        });
        auto password = cx.new_entity<kit::InputState>([&](gui::Context<kit::InputState>& icx) {
            auto input = kit::with_input_placeholder(kit::new_input_state(window, icx), "Password");
            input.masked = true;
            input.secret = true;
            return input;
        });
        auto code = cx.new_entity<kit::OtpState>(
            [&](gui::Context<kit::OtpState>& ocx) { return kit::new_otp_state(LOGIN_CODE_LENGTH, window, ocx); });

        // The field handles are copied, not moved, because the subscriptions below still need
        // them. The window is kept by its id, which request_login_focus later uses to reach it.
        LoginView view(std::move(net), window.id(), email, password, code);
        // A completed code submits itself. Subscriptions are stored in the view, so they last as
        // long as it does.
        view.subscriptions.push_back(cx.subscribe(
            code, [](LoginView& v, gui::Entity<kit::OtpState>, kit::OtpCompleted const&, gui::Context<LoginView>& vcx) {
                if (v.step == LoginStep::Code && !v.busy)
                    submit_login_code(v, vcx);
            }));
        // Subscribed with the window, unlike the password, because Enter in the email field may
        // have to move the focus.
        view.subscriptions.push_back(cx.subscribe_in(email, window,
            [](LoginView& v, gui::Entity<kit::InputState>, kit::InputEvent const& event, gui::Window& w,
                gui::Context<LoginView>& vcx) { on_login_email_event(v, event, w, vcx); }));
        view.subscriptions.push_back(cx.subscribe(password,
            [](LoginView& v, gui::Entity<kit::InputState>, kit::InputEvent const& event, gui::Context<LoginView>& vcx) {
                if (std::holds_alternative<kit::input_event::PressEnter>(event) && v.step == LoginStep::Credentials
                    && !v.busy)
                    submit_login_credentials(v, vcx);
            }));
        return view;
    });
}

void on_login_email_event(
    LoginView& view, kit::InputEvent const& event, gui::Window& window, gui::Context<LoginView>& cx)
{
    if (!std::holds_alternative<kit::input_event::PressEnter>(event) || view.step != LoginStep::Credentials
        || view.busy)
        return;
    // Enter in the email field moves on to an empty password instead of complaining about it; with
    // a password already there it submits at once.
    if (view.password_input.read(cx.app()).text.empty()) {
        focus_login_field(view, LoginField::Password, window, cx);
        return;
    }
    submit_login_credentials(view, cx);
}

void focus_login_field(LoginView& view, LoginField field, gui::Window& window, gui::Context<LoginView>& cx)
{
    // A field of the other step can't take the focus now, so the wish is only noted. Asking for
    // Code during the Credentials step, for example, sets pending_focus and nothing else.
    if (step_showing(field) != view.step) {
        view.pending_focus = field;
        return;
    }
    // Cleared before focusing, so a deferred request still waiting for this field finds nothing
    // pending and doesn't take the focus a second time.
    view.pending_focus.reset();
    auto& app = cx.app();
    switch (field) {
    case LoginField::Email: kit::focus_input(view.email_input.read(app), window); break;
    case LoginField::Password: kit::focus_input(view.password_input.read(app), window); break;
    case LoginField::Code: kit::focus_otp(view.code_input.read(app), window); break;
    }
}

void request_login_focus(LoginView& view, LoginField field, gui::Context<LoginView>& cx)
{
    // Asked for at once, so that the view says what it waits for until the call comes.
    view.pending_focus = field;
    // Deferred because callers such as the port's methods have no window at hand. If Email is
    // asked for and then Code before the first call runs, the first finds Code pending and does
    // nothing.
    cx.defer_in(view.window, [field](LoginView& v, gui::Window& window, gui::Context<LoginView>& vcx) {
        // Skipped when a later request replaced this one.
        if (v.pending_focus == field)
            focus_login_field(v, field, window, vcx);
    });
}

void submit_login_credentials(LoginView& view, gui::Context<LoginView>& cx)
{
    if (view.busy)
        return;
    auto credentials = read_credentials(view, cx.app());
    if (!credentials) {
        view.error = shared_text("Enter your email and password.");
        cx.notify();
        return;
    }
    // The old error goes only once both fields are filled; until then it is replaced by the new
    // one, never just removed.
    view.error.reset();
    send_sign_in(view, std::move(*credentials), cx);
}

void submit_login_code(LoginView& view, gui::Context<LoginView>& cx)
{
    if (view.busy)
        return;
    auto code = valid_code(*view.code_input.read(cx.app()).value);
    if (!code) {
        view.error = shared_text(code_error_text());
        cx.notify();
        return;
    }
    view.error.reset();
    view.notice.reset();
    // Stays set until show_login_code_step, show_login_error or reset_login_view clears it;
    // without one of them the screen accepts no further submit.
    view.busy = true;
    cx.notify();
    view.net.send(net::command::SubmitVerificationCode { std::move(*code) });
}

// A new code is asked for by sending the whole sign-in again, so the email and password must stay
// in their fields during the code step.
void resend_login_code(LoginView& view, gui::Context<LoginView>& cx)
{
    // The cooldown is enforced here as well as displayed, so a call that comes too early sends
    // nothing.
    if (view.busy || resend_seconds_left(view, cx.app().clock().now()))
        return;
    auto credentials = read_credentials(view, cx.app());
    if (!credentials) {
        // With a field emptied there is nothing to send again, so the user goes back to the first
        // step. The reset isn't refused, since busy was ruled out above.
        reset_login_code_step(view, cx);
        return;
    }
    view.error.reset();
    view.notice.reset();
    // Only marks which kind of sign-in is out, so that show_login_code_step can tell a resend from
    // a first attempt.
    view.resending = true;
    send_sign_in(view, std::move(*credentials), cx);
}

void reset_login_code_step(LoginView& view, gui::Context<LoginView>& cx)
{
    // While a command is out its answer may still change the step, so going back is refused until
    // it has come.
    if (view.busy)
        return;
    leave_code_step(view);
    clear_code(view, cx.app());
    // Email and password are kept, so the user can sign in again without retyping them.
    request_login_focus(view, LoginField::Password, cx);
    cx.notify();
}

void reset_login_view(LoginView& view, gui::Context<LoginView>& cx)
{
    // Unlike reset_login_code_step this runs even while busy, and it ends the wait by clearing
    // both flags.
    leave_code_step(view);
    view.busy = false;
    view.resending = false;
    // The password is wiped before the general clearing, which then finds that field already empty
    // and has only the email left to change.
    forget_login_password(view, cx);
    clear_credentials(view, cx.app());
    clear_code(view, cx.app());
    request_login_focus(view, LoginField::Email, cx);
    cx.notify();
}

void show_login_code_step(LoginView& view, gui::Context<LoginView>& cx)
{
    // Must read resending before it is cleared below. After a resend the notice appears; after a
    // first sign-in it is null.
    view.notice = view.resending ? shared_text("A new code is on its way.") : nullptr;
    view.step = LoginStep::Code;
    view.busy = false;
    view.resending = false;
    view.error.reset();
    clear_code(view, cx.app());
    request_login_focus(view, LoginField::Code, cx);
    // The deadline has to be set before the loop starts, since the loop ends at the first tick
    // that finds no time left. Assigning the task replaces one from an earlier code.
    view.resend_available_at = cx.app().clock().now() + RESEND_COOLDOWN;
    view.cooldown_task = cx.spawn(cooldown_loop);
    cx.notify();
}

void show_login_error(LoginView& view, std::string message, gui::Context<LoginView>& cx)
{
    view.error = shared_text(std::move(message));
    view.notice.reset();
    view.busy = false;
    view.resending = false;
    // An error never changes the step. A refused code is emptied for retyping, while in the first
    // step both fields keep their text.
    if (view.step == LoginStep::Code) {
        clear_code(view, cx.app());
        request_login_focus(view, LoginField::Code, cx);
    } else {
        request_login_focus(view, LoginField::Password, cx);
    }
    cx.notify();
}

void forget_login_password(LoginView& view, gui::Context<LoginView>& cx)
{
    view.password_input.update(cx.app(), wipe_input);
}

void handle_login_code_key(
    LoginView& view, gui::KeyDownEvent const& event, gui::Window& window, gui::Context<LoginView>& cx)
{
    auto const& key = event.keystroke.key;
    auto const& modifiers = event.keystroke.modifiers;
    if (key == "v" && modifiers.control) {
        // While busy the paste does nothing, yet the key still counts as handled and is stopped at
        // the end.
        if (!view.busy) {
            auto const pasted = cx.app().read_from_clipboard().value_or("");
            // Here the limit is the length itself, so surplus digits are dropped rather than
            // refused: with a length of 6, "1234567" pastes as "123456".
            auto digits = kit::sanitize_otp_code(pasted, LOGIN_CODE_LENGTH);
            focus_login_field(view, LoginField::Code, window, cx);
            if (digits.empty()) {
                view.error = shared_text("The clipboard doesn't contain a verification code.");
                cx.notify();
            } else {
                view.code_input.update(cx.app(), [&digits](kit::OtpState& otp, gui::Context<kit::OtpState>& ocx) {
                    kit::set_otp_value(otp, digits, ocx);
                });
                view.error.reset();
                // A full code is sent straight away and a shorter one waits for the rest. Should
                // setting the value also raise OtpCompleted, the busy flag keeps a second command
                // from going out.
                if (digits.size() == LOGIN_CODE_LENGTH)
                    submit_login_code(view, cx);
                else
                    cx.notify();
            }
        }
    } else if (key == "enter" && modifiers.none()) {
        submit_login_code(view, cx);
    } else if (key == "escape") {
        reset_login_code_step(view, cx);
    } else {
        // Other keys leave before the two calls below, so normal typing still reaches the code
        // field.
        return;
    }
    window.prevent_default();
    window.stop_propagation();
}

std::optional<std::int64_t> resend_seconds_left(LoginView const& view, gui::Instant now)
{
    if (!view.resend_available_at || *view.resend_available_at <= now)
        return std::nullopt;
    auto const left = *view.resend_available_at - now;
    // Rounded up, so the count is at least 1 while any wait remains: 200 ms gives 1 and 29.5 s
    // gives 30. At the deadline itself the result is none, not 0.
    return std::chrono::ceil<std::chrono::seconds>(left).count();
}

gui::AnyElement LoginView::render(gui::Window& window, gui::Context<LoginView>& cx)
{
    return render_login_screen(*this, window, cx);
}

} // namespace kovex::features
