// Installing a staged update: the running program file is moved aside, the staged one takes
// its place, the old one is kept as the previous version, and the install record's version
// is brought up to date when the record belongs to this folder.
#pragma once

#include <kovex/update/install_paths.h>
#include <kovex/update/staging.h>

#include <kovex/core/clock.h>

namespace kovex::update {

// `clock` dates what blocks the install record's temporary file when it is moved aside.
UpdateResult<void> swap_program_file(StagedUpdate const& staged, InstallPaths const& paths, core::Clock const& clock,
    RenameOps const& ops = system_rename_ops());

// Sets "DisplayVersion" in the install record when its "InstallLocation" is the folder of
// `exe`; a missing or foreign record is left alone. Lines are "key=value".
void update_install_record(std::filesystem::path const& record, std::filesystem::path const& exe, SemVer const& version,
    core::Clock const& clock);

} // namespace kovex::update
