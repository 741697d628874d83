// The start-up intro layer and its animation.
#include <kovex/app/shell/intro_layer.h>

#include <gui/color.h>
#include <gui/elements/div.h>
#include <gui/elements/svg.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace kovex::app {

namespace {

constexpr float intro_length_ms = 1700.0f;
constexpr float fade_length_ms = 350.0f;

float milliseconds(gui::Duration duration)
{
    return std::chrono::duration<float, std::milli>(duration).count();
}

// In doubles: the last letter's ramp ends exactly at the end of the 1.7 s.
float squared_clamp(double x)
{
    // Squaring makes a ramp start gently: halfway through, the opacity is 0.25, not 0.5. Clamping
    // first keeps times before the ramp at 0 and after it at 1.
    auto const c = static_cast<float>(std::clamp(x, 0.0, 1.0));
    return c * c;
}

} // namespace

// The intro runs on t, the elapsed share of 1700 ms: the mark fades in until t = 0.3 (510 ms),
// slides until 0.46 (782 ms), and then the letters appear one by one. The closing fade has its own
// time and can overlap any of these.
IntroFrame intro_frame(gui::Duration since_created, std::optional<gui::Duration> since_fade)
{
    IntroFrame frame;
    double const t = std::min(1.0, std::max(0.0, static_cast<double>(milliseconds(since_created))) / intro_length_ms);
    double const m = std::clamp((t - 0.3) / 0.16, 0.0, 1.0);
    // The slide speeds up as it goes: at m = 0.5 the mark is still 32.4 px from its resting place,
    // having covered a quarter of the 43.2 px.
    frame.mark_offset = static_cast<float>((1.0 - m * m) * 43.2);
    frame.mark_opacity = squared_clamp(t / 0.3);
    for (std::size_t i = 0; i < intro_letters.size(); ++i) {
        // Letters start 0.0975 apart but take 0.15 each, so neighbours overlap. Index 4 starts at
        // 0.85 and is fully drawn at 1.0; a further letter would not finish in time.
        double const start = 0.46 + 0.0975 * static_cast<double>(i);
        frame.letter_opacity[i] = squared_clamp((t - start) / 0.15);
    }
    if (since_fade) {
        float const f = std::min(1.0f, std::max(0.0f, milliseconds(*since_fade)) / fade_length_ms);
        // Slow at both ends and fast in the middle: f = 0.25 gives 0.125 and f = 0.75 gives 0.875.
        // The two halves meet at 0.5.
        float const eased = f < 0.5f ? 2.0f * f * f : 1.0f - (2.0f - 2.0f * f) * (2.0f - 2.0f * f) / 2.0f;
        frame.layer_opacity = 1.0f - eased;
    }
    return frame;
}

bool intro_animating(gui::Duration since_created, std::optional<gui::Duration> since_fade)
{
    // Also false in the pause between the end of the intro and the start of a fade; it turns true
    // again once a fade has begun.
    return milliseconds(since_created) < intro_length_ms || (since_fade && milliseconds(*since_fade) < fade_length_ms);
}

gui::AnyElement render_intro_layer(IntroFrame const& frame)
{
    auto const ink = gui::rgb(0x0BAA5E);
    // The outer box keeps its size while the drawing moves inside it, so the slide does not shift
    // the centred column.
    auto mark = gui::div()
                    .relative()
                    .w(gui::px(96))
                    .h(gui::px(60.6316f))
                    .flex_none()
                    .child(gui::svg()
                               .path("logo/mark.svg")
                               .absolute()
                               .top(gui::px(0))
                               .left(gui::px(frame.mark_offset))
                               .w(gui::px(96))
                               .h(gui::px(60.6316f))
                               .text_color(ink)
                               .opacity(frame.mark_opacity));
    // The letters all fill this same box, one on top of the other. Nothing here spaces them, so
    // each drawing has to hold its letter at its place in the word.
    auto wordmark = gui::div().relative().w(gui::px(210)).h(gui::px(47.5f)).flex_none();
    for (std::size_t i = 0; i < intro_letters.size(); ++i)
        wordmark.child(gui::svg()
                           .path(std::string("logo/letter-") + intro_letters[i] + ".svg")
                           .absolute()
                           .inset(gui::px(0))
                           .w(gui::px(210))
                           .h(gui::px(47.5f))
                           .text_color(ink)
                           .opacity(frame.letter_opacity[i]));
    return gui::AnyElement(gui::div()
                               .id("intro")
                               .absolute()
                               .inset(gui::px(0))
                               .flex()
                               .flex_col()
                               .items_center()
                               .justify_center()
                               .gap(gui::px(10))
                               .bg(gui::rgb(0x050506))
                               .opacity(frame.layer_opacity)
                               .child(std::move(mark))
                               .child(std::move(wordmark)));
}

} // namespace kovex::app
