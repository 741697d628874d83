// The application-wide default key map: a fixed table of keystrokes bound to the application's
// actions, the framework's key bindings made from it for the running platform, and the
// application keystrokes the web chart and live-TV pages report back, with their lookup.
#pragma once

#include <gui/action.h>
#include <gui/keymap.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::app {

// Where an entry applies (the numbers are the stored values).
enum class BindingPlatform : std::uint8_t {
    Every = 0,
    MacOsOnly = 1,
    AllButMacOs = 2,
};

// One row of the table. The key text is in the framework's notation, with "secondary" for the
// platform's primary modifier; a context is the key-context predicate the binding applies under.
struct BindingEntry {
    std::string_view keys;
    gui::AnyAction action;
    std::optional<std::string_view> context;
    BindingPlatform platform { BindingPlatform::Every };
};

// A keystroke as the web pages report it ("ctrl-shift-r"), and the action it dispatches.
struct PageKeyEntry {
    std::string text;
    gui::AnyAction action;
};

// Whether an entry of that platform is registered here; this build runs on platforms other than
// macOS, so the macOS-only entries are left out.
bool binding_platform_applies(BindingPlatform platform);

// The twenty-six entries in table order (a new list on every call).
std::vector<BindingEntry> default_binding_table();

// The entries that apply here as the framework's key bindings, "secondary" in the platform's
// form, in table order: what the set-up hands the key map in one call.
std::vector<gui::KeyBinding> default_key_bindings();

// The global entries, other than the macOS-only ones, whose modifiers are only ctrl, shift or
// secondary, as the pages report them ("ctrl-" then "shift-" then the key in small letters), in
// table order. Rebuilt on every call.
std::vector<PageKeyEntry> app_key_texts();

// The action of the first page entry whose text equals `text` byte for byte.
std::optional<gui::AnyAction> find_app_binding(std::string_view text);

// The texts of the page entries only, in table order: what a page is handed when it starts.
std::vector<std::string> app_bindings_for_page();

} // namespace kovex::app
