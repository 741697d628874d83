// The signed update manifest: its records, its address, the fetch-scheme rule and the check
// that a fetched document was signed by a release key and is meant for this program.
#pragma once

#include <kovex/update/release_key.h>
#include <kovex/update/semver.h>
#include <kovex/update/update_error.h>
#include <kovex/update/url.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::update {

inline constexpr std::size_t manifest_size_limit = 65'536;
inline constexpr std::string_view app_id = "com.kovex.terminal";
// What precedes the signed manifest text in the message a release key signs.
inline constexpr std::string_view manifest_signing_prefix = "kovex-update-manifest-v1\n";

struct Archive {
    std::string url;
    std::string sha256;
    std::uint64_t size { 0 };

    bool operator==(Archive const&) const = default;
};

struct Manifest {
    std::uint32_t schema { 0 };
    std::string app_id;
    std::string channel;
    std::string platform;
    SemVer version;
    std::string published_at;
    std::string notes;
    std::optional<std::string> minimum_os;
    Archive archive;
};

struct SignedManifest {
    std::string manifest;
    std::string key_id;
    std::string signature;
};

struct UpdateTarget {
    std::string app_id;
    std::string channel;
    std::string platform;
};

// The operating system and the processor joined by "-": linux-x86_64 on this build.
std::string platform_id();

// "<update url>/<channel>/<platform>.json", refused unless https or http to this machine.
UpdateResult<Url> manifest_url(std::string_view update_url, std::string_view channel, std::string_view platform);

UpdateResult<void> check_fetch_scheme(Url const& url);

// The readers of the two documents (objects or arrays of their values in table order).
UpdateResult<SignedManifest> read_signed_manifest(std::string_view text);
UpdateResult<Manifest> read_manifest(std::string_view text);

// The bytes a release key signs for `manifest_text`.
std::string manifest_signed_message(std::string_view manifest_text);

// The steps in their order; the first failure is the result.
UpdateResult<Manifest> verify_update_manifest(
    std::string_view document, std::vector<ReleaseKey> const& keys, UpdateTarget const& target);

} // namespace kovex::update
