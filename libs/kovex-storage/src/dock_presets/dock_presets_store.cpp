// The dock presets store: the file life cycle, the list operations with their rules and
// messages, identifiers, list order and the cloud-sync entry points.
#include <kovex/storage/dock_presets/dock_presets_store.h>

#include <kovex/core/fs_atomic.h>
#include <kovex/core/log.h>
#include <kovex/core/text.h>
#include <kovex/storage/cloud_sync/cloud_sync.h>
#include <kovex/storage/cloud_sync/cloud_sync_payloads.h>
#include <kovex/storage/paths.h>
#include <kovex/storage/stored_file.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace kovex::storage {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view file_name = "dock_presets.json";
constexpr std::string_view sync_key_prefix = "preset-";

auto log()
{
    return core::logger("kovex_storage::dock_presets");
}

// None when neither XDG_CONFIG_HOME nor HOME gives an absolute folder. With only HOME=/home/u set,
// the path is /home/u/.config/kovex-terminal/dock_presets.json.
std::optional<fs::path> presets_path()
{
    auto dir = config_dir();
    if (!dir)
        return std::nullopt;
    return *dir / file_name;
}

// What load_checked hands back. The public loader takes only the presets, the writer only
// keep_copy.
struct LoadedPresets {
    std::vector<DockPreset> presets;
    // The file holds something a save would lose: it did not read, presets were dropped, it
    // was repaired or gave a key twice.
    bool keep_copy { false };
};

constexpr StoredFile presets_file { file_name, "kovex_storage::dock_presets", "loading no presets" };

// The elements of "presets", each parsed, or why one does not parse.
using PresetElements = std::vector<ReadResult<Value>>;

// What a reading found besides the elements: keys given twice, and members other than
// "presets" that do not parse (a save would lose them, so they are reported as dropped).
struct Findings {
    std::vector<ReadError> repeats;
    std::vector<ReadError> dropped;
};

// The elements of a text that does not parse whole, found by the scanner and parsed one by
// one, so that an element that does not parse is dropped alone as one that does not read is.
// None when the text holds no object with a "presets" array the scanner can follow.
std::optional<ReadResult<PresetElements>> scanned_presets(
    std::string_view text, ReadError const& error, Findings& findings)
{
    auto& repeats = findings.repeats;
    auto const root = object_to_read_past(text, error);
    if (!root)
        return std::nullopt;
    ScannedItem const* presets = nullptr;
    // The loop goes on after "presets" is found: a second "presets" must be noticed, and the other
    // members are parsed so that the ones a save would lose get reported.
    for (auto const& item : root->items) {
        auto key = scanned_key(text, item);
        // A key that cannot be read might be "presets" itself, so the recovery gives up here and
        // read_elements falls back to the error of the whole document.
        if (!key)
            return std::nullopt;
        if (*key != "presets") {
            if (auto member = parse_scanned_member(text, item, repeats); !member)
                findings.dropped.push_back(std::move(member).error());
            continue;
        }
        // Two "presets" arrays leave no way to tell which one counts. This is a failure inside the
        // optional, not an empty optional, so read_elements returns this error in place of the
        // parse error it started from.
        if (presets)
            return read_failure(repeated_key_error(*key, item.key_position));
        presets = &item;
    }
    // An object without "presets" is an empty list, not a failure, so its other members can still
    // be reported.
    if (!presets)
        return PresetElements {};
    auto const elements = scan_container(text, presets->value, presets->value_position, 1);
    if (!elements || elements->kind != ScannedKind::Array)
        return std::nullopt;
    PresetElements parsed;
    parsed.reserve(elements->items.size());
    for (std::size_t i = 0; i < elements->items.size(); ++i) {
        auto element = parse_scanned_value(text, elements->items[i]);
        if (!element) {
            // The failure takes the element's place in the list, so positions stay those of the
            // file and load_checked can name the right one: a broken third element is reported as
            // "preset 2".
            parsed.emplace_back(tl::unexpect, std::move(element).error());
            continue;
        }
        // The list may already hold repeats from other members or earlier elements. This marks
        // where the ones of this element begin, so that the "presets[i]" prefix is asked for on
        // those alone.
        auto const first_repeat = repeats.size();
        find_repeated_keys(element->root(), repeats);
        prefix_dropped(repeats, first_repeat, "presets[" + std::to_string(i) + "]");
        // Taken last, because the search for repeated keys above still needs the element's root.
        parsed.push_back(std::move(*element).take_value());
    }
    return parsed;
}

