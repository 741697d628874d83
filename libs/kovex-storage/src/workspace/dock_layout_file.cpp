// Loading and saving layout.json.
#include <kovex/storage/workspace/dock_layout_file.h>

#include <kovex/core/fs_atomic.h>
#include <kovex/core/log.h>
#include <kovex/storage/cloud_sync/cloud_sync.h>
#include <kovex/storage/paths.h>
#include <kovex/storage/stored_file.h>
#include <kovex/storage/workspace/dock_layout_json.h>

#include <exception>
#include <string>
#include <system_error>

namespace kovex::storage {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view file_name = "layout.json";
constexpr std::string_view log_target = "kovex::ui::dock";
constexpr StoredFile layout_file { file_name, log_target, "using defaults" };

} // namespace

core::DockLayout load_dock_layout(core::Clock const& clock)
{
    auto const dir = config_dir();
    if (!dir)
        return core::default_dock_layout();
    return load_dock_layout(*dir, clock);
}

core::DockLayout load_dock_layout(fs::path const& folder, core::Clock const& clock)
{
    auto const path = folder / file_name;
    // A file that is missing or cannot be read gives the default without a word.
    LoadReport silent(layout_file, Warnings::Silent);
    auto const stored = read_stored_file(path, silent);
    if (!stored)
        return core::default_dock_layout();
    LoadReport report(layout_file);
    if (stored->repaired_at)
        report.repaired_utf8(*stored->repaired_at);
    auto parsed = parse_dock_layout(stored->text);
    if (!parsed)
        report.parse_failed(parsed.error(), stored->text);
    // The next save replaces the file, so bytes that were repaired or not read are kept beside it.
    if (report.keep_copy())
        core::set_aside_unreadable_file(path, clock);
    return parsed ? std::move(*parsed) : core::default_dock_layout();
}

Result<void> write_dock_layout_file(core::DockLayout const& layout, fs::path const& folder, core::Clock const& clock)
{
    // A folder that cannot be made makes the write below fail, which says why.
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    std::string text;
    try {
        text = dock_layout_file_text(layout);
    } catch (std::exception const& error) {
        return fail(std::string("failed to serialize layout: ") + error.what());
    }
    if (auto written = core::write_file_atomic(folder / file_name, text, clock); !written)
        return fail("failed to write layout.json: " + written.error().message);
    return {};
}

void save_dock_layout(core::DockLayout const& layout, SyncChannel& channel, core::Clock const& clock)
{
    auto const dir = config_dir();
    if (!dir)
        return;
    if (auto written = write_dock_layout_file(layout, *dir, clock); !written) {
        core::logger(log_target)->warn("{}", written.error().message);
        return;
    }
    note_local_edit(SyncFile::LayoutJson, channel);
}

} // namespace kovex::storage
