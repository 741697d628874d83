// The file prefs.json: loading it tolerantly (an unreadable member is dropped, the rest kept),
// the migration every loaded record goes through, and saving a record over it.
#pragma once

#include <kovex/core/clock.h>
#include <kovex/storage/codec.h>
#include <kovex/storage/prefs/prefs_record.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace kovex::storage {

// Reads a whole record from JSON text, then applies the watchlist view migration. When the
// whole text cannot be read, its members are taken one by one in the order of the text: each
// member that cannot be read is dropped with a warning quoting its own error, and everything
// else is kept. When the text does not even parse (a stray byte, a member nested too deep), the
// members of its top-level object are found without parsing it whole (stored_file.h's scanner)
// and each is parsed alone, so that only the one that does not parse is dropped. Fails when the
// text is not a JSON object, or holds more than stored_file.h's caps.
ReadResult<Prefs> parse_prefs_tolerant(std::string_view text);

// A record loaded from prefs.json, and whether the file holds something the next save would
// lose (it did not read, members were dropped, invalid UTF-8 was repaired, a key was given
// twice), so that a copy of it is kept first.
struct LoadedPrefs {
    Prefs prefs;
    bool keep_copy { false };
};

// The record of prefs.json at `path`, or the default record when there is no usable file.
// Never writes; every load that drops or repairs something, or falls back to the defaults, says
// so in a warning naming the file and the reason (a missing file is no reason).
LoadedPrefs load_prefs_checked(std::optional<std::filesystem::path> const& path);
Prefs load_prefs_file(std::optional<std::filesystem::path> const& path);

// Where save_prefs writes and whom it tells.
struct PrefsSaveTarget {
    // None: nothing is written, logged or told.
    std::optional<std::filesystem::path> path;
    // Asked once the record is serialised, before prefs.json is replaced; false leaves the file
    // as it is (an unreadable file there could not be kept aside). None always replaces.
    std::function<bool(std::filesystem::path const&)> may_replace;
    // Called after every save that had a path, whether the file was written or not.
    std::function<void()> local_edit;
};

// Writes the record to prefs.json in its indented form, through a temporary file and a
// rename, creating the folder first, and then sends the local-edit notice. Every failure is
// logged ("failed to serialize prefs: …", "failed to write prefs.json: …"); none is returned.
// `clock` dates what blocks the save's temporary file when it is moved aside.
void save_prefs(Prefs const& prefs, PrefsSaveTarget const& target, core::Clock const& clock);

} // namespace kovex::storage
