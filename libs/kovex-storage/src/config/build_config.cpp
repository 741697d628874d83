// Unmasking and reading the embedded build configuration, and the chat address rule.
#include <kovex/storage/config/build_config.h>

#include <kovex/core/log.h>
#include <kovex/core/text.h>

#include <toml++/toml.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace kovex::storage {

namespace {

constexpr std::string_view fatal_prefix = "embedded config is not valid TOML: ";
constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";

auto log()
{
    return core::logger("kovex_storage::config");
}

tl::unexpected<Error> config_error(std::string_view what)
{
    return fail(std::string(fatal_prefix) + std::string(what));
}

// The raw value written after "x_api_key =" on any line, quotes removed, so that an error
// description can be cleaned of it even when the document does not parse.
std::vector<std::string> raw_api_key_values(std::string_view text)
{
    std::vector<std::string> values;
    while (!text.empty()) {
        auto const end = text.find('\n');
        auto line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view {} : text.substr(end + 1);
        auto const equals = line.find('=');
        if (equals == std::string_view::npos || line.substr(0, equals).find("x_api_key") == std::string_view::npos)
            continue;
        auto value = core::trim(line.substr(equals + 1));
        while (!value.empty() && (value.front() == '"' || value.front() == '\''))
            value.remove_prefix(1);
        while (!value.empty() && (value.back() == '"' || value.back() == '\''))
            value.remove_suffix(1);
        if (!value.empty())
            values.emplace_back(value);
    }
    return values;
}

// The parser quotes fragments of the document in its descriptions; drop any fragment that
// is part of an API key so that the key never reaches a log.
std::string without_api_key(std::string description, std::vector<std::string> const& keys)
{
    std::string cleaned;
    std::size_t at = 0;
    while (at < description.size()) {
        auto const open = description.find('\'', at);
        auto const close = open == std::string::npos ? std::string::npos : description.find('\'', open + 1);
        if (close == std::string::npos) {
            cleaned += description.substr(at);
            break;
        }
        auto const fragment = std::string_view(description).substr(open + 1, close - open - 1);
        bool const secret = fragment.size() > 1 && std::any_of(keys.begin(), keys.end(), [&](auto const& key) {
            return key.find(fragment) != std::string::npos;
        });
        cleaned += description.substr(at, open + 1 - at);
        cleaned += secret ? std::string_view("…") : fragment;
        cleaned += '\'';
        at = close + 1;
    }
    return cleaned;
}

std::string_view trimmed_address(std::string_view text)
{
    text = core::trim(text);
    while (text.ends_with('/'))
        text.remove_suffix(1);
    return text;
}

// The host of an "http://" address: after any user part, before the port and the path.
std::string_view http_host(std::string_view address)
{
    address.remove_prefix(std::string_view("http://").size());
    // A backslash ends the authority as a slash does (URL parsers of http treat it so), so
    // "http://evil\\@127.0.0.1" names the host "evil".
    address = address.substr(0, address.find_first_of("/?#\\"));
    if (auto const at = address.rfind('@'); at != std::string_view::npos)
        address.remove_prefix(at + 1);
    if (address.starts_with('['))
        return address.substr(0, address.find(']') == std::string_view::npos ? address.size() : address.find(']') + 1);
    return address.substr(0, address.find(':'));
}

// A text member: absent stays absent, anything but a TOML string is refused.
Result<std::optional<std::string>> read_text_member(toml::table const& table, std::string_view key)
{
    auto const* node = table.get(key);
    if (!node)
        return std::nullopt;
    auto const* text = node->as_string();
    if (!text)
        return config_error(std::string(key) + " must be a string");
    return text->get();
}

} // namespace

Result<Config> read_embedded_config(std::span<std::uint8_t const> masked, std::span<std::uint8_t const> mask)
{
    auto const length = std::min(masked.size(), mask.size());
    std::string text(length, '\0');
    for (std::size_t i = 0; i < length; ++i)
        text[i] = static_cast<char>(masked[i] ^ mask[i]);

    if (core::repair_utf8(text) != text)
        return config_error("the text is not valid UTF-8");

    std::string_view document = text;
    if (document.starts_with(utf8_bom))
        document.remove_prefix(utf8_bom.size());

    toml::table table;
    try {
        table = toml::parse(document, std::string_view("embedded config"));
    } catch (toml::parse_error const& error) {
        auto const& where = error.source().begin;
        return config_error(without_api_key(std::string(error.description()), raw_api_key_values(document)) + " (line "
            + std::to_string(where.line) + ", column " + std::to_string(where.column) + ")");
    }

    Config config;
    if (auto text = KX_TRY(read_text_member(table, "api_url")))
        config.api_url = std::move(*text);
    if (auto text = KX_TRY(read_text_member(table, "x_api_key")))
        config.x_api_key = std::move(*text);
    if (auto text = KX_TRY(read_text_member(table, "ws_url")))
        config.ws_url = std::move(*text);
    if (auto text = KX_TRY(read_text_member(table, "update_url")))
        config.update_url = std::move(*text);
    if (auto text = KX_TRY(read_text_member(table, "update_channel")))
        config.update_channel = std::move(*text);
    if (auto text = KX_TRY(read_text_member(table, "tv_stream_url")))
        config.tv_stream_url = std::move(*text);
    if (auto text = KX_TRY(read_text_member(table, "chat_api_url")))
        config.chat_api_url = std::move(*text);
    if (auto const* node = table.get("classic_themes")) {
        auto const* flag = node->as_boolean();
        if (!flag)
            return config_error("classic_themes must be a boolean");
        config.classic_themes = flag->get();
    }
    return config;
}

Config load_embedded_config(std::span<std::uint8_t const> masked, std::span<std::uint8_t const> mask)
{
    auto config = read_embedded_config(masked, mask);
    if (!config) {
        log()->critical("{}", config.error().message);
        log()->flush();
        std::exit(EXIT_FAILURE);
    }
    if (auto const chat = trimmed_address(config->chat_api_url);
        chat.starts_with("http://") && !is_loopback_host(http_host(chat)))
        log()->warn("embedded config: chat_api_url is plain http to a host other than loopback; not used");
    return std::move(*config);
}

bool is_loopback_host(std::string_view host)
{
    if (host == "[::1]" || core::ascii_lower(host) == "localhost")
        return true;
    // Dotted IPv4 with four decimal parts of at most 255, the first 127.
    int parts = 0;
    while (true) {
        auto const dot = host.find('.');
        auto const part = host.substr(0, dot);
        if (part.empty() || part.size() > 3
            || !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        auto const value = std::stoi(std::string(part));
        if (value > 255 || (parts == 0 && value != 127))
            return false;
        ++parts;
        if (dot == std::string_view::npos)
            break;
        host.remove_prefix(dot + 1);
    }
    return parts == 4;
}

std::optional<std::string> resolve_chat_api_url(Config const& config, ChatAddressPairs const& pairs)
{
    auto const chat = trimmed_address(config.chat_api_url);
    if (chat.starts_with("https://"))
        return std::string(chat);
    // Plain http would carry the API key in the clear; only a local service may use it.
    if (chat.starts_with("http://") && is_loopback_host(http_host(chat)))
        return std::string(chat);

    auto const api = trimmed_address(config.api_url);
    if (!pairs.production_api.empty() && api == pairs.production_api)
        return pairs.production_chat;
    if (!pairs.development_api.empty() && api == pairs.development_api)
        return pairs.development_chat;
    return std::nullopt;
}

std::optional<std::string> resolve_chat_api_url(Config const& config)
{
    return resolve_chat_api_url(config, build_chat_address_pairs());
}

} // namespace kovex::storage
