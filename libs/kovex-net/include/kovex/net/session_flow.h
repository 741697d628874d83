// Signing in with a verification code, restoring the stored session at start, and signing out,
// with what follows each: the stored session, the cloud-sync engine's signals, the sockets'
// tokens and the account loading.
#pragma once

#include <kovex/core/secret_text.h>
#include <kovex/net/net_context.h>

#include <boost/asio/awaitable.hpp>

#include <string>

namespace kovex::net {

// The password encrypted for the sign-in: RSA PKCS#1 v1.5 under the PEM public key, base64. The
// ciphertext's own buffer is wiped; the answer wipes itself when dropped.
Result<core::SecretText> encrypt_password(std::string_view public_key_pem, std::string_view password);

// The password step: VerificationRequired, or SignInFailed with the server's sentence. The
// password is wiped once it is encrypted (or the step fails before that).
boost::asio::awaitable<void> sign_in(std::shared_ptr<NetContext> context, std::string email, core::SecretText password);

// The code step: SignedIn and what follows it, or SignInFailed.
boost::asio::awaitable<void> submit_verification_code(std::shared_ptr<NetContext> context, std::string code);

// At start: the stored session renewed, or SignInRequired.
boost::asio::awaitable<void> restore_session(std::shared_ptr<NetContext> context);

// Flush the sync engine, remove the stored session, clear the tokens, tell the sockets, then
// SignedOut.
boost::asio::awaitable<void> sign_out(std::shared_ptr<NetContext> context);

} // namespace kovex::net
