// The kit's icon table and the icon drawn as a tinted SVG element.
#include <kovex/kit/prim/icon.h>

#include <gui/window.h>

#include <array>

namespace kovex::kit {

namespace {

constexpr std::array<std::string_view, icon_name_count> asset_paths { {
    "icons/activity.svg",
    "icons/arrow-down.svg",
    "icons/arrow-left.svg",
    "icons/arrow-right.svg",
    "icons/arrow-up.svg",
    "icons/book-open.svg",
    "icons/calendar.svg",
    "icons/chart-pie.svg",
    "icons/check.svg",
    "icons/chevron-down.svg",
    "icons/chevron-right.svg",
    "icons/chevron-up.svg",
    "icons/chevrons-up-down.svg",
    "icons/circle-check.svg",
    "icons/circle-x.svg",
    "icons/close.svg",
    "icons/copy.svg",
    "icons/download.svg",
    "icons/external-link.svg",
    "icons/eye.svg",
    "icons/eye-off.svg",
    "icons/history.svg",
    "icons/inbox.svg",
    "icons/info.svg",
    "icons/layout-grid.svg",
    "icons/list.svg",
    "icons/loader.svg",
    "icons/maximize.svg",
    "icons/minus.svg",
    "icons/panel-right.svg",
    "icons/plus.svg",
    "icons/search.svg",
    "icons/settings.svg",
    "icons/settings-2.svg",
    "icons/sparkles.svg",
    "icons/square.svg",
    "icons/table-2.svg",
    "icons/trash-2.svg",
    "icons/triangle-alert.svg",
    "icons/undo-2.svg",
    "icons/window-close.svg",
    "icons/window-maximize.svg",
    "icons/window-minimize.svg",
    "icons/window-restore.svg",
} };

constexpr std::array<float, 4> size_rems { 0.75f, 0.875f, 1.0f, 1.5f };

} // namespace

std::string_view icon_asset_path(IconName name)
{
    return asset_paths[static_cast<std::size_t>(name)];
}

float icon_size_rems(IconSize size)
{
    return size_rems[static_cast<std::size_t>(size)];
}

gui::AnyElement Icon::into_element() &&
{
    return gui::AnyElement(render_icon(std::move(*this)));
}

Icon new_icon(IconName name)
{
    return new_blank_icon().with_path(std::string(icon_asset_path(name)));
}

Icon new_blank_icon()
{
    return Icon {};
}

gui::AnyElement new_button_icon(IconName name)
{
    return gui::AnyElement(new_icon(name));
}

IconSvg::IconSvg(bool fits_text, bool blank)
    : m_fits_text(fits_text)
    , m_blank(blank)
{
}

gui::LayoutId IconSvg::request_layout(gui::Window& window, gui::App& app)
{
    // Read at every layout rather than once: a tree the view cache keeps is laid out again under
    // a rem size that may have changed since.
    if (m_fits_text) {
        auto const side = gui::px(window.text_style().font_size_in_pixels(window.rem_size()));
        w(side).h(side);
    }
    return gui::Svg::request_layout(window, app);
}

void IconSvg::paint(gui::Bounds bounds, gui::Window& window, gui::App& app)
{
    // An empty path names no asset; the asset source is not asked for one.
    if (!m_blank)
        gui::Svg::paint(bounds, window, app);
}

IconSvg render_icon(Icon icon)
{
    bool const styled_size = icon.style().width || icon.style().height;
    IconSvg svg(!styled_size && !icon.icon_size, icon.path.empty());
    svg.style() = std::move(icon.style());
    // The icon's colour wins over a text colour of its style; without one the inherited colour
    // shows through.
    svg.style().text.color = icon.color;
    if (icon.icon_size) {
        auto const side = gui::rems(icon_size_rems(*icon.icon_size));
        svg.w(side).h(side);
    }
    if (icon.rotation)
        svg.with_rotation(*icon.rotation);
    svg.path(std::move(icon.path));
    if (icon.element_id)
        svg.id(std::move(*icon.element_id));
    return svg;
}

} // namespace kovex::kit
