// Reading the sandbox's control interface with curl.
#include "sandbox_book.h"

#include "demo_sign_in.h"

#include <control_access.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include <unistd.h>

namespace kovex::e2e {
namespace {

// What a shell command printed.
std::string read_command(std::string const& command)
{
    std::string out;
    if (auto* pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer {};
        while (auto read = std::fread(buffer.data(), 1, buffer.size(), pipe))
            out.append(buffer.data(), read);
        pclose(pipe);
    }
    return out;
}

// What the control interface answered at `path`: a GET, or with a body a POST of that JSON,
// which goes through a file as it may hold quotes of every kind.
std::string control_call(std::string const& path, std::optional<std::string> const& body = std::nullopt)
{
    auto const file = std::filesystem::temp_directory_path() / ("kovex-e2e-control-" + std::to_string(getpid()));
    std::string command = "curl -s -H '" + control_key_field() + "'";
    if (body) {
        std::ofstream(file) << *body;
        command += " -X POST -H 'Content-Type: application/json' --data-binary '@" + file.string() + "'";
    }
    auto out = read_command(command + " http://127.0.0.1:" + std::to_string(local_dev_port) + path + " 2>/dev/null");
    if (body)
        std::filesystem::remove(file);
    return out;
}

} // namespace

std::string control_key_field()
{
    return std::string(sandbox::control_key_header) + ": " + sandbox::development_control_key;
}

std::string sandbox_orders()
{
    return control_call("/__sandbox/orders");
}

std::string sandbox_received()
{
    return control_call("/__sandbox/received");
}

std::string sandbox_control(std::string const& path, std::string const& body)
{
    return control_call(path, body);
}

std::size_t requests_to(std::string const& received, std::string const& path)
{
    return occurrences(received, "\"path\":\"" + path + "\"");
}

} // namespace kovex::e2e
