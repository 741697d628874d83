// The live-TV page's pushes and its colours.
#include <kovex/features/tv/tv_pushes.h>

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>

namespace kovex::features::tv {

namespace {

// Builds the JSON messages sent to the TV page and the script call that delivers them. A theme
// preset selects a row of six colours, which become CSS strings in a theme object, and that object
// travels inside the init message with the stream address and playback state.
struct TvColors {
    std::uint32_t bg;
    std::uint32_t text;
    std::uint32_t muted;
    std::uint32_t brand;
    std::uint32_t border;
    std::uint32_t popover;
};

// By preset, in the order of kit::ThemePreset.
constexpr std::array<TvColors, kit::theme_preset_count> tv_colors { {
    { 0xffffff, 0x09090b, 0x71717a, 0x0baa5e, 0xe4e4e7, 0xffffff }, // light
    { 0x18181b, 0xfafafa, 0xa1a1aa, 0x0baa5e, 0x2f2f33, 0x1c1c1f }, // dark
    { 0x000000, 0xfafafa, 0xa1a1aa, 0x0baa5e, 0x262629, 0x0e0e10 }, // black
    { 0x282a36, 0xf8f8f2, 0xbfc4dc, 0x50fa7b, 0x44475a, 0x343746 }, // dracula
    { 0x0d1017, 0xbfbdb6, 0x9a9fa6, 0xaad94c, 0x1e232b, 0x141821 }, // ayu-dark
    { 0x1f2430, 0xcbccc6, 0xa0a5ae, 0xbae67e, 0x2d3443, 0x272d38 }, // ayu-mirage
    { 0xfcfcfc, 0x5c6166, 0x6f747a, 0x6c8f00, 0xe2e5e8, 0xffffff }, // ayu-light
    { 0x2e3440, 0xeceff4, 0xb4bccc, 0xa3be8c, 0x434c5e, 0x3b4252 }, // nord
    { 0x1a1b26, 0xc0caf5, 0xa9b1d6, 0x9ece6a, 0x292e42, 0x1f2335 }, // tokyo-night
    { 0x282c34, 0xd7dae0, 0xabb2bf, 0x98c379, 0x3a3f4b, 0x2c313a }, // one-dark
    { 0x1e1e2e, 0xcdd6f4, 0xa6adc8, 0xa6e3a1, 0x36384c, 0x282839 }, // catppuccin-mocha
    { 0xeff1f5, 0x4c4f69, 0x5f6278, 0x388c25, 0xccd0da, 0xf7f8fa }, // catppuccin-latte
    { 0x282828, 0xebdbb2, 0xbdae93, 0xb8bb26, 0x45403d, 0x32302f }, // gruvbox-dark
    { 0x002b36, 0x93a1a1, 0x839496, 0x859900, 0x0d4250, 0x073642 }, // solarized-dark
    { 0xfdf6e3, 0x586e75, 0x586e75, 0x6f8000, 0xe0d9c3, 0xfdf6e3 }, // solarized-light
} };

std::string hex(std::uint32_t rgb)
{
    // Eight characters hold the hash, six digits and the closing zero. The mask keeps the number
    // to six digits, so 0x0baa5e gives #0baa5e with its leading zero.
    std::array<char, 8> text {};
    std::snprintf(text.data(), text.size(), "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
    return text.data();
}

std::string hover(std::uint32_t rgb)
{
    // Splits the colour into its three bytes at a fixed 0.08 alpha: 0xfafafa gives rgba(250, 250,
    // 250, 0.08).
    return "rgba(" + std::to_string((rgb >> 16) & 0xFF) + ", " + std::to_string((rgb >> 8) & 0xFF) + ", "
        + std::to_string(rgb & 0xFF) + ", 0.08)";
}

} // namespace

Json tv_theme_document(kit::ThemePreset preset)
{
    auto const index = static_cast<std::size_t>(preset);
    // The table is indexed by the preset's numeric value, so its rows must keep the enum's order.
    // A value past the end falls back to row 1, dark.
    auto const& colors = tv_colors[index < tv_colors.size() ? index : 1];
    Json theme = Json::object();
    theme["bg"] = hex(colors.bg);
    theme["text"] = hex(colors.text);
    theme["muted"] = hex(colors.muted);
    theme["brand"] = hex(colors.brand);
    theme["border"] = hex(colors.border);
    theme["popover"] = hex(colors.popover);
    // Derived from the text colour, so the hover shade contrasts with the background in light and
    // dark themes alike.
    theme["hover"] = hover(colors.text);
    return theme;
}

// The member "t" names the message's kind, as it does in the messages the page posts back.
Json tv_init_push(TvInit const& init)
{
    Json push = Json::object();
    push["t"] = "init";
    push["url"] = init.url;
    push["volume"] = init.volume;
    push["muted"] = init.muted;
    push["playing"] = init.playing;
    push["theme"] = init.theme;
    return push;
}

std::string tv_push_script(Json const& message)
{
    // The JSON text stands as the call's argument, so the page's function receives an object and
    // has nothing to parse.
    return "window.__tvPush(" + core::json_dump(message) + ")";
}

} // namespace kovex::features::tv
