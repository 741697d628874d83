// What the kit reads of the program's stores: the preferences (font scale, number font, table
// density), the sync channel its saves tell of edits, and the per-user configuration folder of
// theme.txt. The application core sets them once at set-up as an App global; without it the kit
// uses the preferences' defaults and the standard folder, and tells no one of its saves.
#pragma once

#include <gui/app.h>
#include <kovex/storage/cloud_sync/cloud_sync.h>
#include <kovex/storage/prefs/prefs_accessors.h>
#include <kovex/storage/prefs/prefs_store.h>

#include <filesystem>
#include <functional>
#include <optional>

namespace kovex::kit {

struct KitStores {
    storage::PrefsStore* prefs { nullptr };
    storage::SyncChannel* sync { nullptr };
    std::function<std::optional<std::filesystem::path>()> config_dir {};
};

// Makes the stores the App's; they must outlive it.
void set_kit_stores(gui::App& app, KitStores stores);

// The App's stores, or none when they were never set.
KitStores const* kit_stores(gui::App& app);

// The per-user configuration folder: the App's choice, else the standard one.
std::optional<std::filesystem::path> kit_config_dir(gui::App& app);

// The appearance preferences, their defaults without a preferences store.
float kit_font_scale(gui::App& app);
storage::NumberFont kit_number_font(gui::App& app);
storage::TableDensity kit_table_density(gui::App& app);

} // namespace kovex::kit
