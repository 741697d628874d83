// The install location, the update folders and their clean-up at start.
#include <kovex/update/install_paths.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kovex::update {

namespace fs = std::filesystem;

namespace {

// True means the folder exists when the call returns, whether it was made now or stood there
// before. The second test also refuses a path that turns out to be something other than a folder.
bool make_folders(fs::path const& folder, std::error_code& error)
{
    fs::create_directories(folder, error);
    return !error && fs::is_directory(folder, error);
}

// Turns a folder or file name into a version, or into nothing when it isn't one, so
// clean_update_folders can pass it any name it finds.
std::optional<SemVer> version_named(std::string_view name)
{
    auto version = parse_semver(name);
    return version ? std::optional(std::move(*version)) : std::nullopt;
}

} // namespace

InstallEnvironment system_install_environment(
    std::optional<fs::path> local_data_dir, std::optional<fs::path> config_dir)
{
    InstallEnvironment environment;
    std::error_code error;
    // The link in /proc names the file that is running, whatever argv[0] says. A failure is stored
    // instead of returned, and locate_install reports it.
    auto exe = fs::read_symlink("/proc/self/exe", error);
    if (error)
        environment.exe = tl::unexpected(error.message());
    else
        environment.exe = std::move(exe);
    environment.temp_dir = fs::temp_directory_path(error);
    // On failure temp_dir would be an empty path, which comparable_path turns into "/". Every
    // absolute program path would then count as inside the temporary folder, and locate_install
    // would refuse it.
    if (error)
        environment.temp_dir = "/tmp";
    // A relative or empty HOME is ignored. An empty one would become "/" in comparable_path and
    // make any absolute folder look like part of the user's home.
    if (auto const* home = std::getenv("HOME"); home && *home == '/')
        environment.home = fs::path(home);
    environment.elevated = is_elevated();
    environment.local_data_dir = std::move(local_data_dir);
    environment.config_dir = std::move(config_dir);
    environment.pid = static_cast<long>(::getpid());
    return environment;
}

// Decides whether this copy can update itself and where the files go. The checks that only look
// come first; the write test and the new folders follow once the program is known to be a packaged
// copy in a fitting place.
tl::expected<InstallPaths, std::string> locate_install(InstallEnvironment const& environment)
{
    if (!environment.exe)
        return tl::unexpected("Can't locate the app: " + environment.exe.error());
    auto const& exe = *environment.exe;
    if (exe.filename().native() != program_file_name)
        return tl::unexpected("Updates are installed only into a packaged " + std::string(program_file_name) + ".");
    if (path_is_within(exe, environment.temp_dir))
        return tl::unexpected(
            std::string("Kovex is running from inside a zip file. Install it to get automatic updates."));
    auto const program_folder = exe.parent_path();
    if (program_folder.empty() || program_folder == exe)
        return tl::unexpected(std::string("Can't locate the app's folder."));
    // Root may update a copy in its own home folder, but not one elsewhere, such as in /opt.
    bool const in_profile = environment.home && path_is_within(program_folder, *environment.home);
    if (!in_profile && environment.elevated)
        return tl::unexpected(std::string(
            "Kovex is running as administrator from a shared folder, so updates come from your administrator."));

    // The swap renames files in this folder, which needs write permission on the folder and not on
    // the program file, so creating a file is the real test. The process id keeps two running
    // copies from using the same name, and O_EXCL makes the open fail if the name is taken.
    auto const probe = program_folder / (".kovex-write-test-" + std::to_string(environment.pid));
    int const fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return tl::unexpected(
            std::string("Kovex is installed for all users of this PC, so updates come from your administrator."));
    ::close(fd);
    ::unlink(probe.c_str());

    if (!environment.local_data_dir)
        return tl::unexpected(std::string("No cache folder for updates."));
    auto const updates = *environment.local_data_dir / "Updates";
    std::error_code error;
    fs::path staging = updates;
    // Staged files reach the program's place by rename, which can't cross file systems. If the
    // data folder is on another one, staging moves to a folder beside the program. The folder is
    // made before same_volume runs, because volume_key needs a path that exists. Downloads stay in
    // the data folder either way.
    if (!(make_folders(updates, error) && same_volume(updates, program_folder))) {
        auto const beside = program_folder / ".kovex-update";
        if (make_folders(beside, error))
            staging = beside;
    }
    auto downloads = updates / "downloads";
    if (!make_folders(downloads, error))
        return tl::unexpected("Can't create the update folder: " + error.message());
    std::optional<fs::path> record;
    if (environment.config_dir)
        record = *environment.config_dir / install_record_name;
    return InstallPaths { exe, staging, downloads, record };
}

