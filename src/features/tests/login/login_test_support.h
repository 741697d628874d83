// The sign-in screen on the application state's harness: the real dispatcher hands it the
// network's answers, and the commands it sends land in the harness's queue.
#pragma once

#include <kovex/features/feature_views.h>
#include <kovex/features/login/login_view_port.h>
#include <kovex/kit/control_size.h>
#include <kovex/kit/prim/input/input_actions.h>
#include <kovex/net/commands.h>

#include <app_state_harness.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace kovex::features::testing {

class LoginFixture {
public:
    LoginFixture()
        : harness({ .adjust
            = [](app::AppStateOptions& options) { options.views.login_view = feature_view_factories().login_view; } })
    {
        kit::bind_text_input_keys(app());
        holder = std::dynamic_pointer_cast<LoginViewHolder>(harness.read().views.login_view);
        EXPECT_NE(holder, nullptr);
        // The screen's sizes are given at the kit's base of 14 px per rem.
        harness.window.set_rem_size(kit::control_size_rem);
        harness.window.set_root_view(*holder->view(app()));
        harness.window.activate();
        harness.window.refresh();
        harness.test.run_until_parked();
    }

    gui::App& app() { return harness.app(); }
    gui::TestApp& test() { return harness.test; }
    gui::Window& window() { return harness.window; }
    LoginView const& view() { return holder->entity().read(app()); }

    template<typename F>
    void update(F&& fn)
    {
        holder->entity().update(app(), std::forward<F>(fn));
        harness.test.run_until_parked();
    }

    void set_field(gui::Entity<kit::InputState> const& field, std::string const& text)
    {
        field.update(app(), [&](kit::InputState& input, gui::Context<kit::InputState>& cx) {
            kit::set_input_text(input, text);
            cx.notify();
        });
        harness.test.run_until_parked();
    }
    void fill_credentials(std::string const& email, std::string const& password)
    {
        set_field(view().email_input, email);
        set_field(view().password_input, password);
    }
    std::string code_value() { return *view().code_input.read(app()).value; }
    std::string field_text(gui::Entity<kit::InputState> const& field) { return field.read(app()).text; }
    bool focused(gui::FocusHandle const& handle) { return window().focused() == handle.id(); }

    // Signs in up to the code step with the answer a server gives.
    void reach_code_step()
    {
        fill_credentials("trader@example.com", "hunter2");
        harness.test.click(window(), "login-submit");
        harness.deliver(net::NetEvent { net::event::VerificationRequired {} });
        harness.take_commands();
    }

    // The commands sent since the last call, rendered for comparison ("SignIn a b").
    std::vector<std::string> sent()
    {
        std::vector<std::string> lines;
        for (auto const& command : harness.take_commands()) {
            if (auto const* sign_in = std::get_if<net::command::SignIn>(&command))
                lines.push_back("SignIn " + sign_in->email + " [" + std::string(sign_in->password.view()) + "]");
            else if (auto const* code = std::get_if<net::command::SubmitVerificationCode>(&command))
                lines.push_back("SubmitVerificationCode " + code->code);
            else
                lines.emplace_back(net::command_name(command));
        }
        return lines;
    }

    app::testing::AppHarness harness;
    std::shared_ptr<LoginViewHolder> holder;
};

} // namespace kovex::features::testing
