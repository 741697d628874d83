// Fuzz target: any bytes through the JSON parser, the order readers and every step that
// consumes what they read, up to the request bodies; the fast ways of reading (json_read without
// positions, read_order_page) answer as the event reader and the tree's record reader do.
#include <kovex/testing/json_agreement.h>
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
    if (kovex::testing::json_read_disagreement(text, DuplicateKeys::LastWins, NegativeZero::Integer)
        || kovex::testing::json_read_disagreement(text, DuplicateKeys::Refuse, NegativeZero::Float)
        || kovex::testing::order_page_disagreement(text))
        __builtin_trap();
    auto document = json_parse(text);
    if (!document)
        return 0;
    // The whole text is read: a NUL byte anywhere, even after the value, makes it unreadable.
    if (text.find('\0') != std::string_view::npos)
        __builtin_trap();
    kovex::testing::run_every_step(*document);
    return 0;
}
