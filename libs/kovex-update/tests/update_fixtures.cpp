// Test keys, signed documents, program files and zip archives for the update tests.
#include "update_fixtures.h"

#include <kovex/core/base64.h>
#include <kovex/core/hash.h>
#include <kovex/core/json.h>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <zip.h>

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <stdexcept>

namespace kovex::update::testing {

// Makes the inputs of the update tests: fresh Ed25519 keys, signed manifests, program files and
// zip archives. A TestKey signs the bytes that manifest_signed_message or program_signed_message
// builds, so the fixtures hold no second definition of what is signed. The text from manifest_text
// goes into signed_document, and the bytes from program_file_bytes go into write_zip as an entry.
// Failed key generation or signing throws, while write_zip reports through gtest assertions.
TestKey::TestKey()
{
    EVP_PKEY* key = nullptr;
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> const ctx(
        EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), EVP_PKEY_CTX_free);
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &key) != 1)
        throw std::runtime_error("no Ed25519 key");
    // The deleter restores the type that shared_ptr<void> hides. Copies of a TestKey share this
    // one key, which is freed with the last copy.
    m_key = std::shared_ptr<void>(key, [](void* k) { EVP_PKEY_free(static_cast<EVP_PKEY*>(k)); });
    // Goes in as the room in the buffer; a raw Ed25519 public key is exactly 32 bytes.
    std::size_t length = 32;
    EVP_PKEY_get_raw_public_key(key, m_public.bytes.data(), &length);
}

std::string TestKey::public_text() const
{
    return core::base64_encode(std::string_view(reinterpret_cast<char const*>(m_public.bytes.data()), 32));
}

std::string TestKey::sign(std::string_view message) const
{
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> const md(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    std::string signature(64, '\0');
    std::size_t length = signature.size();
    // Ed25519 does its own hashing, so no digest is named, and OpenSSL signs such a message in one
    // call rather than in pieces.
    if (EVP_DigestSignInit(md.get(), nullptr, nullptr, nullptr, static_cast<EVP_PKEY*>(m_key.get())) != 1
        || EVP_DigestSign(md.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
               reinterpret_cast<unsigned char const*>(message.data()), message.size())
            != 1)
        throw std::runtime_error("signing failed");
    return core::base64_encode(signature);
}

std::string TestKey::private_pem() const
{
    std::unique_ptr<BIO, decltype(&BIO_free)> const bio(BIO_new(BIO_s_mem()), BIO_free);
    // Without a cipher or passphrase the key is written as unencrypted PEM.
    if (!bio
        || PEM_write_bio_PrivateKey(
               bio.get(), static_cast<EVP_PKEY*>(m_key.get()), nullptr, nullptr, 0, nullptr, nullptr)
            != 1)
        throw std::runtime_error("no PEM");
    char* data = nullptr;
    auto const length = BIO_get_mem_data(bio.get(), &data);
    // The memory belongs to the BIO, which is freed on return, so the text is copied out first.
    return std::string(data, static_cast<std::size_t>(length));
}

std::string manifest_text(std::string_view version, std::string_view sha256, std::uint64_t size, std::string_view url,
    std::string_view channel)
{
    Json manifest { { "schema", 1 }, { "app_id", "com.kovex.terminal" }, { "channel", channel },
        { "platform", platform_id() }, { "version", version }, { "published_at", "2026-12-01" }, { "notes", "n" },
        { "archive", { { "url", url }, { "sha256", sha256 }, { "size", size } } } };
    return manifest.dump();
}

std::string signed_document(std::string_view manifest, TestKey const& key, std::string_view key_id)
{
    // The manifest goes in as a string and not as a nested object. Its exact bytes survive the
    // outer document's parsing, and the signature over them still matches.
    Json document { { "manifest", manifest }, { "key_id", key_id },
        { "signature", key.sign(manifest_signed_message(manifest)) } };
    return document.dump();
}

UpdateTarget test_target(std::string_view channel)
{
    return UpdateTarget { "com.kovex.terminal", std::string(channel), platform_id() };
}

std::string sha256_hex(std::string_view bytes)
{
    return core::lower_hex(*core::sha256(bytes));
}

std::string program_file_bytes(ProgramFile const& file)
{
    Json block = Json::object();
    if (file.name)
        block["product_name"] = *file.name;
    if (file.version)
        block["product_version"] = *file.version;
    if (file.signer)
        block["signer"] = *file.signer;
    // A missing field is left out of the block but signed as an empty string. The body enters the
    // signed message only through its SHA-256.
    if (file.key)
        block["signature"] = file.key->sign(program_signed_message(
            file.name.value_or(""), file.version.value_or(""), file.signer.value_or(""), sha256_hex(file.body)));
    auto const text = block.dump();
    // The block's length as eight bytes, lowest first: 300 is 0x12C and gives 2C 01 and six zeros.
    // With the magic last, a reader can work backwards from the end of the file.
    std::string footer(8, '\0');
    for (std::size_t i = 0; i < 8; ++i)
        footer[i] = static_cast<char>((text.size() >> (8 * i)) & 0xff);
    return file.body + text + footer + std::string(program_info_magic);
}

void write_zip(std::filesystem::path const& path, std::vector<ZipEntry> const& entries)
{
    if (entries.empty()) {
        // libzip writes no file for an archive without entries: the end record alone.
        std::ofstream(path, std::ios::binary) << std::string("PK\x05\x06", 4) << std::string(18, '\0');
        return;
    }
    // libzip refuses a name twice; a repeat is added under a stand-in of the same length and
    // renamed in the written bytes.
    std::set<std::string> used;
    std::vector<std::pair<std::string, std::string>> renames;
    int error = 0;
    auto* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    // The sources must outlive zip_close, which writes the archive.
    for (auto const& entry : entries) {
        // The final 0 keeps libzip from freeing the buffer, which still belongs to the entry.
        auto* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        auto name = entry.name;
        if (!used.insert(name).second) {
            name.back() = '#';
            renames.emplace_back(name, entry.name);
        }
        // The raw flag takes the name's bytes as they are, without guessing a character set.
        auto const index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_RAW);
        ASSERT_GE(index, 0) << zip_strerror(archive);
        ASSERT_EQ(zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), entry.method, 0), 0)
            << zip_strerror(archive);
        if (entry.encrypted) {
            ASSERT_EQ(zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, "pw"), 0)
                << zip_strerror(archive);
        }
    }
    ASSERT_EQ(zip_close(archive), 0);
    if (renames.empty())
        return;
    auto bytes = read_all(path);
    for (auto const& [from, to] : renames)
        for (auto at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at))
            bytes.replace(at, from.size(), to);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string read_all(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    // A missing or empty file gives an empty string, not an error.
    out << in.rdbuf();
    return out.str();
}

} // namespace kovex::update::testing
