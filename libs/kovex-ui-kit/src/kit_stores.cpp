// The kit's handle on the program's stores, an App global, and the preferences it reads there.
#include <kovex/kit/kit_stores.h>
#include <kovex/storage/paths.h>

namespace kovex::kit {

// Keeps the program's KitStores as one App global and answers the kit's preference questions from
// it. Each reader goes through kit_stores and copes with a global that was not set, or whose
// config_dir or prefs is empty, by falling back to a default, so kit elements can also draw before
// set_kit_stores has run.
void set_kit_stores(gui::App& app, KitStores stores)
{
    app.set_global(std::move(stores));
}

KitStores const* kit_stores(gui::App& app)
{
    return app.try_global<KitStores>();
}

std::optional<std::filesystem::path> kit_config_dir(gui::App& app)
{
    auto const* stores = kit_stores(app);
    // The storage default stands in only when no callback is set; what a set callback returns is
    // final.
    if (stores && stores->config_dir)
        return stores->config_dir();
    return storage::config_dir();
}

float kit_font_scale(gui::App& app)
{
    auto const* stores = kit_stores(app);
    return stores && stores->prefs ? storage::prefs_font_scale(*stores->prefs) : 1.0f;
}

storage::NumberFont kit_number_font(gui::App& app)
{
    auto const* stores = kit_stores(app);
    return stores && stores->prefs ? storage::prefs_number_font(*stores->prefs) : storage::NumberFont::Inter;
}

storage::TableDensity kit_table_density(gui::App& app)
{
    auto const* stores = kit_stores(app);
    return stores && stores->prefs ? storage::prefs_table_density(*stores->prefs) : storage::TableDensity::Standard;
}

} // namespace kovex::kit
