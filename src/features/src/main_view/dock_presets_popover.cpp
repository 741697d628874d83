// The dock presets popover: opening and closing it, its placement under the title bar's
// button, and its frame around the preset rows.
#include <kovex/features/main_view/dock_presets_popover.h>

#include <kovex/core/text.h>
#include <kovex/features/main_view/dock_presets_actions.h>
#include <kovex/features/main_view/dock_presets_rows.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/animation_steps.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/composite_rows.h>
#include <kovex/kit/prim/input/input_actions.h>
#include <kovex/kit/prim/input/input_field.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/motion.h>
#include <kovex/kit/prim/painted_bounds.h>
#include <kovex/kit/prim/scroll/menu_scroll_sign.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>
#include <kovex/storage/dock_presets/dock_presets_store.h>

#include <gui/animation.h>
#include <gui/elements/anchored.h>
#include <gui/elements/div.h>

#include <fmt/format.h>

#include <algorithm>
#include <utility>
#include <variant>

namespace kovex::features {

namespace {

using kit::ThemePalette;

// The popover's own left inset from the dock area's edge, at the least.
constexpr float MIN_LEFT = 8;

// The palette field is passed as a member pointer and looked up at the call, so each render takes
// the colours of the current theme.
gui::Hsla role(std::uint32_t ThemePalette::*color, gui::App& app)
{
    return kit::theme_color(color, app);
}

gui::Div muted_label(std::string text, gui::App& app)
{
    return gui::div().text_size(gui::px(11)).text_color(role(&ThemePalette::text_muted, app)).child(std::move(text));
}

// Unlike the rename box, losing the focus does nothing here: a half-typed name must not create a
// preset.
void on_name_input(DockPresetsPanel& panel, kit::InputEvent const& event, PresetsContext& cx)
{
    if (std::holds_alternative<kit::input_event::PressEnter>(event)) {
        save_dock_preset(panel, cx);
    } else if (std::holds_alternative<kit::input_event::Change>(event)) {
        // Also redraws the Save button, which follows the text.
        panel.error.reset();
        cx.notify();
    }
}

// Runs inside the creation of the panel's entity, which is why the input and its subscription can
// be made with the panel's own context. The list is read from the file here; afterwards the
// actions replace it through show_list.
DockPresetsPanel open_panel(DockPresetsHost host, gui::Window& window, PresetsContext& cx)
{
    DockPresetsPanel panel;
    panel.host = std::move(host);
    panel.presets = storage::load_dock_presets();
    panel.name_input = cx.template new_entity<kit::InputState>([&](gui::Context<kit::InputState>& icx) {
        return kit::with_input_placeholder(kit::new_input_state(window, icx), "Name this layout");
    });
    // Kept in the panel because the subscription lasts as long as this object. end_dock_presets
    // clears it, after which the name box no longer reaches on_name_input.
    panel.subscriptions.push_back(cx.template subscribe<kit::InputEvent>(panel.name_input,
        [](DockPresetsPanel& p, gui::Entity<kit::InputState>, kit::InputEvent const& event, PresetsContext& pcx) {
            on_name_input(p, event, pcx);
        }));
    return panel;
}

gui::Div header(DockPresetsPanel const& panel, gui::App& app)
{
    auto row = kit::row_box();
    row.justify_between().pl(gui::px(4)).pr(gui::px(4));
    row.child(gui::div()
                  .text_size(gui::px(12))
                  .font_weight(600)
                  .text_color(role(&ThemePalette::text, app))
                  .child(std::string("Dock presets")));
    // Counts against the same limit that disables Save and changes the message line, so the three
    // agree.
    row.child(muted_label(fmt::format("{} of {}", panel.presets.size(), storage::max_dock_presets), app)
                  .id("dock-presets-count"));
    return row;
}

gui::Div preset_list(
    DockPresetsPanel const& panel, gui::WeakEntity<DockPresetsPanel> const& self, gui::Window& window, gui::App& app)
{
    auto list = kit::column_box();
    // Rows are at least 36 high with a gap of 1. Eight take 8 * 36 + 7 = 295 and fit into 320;
    // nine take 9 * 36 + 8 = 332, so the list scrolls from the ninth on, or sooner when a wrapped
    // question makes a row higher.
    list.id("dock-presets-list").gap(gui::px(1)).max_h(gui::px(320)).overflow_y_scroll();
    // The empty list still returns the same container with its id, so the scroll sign around it
    // works on one element in both cases.
    if (panel.presets.empty()) {
        list.child(gui::div()
                       .id("dock-presets-empty")
                       .text_center()
                       .text_size(gui::px(12))
                       .text_color(role(&ThemePalette::text_muted, app))
                       .pt(gui::px(10))
                       .pb(gui::px(10))
                       .child(std::string("No saved layouts yet.")));
        return list;
    }
    for (auto& row : render_dock_preset_rows(panel, self, window, app))
        list.child(std::move(row));
    return list;
}

gui::Div save_row(
    DockPresetsPanel const& panel, gui::WeakEntity<DockPresetsPanel> const& self, gui::Window& window, gui::App& app)
{
    auto const name = kit::input_text(panel.name_input.read(app));
    // Save is off when the list is full or the name is blank; a name of three spaces trims to
    // nothing and counts as blank. This governs the button alone. Enter goes straight to
    // save_dock_preset, where the outcome of create_preset decides and a refusal appears in the
    // message line.
    bool const refused = panel.presets.size() >= storage::max_dock_presets || core::trim(*name).empty();
    auto box = kit::filling(gui::div());
    // A minimum width of 0 lets the box shrink below its content, so a long name does not push the
    // Save button out of the row.
    box.min_w(gui::px(0))
        .child(kit::input_size(kit::new_input(panel.name_input), kit::ControlSize::Sm).into_element(window, app));
    auto save = kit::new_button("dock-preset-save")
                    .with_label("Save")
                    .with_size(kit::ControlSize::Sm)
                    .with_variant(kit::ButtonVariant::Primary)
                    .with_disabled(refused)
                    .with_on_click([self](gui::ClickEvent const&, gui::Window&, gui::App& a) {
                        // The handler holds a weak handle, so a button still on screen does not
                        // keep the panel alive.
                        self.update(a, [](DockPresetsPanel& p, PresetsContext& cx) { save_dock_preset(p, cx); });
                    });
    auto row = kit::row_box();
    row.gap(gui::px(6))
        .pt(gui::px(8))
        .border_t(gui::px(1))
        .border_color(role(&ThemePalette::border, app))
        .child(std::move(box))
        .child(std::move(save).into_element(window, app));
    return row;
}

// One line with three possible texts, in order of urgency: the last refusal, then the full list,
// then the general hint. An error therefore hides the notice of a full list until it is cleared.
gui::Div message_line(DockPresetsPanel const& panel, gui::App& app)
{
    auto line = gui::div();
    line.id("dock-presets-message").pl(gui::px(4)).pr(gui::px(4)).text_size(gui::px(11));
    if (panel.error) {
        line.text_color(role(&ThemePalette::down, app)).child(*panel.error);
    } else if (panel.presets.size() >= storage::max_dock_presets) {
        // The text is taken from the error kind itself, so the notice and a refusal of that kind
        // do not drift apart.
        line.text_color(role(&ThemePalette::text_muted, app))
            .child(storage::PresetError { storage::PresetErrorKind::TooManyPresets }.message);
    } else {
        line.text_color(role(&ThemePalette::text_muted, app))
            .child(std::string("Saved to your account: your presets follow you to every device."));
    }
    return line;
}

} // namespace

DockPresetsToggle toggle_dock_presets(
    std::optional<gui::Entity<DockPresetsPanel>>& popover, DockPresetsHost host, gui::Window& window, gui::App& app)
{
    // Must come before everything else. A press on the title bar button counts as outside the open
    // popover, so it has already been dismissed when the click arrives here. Without this check
    // that click would open it again, and the button could never close it.
    if (kit::menu_just_dismissed(host.owner, DOCK_PRESETS_MENU_ID, app))
        return DockPresetsToggle::Refused;
    // A filled optional counts as open here, even if the panel has closed itself. The owner has to
    // empty it after host.closed for the next toggle to open a new popover.
    if (popover) {
        // Ended explicitly before the handle is dropped, since another handle could keep the
        // entity alive with its bounds still recorded.
        popover->update(
            app, [](DockPresetsPanel& panel, PresetsContext& cx) { end_dock_presets(panel, cx.entity_id()); });
        popover.reset();
        return DockPresetsToggle::Closed;
    }
    popover
        = app.new_entity<DockPresetsPanel>([&](PresetsContext& cx) { return open_panel(std::move(host), window, cx); });
    // The focus can be set only now, as the input is created together with the panel.
    kit::focus_input(popover->read(app).name_input.read(app), window);
    return DockPresetsToggle::Opened;
}

bool presets_popover_open(std::optional<gui::Entity<DockPresetsPanel>> const& popover, gui::App& app)
{
    // Both tests are needed: a panel that closed itself has open set to false while the owner may
    // still hold it.
    return popover && popover->read(app).open;
}

float dock_presets_left(DockPresetsAnchor const& anchor)
{
    // Either rectangle can be absent, and a position relative to the dock area needs both.
    if (!anchor.dock_area || !anchor.toggle_button)
        return DOCK_PRESETS_DEFAULT_LEFT;
    // Under the button, moved back inside the dock area as anchored menus snap to their window.
    gui::Point<float> const under_button { anchor.toggle_button->left() - anchor.dock_area->left(), 0 };
    // Works in the dock area's own coordinates. A button at 460 with the area starting at 100
    // gives 360; one at 90 gives -10, which lies outside and is moved to the margin of 8. Only x
    // is used, so y and the height are 0.
    auto const placed = gui::place_anchored(under_button, { DOCK_PRESETS_WIDTH, 0 }, gui::Corner::TopLeft,
        gui::AnchoredFitMode::SnapToWindowWithMargin, gui::Edges<float>::all(MIN_LEFT), anchor.dock_area->size);
    return placed.origin.x;
}

gui::AnyElement render_dock_presets_popover(
    gui::Entity<DockPresetsPanel> const& popover, DockPresetsAnchor const& anchor, gui::Window& window, gui::App& app)
{
    // The owner may draw once more between the closing and the deferred callback that tells it, so
    // a closed panel gives an empty element.
    if (!popover.read(app).open)
        return gui::AnyElement(gui::div());
    // Escape reaches the popover through the registry's interceptor first.
    popover.update(app, [&window](DockPresetsPanel&, PresetsContext& cx) {
        // Registered on each render of an open panel. The open test lets the registry pass over a
        // panel that has ended since.
        kit::register_menu(
            DOCK_PRESETS_MENU_ID, window, cx, [](DockPresetsPanel const& p) { return p.open; },
            [](DockPresetsPanel& p, PresetsContext& pcx) { cancel_dock_presets(p, pcx); });
    });
    // Read after the update above, so the reference is not held across a change of the panel.
    auto const& panel = popover.read(app);
    auto const self = popover.downgrade();

    auto body = kit::column_box();
    body.id("dock-presets")
        .relative()
        .w(gui::px(DOCK_PRESETS_WIDTH))
        .p(gui::px(8))
        .gap(gui::px(6))
        .bg(role(&ThemePalette::popover, app))
        .text_color(role(&ThemePalette::popover_text, app))
        .border(gui::px(1))
        .border_color(role(&ThemePalette::border, app))
        .rounded(gui::px(6))
        .shadow(kit::large_popover_shadow())
        .occlude()
        .on_mouse_down_out([self](gui::MouseDownEvent const&, gui::Window&, gui::App& a) {
            // A press outside closes at once, even with a question or a rename box open, where
            // Escape would first go back one step.
            self.update(a, [](DockPresetsPanel& p, PresetsContext& cx) { dismiss_dock_presets_outside(p, cx); });
        })
        .on_action<kit::text_input::Escape>([self](kit::text_input::Escape const&, gui::Window&, gui::App& a) {
            self.update(a, [](DockPresetsPanel& p, PresetsContext& cx) { cancel_dock_presets(p, cx); });
        });
    // The scroll sign is given the same id that preset_list sets on its container; the two must
    // stay equal.
    body.child(header(panel, app))
        .child(kit::with_menu_scroll_sign(
            preset_list(panel, self, window, app), gui::ElementId("dock-presets-list"), window, app))
        .child(save_row(panel, self, window, app))
        .child(message_line(panel, app));

    auto entering = gui::with_animation(
        std::move(body), gui::ElementId("dock-presets-enter"), kit::fast_animation(), kit::drop_in_step);
    // The probe records the panel's outer bounds, its border included: the holder is as large.
    auto placed = gui::div();
    // The left offset counts from the dock area's edge, so the element has to be placed in a
    // parent that starts there.
    placed.absolute()
        .top(gui::px(6))
        .left(gui::px(dock_presets_left(anchor)))
        .child(std::move(entering))
        .child(kit::menu_bounds_probe(dock_presets_bounds_key(popover.id())).absolute().size_full());
    return gui::AnyElement(std::move(placed));
}

} // namespace kovex::features
