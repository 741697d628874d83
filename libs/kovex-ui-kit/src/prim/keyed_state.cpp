// Whether a window's root holds an open dialog.
#include <kovex/kit/prim/keyed_state.h>
#include <kovex/kit/prim/root.h>

namespace kovex::kit {

bool root_has_open_dialog(gui::Window const& window, gui::App& app)
{
    auto root = root_of(window, app);
    return root && !root->read(app).open_dialogs.empty();
}

} // namespace kovex::kit
