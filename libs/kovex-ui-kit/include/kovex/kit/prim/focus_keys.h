// Tab and Shift-Tab in every window: two actions the window root handles and their bindings in
// its key context "Root", the outermost of a window, so that an inner context binding the same
// keys takes precedence inside its area.
#pragma once

#include <gui/app.h>

#include <string_view>

namespace kovex::kit {

namespace prim_root {
struct Tab {
    static constexpr std::string_view name = "prim_root::Tab";
    bool operator==(Tab const&) const = default;
};
struct TabPrev {
    static constexpr std::string_view name = "prim_root::TabPrev";
    bool operator==(TabPrev const&) const = default;
};
} // namespace prim_root

// Enters both actions in the App's registry and binds "tab" and "shift-tab" under "Root".
void bind_root_keys(gui::App& app);

} // namespace kovex::kit
