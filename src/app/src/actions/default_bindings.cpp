// The default key map, its registration form and the keystrokes handed to the web pages.
#include <kovex/app/actions/app_actions.h>
#include <kovex/app/actions/default_bindings.h>
#include <kovex/core/log.h>

#include <gui/input.h>

#include <algorithm>
#include <array>
#include <variant>

namespace kovex::app {

namespace {

// The one key context of the table: the bare "h" switches the pan tool only inside the shell
// and never while the focus is in a field or another widget that takes typed letters.
constexpr std::string_view pan_tool_context
    = "Kovex && !Input && !TextInput && !NumberInput && !SearchPanel && !TimeframeEntry && !NativeChart";

// Changes only the ASCII letters A to Z, whatever the locale: 'R' gives 'r', while digits, '=' and
// '-' come back as they are.
char to_small(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The page form of an entry's keys, or nothing when it has a modifier the pages do not report.
std::optional<std::string> page_text(std::string_view keys)
{
    bool ctrl = false;
    bool shift = false;
    auto rest = keys;
    // A "-" that is the first or the last character belongs to the key ("secondary--").
    for (auto dash = rest.find('-'); dash != std::string_view::npos && dash != 0 && dash + 1 != rest.size();
         dash = rest.find('-')) {
        auto const word = rest.substr(0, dash);
        // Both words set the same flag, so "secondary-w" and "ctrl-w" would give the same text.
        // That holds only off macOS, and app_key_texts drops the macOS entries before it calls
        // this.
        if (word == "ctrl" || word == "secondary")
            ctrl = true;
        else if (word == "shift")
            shift = true;
        else
            return std::nullopt;
        // Takes one modifier off the front per pass: "secondary-shift-r" becomes "shift-r", then
        // "r". With "secondary--" the rest is "-", whose dash sits at position 0, so the loop ends
        // and "-" stays as the key.
        rest = rest.substr(dash + 1);
    }
    // The text is built anew in a fixed order, ctrl, then shift, then the key, whatever order the
    // entry used. Lookups compare whole strings, so this one spelling is what makes them match.
    std::string text;
    if (ctrl)
        text += "ctrl-";
    if (shift)
        text += "shift-";
    std::transform(rest.begin(), rest.end(), std::back_inserter(text), to_small);
    return text;
}

} // namespace

// Every and AllButMacOs both pass; only MacOsOnly is turned away.
bool binding_platform_applies(BindingPlatform platform)
{
    return platform != BindingPlatform::MacOsOnly;
}

// Builds a fresh table on each call, so callers may move the actions out of it. Two keys may share
// an action, as "secondary-=" and "secondary-+" do. Should two entries ever give the same page
// text, find_app_binding takes the earlier one.
std::vector<BindingEntry> default_binding_table()
{
    using namespace actions;
    using enum BindingPlatform;
    return {
        { "cmd-q", Quit {}, std::nullopt, MacOsOnly },
        { "secondary-w", CloseWindow {}, std::nullopt, Every },
        { "cmd-m", Minimize {}, std::nullopt, MacOsOnly },
        { "cmd-h", HideApp {}, std::nullopt, MacOsOnly },
        { "cmd-alt-h", HideOthers {}, std::nullopt, MacOsOnly },
        { "ctrl-cmd-f", ToggleFullScreen {}, std::nullopt, MacOsOnly },
        { "f11", ToggleFullScreen {}, std::nullopt, AllButMacOs },
        { "secondary-,", ShowSettings {}, std::nullopt, Every },
        { "secondary-1", ShowWatchlist {}, std::nullopt, Every },
        { "secondary-2", ShowOptionChain {}, std::nullopt, Every },
        { "secondary-3", ShowChart {}, std::nullopt, Every },
        { "secondary-4", ShowPositions {}, std::nullopt, Every },
        { "secondary-5", ShowOrderHistory {}, std::nullopt, Every },
        { "secondary-6", ShowActiveTrader {}, std::nullopt, Every },
        { "secondary-7", ShowTimeSales {}, std::nullopt, Every },
        { "secondary-shift-r", ResetLayout {}, std::nullopt, Every },
        { "secondary-l", FocusSymbolSearch {}, std::nullopt, Every },
        { "secondary-=", ZoomIn {}, std::nullopt, Every },
        { "secondary-+", ZoomIn {}, std::nullopt, Every },
        { "secondary--", ZoomOut {}, std::nullopt, Every },
        { "secondary-k", AddWidget {}, std::nullopt, Every },
        { "secondary-shift-o", ToggleOrderTicket {}, std::nullopt, Every },
        { "cmd-alt-o", ToggleTicketFloating {}, std::nullopt, MacOsOnly },
        { "ctrl-shift-f", ToggleTicketFloating {}, std::nullopt, AllButMacOs },
        { "secondary-j", ToggleAiChat {}, std::nullopt, Every },
        { "h", TogglePanTool {}, pan_tool_context, Every },
    };
}

// An entry whose keys do not parse is logged and left out, and the others are still registered.
std::vector<gui::KeyBinding> default_key_bindings()
{
    std::vector<gui::KeyBinding> bindings;
    for (auto& entry : default_binding_table()) {
        if (!binding_platform_applies(entry.platform))
            continue;
        // Only the action is moved out here; entry.keys must stay intact because the error message
        // below prints it.
        auto made = gui::KeyBinding::make(gui::platform_keystroke(entry.keys), std::move(entry.action), entry.context);
        if (auto* binding = std::get_if<gui::KeyBinding>(&made))
            bindings.push_back(std::move(*binding));
        else
            core::logger("kovex")->error(
                "default key binding \"{}\": {}", entry.keys, std::get<gui::KeyBindingError>(made).message);
    }
    return bindings;
}

// Entries with a context are left out because a bare text cannot carry the condition: "h" must not
// switch the pan tool from a page regardless of focus.
std::vector<PageKeyEntry> app_key_texts()
{
    std::vector<PageKeyEntry> entries;
    for (auto& entry : default_binding_table()) {
        if (entry.platform == BindingPlatform::MacOsOnly || entry.context)
            continue;
        if (auto text = page_text(entry.keys))
            entries.push_back({ std::move(*text), std::move(entry.action) });
    }
    return entries;
}

// The match is exact: "ctrl-shift-r" finds ResetLayout, but "shift-ctrl-r" or "Ctrl-Shift-R" finds
// nothing. The list is a temporary that lives until the loop ends, so its action can be moved out.
std::optional<gui::AnyAction> find_app_binding(std::string_view text)
{
    for (auto& entry : app_key_texts()) {
        if (entry.text == text)
            return std::move(entry.action);
    }
    return std::nullopt;
}

// Draws on the same list as find_app_binding, so each text handed out here leads to an action when
// it comes back.
std::vector<std::string> app_bindings_for_page()
{
    std::vector<std::string> texts;
    for (auto& entry : app_key_texts())
        texts.push_back(std::move(entry.text));
    return texts;
}

} // namespace kovex::app