// The elements of the text: parsed whole, or, when it does not parse, one by one.
ReadResult<PresetElements> read_elements(std::string_view text, Findings& findings)
{
    auto document = parse_stored_document(text);
    if (!document) {
        // The scanner is tried only once the whole text has failed to parse. When it has no
        // answer, the first parse error is the one returned.
        if (auto scanned = scanned_presets(text, document.error(), findings))
            return std::move(*scanned);
        return read_failure(std::move(document).error());
    }
    find_repeated_keys(document->root(), findings.repeats);
    auto file = KX_TRY(read_presets_root(document->root()));
    PresetElements elements;
    elements.reserve(file.presets.size());
    for (auto& element : file.presets)
        elements.push_back(std::move(element));
    return elements;
}

// Reads in stages: the file's text, its elements, each preset, then list order and unique
// identifiers. Every stage tells the same report what it could not keep, and each return takes
// keep_copy from that report, so the writer learns of a loss wherever it happened.
LoadedPresets load_checked(fs::path const& path, Warnings warnings)
{
    LoadReport report(presets_file, warnings);
    // With no text the list is empty, yet keep_copy still comes from the report that
    // read_stored_file was given. An empty list alone does not tell the writer whether the file
    // may be replaced.
    auto const stored = read_stored_file(path, report);
    if (!stored)
        return { {}, report.keep_copy() };
    Findings findings;
    auto elements = read_elements(stored->text, findings);
    if (!elements) {
        report.parse_failed(elements.error(), stored->text);
        return { {}, report.keep_copy() };
    }
    if (stored->repaired_at)
        report.repaired_utf8(*stored->repaired_at);
    LoadedPresets loaded;
    for (std::size_t i = 0; i < elements->size(); ++i) {
        // An element that did not parse passes its error straight through and-then, without a call
        // to read_dock_preset. Both kinds of failure therefore end in the same report line, and
        // only that element is lost.
        auto preset = (*elements)[i].and_then(read_dock_preset);
        if (!preset) {
            report.dropped("preset " + std::to_string(i), preset.error());
            continue;
        }
        loaded.presets.push_back(std::move(*preset));
    }
    for (auto const& member : findings.dropped)
        report.dropped("member", member);
    for (auto const& repeat : findings.repeats)
        report.repeated(repeat);
    // Must come before the removal of duplicates, since list order decides which one stays. If the
    // file gives one identifier with created 200 and then with created 100, the preset from 100 is
    // kept.
    sort_dock_presets(loaded.presets);
    // Of several presets with one identifier, the first in list order stays.
    std::unordered_set<std::string> ids;
    std::vector<DockPreset> unique;
    unique.reserve(loaded.presets.size());
    for (auto& preset : loaded.presets) {
        // The set keeps its own copy of the identifier, so the preset can be moved away
        // afterwards. In the other branch nothing has been moved, and the message can still read
        // the identifier.
        if (ids.insert(preset.id).second)
            unique.push_back(std::move(preset));
        else
            report.left_out("a second preset with the id \"" + preset.id + "\"");
    }
    loaded.presets = std::move(unique);
    // Read only now, after the dropped, repeated and left-out entries have all been reported.
    loaded.keep_copy = report.keep_copy();
    return loaded;
}

// Counts characters rather than bytes, for the limit on name length. The two bytes C3 A9 of "é"
// count once: C3 masks to C0 and is counted, A9 masks to 80 and is not.
std::size_t scalar_count(std::string_view text)
{
    // Continuation bytes of UTF-8 do not start a character.
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }));
}

