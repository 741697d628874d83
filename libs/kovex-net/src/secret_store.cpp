// Where the session secret is kept: a key file of mode 0600, or the Secret Service when a
// session bus offers one. The only place that speaks to libsecret (loaded when first needed).
#include <kovex/net/session_file.h>

#include "secret_library.h"

#include <kovex/core/base64.h>
#include <kovex/core/fs_atomic.h>
#include <kovex/core/fs_read.h>
#include <kovex/core/log.h>

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <utility>

namespace kovex::net {

namespace fs = std::filesystem;

namespace {

// Enough to tell a file of the wrong size from a key, without reading a large one whole.
constexpr std::size_t key_file_read_limit = 4096;
// A Secret Service that is slower than this (hung, or waiting on an unlock prompt) is passed
// over for the key file.
constexpr std::chrono::seconds secret_service_limit { 3 };

std::shared_ptr<spdlog::logger> log()
{
    return core::logger("kovex_net");
}

std::string errno_text(int error)
{
    return std::generic_category().message(error);
}

std::string_view as_text(SessionSecret const& secret)
{
    return { reinterpret_cast<char const*>(secret.data()), secret.size() };
}

Result<SessionSecret> new_secret()
{
    SessionSecret secret {};
    if (RAND_bytes(secret.data(), static_cast<int>(secret.size())) != 1)
        return fail("the system's random source failed");
    return secret;
}

class KeyFileStore final : public SessionSecretStore {
public:
    KeyFileStore(fs::path path, core::Clock const& clock)
        : m_path(std::move(path))
        , m_clock(clock)
    {
    }

    Result<SessionSecret> load_or_create() override
    {
        // Two first uses at once would each make a secret, and one would seal with a lost one.
        std::lock_guard const guard(m_mutex);
        auto bytes = core::read_regular_file(m_path, key_file_read_limit);
        if (!bytes && bytes.error().kind == core::FileReadErrorKind::Missing)
            return create();
        if (bytes && bytes->size() == std::tuple_size_v<SessionSecret>) {
            SessionSecret secret {};
            bytes->copy(reinterpret_cast<char*>(secret.data()), secret.size());
            OPENSSL_cleanse(bytes->data(), bytes->size());
            KX_TRY(keep_private());
            return secret;
        }
        auto const reason
            = bytes ? std::to_string(bytes->size()) + " bytes instead of 32" : std::string(bytes.error().message);
        if (bytes)
            OPENSSL_cleanse(bytes->data(), bytes->size());
        if (!core::set_aside_unreadable_file(m_path, m_clock))
            return fail("the session key file " + m_path.string() + " cannot be used (" + reason
                + ") and no copy of it could be made");
        log()->warn("the session key file {} could not be used ({}); it was set aside and a new key made, so the "
                    "stored session it protected is lost",
            m_path.string(), reason);
        return create();
    }

private:
    // Access for the group or others would let another account open the session file.
    Result<void> keep_private() const
    {
        struct stat info { };
        if (::stat(m_path.c_str(), &info) != 0)
            return fail("could not check the session key file " + m_path.string() + ": " + errno_text(errno));
        if ((info.st_mode & 077) == 0)
            return {};
        if (::chmod(m_path.c_str(), 0600) != 0)
            return fail("could not make the session key file " + m_path.string() + " private: " + errno_text(errno));
        log()->warn("the session key file {} was open to other accounts; it is now private", m_path.string());
        return {};
    }

    Result<SessionSecret> create() const
    {
        auto const secret = KX_TRY(new_secret());
        auto const folder = m_path.parent_path();
        std::error_code error;
        if (!folder.empty() && !fs::is_directory(folder, error)) {
            fs::create_directories(folder.parent_path(), error);
            if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
                return fail("could not create " + folder.string() + ": " + errno_text(errno));
        }
        KX_TRY(core::write_file_atomic(m_path, as_text(secret), m_clock, core::private_file_mode));
        return secret;
    }

    fs::path m_path;
    core::Clock const& m_clock;
    std::mutex m_mutex;
};

// libsecret's blocking calls run a main loop of their own until the answer comes; cancelling
// them from a watch thread bounds the wait.
class Deadline {
public:
    Deadline(SecretLibrary const& library, std::chrono::seconds limit)
        : m_library(library)
        , m_cancellable(library.cancellable_new())
        , m_watch([this, limit] {
            std::unique_lock lock(m_mutex);
            if (!m_woken.wait_for(lock, limit, [this] { return m_done; }))
                m_library.cancellable_cancel(m_cancellable);
        })
    {
    }
    ~Deadline()
    {
        {
            std::lock_guard const guard(m_mutex);
            m_done = true;
        }
        m_woken.notify_one();
        m_watch.join();
        m_library.object_unref(m_cancellable);
    }
    Deadline(Deadline const&) = delete;
    Deadline& operator=(Deadline const&) = delete;

