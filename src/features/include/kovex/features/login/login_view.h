// The sign-in screen's state: the email and password step, then the verification-code step,
// each handed to the network service as a command, and the answers that move between them.
// The password lives only in its masked field and in the one command that carries it.
#pragma once

#include <kovex/app/ports/network_port.h>
#include <kovex/kit/prim/input/input_state.h>
#include <kovex/kit/prim/otp/otp_input.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/executor.h>
#include <gui/input.h>
#include <gui/window.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::features {

inline constexpr std::size_t LOGIN_CODE_LENGTH = 6;
// After each code arrives, a new one can be asked for only this much later.
inline constexpr auto RESEND_COOLDOWN = std::chrono::seconds(30);
// The countdown shown beside the resend link moves on once a second.
inline constexpr auto RESEND_COOLDOWN_TICK = std::chrono::seconds(1);

// The screen's two steps: the email and password, then the verification code.
enum class LoginStep { Credentials, Code };
// The fields that take the focus; the code belongs to the code step, the others to the first.
enum class LoginField { Email, Password, Code };

struct LoginView {
    // The code input's completion, the email field's events and the password field's events.
    std::vector<gui::Subscription> subscriptions;
    std::optional<gui::Instant> resend_available_at;
    // Dropping it stops the countdown's tick.
    std::optional<gui::Task<void>> cooldown_task;
    std::shared_ptr<std::string const> error;
    std::shared_ptr<std::string const> notice;
    app::NetworkPort net;
    // The window the fields take the focus in.
    gui::WindowId window;
    gui::Entity<kit::InputState> email_input;
    gui::Entity<kit::InputState> password_input;
    gui::Entity<kit::OtpState> code_input;
    LoginStep step { LoginStep::Credentials };
    // A SignIn or SubmitVerificationCode is outstanding.
    bool busy { false };
    // The outstanding SignIn came from "Resend code".
    bool resending { false };
    // A focus asked for and not given yet: while the request waits for its window, or while
    // the step does not show the field. The next request replaces it.
    std::optional<LoginField> pending_focus;

    LoginView(app::NetworkPort handle, gui::WindowId focus_window, gui::Entity<kit::InputState> email,
        gui::Entity<kit::InputState> password, gui::Entity<kit::OtpState> code)
        : net(std::move(handle))
        , window(focus_window)
        , email_input(std::move(email))
        , password_input(std::move(password))
        , code_input(std::move(code))
    {
    }

    gui::AnyElement render(gui::Window& window, gui::Context<LoginView>& cx);
};

// The view with its three fields, hearing them; `window` is the one the fields take the focus in.
gui::Entity<LoginView> new_login_view(gui::Window& window, app::NetworkPort net, gui::App& app);

void submit_login_credentials(LoginView& view, gui::Context<LoginView>& cx);
void submit_login_code(LoginView& view, gui::Context<LoginView>& cx);
void resend_login_code(LoginView& view, gui::Context<LoginView>& cx);
void reset_login_code_step(LoginView& view, gui::Context<LoginView>& cx);
void reset_login_view(LoginView& view, gui::Context<LoginView>& cx);
void show_login_code_step(LoginView& view, gui::Context<LoginView>& cx);
void show_login_error(LoginView& view, std::string message, gui::Context<LoginView>& cx);
// Signing in is over: the password is wiped out of its field, which keeps no copy of it.
void forget_login_password(LoginView& view, gui::Context<LoginView>& cx);
// Control+V, Enter and Escape inside the code area, seen before the code input sees them.
void handle_login_code_key(
    LoginView& view, gui::KeyDownEvent const& event, gui::Window& window, gui::Context<LoginView>& cx);
void on_login_email_event(
    LoginView& view, kit::InputEvent const& event, gui::Window& window, gui::Context<LoginView>& cx);

// The field takes the focus in `window` when the step shows it, else it waits for its step.
void focus_login_field(LoginView& view, LoginField field, gui::Window& window, gui::Context<LoginView>& cx);
// The same from an operation without the window at hand: after the current update, in the
// view's window (nothing once that window is closed).
void request_login_focus(LoginView& view, LoginField field, gui::Context<LoginView>& cx);

// The whole seconds left of the cooldown, rounded up; none once it is over.
std::optional<std::int64_t> resend_seconds_left(LoginView const& view, gui::Instant now);

// What the code step's resend slot reads while there is no "Resend code" button to offer:
// "Sending a new code…" while a resend is outstanding, else the countdown; none offers the button.
std::optional<std::string> resend_slot_text(LoginView const& view, gui::Instant now);
// The main button's label for the step and the outstanding command.
std::string login_submit_label(LoginView const& view);

// The web application's page at `path` ("/register"): the build's base address and the path.
std::string login_page_url(std::string_view path);

gui::AnyElement render_login_screen(LoginView const& view, gui::Window& window, gui::Context<LoginView>& cx);
gui::AnyElement render_login_card(LoginView const& view, gui::Window& window, gui::Context<LoginView>& cx);
gui::AnyElement login_muted_text(std::string text, gui::App& app);
gui::AnyElement login_labelled_field(std::string label, gui::AnyElement field, gui::App& app);
gui::AnyElement login_status_message(std::string const& text, bool is_error, gui::App& app);

} // namespace kovex::features