// Folds A to Z only: "Scalp" equals "SCALP", while "É" and "é" stay different. The length check
// comes first, so one index serves both texts.
bool equal_ascii_folded(std::string_view left, std::string_view right)
{
    if (left.size() != right.size())
        return false;
    auto fold = [](char byte) { return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte; };
    for (std::size_t i = 0; i < left.size(); ++i)
        if (fold(left[i]) != fold(right[i]))
            return false;
    return true;
}

// Null when no preset has the identifier. The pointer leads into the vector, so it must not be
// used after presets are added or removed.
DockPreset* find_preset(std::vector<DockPreset>& presets, std::string_view id)
{
    auto it = std::find_if(presets.begin(), presets.end(), [&](DockPreset const& preset) { return preset.id == id; });
    return it == presets.end() ? nullptr : &*it;
}

std::uint64_t random_bits()
{
    // Each thread has its own generator, seeded once on its first call, so calls from several
    // threads share no state and need no lock.
    thread_local std::mt19937_64 generator = [] {
        std::random_device device;
        std::seed_seq seed { device(), device(), device(), device(), device(), device(), device(), device() };
        return std::mt19937_64(seed);
    }();
    return generator();
}

} // namespace

// Turns an error into the text shown to the user. Only a duplicate name uses error.name, and the
// limits come from the same constants the checks use, so text and rule cannot drift apart.
std::string fmt_preset_error(PresetError const& error)
{
    switch (error.kind) {
    case PresetErrorKind::EmptyName: return "Give the preset a name.";
    case PresetErrorKind::NameTooLong:
        return "Preset names can be up to " + std::to_string(max_preset_name_chars) + " characters.";
    case PresetErrorKind::DuplicateName:
        return "There's already a preset named \u201C" + error.name + "\u201D. Overwrite it or pick another name.";
    case PresetErrorKind::TooManyPresets:
        return "You already have " + std::to_string(max_dock_presets)
            + " presets, the most you can save. Delete one, or overwrite one with this layout.";
    case PresetErrorKind::PresetGone: return "That preset is gone (deleted on another device?).";
    case PresetErrorKind::NewerVersion: return "This preset was saved by a newer version of Kovex. Update to load it.";
    }
    // Reached only by a kind that none of the cases names; the message is then empty.
    return {};
}

std::vector<DockPreset> load_dock_presets()
{
    // Without a per-user folder the list is empty and nothing is logged.
    auto dir = config_dir();
    if (!dir)
        return {};
    return load_dock_presets(*dir);
}

std::vector<DockPreset> load_dock_presets(fs::path const& folder)
{
    return load_checked(folder / file_name, Warnings::Logged).presets;
}

// Replaces the whole file with the given list, in the given order. It does not note a local edit
// for cloud sync; save_dock_presets adds that, while apply_remote_presets calls this directly so
// that changes from elsewhere are not marked as made here.
Result<void> write_dock_presets_file(std::vector<DockPreset> const& presets, core::Clock const& clock)
{
    auto path = presets_path();
    if (!path)
        return fail("no data dir");
    std::error_code error;
    fs::create_directories(path->parent_path(), error);
    if (error)
        return fail(error.message());
    // The full text is built before the present file is touched, so a preset that cannot be
    // serialized leaves the file as it was.
    std::string text;
    try {
        std::vector<Value> written;
        written.reserve(presets.size());
        for (auto const& preset : presets)
            written.push_back(dock_preset_to_json(preset));
        text = write_presets_file(written);
    } catch (std::exception const&) {
        return fail("couldn't serialize the presets");
    }
    // The store keeps no state, so the file on disk is looked at again: what does not read
    // (or lost presets on reading) is copied aside before it is replaced, and left in place
    // when the copy cannot be made.
    if (load_checked(*path, Warnings::Silent).keep_copy && !core::set_aside_unreadable_file(*path, clock))
        return fail("its unreadable content could not be kept aside");
    if (auto written = core::write_file_atomic(*path, text, clock); !written)
        return tl::unexpected(written.error());
    return {};
}

