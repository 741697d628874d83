// Fuzz target: any bytes as a fetched update manifest, through the whole check with a release
// key (nothing random is ever signed by it, so every input must be refused before its inner
// text is read), and through the two readers on their own. A manifest the inner reader accepts
// has a version whose text reads back as the same version; an empty key list refuses first.
#include "fuzz_support.h"

#include <kovex/update/manifest.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace kovex::update;
using kovex::fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    auto const text = kovex::fuzzing::input_text(data, size);
    // y = 3: a point of the curve, whose private key nobody has.
    static auto const key = parse_release_key("AwAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=");
    check(key.has_value(), "the fixed key parses");
    UpdateTarget const target { "com.kovex.terminal", "stable", platform_id() };

    auto const verified = verify_update_manifest(text, { *key }, target);
    check(!verified, "no input verifies under a key nobody signs with");
    check(verify_update_manifest(text, {}, target).error().message == "no trusted release keys are configured",
        "an empty key list refuses first");

    (void)read_signed_manifest(text);
    if (auto const manifest = read_manifest(text)) {
        auto const again = parse_semver(semver_text(manifest->version));
        check(again && *again == manifest->version, "a read version's text reads back as the same version");
    }
    return 0;
}
