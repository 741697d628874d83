// The menu dismiss registry: registrations of open menus, the Escape interceptor and the last
// outside-press dismissal.
#include <kovex/kit/prim/menu_dismiss.h>

#include <algorithm>
#include <iterator>

namespace kovex::kit {

namespace {

// Takes the registrations out of the registry, so that the callbacks run on them may register
// menus of their own, and keeps those whose menu is still open, in order.
std::vector<MenuRegistration> take_open_registrations(gui::App& app)
{
    auto registrations = std::exchange(app.global<Menus>().registrations, {});
    std::erase_if(registrations, [&app](MenuRegistration const& registration) { return !registration.is_open(app); });
    return registrations;
}

// Puts the kept registrations back before any that arrived while they were out.
void put_back(std::vector<MenuRegistration> kept, gui::App& app)
{
    auto& registrations = app.global<Menus>().registrations;
    kept.insert(
        kept.end(), std::make_move_iterator(registrations.begin()), std::make_move_iterator(registrations.end()));
    registrations = std::move(kept);
}

auto newest_of_window(std::vector<MenuRegistration>& registrations, gui::WindowId window)
{
    return std::find_if(registrations.rbegin(), registrations.rend(),
        [window](MenuRegistration const& registration) { return registration.window == window; });
}

void prune_closed_menus(gui::App& app)
{
    if (app.has_global<Menus>())
        put_back(take_open_registrations(app), app);
}

} // namespace

void install_menus(gui::App& app)
{
    if (app.has_global<Menus>())
        return;
    app.set_global(Menus {});
    app.intercept_keystrokes([](gui::KeyDownEvent const& event, gui::Window& window, gui::App& inner) {
           auto const& keystroke = event.keystroke;
           if ((keystroke.key == "escape" && keystroke.modifiers.none() && dismiss_top_menu(window.id(), inner))
               || take_menu_key(event, window, inner))
               window.stop_propagation();
       })
        .detach();
}

bool dismiss_top_menu(gui::WindowId window, gui::App& app)
{
    auto const* menus = app.try_global<Menus>();
    if (!menus || menus->registrations.empty())
        return false;
    auto kept = take_open_registrations(app);
    auto const newest = newest_of_window(kept, window);
    std::optional<MenuRegistration> dismissed;
    if (newest != kept.rend()) {
        dismissed = std::move(*newest);
        kept.erase(std::next(newest).base());
    }
    put_back(std::move(kept), app);
    // With the list in place again, as the owner's close may register another menu.
    if (!dismissed)
        return false;
    dismissed->close(app);
    return true;
}

void record_menu_dismissal(gui::EntityId owner, std::string_view menu_id, gui::App& app)
{
    if (auto* menus = app.try_global<Menus>())
        menus->last_dismissal = DismissalRecord { owner, std::string(menu_id), app.clock().now() };
}

bool menu_just_dismissed(gui::EntityId owner, std::string_view menu_id, gui::App& app)
{
    auto* menus = app.try_global<Menus>();
    if (!menus || !menus->last_dismissal)
        return false;
    auto const record = *std::exchange(menus->last_dismissal, std::nullopt);
    // A record from the future (a clock set back) counts as made just now.
    auto const elapsed = std::max(app.clock().now() - record.at, gui::Duration::zero());
    return record.owner == owner && record.menu_id == menu_id && elapsed < menu_dismissal_window;
}

namespace detail {

bool menu_needs_registration(gui::EntityId owner, std::string_view menu_id, gui::App& app)
{
    auto const* menus = app.try_global<Menus>();
    return menus && std::ranges::none_of(menus->registrations, [&](MenuRegistration const& registration) {
        return registration.owner == owner && registration.menu_id == menu_id;
    });
}

std::optional<MenuRegistration> newest_open_menu(gui::WindowId window, gui::App& app)
{
    auto const* menus = app.try_global<Menus>();
    if (!menus || menus->registrations.empty())
        return std::nullopt;
    auto kept = take_open_registrations(app);
    auto const newest = newest_of_window(kept, window);
    std::optional<MenuRegistration> found;
    if (newest != kept.rend())
        found = *newest;
    put_back(std::move(kept), app);
    return found;
}

void add_menu_registration(MenuRegistration registration, gui::App& app)
{
    app.global<Menus>().registrations.push_back(std::move(registration));
    // Not at once: the owner being drawn, and the views around it, are in their updates, where
    // their open-menu fields cannot be read.
    app.defer(prune_closed_menus);
}

} // namespace detail

} // namespace kovex::kit
