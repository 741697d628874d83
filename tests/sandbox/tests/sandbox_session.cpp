/*
 * Signs the demo user in with the steps a client takes: fetch an RSA key and its sid, post the
 * password encrypted with that key, then post the code with the id the second step returned. The
 * checks on the answers are expectations, so a mismatch is reported and the helper goes on.
 */
#include "sandbox_session.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <gtest/gtest.h>

namespace kovex::sandbox {

std::string encrypt(std::string const& pem, std::string const& plain)
{
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    EVP_PKEY* key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    EXPECT_NE(key, nullptr);
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(key, nullptr);
    EVP_PKEY_encrypt_init(context);
    EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING);
    std::size_t size = 0;
    // With no output buffer this call only reports the room needed; the second call encrypts and
    // sets size to the bytes written.
    EVP_PKEY_encrypt(context, nullptr, &size, reinterpret_cast<unsigned char const*>(plain.data()), plain.size());
    std::vector<unsigned char> out(size);
    EVP_PKEY_encrypt(context, out.data(), &size, reinterpret_cast<unsigned char const*>(plain.data()), plain.size());
    EVP_PKEY_CTX_free(context);
    EVP_PKEY_free(key);
    // Base64 turns every 3 bytes, rounded up, into 4 characters: 256 bytes give 4 * 86 = 344.
    // EVP_EncodeBlock also writes a closing zero, which lands on the string's own terminator.
    std::string encoded(4 * ((size + 2) / 3), '\0');
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), out.data(), static_cast<int>(size));
    return encoded;
}

// Keeps the object's own order, so comparing the result checks field order too.
std::vector<std::string> keys_of(Json const& object)
{
    std::vector<std::string> keys;
    for (auto const& [key, value] : object.items())
        keys.push_back(key);
    return keys;
}

Session sign_in(Running& sandbox, std::string const& password)
{
    auto const key = sandbox.get("/v1/auth/rsa/public").json();
    EXPECT_EQ(keys_of(key), (std::vector<std::string> { "pub_key", "sid" }));
    auto const init = sandbox.post("/v1/auth/init",
        Json { { "email", "demo@kovex.example" }, { "password", encrypt(key["pub_key"], password) },
            { "sid", key["sid"] } });
    if (init.status != 200)
        return {};
    auto const verify = sandbox.post("/v1/auth/verify",
        Json { { "email", "demo@kovex.example" }, { "next_step_auth_id", init.json()["next_step_auth_id"] },
            { "verification_code", "123456" } });
    EXPECT_EQ(verify.status, 200) << verify.body;
    auto const tokens = verify.json();
    EXPECT_EQ(keys_of(tokens), (std::vector<std::string> { "access_token", "refresh_token", "role" }));
    return { tokens["access_token"], tokens["refresh_token"] };
}

} // namespace kovex::sandbox