// For edits made on this device. A failed write is only logged, the caller gets no result, and the
// edit is noted for sync only once the file has been written.
void save_dock_presets(std::vector<DockPreset> const& presets, SyncChannel& channel, core::Clock const& clock)
{
    if (auto written = write_dock_presets_file(presets, clock); !written) {
        log()->warn("failed to write {}: {}", file_name, written.error().message);
        return;
    }
    note_local_edit(SyncFile::DockPresetsJson, channel);
}

// Checks for empty, then too long, then already taken, and returns the trimmed name, which is the
// form to store. own_id names the preset being renamed: its own name is skipped, so "scalp" can
// become "Scalp".
PresetResult<std::string> validate_preset_name(
    std::vector<DockPreset> const& presets, std::string_view name, std::optional<std::string_view> own_id)
{
    auto const trimmed = core::trim(name);
    if (trimmed.empty())
        return tl::unexpected(PresetError { PresetErrorKind::EmptyName });
    if (scalar_count(trimmed) > max_preset_name_chars)
        return tl::unexpected(PresetError { PresetErrorKind::NameTooLong });
    for (auto const& preset : presets) {
        if (own_id && preset.id == *own_id)
            continue;
        // The stored name is trimmed for the comparison as well, so spaces around it do not hide a
        // clash. The error carries the name as stored, not as typed.
        if (equal_ascii_folded(core::trim(preset.name), trimmed))
            return tl::unexpected(PresetError { PresetErrorKind::DuplicateName, preset.name });
    }
    return std::string(trimmed);
}

// The list changes only after every check has passed. The name is checked before the count, so a
// bad name in a full list is reported as a bad name.
PresetResult<std::string> create_preset(
    std::vector<DockPreset>& presets, std::string_view name, PresetContent content, std::int64_t now)
{
    auto trimmed = KX_TRY(validate_preset_name(presets, name));
    if (presets.size() >= max_dock_presets)
        return tl::unexpected(PresetError { PresetErrorKind::TooManyPresets });
    auto id = new_preset_id();
    // Identifiers are random, so one already in the list is drawn again. Later lookups by
    // identifier rely on there being no second match.
    while (find_preset(presets, id))
        id = new_preset_id();
    // The identifier is copied because it is also the return value. Both times start as now, and
    // the preset goes to the end without a new sort.
    presets.push_back(DockPreset { id, std::move(trimmed), std::move(content), now, now });
    return id;
}

PresetResult<void> rename_preset(
    std::vector<DockPreset>& presets, std::string_view id, std::string_view name, std::int64_t now)
{
    // The name is checked before the preset is looked up, so an empty name for a deleted preset
    // reports the name, not the missing preset.
    auto trimmed = KX_TRY(validate_preset_name(presets, name, id));
    auto* preset = find_preset(presets, id);
    if (!preset)
        return tl::unexpected(PresetError { PresetErrorKind::PresetGone });
    // Giving the same name again, or the same name with spaces around it, leaves the time of
    // change alone.
    if (preset->name != trimmed) {
        preset->name = std::move(trimmed);
        preset->updated = now;
    }
    return {};
}

PresetResult<void> overwrite_preset_content(
    std::vector<DockPreset>& presets, std::string_view id, PresetContent content, std::int64_t now)
{
    auto* preset = find_preset(presets, id);
    if (!preset)
        return tl::unexpected(PresetError { PresetErrorKind::PresetGone });
    preset->content = std::move(content);
    // Unlike a rename, this sets the time even when the new content equals the old, as the two are
    // not compared.
    preset->updated = now;
    return {};
}

// Removes every preset with the identifier and tells whether there was one; an unknown identifier
// gives false and no change.
bool delete_preset(std::vector<DockPreset>& presets, std::string_view id)
{
    return std::erase_if(presets, [&](DockPreset const& preset) { return preset.id == id; }) > 0;
}

// Writes the low 48 bits as twelve hex digits, filled from the right with zeros in front: 0x1a2b
// gives "000000001a2b". Higher bits do not show.
std::string preset_id_from_bits(std::uint64_t bits)
{
    constexpr std::string_view digits = "0123456789abcdef";
    std::string id(12, '0');
    for (std::size_t i = 0; i < id.size(); ++i)
        id[id.size() - 1 - i] = digits[(bits >> (4 * i)) & 0xF];
    return id;
}

