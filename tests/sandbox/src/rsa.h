// The sign-in key: an RSA key pair made at start, its public half as PEM, and PKCS#1 v1.5
// decryption of what the client encrypted with it.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace kovex::sandbox {

class RsaKey {
public:
    RsaKey();
    ~RsaKey();
    RsaKey(RsaKey const&) = delete;
    RsaKey& operator=(RsaKey const&) = delete;

    std::string public_pem() const;
    // The plaintext of base64 ciphertext; none when it is not base64 or does not decrypt.
    std::optional<std::string> decrypt_base64(std::string const& ciphertext) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace kovex::sandbox
