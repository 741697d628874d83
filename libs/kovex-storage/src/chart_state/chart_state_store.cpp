// The chart-state store: lazy loading of chart_state.json, the slot operations, sync numbering,
// the equality rule, the chart page's data readers and the save taken by the writer.
#include <kovex/storage/chart_state/chart_state_store.h>

#include <kovex/core/fs_atomic.h>
#include <kovex/core/log.h>
#include <kovex/core/text.h>
#include <kovex/storage/chart_state/chart_state_writer.h>
#include <kovex/storage/paths.h>
#include <kovex/storage/stored_file.h>

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <set>

namespace kovex::storage {

namespace fs = std::filesystem;

namespace {

auto log()
{
    return core::logger("kovex_storage::chart_state");
}

// What load_checked hands to loaded_locked. The state can be used in every case: a file that does
// not read gives the default state, not an error.
struct LoadedState {
    ChartState state;
    // The file holds something the next save would lose: it did not read, lost entries, was
    // repaired or gave a key twice.
    bool keep_copy { false };
};

constexpr StoredFile chart_state_file { "chart_state.json", "kovex_storage::chart_state", "starting fresh" };

// What a read found besides the state, in the order of the text.
struct Findings {
    DroppedChartItems dropped;
    // Keys given more than once that the readers took the last value of.
    std::vector<ReadError> repeated;
};

// The two members whose values are read entry by entry, so one bad chart costs only itself. A bad
// "account" or "dock" fails the file instead, and a bad unknown member is just dropped.
bool is_chart_map(std::string_view key)
{
    return key == "canvas" || key == "dock_extra";
}

bool is_state_key(std::string_view key)
{
    return key == "account" || key == "dock" || is_chart_map(key);
}

// A chart map of a text that does not parse whole, entry by entry: an entry that does not
// parse is dropped alone, as the map's reader drops one that does not read.
ReadResult<Value> read_scanned_chart_map(
    std::string_view text, ScannedItem const& map, std::string const& key, Findings& findings)
{
    auto const entries = scan_container(text, map.value, map.value_position, 1);
    if (!entries || entries->kind != ScannedKind::Object) {
        // No object of entries: read whole, it fails the file as a map of another kind does.
        auto whole = KX_TRY(parse_scanned_member(text, map, findings.repeated));
        return std::move(whole.value).take_value();
    }
    // The entries that survive are gathered into a new object, which stands in for the map when
    // chart_state_from_json reads the assembled state.
    ObjectBuilder charts;
    for (auto const& entry : entries->items) {
        // Marks where this entry's repeats begin in the shared list. Everything from this index on
        // belongs to the entry, so it can be cut off if the entry is dropped or given the map's
        // key as a path prefix if it is kept.
        auto const first_repeat = findings.repeated.size();
        auto chart = parse_scanned_member(text, entry, findings.repeated);
        // Judged as the map's reader judges an entry, on the entry's own text (a known key given
        // twice refuses it); what it drops inside a kept entry is said by the state's reader.
        if (chart) {
            // Filled and then ignored on purpose: chart_state_from_json reads the kept entries
            // once more and reports the same items, so recording them here too would list them
            // twice.
            DroppedChartItems inside;
            if (auto record = read_chart_prefs(chart->value.root(), inside); !record)
                chart = read_failure(with_path_segment(std::move(record).error(), chart->key));
        }
        if (!chart) {
            // A repeat inside an entry that is dropped is lost with it.
            findings.repeated.resize(first_repeat);
            auto error = std::move(chart).error();
            // An entry that did not parse may carry no path, so its name is taken from the scanned
            // text. With the map's key put in front, the report still tells which chart was lost.
            if (error.path.empty())
                error.path = scanned_item_name(text, entry);
            findings.dropped.push_back(with_path_segment(std::move(error), key));
            continue;
        }
        prefix_dropped(findings.repeated, first_repeat, key);
        // Copied before the key is moved into the builder, because the repeat error below still
        // needs it.
        auto const number = chart->key;
        // A chart number given twice is noted as a repeat and not as a drop. It does not fail the
        // file, while a second "canvas" or "dock" member does.
        if (!charts.add(std::move(chart->key), std::move(chart->value).take_value()))
            findings.repeated.push_back(with_path_segment(repeated_key_error(number, entry.key_position), key));
    }
    return std::move(charts).take();
}

// The members of a text that does not parse whole, found by the scanner and parsed one by one:
// an entry of "canvas" or "dock_extra", or an unknown member, that does not parse is dropped
// alone; anything else that does not parse fails the file as before.
ReadResult<ChartState> read_scanned_state(std::string_view text, ScannedContainer const& scanned, Findings& findings)
{
    // Members that parse are put together again and then read by the normal state reader, so both
    // ways of reading apply the same rules to the content.
    ObjectBuilder root;
    for (auto const& item : scanned.items) {
        auto key = KX_TRY(scanned_key(text, item));
        std::optional<Value> value;
        // Has to be asked before the general branch: the map names also count as state keys, and
        // there a single bad chart would fail the whole file.
        if (is_chart_map(key)) {
            value = KX_TRY(read_scanned_chart_map(text, item, key, findings));
        } else if (auto member = parse_scanned_member(text, item, findings.repeated)) {
            value = std::move(member->value).take_value();
        } else if (is_state_key(key)) {
            return read_failure(std::move(member).error());
        } else {
            findings.dropped.push_back(std::move(member).error());
            continue;
        }
        // A known key given twice fails the file, and a repeated unknown key is only noted. Two
        // "dock" members therefore end in the default state, while two members of an unknown name
        // still load.
        if (!root.add(key, std::move(*value))) {
            auto repeat = repeated_key_error(key, item.key_position);
            if (is_state_key(key))
                return read_failure(std::move(repeat));
            findings.repeated.push_back(std::move(repeat));
        }
    }
    return chart_state_from_json(std::move(root).take(), &findings.dropped);
}

// The whole text; when it does not parse, its members and chart entries one by one.
ReadResult<ChartState> read_tolerantly(std::string_view text, Findings& findings)
{
    // The cheap way comes first: the scanner runs only after the parser has refused the text. If
    // the scanner finds no object to work on, the parser's own error is returned, as it describes
    // the real fault.
    auto document = parse_stored_document(text);
    if (document) {
        find_repeated_keys(document->root(), findings.repeated);
        return read_chart_state(document->root(), findings.dropped);
    }
    auto const scanned = object_to_read_past(text, document.error());
    if (!scanned)
        return read_failure(std::move(document).error());
    return read_scanned_state(text, *scanned, findings);
}

LoadedState load_checked(fs::path const& path)
{
    // Collects what went wrong during the load. Its keep_copy answer is asked for only at each
    // return, after the findings of that path have been reported, because those reports decide it.
    LoadReport report(chart_state_file);
    auto const stored = read_stored_file(path, report);
    if (!stored)
        return { default_chart_state(), report.keep_copy() };
    Findings findings;
    auto parsed = read_tolerantly(stored->text, findings);
    if (!parsed) {
        report.parse_failed(parsed.error(), stored->text);
        return { default_chart_state(), report.keep_copy() };
    }
    if (stored->repaired_at)
        report.repaired_utf8(*stored->repaired_at);
    for (auto const& item : findings.dropped)
        report.dropped("entry", item);
    // A repeat the readers refused is already a dropped entry.
    std::set<std::pair<std::size_t, std::size_t>> refused;
    for (auto const& item : findings.dropped)
        if (item.kind == ReadErrorKind::RepeatedKey && item.position)
            refused.emplace(item.position->line, item.position->column);
    std::erase_if(findings.repeated, [&](ReadError const& repeat) {
        return repeat.position && refused.contains({ repeat.position->line, repeat.position->column });
    });
    for (auto const& repeat : findings.repeated)
        report.repeated(repeat);
    return { std::move(*parsed), report.keep_copy() };
}

// Without a path the result is the default state with nothing to keep aside. Sync numbers are put
// in order on every load, so later code can count on them being unique and in range even after a
// file was edited by hand. That correction alone requests no save.
LoadedState load_from(std::optional<fs::path> const& path)
{
    auto loaded = path ? load_checked(*path) : LoadedState { default_chart_state() };
    normalize_chart_sync_numbers(loaded.state);
    return loaded;
}

// A template so that one lookup serves const and mutable states: the return type follows the
// constness of the argument. The dock always exists, but an extra or canvas chart that was never
// stored gives null. No entry is created here.
template<typename State>
auto stored_prefs(State& state, ChartSlot slot) -> decltype(&state.dock)
{
    switch (slot.kind) {
    case ChartSlotKind::Dock: return &state.dock;
    case ChartSlotKind::DockExtra: {
        auto const found = state.dock_extra.find(slot.number);
        return found == state.dock_extra.end() ? nullptr : &found->second;
    }
    case ChartSlotKind::Canvas: {
        auto const found = state.canvas.find(slot.number);
        return found == state.canvas.end() ? nullptr : &found->second;
    }
    }
    return nullptr;
}

bool retain_entries(std::map<std::uint64_t, ChartPrefs>& map, std::span<std::uint64_t const> open)
{
    // Duplicates in the list collapse in the set, and numbers without an entry add nothing. With
    // entries 1, 2, 3 and the list 2, 2, 9 only entry 2 stays and the result is true. An empty
    // list removes every entry.
    std::set<std::uint64_t> const kept(open.begin(), open.end());
    auto const before = map.size();
    std::erase_if(map, [&](auto const& entry) { return !kept.contains(entry.first); });
    return map.size() != before;
}

// Null, arrays and objects are refused, so a script's inputs and props hold only plain values.
bool is_scalar(Value const& value)
{
    return value.is_boolean() || value.is_number() || value.is_string();
}

// The entries of an object that `keep` accepts, in document order, at most the first 256.
template<typename Keep>
ChartValueMap page_map(Value const* value, Keep keep)
{
    ChartValueMap map;
    if (!value || !value->is_object())
        return map;
    for (auto const& [key, member] : value->items()) {
        // Counts accepted entries only: members that were refused or have an empty key do not use
        // up the limit.
        if (map.size() == MAX_PAGE_MAP_ENTRIES)
            break;
        if (!key.empty() && keep(member))
            map.emplace(key, member);
    }
    return map;
}

// The first `limit` characters of valid UTF-8 text.
std::string first_characters(std::string_view text, std::size_t limit)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted, so the cut falls
        // just before a lead byte and never splits a character. For "aéb" (four bytes) and a limit
        // of 2, the third character starts at byte 3 and the first three bytes are returned.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        if (characters == limit)
            return std::string(text.substr(0, i));
        ++characters;
    }
    return std::string(text);
}

} // namespace

