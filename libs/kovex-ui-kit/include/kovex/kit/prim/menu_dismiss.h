// The one closing behaviour of every drop-down menu, popover and select of the views: Escape
// closes the newest open menu of its window, and a press outside that closes a menu leaves a
// short record, so that the same press's click on the menu's own trigger does not reopen it.
// The same registry hands the newest open menu the keys that move through its items.
#pragma once

#include <kovex/kit/prim/menu_keys.h>

#include <gui/app.h>
#include <gui/entity_id.h>
#include <gui/executor.h>
#include <gui/window.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace kovex::kit {

// A click on a dismissed menu's trigger within this time after the dismissal belongs to the
// press that dismissed it.
inline constexpr auto menu_dismissal_window = std::chrono::milliseconds(700);

struct MenuRegistration {
    gui::EntityId owner;
    // Unique within its owner ("wl-row-menu").
    std::string menu_id;
    gui::WindowId window;
    // True while the owner still shows the menu; false once it closed it or is gone.
    std::function<bool(gui::App&)> is_open;
    // Closes the menu in the owner and redraws it; does nothing once the owner is gone.
    std::function<void(gui::App&)> close;
    // Redraws the owner (its menu's highlight moved).
    std::function<void(gui::App&)> redraw;
    // The items the owner's last render gave the menu and the one the keys highlight.
    std::shared_ptr<MenuKeyState> keys { std::make_shared<MenuKeyState>() };
};

struct DismissalRecord {
    gui::EntityId owner;
    std::string menu_id;
    gui::Instant at;
};

// The App global. It belongs to the UI thread and is changed in place, never through
// `update_global`, so that a menu drawn on every frame does not redraw the windows that read it.
struct Menus {
    // Oldest first.
    std::vector<MenuRegistration> registrations;
    // The latest outside-press dismissal; the first check after it takes it.
    std::optional<DismissalRecord> last_dismissal;
};

// Sets up the registry and the interceptor of Escape and the menu keys for every window, once,
// before any window opens; a second call keeps what the first set up.
void install_menus(gui::App& app);

// Closes the newest registration of the window whose menu is still open, dropping on the way
// every registration whose menu is no longer open; whether one was closed.
bool dismiss_top_menu(gui::WindowId window, gui::App& app);

// Called by a menu panel's outside-press handler before it closes the menu.
void record_menu_dismissal(gui::EntityId owner, std::string_view menu_id, gui::App& app);
// Called first by a menu trigger's click handler, which does nothing more when it answers true:
// the owner's menu was dismissed less than 700 ms ago. Any record is used up by the question.
bool menu_just_dismissed(gui::EntityId owner, std::string_view menu_id, gui::App& app);

template<typename V>
void record_menu_dismissal(std::string_view menu_id, gui::Context<V>& cx)
{
    record_menu_dismissal(cx.entity_id(), menu_id, cx.app());
}
template<typename V>
bool menu_just_dismissed(std::string_view menu_id, gui::Context<V>& cx)
{
    return menu_just_dismissed(cx.entity_id(), menu_id, cx.app());
}

namespace detail {

// Whether the registry is installed and has no registration of the owner's menu yet.
bool menu_needs_registration(gui::EntityId owner, std::string_view menu_id, gui::App& app);
// A copy of the newest registration of the window whose menu is still open, dropping on the
// way every registration whose menu is no longer open.
std::optional<MenuRegistration> newest_open_menu(gui::WindowId window, gui::App& app);
// Appends the registration; once the current update is over, registrations of menus closed in
// the meantime are dropped, so that a menu closed by other means than the registry (an item was
// chosen) leaves no entry behind to take the place of a menu opened later.
void add_menu_registration(MenuRegistration registration, gui::App& app);

} // namespace detail

// Called by the owner's render each time it draws an open menu in `window`; only the first call
// for the owner's menu registers it. `is_open(view)` tells whether the owner still shows the
// menu; `close(view, cx)` clears the owner's open-menu field, after which the owner is redrawn.
// A `close` that returns bool tells whether it cleared anything: false skips the redraw.
template<typename V, typename IsOpen, typename Close>
void register_menu(
    std::string_view menu_id, gui::Window const& window, gui::Context<V>& cx, IsOpen is_open, Close close)
{
    if (!detail::menu_needs_registration(cx.entity_id(), menu_id, cx.app()))
        return;
    auto const owner = cx.weak_entity();
    MenuRegistration registration { cx.entity_id(), std::string(menu_id), window.id(),
        [owner, is_open = std::move(is_open)](gui::App& app) {
            auto const view = owner.upgrade();
            return view && is_open(view->read(app));
        },
        [owner, close = std::move(close)](gui::App& app) {
            owner.update(app, [&close](V& view, gui::Context<V>& inner) {
                if constexpr (std::is_same_v<std::invoke_result_t<Close&, V&, gui::Context<V>&>, bool>) {
                    if (close(view, inner))
                        inner.notify();
                } else {
                    close(view, inner);
                    inner.notify();
                }
            });
        },
        [owner](gui::App& app) { owner.update(app, [](V&, gui::Context<V>& inner) { inner.notify(); }); } };
    detail::add_menu_registration(std::move(registration), cx.app());
}

} // namespace kovex::kit
