// The assistant panel's main render: the header with the conversation's title and its history
// and new-chat controls, the terms screen until the terms are accepted, then the body and the
// composer row, and the preview layer over everything.
#include <kovex/features/ai_chat/chat_panel.h>

#include <kovex/features/ai_chat/answer_charts.h>
#include <kovex/features/ai_chat/chat_body.h>
#include <kovex/features/ai_chat/chat_composer.h>
#include <kovex/features/ai_chat/message_bubbles.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/checkbox.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/input/input_field.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

namespace kovex::features::ai_chat {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

template<typename F>
gui::ClickListener panel_click(gui::Context<ChatPanel>& cx, F fn)
{
    return [self = cx.weak_entity(), fn = std::move(fn)](gui::ClickEvent const&, gui::Window& window, gui::App& app) {
        self.update(app, [&](ChatPanel& panel, gui::Context<ChatPanel>& panel_cx) { fn(panel, window, panel_cx); });
    };
}

gui::AnyElement header_button(char const* id, kit::IconName icon, std::string tooltip, bool selected,
    gui::ClickListener click, gui::Window& window, gui::App& app)
{
    auto button = kit::new_button(id)
                      .with_variant(kit::ButtonVariant::Ghost)
                      .with_icon(kit::new_icon(icon).w(design_px(14)).h(design_px(14)).into_element())
                      .with_tooltip(std::move(tooltip))
                      .with_selected(selected)
                      .with_on_click(std::move(click));
    button.w(design_px(24)).h(design_px(24));
    return std::move(button).into_element(window, app);
}

gui::AnyElement header(ChatPanel const& panel, gui::Window& window, gui::Context<ChatPanel>& cx)
{
    gui::App& app = cx.app();
    auto row = kit::row_box();
    row.w_full()
        .flex_none()
        .h(design_px(40))
        .p_x(gui::rems(0.75f))
        .gap(gui::rems(0.25f))
        .border_b(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app));
    row.child(kit::new_icon(kit::IconName::Sparkles)
                  .w(design_px(14))
                  .h(design_px(14))
                  .text_color(theme_color(&ThemePalette::accent, app))
                  .into_element());
    row.child(gui::div()
                  .id("ai-chat-title")
                  .flex_grow(1)
                  .min_w(gui::px(0))
                  .whitespace_nowrap()
                  .overflow_hidden()
                  .text_size(design_px(13))
                  .font_weight(600)
                  .text_color(theme_color(&ThemePalette::text, app))
                  .child(panel.title));
    if (std::holds_alternative<terms::Accepted>(panel.terms)) {
        row.child(header_button("ai-chat-history-toggle", kit::IconName::History, "History", panel.history_open,
            panel_click(cx, [](ChatPanel& p, gui::Window&, gui::Context<ChatPanel>& c) { toggle_chat_history(p, c); }),
            window, cx.app()));
        row.child(header_button("ai-chat-new", kit::IconName::Plus, "New chat", false,
            panel_click(cx,
                [](ChatPanel& p, gui::Window& w, gui::Context<ChatPanel>& c) {
                    new_chat(p, c);
                    kit::focus_input(p.input.read(c.app()), w);
                }),
            window, cx.app()));
    }
    return gui::AnyElement(std::move(row));
}

gui::Div centred_screen()
{
    auto screen = kit::column_box();
    screen.flex_grow(1)
        .min_h(gui::px(0))
        .w_full()
        .p(gui::rems(1))
        .gap(gui::rems(0.75f))
        .justify_center()
        .items_center();
    return screen;
}

