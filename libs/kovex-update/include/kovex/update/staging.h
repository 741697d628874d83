// Turning a checked update archive into a staged update, and finding one an earlier run staged.
#pragma once

#include <kovex/update/archive_check.h>
#include <kovex/update/install_paths.h>
#include <kovex/update/program_check.h>

#include <filesystem>
#include <optional>

namespace kovex::update {

// The largest program file accepted; the copy reads at most one byte more.
inline constexpr std::uint64_t program_size_limit = 1'073'741'824;

struct StagedUpdate {
    std::filesystem::path dir;
    std::filesystem::path exe;
    Archive exe_digest;
    SemVer version;

    bool operator==(StagedUpdate const&) const = default;
};

// Unpacks the one program file, checks it and moves it to <staging_dir>/<version>. On a failure
// after the unpack folder exists, the folder and the archive are removed.
UpdateResult<StagedUpdate> unpack_update(
    InstallPaths const& paths, std::filesystem::path const& archive, SemVer const& version, ProgramCheck const& check);

// An update of `version` staged earlier that still passes the checks; a failing one is removed.
std::optional<StagedUpdate> find_staged_update(
    InstallPaths const& paths, SemVer const& version, ProgramCheck const& check);

// Fingerprints the folder's program file.
UpdateResult<StagedUpdate> staged_update_from(std::filesystem::path const& dir, SemVer const& version);

} // namespace kovex::update
