// Tests of the per-user folders computed from XDG_CONFIG_HOME, XDG_DATA_HOME and HOME.
#include <kovex/storage/paths.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

namespace kovex::storage {
namespace {

// Sets (or with nullptr removes) one variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(char const* name, char const* value)
        : m_name(name)
    {
        // Copied into a string before the change, because the pointer from getenv may no longer be
        // valid once the variable is set again.
        if (char const* old = std::getenv(name))
            m_old = old;
        // An empty string still sets the variable. Only nullptr removes it, and the tables below
        // use both.
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        // A variable that was not set before is removed again instead of being left empty.
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    // A copy would restore the variable a second time, possibly over a later change.
    ScopedEnv(ScopedEnv const&) = delete;
    ScopedEnv& operator=(ScopedEnv const&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object. The tests pass literals.
    char const* m_name;
    std::optional<std::string> m_old;
};

struct Case {
    char const* xdg;
    char const* home;
    // nullopt means that no folder can be worked out.
    std::optional<std::string> expected;
};

TEST(StoragePaths, ConfigDirComesFromXdgConfigHomeThenHome)
{
    // An empty or relative XDG_CONFIG_HOME counts as not set, so "relative/cfg" leads to the
    // folder under HOME.
    for (auto const& [xdg, home, expected] : std::array<Case, 6> { {
             { "/tmp/cfg", "/home/u", "/tmp/cfg/kovex-terminal" },
             { "/tmp/cfg", nullptr, "/tmp/cfg/kovex-terminal" },
             { nullptr, "/home/u", "/home/u/.config/kovex-terminal" },
             { "", "/home/u", "/home/u/.config/kovex-terminal" },
             { "relative/cfg", "/home/u", "/home/u/.config/kovex-terminal" },
             { nullptr, nullptr, std::nullopt },
         } }) {
        // Both variables are set on each turn, so the environment of the test run has no
        // influence. They are restored at the end of the turn.
        ScopedEnv const xdg_env("XDG_CONFIG_HOME", xdg);
        ScopedEnv const home_env("HOME", home);
        auto const dir = config_dir();
        EXPECT_EQ(dir ? std::optional(dir->string()) : std::nullopt, expected)
            << "XDG_CONFIG_HOME=" << (xdg ? xdg : "(unset)") << " HOME=" << (home ? home : "(unset)");
    }
}

TEST(StoragePaths, LocalDataDirComesFromXdgDataHomeThenHome)
{
    // An empty HOME is treated like a missing one: the result is nullopt and not a path starting
    // at the root.
    for (auto const& [xdg, home, expected] : std::array<Case, 5> { {
             { "/tmp/data", "/home/u", "/tmp/data/kovex-terminal" },
             { nullptr, "/home/u", "/home/u/.local/share/kovex-terminal" },
             { "", "/home/u", "/home/u/.local/share/kovex-terminal" },
             { nullptr, "", std::nullopt },
             { nullptr, nullptr, std::nullopt },
         } }) {
        ScopedEnv const xdg_env("XDG_DATA_HOME", xdg);
        ScopedEnv const home_env("HOME", home);
        auto const dir = local_data_dir();
        EXPECT_EQ(dir ? std::optional(dir->string()) : std::nullopt, expected)
            << "XDG_DATA_HOME=" << (xdg ? xdg : "(unset)") << " HOME=" << (home ? home : "(unset)");
    }
}

TEST(StoragePaths, ConfigAndDataFoldersAreIndependent)
{
    // With HOME removed, neither function has a fallback. XDG_CONFIG_HOME alone must yield the
    // config folder without lending its value to the data folder.
    ScopedEnv const config("XDG_CONFIG_HOME", "/tmp/cfg");
    ScopedEnv const data("XDG_DATA_HOME", nullptr);
    ScopedEnv const home("HOME", nullptr);
    EXPECT_EQ(config_dir(), std::filesystem::path("/tmp/cfg/kovex-terminal"));
    EXPECT_EQ(local_data_dir(), std::nullopt);
}

} // namespace
} // namespace kovex::storage
