// The theme roles and the small tests the ticket's views read on every frame.
#pragma once

#include <kovex/features/order_ticket/ticket_stage.h>

#include <kovex/core/orders/order_vocabulary.h>

#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/app.h>
#include <gui/color.h>

#include <cstdint>
#include <string_view>

namespace kovex::features::order_ticket::view_style {

using kit::ThemePalette;

inline gui::Hsla color(std::uint32_t ThemePalette::*member, gui::App& app)
{
    return kit::theme_color(member, app);
}

inline std::uint32_t rgb(std::uint32_t ThemePalette::*member, gui::App& app)
{
    return kit::palette_role(member, app);
}

// The side's colour: `up` for a buy, `down` for a sell.
inline std::uint32_t ThemePalette::*side_role(core::OrderSide side)
{
    return side == core::OrderSide::Buy ? &ThemePalette::up : &ThemePalette::down;
}

inline bool blank(std::string_view text)
{
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// While a preview or a send runs the inputs take no typing.
inline bool inputs_locked(TicketStage const& stage)
{
    return std::holds_alternative<stage::PreviewRequested>(stage) || std::holds_alternative<stage::Sending>(stage);
}

} // namespace kovex::features::order_ticket::view_style
