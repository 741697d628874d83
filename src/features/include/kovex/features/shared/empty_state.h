// The body a table shows when it has no rows: an icon on a small tile, a title and a line of
// explanation, centred in a column of limited width.
#pragma once

#include <kovex/kit/prim/icon.h>
#include <kovex/kit/theme/theme_palette.h>

#include <gui/app.h>
#include <gui/element.h>

#include <cstdint>
#include <string>

namespace kovex::features {

struct EmptyStateLook {
    kit::IconName icon { kit::IconName::Inbox };
    std::uint32_t kit::ThemePalette::*tile { &kit::ThemePalette::hover_bg };
    std::uint32_t kit::ThemePalette::*icon_color { &kit::ThemePalette::text_muted };
    float max_width { 300 };
};

// A 32 px tile with 6 px corners holding the icon, then the title (13 px, weight 500) and the
// message (11 px, muted, centred), 6 px apart, 16 px in from the sides.
gui::AnyElement empty_state_card(EmptyStateLook look, std::string title, std::string message, gui::App& app);

} // namespace kovex::features
