// Reading, repairing and writing canvas.json.
#include <kovex/storage/workspace/canvas_layout_file.h>

#include <kovex/core/fs_atomic.h>
#include <kovex/core/log.h>
#include <kovex/core/market/outside_symbol.h>
#include <kovex/storage/cloud_sync/cloud_sync.h>
#include <kovex/storage/codec.h>
#include <kovex/storage/paths.h>
#include <kovex/storage/stored_file.h>
#include <kovex/storage/stored_record.h>
#include <kovex/storage/workspace/workspace_codecs.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <system_error>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kovex::storage {

namespace fs = std::filesystem;

namespace {

// Turns canvas.json into a CanvasLayout and back. Reading runs in a fixed order: the JSON is
// reworked so that windows this build cannot read are kept aside, the member tables read it, the
// limits are checked, repair makes the layout consistent, and the window counts are checked last.
// Windows of the active tab live in the top-level list, and several steps treat that list as the
// tab's own. A load ends in a usable layout, falling back to the default one. Saving writes the
// same member tables as text, replaces the file atomically and then reports the edit to the sync
// channel.
constexpr std::string_view file_name = "canvas.json";
constexpr std::string_view log_target = "kovex::ui::canvas";
constexpr StoredFile canvas_file { file_name, log_target, "using defaults" };

auto log()
{
    return core::logger(log_target);
}

// ---- Member codecs ---------------------------------------------------------------------------

// Any number as the nearest 32-bit float; a value that is not finite is written as null.
struct Float32Codec {
    ReadResult<float> read(Node node) const { return read_float32(node); }
    std::optional<Value> write(float value) const { return float32_value(value); }
};
inline constexpr Float32Codec stored_coordinate {};

// Never fails: an index of a colour, or none for anything else (null, 6 to 255, a fraction, a
// text, ...). Written as the index or null.
struct LinkGroupCodec {
    ReadResult<std::optional<core::LinkColor>> read(Node node) const
    {
        auto index = read_unsigned_in(node, 255, "unsigned 8-bit integer");
        // The read error is dropped here, so a bad group costs the window its link and not its
        // place in the layout.
        if (!index)
            return std::nullopt;
        return core::link_color_from_index(*index);
    }
    std::optional<Value> write(std::optional<core::LinkColor> group) const
    {
        if (!group)
            return Value(nullptr);
        return Value(static_cast<std::uint64_t>(core::link_color_index(*group)));
    }
};
inline constexpr LinkGroupCodec stored_link_group {};

// The mode as its name in workspace_mode_names. Both directions use that one table, so changing a
// name there also changes which stored files can be read.
struct WorkspaceModeCodec {
    ReadResult<core::WorkspaceMode> read(Node node) const
    {
        return read_enum(node, "WorkspaceMode", core::workspace_mode_names);
    }
    std::optional<Value> write(core::WorkspaceMode mode) const
    {
        return Value(std::string(core::enum_name(mode, core::workspace_mode_names)));
    }
};
inline constexpr WorkspaceModeCodec stored_workspace_mode {};

// Entries kept as they were read, written back only when there are any.
struct KeptWindowsCodec {
    ReadResult<std::vector<core::KeptWindow>> read(Node node) const
    {
        if (node.kind() != ValueKind::Array)
            return read_failure(node.wrong_type("an array"));
        std::vector<core::KeptWindow> kept;
        kept.reserve(node.size());
        // Entries are copied whole, with members this build does not know, so that writing them
        // back loses nothing.
        for (auto const& entry : node.value())
            kept.push_back(std::make_shared<Value const>(entry));
        return kept;
    }
    std::optional<Value> write(std::vector<core::KeptWindow> const& kept) const
    {
        if (kept.empty())
            return std::nullopt;
        auto array = Value::array();
        // An empty pointer becomes null, which keeps the array's length and avoids dereferencing
        // it.
        for (auto const& entry : kept)
            array.push_back(entry ? *entry : Value(nullptr));
        return array;
    }
};
inline constexpr KeptWindowsCodec stored_kept_windows {};

// ---- Records ---------------------------------------------------------------------------------

using core::CanvasLayout;
using core::CanvasTab;
using core::CanvasWindow;

// The kind and the rectangle are required, so an entry without one of them fails to read; this is
// the test screen_canvas_window_values uses to tell a window this build can show. The id is not
// marked required, because repair gives a new one to a window whose id is 0 or already taken.
constexpr auto window_record = stored_record<CanvasWindow>("CanvasWindow", ArrayForm::Refused,
    core::MemberTable(core::member("id", &CanvasWindow::id, stored_integer<std::uint64_t>),
        core::member("kind", &CanvasWindow::kind, required(stored_panel_kind)),
        core::member("x", &CanvasWindow::x, required(stored_coordinate)),
        core::member("y", &CanvasWindow::y, required(stored_coordinate)),
        core::member("w", &CanvasWindow::w, required(stored_coordinate)),
        core::member("h", &CanvasWindow::h, required(stored_coordinate)),
        core::member("group", &CanvasWindow::group, stored_link_group),
        core::member(
            "snap_group", &CanvasWindow::snap_group, optional_of(stored_integer<std::uint64_t>, WhenEmpty::Written))));

constexpr auto window_list = list_of(record_of(window_record));

// A tab needs a name. Its "keptWindows" is filled by keep_unreadable_windows before this table
// reads the tab, and written back with the tab on a save.
constexpr auto tab_record = stored_record<CanvasTab>("CanvasTab", ArrayForm::Refused,
    core::MemberTable(core::member("name", &CanvasTab::name, required(stored_text)),
        core::member("windows", &CanvasTab::windows, window_list),
        core::member("pan_x", &CanvasTab::pan_x, stored_coordinate),
        core::member("pan_y", &CanvasTab::pan_y, stored_coordinate),
        core::member("zoom", &CanvasTab::zoom, stored_coordinate),
        core::member("keptWindows", &CanvasTab::kept_windows, stored_kept_windows)));

// The top-level "windows" are those of the tab that "active_tab" points at; repair leaves that
// tab's own list empty. "symbols" maps a window id to its symbol, so a window whose id changes no
// longer finds its old entry.
constexpr auto layout_record = stored_record<CanvasLayout>("CanvasLayout", ArrayForm::Refused,
    core::MemberTable(core::member("windows", &CanvasLayout::windows, window_list),
        core::member("pan_x", &CanvasLayout::pan_x, stored_coordinate),
        core::member("pan_y", &CanvasLayout::pan_y, stored_coordinate),
        core::member("zoom", &CanvasLayout::zoom, stored_coordinate),
        core::member("mode", &CanvasLayout::mode, stored_workspace_mode),
        core::member("next_id", &CanvasLayout::next_id, stored_integer<std::uint64_t>),
        core::member("next_snap_group", &CanvasLayout::next_snap_group, stored_integer<std::uint64_t>),
        core::member("tabs", &CanvasLayout::tabs, list_of(record_of(tab_record))),
        core::member("active_tab", &CanvasLayout::active_tab, stored_integer<std::size_t>),
        core::member(
            "symbols", &CanvasLayout::symbols, integer_map_of<std::uint64_t>(stored_text, WhenEmpty::LeftOut))));

// Limit failures carry a path and no text position, since most are found in values already read,
// where the place in the text is gone.
ReadError limit_error(std::string path, std::string message)
{
    return ReadError { ReadErrorKind::TooLarge, std::move(message), std::move(path), std::nullopt };
}

// ---- Keeping what this build cannot show -------------------------------------------------------

// The member taken out of the object; none when it had none.
std::optional<Value> take_member(Value& object, std::string_view key)
{
    auto const found = object.find(key);
    if (found == object.end())
        return std::nullopt;
    auto value = std::move(*found);
    object.erase(found);
    return value;
}

std::optional<std::uint64_t> non_negative_integer(Value const* value)
{
    // The JSON library stores a parsed integer without a minus sign as unsigned, so this test
    // turns away negative numbers, fractions and texts, and a null pointer from a failed lookup as
    // well.
    if (!value || !value->is_number_unsigned())
        return std::nullopt;
    return value->get<std::uint64_t>();
}

} // namespace

