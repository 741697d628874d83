// Size and SHA-256 checks of update packages, streaming and on disk.
#include <kovex/update/archive_check.h>

#include "file_hash.h"
#include "sha256_stream.h"

#include <kovex/core/text.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace kovex::update {

// Judges update packages by length and SHA-256, either while they arrive or as they lie on disk. A
// streamed check is started from the manifest's archive record, fed each chunk in arrival order
// and finished once at the end; its state carries the byte count and the running hash between
// those calls. The disk side hashes a file block by block and compares the outcome with the same
// kind of record. The remaining functions derive the package's address and its local file names.
DownloadCheck start_download_check(Archive const& archive)
{
    return DownloadCheck { archive.sha256, std::make_shared<Sha256Stream>(), 0, archive.size };
}

UpdateResult<void> feed_download_check(DownloadCheck& check, std::string_view chunk)
{
    // Saturating, so that a stream longer than 2^64 bytes cannot wrap under the limit.
    auto const room = UINT64_MAX - check.received;
    check.received += std::min<std::uint64_t>(chunk.size(), room);
    // Tested before hashing, so an oversized stream fails on the chunk that crosses the limit:
    // with 100 bytes announced, chunks of 60 and 50 bring the count to 110 and the second is
    // refused.
    if (check.received > check.expected_size)
        return update_fail(UpdateErrorKind::Verification,
            "download is larger than the " + std::to_string(check.expected_size) + " bytes the manifest announced");
    check.running_hash->add(chunk);
    return {};
}

UpdateResult<void> finish_download_check(DownloadCheck check)
{
    // Excess bytes were refused while feeding, so a difference here means a stream that ended
    // early; checking length first gives that case its own message rather than a checksum
    // mismatch.
    if (check.received != check.expected_size)
        return update_fail(UpdateErrorKind::Verification,
            "download is " + std::to_string(check.received) + " bytes, the manifest says "
                + std::to_string(check.expected_size));
    auto const digest = check.running_hash->finish_hex();
    if (digest != check.expected_digest)
        return update_fail(UpdateErrorKind::Verification, "download checksum mismatch (got " + digest + ")");
    return {};
}

// A file shorter than `length` is no error: reading stops at its end and the returned size is the
// count really read, which the caller has to compare.
UpdateResult<Archive> hash_file_prefix(
    std::filesystem::path const& path, std::string label, std::optional<std::uint64_t> length)
{
    int const fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return update_fail(
            UpdateErrorKind::Staging, "open " + path.string(), system_error(UpdateErrorKind::Staging, errno));
    Sha256Stream hash;
    std::vector<char> block(65'536);
    std::uint64_t count = 0;
    while (!length || count < *length) {
        // Never asks past the prefix: for a length of 100,000, a full first read of 65,536 leaves
        // a request for 34,464.
        auto const want
            = length ? static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), *length - count)) : block.size();
        auto const got = ::read(fd, block.data(), want);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // Saved before close, which may overwrite errno.
            auto const code = errno;
            ::close(fd);
            return tl::unexpected(system_error(UpdateErrorKind::Staging, code));
        }
        if (got == 0)
            break;
        hash.add(std::string_view(block.data(), static_cast<std::size_t>(got)));
        count += static_cast<std::uint64_t>(got);
    }
    ::close(fd);
    return Archive { std::move(label), hash.finish_hex(), count };
}

UpdateResult<Archive> hash_file(std::filesystem::path const& path, std::string label)
{
    return hash_file_prefix(path, std::move(label), std::nullopt);
}

UpdateResult<void> verify_file(std::filesystem::path const& path, Archive const& archive)
{
    auto const found = KX_TRY(hash_file(path, {}));
    if (found.size != archive.size)
        return update_fail(UpdateErrorKind::Verification,
            path.string() + " is " + std::to_string(found.size) + " bytes, the manifest says "
                + std::to_string(archive.size));
    if (found.sha256 != archive.sha256)
        return update_fail(UpdateErrorKind::Verification, path.string() + " checksum mismatch");
    return {};
}

UpdateResult<Url> archive_url(Manifest const& manifest, Url const& manifest_address)
{
    auto resolved = resolve_url(manifest_address, core::trim(manifest.archive.url));
    if (!resolved)
        return update_fail(UpdateErrorKind::Verification, "bad archive url", std::move(resolved).error());
    // The address comes from the manifest, so a forbidden scheme counts as a failed check of the
    // manifest, not as a download error.
    if (auto allowed = check_fetch_scheme(*resolved); !allowed)
        return tl::unexpected(as_kind(UpdateErrorKind::Verification, std::move(allowed).error()));
    return std::move(*resolved);
}

std::string archive_file_name(SemVer const& version)
{
    return "Kovex-" + semver_text(version) + ".zip";
}

// Shares the folder of the final name, so the later rename stays within one directory.
std::filesystem::path partial_archive_path(std::filesystem::path const& folder, SemVer const& version)
{
    return folder / (archive_file_name(version) + ".part");
}

} // namespace kovex::update
