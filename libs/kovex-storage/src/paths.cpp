// The per-user folders, from the XDG base-directory variables and HOME.
#include <kovex/storage/paths.h>

#include <cstdlib>

namespace kovex::storage {

namespace fs = std::filesystem;

namespace {

constexpr char const* app_folder = "kovex-terminal";

// An unset, empty or relative value is ignored, as the base-directory rules ask.
std::optional<fs::path> absolute_folder_from(char const* variable)
{
    char const* value = std::getenv(variable);
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    fs::path folder(value);
    if (!folder.is_absolute())
        return std::nullopt;
    return folder;
}

std::optional<fs::path> app_folder_under(char const* variable, fs::path const& below_home)
{
    if (auto base = absolute_folder_from(variable))
        return *base / app_folder;
    if (auto home = absolute_folder_from("HOME"))
        return *home / below_home / app_folder;
    return std::nullopt;
}

} // namespace

std::optional<fs::path> config_dir()
{
    return app_folder_under("XDG_CONFIG_HOME", ".config");
}

std::optional<fs::path> local_data_dir()
{
    return app_folder_under("XDG_DATA_HOME", fs::path(".local") / "share");
}

} // namespace kovex::storage