// Failures are ignored throughout, so a file that can't be removed doesn't stop the start of the
// app.
void clean_update_folders(InstallPaths const& paths, SemVer const& running)
{
    std::error_code error;
    // With an error code the iterator doesn't throw, and a missing folder simply skips the loop.
    // Removals use a separate code, since a failure stored in this one would end the walk.
    for (fs::directory_iterator it(paths.staging_dir, error), end; !error && it != end; it.increment(error)) {
        auto const name = it->path().filename().string();
        std::error_code ignored;
        // Running 1.4.0 removes the folders 1.3.0 and 1.4.0 and keeps 1.5.0, which is still to be
        // installed. Names that match no branch stay, among them "previous" from swap_program_file
        // and "downloads" when both folders share a parent.
        if (auto const version = version_named(name); version && !is_newer(*version, running))
            fs::remove_all(it->path(), ignored);
        else if (name.starts_with(".unpack-"))
            fs::remove_all(it->path(), ignored);
        else if (name.starts_with(".replaced-"))
            fs::remove(it->path(), ignored);
    }
    error.clear();
    for (fs::directory_iterator it(paths.downloads_dir, error), end; !error && it != end; it.increment(error)) {
        auto const name = it->path().filename().string();
        bool keep = false;
        if (name.starts_with("Kovex-") && name.ends_with(".zip")) {
            // The prefix takes 6 characters and ".zip" 4, hence the 10. "Kovex-1.5.0.zip" has 15,
            // so 5 are taken from position 6, giving "1.5.0". The two parts can't overlap, so the
            // size is at least 10 here.
            auto const version = version_named(std::string_view(name).substr(6, name.size() - 10));
            keep = version && is_newer(*version, running);
        }
        std::error_code ignored;
        // Unlike in the staging folder, a name that isn't understood is removed here, so leftovers
        // of other kinds don't pile up.
        if (!keep)
            fs::remove(it->path(), ignored);
    }
}

bool is_elevated()
{
    return ::geteuid() == 0;
}

// Resolves links and dots when the path exists and otherwise uses the path as given. The closing
// slash makes prefix tests stop at whole folder names: "/opt/app/" is no prefix of "/opt/app2/",
// while "/opt/app" would be. A folder counts as within itself.
std::string comparable_path(fs::path const& path)
{
    std::error_code error;
    auto canonical = fs::canonical(path, error);
    // Paths on this system are case-sensitive and use "/" alone, so nothing is folded.
    auto text = (error ? path : canonical).string();
    if (!text.ends_with('/'))
        text += '/';
    return text;
}

bool path_is_within(fs::path const& path, fs::path const& folder)
{
    return comparable_path(path).starts_with(comparable_path(folder));
}

std::optional<std::string> volume_key(fs::path const& path)
{
    std::error_code error;
    auto const canonical = fs::canonical(path, error);
    struct stat info { };
    if (error || ::stat(canonical.c_str(), &info) != 0)
        return std::nullopt;
    return std::to_string(static_cast<unsigned long long>(info.st_dev));
}

// A path whose device can't be read matches nothing, not even itself, so doubt leads to the answer
// "different".
bool same_volume(fs::path const& a, fs::path const& b)
{
    auto const left = volume_key(a);
    auto const right = volume_key(b);
    return left && right && *left == *right;
}

RenameOps const& system_rename_ops()
{
    static RenameOps const ops {
        [](fs::path const& from, fs::path const& to) { return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno; },
        [](std::chrono::milliseconds wait) { std::this_thread::sleep_for(wait); },
    };
    return ops;
}

// Tries up to 11 times with 200 ms between tries, so a busy file is waited for up to 2 seconds.
// Other errors, such as a missing file or a rename across file systems, won't pass by waiting and
// are returned at once. The rename and the sleep come from ops, so a caller can supply its own.
UpdateResult<void> rename_with_retry(fs::path const& from, fs::path const& to, RenameOps const& ops)
{
    constexpr int retries = 10;
    for (int attempt = 0;; ++attempt) {
        int const code = ops.rename(from, to);
        if (code == 0)
            return {};
        bool const busy = code == EBUSY || code == ETXTBSY;
        if (!busy || attempt == retries)
            return tl::unexpected(update_error(UpdateErrorKind::System, std::strerror(code)));
        ops.sleep(std::chrono::milliseconds(200));
    }
}

// The process id separates running processes, and the time separates runs that were given the same
// id. A clock set before 1970 counts as 0, which keeps a minus sign out of the name.
std::string process_unique_suffix()
{
    auto const since_epoch = std::chrono::system_clock::now().time_since_epoch();
    auto const nanos
        = since_epoch.count() < 0 ? 0 : std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
    return std::to_string(static_cast<long>(::getpid())) + "-" + std::to_string(nanos);
}

} // namespace kovex::update
