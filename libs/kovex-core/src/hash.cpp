// SHA-256 through OpenSSL's EVP digest interface.
#include <kovex/core/hash.h>

#include <memory>
#include <openssl/evp.h>

namespace kovex::core {

// Computes a SHA-256 digest and writes bytes as lowercase hexadecimal text. The two functions
// share no state; a digest passed to the second gives 64 characters.
Result<Sha256Digest> sha256(std::string_view bytes)
{
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context)
        return fail("sha256: couldn't allocate a digest context");
    Sha256Digest digest {};
    unsigned int length = 0;
    if (EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1
        || EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1
        || EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1 || length != digest.size())
        return fail("sha256: the digest failed");
    return digest;
}

std::string lower_hex(std::span<std::uint8_t const> bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (auto const byte : bytes) {
        // The high four bits go first and leading zeros stay, so 0x0a gives "0a" and the text has
        // exactly two characters a byte.
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0f]);
    }
    return text;
}

} // namespace kovex::core
