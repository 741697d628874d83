// Whether the keyboard focus is where typed keys belong to a text field, a picker or a popup,
// so that single-key widget shortcuts must stay quiet.
#pragma once

namespace gui {
class Window;
}

namespace kovex::app {

// True when a key context of the focused element or one of its ancestors holds one of the
// identifiers of text entry, pickers, menus, dialogs and the order ticket.
bool focus_in_text_entry_context(gui::Window const& window);

} // namespace kovex::app
