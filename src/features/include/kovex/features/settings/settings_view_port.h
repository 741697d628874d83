// The settings page as the application state holds it: the dispatcher's user and account
// updates, the page's events, the re-sync on opening and the focus reach the one SettingsView
// through this port.
#pragma once

#include <kovex/app/state/app_views.h>
#include <kovex/features/settings/settings_view.h>

namespace kovex::features::settings {

class SettingsViewHolder final : public app::SettingsViewPort {
public:
    explicit SettingsViewHolder(gui::Entity<SettingsView> view)
        : m_view(std::move(view))
    {
    }

    void set_signed_in_user(
        gui::App& app, std::optional<std::string> const& role, std::optional<std::string> const& email) override;
    void set_accounts(gui::App& app, std::vector<core::AccountListEntry> accounts,
        std::optional<std::string> const& selected) override;
    gui::Subscription subscribe_events(
        gui::App& app, std::function<void(gui::App&, app::SettingsEvent const&)> handler) override;
    void sync_settings_from_prefs(gui::App& app) override;
    void focus(gui::Window& window, gui::App& app) override;
    std::optional<gui::AnyView> view(gui::App& app) override;

    gui::Entity<SettingsView> const& entity() const { return m_view; }

private:
    gui::Entity<SettingsView> m_view;
};

} // namespace kovex::features::settings
