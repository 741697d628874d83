// Signing the demo user in through the sandbox's REST routes, for the tests over real sockets.
#pragma once

#include "running.h"

#include <string>
#include <vector>

namespace kovex::sandbox {

// The password encrypted with the sandbox's RSA public key (PKCS #1 v1.5), in base64.
std::string encrypt(std::string const& pem, std::string const& plain);

std::vector<std::string> keys_of(Json const& object);

struct Session {
    std::string access;
    std::string refresh;
};

// The demo user signed in with `password` and its code; empty tokens when the password is refused.
Session sign_in(Running& sandbox, std::string const& password = "sandbox-demo");

} // namespace kovex::sandbox
