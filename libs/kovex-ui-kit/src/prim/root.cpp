// The window root, the registry of roots, and the notification layer.
#include <kovex/kit/kit_stores.h>
#include <kovex/kit/prim/focus_keys.h>
#include <kovex/kit/prim/root.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <cstdio>
#include <cstdlib>

namespace kovex::kit {

// One rem is 14 pixels at font scale 1, and 17.5 at 1.25. The scrollbars divide the window's rem
// size by this to find the zoom, so both uses have to keep the same base.
gui::Pixels root_rem_size(float font_scale)
{
    return gui::Pixels(14.0f * font_scale);
}

// Registers the root while it is being built. The registry holds it weakly, so being listed does
// not keep a root alive, and a second root for the same window takes over the entry.
gui::Entity<Root> window_root(gui::AnyView content, gui::Window& window, gui::App& app)
{
    auto const window_id = window.id();
    return app.new_entity<Root>([&](gui::Context<Root>& cx) {
        if (!app.has_global<Roots>())
            app.set_global(Roots {});
        app.global<Roots>().roots.insert_or_assign(window_id, cx.weak_entity());
        auto const root_id = cx.entity_id();
        // Only this very root's entry goes: a newer root of the window keeps its own.
        auto release = app.observe_release(root_id, [window_id, root_id](gui::App& released_app) {
            auto* roots = released_app.try_global<Roots>();
            if (!roots)
                return;
            auto entry = roots->roots.find(window_id);
            if (entry != roots->roots.end() && entry->second.id() == root_id)
                roots->roots.erase(entry);
        });
        Root root;
        root.content = std::move(content);
        root.notification_list = app.new_entity(NotificationList {});
        // Kept in the root, so that the subscription lasts as long as the root it watches.
        root.release_subscription = std::move(release);
        return root;
    });
}

// Empty in three cases: no root was ever registered, this window has no entry, or its root is
// already gone and the weak handle cannot be upgraded.
std::optional<gui::Entity<Root>> root_of(gui::Window const& window, gui::App& app)
{
    auto* roots = app.try_global<Roots>();
    if (!roots)
        return std::nullopt;
    auto entry = roots->roots.find(window.id());
    if (entry == roots->roots.end())
        return std::nullopt;
    return entry->second.upgrade();
}

// For callers that cannot go on without a root: it ends the program where root_of would return
// empty.
gui::Entity<Root> expect_root(gui::Window const& window, gui::App& app)
{
    auto root = root_of(window, app);
    if (!root) {
        std::fputs("the window should be built with prim::root::window_root\n", stderr);
        std::abort();
    }
    return std::move(*root);
}

gui::AnyElement Root::render(gui::Window& window, gui::Context<Root>& cx)
{
    gui::App& app = cx.app();
    // Set on each render, before the elements that measure in rems are built, so a changed font
    // scale applies from the next render.
    window.set_rem_size(root_rem_size(kit_font_scale(cx.app())));
    auto const surface = theme_color(&ThemePalette::surface, app);
    auto const text = theme_color(&ThemePalette::text, app);
    return gui::AnyElement(
        gui::div()
            .id("root")
            .key_context("Root")
            .on_action<prim_root::Tab>([](prim_root::Tab const&, gui::Window& w, gui::App&) { w.focus_next(); })
            .on_action<prim_root::TabPrev>(
                [](prim_root::TabPrev const&, gui::Window& w, gui::App&) { w.focus_previous(); })
            .relative()
            .size_full()
            .font_family("Inter")
            .bg(surface)
            .text_color(text)
            .child(content));
}

// Root::render draws only the content, so the caller has to place this layer itself. A window
// without a root gets none.
std::optional<gui::AnyElement> root_notification_layer(gui::Window& window, gui::App& app)
{
    auto root = root_of(window, app);
    if (!root)
        return std::nullopt;
    auto list = root->read(app).notification_list;
    // The bottom-right corner: the top of a panel holds its title and button rows, which a notice
    // there would cover for as long as it shows.
    return gui::AnyElement(gui::div().absolute().bottom(gui::px(0)).right(gui::px(0)).child(gui::AnyView(list)));
}

} // namespace kovex::kit