std::optional<fs::path> chart_state_path()
{
    auto folder = config_dir();
    if (!folder)
        return std::nullopt;
    return *folder / "chart_state.json";
}

ChartState read_chart_state_file(fs::path const& path)
{
    // The keep_copy answer is dropped: this reader owns no store and writes nothing back.
    return load_from(path).state;
}

// ---- Operations on a given state ----------------------------------------------------------------

ChartPrefs chart_prefs_for_slot(ChartState const& state, ChartSlot slot)
{
    // Returns a copy, and a chart without an entry reads as the defaults. Reading therefore never
    // adds a chart to the state.
    if (auto const* prefs = stored_prefs(state, slot))
        return *prefs;
    return default_chart_prefs();
}

bool set_chart_prefs_for_slot(ChartState& state, ChartSlot slot, ChartPrefs prefs)
{
    // try_emplace leaves an existing entry alone and otherwise adds a default one, so there is
    // always a stored value to compare with and assign to.
    ChartPrefs* stored = &state.dock;
    if (slot.kind == ChartSlotKind::DockExtra)
        stored = &state.dock_extra.try_emplace(slot.number, default_chart_prefs()).first->second;
    else if (slot.kind == ChartSlotKind::Canvas)
        stored = &state.canvas.try_emplace(slot.number, default_chart_prefs()).first->second;
    // A missing sync number means "keep the present one", so an edit cannot clear the number by
    // leaving it empty. This must come before the comparison, or the missing number alone would
    // count as a change.
    if (!prefs.slot)
        prefs.slot = stored->slot;
    if (chart_prefs_eq(prefs, *stored))
        return false;
    *stored = std::move(prefs);
    // The new value may bring a number that another chart holds. The chart that comes first in
    // walk order keeps it and the other gets the lowest free one, so an edit here can change the
    // number of a different chart.
    normalize_chart_sync_numbers(state);
    return true;
}

