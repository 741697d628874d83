// What the update tests build: a signing key made for the test run, signed manifests, program
// files with their information block, and zip archives.
#pragma once

#include <kovex/update/manifest.h>
#include <kovex/update/program_check.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::update::testing {

// An Ed25519 key pair made fresh for the test process; never stored anywhere.
class TestKey {
public:
    TestKey();
    ReleaseKey public_key() const { return m_public; }
    std::string public_text() const;
    // The 64-byte signature in base64.
    std::string sign(std::string_view message) const;
    // The private key in PEM, for a signing tool the test runs; the caller keeps it in a
    // folder of the test.
    std::string private_pem() const;

private:
    std::shared_ptr<void> m_key;
    ReleaseKey m_public;
};

// A manifest text with these values, keys in table order.
std::string manifest_text(std::string_view version, std::string_view sha256 = std::string(64, 'a'),
    std::uint64_t size = 10, std::string_view url = "Kovex.zip", std::string_view channel = "stable");

// The outer document around `manifest`, signed by `key`.
std::string signed_document(std::string_view manifest, TestKey const& key, std::string_view key_id = "test");

UpdateTarget test_target(std::string_view channel = "stable");

struct ProgramFile {
    std::string body { "\x7f"
                       "ELF program bytes" };
    std::optional<std::string> name { "Kovex" };
    std::optional<std::string> version { "0.9.0" };
    std::optional<std::string> signer { "Kovex" };
    // None leaves the file unsigned.
    TestKey const* key { nullptr };
};
// The program bytes followed by their information block and footer.
std::string program_file_bytes(ProgramFile const& file);

struct ZipEntry {
    std::string name;
    std::string bytes;
    // ZIP_CM_STORE, ZIP_CM_DEFLATE, or another method number.
    int method { 0 };
    bool encrypted { false };
};
void write_zip(std::filesystem::path const& path, std::vector<ZipEntry> const& entries);

std::string sha256_hex(std::string_view bytes);
std::string read_all(std::filesystem::path const& path);

} // namespace kovex::update::testing
