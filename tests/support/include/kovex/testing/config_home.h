// A per-user configuration folder of one test: XDG_CONFIG_HOME points at a temporary folder
// while it lives (HOME unset), and both are restored afterwards.
#pragma once

#include <kovex/testing/file_io.h>
#include <kovex/testing/temp_folder.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kovex::testing {

enum class CreateFolder { No, Yes };

class ConfigHome {
public:
    explicit ConfigHome(std::string_view prefix, CreateFolder create = CreateFolder::No)
        : m_root(prefix)
    {
        for (auto const* name : { "XDG_CONFIG_HOME", "HOME" })
            if (auto const* value = std::getenv(name))
                m_saved.emplace_back(name, value);
        ::setenv("XDG_CONFIG_HOME", m_root.path().c_str(), 1);
        if (create == CreateFolder::Yes)
            std::filesystem::create_directories(folder());
    }
    ~ConfigHome()
    {
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("HOME");
        for (auto const& [name, value] : m_saved)
            ::setenv(name.c_str(), value.c_str(), 1);
    }
    ConfigHome(ConfigHome const&) = delete;
    ConfigHome& operator=(ConfigHome const&) = delete;

    // The terminal's folder inside it, and a file there.
    std::filesystem::path folder() const { return m_root.path() / "kovex-terminal"; }
    std::filesystem::path file(std::string_view name) const { return folder() / name; }

private:
    TempFolder m_root;
    std::vector<std::pair<std::string, std::string>> m_saved;
};

} // namespace kovex::testing
