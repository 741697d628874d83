// Saving per-user files so that a crash never leaves half of one, and keeping a dated copy of a
// file that can no longer be read.
#pragma once

#include <filesystem>
#include <kovex/core/clock.h>
#include <kovex/core/result.h>
#include <string_view>

namespace kovex::core {

// The temporary file a save goes through: the target with its last extension replaced by
// "json.tmp" (layout.json.tmp, data.txt gives data.json.tmp, README gives README.json.tmp).
std::filesystem::path atomic_temp_path(std::filesystem::path const& target);

// Writes `bytes` to the temporary file, flushes it to disk, renames it over `target` and
// flushes the folder, so that after a crash the target holds either its old or its new
// content. Saves that share a temporary file are serialised within the process. On failure
// the target is untouched and the temporary file is removed. Something other than a regular
// file or a link under the temporary file's name (a folder, a FIFO) is first moved aside as
// set_aside_unreadable_file names it, dated by `clock`, so that it never blocks the save. The
// temporary file is made with the permission bits `mode` less the umask; the saved file keeps
// them, whatever mode an earlier target had.
Result<void> write_file_atomic(
    std::filesystem::path const& target, std::string_view bytes, Clock const& clock, unsigned mode = 0666);

// The mode of a file that names the user or holds a secret (the stored session, its key, the
// sync bookkeeping with the user's email): read and written by its owner only.
inline constexpr unsigned private_file_mode = 0600;

// Copies `path` beside itself as "<name>.bad-<local YYYYmmdd-HHMMSS>" (then "-2", "-3", ...
// when that name is taken) and syncs the copy; `path` stays in place. The outcome is logged;
// true when the copy was made or there is no file any more, so that a caller about to replace
// `path` can hold back.
bool set_aside_unreadable_file(std::filesystem::path const& path, Clock const& clock);

} // namespace kovex::core
