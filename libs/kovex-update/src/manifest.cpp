// Reading and verifying the signed update manifest; nothing of the inner document is read
// before its signature verified.
#include <kovex/update/manifest.h>

#include <kovex/core/json.h>
#include <kovex/core/text.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <functional>
#include <span>

namespace kovex::update {

namespace {

// One member of a record: its key, whether it must be there, and how its value is taken.
struct Member {
    // Also names the field in error messages, and is matched exactly, with case.
    std::string_view key;
    bool required;
    // The functions made by text_into and unsigned_into write through a reference, so a member
    // list must not outlive the variables it fills.
    std::function<UpdateResult<void>(Json const&)> take;
};

// Reads a record in either of two forms: an object with named members, or an array with the values
// in the order of the member list. Changing that order therefore changes the array format. Values
// are stored as they are met, so after an error the targets may be partly filled and must be
// dropped.
UpdateResult<void> read_members(Json const& value, std::span<Member const> members)
{
    std::vector<bool> seen(members.size(), false);
    // Wraps a failure in the member's key, so a nested error reads from the outside in, such as
    // archive, then sha256, then the reason.
    auto const take = [&](std::size_t index, Json const& member) -> UpdateResult<void> {
        seen[index] = true;
        if (auto taken = members[index].take(member); !taken)
            return update_fail(
                UpdateErrorKind::Verification, std::string(members[index].key), std::move(taken).error());
        return {};
    };
    if (value.is_array()) {
        // An array has no names to tell what was left out, so optional members must be present
        // too.
        if (value.size() != members.size())
            return update_fail(UpdateErrorKind::Verification,
                "expected an array of " + std::to_string(members.size()) + " values, found "
                    + std::to_string(value.size()));
        for (std::size_t i = 0; i < members.size(); ++i)
            KX_TRY(take(i, value[i]));
    } else if (value.is_object()) {
        for (auto const& item : value.items()) {
            auto const& key = item.key();
            auto const it = std::find_if(members.begin(), members.end(), [&](Member const& m) { return m.key == key; });
            // Unknown keys are skipped, so a field added to the format later doesn't break this
            // reader.
            if (it != members.end())
                KX_TRY(take(static_cast<std::size_t>(it - members.begin()), item.value()));
        }
    } else {
        return update_fail(UpdateErrorKind::Verification, "expected an object or an array");
    }
    // Can fail for objects alone, since an array of the right length has filled all its members.
    for (std::size_t i = 0; i < members.size(); ++i)
        if (members[i].required && !seen[i])
            return update_fail(UpdateErrorKind::Verification, "missing field " + std::string(members[i].key));
    return {};
}

// Null is refused like any other non-string, so an optional text may be left out of an object but
// not set to null.
auto text_into(std::string& out)
{
    return [&out](Json const& value) -> UpdateResult<void> {
        if (!value.is_string())
            return update_fail(UpdateErrorKind::Verification, "expected a string");
        out = value.get<std::string>();
        return {};
    };
}

// The returned function keeps a reference to out and its own copy of max.
auto unsigned_into(std::uint64_t& out, std::uint64_t max)
{
    return [&out, max](Json const& value) -> UpdateResult<void> {
        // Non-negative numbers held as signed are accepted as well. Negative numbers and fractions
        // are refused before the conversion, which would otherwise turn -1 into a huge size.
        if (!value.is_number_unsigned() && !(value.is_number_integer() && value.get<std::int64_t>() >= 0))
            return update_fail(UpdateErrorKind::Verification, "expected an unsigned integer");
        auto const number = value.get<std::uint64_t>();
        if (number > max)
            return update_fail(UpdateErrorKind::Verification, "out of range");
        out = number;
        return {};
    };
}

UpdateResult<Json> read_json(std::string_view text)
{
    // The JSON library would skip a byte-order mark; the format has none.
    if (text.starts_with("\xEF\xBB\xBF"))
        return update_fail(UpdateErrorKind::Verification, "a byte-order mark is not JSON");
    // Repeated keys are refused, because readers differ on which one counts, and two programs
    // could then see different values in the same text.
    auto value = core::json_read(text, { .duplicates = core::DuplicateKeys::Refuse });
    if (!value)
        return update_fail(UpdateErrorKind::Verification, value.error().to_string());
    return std::move(*value);
}

UpdateResult<Archive> read_archive(Json const& value)
{
    Archive archive;
    // This order, url then sha256 then size, is also the order of the array form.
    std::array const members { Member { "url", true, text_into(archive.url) },
        Member { "sha256", true, text_into(archive.sha256) },
        Member { "size", true, unsigned_into(archive.size, UINT64_MAX) } };
    KX_TRY(read_members(value, members));
    return archive;
}

// Exactly 64 characters, the hex form of a 32-byte SHA-256. Capitals are refused, so a digest has
// a single spelling.
bool is_lower_hex_digest(std::string_view text)
{
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
}

bool is_loopback(std::string_view host)
{
    if (core::equals_ignore_ascii_case(host, "localhost") || host == "::1")
        return true;
    // A dotted IPv4 address as the URL parser writes it: four decimal octets.
    int dots = 0;
    for (char c : host) {
        if (c == '.')
            ++dots;
        else if (c < '0' || c > '9')
            return false;
    }
    return dots == 3 && host.starts_with("127.");
}

// Checks the values that read_manifest takes as they come. Schema 1 is the one that passes; a
// higher number gets its own message, because the user can still install that release by hand.
UpdateResult<void> validate_manifest(Manifest const& manifest)
{
    if (manifest.schema == 0)
        return update_fail(UpdateErrorKind::Verification, "unknown manifest schema 0");
    if (manifest.schema > 1)
        return update_fail(UpdateErrorKind::Verification,
            "this release uses a newer update format (schema " + std::to_string(manifest.schema)
                + "); install it manually");
    if (!is_lower_hex_digest(manifest.archive.sha256))
        return update_fail(UpdateErrorKind::Verification, "archive sha256 must be 64 lowercase hex digits");
    if (manifest.archive.size == 0)
        return update_fail(UpdateErrorKind::Verification, "archive size must be positive");
    if (core::trim(manifest.archive.url).empty())
        return update_fail(UpdateErrorKind::Verification, "archive url is empty");
    return {};
}

// The comparison is exact, with case, and the message names both sides.
UpdateResult<void> check_target(std::string_view what, std::string const& found, std::string const& expected)
{
    if (found != expected)
        return update_fail(
            UpdateErrorKind::Verification, "manifest is for " + std::string(what) + " " + found + ", not " + expected);
    return {};
}

} // namespace

// Used as the file name in manifest_url, and comparable with the platform a manifest names. The
// spelling must therefore match the published files and manifests. On another processor the build
// stops here, so no program is built without an identifier.
std::string platform_id()
{
#if defined(__x86_64__)
    return "linux-x86_64";
#elif defined(__aarch64__)
    return "linux-aarch64";
#else
#error "no platform identifier for this processor"
#endif
}

// Plain http is accepted from this machine alone, where the data crosses no network. Anything else
// must use https.
UpdateResult<void> check_fetch_scheme(Url const& url)
{
    if (url.scheme == "https" || (url.scheme == "http" && is_loopback(url.host)))
        return {};
    return update_fail(UpdateErrorKind::Setting, "refusing to fetch updates over " + url.scheme + ": " + url.text);
}

// Builds the address as base, channel, platform: channel "stable" gives "stable/linux-x86_64.json"
// below the base. Failures here are of the Setting kind, since they come from the configuration
// and not from a downloaded document.
UpdateResult<Url> manifest_url(std::string_view update_url, std::string_view channel, std::string_view platform)
{
    // The channel becomes part of a path. Without dots, slashes or question marks in it, a value
    // such as "../other" can't lead out of the base folder.
    bool const channel_ok = !channel.empty() && std::all_of(channel.begin(), channel.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
    if (!channel_ok)
        return update_fail(UpdateErrorKind::Setting, "invalid update channel " + std::string(channel));
    std::string base(core::trim(update_url));
    // Resolving a relative address replaces whatever follows the last slash. A base ending in
    // "/kovex" would lose that folder, while "/kovex/" keeps it.
    if (!base.ends_with('/'))
        base += '/';
    auto parsed = parse_url(base);
    if (!parsed)
        return update_fail(UpdateErrorKind::Setting, "invalid update_url", std::move(parsed).error());
    auto resolved = resolve_url(*parsed, std::string(channel) + "/" + std::string(platform) + ".json");
    if (!resolved)
        return tl::unexpected(as_kind(UpdateErrorKind::Setting, std::move(resolved).error()));
    // Runs on the resolved address, the one the caller gets.
    KX_TRY(check_fetch_scheme(*resolved));
    return std::move(*resolved);
}

// Reads the outer document alone. The manifest inside stays a string, because the signature covers
// its exact characters; parsing it and writing it again could change spacing or key order and
// break the signature.
UpdateResult<SignedManifest> read_signed_manifest(std::string_view text)
{
    auto const value = KX_TRY(read_json(text));
    SignedManifest signed_manifest;
    std::array const members { Member { "manifest", true, text_into(signed_manifest.manifest) },
        Member { "key_id", true, text_into(signed_manifest.key_id) },
        Member { "signature", true, text_into(signed_manifest.signature) } };
    KX_TRY(read_members(value, members));
    return signed_manifest;
}

// Does no signature check itself, so verify_update_manifest calls it after the signature has
// passed. Values that need converting go into locals first.
UpdateResult<Manifest> read_manifest(std::string_view text)
{
    auto const value = KX_TRY(read_json(text));
    Manifest manifest;
    std::uint64_t schema = 0;
    std::string version;
    // Null and a missing member mean the same: no minimum is set.
    auto const minimum_os = [&](Json const& v) -> UpdateResult<void> {
        if (v.is_null()) {
            manifest.minimum_os.reset();
            return {};
        }
        if (!v.is_string())
            return update_fail(UpdateErrorKind::Verification, "expected a string or null");
        manifest.minimum_os = v.get<std::string>();
        return {};
    };
    auto const archive = [&](Json const& v) -> UpdateResult<void> {
        manifest.archive = KX_TRY(read_archive(v));
        return {};
    };
    // Nine members, and their order is the array form of the manifest. Three are optional in an
    // object, yet an array must carry all nine.
    std::array const members { Member { "schema", true, unsigned_into(schema, UINT32_MAX) },
        Member { "app_id", true, text_into(manifest.app_id) }, Member { "channel", true, text_into(manifest.channel) },
        Member { "platform", true, text_into(manifest.platform) }, Member { "version", true, text_into(version) },
        Member { "published_at", false, text_into(manifest.published_at) },
        Member { "notes", false, text_into(manifest.notes) }, Member { "minimum_os", false, minimum_os },
        Member { "archive", true, archive } };
    KX_TRY(read_members(value, members));
    // The limit given to unsigned_into makes this cast lossless. Without it a schema of 4294967297
    // would be cut down to 1 and pass as the known format.
    manifest.schema = static_cast<std::uint32_t>(schema);
    auto parsed = parse_semver(version);
    if (!parsed)
        return update_fail(UpdateErrorKind::Verification, "version", std::move(parsed).error());
    manifest.version = std::move(*parsed);
    return manifest;
}

// The signing side must put the same prefix before the same text, byte for byte, or the signature
// won't verify.
std::string manifest_signed_message(std::string_view manifest_text)
{
    std::string message(manifest_signing_prefix);
    message += manifest_text;
    return message;
}

// Goes from cheap to costly and from outer to inner: size, outer document, signature, then the
// manifest itself. Keep this order, because the values inside mean nothing until the signature has
// been checked.
UpdateResult<Manifest> verify_update_manifest(
    std::string_view document, std::vector<ReleaseKey> const& keys, UpdateTarget const& target)
{
    // Without keys no manifest could pass. That is a fault in the configuration, so it has a
    // different kind from a bad document.
    if (keys.empty())
        return update_fail(UpdateErrorKind::Setting, "no trusted release keys are configured");
    // Comes before any parsing, so an oversized document costs no work.
    if (document.size() > manifest_size_limit)
        return update_fail(UpdateErrorKind::Verification, "manifest is too large");
    auto outer = read_signed_manifest(document);
    if (!outer)
        return update_fail(UpdateErrorKind::Verification, "not a signed update manifest", std::move(outer).error());
    auto signature = decode_trimmed_base64(outer->signature);
    if (!signature)
        return update_fail(
            UpdateErrorKind::Verification, "manifest signature is not valid base64", std::move(signature).error());
    if (signature->size() != 64)
        return update_fail(UpdateErrorKind::Verification, "malformed manifest signature",
            update_error(
                UpdateErrorKind::Verification, "signature must be 64 bytes, not " + std::to_string(signature->size())));
    // The signature is checked over the same string that read_manifest parses below, so what was
    // signed is what is used.
    auto const message = manifest_signed_message(outer->manifest);
    auto const* signature_bytes = reinterpret_cast<std::uint8_t const*>(signature->data());
    if (!verify_with_any_key(keys, message, std::span(signature_bytes, signature->size())))
        return update_fail(UpdateErrorKind::Verification, "manifest is not signed by a trusted release key");
    auto manifest = read_manifest(outer->manifest);
    if (!manifest)
        return update_fail(UpdateErrorKind::Verification, "signed manifest is malformed", std::move(manifest).error());
    KX_TRY(validate_manifest(*manifest));
    // A valid signature shows who made the manifest, not whom it is for. A genuine beta manifest
    // served under the stable address passes the signature and is refused here.
    KX_TRY(check_target("app", manifest->app_id, target.app_id));
    KX_TRY(check_target("channel", manifest->channel, target.channel));
    KX_TRY(check_target("platform", manifest->platform, target.platform));
    return manifest;
}

} // namespace kovex::update
