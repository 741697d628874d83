// Loading prefs.json member by member when it is damaged, the watchlist view migration, and
// saving a record over the file.
#include <kovex/storage/prefs/prefs_file.h>

#include <kovex/core/fs_atomic.h>
#include <kovex/core/fs_read.h>
#include <kovex/core/log.h>
#include <kovex/core/text.h>

#include <exception>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <utility>

namespace kovex::storage {

namespace fs = std::filesystem;

namespace {

auto log()
{
    return core::logger("kovex_storage::prefs");
}

// An "auto" view stored before the flag existed meant something else and becomes the columns
// view; the flag then marks every record the store reads as migrated.
void migrate_watchlist_view(Prefs& prefs)
{
    if (!prefs.watchlist_view_v2 && prefs.watchlist_view == WatchlistViewMode::Auto)
        prefs.watchlist_view = WatchlistViewMode::Columns;
    prefs.watchlist_view_v2 = true;
}

ReadResult<Prefs> parse_tolerant_counting(std::string_view text, std::size_t& dropped)
{
    dropped = 0;
    auto whole = parse_prefs_text(text);
    if (whole) {
        migrate_watchlist_view(*whole);
        return whole;
    }
    auto document = parse_document(text);
    if (!document)
        return read_failure(std::move(document).error());
    auto const root = document->root();
    if (root.kind() != ValueKind::Object)
        return read_failure(std::move(whole).error());

    // Every member has a default and none depends on another, so a member read alone fails
    // exactly when it fails beside the others. It is judged on its value, where a key given
    // twice inside it has resolved to its last value; a member dropped quotes its own error as
    // the text shows it, with its position. A document holds each top-level key once, so the
    // kept object is built without searching it.
    auto kept = Json::object();
    for (std::size_t i = 0; i < root.size(); ++i) {
        auto const& key = root.key(i);
        auto const member = root.member(i);
        if (auto const alone = read_prefs_member(key, Node(member.value())); !alone) {
            auto const in_text = read_prefs_member(key, member);
            auto const& error = in_text ? alone.error() : in_text.error();
            log()->warn("prefs.json: dropped unreadable {} ({})", key, error.to_string());
            ++dropped;
            continue;
        }
        core::json_append_new_member(kept, key, member.value());
    }
    auto rebuilt = parse_prefs_object(std::move(kept));
    if (!rebuilt)
        return read_failure(std::move(rebuilt).error());
    migrate_watchlist_view(*rebuilt);
    return rebuilt;
}

} // namespace

ReadResult<Prefs> parse_prefs_tolerant(std::string_view text)
{
    std::size_t dropped = 0;
    return parse_tolerant_counting(text, dropped);
}

LoadedPrefs load_prefs_checked(std::optional<fs::path> const& path)
{
    if (!path)
        return { default_prefs() };
    auto read = core::read_regular_file(*path);
    if (!read)
        return { default_prefs(), read.error().kind != core::FileReadErrorKind::Missing };
    auto const& text = *read;
    if (core::repair_utf8(text) != text)
        return { default_prefs(), true };
    std::size_t dropped = 0;
    auto parsed = parse_tolerant_counting(text, dropped);
    if (!parsed) {
        log()->warn("prefs.json parse failed ({}); using defaults", parsed.error().to_string());
        return { default_prefs(), !text.empty() };
    }
    return { std::move(*parsed), dropped > 0 };
}

Prefs load_prefs_file(std::optional<fs::path> const& path)
{
    return load_prefs_checked(path).prefs;
}

void save_prefs(Prefs const& prefs, PrefsSaveTarget const& target)
{
    if (!target.path)
        return;
    auto const& path = *target.path;
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    std::string text;
    bool serialised = true;
    try {
        text = write_prefs_json(prefs);
    } catch (std::exception const& error) {
        log()->warn("failed to serialize prefs: {}", error.what());
        serialised = false;
    }
    if (serialised && (!target.may_replace || target.may_replace(path))) {
        if (auto written = core::write_file_atomic(path, text); !written)
            log()->warn("failed to write prefs.json: {}", written.error().message);
    }
    if (target.local_edit)
        target.local_edit();
}

} // namespace kovex::storage