// Two passes: the first keeps valid numbers and clears the rest, the second fills the gaps. With
// 2, none, 2, 0 in walk order, the first chart keeps 2 and the later 2 and the 0 are cleared; the
// charts then hold 2, 1, 3, 4, given that many numbers. Filling must wait for the first pass, or a
// chart could be given a number that a later one rightly holds.
void normalize_chart_sync_numbers(ChartState& state)
{
    // One element more than the highest number, so a sync number is its own index and element 0
    // stays unused.
    std::array<bool, MAX_CHART_SYNC_NUMBER + 1> used {};
    std::size_t used_count = 0;
    for_each_chart_in_walk_order(state, [&](ChartSlot, ChartPrefs& prefs) {
        if (!prefs.slot)
            return;
        auto const number = *prefs.slot;
        // The range test has to stand before the array access, as a number read from the file may
        // lie beyond the array's end.
        if (number == 0 || number > MAX_CHART_SYNC_NUMBER || used[number]) {
            prefs.slot.reset();
            return;
        }
        used[number] = true;
        ++used_count;
    });
    std::uint8_t next_free = 1;
    for_each_chart_in_walk_order(state, [&](ChartSlot, ChartPrefs& prefs) {
        // Once all numbers are taken, the remaining charts stay without one, which
        // chart_slot_unsynced reports. The count also bounds the search below: with no free
        // element, that loop would run off the end of the array.
        if (prefs.slot || used_count == MAX_CHART_SYNC_NUMBER)
            return;
        // The search never has to go back, because everything below next_free is already in use.
        while (used[next_free])
            ++next_free;
        prefs.slot = next_free;
        used[next_free] = true;
        ++used_count;
    });
}

