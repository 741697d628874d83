// Fuzz target: any bytes as a REST answer, through every record decoder and the error sentences,
// checking that every text meant for a user is valid UTF-8, that a decoded answer was one JSON
// value, and that cut texts keep their first characters and stop at the count.
#include "fuzz_support.h"

#include <kovex/core/json.h>
#include <kovex/net/api_records.h>
#include <kovex/net/rest_errors.h>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace kovex;
using fuzzing::check;
using fuzzing::is_valid_utf8;

namespace {

std::size_t characters(std::string_view text)
{
    std::size_t count = 0;
    for (char const byte : text)
        count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return count;
}

// A decoded answer was one JSON value; a failure is a sentence a user can read, and the
// sentence for a 2xx answer built from it is too.
template<typename T>
void check_decoded(std::string_view body, net::Decoded<T> const& decoded)
{
    if (decoded) {
        check(core::json_read(body).has_value(), "a decoded answer is one JSON value");
        return;
    }
    check(!decoded.error().message.empty(), "a decoding failure says what failed");
    check(is_valid_utf8(decoded.error().message), "a decoding failure is valid UTF-8");
    check(
        is_valid_utf8(net::json_response_error(body, 200, decoded.error().message)), "the 2xx sentence is valid UTF-8");
}

void check_truncated(std::string_view bytes, std::size_t count)
{
    auto const whole = core::repair_utf8(bytes);
    auto const cut = net::truncate_chars(bytes, count);
    check(is_valid_utf8(cut), "a cut text is valid UTF-8");
    if (characters(whole) <= count) {
        check(cut == whole, "a text of at most `count` characters is kept whole");
        return;
    }
    std::string_view const ellipsis = "\u2026";
    check(cut.ends_with(ellipsis), "a longer text ends in an ellipsis");
    auto const kept = std::string_view(cut).substr(0, cut.size() - ellipsis.size());
    check(characters(kept) == count, "a longer text keeps exactly `count` characters");
    check(std::string_view(whole).starts_with(kept), "a cut text is the start of the text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    auto const body = fuzzing::input_text(data, size);

    check_decoded(body, net::decode_rsa_key_response(body));
    check_decoded(body, net::decode_init_auth_response(body));
    check_decoded(body, net::decode_verify_auth_response(body));
    check_decoded(body, net::decode_refresh_auth_response(body));
    check_decoded(body, net::decode_symbol_search_results(body));
    auto const accounts = net::decode_get_accounts_response(body);
    check_decoded(body, accounts);
    if (accounts)
        check(net::to_core_accounts(*accounts).size() == accounts->accounts.size(), "every account is kept");

    auto const message = net::api_error_message(500, body);
    check(is_valid_utf8(message), "the error sentence is valid UTF-8");
    if (!core::json_read(body))
        check(message == "HTTP 500: " + net::truncate_chars(body, 200), "a body that is no JSON is shown cut");
    check(!net::is_waf_challenge_page(body) || net::looks_like_html(body), "a challenge page is an HTML page");
    check_truncated(body, size % 23);
    return 0;
}
