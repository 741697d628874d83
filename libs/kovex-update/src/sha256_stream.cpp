// Incremental SHA-256 over OpenSSL's digest interface.
#include "sha256_stream.h"

#include <kovex/core/hash.h>

#include <openssl/evp.h>

#include <array>
#include <cstdint>

namespace kovex::update {

void Sha256Stream::Free::operator()(evp_md_ctx_st* context) const
{
    EVP_MD_CTX_free(context);
}

Sha256Stream::Sha256Stream()
    : m_context(EVP_MD_CTX_new())
{
    // Without a context or the digest, add and finish do nothing and the result is empty,
    // which never equals a 64-digit digest.
    if (m_context && EVP_DigestInit_ex(m_context.get(), EVP_sha256(), nullptr) != 1)
        m_context.reset();
}

Sha256Stream::Sha256Stream(Sha256Stream&&) noexcept = default;
Sha256Stream& Sha256Stream::operator=(Sha256Stream&&) noexcept = default;
Sha256Stream::~Sha256Stream() = default;

void Sha256Stream::add(std::string_view bytes)
{
    if (m_context && EVP_DigestUpdate(m_context.get(), bytes.data(), bytes.size()) != 1)
        m_context.reset();
}

std::string Sha256Stream::finish_hex()
{
    std::array<std::uint8_t, 32> digest {};
    unsigned length = 0;
    if (!m_context || EVP_DigestFinal_ex(m_context.get(), digest.data(), &length) != 1 || length != digest.size())
        return {};
    m_context.reset();
    return core::lower_hex(digest);
}

} // namespace kovex::update
