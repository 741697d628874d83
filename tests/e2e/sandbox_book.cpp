// Reading the sandbox's order book with curl.
#include "sandbox_book.h"

#include "demo_sign_in.h"

#include <array>
#include <cstdio>

namespace kovex::e2e {

std::string sandbox_orders()
{
    std::string out;
    std::string const command
        = "curl -s http://127.0.0.1:" + std::to_string(local_dev_port) + "/__sandbox/orders 2>/dev/null";
    if (auto* pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer {};
        while (auto read = std::fread(buffer.data(), 1, buffer.size(), pipe))
            out.append(buffer.data(), read);
        pclose(pipe);
    }
    return out;
}

} // namespace kovex::e2e
