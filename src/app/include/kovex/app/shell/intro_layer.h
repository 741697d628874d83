// The start-up intro: a dark layer over the whole window on which the mark slides into place
// and the wordmark appears letter by letter, then the layer fades out once the sign-in's
// outcome is known. Its colours are fixed and never follow the theme.
#pragma once

#include <gui/element.h>
#include <gui/executor.h>

#include <array>
#include <optional>

namespace kovex::app {

inline constexpr std::array<char, 5> intro_letters { 'k', 'o', 'v', 'e', 'x' };

// How the intro looks at a moment.
struct IntroFrame {
    float mark_opacity { 0 };
    // The mark's offset to the right of its place, px.
    float mark_offset { 0 };
    std::array<float, intro_letters.size()> letter_opacity {};
    float layer_opacity { 1 };
};

// The frame `since_created` after the state was built, `since_fade` after the fade began.
IntroFrame intro_frame(gui::Duration since_created, std::optional<gui::Duration> since_fade);

// Whether the intro still moves then: during its 1.7 s and while it fades.
bool intro_animating(gui::Duration since_created, std::optional<gui::Duration> since_fade);

// The layer, placed absolutely over the whole window.
gui::AnyElement render_intro_layer(IntroFrame const& frame);

} // namespace kovex::app
