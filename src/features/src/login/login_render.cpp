// The sign-in screen's elements: one centred card with the step's fields, the message box, the
// main button and the links, built fresh every frame from the view's fields.
#include <kovex/features/login/login_view.h>

#include <kovex/kit/control_size.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/input/input_field.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>
#include <gui/elements/svg.h>

#include <utility>

namespace kovex::features {

namespace {

// Sizes of this screen are given at the kit's 14 px per rem, so they follow the rem size.
gui::AbsoluteLength rem_px(float pixels)
{
    // At 14 px per rem, 21 becomes 1.5 rem, which a rem size of 16 px draws as 24 px.
    return gui::rems(pixels / kit::control_size_rem);
}

// `role` is a pointer to a palette member, so callers name a colour by its role. It is looked up
// again on each render, which lets a changed theme show with the next frame.
gui::Hsla palette(std::uint32_t kit::ThemePalette::*role, gui::App& app)
{
    return kit::theme_color(role, app);
}

// A click handler that runs `operation` on the view while it lives.
template<typename Operation>
gui::ClickListener on_view(gui::WeakEntity<LoginView> self, Operation operation)
{
    // The listener outlives the render call that made it, so it owns its weak handle and a copy of
    // the operation. The view reference given to the render helpers must not be captured in its
    // place.
    return [self = std::move(self), operation](gui::ClickEvent const&, gui::Window&, gui::App& app) {
        self.update(app, [&](LoginView& view, gui::Context<LoginView>& cx) { operation(view, cx); });
    };
}

// The address is put together when the button is built and stored in the listener. `path` needs
// its leading slash, because login_page_url strips the slashes at the end of the base and adds
// none.
gui::ClickListener open_page(std::string_view path)
{
    return [url = login_page_url(path)](gui::ClickEvent const&, gui::Window&, gui::App& app) { app.open_url(url); };
}

gui::AnyElement login_header(LoginView const& view, gui::App& app)
{
    std::string title = view.step == LoginStep::Code ? "Enter verification code" : "Welcome back";
    // The digit count comes from LOGIN_CODE_LENGTH, so the sentence follows the constant if the
    // length changes.
    std::string subtitle = view.step == LoginStep::Code
        ? "We sent a " + std::to_string(LOGIN_CODE_LENGTH) + "-digit code to the phone number on your account."
        : "Sign in with your Kovex account to open the terminal.";
    auto header = kit::column_box();
    header.w_full().items_center().gap(rem_px(6));
    // A width of 40 and a height of 480 / 19, about 25.3, give the mark a box in the ratio 19 to
    // 12. Change both together to keep that shape.
    header.child(gui::svg()
                     .path("logo/mark.svg")
                     .w(rem_px(40))
                     .h(rem_px(480.0f / 19.0f))
                     .mb(rem_px(10))
                     .text_color(palette(&kit::ThemePalette::accent, app)));
    header.child(gui::div()
                     .id("login-title")
                     .text_size(rem_px(20))
                     .font_weight(600)
                     .text_color(palette(&kit::ThemePalette::text, app))
                     .child(std::move(title)));
    header.child(gui::div()
                     .id("login-subtitle")
                     .text_size(rem_px(13))
                     .line_height(rem_px(20))
                     .text_color(palette(&kit::ThemePalette::text_muted, app))
                     .text_center()
                     .child(std::move(subtitle)));
    return gui::AnyElement(std::move(header));
}

// Both inputs are disabled while the view is busy, so the email and password cannot be edited
// during a running sign-in.
gui::AnyElement credential_fields(LoginView const& view, gui::Window& window, gui::App& app)
{
    auto fields = kit::column_box();
    fields.w_full().gap(rem_px(16));
    fields.child(login_labelled_field("Email",
        kit::input_size(kit::new_input(view.email_input), kit::ControlSize::Md)
            .with_disabled(view.busy)
            .into_element(window, app),
        app));
    fields.child(login_labelled_field("Password",
        kit::input_size(kit::new_input(view.password_input), kit::ControlSize::Md)
            .with_disabled(view.busy)
            .with_mask_toggle(true)
            .into_element(window, app),
        app));
    return gui::AnyElement(std::move(fields));
}

// Shows either a text or the button, never both. The button appears only when resend_slot_text has
// nothing to say, that is, when no code is being sent and no wait is left.
gui::AnyElement resend_slot(LoginView const& view, gui::WeakEntity<LoginView> self, gui::Window& window, gui::App& app)
{
    // The time is read once per render, so the countdown moves on only when the view is drawn
    // again.
    if (auto text = resend_slot_text(view, app.clock().now()))
        return gui::AnyElement(gui::div()
                                   .id("login-resend-wait")
                                   .text_size(rem_px(13))
                                   .text_color(palette(&kit::ThemePalette::text_muted, app))
                                   .child(std::move(*text)));
    // Verifying a code also sets the view busy, and the link is disabled then too, so a resend
    // cannot start in the middle of it.
    return kit::new_button("login-resend")
        .with_label("Resend code")
        .with_variant(kit::ButtonVariant::Link)
        .with_disabled(view.busy)
        .with_on_click(on_view(std::move(self), resend_login_code))
        .into_element(window, app);
}

gui::AnyElement code_fields(LoginView const& view, gui::Window& window, gui::Context<LoginView>& cx)
{
    auto& app = cx.app();
    // The code input's state lives in the view. This element is made anew each frame and carries
    // only its size and disabled flag.
    auto otp = kit::new_otp_input(view.code_input);
    otp.size = kit::ControlSize::Lg;
    otp.disabled = view.busy;
    auto box = kit::row_box();
    box.id("login-otp").w_full().justify_center().child(otp.into_element(window, app));
    // The capture phase runs from the outer element inwards, so handle_login_code_key sees a key
    // before the focused code input does. An ordinary key listener on this box would get it only
    // afterwards.
    box.capture_key_down([self = cx.weak_entity()](gui::KeyDownEvent const& event, gui::Window& w, gui::App& a) {
        self.update(a, [&](LoginView& v, gui::Context<LoginView>& vcx) { handle_login_code_key(v, event, w, vcx); });
    });

    auto again = kit::row_box();
    again.gap(rem_px(4)).text_size(rem_px(13));
    again.child(login_muted_text("Didn't get it?", app));
    again.child(resend_slot(view, cx.weak_entity(), window, app));

    auto fields = kit::column_box();
    fields.w_full().items_center().gap(rem_px(12)).child(std::move(box)).child(std::move(again));
    return gui::AnyElement(std::move(fields));
}

gui::AnyElement submit_button(LoginView const& view, gui::Window& window, gui::Context<LoginView>& cx)
{
    // `busy` alone does not tell which request is running. In the code step a resend with busy set
    // makes this true: loading is then false and disabled true, so the button is inactive without
    // looking as if it were verifying. Any other busy state shows as loading.
    bool const blocked_by_resend = view.step == LoginStep::Code && view.resending;
    // The click handler reads the step from the view at the time of the click, not from this
    // frame, so it submits the form that belongs to the current step.
    auto button = kit::new_button("login-submit")
                      .with_label(login_submit_label(view))
                      .with_variant(kit::ButtonVariant::Primary)
                      .with_size(kit::ControlSize::Md)
                      .with_loading(view.busy && !blocked_by_resend)
                      .with_disabled(view.busy && blocked_by_resend)
                      .with_on_click(on_view(cx.weak_entity(), [](LoginView& v, gui::Context<LoginView>& vcx) {
                          if (v.step == LoginStep::Code)
                              submit_login_code(v, vcx);
                          else
                              submit_login_credentials(v, vcx);
                      }));
    button.w_full();
    return std::move(button).into_element(window, cx.app());
}

// The footer depends on the step: the code step offers only the way back to the credentials, the
// credentials step the links to the web pages.
gui::AnyElement login_footer(LoginView const& view, gui::Window& window, gui::Context<LoginView>& cx)
{
    auto& app = cx.app();
    auto footer = kit::column_box();
    footer.w_full().gap(rem_px(16));
    footer.child(gui::div().id("login-divider").w_full().h(gui::px(1)).bg(palette(&kit::ThemePalette::border, app)));
    if (view.step == LoginStep::Code) {
        auto row = kit::row_box();
        // Going back is blocked while a request runs, as reset_login_code_step would otherwise
        // clear the step under it.
        row.justify_center().child(kit::new_button("login-back")
                                       .with_label("Use a different account")
                                       .with_icon(kit::new_button_icon(kit::IconName::ArrowLeft))
                                       .with_variant(kit::ButtonVariant::Link)
                                       .with_disabled(view.busy)
                                       .with_on_click(on_view(cx.weak_entity(), reset_login_code_step))
                                       .into_element(window, app));
        footer.child(std::move(row));
        return gui::AnyElement(std::move(footer));
    }
    auto sign_up = kit::row_box();
    sign_up.gap(rem_px(4));
    sign_up.child(login_muted_text("New to Kovex?", app));
    // Unlike the back button, the two page links stay active while the view is busy: they open a
    // page and leave the view's state alone.
    sign_up.child(kit::new_button("login-sign-up")
                      .with_label("Sign up")
                      .with_variant(kit::ButtonVariant::Link)
                      .with_on_click(open_page("/register"))
                      .into_element(window, app));
    auto row = kit::row_box();
    row.w_full().justify_between().text_size(rem_px(13));
    row.child(kit::new_button("login-forgot")
                  .with_label("Forgot password?")
                  .with_variant(kit::ButtonVariant::Link)
                  .with_on_click(open_page("/forgot-password"))
                  .into_element(window, app));
    row.child(std::move(sign_up));
    footer.child(std::move(row));
    return gui::AnyElement(std::move(footer));
}

} // namespace

// An empty result is the signal for resend_slot to show the button, so each state in which a
// resend must wait has to return a text here.
std::optional<std::string> resend_slot_text(LoginView const& view, gui::Instant now)
{
    // Tested before the countdown, so a running resend is named even if seconds are left from the
    // previous code.
    if (view.resending)
        return "Sending a new code\u2026";
    // With 12 seconds left the text is "Resend code in 12s".
    if (auto const seconds = resend_seconds_left(view, now))
        return "Resend code in " + std::to_string(*seconds) + "s";
    return std::nullopt;
}

// Uses the same distinction as submit_button: in the code step a busy view that is resending keeps
// "Verify", since no code is being checked. The two have to change together, or the label and the
// spinner would contradict each other.
std::string login_submit_label(LoginView const& view)
{
    if (view.step == LoginStep::Credentials)
        return view.busy ? "Signing in\u2026" : "Sign in";
    return view.busy && !view.resending ? "Verifying\u2026" : "Verify";
}

gui::AnyElement login_muted_text(std::string text, gui::App& app)
{
    return gui::AnyElement(gui::div()
                               .text_size(rem_px(13))
                               .text_color(palette(&kit::ThemePalette::text_muted, app))
                               .child(std::move(text)));
}

// Takes the finished field element, so email and password share the label style and spacing while
// each sets up its own input.
gui::AnyElement login_labelled_field(std::string label, gui::AnyElement field, gui::App& app)
{
    auto column = kit::column_box();
    column.w_full().gap(rem_px(8));
    column.child(gui::div()
                     .text_size(rem_px(13))
                     .font_weight(500)
                     .text_color(palette(&kit::ThemePalette::text, app))
                     .child(std::move(label)));
    column.child(std::move(field));
    return gui::AnyElement(std::move(column));
}

gui::AnyElement login_status_message(std::string const& text, bool is_error, gui::App& app)
{
    // A single tone colours the icon, the text and, at 40 percent opacity, the border. Errors use
    // the palette's down colours and notices its up colours.
    auto const tone = palette(is_error ? &kit::ThemePalette::down : &kit::ThemePalette::up, app);
    auto const background = palette(is_error ? &kit::ThemePalette::down_bg : &kit::ThemePalette::up_bg, app);
    auto icon = kit::new_icon(is_error ? kit::IconName::TriangleAlert : kit::IconName::CircleCheck).with_color(tone);
    icon.w(rem_px(16)).h(rem_px(16));
    auto box = kit::row_box();
    box.id("login-message")
        .w_full()
        .items_start()
        .gap(rem_px(8))
        .pt(rem_px(10))
        .pb(rem_px(10))
        .pl(rem_px(12))
        .pr(rem_px(12))
        .rounded(rem_px(6))
        .border(gui::px(1))
        .border_color(tone.opacity(0.4f))
        .bg(background)
        .text_color(tone);
    // `flex_none` stops a long message from squeezing the icon. The top padding of 1 centres the
    // icon of 16 on the first text line of 18: (18 - 16) / 2 = 1.
    box.child(gui::div().flex_none().pt(rem_px(1)).child(std::move(icon).into_element()));
    // The zero minimum width lets the text shrink to the room beside the icon and wrap there,
    // instead of widening the box.
    box.child(gui::div()
                  .id("login-message-text")
                  .text_size(rem_px(13))
                  .line_height(rem_px(18))
                  .flex_1()
                  .min_w(gui::px(0))
                  .child(text));
    return gui::AnyElement(std::move(box));
}

gui::AnyElement render_login_card(LoginView const& view, gui::Window& window, gui::Context<LoginView>& cx)
{
    auto form = kit::column_box();
    form.w_full().gap(rem_px(16));
    // Only the current step's fields are built; the inputs' contents stay in the view, not in
    // these elements.
    form.child(
        view.step == LoginStep::Code ? code_fields(view, window, cx) : credential_fields(view, window, cx.app()));
    // One message at most is shown, and an error hides a notice that is still set.
    if (view.error)
        form.child(login_status_message(*view.error, true, cx.app()));
    else if (view.notice)
        form.child(login_status_message(*view.notice, false, cx.app()));
    // Added after the message, so the message appears between the fields and the button.
    form.child(submit_button(view, window, cx));

    auto const shadow = gui::hsla(0, 0, 0, 0.1f);
    auto card = kit::column_box();
    // The card is 400 wide but never wider than its parent, so it narrows with a small window.
    // `flex_none` keeps the centring column from squeezing its height.
    card.id("login-card")
        .w(rem_px(400))
        .max_w(gui::relative(1))
        .flex_none()
        .gap(rem_px(24))
        .p(rem_px(24))
        .border(gui::px(1))
        .border_color(palette(&kit::ThemePalette::border, cx.app()))
        .rounded(rem_px(6))
        .bg(palette(&kit::ThemePalette::surface, cx.app()))
        .shadow({ gui::BoxShadow { shadow, { 0, 1 }, 3, 0 }, gui::BoxShadow { shadow, { 0, 1 }, 2, -1 } })
        .child(login_header(view, cx.app()))
        .child(std::move(form))
        .child(login_footer(view, window, cx));
    return gui::AnyElement(std::move(card));
}

gui::AnyElement render_login_screen(LoginView const& view, gui::Window& window, gui::Context<LoginView>& cx)
{
    auto centred = kit::column_box();
    // A minimum height instead of a fixed one: the column fills the window, which centres the
    // card, and can still grow when the card is taller than that.
    centred.w_full()
        .min_h(gui::relative(1))
        .items_center()
        .justify_center()
        .p(rem_px(24))
        .child(render_login_card(view, window, cx));
    auto root = gui::div();
    // The background belongs to the root, which fills the window, so it also covers the space
    // around the card.
    root.id("login-screen").size_full().bg(palette(&kit::ThemePalette::background, cx.app())).child(std::move(centred));
    return gui::AnyElement(std::move(root));
}

} // namespace kovex::features
