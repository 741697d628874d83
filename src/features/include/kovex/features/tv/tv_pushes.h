// What the program sends the live-TV page, through `window.__tvPush`: the init push on every
// boot, the theme, the canvas hand tool and wheel-pan switches and the application's keys.
#pragma once

#include <kovex/core/json.h>
#include <kovex/kit/theme/theme_palette.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace kovex::features::tv {

// {"bg","text","muted","brand","border","popover","hover"}: "#rrggbb" colours of the preset,
// "hover" the text colour as "rgba(R, G, B, 0.08)".
Json tv_theme_document(kit::ThemePreset preset);

struct TvInit {
    std::string url;
    std::uint8_t volume { 10 };
    bool muted { true };
    bool playing { true };
    Json theme = Json::object();
};

// {"t":"init","url","volume","muted","playing","theme"}.
Json tv_init_push(TvInit const& init);

// "window.__tvPush(<compact json>)".
std::string tv_push_script(Json const& message);

} // namespace kovex::features::tv
