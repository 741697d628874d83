// The assistant panel's main render: the frame with its header, then by the state of the terms
// check the not-set-up, starting, terms gate, unavailable or conversation content, and the
// preview overlays over everything.
#include <kovex/features/ai_chat/chat_panel.h>

#include <kovex/features/ai_chat/answer_charts.h>
#include <kovex/features/ai_chat/chat_body.h>
#include <kovex/features/ai_chat/chat_composer.h>
#include <kovex/features/ai_chat/chat_panel_texts.h>
#include <kovex/features/ai_chat/message_bubbles.h>
#include <kovex/features/ai_chat/terms_document.h>
#include <kovex/features/shared/position_log_probe.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/markdown/markdown_document.h>
#include <kovex/kit/markdown/markdown_parse.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/checkbox.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/input/input_field.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <kovex/core/text.h>

namespace kovex::features::ai_chat {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// Wraps a panel action as a click listener. It holds the panel weakly, so a listener stored in the
// element tree does not keep the panel alive, and `fn` gets the context of the update, not the
// render context `cx`, which must not be captured.
template<typename F>
gui::ClickListener panel_click(gui::Context<ChatPanel>& cx, F fn)
{
    return [self = cx.weak_entity(), fn = std::move(fn)](gui::ClickEvent const&, gui::Window& window, gui::App& app) {
        self.update(app, [&](ChatPanel& panel, gui::Context<ChatPanel>& panel_cx) { fn(panel, window, panel_cx); });
    };
}

// The kit's icon-toolbar button at its 32 px size.
gui::AnyElement header_button(char const* id, kit::IconName icon, std::string tooltip, bool selected,
    gui::ClickListener click, gui::Window& window, gui::App& app)
{
    auto button = kit::new_button(id)
                      .with_variant(kit::ButtonVariant::Ghost)
                      .with_icon(kit::new_icon(icon).into_element())
                      .with_tooltip(std::move(tooltip))
                      .with_selected(selected)
                      .with_on_click(std::move(click));
    button.w(design_px(32)).h(design_px(32));
    return std::move(button).into_element(window, app);
}

// Before the terms are accepted the header shows the fixed panel name and only the close button.
// History and new chat would act on a conversation that cannot be used yet.
gui::AnyElement header(ChatPanel const& panel, gui::Window& window, gui::Context<ChatPanel>& cx)
{
    gui::App& app = cx.app();
    bool const accepted = std::holds_alternative<terms::Accepted>(panel.terms);
    auto row = kit::row_box();
    row.w_full()
        .flex_none()
        .h(gui::px(40))
        .pl(gui::rems(0.75f))
        .pr(gui::rems(0.25f))
        .gap(gui::rems(0.25f))
        .items_center()
        .border_b(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app));
    row.child(
        kit::new_icon(kit::IconName::Sparkles).text_color(theme_color(&ThemePalette::accent, app)).into_element());
    // The title takes the room the buttons leave. The zero minimum width lets it shrink below the
    // width of its text, so a long title ends in an ellipsis instead of pushing the buttons out.
    row.child(gui::div()
                  .id("ai-chat-title")
                  .flex_1()
                  .min_w(gui::px(0))
                  .whitespace_nowrap()
                  .overflow_hidden()
                  .text_ellipsis()
                  .text_size(gui::px(13))
                  .font_weight(600)
                  .text_color(theme_color(&ThemePalette::text, app))
                  .child(accepted ? panel.title : std::string(texts::panel_name)));
    if (accepted) {
        row.child(header_button("ai-chat-history", kit::IconName::History, std::string(texts::conversations),
            panel.history_open,
            panel_click(cx, [](ChatPanel& p, gui::Window&, gui::Context<ChatPanel>& c) { toggle_chat_history(p, c); }),
            window, app));
        row.child(header_button("ai-chat-new", kit::IconName::Plus, std::string(texts::new_chat), false,
            panel_click(cx,
                [](ChatPanel& p, gui::Window& w, gui::Context<ChatPanel>& c) {
                    // The focus follows the reset, so the user can type into the new conversation
                    // at once.
                    new_chat(p, c);
                    kit::focus_input(p.input.read(c.app()), w);
                }),
            window, app));
    }
    // Only emits the dismiss event; hiding the panel is up to whoever listens for it.
    row.child(header_button("ai-chat-close", kit::IconName::Close, std::string(texts::close), false,
        panel_click(cx, [](ChatPanel&, gui::Window&, gui::Context<ChatPanel>& c) { c.emit(ChatPanelDismiss {}); }),
        window, app));
    return gui::AnyElement(std::move(row));
}

