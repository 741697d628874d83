// Fuzz target: any bytes as prefs.json, through the tolerant reader and the file loader. A JSON
// object always reads (a bad member costs only itself), a record read from anything writes
// valid UTF-8 that reads back whole as the same record, and a file that reads whole with each
// key given once is never marked for keeping aside.
#include "fuzz_support.h"

#include <kovex/storage/codec.h>
#include <kovex/storage/prefs/prefs_file.h>
#include <kovex/storage/prefs/prefs_record.h>
#include <kovex/storage/stored_file.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

using namespace kovex::storage;
using kovex::fuzzing::check;

namespace {

std::string written_form(Prefs const& prefs)
{
    try {
        return write_prefs_json(prefs);
    } catch (std::exception const&) {
        check(false, "a record read from a file can be written");
    }
    return {};
}

void check_writes_back(Prefs const& prefs)
{
    auto const text = written_form(prefs);
    check(kovex::fuzzing::is_valid_utf8(text), "the written form is valid UTF-8");
    auto const again = parse_prefs_text(text);
    check(again.has_value(), "the written form reads whole");
    check(prefs_equal(*again, prefs), "the written form reads as the same record");
    check(written_form(*again) == text, "writing the record read back gives the same text");
}

// A key given twice anywhere keeps its last value with a warning, and the file is kept aside.
bool gives_a_key_twice(std::string_view text)
{
    auto const document = parse_document(text);
    if (!document)
        return false;
    std::vector<ReadError> repeats;
    find_repeated_keys(document->root(), repeats);
    return !repeats.empty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static auto const& home = kovex::fuzzing::scratch_config_home({ "kovex_storage::prefs" });
    home.clear();
    // Most inputs load the defaults: those are checked once.
    static Prefs const defaults = [] {
        check_writes_back(default_prefs());
        return default_prefs();
    }();
    auto const text = kovex::fuzzing::input_text(data, size);

    auto const tolerant = parse_prefs_tolerant(text);
    if (auto const document = parse_document(text); document && document->root().kind() == ValueKind::Object)
        check(tolerant.has_value(), "a JSON object always reads, its unreadable members dropped");
    if (tolerant)
        check_writes_back(*tolerant);

    auto const loaded = load_prefs_checked(home.put("prefs.json", text));
    if (parse_prefs_text(text) && !gives_a_key_twice(text))
        check(!loaded.keep_copy, "a file that reads whole, each key once, is not kept aside");
    if (tolerant && kovex::fuzzing::is_valid_utf8(text))
        check(prefs_equal(loaded.prefs, *tolerant), "the file loads as its text reads");
    else if (!prefs_equal(loaded.prefs, defaults))
        check_writes_back(loaded.prefs);
    return 0;
}
