// The order forms' lists of warning, error and problem chips and of problem notes.
#include <kovex/features/order_ticket/order_chip_items.h>

#include <kovex/features/order_ticket/ticket_widgets.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <utility>

namespace kovex::features::order_ticket {

namespace {

using kit::ThemePalette;

// The two roles are pointers to palette members, so one function serves warnings and errors alike.
// Each colour is looked up once for the whole list; the chips keep the order of the texts, and an
// empty list gives no chips.
template<typename Texts>
std::vector<gui::Div> chips(
    Texts&& texts, std::uint32_t ThemePalette::*text_role, std::uint32_t ThemePalette::*background_role, gui::App& app)
{
    auto const text = kit::palette_role(text_role, app);
    auto const background = kit::palette_role(background_role, app);
    std::vector<gui::Div> out;
    out.reserve(texts.size());
    for (auto&& item : texts)
        out.push_back(order_control_chip(std::forward<decltype(item)>(item), text, background, app));
    return out;
}

} // namespace

std::vector<gui::Div> warning_chip_items(std::vector<std::string> const& warnings, gui::App& app)
{
    return chips(warnings, &ThemePalette::warning, &ThemePalette::warning_bg, app);
}

// Errors use the palette's down colours, the same pair as the problem chips below.
std::vector<gui::Div> error_chip_items(std::vector<std::string> const& errors, gui::App& app)
{
    return chips(errors, &ThemePalette::down, &ThemePalette::down_bg, app);
}

std::vector<gui::Div> problem_chip_items(std::vector<std::string> problems, gui::App& app)
{
    return chips(std::move(problems), &ThemePalette::down, &ThemePalette::down_bg, app);
}

// Unlike the chips, a note has a text colour and no background. The list is taken by value, so its
// strings can be moved into the notes without touching the caller's.
std::vector<gui::Div> error_note_items(std::vector<std::string> problems, gui::App& app)
{
    auto const color = kit::palette_role(&ThemePalette::down, app);
    std::vector<gui::Div> out;
    out.reserve(problems.size());
    for (auto& problem : problems)
        out.push_back(order_note_text(std::move(problem), color, app));
    return out;
}

} // namespace kovex::features::order_ticket
