// The sign-in screen as the application state holds it: the answers of the network service
// reach the one LoginView through this port.
#pragma once

#include <kovex/app/state/app_views.h>
#include <kovex/features/login/login_view.h>

#include <memory>

namespace kovex::features {

class LoginViewHolder final : public app::LoginViewPort {
public:
    explicit LoginViewHolder(gui::Entity<LoginView> view)
        : m_view(std::move(view))
    {
    }

    // Asks for the focus in the email field (given once the first step shows it).
    void show_sign_in_form(gui::App& app) override;
    void show_code_step(gui::App& app) override;
    void show_sign_in_error(gui::App& app, std::string const& message) override;
    void reset_login(gui::App& app) override;
    // Signing in is over: nothing of the password stays with the view.
    void signed_in(gui::App& app) override;
    std::optional<gui::AnyView> view(gui::App& app) override;

    gui::Entity<LoginView> const& entity() const { return m_view; }

private:
    gui::Entity<LoginView> m_view;
};

} // namespace kovex::features
