// Reading the sandbox's control interface with curl.
#include "sandbox_book.h"

#include "demo_sign_in.h"

#include <control_access.h>

#include <array>
#include <cstdio>

namespace kovex::e2e {
namespace {

std::string control_get(std::string const& path)
{
    std::string out;
    std::string const command = "curl -s -H '" + control_key_field()
        + "' http://127.0.0.1:" + std::to_string(local_dev_port) + path + " 2>/dev/null";
    if (auto* pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer {};
        while (auto read = std::fread(buffer.data(), 1, buffer.size(), pipe))
            out.append(buffer.data(), read);
        pclose(pipe);
    }
    return out;
}

} // namespace

std::string control_key_field()
{
    return std::string(sandbox::control_key_header) + ": " + sandbox::development_control_key;
}

std::string sandbox_orders()
{
    return control_get("/__sandbox/orders");
}

std::string sandbox_received()
{
    return control_get("/__sandbox/received");
}

std::size_t requests_to(std::string const& received, std::string const& path)
{
    return occurrences(received, "\"path\":\"" + path + "\"");
}

} // namespace kovex::e2e
