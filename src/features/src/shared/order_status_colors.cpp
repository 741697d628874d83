// Order status badge colours.
#include <kovex/features/shared/order_status_colors.h>

#include <kovex/kit/theme/theme_palette.h>

namespace kovex::features {

namespace {

using kit::ThemePalette;
using Status = core::OrderStatus;

// Pairs the text and background colours of a status badge as pointers to palette members.
// badge_roles picks the pair, and the two public functions each resolve one half through the app's
// palette, so the choice itself holds no fixed colour.
struct BadgeRoles {
    std::uint32_t ThemePalette::*text;
    std::uint32_t ThemePalette::*background;
};

// Both halves come from one switch, so they cannot drift apart. Unknown differs from the default
// only in its muted text.
BadgeRoles badge_roles(Status status)
{
    switch (status) {
    case Status::PartiallyFilled:
    case Status::Filled: return { &ThemePalette::up, &ThemePalette::up_bg };
    case Status::Canceled:
    case Status::Rejected:
    case Status::Expired: return { &ThemePalette::down, &ThemePalette::down_bg };
    case Status::Unknown: return { &ThemePalette::text_muted, &ThemePalette::hover_bg };
    default: return { &ThemePalette::text, &ThemePalette::hover_bg };
    }
}

} // namespace

std::uint32_t order_status_text_color(core::OrderStatus status, gui::App& app)
{
    return kit::palette_role(badge_roles(status).text, app);
}

std::uint32_t order_status_bg_color(core::OrderStatus status, gui::App& app)
{
    return kit::palette_role(badge_roles(status).background, app);
}

} // namespace kovex::features
