// The stored session, session.bin in the local data folder: the signed-in user's e-mail and
// refresh token, encrypted so that the file alone, or the file with the machine's public data,
// gives nothing away. Layout: "KXS1", version byte 1, a 12-byte random nonce, then the
// AES-256-GCM ciphertext of the JSON {"email","refresh_token"} followed by its 16-byte tag.
// Key = HKDF-SHA256(ikm = a 32-byte random per-user secret, salt = the machine id,
// info = "kovex session v1"). The secret lives in the Secret Service when one answers, else in
// a key file of mode 0600 beside session.bin, made on first use.
#pragma once

#include <kovex/core/clock.h>
#include <kovex/core/result.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kovex::net {

struct StoredSession {
    std::string email;
    std::string refresh_token;
    bool operator==(StoredSession const&) const = default;
};

using SessionSecret = std::array<std::uint8_t, 32>;
using SessionKey = std::array<std::uint8_t, 32>;
using SessionNonce = std::array<std::uint8_t, 12>;

// Where the per-user secret is kept.
class SessionSecretStore {
public:
    virtual ~SessionSecretStore() = default;
    // The secret, made (from the system's random source) and kept when there is none yet.
    virtual Result<SessionSecret> load_or_create() = 0;
};

// A key file of mode 0600, written atomically; an unreadable or wrong-sized one is set aside
// (dated by `clock`, which must outlive the store) and replaced (the session it protected is
// lost, never misread).
std::unique_ptr<SessionSecretStore> key_file_secret_store(std::filesystem::path key_file, core::Clock const& clock);

// The Secret Service (libsecret) when a session bus is there and answers, else the key file.
std::unique_ptr<SessionSecretStore> default_secret_store(std::filesystem::path key_file, core::Clock const& clock);

// /etc/machine-id, else /var/lib/dbus/machine-id, trimmed; none when neither reads.
std::optional<std::string> read_machine_id();
// The first of `candidates` that reads as a text other than white space, trimmed.
std::optional<std::string> read_machine_id_from(std::span<std::filesystem::path const> candidates);

// The session file's key: HKDF of the secret salted with the machine id; none should the crypto
// library be unable to run HKDF.
std::optional<SessionKey> derive_session_key(SessionSecret const& secret, std::string_view machine_id);

// The file's bytes for `session` under `key` with `nonce`; empty should the crypto library fail.
std::string seal_session(StoredSession const& session, SessionKey const& key, SessionNonce const& nonce);
// The session in `bytes`, or why they are not one (wrong magic or version, too short, the tag
// does not match, the plaintext is not the record).
Result<StoredSession> open_session(std::string_view bytes, SessionKey const& key);

struct SessionFile {
    std::filesystem::path path; // .../session.bin
    std::shared_ptr<SessionSecretStore> secrets;
    std::string machine_id;
    // Required: dates the copies of unreadable files and the saves' own. It must outlive every
    // use of the record.
    core::Clock const* clock { nullptr };
};

// The default: session.bin and session.key in the local data folder, the default secret store
// and this machine's id (empty when none reads), on `clock`; none without a local data folder.
std::optional<SessionFile> default_session_file(core::Clock const& clock);

// None when there is no file. A file that cannot be read or opened is set aside (a dated copy
// beside it, as every unreadable store file is), removed, logged, and counts as no session.
std::optional<StoredSession> load_stored_session(SessionFile const& file);

// Written atomically with mode 0600 under a fresh random nonce.
Result<void> save_stored_session(SessionFile const& file, StoredSession const& session);

// No file afterwards (none before is fine).
Result<void> remove_stored_session(SessionFile const& file);

} // namespace kovex::net
