// The keys of an open menu: the items its owner built, the highlight they move and the click
// Enter makes.
#include <kovex/kit/prim/menu_keys.h>

#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/tokens/tokens.h>

#include <algorithm>
#include <utility>

namespace kovex::kit {

namespace {

// The key state of the owner's registered menu, if it has one.
std::shared_ptr<MenuKeyState> registered_keys(gui::EntityId owner, std::string_view menu_id, gui::App& app)
{
    auto const* menus = app.try_global<Menus>();
    if (!menus)
        return nullptr;
    auto const found = std::ranges::find_if(menus->registrations, [&](MenuRegistration const& registration) {
        return registration.owner == owner && registration.menu_id == menu_id;
    });
    return found == menus->registrations.end() ? nullptr : found->keys;
}

} // namespace

MenuItems::MenuItems(
    gui::EntityId owner, std::string_view menu_id, gui::App& app, std::optional<gui::FocusHandle> field)
    : m_state(registered_keys(owner, menu_id, app))
    , m_app(app)
{
    if (!m_state)
        return;
    m_state->items.clear();
    m_state->field = std::move(field);
}

void clear_menu_highlight(gui::EntityId owner, std::string_view menu_id, gui::App& app)
{
    if (auto const state = registered_keys(owner, menu_id, app))
        state->highlighted.reset();
}

gui::Div MenuItems::item(gui::Div row, gui::ClickListener click)
{
    row = entry(std::move(row), click);
    row.on_click(std::move(click));
    return row;
}

gui::Div MenuItems::entry(gui::Div row, gui::ClickListener click)
{
    if (m_state) {
        if (m_state->highlighted == m_state->items.size())
            row.bg(theme_color(&ThemePalette::hover_bg, m_app)).reveal_anchor(m_state->anchor);
        m_state->items.push_back(std::move(click));
    }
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
    bool const typing = state.field && state.field->is_focused(window);
    if ((key == "home" || key == "end") && typing)
        return false;
    if (key == "enter") {
        if (!state.highlighted || *state.highlighted >= state.items.size()) {
            if (typing)
                return false;
            // Nothing to choose: the menu closes, and the Enter is not the workspace's either.
            if (!event.is_held)
                dismiss_top_menu(window.id(), app);
            return true;
        }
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