// Sorts window entries by whether window_record can read them, keeping their order within both
// lists. The record that was read is thrown away; the JSON values go on, to be read again with the
// whole layout.
ScreenedCanvasWindows screen_canvas_window_values(std::vector<Value> values)
{
    ScreenedCanvasWindows screened;
    for (auto& value : values) {
        // Read from a copy; the value itself goes on, unchanged.
        Value const copy = value;
        if (window_record.read(Node(copy)))
            screened.readable.push_back(std::move(value));
        else
            screened.unreadable.push_back(std::move(value));
    }
    return screened;
}

namespace {

// Every tab's unreadable window entries moved into its "keptWindows", after its earlier kept
// entries were offered to its window list again (the live tab's to the top-level list); gives
// the largest id among the kept entries.
ReadResult<std::optional<std::uint64_t>> keep_unreadable_windows(Value& root)
{
    std::optional<std::uint64_t> largest_kept;
    // A root that is no object is left as it is, so that the record reader reports it.
    if (!root.is_object())
        return largest_kept;
    // Unusable values of "active_tab" count as 0 here; whether they are an error is left to the
    // record reader.
    auto const live = non_negative_integer(core::json_find(root, "active_tab")).value_or(0);
    auto top_windows = take_member(root, "windows");
    // A copy, because the original must stay intact to be put back when no live tab turns up.
    auto top_list = top_windows && top_windows->is_array() ? *top_windows : Value::array();
    bool live_tab_found = false;

    auto tabs = root.find("tabs");
    if (tabs != root.end() && tabs->is_array()) {
        auto const count = tabs->size();
        // The same clamp as in repair, so both pick the same live tab: with 3 tabs an active_tab
        // of 9 means tab 2. The test for 0 keeps count - 1 from wrapping round.
        auto const live_index = count == 0 ? 0 : std::min<std::uint64_t>(live, count - 1);
        for (std::size_t p = 0; p < count; ++p) {
            auto& tab = (*tabs)[p];
            if (!tab.is_object())
                continue;
            auto own_windows = take_member(tab, "windows");
            auto kept = take_member(tab, "keptWindows");
            auto own_list = own_windows && own_windows->is_array() ? *own_windows : Value::array();
            // A reference, so the screened list assigned through it further down lands in the
            // top-level list for the live tab and in the tab's own list for the others.
            auto& target = p == live_index ? top_list : own_list;
            // Entries kept by an earlier load are offered again behind the current windows. One
            // that this build can read becomes an ordinary window, the rest are kept once more.
            if (kept && kept->is_array())
                for (auto& entry : *kept)
                    target.push_back(std::move(entry));

            auto screened = screen_canvas_window_values(target.get<std::vector<Value>>());
            auto readable = Value::array();
            for (auto& entry : screened.readable)
                readable.push_back(std::move(entry));
            auto unreadable = Value::array();
            for (auto& entry : screened.unreadable) {
                if (auto id = non_negative_integer(core::json_find(entry, "id"))) {
                    // Checked here because kept entries stay raw JSON and check_values does not
                    // look into them. Repair adds 1 to the largest of these ids, so it must be
                    // bounded first.
                    if (*id > core::max_canvas_window_id)
                        return read_failure(limit_error("tabs[" + std::to_string(p) + "].keptWindows",
                            "window id " + std::to_string(*id) + " is beyond "
                                + std::to_string(core::max_canvas_window_id)));
                    largest_kept = std::max(largest_kept.value_or(0), *id);
                }
                auto const* kind = core::json_find(entry, "kind");
                log()->warn(
                    "canvas.json: keeping a window this build can't show ({})", kind ? write_compact(*kind) : "");
                unreadable.push_back(std::move(entry));
            }
            target = std::move(readable);

            if (p == live_index) {
                live_tab_found = true;
                // The live tab's own list goes back as it came. Repair later moves its windows
                // behind the top-level ones.
                if (own_windows)
                    tab["windows"] = std::move(*own_windows);
            } else {
                tab["windows"] = std::move(own_list);
            }
            // The old member was taken out above, so an entry that became readable is not left in
            // both lists, and a tab with nothing to keep has no such member.
            if (!unreadable.empty())
                tab["keptWindows"] = std::move(unreadable);
        }
    }
    // With a live tab the top-level list is the rebuilt one, even if the file had none. Without
    // one, the original value goes back untouched, whatever its type, and the record reader judges
    // it.
    if (live_tab_found)
        root["windows"] = std::move(top_list);
    else if (top_windows)
        root["windows"] = std::move(*top_windows);
    return largest_kept;
}

// ---- Limits of a text from outside -------------------------------------------------------------

bool within_canvas(float value)
{
    // A NaN fails this comparison and so counts as outside.
    return std::abs(value) <= core::max_canvas_coordinate;
}

// The path names the list in the error, as in "tabs[1].windows[4].id". The first window beyond a
// limit ends the check and refuses the whole layout.
ReadResult<void> check_windows(std::vector<CanvasWindow> const& windows, std::string const& path)
{
    for (std::size_t i = 0; i < windows.size(); ++i) {
        auto const& window = windows[i];
        auto const at = path + "[" + std::to_string(i) + "]";
        if (window.id > core::max_canvas_window_id)
            return read_failure(limit_error(at + ".id",
                "window id " + std::to_string(window.id) + " is beyond " + std::to_string(core::max_canvas_window_id)));
        for (auto const value : { window.x, window.y, window.w, window.h })
            if (!within_canvas(value))
                return read_failure(limit_error(at, "a position or size beyond the canvas"));
    }
    return {};
}

// Numbers that later arithmetic must not overflow, checked before the repair works with them.
ReadResult<void> check_values(CanvasLayout const& layout)
{
    if (layout.tabs.size() > core::max_canvas_tabs)
        return read_failure(limit_error(
            "tabs", std::to_string(layout.tabs.size()) + " tabs, more than " + std::to_string(core::max_canvas_tabs)));
    // Repair counts new ids upwards from next_id, so a value near the top of the 64-bit range
    // would wrap to ids already in use.
    if (layout.next_id > core::max_canvas_window_id)
        return read_failure(limit_error(
            "next_id", std::to_string(layout.next_id) + " is beyond " + std::to_string(core::max_canvas_window_id)));
    if (!within_canvas(layout.pan_x) || !within_canvas(layout.pan_y))
        return read_failure(limit_error("pan_x", "a pan beyond the canvas"));
    KX_TRY(check_windows(layout.windows, "windows"));
    for (std::size_t i = 0; i < layout.tabs.size(); ++i) {
        auto const& tab = layout.tabs[i];
        auto const at = "tabs[" + std::to_string(i) + "]";
        if (!within_canvas(tab.pan_x) || !within_canvas(tab.pan_y))
            return read_failure(limit_error(at, "a pan beyond the canvas"));
        KX_TRY(check_windows(tab.windows, at + ".windows"));
    }
    return {};
}

// Each tab's windows and kept entries, counted once the live tab's are gathered.
ReadResult<void> check_counts(CanvasLayout const& layout)
{
    for (std::size_t i = 0; i < layout.tabs.size(); ++i) {
        auto const& tab = layout.tabs[i];
        // After repair the live tab's windows are in the top-level list, so they are counted from
        // there: 5 top-level windows and 2 kept entries make 7 for that tab. Before repair,
        // windows still in the tab's own list would be missed.
        auto const entries
            = (i == layout.active_tab ? layout.windows.size() : tab.windows.size()) + tab.kept_windows.size();
        if (entries > core::max_canvas_tab_windows)
            return read_failure(limit_error("tabs[" + std::to_string(i) + "]",
                std::to_string(entries) + " windows, more than " + std::to_string(core::max_canvas_tab_windows)));
    }
    return {};
}

// ---- Repair ------------------------------------------------------------------------------------

void repair(CanvasLayout& layout, std::optional<std::uint64_t> largest_kept, float font_scale)
{
    // New ids must stay clear of kept windows, which may become readable in a later build: with
    // next_id 7 and kept ids 12 and 40, next_id becomes 41.
    if (largest_kept)
        layout.next_id = std::max(layout.next_id, *largest_kept + 1);
    layout.zoom = core::clamp_canvas_zoom(layout.zoom);
    // There must be at least one tab before the next step, where size() - 1 would wrap on an empty
    // list and the index would reach outside it.
    if (layout.tabs.empty())
        layout.tabs.push_back(CanvasTab { core::default_canvas_tab_name({}), {}, 0, 0, 1.0F, {} });
    layout.active_tab = std::min(layout.active_tab, layout.tabs.size() - 1);
    auto& live = layout.tabs[layout.active_tab];
    // Gathered before pointers to the windows are taken below, since growing the list could move
    // its elements.
    std::move(live.windows.begin(), live.windows.end(), std::back_inserter(layout.windows));
    live.windows.clear();

    for (auto& tab : layout.tabs) {
        // A name that cleaning rejects is replaced by a default one first, so the cleaning below
        // has something to work on; if that gives nothing either, the name stays.
        if (!core::clean_tab_name(tab.name))
            tab.name = core::default_canvas_tab_name(layout.tabs);
        tab.name = core::clean_tab_name(tab.name).value_or(tab.name);
        tab.zoom = core::clamp_canvas_zoom(tab.zoom);
    }

    // Pointers into the lists, top-level windows first. That order decides who keeps a shared id:
    // the live tab's window wins over one in another tab. The lists must not grow or shrink while
    // these are in use.
    std::vector<CanvasWindow*> windows;
    for (auto& window : layout.windows)
        windows.push_back(&window);
    for (auto& tab : layout.tabs)
        for (auto& window : tab.windows)
            windows.push_back(&window);

    // Starting from the largest number in use means a fresh id cannot meet one that a later window
    // in the list already has.
    auto base = layout.next_id;
    for (auto const* window : windows)
        base = std::max(base, window->id);
    auto next = base;
    std::unordered_set<std::uint64_t> seen;
    seen.reserve(windows.size());
    for (auto* window : windows) {
        core::apply_min_window_size(*window, font_scale);
        if (window->group && !core::panel_kind_linkable(window->kind))
            window->group.reset();
        // Id 0 means no id. The first window with an id keeps it, later ones get new numbers: with
        // next_id 5 and ids 3, 3 and 0, base is 5, the windows end as 3, 6 and 7, and next_id
        // becomes 8.
        if (window->id == 0 || !seen.insert(window->id).second) {
            window->id = ++next;
            seen.insert(window->id);
        }
    }
    layout.next_id = next + 1;

    std::erase_if(layout.symbols, [&](auto const& entry) { return !seen.contains(entry.first); });
    // The windows' symbols pass the rule every outside symbol passes (the file may come from
    // cloud sync): one that is no symbol is dropped and its window starts without one.
    for (auto entry = layout.symbols.begin(); entry != layout.symbols.end();) {
        if (auto symbol = core::normalize_outside_symbol(entry->second)) {
            entry->second = std::move(*symbol);
            ++entry;
        } else {
            entry = layout.symbols.erase(entry);
        }
    }
}

// The order matters. The size is checked before parsing, unreadable windows are set apart before
// the record is read, numbers are bounded before repair calculates with them, and windows are
// counted after repair has gathered the live tab's.
ReadResult<CanvasLayout> read_canvas_layout(std::string_view text, float font_scale)
{
    if (text.size() > max_stored_file_bytes)
        return read_failure(limit_error({}, "more than " + std::to_string(max_stored_file_bytes) + " bytes"));
    auto document = KX_TRY(parse_stored_document(text));
    auto root = std::move(document).take_value();
    auto const largest_kept = KX_TRY(keep_unreadable_windows(root));
    auto layout = KX_TRY(layout_record.read(Node(root)));
    KX_TRY(check_values(layout));
    repair(layout, largest_kept, font_scale);
    KX_TRY(check_counts(layout));
    return layout;
}

std::optional<fs::path> canvas_path()
{
    auto dir = config_dir();
    if (!dir)
        return std::nullopt;
    return *dir / file_name;
}

} // namespace

