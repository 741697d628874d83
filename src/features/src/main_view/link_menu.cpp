// The link chip, its colour menu and their handlers.
#include <kovex/features/main_view/link_menu.h>

#include <kovex/core/enum_names.h>
#include <kovex/features/main_view/link_groups.h>
#include <kovex/features/main_view/workspace_elements.h>
#include <kovex/features/shared/position_log_probe.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/check_menu_item.h>
#include <kovex/kit/prim/composite_rows.h>
#include <kovex/kit/prim/drop_down.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/menu_keys.h>
#include <kovex/kit/prim/motion.h>
#include <kovex/kit/prim/painted_bounds.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <array>
#include <string_view>

namespace kovex::features {

namespace {

using kit::theme_color;
using kit::ThemePalette;

// Indexed by link_color_index, so the entries must stay in the order of the colour enum. The array
// size follows link_color_count, but a colour added without a value here would compile and come
// out as 0, which is black.
constexpr std::array<std::uint32_t, core::link_color_count> link_color_rgb {
    0x4A90D9, // Blue
    0x4CAF50, // Green
    0xFF9800, // Orange
    0xE04F5F, // Red
    0xAB47BC, // Purple
    0xFDD835, // Yellow
};

constexpr float dock_chip_size = 18;
// The highlight is cleared and the menu's keys are registered under this same id; with two
// different ids, a reopened menu would keep its old highlight.
constexpr std::string_view link_menu_id = "link-menu";
constexpr float canvas_chip_size = 28;

// Builds one menu row and registers it with keys, so a click and the keyboard reach the same
// handler. An empty choice is the None row, which unlinks.
gui::AnyElement link_row(std::string id, std::optional<core::LinkColor> choice, bool current, LinkChoice const& choose,
    kit::MenuItems& keys, gui::App& app)
{
    auto label = std::string(choice ? core::enum_name(*choice, core::link_color_names) : std::string_view("None"));
    // Built before the label is moved into the row below.
    auto probe = position_log_probe("kovex::features::main_view::dock", "link menu " + label);
    auto row = kit::check_menu_item(
        gui::ElementId(std::move(id)), link_group_dot(choice, 10, app), std::move(label), current, app);
    row.relative().child(std::move(probe));
    return gui::AnyElement(keys.item(
        std::move(row), [choose, choice](gui::ClickEvent const&, gui::Window&, gui::App& a) { choose(choice, a); }));
}

// Wraps a view method as an element handler. The handle is weak, so a handler left in an element
// does not keep the view alive. Event cannot be deduced from the arguments and has to be named at
// each call.
template<typename Event, typename F>
auto in_view(gui::WeakEntity<MainView> self, F fn)
{
    return [self = std::move(self), fn = std::move(fn)](Event const& event, gui::Window& window, gui::App& app) {
        self.update(app, [&](MainView& view, gui::Context<MainView>& cx) { fn(view, event, window, cx); });
    };
}

} // namespace

gui::Hsla link_color_value(core::LinkColor color)
{
    return gui::rgb(link_color_rgb[core::link_color_index(color)]);
}

// The radius is half the diameter, which makes the box a circle: a diameter of 10 gives a radius
// of 5. Without a colour the dot takes the theme's muted text colour.
gui::AnyElement link_group_dot(std::optional<core::LinkColor> color, float diameter, gui::App& app)
{
    return gui::AnyElement(gui::div()
                               .flex_none()
                               .size(gui::px(diameter))
                               .rounded(gui::px(diameter / 2))
                               .bg(color ? link_color_value(*color) : theme_color(&ThemePalette::text_muted, app)));
}

// None gets the suffix 0 and the colour at index i gets i + 1, so with the prefix "link-palette"
// the blue row is "link-palette1". The row matching the current colour is marked, or None when
// there is no colour.
gui::AnyElement link_group_menu(std::string const& prefix, std::optional<core::LinkColor> current, LinkChoice choose,
    kit::MenuItems& keys, gui::App& app)
{
    auto column = kit::column_box();
    column.child(gui::div()
                     .text_size(gui::px(11))
                     .font_weight(500)
                     .text_color(theme_color(&ThemePalette::text_muted, app))
                     .p_x(gui::px(8))
                     .child(std::string("Link")));
    column.child(link_row(prefix + "0", std::nullopt, !current, choose, keys, app));
    for (std::size_t i = 0; i < core::link_color_count; ++i) {
        // The cast needs the enum values to run from 0 without gaps.
        auto const color = static_cast<core::LinkColor>(i);
        column.child(link_row(prefix + std::to_string(i + 1), color, current == color, choose, keys, app));
    }
    return gui::AnyElement(std::move(column));
}

// Names the place as well as the number, so that canvas window 3, as "link-chip-canvas-3", cannot
// collide with a dock tab. The chip and its tooltip trigger share this id.
std::string link_chip_id(WidgetRef const& ref)
{
    if (auto const* canvas = std::get_if<widget_ref::Canvas>(&ref))
        return "link-chip-canvas-" + std::to_string(canvas->window);
    return "link-chip-dock-" + core::tab_id_text(*dock_tab_of(ref));
}

std::string link_chip_tooltip(std::optional<core::LinkColor> color)
{
    if (!color)
        return "Link to a colour";
    return "Linked: " + std::string(core::enum_name(*color, core::link_color_names)) + ". Click to change";
}

// The view holds a single reference for the open menu, so opening one widget's menu closes that of
// another, and pressing the same chip again closes its own.
void toggle_link_menu(MainView& view, WidgetRef const& ref, gui::Context<MainView>& cx)
{
    if (view.link_menu_for == ref) {
        view.link_menu_for.reset();
    } else {
        // Every widget's menu is the one "link-menu" registration: this one starts unhighlighted,
        // whatever row another widget's menu (or this one's last opening) ended on.
        view.link_menu_for = ref;
        kit::clear_menu_highlight(cx.entity_id(), link_menu_id, cx.app());
    }
    cx.notify();
}

void apply_link_menu_choice(
    MainView& view, WidgetRef const& ref, std::optional<core::LinkColor> color, gui::Context<MainView>& cx)
{
    view.link_menu_for.reset();
    set_widget_link_color(view, ref, color, cx);
    // Needed even though set_widget_link_color notifies too, because that function returns early
    // for a widget that is gone, and the closed menu must still be drawn.
    cx.notify();
}

// Works from the menu and chip rectangles recorded while the menu is painted; one not recorded yet
// counts as not containing the point.
void close_link_menu_outside(MainView& view, gui::Point<float> position, gui::Context<MainView>& cx)
{
    if (!view.link_menu_for)
        return;
    // A press on the chip is left to the chip's own handler. If it closed the menu here as well,
    // the toggle could find it closed and open it again.
    for (auto const& inside : { view.bounds->link_menu, view.bounds->link_chip })
        if (inside && inside->contains(position))
            return;
    view.link_menu_for.reset();
    cx.notify();
}

// Returns the chip alone, with a tooltip, while the menu is closed, and the chip with the menu
// hung below it while open. The tooltip is wired only in the closed state, so it does not compete
// with the menu.
gui::AnyElement render_link_menu(
    MainView& view, WidgetRef const& ref, float scale, gui::Window& window, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    auto const self = cx.weak_entity();
    auto const color = widget_link_color(view, ref);
    bool const open = view.link_menu_for == ref;
    bool const canvas = std::holds_alternative<widget_ref::Canvas>(ref);
    // Unscaled size; the menu's place multiplies it by scale. A dock chip at scale 1 puts the menu
    // 18 + 4 = 22 px down with a trigger height of 26, a canvas chip at scale 0.5 puts it at 18
    // with 22. The trigger height thus counts the gap on both sides of the chip.
    float const size = canvas ? canvas_chip_size : dock_chip_size;
    auto const id = link_chip_id(ref);

    auto chip = icon_box(gui::ElementId(id), size, app);
    chip.relative()
        .cursor(gui::CursorStyle::PointingHand)
        .on_mouse_down(gui::MouseButton::Left,
            in_view<gui::MouseDownEvent>(self,
                [ref](MainView& v, gui::MouseDownEvent const&, gui::Window& w, gui::Context<MainView>& vcx) {
                    // Keeps the press from going on to the elements that hold the chip.
                    w.stop_propagation();
                    toggle_link_menu(v, ref, vcx);
                }))
        .child(link_group_dot(color, 9, app));
    auto holder = gui::div();
    holder.relative().flex_none();
    if (!open) {
        auto trigger = kit::tooltip_trigger_new(
            window, gui::ElementId(id), kit::text_tooltip_builder(link_chip_tooltip(color)), app);
        kit::wire_tooltip_trigger(chip, trigger, app);
        return gui::AnyElement(std::move(holder.child(std::move(chip))));
    }
    // Only the open chip records its bounds, so the rectangle tested for outside presses belongs
    // to the widget whose menu is open. The recorder captures the bounds handle, not the view.
    chip.bg(theme_color(&ThemePalette::hover_bg, app)).child(bounds_recorder([bounds = view.bounds](gui::Bounds b) {
        bounds->link_chip = b;
    }));

    // Down, Up, Home, End and Enter wherever the pointer is, as in every other open menu.
    kit::MenuItems keys(cx.entity_id(), link_menu_id, app);
    auto panel = kit::popover_surface(app);
    panel.id("link-menu")
        .relative()
        .min_w(gui::px(140))
        .child(bounds_recorder([bounds = view.bounds](gui::Bounds b) { bounds->link_menu = b; }))
        .child(kit::menu_bounds_probe(kit::entity_menu_key(cx.entity_id())).absolute().size_full())
        .child(link_group_menu(
            "link-palette", color,
            [self, ref](std::optional<core::LinkColor> choice, gui::App& a) {
                // The widget reference is captured by value, so a choice goes to the widget the
                // menu was opened for, through the weak handle.
                self.update(
                    a, [&](MainView& v, gui::Context<MainView>& vcx) { apply_link_menu_choice(v, ref, choice, vcx); });
            },
            keys, app));
    auto menu = gui::div();
    // Stops the pointer from reaching what lies beneath the menu.
    menu.occlude()
        .on_mouse_down_out(in_view<gui::MouseDownEvent>(self,
            [](MainView& v, gui::MouseDownEvent const& event, gui::Window&, gui::Context<MainView>& vcx) {
                close_link_menu_outside(v, event.position, vcx);
            }))
        .child(kit::animated_with_id(std::move(panel), gui::ElementId("link-menu-enter"), 0, 0, nullptr));
    // 4 px under the chip, or above it where the window has room only there.
    holder.child(std::move(chip))
        .child(kit::drop_down_menu(gui::AnyElement(std::move(menu)),
            kit::DropDownPlace {
                .top = gui::px(size * scale + 4), .right = gui::px(0), .trigger_height = gui::px(size * scale + 8) }));
    return gui::AnyElement(std::move(holder));
}

} // namespace kovex::features
