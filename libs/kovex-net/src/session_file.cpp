// The stored session: its sealed format, the key it is sealed under, and loading, saving and
// removing session.bin.
#include <kovex/net/session_file.h>

#include <kovex/core/fs_atomic.h>
#include <kovex/core/fs_read.h>
#include <kovex/core/json.h>
#include <kovex/core/log.h>
#include <kovex/core/text.h>
#include <kovex/storage/paths.h>

#include <nlohmann/json.hpp>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <system_error>
#include <utility>

namespace kovex::net {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view file_magic = "KXS1";
constexpr std::uint8_t file_version = 1;
constexpr std::size_t header_size = file_magic.size() + 1 + std::tuple_size_v<SessionNonce>;
constexpr std::size_t tag_size = 16;
constexpr std::string_view key_info = "kovex session v1";
// A session file takes well under a kilobyte; a far larger one is not one.
constexpr std::size_t max_file_bytes = 64 * 1024;
constexpr std::size_t max_machine_id_bytes = 4096;

std::shared_ptr<spdlog::logger> log()
{
    return core::logger("kovex_net");
}

// Clears secret bytes on every way out of the scope that holds them.
template<typename Bytes>
class WipeOnExit {
public:
    explicit WipeOnExit(Bytes& bytes)
        : m_bytes(bytes)
    {
    }
    ~WipeOnExit() { OPENSSL_cleanse(m_bytes.data(), m_bytes.size()); }
    WipeOnExit(WipeOnExit const&) = delete;
    WipeOnExit& operator=(WipeOnExit const&) = delete;

private:
    Bytes& m_bytes;
};

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

unsigned char* as_bytes(char* text)
{
    return reinterpret_cast<unsigned char*>(text);
}

unsigned char const* as_bytes(char const* text)
{
    return reinterpret_cast<unsigned char const*>(text);
}

} // namespace

std::optional<SessionKey> derive_session_key(SessionSecret const& secret, std::string_view machine_id)
{
    std::unique_ptr<EVP_KDF, decltype(&EVP_KDF_free)> const kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr), &EVP_KDF_free);
    if (!kdf)
        return std::nullopt;
    std::unique_ptr<EVP_KDF_CTX, decltype(&EVP_KDF_CTX_free)> const context(
        EVP_KDF_CTX_new(kdf.get()), &EVP_KDF_CTX_free);
    if (!context)
        return std::nullopt;
    char digest[] = "SHA256";
    std::array<OSSL_PARAM, 5> params {};
    std::size_t count = 0;
    params[count++] = OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0);
    params[count++] = OSSL_PARAM_construct_octet_string(
        OSSL_KDF_PARAM_KEY, const_cast<std::uint8_t*>(secret.data()), secret.size());
    // To HKDF an empty salt is the same as none (a hash length of zeros), so none is passed.
    if (!machine_id.empty())
        params[count++] = OSSL_PARAM_construct_octet_string(
            OSSL_KDF_PARAM_SALT, const_cast<char*>(machine_id.data()), machine_id.size());
    params[count++]
        = OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<char*>(key_info.data()), key_info.size());
    params[count] = OSSL_PARAM_construct_end();
    SessionKey key {};
    if (EVP_KDF_derive(context.get(), key.data(), key.size(), params.data()) != 1) {
        OPENSSL_cleanse(key.data(), key.size());
        return std::nullopt;
    }
    return key;
}

namespace {

Result<SessionKey> session_key(SessionFile const& file)
{
    if (!file.secrets)
        return fail("there is no store of the session secret");
    auto secret = KX_TRY(file.secrets->load_or_create());
    WipeOnExit const wipe(secret);
    auto const key = derive_session_key(secret, file.machine_id);
    if (!key)
        return fail("the crypto library could not derive the session key");
    return *key;
}

Result<SessionNonce> random_nonce()
{
    SessionNonce nonce {};
    if (RAND_bytes(nonce.data(), static_cast<int>(nonce.size())) != 1)
        return fail("the system's random source failed");
    return nonce;
}

std::string sealed_bytes(std::string_view plaintext, SessionKey const& key, SessionNonce const& nonce)
{
    if (plaintext.size() > INT_MAX)
        return {};
    std::string sealed;
    sealed.reserve(header_size + plaintext.size() + tag_size);
    sealed.append(file_magic);
    sealed.push_back(static_cast<char>(file_version));
    sealed.append(reinterpret_cast<char const*>(nonce.data()), nonce.size());
    sealed.resize(header_size + plaintext.size() + tag_size);
    auto* const ciphertext = as_bytes(sealed.data() + header_size);
    CipherContext const context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int written = 0;
    int finished = 0;
    // GCM's default nonce length is the 12 bytes of SessionNonce.
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce.data()) != 1
        || EVP_EncryptUpdate(
               context.get(), ciphertext, &written, as_bytes(plaintext.data()), static_cast<int>(plaintext.size()))
            != 1
        || EVP_EncryptFinal_ex(context.get(), ciphertext + written, &finished) != 1
        || EVP_CIPHER_CTX_ctrl(
               context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tag_size), ciphertext + plaintext.size())
            != 1)
        return {};
    return sealed;
}

// The JSON parser's message is left out: it may quote the plaintext.
Result<StoredSession> read_session_record(std::string_view plaintext)
{
    auto const record = core::json_parse(plaintext);
    auto email = record ? core::json_get_string(*record, "email") : std::nullopt;
    auto refresh_token = record ? core::json_get_string(*record, "refresh_token") : std::nullopt;
    if (!email || !refresh_token)
        return fail("the stored session does not hold an e-mail and a refresh token");
    return StoredSession { std::move(*email), std::move(*refresh_token) };
}

