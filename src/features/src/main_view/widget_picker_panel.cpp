// The widget picker's panel and its keys.
#include <kovex/features/main_view/widget_picker_panel.h>

#include <kovex/features/main_view/widget_picker_rows.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/animation_steps.h>
#include <kovex/kit/prim/composite_rows.h>
#include <kovex/kit/prim/input/input_actions.h>
#include <kovex/kit/prim/input/input_field.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/motion.h>
#include <kovex/kit/prim/painted_bounds.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/animation.h>

#include <utility>
#include <vector>

namespace kovex::features {

namespace {

using kit::theme_color;
using kit::ThemePalette;

// Distance of the panel from the top of the box it is placed in, in fixed pixels like the rest of
// the picker.
constexpr float picker_top = 56;
constexpr float picker_width = 340;

// An update of the main view, while it lives, from a handler of the panel.
template<typename F>
void in_main_view(gui::WeakEntity<MainView> const& self, gui::App& app, F&& fn)
{
    self.update(app, [&](MainView& view, gui::Context<MainView>& cx) { fn(view, cx); });
}

// Builds the rows from the current matches, or a single note when there are none. The caller must
// have checked that the picker is open, since its state is read here without a test.
gui::Div picker_list(MainView const& view, WidgetPickerActions const& actions, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    auto list = kit::column_box();
    list.id("widget-picker-list")
        .pt(gui::px(6))
        .gap(gui::px(1))
        .border_t(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app));
    auto const matches = widget_picker_matches(view, app);
    if (matches.empty()) {
        list.child(gui::div()
                       .id("widget-picker-empty")
                       .pt(gui::px(10))
                       .pb(gui::px(10))
                       .text_center()
                       .text_size(gui::px(12))
                       .text_color(theme_color(&ThemePalette::text_muted, app))
                       .child(std::string("No widgets found.")));
        return list;
    }
    // Shared by all the rows. It names the clicked kind outright, so a click adds that row's
    // widget whatever the highlight is. The actions are copied and the view held weakly, because
    // the click comes after this call has returned.
    auto const pick = [self = cx.weak_entity(), actions](
                          core::PanelKind kind, PlaceWithMouse with_mouse, gui::Window& window, gui::App& a) {
        in_main_view(self, a, [&](MainView& v, gui::Context<MainView>& vcx) {
            add_widget_from_picker(v, kind, with_mouse, actions, window, vcx);
        });
    };
    // The stored highlight can lie past the end of a shortened list, so the clamped row is marked.
    // Enter clamps in the same way and therefore adds the row that is seen as selected.
    auto const selected = widget_picker_shown_row(view.widget_picker->highlight, matches.size());
    for (auto& row : render_widget_picker_rows(matches, selected, pick, app))
        list.child(std::move(row));
    return list;
}

// Only shows the keys and handles none of them. Enter with and without shift is answered through
// the text input's events, Escape by the panel and the menu registry, so a change of keys there
// has to be repeated here.
gui::Div picker_footer(gui::App& app)
{
    auto footer = kit::row_box();
    footer.id("widget-picker-footer")
        .gap(gui::px(12))
        .pt(gui::px(4))
        .p_x(gui::px(6))
        .border_t(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .text_size(gui::px(11))
        .text_color(theme_color(&ThemePalette::text_muted, app))
        .child(widget_picker_key_hint("\u21b5", "Place", app))
        .child(widget_picker_key_hint("\u21e7\u21b5", "Place with mouse", app))
        .child(widget_picker_key_hint("Esc", "Close", app));
    return footer;
}

} // namespace

// Puts the key in a bordered chip with its label beside it. The label sets no colour or size of
// its own and so takes those of the row it is put in, while the chip sets its text colour itself.
gui::Div widget_picker_key_hint(std::string key, std::string label, gui::App& app)
{
    auto chip = gui::div();
    chip.p_x(gui::px(4))
        .border(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .rounded(gui::px(4))
        .text_color(theme_color(&ThemePalette::text, app))
        .child(std::move(key));
    auto hint = kit::row_box();
    hint.gap(gui::px(4)).child(std::move(chip)).child(std::move(label));
    return hint;
}

// Builds the open picker anew at each render and gives nothing while it is closed. All handlers
// reach the view through a weak reference, so an element that outlives the view does nothing.
std::optional<gui::AnyElement> render_widget_picker(
    MainView& view, WidgetPickerActions const& actions, gui::Window& window, gui::Context<MainView>& cx)
{
    if (!view.widget_picker)
        return std::nullopt;
    auto& app = cx.app();
    // Escape reaches the picker through the registry's interceptor first.
    kit::register_menu(
        widget_picker_menu_id, window, cx, [](MainView const& v) { return v.widget_picker.has_value(); },
        [](MainView& v, gui::Context<MainView>& vcx) { close_widget_picker(v, vcx); });
    auto const self = cx.weak_entity();

    // The kit's popover look in fixed pixels, with the large shadow.
    auto picker = kit::popover_surface(app);
    // The relative position makes the panel the frame for the bounds probe below, and occluding
    // keeps the pointer from reaching the canvas behind it.
    picker.id("widget-picker")
        .relative()
        .w(gui::px(picker_width))
        .p(gui::px(6))
        .gap(gui::px(6))
        .rounded(gui::px(6))
        .shadow(kit::large_popover_shadow())
        .occlude()
        // Caught before the field, which would move its caret or take the Escape.
        .capture_action<kit::text_input::MoveUp>([self](kit::text_input::MoveUp const&, gui::Window&, gui::App& a) {
            // The arrows move the highlight while the text field keeps the focus, so typing can go
            // on between steps.
            in_main_view(self, a, [](MainView& v, gui::Context<MainView>& vcx) { widget_picker_select_prev(v, vcx); });
        })
        .capture_action<kit::text_input::MoveDown>([self](kit::text_input::MoveDown const&, gui::Window&, gui::App& a) {
            in_main_view(self, a, [](MainView& v, gui::Context<MainView>& vcx) { widget_picker_select_next(v, vcx); });
        })
        .capture_action<kit::text_input::Escape>([self](kit::text_input::Escape const&, gui::Window&, gui::App& a) {
            // A second way to close, for an Escape that does come this far. If the picker has
            // already been closed the call finds nothing and returns.
            in_main_view(self, a, [](MainView& v, gui::Context<MainView>& vcx) { close_widget_picker(v, vcx); });
        })
        .on_mouse_down_out([self](gui::MouseDownEvent const&, gui::Window&, gui::App& a) {
            // This goes through the outside variant, which records the dismissal, so a press on
            // the opening control doesn't bring the picker straight back.
            in_main_view(
                self, a, [](MainView& v, gui::Context<MainView>& vcx) { close_widget_picker_outside(v, vcx); });
        });
    // The probe fills the panel without taking room in its column and records the painted bounds
    // under the picker's key. Closing removes that record, so both sides must use the same key.
    picker.child(kit::menu_bounds_probe(widget_picker_bounds_key(cx.entity_id())).absolute().size_full())
        .child(
            kit::input_size(kit::new_input(view.widget_picker->input), kit::ControlSize::Sm).into_element(window, app))
        .child(picker_list(view, actions, cx))
        .child(picker_footer(app));

    // The panel is moved into the animation here, so its children and handlers must all be in
    // place before this step. The fixed element name lets the animation be recognised from one
    // render to the next, so that it doesn't start over with each keystroke.
    auto entering = gui::with_animation(
        std::move(picker), gui::ElementId("widget-picker-enter"), kit::fast_animation(), kit::drop_in_step);
    // A strip pinned to both sides that centres the panel within it, so no left offset has to be
    // worked out from the window's width.
    auto placed = gui::div();
    placed.absolute()
        .top(gui::px(picker_top))
        .left(gui::px(0))
        .right(gui::px(0))
        .flex()
        .justify_center()
        .child(std::move(entering));
    return gui::AnyElement(std::move(placed));
}

} // namespace kovex::features