ChartPrefs& chart_cell_prefs_mut(ChartPrefs& prefs, std::size_t cell)
{
    // Cell 0 is the chart itself and the further cells live in its list, so cell n is element n -
    // 1. Asking for cell 3 on a chart without cells adds three default ones and returns the last,
    // if MAX_CELLS allows it. A cell number past the limit gives the last permitted cell.
    if (cell == 0)
        return prefs;
    auto const index = std::min(cell, MAX_CELLS - 1);
    while (prefs.cells.size() < index)
        prefs.cells.push_back(default_chart_prefs());
    return prefs.cells[index - 1];
}

// ---- Comparisons and page data ------------------------------------------------------------------

bool chart_prefs_eq(ChartPrefs const& left, ChartPrefs const& right)
{
    // Decides whether an edit is stored and saved at all, so a field left out here could change
    // without being kept. The sync number counts too, and cells are compared by this same
    // function.
    return left.symbol == right.symbol && left.interval == right.interval && left.style == right.style
        && left.layout == right.layout && left.zazo == right.zazo && left.appearance == right.appearance
        && chart_scripts_equal(left.scripts, right.scripts) && chart_indicators_equal(left.indicators, right.indicators)
        && left.unlinked == right.unlinked && std::ranges::equal(left.cells, right.cells, chart_prefs_eq)
        && left.slot == right.slot;
}

