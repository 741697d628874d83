// The canvas tab strip's tabs, rename box, add and import buttons and share-code box.
#include <kovex/features/main_view/canvas_tab_strip.h>

#include <kovex/core/text.h>
#include <kovex/features/main_view/canvas_tab_strip_actions.h>
#include <kovex/features/main_view/main_view_events.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/input/input_field.h>
#include <kovex/kit/prim/keyed_state.h>
#include <kovex/kit/prim/motion.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <memory>

namespace kovex::features {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// An exact length, not a least one: the import button and the refusal text both test against it,
// so they agree on what a complete code is.
constexpr std::size_t share_code_length = 8;

// Escape in the box ends it; the key goes no further.
template<typename F>
gui::KeyListener on_escape(gui::WeakEntity<MainView> self, F end)
{
    // Only a bare Escape counts; with a modifier held the key passes on untouched. Both boxes
    // attach this as a capture listener, which runs on the way down to the input field, so the
    // field does not get to handle the key first.
    return [self = std::move(self), end = std::move(end)](gui::KeyDownEvent const& event, gui::Window& w, gui::App& a) {
        if (event.keystroke.key != "escape" || event.keystroke.modifiers != gui::Modifiers {})
            return;
        w.stop_propagation();
        self.update(a, [&](MainView& v, gui::Context<MainView>& vcx) { end(v, vcx); });
    };
}

// Stands in the strip in place of the tab being renamed. The text lives in the view's own input
// state, so it survives the element being rebuilt on each render. Escape cancels the rename.
gui::AnyElement rename_box(MainView& view, gui::Window& window, gui::Context<MainView>& cx)
{
    auto box = gui::div();
    box.id("canvas-tab-rename")
        .flex_none()
        .w(design_px(200))
        .capture_key_down(on_escape(cx.weak_entity(), cancel_canvas_tab_rename))
        .child(
            kit::input_size(kit::new_input(view.tab_name_input), kit::ControlSize::Sm).into_element(window, cx.app()));
    return gui::AnyElement(std::move(box));
}

gui::AnyElement close_control(std::size_t index, CanvasChromeActions const& actions, gui::Context<MainView>& cx)
{
    auto control = gui::div();
    control.id(gui::ElementId("canvas-tab-close", index))
        .flex()
        .flex_none()
        .items_center()
        .justify_center()
        .size(design_px(16))
        .rounded(design_px(4))
        .cursor(gui::CursorStyle::PointingHand)
        .hover(gui::styled().bg(theme_color(&ThemePalette::hover_bg, cx.app())))
        .on_click(in_main_view<gui::ClickEvent>(cx.weak_entity(),
            [index, actions](MainView& v, gui::ClickEvent const&, gui::Window& w, gui::Context<MainView>& vcx) {
                // The control sits inside the tab, which has a click listener of its own; without
                // this the same click would go on to the tab that is being closed.
                w.stop_propagation();
                close_canvas_tab_from_strip(v, index, actions, w, vcx);
            }))
        .child(kit::new_icon(kit::IconName::Close)
                   .with_color(theme_color(&ThemePalette::text_muted, cx.app()))
                   .w(design_px(12))
                   .h(design_px(12)));
    return gui::AnyElement(std::move(control));
}

// Draws one tab; the index must be within the tab list. The listeners carry that index and a copy
// of the actions, and the ids for the tab, its hover state, its close control and its fade are all
// built from it, so none of them clash between tabs.
gui::AnyElement tab(MainView& view, std::size_t index, CanvasChromeActions const& actions, gui::Window& window,
    gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    auto const& name = view.canvas.tabs[index].name;
    bool const active = index == view.canvas.active_tab;
    gui::ElementId const id("canvas-tab", index);
    // The element is made anew on each render, so the hover flag is kept in state held under its
    // own key and read back here.
    auto const hover = kit::keyed_control_state(window, gui::ElementId("canvas-tab-hover", index), kit::Hover {}, app);
    bool const hovered = hover.read(app).hovered;

    auto element = kit::row_box();
    element.id(id)
        .flex_none()
        .gap(design_px(4))
        .h(design_px(26))
        .min_w(gui::rems(4))
        .max_w(design_px(180))
        .pl(gui::rems(0.75f))
        .pr(gui::rems(0.75f))
        .rounded(design_px(6))
        .cursor(gui::CursorStyle::PointingHand)
        .on_hover([weak = hover.downgrade()](bool now, gui::Window&, gui::App& a) {
            // The listener holds the hover state weakly, and a hover that arrives after the state
            // is gone is ignored.
            if (auto live = weak.upgrade())
                kit::set_hover_state(*live, now, a);
        })
        .on_click(in_main_view<gui::ClickEvent>(cx.weak_entity(),
            [index, actions](MainView& v, gui::ClickEvent const& click, gui::Window& w, gui::Context<MainView>& vcx) {
                on_canvas_tab_click(v, index, click, actions, w, vcx);
            }))
        .child(kit::truncated(gui::div())
                   .min_w(gui::px(0))
                   .text_size(design_px(13))
                   .font_weight(500)
                   .text_color(theme_color(active ? &ThemePalette::text : &ThemePalette::text_muted, app))
                   .child(name));
    // The live tab gets its fill here, before the element is handed to the fade, which leaves that
    // fill alone.
    if (active)
        element.bg(theme_color(&ThemePalette::secondary, app));
    // The last remaining tab has no close control, so the strip cannot be emptied from here.
    if (view.canvas.tabs.size() >= 2)
        element.child(close_control(index, actions, cx));
    // The trigger shares the tab's id and is wired to the element before the element is moved into
    // the animation below.
    auto trigger
        = kit::tooltip_trigger_new(window, id, kit::text_tooltip_builder(canvas_tab_tooltip(name, index)), app);
    kit::wire_tooltip_trigger(element, trigger, app);
    // An inactive tab fades the hover fill in and out; the live one keeps its own.
    return kit::spring_animated(std::move(element), gui::ElementId("canvas-tab-fade", index), kit::hover_spring,
        hovered && !active, [active, fill = theme_color(&ThemePalette::hover_bg, app)](gui::Div shown, float value) {
            // The fade still runs for the live tab, with a target of off, so its value must be
            // ignored there; otherwise a transparent hover fill would replace the tab's own. For
            // the others the value is the fill's opacity, from none to full.
            if (!active)
                shown.bg(fill.opacity(value));
            return shown;
        });
}

// A 32 px square icon button inside a holder that carries the tooltip.
gui::AnyElement icon_button(char const* holder_id, char const* button_id, kit::IconName icon, std::string tooltip,
    bool selected, gui::ClickListener pressed, gui::Window& window, gui::App& app)
{
    // The button and its holder need separate ids, because the tooltip trigger is registered under
    // the holder's id while the button keeps its own state under the other.
    auto button = kit::button_size(kit::new_button(button_id), kit::ControlSize::Sm)
                      .with_variant(kit::ButtonVariant::Ghost)
                      .with_icon(kit::new_button_icon(icon))
                      .with_selected(selected)
                      .with_on_click(std::move(pressed));
    auto holder = gui::div();
    holder.id(holder_id).flex_none().child(std::move(button).into_element(window, app));
    auto trigger = kit::tooltip_trigger_new(
        window, gui::ElementId(holder_id), kit::text_tooltip_builder(std::move(tooltip)), app);
    kit::wire_tooltip_trigger(holder, trigger, app);
    return gui::AnyElement(std::move(holder));
}

// Shows the share code input, the import button and, when there is one, the reason the code is
// refused. Button and reason are both worked out from the same input text in the same render, so
// they cannot disagree.
gui::AnyElement share_code_box(MainView& view, gui::Window& window, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    auto const self = cx.weak_entity();
    // While an import is running the label changes and the button is disabled, which keeps a
    // second import from being started by a click.
    auto go = kit::button_size(kit::new_button("canvas-layout-import-go"), kit::ControlSize::Sm)
                  .with_label(view.import_in_flight ? "Importing\u2026" : "Import")
                  .with_disabled(!layout_import_enabled(view, app))
                  .with_on_click(in_main_view<gui::ClickEvent>(
                      self, [](MainView& v, gui::ClickEvent const&, gui::Window&, gui::Context<MainView>& vcx) {
                          // Reads nothing from the render: the import works from the view as it is
                          // at the moment of the click.
                          import_layout_by_share_code(v, vcx);
                      }));
    auto row = kit::row_box();
    row.id("canvas-layout-import-box")
        .flex_none()
        .gap(gui::rems(0.25f))
        .capture_key_down(on_escape(self, close_layout_import_box))
        .child(gui::div()
                   .flex_none()
                   .w(design_px(120))
                   .child(kit::input_size(kit::new_input(view.share_code_input), kit::ControlSize::Sm)
                              .into_element(window, app)))
        .child(std::move(go).into_element(window, app));
    // The reason takes up room only when there is one; an empty box, a full code and a running
    // import all leave the row without it.
    if (auto const refusal = share_code_refusal(view, app))
        row.child(gui::div()
                      .id("canvas-layout-import-reason")
                      .flex_none()
                      .whitespace_nowrap()
                      .text_size(design_px(11))
                      .text_color(theme_color(&ThemePalette::text_muted, app))
                      .child(*refusal));
    return gui::AnyElement(std::move(row));
}

} // namespace

