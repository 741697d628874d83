// What the fuzz targets share: the property check, quiet loggers, the UTF-8 test, and a
// configuration folder of the process for the readers that load their files from it.
#pragma once

#include <kovex/core/log.h>
#include <kovex/core/text.h>
#include <kovex/testing/file_io.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace kovex::fuzzing {

inline std::string_view input_text(std::uint8_t const* data, std::size_t size)
{
    return { reinterpret_cast<char const*>(data), size };
}

// Stops the run with the property that failed; libFuzzer then saves the input.
inline void check(bool holds, char const* property)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz: does not hold: %s\n", property);
    std::abort();
}

inline bool is_valid_utf8(std::string_view text)
{
    return core::repair_utf8(text) == text;
}

// XDG_CONFIG_HOME points at a fresh temporary folder for the whole run (HOME unset), removed
// when the process ends normally. The stores' folder inside it exists. The named loggers are
// silenced: dropped members and unreadable files are logged as warnings, at fuzzing speed noise.
class ScratchConfigHome {
public:
    explicit ScratchConfigHome(std::initializer_list<std::string_view> quiet_loggers)
    {
        for (auto const target : quiet_loggers)
            core::logger(target)->set_level(spdlog::level::off);
        std::string pattern = (scratch_parent() / "kovex-fuzz-XXXXXX").string();
        check(::mkdtemp(pattern.data()) != nullptr, "a temporary folder can be made");
        m_root = pattern;
        ::setenv("XDG_CONFIG_HOME", m_root.c_str(), 1);
        ::unsetenv("HOME");
        std::filesystem::create_directories(folder());
    }
    ~ScratchConfigHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    ScratchConfigHome(ScratchConfigHome const&) = delete;
    ScratchConfigHome& operator=(ScratchConfigHome const&) = delete;

    std::filesystem::path folder() const { return m_root / "kovex-terminal"; }

    // Empties the stores' folder. An input starts with it: the copies a load keeps aside of an
    // unreadable file would otherwise pile up, and every later load would be slower than the last.
    void clear() const
    {
        std::error_code ignored;
        for (auto const& entry : std::filesystem::directory_iterator(folder(), ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    }

    // Writes the bytes as the named file of the stores' folder and gives its path.
    std::filesystem::path put(std::string_view name, std::string_view bytes) const
    {
        auto path = folder() / name;
        testing::write_file(path, bytes);
        return path;
    }

private:
    // A folder in memory where there is one: the stores' atomic writes flush to disk, and on a
    // disk those flushes would cost more than the reading under test.
    static std::filesystem::path scratch_parent()
    {
        std::error_code error;
        if (std::filesystem::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK | X_OK) == 0)
            return "/dev/shm";
        return std::filesystem::temp_directory_path();
    }

    std::filesystem::path m_root;
};

// The run's folder, made at the first call (which names the loggers to silence).
inline ScratchConfigHome const& scratch_config_home(std::initializer_list<std::string_view> quiet_loggers = {})
{
    static ScratchConfigHome const home(quiet_loggers);
    return home;
}

} // namespace kovex::fuzzing
