// Signing out of the signed-in window: the window settles in a few frames on an empty sign-in
// screen with the email field focused, and a focus lost there stays with the sign-in screen.
#include "workspace_harness.h"

#include <kovex/features/login/login_view.h>
#include <kovex/features/login/login_view_port.h>
#include <kovex/kit/prim/input/input_state.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace kovex::features {
namespace {

using testing::Workspace;

// More than any settled change needs; a view asking for a frame at every frame reaches it.
constexpr std::uint64_t FRAME_LIMIT = 30;

gui::Entity<LoginView> login_entity(Workspace& w)
{
    auto holder = std::dynamic_pointer_cast<LoginViewHolder>(w.harness->read().views.login_view);
    EXPECT_TRUE(holder);
    return holder->entity();
}

struct SignOutCase {
    std::string name;
    // What happens on the sign-in screen once the sign-out settled.
    bool focus_lost_after;
};

TEST(SignOut, SettlesOnAnEmptySignInScreenWithTheEmailFocused)
{
    SignOutCase const cases[] = {
        { "signed out", false },
        { "the focus lost on the sign-in screen", true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace w;
        w.sign_in();
        ASSERT_TRUE(w.shows("workspace"));
        w.in_window(
            [](MainView& view, gui::Window& window, gui::Context<MainView>&) { view.focus_handle.focus(window); });
        ASSERT_EQ(w.window().focused(), w.view().focus_handle.id());

        w.harness->send(net::NetEvent { net::event::SignedOut {} });
        EXPECT_LT(w.settle(FRAME_LIMIT), FRAME_LIMIT);
        if (c.focus_lost_after) {
            w.window().blur();
            EXPECT_LT(w.settle(FRAME_LIMIT), FRAME_LIMIT);
        }

        EXPECT_FALSE(w.harness->read().signed_in);
        EXPECT_FALSE(w.view().workspace_active);
        EXPECT_NE(w.window().focused(), w.view().focus_handle.id()) << "the workspace is not drawn";
        auto const login = login_entity(w);
        auto const& view = login.read(w.app());
        EXPECT_EQ(view.step, LoginStep::Credentials);
        EXPECT_FALSE(view.busy);
        EXPECT_TRUE(w.shows("login-forgot"));
        EXPECT_EQ(*kit::input_text(view.email_input.read(w.app())), "");
        if (!c.focus_lost_after) {
            EXPECT_EQ(w.window().focused(), kit::input_focus_handle(view.email_input.read(w.app())).id());
        }
    }
}

} // namespace
} // namespace kovex::features
