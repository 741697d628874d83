// The settings page: its six sections, the view record with the controls it keeps for its whole
// life, its construction, and the updates the application state and its own controls make.
#pragma once

#include <kovex/app/shortcuts/shortcut_catalog.h>
#include <kovex/app/state/app_views.h>
#include <kovex/app/stores/balance_store.h>
#include <kovex/app/update/updater.h>
#include <kovex/core/accounts/balances.h>
#include <kovex/kit/prim/input/input_state.h>
#include <kovex/kit/prim/select/select_state.h>

#include <gui/app.h>
#include <gui/color.h>
#include <gui/elements/div.h>
#include <gui/focus.h>
#include <gui/window.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::storage {
class PrefsStore;
class SyncChannel;
} // namespace kovex::storage

namespace kovex::features::settings {

enum class SettingsSection : std::uint8_t {
    OrderDefaults = 0,
    Appearance = 1,
    KeyboardShortcuts = 2,
    Account = 3,
    General = 4,
    SoftwareUpdate = 5,
};

inline constexpr std::array<SettingsSection, 6> settings_sections { SettingsSection::OrderDefaults,
    SettingsSection::Appearance, SettingsSection::KeyboardShortcuts, SettingsSection::Account, SettingsSection::General,
    SettingsSection::SoftwareUpdate };

struct SectionTexts {
    std::string_view slug;
    std::string_view title;
    std::string_view description;
};
SectionTexts section_texts(SettingsSection section);

// The shortcut action whose key is being recorded.
struct ShortcutRecording {
    app::ShortcutScope kind { app::ShortcutScope::Nav };
    std::string_view id; // the catalogue's own text
    bool operator==(ShortcutRecording const&) const = default;
};

// How long typing in a field may pause before its value is written to prefs.json.
inline constexpr gui::Duration typing_save_delay = std::chrono::milliseconds(500);

struct SettingsServices {
    // Required; both outlive the view.
    storage::PrefsStore* prefs { nullptr };
    // None: a reset of every shortcut asks no server reset.
    storage::SyncChannel* sync { nullptr };
    gui::Entity<app::AccountBalanceStore> balance_store;
};

struct SettingsView {
    using Event = app::SettingsEvent;

    SettingsServices services;
    SettingsSection section { SettingsSection::OrderDefaults };
    gui::ScrollHandle content_scroll {};
    gui::FocusHandle focus_handle {};
    gui::FocusHandle capture_focus {};
    std::optional<ShortcutRecording> recording {};
    // Only while a key is recorded.
    std::optional<gui::Subscription> key_interceptor {};
    app::ShortcutScope shortcut_widget { app::ShortcutScope::AccountDetails };
    gui::Entity<kit::SelectState> order_type_select;
    gui::Entity<kit::SelectState> time_in_force_select;
    gui::Entity<kit::InputState> quantity_input;
    gui::Entity<kit::InputState> review_above_input;
    std::optional<std::string> email {};
    std::optional<std::string> role {};
    std::vector<core::AccountListEntry> accounts {};
    std::optional<std::string> selected_account_id {};
    // Absent when the program has no updater.
    std::optional<gui::Entity<app::Updater>> updater {};
    // The write of a typed value once the typing pauses; a newer keystroke replaces it.
    std::optional<gui::Task<void>> typing_save {};
    std::vector<gui::Subscription> subscriptions {};

    gui::AnyElement render(gui::Window& window, gui::Context<SettingsView>& cx);
};

gui::Entity<SettingsView> new_settings_view(SettingsServices services, gui::Window& window, gui::App& app);

// The navigation's click: a section other than the shown one ends a recording and scrolls to
// the top; every call re-renders.
void select_settings_section(SettingsView& view, SettingsSection section, gui::Context<SettingsView>& cx);

// Replace the account fields and re-render only when they changed.
void settings_set_accounts(SettingsView& view, std::vector<core::AccountListEntry> accounts,
    std::optional<std::string> selected, gui::Context<SettingsView>& cx);
void settings_set_profile_texts(SettingsView& view, std::optional<std::string> email, std::optional<std::string> role,
    gui::Context<SettingsView>& cx);

// The four order-default controls back in line with the stored preferences.
void sync_order_default_controls(SettingsView& view, gui::Context<SettingsView>& cx);
void sync_quantity_input(SettingsView& view, gui::Context<SettingsView>& cx);
void sync_review_above_input(SettingsView& view, gui::Context<SettingsView>& cx);
// The stepper buttons: one up or down, within 1 .. 999999.
void step_default_quantity(SettingsView& view, bool up, gui::Context<SettingsView>& cx);
// A typed value waiting for its write is written now.
void save_typed_value(SettingsView& view);

// Stops a recording: no action records, the interceptor is gone. The focus is left alone.
void end_shortcut_recording(SettingsView& view);

// The section bodies (each in its own file).
gui::AnyElement render_order_defaults_section(SettingsView& view, gui::Window& window, gui::Context<SettingsView>& cx);
gui::AnyElement render_appearance_section(SettingsView& view, gui::Window& window, gui::Context<SettingsView>& cx);
gui::AnyElement render_shortcuts_section(SettingsView& view, gui::Window& window, gui::Context<SettingsView>& cx);
gui::AnyElement render_account_section(SettingsView& view, gui::Window& window, gui::Context<SettingsView>& cx);
gui::AnyElement render_general_section(SettingsView& view, gui::Window& window, gui::Context<SettingsView>& cx);
gui::AnyElement render_update_section(SettingsView& view, gui::Window& window, gui::Context<SettingsView>& cx);

// One row per account, the selected one marked Active; activating a row asks for its account.
std::vector<gui::AnyElement> build_account_rows(std::vector<core::AccountListEntry> const& accounts,
    std::optional<std::string> const& selected, gui::WeakEntity<SettingsView> const& weak, gui::Hsla highlight,
    gui::Window& window, gui::App& app);

} // namespace kovex::features::settings
