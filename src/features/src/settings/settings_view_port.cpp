// The application state's port of the settings page.
#include <kovex/features/settings/settings_view_port.h>

namespace kovex::features::settings {

// Passes calls from the application state on to the settings view entity. Changes run the settings
// view's free functions inside an entity update, so those functions decide whether a redraw is
// needed, while events travel back through a subscription.
void SettingsViewHolder::set_signed_in_user(
    gui::App& app, std::optional<std::string> const& role, std::optional<std::string> const& email)
{
    m_view.update(app, [&](SettingsView& view, gui::Context<SettingsView>& cx) {
        // The order flips here: this method takes the role first, settings_set_profile_texts the
        // email. Both are optional strings, so a swap would still compile.
        settings::settings_set_profile_texts(view, email, role, cx);
    });
}

void SettingsViewHolder::set_accounts(
    gui::App& app, std::vector<core::AccountListEntry> accounts, std::optional<std::string> const& selected)
{
    m_view.update(app, [&](SettingsView& view, gui::Context<SettingsView>& cx) {
        settings::settings_set_accounts(view, std::move(accounts), selected, cx);
    });
}

gui::Subscription SettingsViewHolder::subscribe_events(
    gui::App& app, std::function<void(gui::App&, app::SettingsEvent const&)> handler)
{
    // The handler is moved into the subscription's callback, and the entity argument is dropped,
    // so callers see only the event.
    return app.subscribe<app::SettingsEvent>(m_view,
        [handler = std::move(handler)](
            gui::Entity<SettingsView>, app::SettingsEvent const& event, gui::App& a) { handler(a, event); });
}

void SettingsViewHolder::sync_settings_from_prefs(gui::App& app)
{
    m_view.update(
        app, [&](SettingsView& view, gui::Context<SettingsView>& cx) { sync_order_default_controls(view, cx); });
}

void SettingsViewHolder::focus(gui::Window& window, gui::App& app)
{
    m_view.read(app).focus_handle.focus(window);
}

std::optional<gui::AnyView> SettingsViewHolder::view(gui::App&)
{
    return gui::AnyView(m_view);
}

} // namespace kovex::features::settings