bool chart_scripts_equal(std::vector<ChartScript> const& left, std::vector<ChartScript> const& right)
{
    // Compares in order and includes the length: the same scripts in another order are a change.
    return std::ranges::equal(left, right, [](ChartScript const& a, ChartScript const& b) {
        return a.hidden == b.hidden && a.name == b.name && a.script == b.script && a.inputs == b.inputs
            && a.props == b.props;
    });
}

bool chart_indicators_equal(std::vector<ChartIndicator> const& left, std::vector<ChartIndicator> const& right)
{
    return std::ranges::equal(left, right, [](ChartIndicator const& a, ChartIndicator const& b) {
        return a.hidden == b.hidden && a.kind == b.kind && a.inputs == b.inputs && a.color == b.color;
    });
}

std::vector<ChartScript> read_page_chart_scripts(Value const& value)
{
    std::vector<ChartScript> scripts;
    if (!value.is_array())
        return scripts;
    for (auto const& element : value) {
        // The limit is on accepted scripts, so elements that do not read take no place.
        if (scripts.size() == MAX_SCRIPTS)
            break;
        if (auto script = read_page_chart_script(element))
            scripts.push_back(std::move(*script));
    }
    return scripts;
}

// Only the script text is required. A name, map or hidden flag of the wrong type is passed over
// and leaves its default or an empty map, without refusing the script.
std::optional<ChartScript> read_page_chart_script(Value const& value)
{
    if (!value.is_object())
        return std::nullopt;
    auto const* text = core::json_find(value, "script");
    if (!text || !text->is_string())
        return std::nullopt;
    auto const& script = text->get_ref<std::string const&>();
    // The text is measured in bytes and refused when too long, never cut, since half a script
    // would be useless. Trimming only detects blank text; what is stored keeps its spaces.
    if (script.size() > MAX_SCRIPT_CHARS || core::trim(script).empty())
        return std::nullopt;
    ChartScript result;
    result.script = script;
    // Unlike the script, a long name is shortened, and its limit counts characters instead of
    // bytes.
    if (auto const* name = core::json_find(value, "name"); name && name->is_string())
        result.name = first_characters(name->get_ref<std::string const&>(), MAX_NAME_CHARS);
    result.inputs = page_map(core::json_find(value, "inputs"), is_scalar);
    result.props = page_map(core::json_find(value, "props"), is_scalar);
    if (auto const* hidden = core::json_find(value, "hidden"); hidden && hidden->is_boolean())
        result.hidden = hidden->get<bool>();
    return result;
}

ChartValueMap json_object_to_ordered_map(Value const& value)
{
    // Wider than the rule for script inputs: arrays and objects are kept and only null members are
    // left out. The entry limit and the skipping of empty keys are the same, and a value that is
    // no object gives an empty map.
    return page_map(&value, [](Value const& member) { return !member.is_null(); });
}

std::optional<std::string> find_saved_account(
    std::span<core::Account const> accounts, std::optional<std::string> const& saved_id)
{
    // The saved id counts only while an account in the list still has it. Accounts without an id
    // never match.
    if (!saved_id)
        return std::nullopt;
    for (auto const& account : accounts)
        if (account.id && *account.id == *saved_id)
            return account.id;
    return std::nullopt;
}

// ---- The store ----------------------------------------------------------------------------------

ChartStateStore::ChartStateStore(ChartStateStoreOptions options)
    : m_options(std::move(options))
{
    // The clock is checked here because write_current_state dereferences it without a test.
    core::expect_clock(m_options.clock, "ChartStateStore");
}

// The caller must hold m_lock. The first call reads the file under that lock, and later calls
// return the state in memory, so changes made to the file from outside after that are not seen.
ChartState& ChartStateStore::loaded_locked()
{
    if (!m_state) {
        auto const path = m_options.file_path ? m_options.file_path() : std::nullopt;
        auto loaded = load_from(path);
        m_state = std::move(loaded.state);
        // Remembers which file needs a copy before its first replacement; write_current_state acts
        // on it.
        if (loaded.keep_copy)
            m_unreadable_file = path;
    }
    return *m_state;
}

