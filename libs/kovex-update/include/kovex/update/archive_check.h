// The checks of a downloaded update package: the running size-and-digest check of a download,
// the file hash, the file check against a manifest's archive, and the package's names.
#pragma once

#include <kovex/update/manifest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace kovex::update {

inline constexpr std::uint64_t archive_size_limit = 1'073'741'824;

class Sha256Stream;

struct DownloadCheck {
    std::string expected_digest;
    std::shared_ptr<Sha256Stream> running_hash;
    std::uint64_t received { 0 };
    std::uint64_t expected_size { 0 };
};

DownloadCheck start_download_check(Archive const& archive);
// Counts the chunk first; a chunk past the announced size is refused and not hashed.
UpdateResult<void> feed_download_check(DownloadCheck& check, std::string_view chunk);
UpdateResult<void> finish_download_check(DownloadCheck check);

// The file's SHA-256 (lowercase hex) and length, read in 65,536-byte blocks, with `label` as url.
UpdateResult<Archive> hash_file(std::filesystem::path const& path, std::string label);
// Size first, then digest.
UpdateResult<void> verify_file(std::filesystem::path const& path, Archive const& archive);

// The package's address: the manifest's url resolved against the manifest's own address.
UpdateResult<Url> archive_url(Manifest const& manifest, Url const& manifest_address);

// "Kovex-<version>.zip" and its ".part" file in `folder`.
std::string archive_file_name(SemVer const& version);
std::filesystem::path partial_archive_path(std::filesystem::path const& folder, SemVer const& version);

} // namespace kovex::update
