// The key contexts in which widget shortcuts stay quiet.
#include <kovex/app/shortcuts/text_entry_context.h>

#include <gui/keymap.h>
#include <gui/window.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace kovex::app {

namespace {

// The explicit size must follow the list: a number above the count of names would pad the array
// with empty views, a smaller one would not compile.
constexpr std::array<std::string_view, 14> kTextEntryContexts { "Input", "TextInput", "NumberInput", "SearchPanel",
    "TimeframeEntry", "Select", "PopupMenu", "DatePicker", "Dialog", "List", "Combobox", "Popover", "ColorPicker",
    "OrderTicket" };

} // namespace

// One match anywhere on the window's context path is enough, so an outer Dialog counts as much as
// the innermost context; an empty path gives false.
bool focus_in_text_entry_context(gui::Window const& window)
{
    auto const path = window.context_path();
    return std::any_of(path.begin(), path.end(), [](gui::KeyContext const& context) {
        return std::any_of(kTextEntryContexts.begin(), kTextEntryContexts.end(),
            [&](std::string_view identifier) { return context.contains(identifier); });
    });
}

} // namespace kovex::app
