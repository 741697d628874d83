// Staging an update: the archive holds exactly one entry, the program file, stored or
// deflated and not encrypted; it is streamed out under its fixed name, so no name from the
// archive ever becomes a path.
#include <kovex/update/staging.h>

#include <kovex/core/log.h>

#include <zip.h>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace kovex::update {

namespace fs = std::filesystem;

namespace {

// Discards rather than closes, because the archive is only read and nothing should ever be written
// back to it.
struct ZipClose {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// The message text belongs to the zip_error_t, so the UpdateError is built before zip_error_fini
// releases it.
UpdateError zip_error_of(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    auto text = update_error(UpdateErrorKind::Staging, zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// A single write may take only part of the data: if 4096 of 65536 bytes are written, the pointer
// moves on and 61440 remain. A call interrupted by a signal is repeated with nothing skipped. Size
// 0 succeeds without a write.
UpdateResult<void> write_all(int fd, char const* data, std::size_t size)
{
    while (size > 0) {
        auto const wrote = ::write(fd, data, size);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0)
            return tl::unexpected(system_error(UpdateErrorKind::Staging, errno));
        data += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return {};
}

// Steps 2 to 8: the archive's rules and the copy of the program file into `out_path`.
UpdateResult<void> extract_program(fs::path const& archive_path, fs::path const& out_path)
{
    int const fd = ::open(archive_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return update_fail(
            UpdateErrorKind::Staging, "open " + archive_path.string(), system_error(UpdateErrorKind::Staging, errno));
    int error_code = 0;
    // zip_fdopen takes the descriptor over only when it succeeds.
    std::unique_ptr<zip_t, ZipClose> const archive(zip_fdopen(fd, 0, &error_code));
    if (!archive) {
        ::close(fd);
        return update_fail(UpdateErrorKind::Staging, "not a zip archive", zip_error_of(error_code));
    }

    std::optional<zip_uint64_t> program_index;
    zip_uint64_t declared_size = 0;
    auto const count = zip_get_num_entries(archive.get(), 0);
    // An empty archive skips the loop and is reported below as having no program file.
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The raw flag returns the name bytes as stored, without conversion, so the comparison
        // below sees exactly what the archive holds.
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &stat) != 0)
            return update_fail(UpdateErrorKind::Staging, "not a zip archive",
                zip_error_of(zip_error_code_zip(zip_get_error(archive.get()))));
        std::string_view const name = (stat.valid & ZIP_STAT_NAME) && stat.name ? stat.name : "";
        // The whole name is compared, so an entry in a subfolder is refused as well, as is one
        // without a name. Together with the duplicate test below this limits the archive to one
        // entry.
        if (name != program_file_name)
            return update_fail(UpdateErrorKind::Staging, "unexpected " + std::string(name) + " in the update archive");
        if (program_index)
            return update_fail(
                UpdateErrorKind::Staging, "the update archive has more than one " + std::string(program_file_name));
        // A field of zip_stat_t has meaning only when its valid bit is set, so an unknown
        // compression or encryption method is refused like a wrong one.
        if (!(stat.valid & ZIP_STAT_COMP_METHOD)
            || (stat.comp_method != ZIP_CM_STORE && stat.comp_method != ZIP_CM_DEFLATE))
            return update_fail(UpdateErrorKind::Staging, "the update archive uses an unsupported compression method");
        if (!(stat.valid & ZIP_STAT_ENCRYPTION_METHOD) || stat.encryption_method != ZIP_EM_NONE)
            return update_fail(UpdateErrorKind::Staging, "the update archive is encrypted");
        program_index = static_cast<zip_uint64_t>(i);
        // An entry that declares no size counts as 0 and passes the early limit test; the byte
        // count kept during the copy still applies to it.
        declared_size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
    }
    if (!program_index)
        return update_fail(
            UpdateErrorKind::Staging, "the update archive has no " + std::string(program_file_name) + " in it");

    // Refuses an oversized entry before anything is unpacked, going by what the archive says about
    // itself.
    if (declared_size > program_size_limit)
        return update_fail(UpdateErrorKind::Staging, "the update's exe is implausibly large");
    // Declared after the archive, so it is destroyed first; the entry handle must be closed while
    // its archive is still open.
    std::unique_ptr<zip_file_t, ZipFileClose> const entry(zip_fopen_index(archive.get(), *program_index, 0));
    if (!entry)
        return tl::unexpected(zip_error_of(zip_error_code_zip(zip_get_error(archive.get()))));

    // The program has to be executable, hence 0755, which the process umask may narrow. An
    // existing file is emptied first.
    int const out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
    if (out < 0)
        return update_fail(
            UpdateErrorKind::Staging, "create " + out_path.string(), system_error(UpdateErrorKind::Staging, errno));
    // Run as a lambda so that each failure inside it still reaches the one close of the output
    // descriptor.
    auto const copy = [&]() -> UpdateResult<void> {
        std::vector<char> block(65'536);
        std::uint64_t total = 0;
        while (true) {
            auto const got = zip_fread(entry.get(), block.data(), block.size());
            if (got < 0)
                return tl::unexpected(update_error(UpdateErrorKind::Staging, zip_file_strerror(entry.get())));
            if (got == 0)
                break;
            // Counts the bytes that really come out, since the declared size may be false. The
            // test comes before the write, so the file never grows past program_size_limit.
            total += static_cast<std::uint64_t>(got);
            if (total > program_size_limit)
                return update_fail(UpdateErrorKind::Staging, "the update's exe is implausibly large");
            KX_TRY(write_all(out, block.data(), static_cast<std::size_t>(got)));
        }
        // Forces the data to disk before success is reported, because unpack_update then moves the
        // folder to the name under which find_staged_update looks for it.
        if (::fsync(out) != 0)
            return tl::unexpected(system_error(UpdateErrorKind::Staging, errno));
        return {};
    }();
    ::close(out);
    return copy;
}

// Best effort: errors are dropped so the caller can report its own reason. A missing folder is no
// error, and a symbolic link is removed itself, not what it points to.
void remove_folder(fs::path const& folder)
{
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

} // namespace

// Unpacks and checks in a temporary folder and renames it to the version's name last, so under
// that name a program appears only after extraction and the signer check have succeeded.
UpdateResult<StagedUpdate> unpack_update(
    InstallPaths const& paths, fs::path const& archive, SemVer const& version, ProgramCheck const& check)
{
    // The leading dot keeps this name apart from any version folder, whose name starts with a
    // digit. It lies in staging_dir too, so the move below stays inside one folder.
    auto const unpack_dir = paths.staging_dir / (".unpack-" + semver_text(version) + "-" + process_unique_suffix());
    std::error_code error;
    fs::create_directories(unpack_dir, error);
    if (error)
        return tl::unexpected(update_error(UpdateErrorKind::Staging, error.message()));
    auto const unpacked = unpack_dir / program_file_name;
    auto checked = [&]() -> UpdateResult<void> {
        if (auto extracted = extract_program(archive, unpacked); !extracted)
            return update_fail(UpdateErrorKind::Staging, "unpacking the update failed", std::move(extracted).error());
        return verify_update_signer(unpacked, version, check);
    }();
    // A failure also removes the downloaded archive, so a later attempt can't pick up the same bad
    // file.
    if (!checked) {
        remove_folder(unpack_dir);
        std::error_code ignored;
        fs::remove(archive, ignored);
        return tl::unexpected(std::move(checked).error());
    }
    auto const target = paths.staging_dir / semver_text(version);
    // A folder can't be renamed onto one that is not empty, so an older copy of this version goes
    // first. symlink_status does not follow links, so a dangling link is noticed too.
    if (fs::symlink_status(target, error).type() != fs::file_type::not_found)
        remove_folder(target);
    if (auto moved = rename_with_retry(unpack_dir, target); !moved)
        return update_fail(UpdateErrorKind::Staging, "move the update to " + target.string(), std::move(moved).error());
    return staged_update_from(target, version);
}

// Looks for a program staged earlier and checks its signer again, as the file may have changed on
// disk since. Nothing found and found but rejected both give nullopt, which makes run_check
// download the version.
std::optional<StagedUpdate> find_staged_update(
    InstallPaths const& paths, SemVer const& version, ProgramCheck const& check)
{
    auto const dir = paths.staging_dir / semver_text(version);
    auto const exe = dir / program_file_name;
    std::error_code error;
    // symlink_status looks at the entry itself, so a link in place of the program does not count
    // as staged. A missing file ends here without a warning.
    if (!fs::is_regular_file(fs::symlink_status(exe, error)))
        return std::nullopt;
    auto staged = [&]() -> UpdateResult<StagedUpdate> {
        KX_TRY(verify_update_signer(exe, version, check));
        return staged_update_from(dir, version);
    }();
    if (staged)
        return std::move(*staged);
    core::logger("kovex::platform::update::win")
        ->warn("updates: discarding staged {}: {}", semver_text(version), staged.error().to_string());
    // A rejected folder is deleted, so the next check does not meet and reject it again.
    remove_folder(dir);
    return std::nullopt;
}

// Does no signer check, so both callers run verify_update_signer first. The digest describes the
// file as it is at the time of this call.
UpdateResult<StagedUpdate> staged_update_from(fs::path const& dir, SemVer const& version)
{
    auto const exe = dir / program_file_name;
    auto digest = KX_TRY(hash_file(exe, {}));
    return StagedUpdate { dir, exe, std::move(digest), version };
}

} // namespace kovex::update