// The empty-panel placeholder: the text at 12 px, centred in the whole room.
// The element with a probe that logs where it lies, for the end-to-end tests.
gui::AnyElement probed(std::string label, gui::AnyElement element)
{
    // Element and probe share one wrapper, so the position logged under the label is tied to this
    // element. The wrapper adds a level to the layout, and sizing meant for the parent has to
    // allow for it.
    return gui::AnyElement(gui::div()
                               .relative()
                               .child(std::move(element))
                               .child(position_log_probe("kovex::features::ai_chat", std::move(label))));
}

// Returns the Div itself, so the caller can still style it. Centring relies on the full size, so
// the parent must have a size of its own.
gui::Div empty_state(std::string_view text)
{
    auto row = kit::row_box();
    row.size_full().items_center().justify_center().text_size(gui::px(12)).child(std::string(text));
    return row;
}

gui::AnyElement not_set_up(gui::App& app)
{
    return gui::div().p(gui::rems(1)).child(chat_muted_text(std::string(texts::not_set_up), app));
}

gui::AnyElement starting()
{
    // The wrapper fills its parent as well, because the placeholder inside takes its size from it.
    return gui::div().p(gui::rems(1)).size_full().child(empty_state(texts::starting));
}

// Shown after a failed terms check. The retry moves the state to Checking, so the next render
// shows the starting text in place of this button.
gui::AnyElement unavailable(gui::Window& window, gui::Context<ChatPanel>& cx)
{
    auto column = kit::column_box();
    column.p(gui::rems(1)).gap(gui::rems(0.5f));
    column.child(chat_muted_text(std::string(texts::unavailable), cx.app()));
    column.child(gui::div().child(
        kit::button_size(kit::new_button("ai-terms-retry"), kit::ControlSize::Sm)
            .with_label(std::string(texts::try_again))
            .with_on_click(panel_click(
                cx, [](ChatPanel& p, gui::Window&, gui::Context<ChatPanel>& c) { retry_terms_check(p, c); }))
            .into_element(window, cx.app())));
    return gui::AnyElement(std::move(column));
}

// A fixed heading, the scrolling terms and a footer with the tick box and the button. The gate is
// read only: clicks go to the panel's operations, which change the state and ask for a new render.
gui::AnyElement terms_gate(terms::NeedsAcceptance const& gate, gui::Window& window, gui::Context<ChatPanel>& cx)
{
    gui::App& app = cx.app();
    auto column = kit::column_box();
    column.size_full();
    column.child(gui::div()
                     .p_x(gui::rems(0.75f))
                     .pt(gui::rems(0.75f))
                     .pb(gui::rems(0.5f))
                     .text_size(gui::px(14))
                     .font_weight(600)
                     .child(std::string(texts::terms_heading)));
    auto const blocks = kit::parse_markdown_blocks(terms_document);
    // The only part of the column that grows. With the minimum height at zero it shrinks to the
    // room left and scrolls inside; without that a long document would push the footer out of
    // view.
    column.child(gui::div()
                     .id("ai-terms-scroll")
                     .flex_1()
                     .min_h(gui::px(0))
                     .overflow_y_scroll()
                     .m_x(gui::rems(0.75f))
                     .p(gui::rems(0.75f))
                     .rounded(gui::px(6))
                     .border(gui::px(1))
                     .border_color(theme_color(&ThemePalette::border, app))
                     .text_size(gui::px(12))
                     .text_color(theme_color(&ThemePalette::text_muted, app))
                     .child(kit::markdown_view("ai-terms", blocks, window, app)));
    auto footer = kit::column_box();
    footer.p(gui::rems(0.75f)).gap(gui::rems(0.5f));
    footer.child(probed("ai terms agree",
        kit::new_checkbox("ai-terms-agree")
            .with_checked(gate.agreed)
            .with_label(std::string(texts::terms_agree))
            .with_on_click([self = cx.weak_entity()](bool checked, gui::Window&, gui::App& app) {
                self.update(app, [&](ChatPanel& p, gui::Context<ChatPanel>& c) { set_terms_agreed(p, checked, c); });
            })
            .into_element(window, app)));
    if (gate.error)
        footer.child(chat_muted_text(*gate.error, app).text_color(theme_color(&ThemePalette::down, app)));
    footer.child(probed("ai terms accept",
        kit::button_size(kit::new_button("ai-terms-accept"), kit::ControlSize::Md)
            .with_variant(kit::ButtonVariant::Primary)
            .with_label(std::string(texts::terms_accept))
            .with_disabled(!gate.agreed || gate.accepting)
            .with_on_click(
                panel_click(cx, [](ChatPanel& p, gui::Window&, gui::Context<ChatPanel>& c) { accept_terms(p, c); }))
            .into_element(window, app)));
    column.child(std::move(footer));
    return gui::AnyElement(std::move(column));
}