// Callers release m_lock first. A handler that saves at once on the same thread ends in
// write_current_state, which takes that lock itself.
void ChartStateStore::request_save()
{
    if (m_options.request_save)
        m_options.request_save();
}

// Neither compares nor requests a save, so a caller that changes the state here has to see to
// saving. The operation runs under m_lock and must not call the store's other methods or keep the
// reference.
void ChartStateStore::with_state_locked(std::function<void(ChartState&)> const& operation)
{
    std::lock_guard const hold(m_lock);
    operation(loaded_locked());
}

ChartPrefs ChartStateStore::chart_prefs(ChartSlot slot)
{
    std::lock_guard const hold(m_lock);
    return chart_prefs_for_slot(loaded_locked(), slot);
}

bool ChartStateStore::update_chart_prefs(ChartSlot slot, std::function<void(ChartPrefs&)> const& edit)
{
    bool changed = false;
    {
        std::lock_guard const hold(m_lock);
        auto& state = loaded_locked();
        // The edit works on a copy, so one that throws leaves the stored state as it was. It runs
        // under m_lock and must not call back into the store.
        auto prefs = chart_prefs_for_slot(state, slot);
        edit(prefs);
        changed = set_chart_prefs_for_slot(state, slot, std::move(prefs));
    }
    if (changed)
        request_save();
    return changed;
}

void ChartStateStore::retain_charts(ChartMap ChartState::*charts, std::span<std::uint64_t const> open)
{
    bool changed = false;
    {
        std::lock_guard const hold(m_lock);
        auto& state = loaded_locked();
        // Removing a chart frees its number, hence the renumbering: when all numbers were taken, a
        // chart without one now receives it.
        changed = retain_entries(state.*charts, open);
        if (changed)
            normalize_chart_sync_numbers(state);
    }
    if (changed)
        request_save();
}

void ChartStateStore::retain_dock_extra_charts(std::span<std::uint64_t const> open_instances)
{
    retain_charts(&ChartState::dock_extra, open_instances);
}

void ChartStateStore::retain_canvas_charts(std::span<std::uint64_t const> open_windows)
{
    retain_charts(&ChartState::canvas, open_windows);
}

bool ChartStateStore::replace_dock_charts(ChartPrefs dock, std::map<std::uint64_t, ChartPrefs> dock_extra)
{
    bool changed = false;
    {
        std::lock_guard const hold(m_lock);
        auto& state = loaded_locked();
        // Copies, not references: they supply the old numbers and serve for the comparison after
        // both members have been replaced.
        auto const old_dock = state.dock;
        auto const old_extra = state.dock_extra;
        // Sync numbers stay with the stored charts, and whatever the caller put there is
        // overwritten. An instance that is new starts without a number and gets a free one below;
        // an instance that is not passed in is gone.
        dock.slot = old_dock.slot;
        for (auto& [instance, prefs] : dock_extra) {
            auto const current = old_extra.find(instance);
            prefs.slot = current == old_extra.end() ? std::nullopt : current->second.slot;
        }
        state.dock = std::move(dock);
        state.dock_extra = std::move(dock_extra);
        normalize_chart_sync_numbers(state);
        // Compared after renumbering, so a change that affects only the numbers is also saved.
        changed = !chart_prefs_eq(state.dock, old_dock)
            || !std::ranges::equal(state.dock_extra, old_extra,
                [](auto const& a, auto const& b) { return a.first == b.first && chart_prefs_eq(a.second, b.second); });
    }
    if (changed)
        request_save();
    return changed;
}

bool ChartStateStore::chart_slot_unsynced(ChartSlot slot)
{
    std::lock_guard const hold(m_lock);
    auto const* prefs = stored_prefs(loaded_locked(), slot);
    // False for a chart that has no entry yet: only a stored chart that got no number counts as
    // unsynced.
    return prefs && !prefs->slot;
}

