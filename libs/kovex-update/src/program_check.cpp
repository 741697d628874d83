// The information block at the end of a program file and the checks made with it. Appended
// data after an ELF image is ignored by the loader, so the block travels inside the file the
// way an embedded code signature does, and a staged file can be checked again on its own.
#include <kovex/update/program_check.h>

#include "file_hash.h"

#include <kovex/core/json.h>
#include <kovex/core/text.h>

#include <kovex/update/archive_check.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kovex::update {

namespace fs = std::filesystem;

namespace {

// The file ends with the JSON block, then its length in 8 bytes, then the magic text. The footer
// is the last two, whose size is fixed, so reading can start from the end.
constexpr std::size_t footer_size = 8 + program_info_magic.size();

struct ProgramInfo {
    // An object whenever it comes from read_program_info.
    Json block;
    // How many bytes precede the block: the program itself.
    std::uint64_t program_size { 0 };
};

class Fd {
public:
    explicit Fd(int fd)
        : m_fd(fd)
    {
    }
    // A copy would close the same descriptor a second time, by when the number may belong to
    // another file.
    Fd(Fd const&) = delete;
    Fd& operator=(Fd const&) = delete;
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }

private:
    int m_fd { -1 };
};

// Returns exactly size bytes or an error, never a shorter text. pread may deliver less than asked,
// so the loop goes on from where the last read stopped.
UpdateResult<std::string> read_at(int fd, std::uint64_t offset, std::size_t size)
{
    std::string bytes(size, '\0');
    std::size_t done = 0;
    while (done < size) {
        auto const got = ::pread(fd, bytes.data() + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return tl::unexpected(system_error(UpdateErrorKind::Verification, errno));
        // Zero means the end of the file, for instance when it was shortened after its size was
        // taken. Without this test the loop would never end.
        if (got == 0)
            return update_fail(UpdateErrorKind::Verification, "the file ended early");
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

// Works backwards from the end: the footer gives the block's length, and that gives the block's
// start. With a 300-byte block, program_size is the file size less footer_size less 300. A missing
// footer and a damaged block give the same message.
UpdateResult<ProgramInfo> read_program_info(fs::path const& path)
{
    Fd const fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return tl::unexpected(system_error(UpdateErrorKind::Verification, errno));
    struct stat info { };
    if (::fstat(fd.get(), &info) != 0)
        return tl::unexpected(system_error(UpdateErrorKind::Verification, errno));
    auto const file_size = static_cast<std::uint64_t>(info.st_size);
    // Keeps the subtractions below from wrapping around in a file shorter than the footer.
    if (file_size < footer_size)
        return update_fail(UpdateErrorKind::Verification, "no version resource");
    auto const footer = KX_TRY(read_at(fd.get(), file_size - footer_size, footer_size));
    if (std::string_view(footer).substr(8) != program_info_magic)
        return update_fail(UpdateErrorKind::Verification, "no version resource");
    std::uint64_t length = 0;
    // The lowest byte is stored first, so the loop runs from the last byte down. Bytes 2C 01
    // followed by six zeros give 0x012C, which is 300. The cast stops a byte of 0x80 or more from
    // being extended as a negative number.
    for (std::size_t i = 8; i-- > 0;)
        length = (length << 8) | static_cast<std::uint8_t>(footer[i]);
    // Both limits come before the read, because the length decides how much memory read_at takes
    // and where it starts. A length beyond the space before the footer would make program_size
    // wrap around.
    if (length > program_info_limit || length > file_size - footer_size)
        return update_fail(UpdateErrorKind::Verification, "no version resource");
    auto const program_size = file_size - footer_size - length;
    auto const text = KX_TRY(read_at(fd.get(), program_size, static_cast<std::size_t>(length)));
    auto block = core::json_read(text, { .duplicates = core::DuplicateKeys::Refuse });
    if (!block || !block->is_object())
        return update_fail(UpdateErrorKind::Verification, "no version resource");
    return ProgramInfo { std::move(*block), program_size };
}

// Callers see the trimmed text, and the signed message is built from it too, so blanks around a
// value change neither the comparison nor the signature.
std::optional<std::string> text_member(Json const& block, std::string_view key)
{
    auto text = core::json_get_string(block, key);
    if (!text)
        return std::nullopt;
    return std::string(core::trim(*text));
}

// Covers the program without its block. The block holds the signature, which can't be part of what
// it signs. A smaller count than asked means that the file became shorter in the meantime.
UpdateResult<std::string> hash_program(fs::path const& path, std::uint64_t size)
{
    auto const hashed = KX_TRY(hash_file_prefix(path, {}, size));
    if (hashed.size != size)
        return update_fail(UpdateErrorKind::Verification, "the file ended early");
    return hashed.sha256;
}

} // namespace

// Name, version and signer each end with a newline; the digest comes last without one. The signing
// tool must build the same bytes, so a change here makes existing signatures fail.
std::string program_signed_message(
    std::string_view name, std::string_view version, std::string_view signer, std::string_view program_sha256)
{
    std::string message(program_signing_prefix);
    for (auto part : { name, version, signer }) {
        message += part;
        message += '\n';
    }
    message += program_sha256;
    return message;
}

// Reads what the file says about itself and checks no signature; read_signer_name does that.
UpdateResult<VersionInfo> read_version_info(fs::path const& path)
{
    auto const info = KX_TRY(read_program_info(path));
    auto name = text_member(info.block, "product_name");
    if (!name)
        return update_fail(UpdateErrorKind::Verification, "no ProductName in the version resource");
    auto version = text_member(info.block, "product_version");
    if (!version)
        return update_fail(UpdateErrorKind::Verification, "no ProductVersion in the version resource");
    return VersionInfo { std::move(*name), std::move(*version) };
}

// Has three outcomes: a name when the signature verifies, an empty optional when the file has no
// signature, and an error when there is one that can't be accepted. Callers must tell the last two
// apart.
UpdateResult<std::optional<std::string>> read_signer_name(fs::path const& path, std::vector<ReleaseKey> const& keys)
{
    auto const info = KX_TRY(read_program_info(path));
    auto const* signature_member = core::json_find(info.block, "signature");
    if (!signature_member || signature_member->is_null())
        return std::optional<std::string> {};
    if (!signature_member->is_string())
        return update_fail(UpdateErrorKind::Verification, "the signature is not a text");
    auto signature = decode_trimmed_base64(signature_member->get<std::string>());
    if (!signature || signature->size() != 64)
        return update_fail(UpdateErrorKind::Verification, "the signature is not 64 bytes of base64");
    // Missing texts enter the message as empty ones, so the signature is still checked. A missing
    // signer is reported after that, with its own message.
    auto const signer = text_member(info.block, "signer");
    auto const name = text_member(info.block, "product_name").value_or("");
    auto const version = text_member(info.block, "product_version").value_or("");
    auto const digest = KX_TRY(hash_program(path, info.program_size));
    auto const message = program_signed_message(name, version, signer.value_or(""), digest);
    auto const* bytes = reinterpret_cast<std::uint8_t const*>(signature->data());
    if (!verify_with_any_key(keys, message, std::span(bytes, signature->size())))
        return update_fail(UpdateErrorKind::Verification, "the signature does not verify under a release key");
    if (!signer || signer->empty())
        return update_fail(UpdateErrorKind::Verification, "signed, but the signer's name can't be read");
    return std::optional<std::string>(*signer);
}

// Compares the file with the fixed product name, the version from the manifest and the expected
// signer. The name and version are tested first because they need no hashing, but the file is
// accepted only after the signature covering them has passed too.
UpdateResult<void> verify_update_signer(fs::path const& path, SemVer const& expected, ProgramCheck const& check)
{
    auto info = read_version_info(path);
    if (!info)
        return update_fail(
            UpdateErrorKind::Verification, "the update has no version information", std::move(info).error());
    if (info->product_name != product_name)
        return update_fail(UpdateErrorKind::Verification,
            "the update is for " + info->product_name + ", not " + std::string(product_name));
    auto found = parse_semver(info->product_version);
    if (!found)
        return update_fail(UpdateErrorKind::Verification,
            "the update's version " + info->product_version + " isn't SemVer", std::move(found).error());
    // SemVer precedence leaves build metadata out, so 1.4.0+7 matches 1.4.0.
    if (semver_precedence(*found, expected) != std::strong_ordering::equal)
        return update_fail(UpdateErrorKind::Verification,
            "the update exe is version " + semver_text(*found) + ", the manifest says " + semver_text(expected));
    auto signer = read_signer_name(path, check.keys);
    if (!signer)
        return update_fail(
            UpdateErrorKind::Verification, "the update's signature is invalid", std::move(signer).error());
    // The first test was for an error; this one is for a readable file that carries no signature.
    if (!*signer)
        return update_fail(UpdateErrorKind::Verification, "the update isn't signed by " + check.signer_name);
    // A valid signature isn't enough: the name it covers must also be the expected one.
    if (**signer != check.signer_name)
        return update_fail(
            UpdateErrorKind::Verification, "the update is signed by " + **signer + ", not " + check.signer_name);
    return {};
}

} // namespace kovex::update