// The round button under the input: send while idle or typed, stop while a turn runs.
gui::AnyElement send_or_stop_button(ChatPanel const& panel, gui::Window& window, gui::Context<ChatPanel>& cx)
{
    gui::App& app = cx.app();
    bool const running = panel.turn.has_value();
    // Text of spaces alone counts as empty, so the button keeps its muted look for it.
    bool const empty = core::trim(*kit::input_text(panel.input.read(app))).empty();
    // Affects only the look. A running turn is never idle, so the stop button is drawn as active
    // even with nothing typed; with text typed during a turn it still stops.
    bool const idle = !running && empty;
    // Send and stop have separate ids, so the tooltip state, which is keyed by this id, does not
    // carry over when the button changes its role.
    gui::ElementId const id(running ? "ai-stop" : "ai-send");
    auto button = gui::div();
    button.id(id)
        .w(gui::px(26))
        .h(gui::px(26))
        .flex_none()
        .flex()
        .items_center()
        .justify_center()
        .rounded(gui::px(9999))
        .bg(theme_color(idle ? &ThemePalette::hover_bg : &ThemePalette::text, app))
        .text_color(theme_color(idle ? &ThemePalette::text_subtle : &ThemePalette::surface, app))
        .on_click(panel_click(
            cx, [running](ChatPanel& p, gui::Window&, gui::Context<ChatPanel>& c) { send_or_stop(p, running, c); }));
    if (!idle)
        button.cursor(gui::CursorStyle::PointingHand).hover(gui::styled().opacity(0.85f));
    // The filled square is drawn smaller than the arrow, 11 against 14 px, inside the same 26 px
    // circle.
    float const size = running ? 11 : 14;
    button.child(kit::new_icon(running ? kit::IconName::Square : kit::IconName::ArrowUp)
                     .w(gui::px(size))
                     .h(gui::px(size))
                     .into_element());
    auto const trigger = kit::tooltip_trigger_new(
        window, id, kit::text_tooltip_builder(std::string(running ? texts::stop_generating : texts::send)), app);
    kit::wire_tooltip_trigger(button, trigger, app);
    return gui::AnyElement(std::move(button));
}