// The mask keeps 48 bits, four for each of the twelve digits. Nothing here checks that the
// identifier is unused; create_preset does that.
std::string new_preset_id()
{
    return preset_id_from_bits(random_bits() & ((std::uint64_t { 1 } << 48) - 1));
}

// Oldest first, with the identifier deciding between equal times. The sort is stable, so presets
// equal in both keep their order, and load_checked picks the same duplicate each time.
void sort_dock_presets(std::vector<DockPreset>& presets)
{
    std::stable_sort(presets.begin(), presets.end(), [](DockPreset const& left, DockPreset const& right) {
        if (left.created != right.created)
            return left.created < right.created;
        return left.id < right.id;
    });
}

// Instance 0 has the bare key "dock"; instance 3 has "dock:3".
std::string news_view_key(std::uint64_t instance)
{
    return instance == 0 ? std::string("dock") : "dock:" + std::to_string(instance);
}

bool is_preset_sync_key(std::string_view key)
{
    // The prefix takes 7 characters, so the bounds 8 and 39 leave 1 to 32 for the identifier.
    // "preset-" alone is refused; a key with an identifier from new_preset_id has 19.
    if (key.size() < 8 || key.size() > 39 || !key.starts_with(sync_key_prefix))
        return false;
    return std::all_of(key.begin() + sync_key_prefix.size(), key.end(), [](char byte) {
        return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
            || byte == '-' || byte == '_';
    });
}

std::map<std::string, Value> presets_sync_entries()
{
    return collect_category_payload(SyncCategory::DesktopDockPresets);
}

// All entries are read before the list is changed, so a single bad key or value fails the whole
// batch and the file stays as it was.
Result<void> apply_remote_presets(std::vector<RemotePresetEntry> const& entries, core::Clock const& clock)
{
    auto presets = load_dock_presets();
    struct Pending {
        std::string id;
        std::optional<DockPreset> preset;
    };
    std::vector<Pending> pending;
    pending.reserve(entries.size());
    for (auto const& entry : entries) {
        if (!std::string_view(entry.key).starts_with(sync_key_prefix))
            return fail("not a preset key");
        auto id = entry.key.substr(sync_key_prefix.size());
        // An entry without a value is a deletion. It is kept as a pending change without a preset,
        // so that it can cancel an earlier entry for the same identifier.
        if (!entry.value) {
            pending.push_back({ std::move(id), std::nullopt });
            continue;
        }
        auto preset = KX_TRY(read_dock_preset(*entry.value));
        // The key decides the identifier, whatever the value itself says. Otherwise the removal
        // below, which goes by the key, could miss the preset stored under it.
        preset.id = id;
        pending.push_back({ std::move(id), std::move(preset) });
    }
    // Changes apply in order, each removing every preset under its identifier and appending its
    // own: what is left is the presets under no changed identifier, then the preset of each
    // identifier's last change, in the order of those changes. Built in one pass over each.
    std::unordered_map<std::string_view, std::size_t> last_change;
    // The map's keys are views of the identifiers held in pending, so pending must not grow or
    // give up an identifier from here on. A later change overwrites the index of an earlier one.
    for (std::size_t i = 0; i < pending.size(); ++i)
        last_change.insert_or_assign(pending[i].id, i);
    std::erase_if(presets, [&](DockPreset const& preset) { return last_change.contains(preset.id); });
    // Only the last change of an identifier adds a preset. Setting "a" at index 0 and deleting it
    // at index 1 leaves index 1 in the map: index 0 does not match, index 1 has no preset, and "a"
    // is gone.
    for (std::size_t i = 0; i < pending.size(); ++i)
        if (pending[i].preset && last_change.at(pending[i].id) == i)
            presets.push_back(std::move(*pending[i].preset));
    // The changed presets were appended at the end, so the list order has to be restored before
    // writing.
    sort_dock_presets(presets);
    return write_dock_presets_file(presets, clock);
}

} // namespace kovex::storage
