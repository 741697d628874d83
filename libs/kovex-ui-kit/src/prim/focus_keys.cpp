// The window root's Tab and Shift-Tab actions and their bindings.
#include <kovex/kit/prim/focus_keys.h>

#include <gui/keymap.h>

#include <utility>
#include <variant>
#include <vector>

namespace kovex::kit {

void bind_root_keys(gui::App& app)
{
    app.actions().add<prim_root::Tab>();
    app.actions().add<prim_root::TabPrev>();
    std::vector<gui::KeyBinding> bindings;
    for (auto [keys, action] : { std::pair<char const*, gui::AnyAction> { "tab", prim_root::Tab {} },
             std::pair<char const*, gui::AnyAction> { "shift-tab", prim_root::TabPrev {} } }) {
        // Both texts are fixed and valid.
        bindings.push_back(std::get<gui::KeyBinding>(gui::KeyBinding::make(keys, std::move(action), "Root")));
    }
    app.bind_keys(std::move(bindings));
}

} // namespace kovex::kit