// Reads a text without touching the file and gives the error as plain text. The limits and repairs
// are the same as for a load from disk.
Result<core::CanvasLayout> parse_canvas_layout(std::string_view text, float font_scale)
{
    auto layout = read_canvas_layout(text, font_scale);
    if (!layout)
        return fail(layout.error().to_string());
    return std::move(*layout);
}

std::string canvas_layout_text(core::CanvasLayout const& layout)
{
    return write_indented(layout_record.value(layout));
}

// Does not report failure to the caller: without a configuration folder, a readable file or a
// valid layout, the default layout comes back. Problems go to the LoadReport.
core::CanvasLayout load_canvas_layout(float font_scale, core::Clock const& clock)
{
    auto const path = canvas_path();
    if (!path)
        return core::default_canvas_layout(font_scale);
    LoadReport report(canvas_file);
    auto const stored = read_stored_file(*path, report);
    std::optional<CanvasLayout> layout;
    if (stored) {
        if (stored->repaired_at)
            report.repaired_utf8(*stored->repaired_at);
        auto parsed = read_canvas_layout(stored->text, font_scale);
        if (parsed)
            layout = std::move(*parsed);
        else
            report.parse_failed(parsed.error(), stored->text);
    }
    // The next save replaces the file, so what it held that was not read is kept beside it.
    if (report.keep_copy())
        core::set_aside_unreadable_file(*path, clock);
    return layout ? std::move(*layout) : core::default_canvas_layout(font_scale);
}

