// Fuzz target: any bytes as the embedded configuration's TOML, unmasked with a zero mask and
// with a mask made from the bytes themselves (both read alike). A failure is the fatal message
// and never shows the API key, even quoted by the parser; a configuration read holds valid
// UTF-8, is written back as TOML that reads as the same configuration, and its chat address
// is https or loopback http. The build's own configuration reads.
#include "fuzz_support.h"

#include <kovex/storage/config/build_config.h>

#include <toml++/toml.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace kovex::storage;
using kovex::fuzzing::check;

namespace {

// A key no input holds: the checks look for it, and for long pieces of it, in every error.
constexpr std::string_view planted_key = "Zq9vKx7mWp3tR2";
constexpr std::size_t shortest_telling_piece = 6;

kovex::Result<Config> read_config_text(std::string_view text, std::span<std::uint8_t const> mask)
{
    std::vector<std::uint8_t> masked(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        masked[i] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(text[i]) ^ mask[i]);
    return read_embedded_config(masked, mask);
}

kovex::Result<Config> read_config_text(std::string_view text)
{
    std::vector<std::uint8_t> const zeros(text.size(), 0);
    return read_config_text(text, zeros);
}

bool shows_planted_key(std::string_view message, std::string_view input)
{
    for (std::size_t at = 0; at + shortest_telling_piece <= planted_key.size(); ++at) {
        auto const piece = planted_key.substr(at, shortest_telling_piece);
        if (message.find(piece) != std::string_view::npos && input.find(piece) == std::string_view::npos)
            return true;
    }
    return false;
}

// A TOML basic string: every character that needs it escaped. (The TOML library's writer
// turns some strings into literal strings, which cannot hold three quotes in a row.)
std::string toml_string(std::string_view text)
{
    std::string out = "\"";
    for (char const c : text) {
        auto const byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string toml_text(Config const& config)
{
    std::string out;
    for (auto const& [key, value] :
        { std::pair { "api_url", &config.api_url }, { "x_api_key", &config.x_api_key }, { "ws_url", &config.ws_url },
            { "update_url", &config.update_url }, { "update_channel", &config.update_channel },
            { "tv_stream_url", &config.tv_stream_url }, { "chat_api_url", &config.chat_api_url } })
        out += std::string(key) + " = " + toml_string(*value) + "\n";
    out += std::string("classic_themes = ") + (config.classic_themes ? "true" : "false") + "\n";
    return out;
}

void check_read(Config const& config)
{
    for (auto const* text : { &config.api_url, &config.x_api_key, &config.ws_url, &config.update_url,
             &config.update_channel, &config.tv_stream_url, &config.chat_api_url })
        check(kovex::fuzzing::is_valid_utf8(*text), "a configuration read holds valid UTF-8");
    auto const again = read_config_text(toml_text(config));
    check(again.has_value() && *again == config, "the configuration written as TOML reads as the same");
    if (auto const chat = resolve_chat_api_url(config)) {
        check(!chat->ends_with('/'), "the chat address does not end in /");
        check(!chat->starts_with("http://") || config.chat_api_url.find(*chat) != std::string::npos,
            "a plain http chat address is the configuration's own");
    }
}

void check_failure(kovex::Error const& error)
{
    check(error.message.starts_with("embedded config is not valid TOML: "), "a failure is the fatal message");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static bool const build_config_reads = [] {
        auto const config = read_embedded_config(embedded_config_masked(), embedded_config_mask());
        check(config.has_value(), "the build's configuration reads");
        return true;
    }();
    (void)build_config_reads;
    auto const text = kovex::fuzzing::input_text(data, size);

    auto const config = read_config_text(text);
    auto const remasked = read_config_text(text, std::span(data, size));
    check(config.has_value() == remasked.has_value(), "the mask changes nothing read");
    if (config) {
        check(*remasked == *config, "the mask changes nothing read");
        check_read(*config);
    } else {
        check(remasked.error().message == config.error().message, "the mask changes nothing read");
        check_failure(config.error());
    }

    // With a key of its own on the first line, a text that fails never shows that key.
    auto const planted = "x_api_key = \"" + std::string(planted_key) + "\"\n" + std::string(text);
    auto const with_key = read_config_text(planted);
    if (with_key) {
        check(with_key->x_api_key == planted_key, "the key on the first line is read");
        check_read(*with_key);
    } else {
        check_failure(with_key.error());
        check(!shows_planted_key(with_key.error().message, text), "a failure never shows the API key");
    }
    return 0;
}
