// Loading prefs.json member by member when it is damaged, the watchlist view migration, and
// saving a record over the file.
#include <kovex/storage/prefs/prefs_file.h>

#include <kovex/core/fs_atomic.h>
#include <kovex/core/log.h>
#include <kovex/core/text.h>
#include <kovex/storage/stored_file.h>
#include <kovex/storage/stored_record.h>

#include <exception>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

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

constexpr StoredFile prefs_file { "prefs.json", "kovex_storage::prefs", "using defaults" };

// What a tolerant read found besides the record, in the order of the text.
struct Findings {
    // Each member dropped, by key, with its own error.
    std::vector<std::pair<std::string, ReadError>> dropped;
    // Keys given more than once, at any depth: the read kept the last value of each.
    std::vector<ReadError> repeated;
};

// Every member has a default and none depends on another, so a member read alone fails exactly
// when it fails beside the others. It is judged on its value, where a key given twice inside it
// has resolved to its last value; a member dropped quotes its own error as the text shows it,
// with its position.
ReadResult<void> read_member(std::string const& key, Node member)
{
    if (auto alone = read_prefs_member(key, Node(member.value())); !alone) {
        auto in_text = read_prefs_member(key, member);
        return read_failure(in_text ? std::move(alone).error() : std::move(in_text).error());
    }
    return {};
}

ReadResult<Prefs> rebuilt_from(Value kept)
{
    auto rebuilt = KX_TRY(parse_prefs_object(std::move(kept)));
    migrate_watchlist_view(rebuilt);
    return rebuilt;
}

// Keys given twice inside a member that is kept; one inside a dropped member is lost anyway.
void find_repeats_inside(std::string const& key, Node member, Findings& findings)
{
    auto const first = findings.repeated.size();
    find_repeated_keys(member, findings.repeated);
    prefix_dropped(findings.repeated, first, key);
}

// The members of a parsed object one by one. A document holds each top-level key once, so the
// kept object is built without searching it.
ReadResult<Prefs> read_members(Node root, Findings& findings)
{
    find_repeated_keys(root, findings.repeated, Depth::ThisObject);
    auto kept = Json::object();
    for (std::size_t i = 0; i < root.size(); ++i) {
        auto const& key = root.key(i);
        auto const member = root.member(i);
        if (auto read = read_member(key, member); !read) {
            findings.dropped.emplace_back(key, std::move(read).error());
            continue;
        }
        find_repeats_inside(key, member, findings);
        core::json_append_new_member(kept, key, member.value());
    }
    return rebuilt_from(std::move(kept));
}

// The members the scanner found in a text that does not parse whole, each parsed and read
// alone: one that does not parse (a stray byte, nesting too deep) is dropped like one that does
// not read.
ReadResult<Prefs> read_scanned_members(std::string_view text, ScannedContainer const& scanned, Findings& findings)
{
    ObjectBuilder kept;
    for (auto const& item : scanned.items) {
        std::vector<ReadError> repeats;
        auto member = parse_scanned_member(text, item, repeats);
        if (member) {
            if (auto read = read_member(member->key, member->value.root()); !read)
                member = read_failure(std::move(read).error());
        }
        if (!member) {
            findings.dropped.emplace_back(scanned_item_name(text, item), std::move(member).error());
            continue;
        }
        auto const key = member->key;
        if (!kept.add(std::move(member->key), std::move(member->value).take_value()))
            findings.repeated.push_back(repeated_key_error(key, item.key_position));
        findings.repeated.insert(findings.repeated.end(), repeats.begin(), repeats.end());
    }
    return rebuilt_from(std::move(kept).take());
}

// The whole text as a record; when it does not read, its members one by one: from the parsed
// object, or, when the text does not even parse, from the members the scanner finds in it.
ReadResult<Prefs> read_tolerantly(std::string_view text, Findings& findings)
{
    auto document = parse_stored_document(text);
    if (document) {
        auto const root = document->root();
        auto whole = read_prefs_record(root);
        if (whole) {
            find_repeated_keys(root, findings.repeated);
            migrate_watchlist_view(*whole);
            return whole;
        }
        if (root.kind() != ValueKind::Object)
            return whole;
        return read_members(root, findings);
    }
    auto const scanned = object_to_read_past(text, document.error());
    if (!scanned)
        return read_failure(std::move(document).error());
    return read_scanned_members(text, *scanned, findings);
}

void report_drops(Findings const& findings, LoadReport& report)
{
    for (auto const& [key, error] : findings.dropped)
        report.dropped(key, error);
}

} // namespace

ReadResult<Prefs> parse_prefs_tolerant(std::string_view text)
{
    Findings findings;
    auto prefs = read_tolerantly(text, findings);
    LoadReport report(prefs_file);
    report_drops(findings, report);
    return prefs;
}

LoadedPrefs load_prefs_checked(std::optional<fs::path> const& path)
{
    if (!path)
        return { default_prefs() };
    LoadReport report(prefs_file);
    auto const stored = read_stored_file(*path, report);
    if (!stored)
        return { default_prefs(), report.keep_copy() };
    Findings findings;
    auto parsed = read_tolerantly(stored->text, findings);
    if (!parsed) {
        report.parse_failed(parsed.error(), stored->text);
        return { default_prefs(), report.keep_copy() };
    }
    if (stored->repaired_at)
        report.repaired_utf8(*stored->repaired_at);
    report_drops(findings, report);
    for (auto const& repeat : findings.repeated)
        report.repeated(repeat);
    return { std::move(*parsed), report.keep_copy() };
}

Prefs load_prefs_file(std::optional<fs::path> const& path)
{
    return load_prefs_checked(path).prefs;
}

void save_prefs(Prefs const& prefs, PrefsSaveTarget const& target, core::Clock const& clock)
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
        if (auto written = core::write_file_atomic(path, text, clock); !written)
            log()->warn("failed to write prefs.json: {}", written.error().message);
    }
    if (target.local_edit)
        target.local_edit();
}

} // namespace kovex::storage