// Indexes start at 0 and the shortcut numbers at 1, so a tab named Main at index 0 reads "Main
// (Ctrl+1) — double-click to rename".
std::string canvas_tab_tooltip(std::string const& name, std::size_t index)
{
    return name + " (Ctrl+" + std::to_string(index + 1) + ") \u2014 double-click to rename";
}

// Counts characters rather than bytes, and only the count is tested, not which characters they
// are. Both a code of exactly eight characters and no import under way are required.
bool layout_import_enabled(MainView const& view, gui::App& app)
{
    auto const text = kit::input_text(view.share_code_input.read(app));
    return core::count_characters(*text) == share_code_length && !view.import_in_flight;
}

// Nothing is said about an empty box, so the message does not greet the user on opening it. Five
// characters give the refusal text, eight give none, and a running import silences it whatever the
// box holds.
std::optional<std::string> share_code_refusal(MainView const& view, gui::App& app)
{
    auto const count = core::count_characters(*kit::input_text(view.share_code_input.read(app)));
    if (count == 0 || count == share_code_length || view.import_in_flight)
        return std::nullopt;
    return std::string(share_code_refusal_text);
}

// Lays out the tabs in list order, then the add button, the import button and the open import box,
// with a thin line beneath. It is built from the view alone on each render, so a change shows once
// the view is rendered again.
gui::AnyElement render_canvas_tab_strip(
    MainView& view, CanvasChromeActions const& actions, gui::Window& window, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    auto const self = cx.weak_entity();
    auto row = kit::row_box();
    row.gap(gui::rems(0.25f)).min_w(gui::px(0));
    for (std::size_t i = 0; i < view.canvas.tabs.size(); ++i) {
        // The tab being renamed is replaced by the input box at the same place in the row, so its
        // neighbours keep their order and their indexes.
        if (view.renaming_tab == i)
            row.child(rename_box(view, window, cx));
        else
            row.child(tab(view, i, actions, window, cx));
    }
    // At the tab limit the button is left out altogether rather than disabled.
    if (view.canvas.tabs.size() < core::max_canvas_tabs)
        row.child(icon_button("canvas-tab-add", "canvas-tab-add-btn", kit::IconName::Plus, "New canvas tab", false,
            in_main_view<gui::ClickEvent>(self,
                [actions](MainView& v, gui::ClickEvent const&, gui::Window& w, gui::Context<MainView>& vcx) {
                    add_canvas_tab_from_strip(v, actions, w, vcx);
                }),
            window, app));
    // The button shows as selected while the import box is open, and pressing it again closes the
    // box.
    row.child(icon_button("canvas-layout-import", "canvas-layout-import-btn", kit::IconName::Download,
        "Import a web layout by share code", view.layout_import_open,
        in_main_view<gui::ClickEvent>(self,
            [](MainView& v, gui::ClickEvent const&, gui::Window& w, gui::Context<MainView>& vcx) {
                toggle_layout_import_box(v, w, vcx);
            }),
        window, app));
    if (view.layout_import_open)
        row.child(share_code_box(view, window, cx));
    // The line is a child of the column and not of the row, so it runs under the full width of the
    // strip. The zero least width on both lets the strip shrink below the width of its tabs when
    // room is short.
    auto strip = kit::column_box();
    strip.id("canvas-tab-strip")
        .min_w(gui::px(0))
        .child(std::move(row))
        .child(gui::div().w_full().h(gui::px(1)).bg(theme_color(&ThemePalette::border, app)));
    return gui::AnyElement(std::move(strip));
}

} // namespace kovex::features
