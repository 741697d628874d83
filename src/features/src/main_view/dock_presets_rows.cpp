// The dock presets list rows in their three states and the clicks that act on the panel.
#include <kovex/features/main_view/dock_presets_rows.h>

#include <kovex/features/main_view/dock_presets_actions.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/input/input_field.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>
#include <gui/input.h>

#include <fmt/format.h>

#include <utility>

namespace kovex::features {

namespace {

using kit::ThemePalette;

// A click handler that runs `action(panel, event, window, cx)` while the panel lives.
template<typename F>
gui::ClickListener on_panel(gui::WeakEntity<DockPresetsPanel> self, F action)
{
    // The handler is not mutable, so the action is called as const on every click and must not
    // move out of its captures. It holds the panel weakly: a click after the panel is gone does
    // nothing.
    return [self = std::move(self), action = std::move(action)](
               gui::ClickEvent const& event, gui::Window& window, gui::App& app) {
        self.update(app, [&](DockPresetsPanel& panel, PresetsContext& cx) { action(panel, event, window, cx); });
    };
}

// The name and the row's index together form the id, so the same button in two rows stays
// distinct. The index serves for ids alone; the actions find their preset by its own id, which
// stays right when a deletion moves the rows up.
gui::AnyElement row_button(char const* name, std::size_t index, std::string label, kit::ButtonVariant variant,
    gui::ClickListener click, gui::Window& window, gui::App& app)
{
    auto button = kit::new_button_indexed_id(name, index)
                      .with_label(std::move(label))
                      .with_size(kit::ControlSize::Xs)
                      .with_variant(variant)
                      .with_on_click(std::move(click));
    return std::move(button).into_element(window, app);
}

// Takes the row's free width; the question of a confirming row wraps, a name is cut.
gui::Div row_text(std::string text, gui::App& app)
{
    auto block = kit::filling(gui::div());
    // Without the minimum width of 0 a long text would keep its full width and push the buttons
    // out of the row.
    block.min_w(gui::px(0)).text_size(gui::px(12)).text_color(kit::theme_color(&ThemePalette::text, app));
    block.child(std::move(text));
    return block;
}

// The preset's name: a click loads it, a double click starts its rename.
gui::AnyElement load_area(storage::DockPreset const& preset, std::size_t index,
    gui::WeakEntity<DockPresetsPanel> const& self, gui::Window& window, gui::App& app)
{
    // The name and its tooltip trigger share this id, which ties the tooltip to the area it
    // belongs to.
    gui::ElementId const id("dock-preset-load", index);
    auto area = kit::truncated(row_text(preset.name, app));
    area.id(id).cursor(gui::CursorStyle::PointingHand);
    area.on_click(on_panel(self,
        [id = preset.id](DockPresetsPanel& panel, gui::ClickEvent const& event, gui::Window& w, PresetsContext& cx) {
            // Activation from the keyboard loads whatever the click count, so the rename by
            // pointer never gets in its way.
            if (!event.keyboard && event.click_count() >= 2)
                start_dock_preset_rename(panel, id, w, cx);
            else
                load_dock_preset(panel, id, cx);
        }));
    // The tooltip repeats the whole name, as the row may cut it.
    auto const trigger
        = kit::tooltip_trigger_new(window, id, kit::text_tooltip_builder(preset_load_tooltip(preset.name)), app);
    kit::wire_tooltip_trigger(area, trigger, app);
    return gui::AnyElement(std::move(area));
}

void add_normal_row(gui::Div& row, storage::DockPreset const& preset, std::size_t index,
    gui::WeakEntity<DockPresetsPanel> const& self, gui::Window& window, gui::App& app)
{
    // Builds the click handler for both destructive buttons. They change nothing themselves: they
    // set the question, and the row's next render offers the button that acts. The references are
    // used while the row is built; the handler keeps its own copy of the id, because the list may
    // be replaced before the click.
    auto const ask = [&self, &preset](PresetConfirmKind kind) {
        return on_panel(self,
            [confirm = PresetConfirm { kind, preset.id }](DockPresetsPanel& panel, gui::ClickEvent const&, gui::Window&,
                PresetsContext& cx) { set_dock_preset_confirm(panel, confirm, cx); });
    };
    row.child(load_area(preset, index, self, window, app));
    row.child(row_button("dock-preset-rename", index, "Rename", kit::ButtonVariant::Ghost,
        on_panel(self,
            [id = preset.id](DockPresetsPanel& panel, gui::ClickEvent const&, gui::Window& w, PresetsContext& cx) {
                start_dock_preset_rename(panel, id, w, cx);
            }),
        window, app));
    row.child(row_button("dock-preset-overwrite", index, "Overwrite", kit::ButtonVariant::Ghost,
        ask(PresetConfirmKind::Overwrite), window, app));
    row.child(row_button(
        "dock-preset-delete", index, "Delete", kit::ButtonVariant::Ghost, ask(PresetConfirmKind::Delete), window, app));
}

void add_confirming_row(gui::Div& row, storage::DockPreset const& preset, PresetConfirmKind kind, std::size_t index,
    gui::WeakEntity<DockPresetsPanel> const& self, gui::Window& window, gui::App& app)
{
    // Anything but Delete is treated as Overwrite from here on, so the caller must not pass None.
    bool const deleting = kind == PresetConfirmKind::Delete;
    // A wrapped question can make the row higher than its minimum of 36; the padding keeps the
    // text off the row's edges then.
    row.child(row_text(preset_confirm_question(kind, preset.name), app).p_y(gui::px(4)));
    // The button names the deed instead of a plain yes, and deletion gets the danger colour, so
    // the two questions are hard to confuse.
    row.child(row_button("dock-preset-confirm", index, deleting ? "Delete" : "Overwrite",
        deleting ? kit::ButtonVariant::Danger : kit::ButtonVariant::Primary,
        on_panel(self,
            [deleting, id = preset.id](
                DockPresetsPanel& panel, gui::ClickEvent const&, gui::Window&, PresetsContext& cx) {
                // Both actions end in show_list, which clears the question, so the handler need
                // not reset it.
                if (deleting)
                    delete_dock_preset(panel, id, cx);
                else
                    overwrite_dock_preset(panel, id, cx);
            }),
        window, app));
    row.child(row_button("dock-preset-cancel", index, "Cancel", kit::ButtonVariant::Ghost,
        on_panel(self,
            [](DockPresetsPanel& panel, gui::ClickEvent const&, gui::Window&, PresetsContext& cx) {
                // An empty confirm takes the question back and the row returns to its normal
                // state.
                set_dock_preset_confirm(panel, {}, cx);
            }),
        window, app));
}

} // namespace

std::string preset_load_tooltip(std::string const& name)
{
    // The escapes are curly quotes and a long dash. A preset named Scalping reads: Load “Scalping”
    // — double-click to rename.
    return fmt::format("Load \u201c{}\u201d \u2014 double-click to rename", name);
}

std::string preset_confirm_question(PresetConfirmKind kind, std::string const& name)
{
    // The wording names the reach of a deletion, which goes beyond this device. Every other kind
    // gets the question about replacing.
    if (kind == PresetConfirmKind::Delete)
        return fmt::format("Delete \u201c{}\u201d on all your devices?", name);
    return fmt::format("Replace \u201c{}\u201d with the Dock as it is now?", name);
}

// Rows come out in the order of panel.presets, one for each preset, and are built anew from the
// panel's state on each call. They keep no state of their own, so an action has to change the
// panel and notify to alter a row.
std::vector<gui::AnyElement> render_dock_preset_rows(
    DockPresetsPanel const& panel, gui::WeakEntity<DockPresetsPanel> const& self, gui::Window& window, gui::App& app)
{
    std::vector<gui::AnyElement> rows;
    rows.reserve(panel.presets.size());
    for (std::size_t index = 0; index < panel.presets.size(); ++index) {
        auto const& preset = panel.presets[index];
        auto row = kit::row_box();
        row.id(gui::ElementId("dock-preset-row", index))
            .gap(gui::px(6))
            .min_h(gui::px(36))
            .p_x(gui::px(8))
            .rounded(gui::px(4))
            .hover(kit::state_style::hover_bg(app));
        // The rename is tested first, so a row that is both renamed and in question shows the box.
        // At most one row matches each state, as the panel holds one id for either.
        if (panel.rename && panel.rename->id == preset.id) {
            auto box = kit::filling(gui::div());
            // The box has no buttons beside it: Enter or losing the focus commits through the
            // subscription made in start_dock_preset_rename, and Escape drops it.
            box.min_w(gui::px(0))
                .child(kit::input_size(kit::new_input(panel.rename->input), kit::ControlSize::Xs)
                           .into_element(window, app));
            row.child(std::move(box));
        } else if (panel.confirm.kind != PresetConfirmKind::None && panel.confirm.id == preset.id) {
            add_confirming_row(row, preset, panel.confirm.kind, index, self, window, app);
        } else {
            add_normal_row(row, preset, index, self, window, app);
        }
        rows.emplace_back(std::move(row));
    }
    return rows;
}

} // namespace kovex::features
