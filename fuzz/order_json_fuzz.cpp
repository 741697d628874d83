// Fuzz target: any bytes through the JSON parser, the order readers and every step that
// consumes what they read, up to the request bodies.
#include <kovex/testing/order_document_steps.h>

#include <kovex/core/json.h>
#include <kovex/core/log.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace kovex::core;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    // Dropped records are logged; at fuzzing speed that is only noise.
    static bool const quiet = [] {
        logger("kovex::core::orders")->set_level(spdlog::level::off);
        return true;
    }();
    (void)quiet;
    std::string_view const text(reinterpret_cast<char const*>(data), size);
    auto document = json_parse(text);
    if (!document)
        return 0;
    // The whole text is read: a NUL byte anywhere, even after the value, makes it unreadable.
    if (text.find('\0') != std::string_view::npos)
        __builtin_trap();
    kovex::testing::run_every_step(*document);
    return 0;
}