    GCancellable* cancellable() const { return m_cancellable; }

private:
    SecretLibrary const& m_library;
    GCancellable* m_cancellable;
    std::mutex m_mutex;
    std::condition_variable m_woken;
    bool m_done { false };
    std::thread m_watch;
};

constexpr char const* kind_attribute = "kind";
constexpr char const* kind_value = "session-secret";

SecretSchema const* session_schema()
{
    // Filled in rather than initialised member by member: the struct ends in reserved fields.
    static SecretSchema const schema = [] {
        SecretSchema made {};
        made.name = "com.kovex.terminal.session";
        made.flags = SECRET_SCHEMA_NONE;
        made.attributes[0] = { kind_attribute, SECRET_SCHEMA_ATTRIBUTE_STRING };
        return made;
    }();
    return &schema;
}

Error secret_service_error(SecretLibrary const& library, std::string_view step, GError* error)
{
    std::string message = "the Secret Service did not " + std::string(step)
        + " the session secret: " + (error && error->message ? error->message : "no reason given");
    if (error)
        library.error_free(error);
    return Error { std::move(message) };
}

// The secret the service holds; none when it holds none, or one that is not a secret.
Result<std::optional<SessionSecret>> look_up_secret(SecretLibrary const& library)
{
    Deadline const deadline(library, secret_service_limit);
    GError* error = nullptr;
    gchar* text = library.password_lookup_sync(
        session_schema(), deadline.cancellable(), &error, kind_attribute, kind_value, nullptr);
    if (error)
        return tl::unexpected(secret_service_error(library, "give", error));
    if (!text)
        return std::optional<SessionSecret> {};
    auto decoded = core::base64_decode(text);
    library.password_free(text);
    std::optional<SessionSecret> secret;
    if (decoded && decoded->size() == std::tuple_size_v<SessionSecret>)
        decoded->copy(reinterpret_cast<char*>(secret.emplace().data()), secret->size());
    else
        log()->warn("the Secret Service holds a session secret that is not one; it is replaced");
    if (decoded)
        OPENSSL_cleanse(decoded->data(), decoded->size());
    return secret;
}

Result<void> store_secret(SecretLibrary const& library, SessionSecret const& secret)
{
    auto text = core::base64_encode(as_text(secret));
    Deadline const deadline(library, secret_service_limit);
    GError* error = nullptr;
    bool const stored
        = library.password_store_sync(session_schema(), SECRET_COLLECTION_DEFAULT, "Kovex Terminal session secret",
            text.c_str(), deadline.cancellable(), &error, kind_attribute, kind_value, nullptr);
    OPENSSL_cleanse(text.data(), text.size());
    if (!stored || error)
        return tl::unexpected(secret_service_error(library, "keep", error));
    return {};
}

// Without one GLib would try to start a bus; the key file serves instead.
bool has_session_bus()
{
    auto const* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return bus != nullptr && *bus != '\0';
}

Result<SessionSecret> secret_service_secret()
{
    auto const* library = KX_TRY(secret_library());
    if (auto const found = KX_TRY(look_up_secret(*library)))
        return *found;
    auto const secret = KX_TRY(new_secret());
    KX_TRY(store_secret(*library, secret));
    return secret;
}

// Decides once per process between the Secret Service and the key file, so that a service
// that answers only some of the time cannot seal a session under one secret and read it under
// the other within one run.
class DefaultStore final : public SessionSecretStore {
public:
    DefaultStore(fs::path key_file, core::Clock const& clock)
        : m_key_file_path(std::move(key_file))
        , m_key_file(m_key_file_path, clock)
    {
    }
    ~DefaultStore() override
    {
        if (m_secret)
            OPENSSL_cleanse(m_secret->data(), m_secret->size());
    }
    DefaultStore(DefaultStore const&) = delete;
    DefaultStore& operator=(DefaultStore const&) = delete;

    Result<SessionSecret> load_or_create() override
    {
        std::lock_guard const guard(m_mutex);
        if (!m_secret && !m_use_key_file && !has_session_bus()) {
            log()->info("the session secret is kept in {}: there is no session bus", m_key_file_path.string());
            m_use_key_file = true;
        }
        if (!m_secret && !m_use_key_file) {
            if (auto secret = secret_service_secret()) {
                m_secret = *secret;
                OPENSSL_cleanse(secret->data(), secret->size());
            } else {
                log()->warn("the session secret is kept in {}: {}", m_key_file_path.string(), secret.error().message);
                m_use_key_file = true;
            }
        }
        if (m_secret)
            return *m_secret;
        return m_key_file.load_or_create();
    }

private:
    fs::path m_key_file_path;
    KeyFileStore m_key_file;
    std::mutex m_mutex;
    std::optional<SessionSecret> m_secret;
    bool m_use_key_file { false };
};

} // namespace

std::unique_ptr<SessionSecretStore> key_file_secret_store(fs::path key_file, core::Clock const& clock)
{
    return std::make_unique<KeyFileStore>(std::move(key_file), clock);
}

std::unique_ptr<SessionSecretStore> default_secret_store(fs::path key_file, core::Clock const& clock)
{
    return std::make_unique<DefaultStore>(std::move(key_file), clock);
}

} // namespace kovex::net
