// One notification drawn as a card: a kind icon, title and message, a close button shown while
// the pointer is over the card, its clicks, and its slide in and out.
#include <kovex/kit/prim/animation_steps.h>
#include <kovex/kit/prim/motion.h>
#include <kovex/kit/prim/notification.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/animation.h>
#include <gui/elements/div.h>
#include <gui/elements/svg.h>

#include <algorithm>
#include <array>
#include <chrono>

namespace kovex::kit {

namespace {

struct KindLook {
    char const* icon;
    std::uint32_t light;
    std::uint32_t dark;
};

constexpr std::array<KindLook, 4> kind_looks { {
    { "icons/info.svg", 0x06B6D4, 0x22D3EE },
    { "icons/circle-check.svg", 0x22C55E, 0x4ADE80 },
    { "icons/triangle-alert.svg", 0xEAB308, 0xFACC15 },
    { "icons/circle-x.svg", 0xEF4444, 0xF87171 },
} };

void dismiss_from_handler(gui::WeakEntity<Notification> const& self, gui::Window& window, gui::App& app)
{
    self.update(app,
        [&window](Notification& state, gui::Context<Notification>& cx) { dismiss_notification(state, window, cx); });
}

} // namespace

gui::AnyElement Notification::render(gui::Window& window, gui::Context<Notification>& cx)
{
    // A narrow window (the order ticket's own) keeps the card inside it, with the list's margin
    // on either side; the text wraps.
    float const room = std::max(window.viewport_size().width - 2 * notification_side_margin, 0.0f);
    gui::App& app = cx.app();
    auto const self = cx.weak_entity();
    auto card = gui::div();
    // Over a live web page (one that has the keys, which a notification leaves live), the card
    // is cut out of the page so that it still shows.
    card.id("notification")
        .group("notification")
        .occlude()
        .occlude_web_views()
        .relative()
        .flex()
        .flex_row()
        .items_center()
        .w(gui::rems(28))
        .max_w(gui::px(room))
        .border(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .bg(theme_color(&ThemePalette::popover, app))
        .text_color(theme_color(&ThemePalette::text, app))
        .rounded(gui::px(8))
        .shadow(popover_shadows(gui::hsla(0, 0, 0, 0.1f)))
        .p_y(gui::rems(0.875f))
        .p_x(gui::rems(1))
        .gap_x(gui::rems(0.75f));

    if (kind) {
        auto const& look = kind_looks.at(static_cast<std::size_t>(*kind));
        auto const color = is_light_preset(active_theme_preset(app)) ? look.light : look.dark;
        card.child(
            gui::div()
                .absolute()
                .top(gui::px(18))
                .left(gui::rems(1))
                .child(gui::svg().path(look.icon).size(gui::rems(1)).flex_none().text_color(rgb_to_hsla(color))));
    }

    auto text = gui::div();
    text.flex().flex_col().flex_1().overflow_hidden();
    if (kind)
        text.pl(gui::rems(1.5f));
    if (title)
        text.child(gui::div().text_size(gui::rems(0.875f)).font_weight(600).child(*title));
    if (message)
        text.child(gui::div().text_size(gui::rems(0.875f)).font_weight(400).child(*message));
    card.child(std::move(text));

    auto close = gui::div();
    close.id("close")
        .flex()
        .items_center()
        .justify_center()
        .size(gui::rems(1.25f))
        .rounded(gui::px(6))
        .on_click([self](gui::ClickEvent const&, gui::Window& window, gui::App& app) {
            // The card's own click does not run.
            window.stop_propagation();
            dismiss_from_handler(self, window, app);
        })
        .child(gui::svg()
                   .path("icons/close.svg")
                   .size(gui::rems(0.75f))
                   .text_color(theme_color(&ThemePalette::text, app)));
    close = pressed_secondary(hover_secondary_fill(std::move(close), app), app);
    auto holder = gui::div();
    holder.absolute().top(gui::rems(0.25f)).right(gui::rems(0.25f)).invisible().child(std::move(close));
    card.child(group_hover_visible(std::move(holder), "notification"));

    if (action) {
        card.on_click([self, action = action](gui::ClickEvent const& event, gui::Window& window, gui::App& app) {
            dismiss_from_handler(self, window, app);
            (*action)(event, window, app);
        });
    }
    // A click of the middle button, pressed and released on the card, dismisses it.
    card.on_any_mouse_down([self](gui::MouseDownEvent const& event, gui::Window&, gui::App& app) {
        self.update(app, [&event](Notification& state, gui::Context<Notification>&) {
            state.middle_pressed = event.button == gui::MouseButton::Middle;
        });
    });
    // Released elsewhere, the press made no click: a release that comes onto the card later is none.
    card.on_mouse_up_out([self](gui::MouseUpEvent const&, gui::Window&, gui::App& app) {
        self.update(app, [](Notification& state, gui::Context<Notification>&) { state.middle_pressed = false; });
    });
    card.on_mouse_up(gui::MouseButton::Middle, [self](gui::MouseUpEvent const&, gui::Window& window, gui::App& app) {
        bool pressed = false;
        self.update(app, [&pressed](Notification& state, gui::Context<Notification>&) {
            pressed = std::exchange(state.middle_pressed, false);
        });
        if (pressed)
            dismiss_from_handler(self, window, app);
    });

    std::uint8_t const exiting = closing ? 1 : 0;
    return gui::AnyElement(gui::with_animation(std::move(card), gui::ElementId("slide-down", exiting),
        gui::Animation { notification_slide_duration }.with_easing(bezier_easing(0, 1)),
        [exiting](gui::Div shown, float e) { return notification_step(std::move(shown), e, exiting, 1); }));
}

} // namespace kovex::kit
