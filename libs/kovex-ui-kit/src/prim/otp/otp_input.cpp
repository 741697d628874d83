// The verification-code input: its state with the digits, caret blink and keys, and its boxes.
#include <kovex/core/text.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/control_utils.h>
#include <kovex/kit/prim/otp/otp_input.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <algorithm>
#include <chrono>

namespace kovex::kit {

namespace {

// The caret is lit for 500 ms and dark for 500 ms, so a whole blink takes one second.
constexpr auto blink_half_period = std::chrono::milliseconds(500);

// Flips the caret for the loop that carries the current epoch. A focus change or an edit raises
// blink_epoch, so a loop started before it gets false here and ends without touching the caret.
bool blink_tick(OtpState& state, std::uint64_t epoch, gui::Context<OtpState>& cx)
{
    if (epoch != state.blink_epoch)
        return false;
    state.cursor_visible = !state.cursor_visible;
    cx.notify();
    return true;
}

// One task per start, replaced by the next start; it never replaces itself.
gui::Task<void> blink_loop(gui::WeakEntity<OtpState> self, std::uint64_t epoch, gui::App& app)
{
    for (;;) {
        co_await gui::timer(blink_half_period);
        // Stays false unless the update runs blink_tick, so the loop also ends when there is no
        // state left to update.
        bool go_on = false;
        self.update(app,
            [&go_on, epoch](OtpState& state, gui::Context<OtpState>& cx) { go_on = blink_tick(state, epoch, cx); });
        if (!go_on)
            co_return;
    }
}

// The loop is bound to the epoch of this moment, so callers that restart the blink raise
// blink_epoch first. Otherwise a loop from before would still match and flip the caret as well.
void start_blink(OtpState& state, gui::Context<OtpState>& cx)
{
    auto& app = cx.app();
    state.blink_task = app.foreground().spawn(blink_loop(cx.weak_entity(), state.blink_epoch, app));
}

// Shows the caret at once instead of after the first tick; the new loop then hides it 500 ms
// later.
void focus_gained(OtpState& state, gui::Context<OtpState>& cx)
{
    ++state.blink_epoch;
    state.cursor_visible = true;
    cx.notify();
    start_blink(state, cx);
}

void focus_lost(OtpState& state, gui::Context<OtpState>& cx)
{
    ++state.blink_epoch;
    state.blink_task.reset();
    // Redraws only if the caret was lit; a second loss of focus in a row draws nothing.
    if (std::exchange(state.cursor_visible, false))
        cx.notify();
}

// The digit a text of exactly one character is: "0" to "9", or a full-width digit made ASCII.
std::optional<char> digit_of(std::string_view character)
{
    // Rejects empty text and longer text, so a key name of several letters is never searched for a
    // digit inside it.
    if (character.empty() || core::advance_characters(character, 0, 1) != character.size())
        return std::nullopt;
    auto const digit = digits_only(character, 1);
    if (digit.empty())
        return std::nullopt;
    return digit.front();
}

// A digit the key types: the key itself when it is one character, else the first character of
// its text (a keypad key).
std::optional<char> typed_digit(gui::KeyDownEvent const& event)
{
    if (auto const digit = digit_of(event.keystroke.key))
        return digit;
    // Cuts the text to its first character, because digit_of refuses anything longer; empty text
    // gives no digit.
    return digit_of(std::string_view(event.text).substr(0, core::advance_characters(event.text, 0, 1)));
}

struct BoxLook {
    float size_rems;
    float text_px;
};

BoxLook look_of(ControlSize size)
{
    switch (size) {
    case ControlSize::Xs:
    case ControlSize::Sm: return { 1.5f, 14 };
    case ControlSize::Md: return { 2.0f, 16 };
    case ControlSize::Lg: return { 2.75f, 18 };
    }
    // Reached only by a value outside the enumerators; it gets the medium look.
    return { 2.0f, 16 };
}

} // namespace

// The listeners hold the state weakly, since the state itself owns their subscriptions: a strong
// handle would make a cycle that keeps it alive.
OtpState new_otp_state(std::size_t length, gui::Window& window, gui::Context<OtpState>& cx)
{
    OtpState state;
    state.length = length;
    auto const self = cx.weak_entity();
    auto const handle = state.focus_handle;
    // The focus may move inside an update of this very state: the listeners act after it.
    state.subscriptions.push_back(window.on_focus(handle, [self](gui::Window& w, gui::App& app) {
        // Read when the focus moves, not when the deferred call runs. Focus arriving in an
        // inactive window starts no blink; the activation listener below starts it once the window
        // becomes active.
        bool const active = w.is_window_active();
        app.defer([self, active](gui::App& later) {
            if (active)
                self.update(later, [](OtpState& otp, gui::Context<OtpState>& otp_cx) { focus_gained(otp, otp_cx); });
        });
    }));
    state.subscriptions.push_back(window.on_blur(handle, [self](gui::Window&, gui::App& app) {
        app.defer([self](gui::App& later) {
            self.update(later, [](OtpState& otp, gui::Context<OtpState>& otp_cx) { focus_lost(otp, otp_cx); });
        });
    }));
    state.subscriptions.push_back(window.observe_window_activation([self, handle](gui::Window& w, gui::App& app) {
        // Coming back to the window restarts the blink only if this input holds the focus. In
        // every other case the caret goes dark, so it does not blink in a window that is in the
        // background.
        bool const shown = w.is_window_active() && w.focused() == handle.id();
        app.defer([self, shown](gui::App& later) {
            self.update(later, [shown](OtpState& otp, gui::Context<OtpState>& otp_cx) {
                if (shown)
                    focus_gained(otp, otp_cx);
                else
                    focus_lost(otp, otp_cx);
            });
        });
    }));
    return state;
}

void focus_otp(OtpState const& state, gui::Window& window)
{
    window.focus(state.focus_handle);
}

std::string sanitize_otp_code(std::string_view text, std::size_t limit)
{
    return digits_only(text, limit);
}

// Sets the code from the program. Unlike otp_key_down it emits no OtpCompleted, even for a full
// code, and leaves the blink alone. The same code again causes no redraw.
void set_otp_value(OtpState& state, std::string_view text, gui::Context<OtpState>& cx)
{
    auto code = sanitize_otp_code(text, state.length);
    if (code == *state.value)
        return;
    state.value = std::make_shared<std::string const>(std::move(code));
    cx.notify();
}

// Builds the new value in a copy, then compares it with the old one, so that paste, backspace and
// digits share one path for consuming the key, redrawing and reporting completion.
void otp_key_down(OtpState& state, gui::KeyDownEvent const& event, gui::Window& window, gui::Context<OtpState>& cx)
{
    auto const& modifiers = event.keystroke.modifiers;
    auto const& key = event.keystroke.key;
    std::string candidate = *state.value;
    // Has to come before the modifier test, which would return on Control. A paste replaces the
    // digits already there instead of adding to them.
    if (modifiers.control && key == "v") {
        candidate = sanitize_otp_code(cx.app().read_from_clipboard().value_or(""), state.length);
    } else if (!modifiers.shift && (modifiers.control || modifiers.alt || modifiers.platform || modifiers.function)) {
        return;
    } else if (key == "backspace") {
        if (!candidate.empty())
            candidate.pop_back();
    } else if (auto const digit = typed_digit(event)) {
        if (candidate.size() < state.length)
            candidate.push_back(*digit);
    } else {
        return;
    }
    // Every key that got this far is consumed, even if it changes nothing, such as backspace in an
    // empty input or a digit in a full one. Keys that returned above go on to other handlers.
    window.prevent_default();
    window.stop_propagation();
    if (candidate == *state.value)
        return;
    state.value = std::make_shared<std::string const>(std::move(candidate));
    // Each edit starts the blink anew, so the caret stays lit for a full half period after it.
    ++state.blink_epoch;
    state.cursor_visible = true;
    start_blink(state, cx);
    cx.notify();
    // Sent only after a change: with 6 of 6 digits, one more digit returns above and sends
    // nothing, while backspace and a new sixth digit send it again.
    if (state.value->size() == state.length)
        cx.emit(OtpCompleted {});
}

OtpInput new_otp_input(gui::Entity<OtpState> state)
{
    return OtpInput { std::move(state) };
}

gui::AnyElement OtpInput::into_element(gui::Window& window, gui::App& app) const
{
    auto const& otp = state.read(app);
    bool const focused = window.focused() == otp.focus_handle.id();
    auto const& value = *otp.value;
    auto const length = otp.length;
    // The box to fill next. With 2 of 6 digits it is box 2; with all 6 it stays on box 5, the
    // last. The test for 0 keeps length - 1 from wrapping around.
    auto const active = length == 0 ? 0 : std::min(value.size(), length - 1);
    auto const fill
        = disabled ? theme_color(&ThemePalette::input_border, app).opacity(0.8f) : control_surface_color(app);
    auto const text = theme_color(disabled ? &ThemePalette::text_muted : &ThemePalette::text, app);
    auto const look = look_of(size);
    auto const group_count = std::max<std::size_t>(groups, 1);
    // Rounded up, so that the rows hold every box: 6 digits in 2 groups give 3 and 3, 7 give 4 and
    // 3. Few digits can leave a row empty: 4 in 3 groups give 2, 2 and 0.
    auto const per_group = std::max<std::size_t>(1, (length + group_count - 1) / group_count);

    std::vector<gui::Div> rows(group_count);
    for (auto& row : rows)
        row = row_box().gap_x(gui::rems(0.25f));
    for (std::size_t i = 0; i < length; ++i) {
        auto box = row_box();
        box.id(gui::ElementId("otp-box", i))
            .size(gui::rems(look.size_rems))
            .text_size(gui::px(look.text_px))
            .justify_center()
            .border(gui::px(1))
            .border_color(
                theme_color(focused && i == active ? &ThemePalette::focus_ring : &ThemePalette::input_border, app))
            .rounded(gui::px(6))
            .bg(fill)
            .text_color(text)
            .shadow({ gui::BoxShadow { gui::hsla(0, 0, 0, 0.05f), { 0, 1 }, 2, 0 } })
            .on_mouse_down(gui::MouseButton::Left,
                [handle = otp.focus_handle](
                    gui::MouseDownEvent const&, gui::Window& w, gui::App&) { w.focus(handle); });
        if (disabled)
            box.opacity(0.5f);
        // A digit takes precedence over the caret, so a full code shows the focus ring on its last
        // box but no caret.
        if (i < value.size())
            box.child(std::string(1, value[i]));
        else if (i == active && focused && otp.cursor_visible)
            box.child(gui::div()
                          .id("otp-caret")
                          .w(gui::px(0))
                          .h(gui::rems(1))
                          .border_l(gui::px(3))
                          .border_color(theme_color(&ThemePalette::accent, app)));
        rows[std::min(i / per_group, group_count - 1)].child(std::move(box));
    }
    auto groups_row = row_box();
    groups_row.gap_x(gui::rems(1.25f));
    for (auto& row : rows)
        groups_row.child(std::move(row));
    auto root = column_box();
    root.items_center()
        .id(gui::ElementId("otp-input", state.id()))
        .track_focus(otp.focus_handle)
        .child(std::move(groups_row));
    // A disabled input registers no key handler, so keys pressed on it do not reach otp_key_down
    // through this element.
    if (!disabled) {
        root.on_key_down([self = state](gui::KeyDownEvent const& event, gui::Window& w, gui::App& a) {
            self.update(
                a, [&](OtpState& otp_state, gui::Context<OtpState>& cx) { otp_key_down(otp_state, event, w, cx); });
        });
    }
    return gui::AnyElement(std::move(root));
}

} // namespace kovex::kit
