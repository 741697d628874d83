// The verification-code input: a row of single-digit boxes in groups. `OtpState` owns the
// digits, the focus handle, the caret blink and the keys, and tells of the last box filled;
// `OtpInput` draws the boxes of one state every frame. Digits only, always appended at the end
// or taken from it: there is no movable caret and no input-method text.
#pragma once

#include <kovex/kit/control_size.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/executor.h>
#include <gui/focus.h>
#include <gui/input.h>
#include <gui/window.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::kit {

// Every box is filled.
struct OtpCompleted { };

struct OtpState {
    using Event = OtpCompleted;

    gui::FocusHandle focus_handle;
    std::vector<gui::Subscription> subscriptions;
    std::optional<gui::Task<void>> blink_task;
    std::shared_ptr<std::string const> value { std::make_shared<std::string const>() };
    std::size_t length { 0 };
    std::uint64_t blink_epoch { 0 };
    bool cursor_visible { false };
};

// A state of `length` boxes, hearing its focus and the window's activation.
OtpState new_otp_state(std::size_t length, gui::Window& window, gui::Context<OtpState>& cx);
void focus_otp(OtpState const& state, gui::Window& window);
// Replaces the digits with those of the text; notifies only a change, emits nothing.
void set_otp_value(OtpState& state, std::string_view text, gui::Context<OtpState>& cx);
// At most `limit` digits of the text, full-width ones made ASCII, anything else skipped.
std::string sanitize_otp_code(std::string_view text, std::size_t limit);
// The keyboard: a paste, Backspace and digits are taken; other keys go on.
void otp_key_down(OtpState& state, gui::KeyDownEvent const& event, gui::Window& window, gui::Context<OtpState>& cx);

struct OtpInput {
    gui::Entity<OtpState> state;
    std::size_t groups { 2 };
    ControlSize size { ControlSize::Md };
    bool disabled { false };

    gui::AnyElement into_element(gui::Window& window, gui::App& app) const;
};

OtpInput new_otp_input(gui::Entity<OtpState> state);

} // namespace kovex::kit
