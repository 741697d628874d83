#include <kovex/kit/prim/dialog.h>
#include <kovex/kit/theme/theme_palette.h>

#include <gui/animation.h>
#include <gui/elements/div.h>

#include <chrono>

namespace kovex::kit {

namespace {

using namespace std::chrono_literals;

float ease_in_cubic(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * t;
}

gui::Div centring_box()
{
    return gui::div().absolute().inset(gui::px(0)).flex().items_center().justify_center();
}

} // namespace

float dialog_scrim_strength()
{
    return is_light_preset(active_theme_preset()) ? 0.3f : 0.5f;
}

gui::AnyElement dialog_enter_item(OpenDialog const& dialog)
{
    auto inner = gui::div().relative().child(dialog.view);
    auto animated = gui::with_animation(std::move(inner), gui::ElementId("dialog-enter", dialog.view.entity_id()),
        gui::Animation { 200ms }.with_easing(gui::ease_out_cubic), [](gui::Div box, float e) {
            box.top(gui::px((1 - e) * 8)).opacity(e);
            return box;
        });
    return gui::AnyElement(centring_box().child(std::move(animated)));
}

gui::AnyElement dialog_exit_item(gui::AnyView const& dialog)
{
    auto inner = gui::div().child(dialog);
    auto animated = gui::with_animation(std::move(inner), gui::ElementId("dialog-exit", dialog.entity_id()),
        gui::Animation { 150ms }.with_easing(ease_in_cubic), [](gui::Div box, float e) {
            box.relative().top(gui::px(4 * e)).opacity(1 - e);
            return box;
        });
    // Nothing of a closing dialog can be clicked, hovered or scrolled while it fades.
    auto cover = gui::div().absolute().inset(gui::px(0)).occlude();
    return gui::AnyElement(centring_box().child(std::move(animated)).child(std::move(cover)));
}

std::optional<gui::AnyElement> root_dialog_layer(gui::Window& window, gui::App& app)
{
    auto root = root_of(window, app);
    if (!root)
        return std::nullopt;
    auto const& state = root->read(app);
    auto const open = state.open_dialogs;
    auto const closing = state.closing_dialogs;
    if (open.empty() && closing.empty())
        return std::nullopt;
    float const strength = dialog_scrim_strength();

    auto layer = gui::div();
    layer.id("dialog-layer").absolute().inset(gui::px(0)).occlude();
    for (auto const& dialog : closing)
        layer.child(dialog_exit_item(dialog));
    for (auto const& dialog : open)
        layer.child(dialog_enter_item(dialog));
    bool const entering = !open.empty();
    return gui::AnyElement(
        gui::with_animation(std::move(layer), gui::ElementId(entering ? "dialog-scrim-in" : "dialog-scrim-out"),
            gui::Animation { 150ms }.with_easing(gui::ease_out_cubic), [entering, strength](gui::Div scrim, float e) {
                float const shown = entering ? e : 1 - e;
                scrim.bg(gui::hsla(0, 0, 0, 1).opacity(shown * strength));
                return scrim;
            }));
}

} // namespace kovex::kit
