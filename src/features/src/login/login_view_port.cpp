// The port the application state reaches the sign-in screen through.
#include <kovex/features/login/login_view_port.h>

#include <kovex/core/log.h>

namespace kovex::features {

namespace {

auto log()
{
    return core::logger("kovex::features::login");
}

} // namespace

void LoginViewHolder::show_sign_in_form(gui::App& app)
{
    log()->debug("sign-in screen shown");
    // Only asks for the focus and a redraw; the step and the field contents stay as they are until
    // reset_login.
    m_view.update(app, [](LoginView& view, gui::Context<LoginView>& cx) {
        request_login_focus(view, LoginField::Email, cx);
        cx.notify();
    });
}

void LoginViewHolder::show_code_step(gui::App& app)
{
    log()->debug("verification code step shown");
    m_view.update(app, show_login_code_step);
}

void LoginViewHolder::show_sign_in_error(gui::App& app, std::string const& message)
{
    // The message is captured by reference, so the callback has to run before update returns; the
    // view then gets its own copy.
    m_view.update(
        app, [&message](LoginView& view, gui::Context<LoginView>& cx) { show_login_error(view, message, cx); });
}

void LoginViewHolder::reset_login(gui::App& app)
{
    m_view.update(app, reset_login_view);
}

void LoginViewHolder::signed_in(gui::App& app)
{
    // Wipes the password alone. The email, the step and the busy flag stay until reset_login
    // clears them.
    m_view.update(app, forget_login_password);
}

std::optional<gui::AnyView> LoginViewHolder::view(gui::App&)
{
    return gui::AnyView(m_view);
}

} // namespace kovex::features
