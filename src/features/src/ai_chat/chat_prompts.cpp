// Starter prompt and follow-up chips: a click sends the chip's text as the next prompt.
#include <kovex/features/ai_chat/chat_prompts.h>

#include <kovex/features/ai_chat/chat_composer.h>
#include <kovex/features/shared/position_log_probe.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

namespace kovex::features::ai_chat {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// A chip that sends its text; its probe logs "{probe} {text}" where it lies.
gui::Div chip(gui::ElementId id, std::string_view probe, std::string text, gui::Context<ChatPanel>& cx)
{
    // Built as a plain Div and returned that way, so each caller can still add its own corner
    // radius, text colour and hover style before the chip becomes an AnyElement.
    gui::App& app = cx.app();
    auto element = gui::div();
    element.id(std::move(id))
        .relative()
        .child(position_log_probe("kovex::features::ai_chat", std::string(probe) + " " + text))
        .p_x(gui::rems(0.625f))
        .p_y(gui::rems(0.25f))
        .cursor(gui::CursorStyle::PointingHand)
        .border(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .text_size(design_px(12))
        .on_click([self = cx.weak_entity(), text](gui::ClickEvent const&, gui::Window&, gui::App& app) {
            // The handler holds a weak handle to the panel and its own copy of the text, so a
            // click does not read the string the chip was built from.
            self.update(app,
                [&](ChatPanel& panel, gui::Context<ChatPanel>& panel_cx) { send_chat_message(panel, text, panel_cx); });
        })
        .child(text);
    return element;
}

} // namespace

// Goes through the fixed starter_prompts list in order; the panel argument is unnamed because
// nothing in it affects these chips.
std::vector<gui::AnyElement> starter_prompt_chips(ChatPanel const&, gui::Context<ChatPanel>& cx)
{
    gui::App& app = cx.app();
    std::vector<gui::AnyElement> chips;
    for (std::size_t i = 0; i < starter_prompts.size(); ++i) {
        // The index is part of the element id, so the third chip is ("ai-prompt", 2) and no two
        // chips in the list share an id.
        auto element = chip(gui::ElementId("ai-prompt", i), "ai prompt", std::string(starter_prompts[i]), cx);
        // A radius far beyond half the chip's height gives fully round ends.
        element.rounded(gui::px(9999))
            .text_color(theme_color(&ThemePalette::text, app))
            .hover(kit::state_style::hover_bg(app));
        chips.emplace_back(std::move(element));
    }
    return chips;
}

// Builds one chip for each entry of panel.suggestions, in order; with no suggestions the vector is
// empty.
std::vector<gui::AnyElement> follow_up_chips(ChatPanel const& panel, gui::Context<ChatPanel>& cx)
{
    gui::App& app = cx.app();
    std::vector<gui::AnyElement> chips;
    for (std::size_t i = 0; i < panel.suggestions.size(); ++i) {
        // The id follows the position and not the text, so a new suggestion at the same index
        // takes over the id of the one it replaces.
        auto element = chip(gui::ElementId("ai-follow", i), "ai follow-up", panel.suggestions[i], cx);
        element.rounded(design_px(6))
            .text_color(theme_color(&ThemePalette::text_muted, app))
            .hover(kit::state_style::hover_bg_text(app));
        chips.emplace_back(std::move(element));
    }
    return chips;
}

} // namespace kovex::features::ai_chat
