// The program's views, gathered for the application state.
#include <kovex/features/feature_views.h>
#include <kovex/features/login/login_view_port.h>

namespace kovex::features {

app::AppViewFactories feature_view_factories()
{
    app::AppViewFactories views;
    // The state is built while its window opens, so the newest window is the one the sign-in
    // fields take the focus in.
    views.login_view = [](app::AppState const& state, gui::App& app) -> std::shared_ptr<app::LoginViewPort> {
        auto const windows = app.windows();
        if (windows.empty())
            return nullptr;
        return std::make_shared<LoginViewHolder>(new_login_view(*windows.back(), state.net, app));
    };
    return views;
}

} // namespace kovex::features