gui::AnyElement terms_screen(ChatPanel const& panel, gui::Window& window, gui::Context<ChatPanel>& cx)
{
    gui::App& app = cx.app();
    if (!panel.service_configured) {
        auto screen = centred_screen();
        screen.child(chat_muted_text("Kovex AI is not available in this build.", app));
        return gui::AnyElement(std::move(screen));
    }
    if (std::holds_alternative<terms::Unavailable>(panel.terms)) {
        auto screen = centred_screen();
        screen.child(
            chat_muted_text("Kovex AI is temporarily unavailable. Please try again later or contact support.", app));
        screen.child(kit::button_size(kit::new_button("ai-terms-retry"), kit::ControlSize::Sm)
                         .with_label("Try again")
                         .with_on_click(panel_click(cx,
                             [](ChatPanel& p, gui::Window&, gui::Context<ChatPanel>& c) { retry_terms_check(p, c); }))
                         .into_element(window, cx.app()));
        return gui::AnyElement(std::move(screen));
    }
    auto const* gate = std::get_if<terms::NeedsAcceptance>(&panel.terms);
    if (!gate) {
        auto screen = centred_screen();
        screen.child(kit::loading_state("Checking Kovex AI\u2026", app));
        return gui::AnyElement(std::move(screen));
    }
    auto screen = centred_screen();
    screen.child(gui::div().text_size(design_px(16)).font_weight(600).child(std::string("Kovex AI terms of use")));
    screen.child(
        chat_muted_text("Answers come from an AI model and may be wrong. They are not investment advice.", app));
    screen.child(kit::new_checkbox("ai-terms-agree")
                     .with_checked(gate->agreed)
                     .with_label("I agree to the Kovex AI terms of use")
                     .with_on_click([self = cx.weak_entity()](bool checked, gui::Window&, gui::App& app) {
                         self.update(
                             app, [&](ChatPanel& p, gui::Context<ChatPanel>& c) { set_terms_agreed(p, checked, c); });
                     })
                     .into_element(window, cx.app()));
    screen.child(kit::button_size(kit::new_button("ai-terms-accept"), kit::ControlSize::Sm)
                     .with_variant(kit::ButtonVariant::Primary)
                     .with_label("Continue")
                     .with_disabled(!gate->agreed)
                     .with_loading(gate->accepting)
                     .with_on_click(panel_click(
                         cx, [](ChatPanel& p, gui::Window&, gui::Context<ChatPanel>& c) { accept_terms(p, c); }))
                     .into_element(window, cx.app()));
    if (gate->error)
        screen.child(chat_muted_text(*gate->error, app).text_color(theme_color(&ThemePalette::down, app)));
    return gui::AnyElement(std::move(screen));
}

gui::AnyElement composer_row(ChatPanel const& panel, gui::Window& window, gui::Context<ChatPanel>& cx)
{
    gui::App& app = cx.app();
    bool const busy = panel.turn.has_value();
    auto column = kit::column_box();
    column.w_full()
        .flex_none()
        .p(gui::rems(0.75f))
        .gap(gui::rems(0.375f))
        .border_t(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app));
    if (!panel.queued.empty())
        column.child(chat_muted_text(std::to_string(panel.queued.size()) + " queued", app).id("ai-chat-queued"));
    auto row = kit::row_box();
    row.w_full().gap(gui::rems(0.5f)).items_end();
    row.child(
        gui::div().flex_grow(1).min_w(gui::px(0)).child(kit::new_input(panel.input).into_element(window, cx.app())));
    auto send = kit::new_button("ai-chat-send")
                    .with_variant(busy ? kit::ButtonVariant::Secondary : kit::ButtonVariant::Primary)
                    .with_icon(kit::new_icon(busy ? kit::IconName::Square : kit::IconName::ArrowUp)
                                   .w(design_px(14))
                                   .h(design_px(14))
                                   .into_element())
                    .with_tooltip(busy ? "Stop" : "Send")
                    .with_on_click(panel_click(cx,
                        [busy](ChatPanel& p, gui::Window&, gui::Context<ChatPanel>& c) { send_or_stop(p, busy, c); }));
    send.w(design_px(32)).h(design_px(32));
    row.child(std::move(send).into_element(window, cx.app()));
    column.child(std::move(row));
    return gui::AnyElement(std::move(column));
}

} // namespace

gui::AnyElement ChatPanel::render(gui::Window& window, gui::Context<ChatPanel>& cx)
{
    gui::App& app = cx.app();
    sync_transcript_keys(*this);
    auto root = kit::column_box();
    root.id("ai-chat")
        .relative()
        .size_full()
        .bg(theme_color(&ThemePalette::surface, app))
        .text_color(theme_color(&ThemePalette::text, app))
        .key_context("AiChat")
        .track_focus(focus_handle)
        .on_key_down([self = cx.weak_entity()](gui::KeyDownEvent const& event, gui::Window& w, gui::App& app) {
            bool handled = false;
            self.update(app,
                [&](ChatPanel& panel, gui::Context<ChatPanel>& c) { handled = handle_chat_escape(panel, event, c); });
            if (handled)
                w.stop_propagation();
        });
    root.child(header(*this, window, cx));
    if (service_configured && std::holds_alternative<terms::Accepted>(terms)) {
        root.child(render_chat_body(*this, window, cx));
        root.child(composer_row(*this, window, cx));
    } else {
        root.child(terms_screen(*this, window, cx));
    }
    if (auto preview = render_open_preview(*this, window, cx))
        root.child(std::move(*preview));
    return gui::AnyElement(std::move(root));
}

} // namespace kovex::features::ai_chat
