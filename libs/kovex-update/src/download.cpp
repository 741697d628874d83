// The package download: vetted address, reuse of a matching earlier download, streaming into a
// partial file while counting and hashing, and the move to the final name only when it matches.
#include <kovex/update/download.h>

#include <kovex/core/log.h>
#include <kovex/update/install_paths.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kovex::update {

namespace fs = std::filesystem;

namespace {

// Downloads the package named by a manifest and returns the path of a file whose size and checksum
// match it. A matching file from before is returned without any request. Otherwise the HTTP
// callbacks drive the work: the accepted response head creates the partial file, and each chunk is
// first counted and hashed, then written. After the transfer the file is flushed, closed and
// checked, and only then renamed, so the final name is not given to unchecked bytes. The partial
// file's destructor only closes it; deleting it after a failure is an explicit step.
class PartialFile {
public:
    explicit PartialFile(fs::path path)
        : m_path(std::move(path))
    {
    }
    PartialFile(PartialFile const&) = delete;
    PartialFile& operator=(PartialFile const&) = delete;
    ~PartialFile() { close(); }

    UpdateResult<void> create()
    {
        // O_TRUNC drops what an interrupted run left under this name: a download starts again from
        // byte zero, in step with the fresh hash.
        m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (m_fd < 0)
            return update_fail(
                UpdateErrorKind::Staging, "create " + m_path.string(), system_error(UpdateErrorKind::Staging, errno));
        return {};
    }
    UpdateResult<void> write(std::string_view bytes)
    {
        // A single write may take fewer bytes than offered, so the rest is offered again until
        // nothing remains; an interrupted call is repeated unchanged.
        while (!bytes.empty()) {
            auto const wrote = ::write(m_fd, bytes.data(), bytes.size());
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote < 0)
                return tl::unexpected(system_error(UpdateErrorKind::Staging, errno));
            bytes.remove_prefix(static_cast<std::size_t>(wrote));
        }
        return {};
    }
    UpdateResult<void> flush()
    {
        if (::fsync(m_fd) != 0)
            return tl::unexpected(system_error(UpdateErrorKind::Staging, errno));
        return {};
    }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        // Resetting the descriptor makes a second close do nothing, which the destructor relies on
        // after an explicit close or remove.
        m_fd = -1;
    }
    bool created() const { return m_fd >= 0; }
    void remove()
    {
        close();
        std::error_code ignored;
        fs::remove(m_path, ignored);
    }

private:
    fs::path m_path;
    int m_fd { -1 };
};

} // namespace

UpdateResult<fs::path> download_archive(DownloadSettings const& settings)
{
    auto const& clock = core::expect_clock(settings.clock, "DownloadSettings");
    auto const& manifest = *settings.manifest;
    auto const& archive = manifest.archive;
    if (archive.size > archive_size_limit)
        return update_fail(UpdateErrorKind::Verification, "update archive is implausibly large");
    auto const final_path = settings.folder / archive_file_name(manifest.version);
    std::error_code error;
    // A file that is unreadable or fails the check is not an error here; it just leads to a new
    // download that is renamed over it.
    if (fs::exists(fs::symlink_status(final_path, error)) && verify_file(final_path, archive))
        return final_path;
    auto const url = KX_TRY(archive_url(manifest, settings.manifest_address));
    core::logger("kovex::platform::update::worker")->info("updates: downloading {}", url.text);
    auto const report = [&](std::uint64_t done) {
        if (settings.progress)
            settings.progress(done);
    };
    report(0);

    PartialFile partial(partial_archive_path(settings.folder, manifest.version));
    auto check = start_download_check(archive);
    auto last_report = clock.monotonic();
    bool partial_started = false;
    HttpGet request;
    request.url = url.text;
    request.on_head = [&]() -> UpdateResult<void> {
        // Set before the attempt, so that a failed create is also followed by the removal. If no
        // head is accepted, it stays false and an earlier run's partial file is left alone.
        partial_started = true;
        return partial.create();
    };
    request.on_chunk = [&](std::string_view chunk) -> UpdateResult<void> {
        // Checking comes before writing, so bytes beyond the announced size never reach the disk.
        KX_TRY(feed_download_check(check, chunk));
        KX_TRY(partial.write(chunk));
        auto const now = clock.monotonic();
        // Progress is reported at most once per 250 ms however small the chunks are; the reports
        // of 0 and of the full size are made outside this limit.
        if (now - last_report >= std::chrono::milliseconds(250)) {
            last_report = now;
            report(check.received);
        }
        return {};
    };
    request.abandoned = settings.abandoned;
    auto const fetched = http_get(*settings.client, request);
    auto const failed = [&](UpdateError cause) -> UpdateResult<fs::path> {
        if (partial_started)
            partial.remove();
        return tl::unexpected(std::move(cause));
    };
    if (!fetched) {
        auto const& failure = fetched.error();
        switch (failure.stage) {
        case FetchStage::Send:
            return failed(update_error(UpdateErrorKind::Download, "can't download " + url.text, failure.error));
        case FetchStage::Status:
            return failed(
                update_error(UpdateErrorKind::Download, "download of " + url.text + " failed", failure.error));
        case FetchStage::Body:
            return failed(update_error(UpdateErrorKind::Download, "download interrupted", failure.error));
        // The refusal came from a callback, whose error already has its own kind and text, so it
        // is passed on without added context.
        case FetchStage::Refused: return failed(failure.error);
        }
    }
    // Syncing before the rename keeps the final name from referring to data that was not yet
    // written to disk. A successful GET implies that on_head succeeded, so the descriptor is open
    // here.
    if (auto flushed = partial.flush(); !flushed)
        return failed(std::move(flushed).error());
    partial.close();
    if (auto checked = finish_download_check(std::move(check)); !checked)
        return failed(std::move(checked).error());
    report(archive.size);
    if (auto moved = rename_with_retry(partial_archive_path(settings.folder, manifest.version), final_path); !moved)
        return tl::unexpected(as_kind(UpdateErrorKind::Staging, std::move(moved).error()));
    return final_path;
}

} // namespace kovex::update
