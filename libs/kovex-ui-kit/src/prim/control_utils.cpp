// The utilities the kit's controls share: surface fills, settling states, clicks, digit filters and steps.
#include <kovex/core/text.h>
#include <kovex/kit/prim/control_utils.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/executor.h>
#include <gui/window.h>

#include <chrono>
#include <numbers>

namespace kovex::kit {

namespace {

// Each start_settle call waits this long on its own timer.
constexpr auto settle_delay = std::chrono::milliseconds(150);

// The entity is held weakly, so a pending wait does not keep a released control's state alive. The
// app is held by reference across the wait and must outlive the task.
gui::Task<void> settle_later(gui::WeakEntity<bool> settled, bool value, gui::App& app)
{
    co_await gui::timer(settle_delay);
    settled.update(app, [value](bool& state, gui::Context<bool>&) { state = value; });
}

} // namespace

gui::Hsla control_surface_color(gui::App& app)
{
    if (is_light_preset(active_theme_preset(app)))
        return theme_color(&ThemePalette::surface, app);
    // At 0.3 opacity, what lies beneath shows through the fill.
    return theme_color(&ThemePalette::input_border, app).opacity(0.3f);
}

void start_settle(gui::Entity<bool> const& settled, bool value, gui::App& app)
{
    // No task handle is kept, so a caller cannot cancel the wait: a second call adds a second
    // write.
    auto task = app.foreground().spawn(settle_later(settled.downgrade(), value, app));
    std::move(task).detach();
}

// The state is captured when the listener is built. The callback gets the opposite of that value,
// so a changed state needs a new listener.
gui::ClickListener checkbox_click_handler(bool checked, CheckedChange on_change)
{
    return [checked, on_change = std::move(on_change)](gui::ClickEvent const&, gui::Window& window, gui::App& app) {
        // Runs before the callback test, so a checkbox without a callback also prevents the
        // default.
        window.prevent_default();
        if (on_change)
            on_change(!checked, window, app);
    };
}

// `count` limits the digits returned, not the bytes read: "1a２3" with a count of 2 gives "12" and
// stops before the 3.
std::string digits_only(std::string_view text, std::size_t count)
{
    // U+FF10 to U+FF19 in UTF-8: EF BC 90 to EF BC 99.
    constexpr unsigned char full_width_lead = 0xEF;
    constexpr unsigned char full_width_second = 0xBC;
    std::string digits;
    for (std::size_t i = 0; i < text.size() && digits.size() < count;) {
        // Plain char may be signed; without the cast a byte such as 0xEF could be negative and
        // never match.
        auto const byte = static_cast<unsigned char>(text[i]);
        if (byte >= '0' && byte <= '9') {
            digits.push_back(static_cast<char>(byte));
            ++i;
            continue;
        }
        // The length test guards both reads ahead, so a sequence cut off at the end is not read
        // past.
        if (byte == full_width_lead && i + 2 < text.size()
            && static_cast<unsigned char>(text[i + 1]) == full_width_second) {
            auto const third = static_cast<unsigned char>(text[i + 2]);
            // The same two lead bytes also begin other full-width signs, such as EF BC 81 for the
            // exclamation mark, so the third byte decides.
            if (third >= 0x90 && third <= 0x99) {
                digits.push_back(static_cast<char>('0' + (third - 0x90)));
                i += 3;
                continue;
            }
        }
        // Any other character is skipped whole.
        i = core::advance_characters(text, i, 1);
    }
    return digits;
}

// A `t` from 0 to 1 makes one full turn: 0.25 is a quarter turn.
gui::Svg spinner_step(gui::Svg icon, float t)
{
    icon.with_rotation(2 * std::numbers::pi_v<float> * t);
    return icon;
}

gui::Div check_mark_step(gui::Div mark, float t, bool checked)
{
    // Checking fades in and unchecking fades out: at `t` 0.25 the opacity is 0.25 or 0.75.
    mark.opacity(checked ? t : 1 - t);
    return mark;
}

gui::Div color_strip(gui::Div strip, std::span<gui::Hsla const> colors)
{
    // The colours share the width equally through flex_1; an empty span adds nothing.
    for (auto const& color : colors)
        strip.child(gui::div().flex_1().h(gui::relative(1)).bg(color));
    return strip;
}

} // namespace kovex::kit
