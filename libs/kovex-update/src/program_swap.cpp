// The program file swap and the install record.
#include <kovex/update/program_swap.h>

#include <kovex/core/fs_atomic.h>
#include <kovex/core/fs_read.h>
#include <kovex/core/log.h>
#include <kovex/update/record_value.h>

#include <sstream>

namespace kovex::update {

namespace fs = std::filesystem;

namespace {

auto win_log()
{
    return core::logger("kovex::platform::update::win");
}

} // namespace

// Runs when the new program is already in place, so problems are logged or passed over and never
// undo the update.
void update_install_record(fs::path const& record, fs::path const& exe, SemVer const& version, core::Clock const& clock)
{
    // Reads at most 1 MiB. A record that is missing or can't be read is no error, as there is then
    // nothing to update.
    auto text = core::read_regular_file(record, 1 << 20);
    if (!text)
        return;
    std::optional<std::string> location;
    std::istringstream stream(*text);
    // The key with its "=" is 16 characters long. If the line occurs more than once, the last one
    // counts.
    for (std::string line; std::getline(stream, line);)
        if (line.starts_with("InstallLocation="))
            location = line.substr(16);
    // The record may describe another copy of the app, whose version must stay as it is.
    if (!location || comparable_path(*location) != comparable_path(exe.parent_path()))
        return;
    auto updated = set_record_string(*text, "DisplayVersion", semver_text(version));
    if (!updated) {
        win_log()->warn("updates: couldn't update the installed version in Settings: {}", updated.error().message);
        return;
    }
    if (auto saved = core::write_file_atomic(record, *updated, clock); !saved)
        win_log()->warn("updates: couldn't update the installed version in Settings: {}", saved.error().message);
}

UpdateResult<void> swap_program_file(
    StagedUpdate const& staged, InstallPaths const& paths, core::Clock const& clock, RenameOps const& ops)
{
    std::error_code error;
    // symlink_status doesn't follow links, so a link in place of the staged file is refused, as is
    // a missing file.
    if (!fs::is_regular_file(fs::symlink_status(staged.exe, error)))
        return update_fail(UpdateErrorKind::Install, "the staged update is gone");
    if (auto same = verify_file(staged.exe, staged.exe_digest); !same)
        return update_fail(
            UpdateErrorKind::Install, "the staged update changed since it was verified", std::move(same).error());
    // The name starts with ".replaced-", so clean_update_folders removes the file at a later start
    // if it is left behind.
    auto const aside = paths.staging_dir / (".replaced-" + process_unique_suffix() + ".exe");
    // Linux lets a running program's file be renamed; the process goes on using it under the new
    // name.
    if (auto moved = rename_with_retry(paths.exe, aside, ops); !moved)
        return update_fail(
            UpdateErrorKind::Install, "can't move " + paths.exe.string() + " aside", std::move(moved).error());
    // Between the two renames there is no program at its path. If the second one fails, the old
    // file is moved back, and the caller gets the error of the failed replacement either way.
    if (auto placed = rename_with_retry(staged.exe, paths.exe, ops); !placed) {
        if (auto restored = rename_with_retry(aside, paths.exe, ops); !restored)
            win_log()->error("updates: couldn't restore {} from {}: {}", paths.exe.string(), aside.string(),
                restored.error().message);
        return update_fail(UpdateErrorKind::Install, "can't replace " + paths.exe.string(), std::move(placed).error());
    }
    // One earlier version is kept, so the last one makes room first. From here on failures are
    // only logged, because the update itself has succeeded.
    auto const previous = paths.staging_dir / "previous";
    fs::remove_all(previous, error);
    error.clear();
    fs::create_directories(previous, error);
    if (error)
        win_log()->warn("updates: couldn't keep the previous version: {}", error.message());
    else if (auto kept = rename_with_retry(aside, previous / program_file_name, ops); !kept)
        win_log()->warn("updates: couldn't keep the previous version: {}", kept.error().message);
    fs::remove_all(staged.dir, error);
    if (paths.install_record)
        update_install_record(*paths.install_record, paths.exe, staged.version, clock);
    return {};
}

} // namespace kovex::update
