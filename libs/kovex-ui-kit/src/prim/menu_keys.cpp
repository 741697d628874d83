// The keys of an open menu: the items its owner built, the highlight they move and the click
// Enter makes.
#include <kovex/kit/prim/menu_keys.h>

#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/tokens/tokens.h>

#include <algorithm>
#include <utility>

namespace kovex::kit {

MenuItems::MenuItems(gui::EntityId owner, std::string_view menu_id, gui::App& app)
    : m_app(app)
{
    auto const* menus = app.try_global<Menus>();
    if (!menus)
        return;
    auto const found = std::ranges::find_if(menus->registrations, [&](MenuRegistration const& registration) {
        return registration.owner == owner && registration.menu_id == menu_id;
    });
    if (found == menus->registrations.end() || !found->keys)
        return;
    m_state = found->keys;
    m_state->items.clear();
}

gui::Div MenuItems::item(gui::Div row, gui::ClickListener click)
{
    if (m_state) {
        if (m_state->highlighted == m_state->items.size())
            row.bg(theme_color(&ThemePalette::hover_bg, m_app)).reveal_anchor(m_state->anchor);
        m_state->items.push_back(click);
    }
    row.on_click(std::move(click));
    return row;
}

namespace {

// The item a key moves the highlight to among `count`, or none for a key that moves nothing.
std::optional<std::size_t> moved_highlight(
    std::string_view key, std::optional<std::size_t> highlighted, std::size_t count)
{
    if (key == "down")
        return highlighted ? (*highlighted + 1) % count : 0;
    if (key == "up")
        return highlighted ? (*highlighted + count - 1) % count : count - 1;
    if (key == "home")
        return 0;
    if (key == "end")
        return count - 1;
    return std::nullopt;
}

} // namespace

bool take_menu_key(gui::KeyDownEvent const& event, gui::Window& window, gui::App& app)
{
    auto const& keystroke = event.keystroke;
    if (!keystroke.modifiers.none())
        return false;
    auto const& key = keystroke.key;
    if (key != "down" && key != "up" && key != "home" && key != "end" && key != "enter")
        return false;
    auto const menu = detail::newest_open_menu(window.id(), app);
    if (!menu || !menu->keys || menu->keys->items.empty() || !menu->redraw)
        return false;
    auto& state = *menu->keys;
    if (key == "enter") {
        if (!state.highlighted || *state.highlighted >= state.items.size())
            return false;
        if (event.is_held)
            return true;
        // Copied: choosing it may close the menu and drop its state.
        auto const choose = state.items[*state.highlighted];
        gui::ClickEvent click;
        click.keyboard = true;
        click.down.click_count = 1;
        click.up.click_count = 1;
        choose(click, window, app);
        return true;
    }
    state.highlighted = moved_highlight(key, state.highlighted, state.items.size());
    menu->redraw(app);
    window.reveal(state.anchor);
    return true;
}

} // namespace kovex::kit
