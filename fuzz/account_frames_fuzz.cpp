// Fuzz target: any bytes as a text message of the account socket, decoded into events with the
// debug log on (into no sink), so that every summary is made. A summary is valid UTF-8 and short
// whatever the value, and a heartbeat line and blank lines after the text add no events.
#include "fuzz_support.h"

#include <kovex/core/json.h>
#include <kovex/net/account_messages.h>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace kovex;
using fuzzing::check;

namespace {

// Three quoted labels of 64 characters, each escaped to at most six bytes, with their names and
// separators, and the size.
constexpr std::size_t longest_summary = 3 * (std::string_view("topic \"\", ").size() + 64 * 6) + 32;

void check_summary(Json const& value)
{
    auto const summary = net::summarize_account_json(value);
    check(fuzzing::is_valid_utf8(summary), "a summary is valid UTF-8");
    check(summary.size() <= longest_summary, "a summary is short");
    check(summary.ends_with(" bytes"), "a summary ends with the value's size");
}

bool same_kinds(std::vector<net::AccountEvent> const& a, std::vector<net::AccountEvent> const& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].index() != b[i].index())
            return false;
    }
    return true;
}

core::Clock const& fixed_clock()
{
    static core::ManualClock const clock { 1'737'124'200'000 };
    return clock;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static bool const logging = [] {
        auto const log = core::logger("kovex_net::account_ws");
        log->sinks().clear();
        log->set_level(spdlog::level::trace);
        return true;
    }();
    (void)logging;

    auto const text = fuzzing::input_text(data, size);
    auto const events = net::decode_account_frame(text, fixed_clock());
    check(same_kinds(events, net::decode_account_frame(std::string(text) + "\nping\n \n", fixed_clock())),
        "a heartbeat line and blank lines add no events");

    if (auto const value = core::json_read(text)) {
        check_summary(*value);
        if (value->is_array()) {
            for (auto const& element : *value)
                check_summary(element);
        }
    }
    return 0;
}
