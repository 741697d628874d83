// The dialog layer: the scrim over the window's content and the open and closing dialogs on it.
#include <kovex/kit/prim/animation_steps.h>
#include <kovex/kit/prim/dialog.h>
#include <kovex/kit/prim/motion.h>
#include <kovex/kit/theme/theme_palette.h>

#include <gui/animation.h>
#include <gui/elements/div.h>

#include <chrono>

namespace kovex::kit {

namespace {

// A closing dialog sinks this far while it fades.
constexpr float dialog_exit_distance = 4;

// Each dialog gets a box of its own. Being absolute, the boxes lie over one another instead of
// sharing the room, so each dialog is centred on its own.
gui::Div centring_box()
{
    return gui::div().absolute().inset(gui::px(0)).flex().items_center().justify_center();
}

} // namespace

float dialog_scrim_strength(gui::App& app)
{
    // The strength that root_dialog_layer hands to scrim_step: weaker on light presets.
    return is_light_preset(active_theme_preset(app)) ? 0.3f : 0.5f;
}

gui::AnyElement dialog_enter_item(OpenDialog const& dialog)
{
    auto inner = gui::div().relative().child(dialog.view);
    // The entity id in the element id gives each dialog's animation its own identity when several
    // are open.
    auto animated = gui::with_animation(std::move(inner), gui::ElementId("dialog-enter", dialog.view.entity_id()),
        gui::Animation { dialog_enter_duration }.with_easing(ease_out_cubic),
        [](gui::Div box, float e) { return dialog_enter_step(std::move(box), e); });
    return gui::AnyElement(centring_box().child(std::move(animated)));
}

gui::AnyElement dialog_exit_item(gui::AnyView const& dialog)
{
    auto inner = gui::div().child(dialog);
    // A different name from the enter animation's, so a view that was open does not carry that
    // animation's identity into its exit.
    auto animated = gui::with_animation(std::move(inner), gui::ElementId("dialog-exit", dialog.entity_id()),
        gui::Animation { dialog_exit_duration }.with_easing(ease_in_cubic),
        [](gui::Div box, float e) { return dialog_exit_step(std::move(box), e, dialog_exit_distance); });
    // Nothing of a closing dialog can be clicked, hovered or scrolled while it fades.
    auto cover = blocking_overlay();
    // The cover is added after the dialog so that it lies above it.
    return gui::AnyElement(centring_box().child(std::move(animated)).child(std::move(cover)));
}

// Gives no layer when the window has no root or when no dialog is open or closing, so the scrim
// stays up until the last closing dialog has left the state.
std::optional<gui::AnyElement> root_dialog_layer(gui::Window& window, gui::App& app)
{
    auto root = root_of(window, app);
    if (!root)
        return std::nullopt;
    auto const& state = root->read(app);
    // Both lists are copied, so the loops below do not depend on the root's state staying
    // unchanged.
    auto const open = state.open_dialogs;
    auto const closing = state.closing_dialogs;
    if (open.empty() && closing.empty())
        return std::nullopt;
    float const strength = dialog_scrim_strength(app);

    auto layer = gui::div();
    layer.id("dialog-layer").absolute().inset(gui::px(0)).occlude();
    // Closing dialogs go in first, so an open one that replaces them is drawn on top.
    for (auto const& dialog : closing)
        layer.child(dialog_exit_item(dialog));
    for (auto const& dialog : open)
        layer.child(dialog_enter_item(dialog));
    // One open dialog is enough for the entering scrim, even while others close. When only closing
    // ones remain, the id changes and the scrim gets a separate animation for its way out.
    bool const entering = !open.empty();
    return gui::AnyElement(
        gui::with_animation(std::move(layer), gui::ElementId(entering ? "dialog-scrim-in" : "dialog-scrim-out"),
            fast_animation(), [entering, strength](gui::Div scrim, float e) {
                return scrim_step(std::move(scrim), e, strength, entering ? 1 : 0);
            }));
}

} // namespace kovex::kit
