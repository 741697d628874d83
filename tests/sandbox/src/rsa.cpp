// RSA through OpenSSL 3.
#include "rsa.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <stdexcept>
#include <vector>

namespace kovex::sandbox {

// Makes one 2048-bit RSA key pair for each object through OpenSSL 3 and holds it until the object
// goes. A client encrypts with the PEM text that public_pem writes and sends the result as base64,
// which decrypt_base64 turns back into text with the private half of the same key.
struct RsaKey::Impl {
    EVP_PKEY* key { nullptr };
};

RsaKey::RsaKey()
    : m_impl(std::make_unique<Impl>())
{
    m_impl->key = EVP_RSA_gen(2048);
    if (!m_impl->key)
        throw std::runtime_error("cannot make the sign-in key");
}

RsaKey::~RsaKey()
{
    EVP_PKEY_free(m_impl->key);
}

std::string RsaKey::public_pem() const
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, m_impl->key);
    char* data = nullptr;
    auto const length = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<std::size_t>(length));
    BIO_free(bio);
    return pem;
}

std::optional<std::string> RsaKey::decrypt_base64(std::string const& ciphertext) const
{
    if (ciphertext.empty() || ciphertext.size() % 4 != 0 || ciphertext.size() > 4096)
        return std::nullopt;
    // Four base64 characters stand for three bytes, padding included. A block of 256 bytes comes
    // as 344 characters: 344 / 4 * 3 gives 258, and the closing "==" takes off two below.
    std::vector<unsigned char> raw(ciphertext.size() / 4 * 3);
    int decoded = EVP_DecodeBlock(
        raw.data(), reinterpret_cast<unsigned char const*>(ciphertext.data()), static_cast<int>(ciphertext.size()));
    if (decoded < 0)
        return std::nullopt;
    // The decoder counts padding as zero bytes.
    if (ciphertext.ends_with("=="))
        decoded -= 2;
    else if (ciphertext.ends_with("="))
        decoded -= 1;
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(m_impl->key, nullptr);
    std::optional<std::string> plain;
    std::size_t size = 0;
    // The call without an output buffer only asks how many bytes to allow for. The second call
    // sets size to the true length, so the text is cut to size and not to out.size().
    if (context && EVP_PKEY_decrypt_init(context) > 0 && EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING) > 0
        && EVP_PKEY_decrypt(context, nullptr, &size, raw.data(), static_cast<std::size_t>(decoded)) > 0) {
        std::vector<unsigned char> out(size);
        if (EVP_PKEY_decrypt(context, out.data(), &size, raw.data(), static_cast<std::size_t>(decoded)) > 0)
            plain = std::string(reinterpret_cast<char const*>(out.data()), size);
    }
    EVP_PKEY_CTX_free(context);
    return plain;
}

} // namespace kovex::sandbox
