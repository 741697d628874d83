// Where the running program file is, whether updates may replace it, the update folders, and
// the file routines the staging and the swap share.
#pragma once

#include <kovex/update/semver.h>
#include <kovex/update/update_error.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::update {

// The program file an update replaces and the only entry an update archive holds.
inline constexpr std::string_view program_file_name = "kovex-terminal";

struct InstallPaths {
    std::filesystem::path exe;
    std::filesystem::path staging_dir;
    std::filesystem::path downloads_dir;
    // The install record the installer wrote in the user's config folder; none without a folder.
    std::optional<std::filesystem::path> install_record {};

    bool operator==(InstallPaths const&) const = default;
};

// What locate_install asks the system; tests give their own.
struct InstallEnvironment {
    // The running program file, or the system's reason why it is unknown.
    tl::expected<std::filesystem::path, std::string> exe;
    std::filesystem::path temp_dir;
    std::optional<std::filesystem::path> home;
    bool elevated { false };
    std::optional<std::filesystem::path> local_data_dir;
    std::optional<std::filesystem::path> config_dir;
    long pid { 0 };
};

// The running process's answers; the two per-user folders come from the caller.
InstallEnvironment system_install_environment(
    std::optional<std::filesystem::path> local_data_dir, std::optional<std::filesystem::path> config_dir);

// The install record's file name in the config folder.
inline constexpr std::string_view install_record_name = "install-record.txt";

// The paths, or the sentence that says why updates are off.
tl::expected<InstallPaths, std::string> locate_install(InstallEnvironment const& environment);

// Removes older and same-version staged updates and downloads, unpack folders, set-aside
// program files and partial or foreign downloads; every failure is ignored.
void clean_update_folders(InstallPaths const& paths, SemVer const& running);

// Whether the process runs as root.
bool is_elevated();

// The canonical form when it resolves, else the path; always ending in one "/".
std::string comparable_path(std::filesystem::path const& path);
// A path lies within itself.
bool path_is_within(std::filesystem::path const& path, std::filesystem::path const& folder);
// The device of the canonical path as text; none when it cannot be resolved.
std::optional<std::string> volume_key(std::filesystem::path const& path);
bool same_volume(std::filesystem::path const& a, std::filesystem::path const& b);

// The renames of the update side; tests replace them to see the retries.
struct RenameOps {
    // 0, or the errno of the failed rename.
    std::function<int(std::filesystem::path const&, std::filesystem::path const&)> rename;
    std::function<void(std::chrono::milliseconds)> sleep;
};
RenameOps const& system_rename_ops();

// Replaces `to`; on a busy file (EBUSY, ETXTBSY) waits 200 ms and tries again, at most 10
// times. The error is the system's.
UpdateResult<void> rename_with_retry(
    std::filesystem::path const& from, std::filesystem::path const& to, RenameOps const& ops = system_rename_ops());

// "<prefix><pid>-<nanoseconds since 1970>" names that two running copies never share.
std::string process_unique_suffix();

} // namespace kovex::update