Result<void> write_canvas_layout_file(core::CanvasLayout const& layout, core::Clock const& clock)
{
    auto const path = canvas_path();
    if (!path)
        return fail("failed to write canvas.json: no per-user configuration folder");
    std::error_code ignored;
    // The error is ignored because a missing folder makes the write below fail, and that failure
    // is returned.
    fs::create_directories(path->parent_path(), ignored);
    std::string text;
    try {
        text = canvas_layout_text(layout);
    } catch (std::exception const& error) {
        // Serializing can throw, while callers expect a Result, so the exception becomes a failure
        // before the old file is touched.
        return fail(std::string("failed to serialize canvas: ") + error.what());
    }
    if (auto written = core::write_file_atomic(*path, text, clock); !written)
        return fail("failed to write canvas.json: " + written.error().message);
    return {};
}

void save_canvas_layout(core::CanvasLayout const& layout, SyncChannel& channel, core::Clock const& clock)
{
    // Without a configuration folder a save does nothing and logs nothing; going on would end in a
    // warning at each save.
    if (!config_dir())
        return;
    if (auto written = write_canvas_layout_file(layout, clock); !written) {
        log()->warn("{}", written.error().message);
        return;
    }
    // Reached only after a successful write, so a failed save is not announced to the sync channel
    // as an edit.
    note_local_edit(SyncFile::CanvasJson, channel);
}

} // namespace kovex::storage
