// The configuration fixed when the program is built: service addresses, API key, update
// settings, live TV stream, chat service and the classic-themes switch.
#pragma once

#include <kovex/core/result.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kovex::storage {

// Each member is read from the key of the same name in the top-level table of the TOML text.
struct Config {
    std::string api_url {};
    std::string x_api_key {};
    std::string ws_url {};
    std::string update_url {};
    std::string update_channel {};
    std::string tv_stream_url {};
    std::string chat_api_url {};
    bool classic_themes { false };

    bool operator==(Config const&) const = default;
};

// The API addresses whose chat service is known without a "chat_api_url": https addresses
// without a path, build settings like the configuration.
struct ChatAddressPairs {
    std::string production_api {};
    std::string production_chat {};
    std::string development_api {};
    std::string development_chat {};
};

// The build's embedded configuration: the masked text and its mask, of equal length; the
// text is their byte-wise exclusive-or.
std::span<std::uint8_t const> embedded_config_masked();
std::span<std::uint8_t const> embedded_config_mask();

// The build's address pairs.
ChatAddressPairs const& build_chat_address_pairs();

// Unmasks and reads the configuration. The error is the message the program stops with:
// "embedded config is not valid TOML: " and what was wrong. It never holds the API key.
Result<Config> read_embedded_config(std::span<std::uint8_t const> masked, std::span<std::uint8_t const> mask);

// As read_embedded_config, but a failure logs the message and ends the process: there is no
// fallback configuration. Called once during start-up.
Config load_embedded_config(std::span<std::uint8_t const> masked, std::span<std::uint8_t const> mask);

// The chat service's base address, never ending in "/": "chat_api_url" when it is an https
// address or an http address on loopback, else the chat address paired with "api_url".
std::optional<std::string> resolve_chat_api_url(Config const& config);
std::optional<std::string> resolve_chat_api_url(Config const& config, ChatAddressPairs const& pairs);

// True for "localhost", an IPv4 address in 127.0.0.0/8 and "[::1]" (host part of a URL).
bool is_loopback_host(std::string_view host);

} // namespace kovex::storage
