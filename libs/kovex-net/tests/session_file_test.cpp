// The stored session: the sealed format against known vectors, its refusals, and session.bin
// and session.key on disk in a temporary folder.
#include <kovex/net/session_file.h>

#include <gtest/gtest.h>
#include <kovex/testing/captured_log.h>
#include <kovex/testing/file_io.h>
#include <kovex/testing/temp_folder.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

using namespace kovex::net;
namespace core = kovex::core;
namespace fs = std::filesystem;
using kovex::testing::CapturedLog;
using kovex::testing::read_file;
using kovex::testing::read_file_if_present;
using kovex::testing::TempFolder;
using kovex::testing::write_file;

namespace {

// Takes two digits at a time, so "4b58" gives the bytes 0x4b and 0x58. An odd last digit is
// dropped, and writing the bound as i + 1 keeps an empty text from wrapping around.
std::string from_hex(std::string_view hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

// Writes the high four bits first: a byte 0x47 becomes "47", from 0x47 >> 4 = 4 and 0x47 & 15 = 7.
std::string hex_of(SessionKey const& key)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (auto byte : key)
        text += { digits[byte >> 4], digits[byte & 15] };
    return text;
}

// Each byte is one more than the one before, so counting_secret(7) starts 7, 8, 9. A different
// start gives a different secret that is still the same on each run.
SessionSecret counting_secret(std::uint8_t first = 0)
{
    SessionSecret secret {};
    std::iota(secret.begin(), secret.end(), first);
    return secret;
}

// Runs from 0xa0 to 0xab, twelve bytes. A fixed nonce makes sealing repeatable, which a comparison
// with stored bytes needs; AES-GCM itself requires a new nonce for each message under one key.
SessionNonce counting_nonce()
{
    SessionNonce nonce {};
    std::iota(nonce.begin(), nonce.end(), std::uint8_t { 0xa0 });
    return nonce;
}

// The vectors below were made by a separate HKDF-SHA256 and AES-256-GCM implementation from
// counting_secret(), this machine id and counting_nonce().
constexpr std::string_view known_machine_id = "0123456789abcdef0123456789abcdef";

SessionKey known_key()
{
    return derive_session_key(counting_secret(), known_machine_id).value();
}

// The sealed vectors depend on these exact texts, so a change to either needs a new
// ada_sealed_hex.
StoredSession const ada { "ada@example.com", "rt-123" };

// ada's session sealed under known_key() with counting_nonce().
constexpr std::string_view ada_sealed_hex
    = "4b58533101a0a1a2a3a4a5a6a7a8a9aaab7f579b2755eb4728b58c62a8d8c19b6a334a3e8ffb"
      "70b0a29c9ef275cbc21f65ed30c303dfd7fc3192f79dbd4f5b347e2a14cc0793761939b201"
      "6f1f7769ac9adcbdbec8";

// A session whose texts are long enough never to appear in ciphertext by chance.
StoredSession const grace { "grace.hopper@example.com", "refresh-token-0123456789abcdef" };

// Keeps just the permission bits. A path that cannot be read gives 0, which matches none of the
// modes the tests expect, so a missing file fails the check.
unsigned mode_of(fs::path const& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// Matches by name prefix, so for session.bin it finds names such as session.bin.bad-1 beside it.
// The folder must exist, since directory_iterator throws otherwise.
std::vector<fs::path> set_aside_copies(fs::path const& file)
{
    std::vector<fs::path> copies;
    for (auto const& entry : fs::directory_iterator(file.parent_path()))
        if (entry.path().filename().string().starts_with(file.filename().string() + ".bad-"))
            copies.push_back(entry.path());
    return copies;
}

// Either text alone counts as a mention. Both must be non-empty, because an empty text is found in
// any line.
bool mentions_the_session(std::vector<std::string> const& lines, StoredSession const& session)
{
    return std::ranges::any_of(lines, [&](std::string const& line) {
        return line.find(session.email) != std::string::npos || line.find(session.refresh_token) != std::string::npos;
    });
}

// No umask while it lives, so that a mode seen is the one the code asked for.
class NoUmask {
public:
    // umask sets the new mask and returns the old one in the same call. The mask belongs to the
    // whole process, so the destructor must put it back for the tests that follow. With a usual
    // mask of 022, a file asked for with 0666 would show as 0644 and hide the mistake.
    NoUmask()
        : m_old(::umask(0))
    {
    }
    ~NoUmask() { ::umask(m_old); }
    NoUmask(NoUmask const&) = delete;
    NoUmask& operator=(NoUmask const&) = delete;

private:
    mode_t m_old;
};

// Sets (or with nullptr removes) one environment variable while it lives.
class ScopedVariable {
public:
    ScopedVariable(char const* name, char const* value)
        : m_name(name)
    {
        // The old value is copied before the change, because setenv and unsetenv may invalidate
        // the pointer that getenv returned.
        if (auto const* old = std::getenv(name))
            m_old = old;
        // The last argument, 1, lets setenv replace a value that is already there.
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedVariable() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }
    ScopedVariable(ScopedVariable const&) = delete;
    ScopedVariable& operator=(ScopedVariable const&) = delete;

private:
    // Only the pointer is kept, so the name must outlive this object; a string literal does.
    char const* m_name;
    // Empty means the variable was not set, which is not the same as set to "". The destructor
    // unsets it in the first case and restores "" in the second.
    std::optional<std::string> m_old;
};

// Stands for a store that cannot give its secret at all. A test looks for this message in the
// logged warning.
class LockedSecretStore final : public SessionSecretStore {
public:
    kovex::Result<SessionSecret> load_or_create() override { return kovex::fail("the keyring is locked"); }
};

// session.bin and session.key in a data folder that does not exist yet.
class SessionFolder {
public:
    fs::path folder() const { return m_root.path() / "kovex-terminal"; }
    fs::path session_path() const { return folder() / "session.bin"; }
    fs::path key_path() const { return folder() / "session.key"; }
    // Dates the copies of the files that do not read.
    core::Clock const& clock() const { return m_clock; }

    // A fresh key-file store each time, as a new run of the program has.
    SessionFile file(std::string machine_id = "machine-1") const
    {
        // Since no store is shared between calls, a second call can only get the secret from
        // session.key on disk. The machine id goes into the key, so a save and a load must pass
        // the same one to match.
        return with_store(key_file_secret_store(key_path(), m_clock), std::move(machine_id));
    }
    SessionFile with_store(std::shared_ptr<SessionSecretStore> secrets, std::string machine_id = "machine-1") const
    {
        // The result points at this folder's clock, so it must not outlive the SessionFolder.
        return SessionFile { .path = session_path(),
            .secrets = std::move(secrets),
            .machine_id = std::move(machine_id),
            .clock = &m_clock };
    }

private:
    TempFolder m_root { "kovex-session-file" };
    core::ManualClock m_clock;
};

} // namespace

TEST(SessionSealing, MatchesTheKnownVectors)
{
    // The derived key is checked by itself first, so that a failure shows whether derivation or
    // sealing has changed.
    EXPECT_EQ(hex_of(known_key()), "473703ea27f5cfc8718a0958194bf602b0fc87e8287ff2afca4c4800fffb2d42");
    // Without a machine id the salt is empty.
    EXPECT_EQ(hex_of(derive_session_key(counting_secret(), "").value()),
        "d326286ac7778082ed9033e2b04ec05374f7f51b7e62227e4b76e3c5553c03f1");
    // Sealing is compared byte for byte and opening is checked against the same bytes, so the two
    // cannot drift together into another format and still pass.
    EXPECT_EQ(seal_session(ada, known_key(), counting_nonce()), from_hex(ada_sealed_hex));
    EXPECT_EQ(open_session(from_hex(ada_sealed_hex), known_key()), ada);
}

TEST(SessionSealing, OpensWhatItSealed)
{
    auto const key = derive_session_key(counting_secret(7), "machine-1").value();
    // Covers texts that strain the JSON inside the seal: empty ones, quotes and a backslash that
    // need escaping, a line break, UTF-8 characters of two and four bytes, and a token of 20,000
    // bytes.
    for (auto const& session : std::array<StoredSession, 4> { {
             ada,
             { "", "" },
             { "\"quoted\"\\@example.com", "line\nbreak \xc3\xa9 \xf0\x9f\x94\x91" },
             { "long@example.com", std::string(20'000, 't') },
         } }) {
        auto const opened = open_session(seal_session(session, key, counting_nonce()), key);
        ASSERT_TRUE(opened) << session.email << ": " << opened.error().message;
        EXPECT_EQ(*opened, session) << session.email;
    }
}

TEST(SessionSealing, RefusesAnyChangedMissingOrAddedByte)
{
    auto const sealed = from_hex(ada_sealed_hex);
    // Magic, version, nonce, ciphertext and tag alike.
    for (std::size_t index = 0; index < sealed.size(); ++index) {
        // Starts from a fresh copy each time, so exactly one byte differs. Flipping the lowest bit
        // is sure to change the byte, whatever its value.
        auto changed = sealed;
        changed[index] = static_cast<char>(changed[index] ^ 0x01);
        EXPECT_FALSE(open_session(changed, known_key())) << "byte " << index;
    }
    // Goes from the empty input up to one byte short; the full length is left out because that one
    // opens.
    for (std::size_t length = 0; length < sealed.size(); ++length)
        EXPECT_FALSE(open_session(sealed.substr(0, length), known_key())) << "first " << length << " bytes";
    EXPECT_FALSE(open_session(sealed + '\0', known_key()));
}

TEST(SessionSealing, TheKeyDependsOnTheSecretAndTheMachineId)
{
    auto const sealed = from_hex(ada_sealed_hex);
    EXPECT_EQ(derive_session_key(counting_secret(), known_machine_id), known_key());
    // Each entry changes one input and keeps the other: the secret, then the machine id, then no
    // machine id. Comparing keys is not enough, so the sealed session is also tried with each of
    // them.
    for (auto const& other : {
             derive_session_key(counting_secret(1), known_machine_id).value(),
             derive_session_key(counting_secret(), "another-machine").value(),
             derive_session_key(counting_secret(), "").value(),
         }) {
        EXPECT_NE(other, known_key()) << hex_of(other);
        EXPECT_FALSE(open_session(sealed, other)) << hex_of(other);
    }
}

TEST(SessionSealing, RefusesAPlaintextThatIsNotASession)
{
    // Sealed under known_key() with counting_nonce() like ada_sealed_hex.
    struct Case {
        // Used only to name the case when a check fails. The bytes that are opened come from
        // sealed_hex, so editing this text alone changes nothing in the test.
        std::string_view plaintext;
        std::string_view sealed_hex;
    };
    // The key fits these bytes, so the refusal has to come from reading the text: a token left
    // out, a token that is a number, an array instead of an object, and no JSON at all.
    for (auto const& [plaintext, sealed_hex] :
        std::array<Case, 4> { {
            { R"({"email":"ada@example.com"})",
                "4b58533101a0a1a2a3a4a5a6a7a8a9aaab7f579b2755eb4728b58c62a8d8c19b6a334a3e8ffb70b0a29c9ea36f58092cd4f574"
                "f5e10fdee35b18b7d3" },
            { R"({"email":"ada@example.com","refresh_token":7})",
                "4b58533101a0a1a2a3a4a5a6a7a8a9aaab7f579b2755eb4728b58c62a8d8c19b6a334a3e8ffb70b0a29c9ef275cbc21f65ed"
                "30c303dfd7fc3192f79da840aafe9fa41fe7292111e20e8c136cc786" },
            { R"(["ada@example.com","rt-123"])",
                "4b58533101a0a1a2a3a4a5a6a7a8a9aaab5f579f2e55c24e72eec373a0dcaf9d7d3f0562c1ec2afefcc38ffc0acd6125c774"
                "ff1e9489e864ac735b6520" },
            { "not json", "4b58533101a0a1a2a3a4a5a6a7a8a9aaab6a1a8a6a5ef14464a42bd5485e223af57290a16f3e87bd1a" },
        } }) {
        auto const opened = open_session(from_hex(sealed_hex), known_key());
        ASSERT_FALSE(opened) << plaintext;
        // The text was decrypted before it was refused, so an error that quoted it would carry the
        // address into a log.
        EXPECT_EQ(opened.error().message.find("ada@example.com"), std::string::npos) << opened.error().message;
    }
}

TEST(StoredSession, SavedPrivatelyAndRestoredByTheNextRun)
{
    NoUmask const no_umask;
    SessionFolder const folder;
    // The first save has to make the folder and the key, and the second has to replace a session
    // that is there. Loading must then give grace and not ada.
    ASSERT_TRUE(save_stored_session(folder.file(), ada));
    auto const saved = save_stored_session(folder.file(), grace);
    ASSERT_TRUE(saved) << saved.error().message;

    EXPECT_EQ(load_stored_session(folder.file()), grace);
    EXPECT_EQ(mode_of(folder.folder()), 0700u);
    EXPECT_EQ(mode_of(folder.session_path()), 0600u);
    EXPECT_EQ(mode_of(folder.key_path()), 0600u);
    // The key file holds the 32 bytes of the secret as they are, with no hex digits or line end.
    EXPECT_EQ(read_file(folder.key_path()).size(), 32u);
    auto const bytes = read_file(folder.session_path());
    // The leading KXS1 and version byte are expected in plain form. The searches after it look for
    // the session's own texts, with the short "grace" to catch an address stored only in part.
    EXPECT_TRUE(bytes.starts_with("KXS1\x01"));
    EXPECT_EQ(bytes.find(grace.email), std::string::npos);
    EXPECT_EQ(bytes.find(grace.refresh_token), std::string::npos);
    EXPECT_EQ(bytes.find("grace"), std::string::npos);
}

TEST(StoredSession, NoFileIsNoSessionAndTouchesNothing)
{
    CapturedLog const log("kovex_net");
    SessionFolder const folder;
    EXPECT_EQ(load_stored_session(folder.file()), std::nullopt);
    EXPECT_TRUE(log.warnings().empty());
    // Loading must not create the folder, or a key in it, when there is nothing to open.
    EXPECT_FALSE(fs::exists(folder.folder()));
}

TEST(StoredSession, AFileThatDoesNotOpenIsSetAsideRemovedAndLogged)
{
    struct Case {
        std::string_view what;
        // Writes session.bin (and maybe session.key) in the folder.
        void (*make)(SessionFolder const&);
    };
    // The first three cases write no key file and fail on the content itself. The oversized one
    // starts with the right five bytes and is 70,005 bytes long, so its length is what sets it
    // apart from a file cut to the wrong form.
    for (auto const& [what, make] : std::array<Case, 5> { {
             { "not a session", [](SessionFolder const& f) { write_file(f.session_path(), "{\"email\":\"x\"}"); } },
             { "empty", [](SessionFolder const& f) { write_file(f.session_path(), ""); } },
             { "larger than any session",
                 [](SessionFolder const& f) { write_file(f.session_path(), "KXS1\x01" + std::string(70'000, 'x')); } },
             { "a changed byte",
                 [](SessionFolder const& f) {
                     // A real save comes first, so that the key exists and the one flipped bit is
                     // all that is wrong.
                     ASSERT_TRUE(save_stored_session(f.file(), grace));
                     auto bytes = read_file(f.session_path());
                     // Magic, version and nonce take 4 + 1 + 12 = 17 bytes, so index 20 lies
                     // inside the ciphertext and the header still reads well.
                     bytes[20] = static_cast<char>(bytes[20] ^ 0x40);
                     write_file(f.session_path(), bytes);
                 } },
             { "sealed on another machine",
                 [](SessionFolder const& f) { ASSERT_TRUE(save_stored_session(f.file("machine-2"), grace)); } },
         } }) {
        SessionFolder const folder;
        make(folder);
        // Read before loading, because loading moves the file away. The log also starts after the
        // file is made, so the warnings counted below come from the load alone.
        auto const original = read_file(folder.session_path());
        CapturedLog const log("kovex_net");

        EXPECT_EQ(load_stored_session(folder.file()), std::nullopt) << what;
        EXPECT_FALSE(fs::exists(folder.session_path())) << what;
        auto const copies = set_aside_copies(folder.session_path());
        // Exactly one copy with the same bytes shows that the file was kept whole under another
        // name, neither deleted nor written anew.
        ASSERT_EQ(copies.size(), 1u) << what;
        EXPECT_EQ(read_file(copies.front()), original) << what;
        auto const warnings = log.warnings();
        ASSERT_EQ(warnings.size(), 1u) << what;
        EXPECT_NE(warnings.front().find("set aside"), std::string::npos) << warnings.front();
        EXPECT_FALSE(mentions_the_session(warnings, grace)) << warnings.front();
    }
}

TEST(StoredSession, AFailingSecretStoreKeepsTheFile)
{
    SessionFolder const folder;
    ASSERT_TRUE(save_stored_session(folder.file(), grace));
    auto const original = read_file(folder.session_path());
    CapturedLog const log("kovex_net");

    // Without the secret nobody can tell whether the file is good, so it must stay where it is;
    // setting it aside would lose a session that opens again once the store does.
    EXPECT_EQ(load_stored_session(folder.with_store(std::make_shared<LockedSecretStore>())), std::nullopt);
    EXPECT_EQ(read_file_if_present(folder.session_path()), original);
    EXPECT_TRUE(set_aside_copies(folder.session_path()).empty());
    auto const warnings = log.warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings.front().find("the keyring is locked"), std::string::npos) << warnings.front();
    // A save that fails must not touch the old file either. The working store on the next line
    // still finds grace, not ada.
    EXPECT_FALSE(save_stored_session(folder.with_store(std::make_shared<LockedSecretStore>()), ada));
    EXPECT_EQ(load_stored_session(folder.file()), grace);
}

TEST(StoredSession, RemoveLeavesNoFileWhetherOrNotThereWasOne)
{
    SessionFolder const folder;
    // Nothing has been saved yet, so even the folder is missing, and removing still counts as
    // success.
    EXPECT_TRUE(remove_stored_session(folder.file()));
    ASSERT_TRUE(save_stored_session(folder.file(), grace));
    auto const removed = remove_stored_session(folder.file());
    ASSERT_TRUE(removed) << removed.error().message;
    EXPECT_FALSE(fs::exists(folder.session_path()));
    EXPECT_EQ(load_stored_session(folder.file()), std::nullopt);
}

TEST(SessionKeyFile, IsMadeOncePrivatelyAndKeptAfterwards)
{
    NoUmask const no_umask;
    SessionFolder const folder;
    auto const made = key_file_secret_store(folder.key_path(), folder.clock())->load_or_create();
    ASSERT_TRUE(made) << made.error().message;
    EXPECT_EQ(mode_of(folder.folder()), 0700u);
    EXPECT_EQ(mode_of(folder.key_path()), 0600u);
    auto const bytes = read_file(folder.key_path());
    // The cast matters where char is signed: a byte 0xa0 would be -96 as a char and would not
    // equal 160.
    EXPECT_TRUE(std::ranges::equal(bytes, *made, [](char a, std::uint8_t b) { return std::uint8_t(a) == b; }));
    // A new store on the same path must read the secret back instead of making another.
    EXPECT_EQ(key_file_secret_store(folder.key_path(), folder.clock())->load_or_create(), made);

    // A second folder must get a different secret, which a fixed built-in one would fail.
    SessionFolder const other;
    EXPECT_NE(key_file_secret_store(other.key_path(), other.clock())->load_or_create(), made);
}

TEST(SessionKeyFile, OneOfTheWrongSizeIsSetAsideAndReplaced)
{
    // 31 and 33 sit on either side of the right size, 32; 0 is an empty file and 5000 one far too
    // long.
    for (std::size_t const size : { 0, 31, 33, 5000 }) {
        SessionFolder const folder;
        std::string const old(size, 'k');
        write_file(folder.key_path(), old);
        CapturedLog const log("kovex_net");

        auto const made = key_file_secret_store(folder.key_path(), folder.clock())->load_or_create();
        ASSERT_TRUE(made) << size << ": " << made.error().message;
        EXPECT_EQ(read_file(folder.key_path()).size(), 32u) << size;
        // The replacement must itself be accepted by the next run. The single copy and single
        // warning checked below span both loads, so this second one may add neither.
        EXPECT_EQ(key_file_secret_store(folder.key_path(), folder.clock())->load_or_create(), made) << size;
        auto const copies = set_aside_copies(folder.key_path());
        ASSERT_EQ(copies.size(), 1u) << size;
        EXPECT_EQ(read_file(copies.front()), old) << size;
        EXPECT_EQ(log.warnings().size(), 1u) << size;
    }
}

TEST(SessionKeyFile, OneOpenToOthersIsMadePrivateAndStillUsed)
{
    SessionFolder const folder;
    auto const secret = counting_secret(40);
    write_file(folder.key_path(), std::string(secret.begin(), secret.end()));
    ::chmod(folder.key_path().c_str(), 0644);

    // The secret must come back unchanged: a new one would make the sessions sealed under the old
    // one unreadable. Only the mode moves, from 0644 to 0600.
    EXPECT_EQ(key_file_secret_store(folder.key_path(), folder.clock())->load_or_create(), secret);
    EXPECT_EQ(mode_of(folder.key_path()), 0600u);
}

TEST(DefaultSecretStore, UsesTheKeyFileWithoutASessionBusOrWhenTheBusDoesNotAnswer)
{
    // Tries no variable, an empty one, and an address where no bus listens. The cast gives the
    // list one element type, since a bare nullptr beside string literals would not deduce.
    for (char const* bus : { static_cast<char const*>(nullptr), "", "unix:path=/nonexistent/kovex-test-bus" }) {
        ScopedVariable const no_bus("DBUS_SESSION_BUS_ADDRESS", bus);
        SessionFolder const folder;
        auto const secret = default_secret_store(folder.key_path(), folder.clock())->load_or_create();
        ASSERT_TRUE(secret) << secret.error().message;
        // Reading the key file directly and getting the same secret proves that the default store
        // put it there.
        EXPECT_EQ(key_file_secret_store(folder.key_path(), folder.clock())->load_or_create(), secret);
    }
}

TEST(MachineId, IsTheFirstFileThatHoldsATextTrimmed)
{
    struct Case {
        std::optional<std::string_view> first;
        std::optional<std::string_view> second;
        std::optional<std::string> expected;
    };
    // The first file wins when both hold text. A missing file, an empty one and one with nothing
    // but white space all pass the turn to the second, and the result is empty when neither has
    // any text.
    for (auto const& [first, second, expected] : std::array<Case, 5> { {
             { "4c1f0a\n", "d0bu5\n", "4c1f0a" },
             { std::nullopt, "  d0bu5\n", "d0bu5" },
             { " \n\t", "d0bu5", "d0bu5" },
             { "", std::nullopt, std::nullopt },
             { std::nullopt, std::nullopt, std::nullopt },
         } }) {
        TempFolder const folder("kovex-machine-id");
        std::array<fs::path, 2> const candidates { folder.path() / "etc-machine-id",
            folder.path() / "dbus-machine-id" };
        // A case without a value leaves the file unwritten, which is different from writing an
        // empty one.
        if (first)
            write_file(candidates[0], *first);
        if (second)
            write_file(candidates[1], *second);
        EXPECT_EQ(read_machine_id_from(candidates), expected)
            << first.value_or("(none)") << " / " << second.value_or("(none)");
    }
}

TEST(DefaultSessionFile, LivesInTheLocalDataFolder)
{
    TempFolder const data("kovex-session-data");
    // Points the data folder at a temporary one, so the test cannot reach the session of the user
    // who runs it.
    ScopedVariable const data_home("XDG_DATA_HOME", data.path().c_str());
    // With no bus the secret goes to the key file, which the check for session.key below relies
    // on.
    ScopedVariable const no_bus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    core::ManualClock const clock;
    auto const file = default_session_file(clock);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->path, data.path() / "kovex-terminal" / "session.bin");
    // Holds on a machine without an id too, where both sides are empty texts.
    EXPECT_EQ(file->machine_id, read_machine_id().value_or(""));

    ASSERT_TRUE(save_stored_session(*file, grace));
    EXPECT_TRUE(fs::exists(data.path() / "kovex-terminal" / "session.key"));
    EXPECT_EQ(load_stored_session(*default_session_file(clock)), grace);
}

TEST(DefaultSessionFile, IsNoneWithoutALocalDataFolder)
{
    // HOME has to go as well, because the XDG rules fall back to .local/share under it when
    // XDG_DATA_HOME is not set.
    ScopedVariable const data_home("XDG_DATA_HOME", nullptr);
    ScopedVariable const home("HOME", nullptr);
    EXPECT_FALSE(default_session_file(core::ManualClock()));
}