// The queue note, the bordered box with the input and its button, and the disclaimer, from top to
// bottom. It keeps its own height, so the transcript above takes up any change in room.
gui::AnyElement composer(ChatPanel const& panel, gui::Window& window, gui::Context<ChatPanel>& cx)
{
    gui::App& app = cx.app();
    auto column = kit::column_box();
    column.w_full()
        .flex_none()
        .p(gui::rems(0.5f))
        .gap(gui::rems(0.25f))
        .border_t(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app));
    if (!panel.queued.empty())
        column.child(chat_muted_text(queued_note(panel.queued.size()), app).id("ai-chat-queued"));
    // The box stands in for the input's own frame, so it has to show the focus ring itself; the
    // input is drawn without a border below.
    bool const focused = kit::input_focus_handle(panel.input.read(app)).is_focused(window);
    auto box = kit::column_box();
    box.id("ai-composer-box")
        .relative()
        .w_full()
        .rounded(gui::px(8))
        .border(gui::px(1))
        .border_color(theme_color(focused ? &ThemePalette::focus_ring : &ThemePalette::input_border, app))
        .bg(composer_surface_color(app));
    box.child(kit::new_input(panel.input).with_bordered(false).into_element(window, app));
    auto actions = kit::row_box();
    actions.w_full().justify_end().p_x(gui::rems(0.375f)).pb(gui::rems(0.375f));
    actions.child(send_or_stop_button(panel, window, cx));
    box.child(std::move(actions));
    box.child(position_log_probe("kovex::features::ai_chat", "ai composer"));
    column.child(std::move(box));
    column.child(gui::div()
                     .id("ai-disclaimer")
                     .text_size(gui::px(10))
                     .text_color(theme_color(&ThemePalette::text_subtle, app))
                     .child(std::string(texts::disclaimer)));
    return gui::AnyElement(std::move(column));
}

// The body comes first and takes the free height, which leaves the composer at the bottom.
gui::AnyElement conversation(ChatPanel const& panel, gui::Window& window, gui::Context<ChatPanel>& cx)
{
    auto column = kit::column_box();
    column.size_full();
    column.child(render_chat_body(panel, window, cx));
    column.child(composer(panel, window, cx));
    return gui::AnyElement(std::move(column));
}

gui::AnyElement state_content(ChatPanel const& panel, gui::Window& window, gui::Context<ChatPanel>& cx)
{
    // Checked before the terms, because an unconfigured service is never asked for them:
    // ensure_terms_checked returns early, the state stays Unknown, and the panel would show the
    // starting text for good.
    if (!panel.service_configured)
        return not_set_up(cx.app());
    // The last branch covers both Unknown and Checking. A new terms state would land there too and
    // show the starting text until it gets a branch of its own.
    return std::visit(
        [&]<typename S>(S const& state) -> gui::AnyElement {
            if constexpr (std::is_same_v<S, terms::NeedsAcceptance>)
                return terms_gate(state, window, cx);
            else if constexpr (std::is_same_v<S, terms::Accepted>)
                return conversation(panel, window, cx);
            else if constexpr (std::is_same_v<S, terms::Unavailable>)
                return unavailable(window, cx);
            else
                return starting();
        },
        panel.terms);
}

} // namespace

// A count of 1 gives "1 message queued" and 3 gives "3 messages queued". The composer leaves the
// note out when the queue is empty.
std::string queued_note(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " message queued" : " messages queued");
}

// Light themes use the plain surface colour. The others use the input border colour at 30 %
// opacity, so the panel's background shows through and the box stands out from it slightly.
gui::Hsla composer_surface_color(gui::App& app)
{
    if (kit::is_light_preset(kit::active_theme_preset(app)))
        return theme_color(&ThemePalette::surface, app);
    return theme_color(&ThemePalette::input_border, app).opacity(0.3f);
}

gui::AnyElement ChatPanel::render(gui::Window& window, gui::Context<ChatPanel>& cx)
{
    gui::App& app = cx.app();
    // Both calls adjust the panel's own state to its current messages, so they come before any
    // element is built from that state.
    reconcile_snapshot_charts(*this, app);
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
    // Takes the height left under the header. The zero minimum lets long content scroll inside the
    // body instead of stretching the panel.
    root.child(
        gui::div().id("ai-chat-body").flex_1().min_h(gui::px(0)).w_full().child(state_content(*this, window, cx)));
    // Added as the last child so it is drawn over the header and the body; with no preview open
    // nothing is added.
    if (auto preview = render_open_preview(*this, window, cx))
        root.child(std::move(*preview));
    return gui::AnyElement(std::move(root));
}

} // namespace kovex::features::ai_chat
