// canvas.json: the canvas workspace and the workspace mode, read from files written by any
// build (entries this build cannot show are kept and written back), repaired into the record's
// invariants, and saved whole and atomically after every change.
#pragma once

#include <kovex/core/clock.h>
#include <kovex/core/json.h>
#include <kovex/core/result.h>
#include <kovex/core/workspace/canvas_layout.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::storage {

class SyncChannel;

// A tab's window entries sorted, still as JSON values and in their order, into those that read
// as a window record and those that do not (a number, a text, a window missing a member).
struct ScreenedCanvasWindows {
    std::vector<Json> readable;
    std::vector<Json> unreadable;
};
ScreenedCanvasWindows screen_canvas_window_values(std::vector<Json> values);

// The text as a canvas, repaired (windows grown to their minimum at the font scale, ids made
// unique, names cleaned, zooms clamped), or the error for the log line. A text from outside (a
// synced unit) is held to the stored-file caps and to the record's limits: more than five tabs,
// a tab of more than max_canvas_tab_windows entries, a position, size or pan beyond
// max_canvas_coordinate or an id beyond max_canvas_window_id is refused whole.
Result<core::CanvasLayout> parse_canvas_layout(std::string_view text, float font_scale);

// The file's text: two spaces per level, keys in the record's order.
std::string canvas_layout_text(core::CanvasLayout const& layout);

// canvas.json of the per-user folder, or the default canvas when there is none or it does not
// read; a file that does not parse is copied aside under its ".bad-" name, dated by `clock`,
// and logged.
core::CanvasLayout load_canvas_layout(float font_scale, core::Clock const& clock);

// Writes canvas.json atomically, telling no one; the reason on failure ("failed to serialize
// canvas: …", "failed to write canvas.json: …"). `clock` dates what blocks the temporary file when
// it is moved aside.
Result<void> write_canvas_layout_file(core::CanvasLayout const& layout, core::Clock const& clock);

// Writes the file and, only when that succeeded, tells cloud sync of the edit; failures are
// logged. Does nothing without a per-user folder.
void save_canvas_layout(core::CanvasLayout const& layout, SyncChannel& channel, core::Clock const& clock);

} // namespace kovex::storage