core::Clock const& clock_of(SessionFile const& file)
{
    return core::expect_clock(file.clock, "SessionFile");
}

// A file that gives no session is kept as a dated copy and removed, unless no copy could be
// made: then it stays, and so does whatever a later version could still read from it.
void set_aside(SessionFile const& file, std::string_view reason)
{
    if (!core::set_aside_unreadable_file(file.path, clock_of(file))) {
        log()->warn("the stored session {} could not be read ({}); no copy of it could be made, so it stays",
            file.path.string(), reason);
        return;
    }
    std::error_code ignored;
    fs::remove(file.path, ignored);
    log()->warn("the stored session {} could not be read ({}) and was set aside", file.path.string(), reason);
}

Result<void> make_private_folder(fs::path const& folder)
{
    std::error_code error;
    if (folder.empty() || fs::is_directory(folder, error))
        return {};
    fs::create_directories(folder.parent_path(), error);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return fail("could not create " + folder.string() + ": " + std::generic_category().message(errno));
    return {};
}

} // namespace

std::optional<std::string> read_machine_id_from(std::span<fs::path const> candidates)
{
    for (auto const& path : candidates) {
        auto const text = core::read_regular_file(path, max_machine_id_bytes);
        if (!text)
            continue;
        if (auto const id = core::trim(*text); !id.empty())
            return std::string(id);
    }
    return std::nullopt;
}

std::optional<std::string> read_machine_id()
{
    static std::array<fs::path, 2> const candidates { "/etc/machine-id", "/var/lib/dbus/machine-id" };
    return read_machine_id_from(candidates);
}

std::string seal_session(StoredSession const& session, SessionKey const& key, SessionNonce const& nonce)
{
    auto record = Json::object();
    core::json_append_new_member(record, "email", session.email);
    core::json_append_new_member(record, "refresh_token", session.refresh_token);
    auto plaintext = core::json_dump(record);
    WipeOnExit const wipe(plaintext);
    return sealed_bytes(plaintext, key, nonce);
}

Result<StoredSession> open_session(std::string_view bytes, SessionKey const& key)
{
    if (!bytes.starts_with(file_magic))
        return fail("the file is not a stored session");
    if (bytes.size() <= file_magic.size() || static_cast<std::uint8_t>(bytes[file_magic.size()]) != file_version)
        return fail("the stored session is of an unknown version");
    if (bytes.size() < header_size + tag_size)
        return fail("the stored session is cut short");
    auto const nonce = as_bytes(bytes.data() + file_magic.size() + 1);
    auto const ciphertext = bytes.substr(header_size, bytes.size() - header_size - tag_size);
    std::array<unsigned char, tag_size> tag {};
    bytes.substr(bytes.size() - tag_size).copy(reinterpret_cast<char*>(tag.data()), tag_size);
    std::string plaintext(ciphertext.size(), '\0');
    WipeOnExit const wipe(plaintext);
    CipherContext const context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int written = 0;
    int finished = 0;
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) != 1
        || EVP_DecryptUpdate(context.get(), as_bytes(plaintext.data()), &written, as_bytes(ciphertext.data()),
               static_cast<int>(ciphertext.size()))
            != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tag_size), tag.data()) != 1
        || EVP_DecryptFinal_ex(context.get(), as_bytes(plaintext.data()) + written, &finished) != 1)
        return fail("the stored session does not open: another key sealed it, or it was changed");
    return read_session_record(plaintext);
}

std::optional<SessionFile> default_session_file(core::Clock const& clock)
{
    auto const folder = storage::local_data_dir();
    if (!folder)
        return std::nullopt;
    return SessionFile {
        .path = *folder / "session.bin",
        .secrets = default_secret_store(*folder / "session.key", clock),
        .machine_id = read_machine_id().value_or(std::string {}),
        .clock = &clock,
    };
}

std::optional<StoredSession> load_stored_session(SessionFile const& file)
{
    auto const bytes = core::read_regular_file(file.path, max_file_bytes);
    if (!bytes) {
        if (bytes.error().kind != core::FileReadErrorKind::Missing)
            set_aside(file, bytes.error().message);
        return std::nullopt;
    }
    // The file stays: a secret store that fails now may answer next time.
    auto key = session_key(file);
    if (!key) {
        log()->warn("the stored session was not read: {}", key.error().message);
        return std::nullopt;
    }
    WipeOnExit const wipe(*key);
    auto session = open_session(*bytes, *key);
    if (!session) {
        set_aside(file, session.error().message);
        return std::nullopt;
    }
    return std::move(*session);
}

Result<void> save_stored_session(SessionFile const& file, StoredSession const& session)
{
    auto failure = [&](std::string const& why) { return fail("could not save the session: " + why); };
    auto key = session_key(file);
    if (!key)
        return failure(key.error().message);
    WipeOnExit const wipe(*key);
    auto const nonce = random_nonce();
    if (!nonce)
        return failure(nonce.error().message);
    auto const sealed = seal_session(session, *key, *nonce);
    if (sealed.empty())
        return failure("the crypto library could not encrypt it");
    KX_TRY(make_private_folder(file.path.parent_path()));
    return core::write_file_atomic(file.path, sealed, clock_of(file), core::private_file_mode);
}

Result<void> remove_stored_session(SessionFile const& file)
{
    std::error_code error;
    fs::remove(file.path, error);
    if (error)
        return fail("could not remove the stored session " + file.path.string() + ": " + error.message());
    return {};
}

} // namespace kovex::net