void ChartStateStore::switch_chart_state_account(std::string_view account_id)
{
    bool changed = false;
    {
        std::lock_guard const hold(m_lock);
        auto& state = loaded_locked();
        // Switching to the account already saved requests no write. The charts themselves are not
        // touched by a switch.
        changed = !state.account || *state.account != account_id;
        state.account = std::string(account_id);
    }
    if (changed)
        request_save();
}

std::optional<std::string> ChartStateStore::saved_chart_account()
{
    std::lock_guard const hold(m_lock);
    return loaded_locked().account;
}

std::optional<ChartState> ChartStateStore::copy_if_loaded()
{
    std::lock_guard const hold(m_lock);
    // Reads m_state directly and not through loaded_locked, so asking never loads the file; before
    // the first use the answer is empty.
    return m_state;
}

void ChartStateStore::save_now()
{
    // Runs only after a successful write and with neither lock held, so the callback may use the
    // store.
    if (write_current_state() && m_options.local_edit)
        m_options.local_edit();
}

bool ChartStateStore::write_current_state()
{
    // The copy is taken inside the write lock, so writes from several threads land in the order
    // of their copies and the last one on disk is the newest state.
    std::lock_guard const writing(m_write_lock);
    std::optional<ChartState> copy;
    std::optional<fs::path> unreadable_file;
    {
        // m_lock is held just for the copy, so edits go on while the disk is busy. The order is
        // m_write_lock first, then m_lock; taking them the other way round elsewhere could
        // deadlock.
        std::lock_guard const hold(m_lock);
        copy = m_state;
        unreadable_file = m_unreadable_file;
    }
    // Nothing was loaded, so nothing can have changed and the file is left alone.
    if (!copy)
        return false;
    // Asked again for each write, as the answer may differ from the one at load time. Only the
    // very file that failed to load is set aside.
    auto const path = m_options.file_path ? m_options.file_path() : std::nullopt;
    if (!path)
        return false;
    // The file that failed to load is kept aside before anything replaces it; when that cannot
    // be done the file is left as it is and the state lives in memory only.
    if (unreadable_file && *unreadable_file == *path) {
        if (!core::set_aside_unreadable_file(*path, *m_options.clock)) {
            log()->warn("chart_state.json is not replaced: its unreadable content could not be kept aside");
            return false;
        }
        std::lock_guard const hold(m_lock);
        // Cleared as soon as the copy is kept, even if the write below fails, so a later save does
        // not set the file aside a second time.
        m_unreadable_file.reset();
    }
    // A failure is logged and the state stays in memory; the next save writes it whole.
    if (auto written = write_chart_state_file(*path, *copy, *m_options.clock); !written) {
        log()->warn("failed to write chart_state.json: {}", written.error().message);
        return false;
    }
    return true;
}

// From here on, free functions that pass the call to the given store; locking and save requests
// are the store's.
ChartPrefs chart_prefs_from_store(ChartSlot slot, ChartStateStore& store)
{
    return store.chart_prefs(slot);
}

bool update_chart_prefs(ChartSlot slot, std::function<void(ChartPrefs&)> const& edit, ChartStateStore& store)
{
    return store.update_chart_prefs(slot, edit);
}

void retain_dock_extra_charts(std::span<std::uint64_t const> open_instances, ChartStateStore& store)
{
    store.retain_dock_extra_charts(open_instances);
}

void retain_canvas_charts(std::span<std::uint64_t const> open_windows, ChartStateStore& store)
{
    store.retain_canvas_charts(open_windows);
}

bool replace_dock_charts(ChartPrefs dock, std::map<std::uint64_t, ChartPrefs> dock_extra, ChartStateStore& store)
{
    return store.replace_dock_charts(std::move(dock), std::move(dock_extra));
}

bool chart_slot_unsynced(ChartSlot slot, ChartStateStore& store)
{
    return store.chart_slot_unsynced(slot);
}

void switch_chart_state_account(std::string_view account_id, ChartStateStore& store)
{
    store.switch_chart_state_account(account_id);
}

std::optional<std::string> saved_chart_account(ChartStateStore& store)
{
    return store.saved_chart_account();
}

} // namespace kovex::storage
