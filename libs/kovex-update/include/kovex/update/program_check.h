// The check that a program file is this product's, of the expected version, signed by a
// release key under the expected signer name. The program file carries its own information
// block at its end: the product name, the version, and the signer with an Ed25519 signature.
#pragma once

#include <kovex/update/release_key.h>
#include <kovex/update/semver.h>
#include <kovex/update/update_error.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::update {

inline constexpr std::string_view product_name = "Kovex";
// The last bytes of a program file that carries an information block, after its length.
inline constexpr std::string_view program_info_magic = "KOVEX-PROGINFO-1";
inline constexpr std::size_t program_info_limit = 65'536;
inline constexpr std::string_view program_signing_prefix = "kovex-program-file-v1\n";

// What a program file's signature is checked against: the release keys and the signer name.
struct ProgramCheck {
    std::vector<ReleaseKey> keys;
    std::string signer_name;
};

struct VersionInfo {
    std::string product_name;
    std::string product_version;
};

// The product name, the version text, the signer name, then the program bytes' SHA-256 as
// lowercase hex, each of the first three followed by a line feed, after the prefix.
std::string program_signed_message(
    std::string_view name, std::string_view version, std::string_view signer, std::string_view program_sha256);

UpdateResult<VersionInfo> read_version_info(std::filesystem::path const& path);
// None when the file carries no signature; an error when it does not verify.
UpdateResult<std::optional<std::string>> read_signer_name(
    std::filesystem::path const& path, std::vector<ReleaseKey> const& keys);
UpdateResult<void> verify_update_signer(
    std::filesystem::path const& path, SemVer const& expected, ProgramCheck const& check);

} // namespace kovex::update
