// The unsynced chart badge and the warning posted into a window.
#include <kovex/features/main_view/unsynced_chart_badge.h>

#include <kovex/features/main_view/chart_sync_limit.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/notification.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

namespace kovex::features {

// Draws the small muted icon for an unsynced chart and posts warnings into a given window. The
// badge is a square of icon_size that does not shrink in a flex row. It gets its tooltip only
// while a window is being drawn, since the trigger needs one; otherwise it is returned without.
// The element id serves both the badge and its tooltip trigger.
gui::AnyElement unsynced_chart_badge(std::string element_id, float icon_size, gui::App& app)
{
    gui::ElementId const id(std::move(element_id));
    auto badge = gui::div();
    badge.id(id)
        .flex()
        .flex_none()
        .w(gui::px(icon_size))
        .h(gui::px(icon_size))
        .child(kit::new_blank_icon()
                   .with_path(UNSYNCED_CHART_ICON)
                   .with_color(kit::theme_color(&kit::ThemePalette::text_muted, app))
                   .w(gui::px(icon_size))
                   .h(gui::px(icon_size)));
    if (auto* window = app.drawing_window()) {
        auto trigger = kit::tooltip_trigger_new(*window, id, kit::text_tooltip_builder(unsynced_chart_text()), app);
        kit::wire_tooltip_trigger(badge, trigger, app);
    }
    return gui::AnyElement(std::move(badge));
}

// The caller names the window, so a warning can appear in the one it concerns instead of the main
// window.
void push_warning_in_window(gui::Window& window, std::string message, gui::App& app)
{
    kit::push_notification(window, kit::warning_notification(std::move(message)), app);
}

} // namespace kovex::features
