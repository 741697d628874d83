// The transcript's rows: prompt and answer bubbles, the suggestions row and the open-error row.
#include <kovex/features/ai_chat/message_bubbles.h>

#include <kovex/features/ai_chat/answer_charts.h>
#include <kovex/features/ai_chat/chat_composer.h>
#include <kovex/features/ai_chat/chat_prompts.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/markdown/markdown_document.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/spinner.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/animation.h>

#include <array>
#include <chrono>

namespace kovex::features::ai_chat {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// Age below which render_transcript_row wraps a message in its entry animation. It is longer than
// the 200 ms the animation lasts, so the fade can finish before a later render drops the wrapper.
constexpr auto enter_window = std::chrono::milliseconds(600);

// Gives markdown_view a prefix that differs per message, for example "ai-msg-7" for id 7.
std::string message_prefix(std::uint64_t id)
{
    return "ai-msg-" + std::to_string(id);
}

// These statuses make content() draw the message in the bordered error box instead of as answer
// segments.
bool is_error_status(MessageStatus status)
{
    return status == MessageStatus::NeedsNewChat || status == MessageStatus::SignInExpired
        || status == MessageStatus::Failed;
}

// Caps the bubble at 85% of the row and pushes it to the right edge; the full-width row is what
// gives justify_end room to work.
gui::AnyElement user_bubble(ChatMessage const& message, gui::Window& window, gui::App& app)
{
    auto bubble = gui::div();
    bubble.max_w(gui::relative(0.85f))
        .p_x(gui::rems(0.75f))
        .p_y(gui::rems(0.5f))
        .rounded(design_px(12))
        .bg(theme_color(&ThemePalette::secondary, app))
        .text_size(design_px(13))
        .text_color(theme_color(&ThemePalette::text, app))
        .child(kit::markdown_view(message_prefix(message.id), message.blocks, window, app));
    auto row = kit::row_box();
    row.w_full().justify_end().child(std::move(bubble));
    return gui::AnyElement(std::move(row));
}

// Shown only while streaming. With a phase set it stays even after text has arrived; without one
// it disappears as soon as the text is no longer empty.
std::optional<gui::AnyElement> status_line(ChatMessage const& message, gui::App& app)
{
    if (message.status != MessageStatus::Streaming || (!message.phase && !message.text.empty()))
        return std::nullopt;
    auto row = kit::row_box();
    row.gap(gui::rems(0.5f)).text_size(design_px(12)).text_color(theme_color(&ThemePalette::text_muted, app));
    row.child(kit::Spinner { .color = theme_color(&ThemePalette::text_muted, app) }.into_element());
    row.child(message.phase.value_or("Thinking\u2026"));
    // The cast drops fractions: at 0.9 s there is no counter yet, and at 2.7 s it reads "2s". The
    // age is taken at render time, so the number moves only when the row is rendered again.
    auto const age = std::chrono::duration_cast<std::chrono::seconds>(app.clock().now() - message.created_at);
    if (age.count() >= 1)
        row.child(gui::div()
                      .text_color(theme_color(&ThemePalette::text_subtle, app))
                      .child(std::to_string(age.count()) + "s"));
    auto line = kit::column_box();
    line.gap(gui::rems(0.25f)).text_size(design_px(11)).text_color(theme_color(&ThemePalette::text_subtle, app));
    line.child(std::move(row));
    return gui::AnyElement(std::move(line));
}

gui::AnyElement small_icon(kit::IconName name)
{
    return kit::new_icon(name).w(gui::rems(0.75f)).h(gui::rems(0.75f)).into_element();
}

// Needs both a duration and at least one step, so a message without a recorded duration shows no
// trace even if it already has steps.
std::optional<gui::AnyElement> trace(ChatMessage const& message, gui::Context<ChatPanel>& cx)
{
    gui::App& app = cx.app();
    if (!message.duration || message.steps.empty())
        return std::nullopt;
    auto column = kit::column_box();
    column.gap(gui::rems(0.25f)).text_color(theme_color(&ThemePalette::text_subtle, app));
    auto header = kit::row_box();
    header.id(gui::ElementId("ai-trace", message.id))
        .gap(gui::rems(0.25f))
        .cursor(gui::CursorStyle::PointingHand)
        .hover(kit::state_style::hover_text(app))
        .on_click([self = cx.weak_entity(), id = message.id](gui::ClickEvent const&, gui::Window&, gui::App& app) {
            // The handler captures the message id and not a reference, because the message list
            // may have changed by the time of the click; toggle_trace looks the id up again.
            self.update(
                app, [&](ChatPanel& panel, gui::Context<ChatPanel>& panel_cx) { toggle_trace(panel, id, panel_cx); });
        })
        .child(thought_for_text(*message.duration))
        .child(small_icon(message.trace_open ? kit::IconName::ChevronDown : kit::IconName::ChevronRight));
    column.child(std::move(header));
    // Step rows are built only while the trace is open; closed, the column holds just the header.
    if (message.trace_open) {
        auto steps = kit::column_box();
        steps.pl(gui::rems(0.25f)).gap(gui::rems(0.125f));
        for (auto& row : trace_step_rows(message.steps))
            steps.child(std::move(row));
        column.child(std::move(steps));
    }
    return gui::AnyElement(std::move(column));
}

// Error statuses render message.blocks in a tinted box, while other statuses leave the layout to
// answer_segment_elements. With neither blocks nor segments it returns nullopt, so
// assistant_bubble adds no empty child.
std::optional<gui::AnyElement> content(
    ChatPanel const& panel, ChatMessage const& message, gui::Window& window, gui::Context<ChatPanel>& cx)
{
    gui::App& app = cx.app();
    if (message.blocks.empty() && message.segments.empty())
        return std::nullopt;
    bool const failed = is_error_status(message.status);
    auto block = gui::div();
    block.w_full()
        .min_w(gui::px(0))
        .text_size(design_px(13))
        .line_height(design_px(20))
        .text_color(theme_color(failed ? &ThemePalette::text_muted : &ThemePalette::text, app));
    if (failed) {
        auto box = gui::div();
        box.p_x(gui::rems(0.75f))
            .p_y(gui::rems(0.5f))
            .rounded(design_px(6))
            .border(gui::px(1))
            .border_color(theme_color(&ThemePalette::down, app).opacity(0.4f))
            .bg(theme_color(&ThemePalette::down_bg, app))
            .child(kit::markdown_view(message_prefix(message.id), message.blocks, window, cx.app()));
        block.child(std::move(box));
    } else {
        auto column = kit::column_box();
        column.w_full().gap(gui::rems(0.75f));
        for (auto& element : answer_segment_elements(panel, message, window, cx))
            column.child(std::move(element));
        block.child(std::move(column));
    }
    return gui::AnyElement(std::move(block));
}

// Picks what goes under an answer by its status: a link to a new chat, a sign-in notice, a copy
// button or nothing.
std::optional<gui::AnyElement> outcome_controls(
    ChatPanel const& panel, ChatMessage const& message, bool is_last, gui::Window& window, gui::Context<ChatPanel>& cx)
{
    gui::App& app = cx.app();
    auto self = cx.weak_entity();
    switch (message.status) {
    case MessageStatus::NeedsNewChat: {
        auto button = kit::button_size(kit::new_button_indexed_id("ai-recover", message.id), kit::ControlSize::Sm)
                          .with_variant(kit::ButtonVariant::Link)
                          .with_label("New chat")
                          .with_on_click([self](gui::ClickEvent const&, gui::Window& window, gui::App& app) {
                              self.update(app, [&](ChatPanel& state, gui::Context<ChatPanel>& panel_cx) {
                                  // The chat is reset first, and state.input is read afterwards,
                                  // so focus goes to the input the panel holds after the reset.
                                  new_chat(state, panel_cx);
                                  kit::focus_input(state.input.read(app), window);
                              });
                          });
        auto row = kit::row_box();
        row.child(std::move(button).into_element(window, cx.app()));
        return gui::AnyElement(std::move(row));
    }
    case MessageStatus::SignInExpired:
        return gui::AnyElement(chat_muted_text("Your session has expired. Sign in again to keep chatting.", app));
    case MessageStatus::Complete: {
        // A finished answer without text has nothing to copy, so it gets no button.
        if (message.text.empty())
            return std::nullopt;
        // panel.copied names a single message, so at most one answer shows the check mark at a
        // time.
        bool const copied = panel.copied == message.id;
        // The text to copy is built during this render and stored in the handler, so a click
        // copies the message as it stood when this button was made.
        auto button = kit::new_button_indexed_id("ai-copy", message.id)
                          .with_variant(kit::ButtonVariant::Link)
                          .with_icon(small_icon(copied ? kit::IconName::Check : kit::IconName::Copy))
                          .with_tooltip(copied ? "Copied!" : "Copy message")
                          .with_on_click([self, id = message.id, text = message_copy_text(message)](
                                             gui::ClickEvent const&, gui::Window&, gui::App& app) {
                              self.update(app, [&](ChatPanel& state, gui::Context<ChatPanel>& panel_cx) {
                                  copy_message(state, id, text, panel_cx);
                              });
                          });
        button.w(design_px(24)).h(design_px(24));
        auto row = kit::row_box();
        row.gap(gui::rems(0.125f)).child(std::move(button).into_element(window, cx.app()));
        // The last row keeps its copy button in view. Earlier answers hide theirs until the
        // pointer is over the "ai-reply" group, a name that must match the one assistant_bubble
        // sets on its column.
        if (is_last)
            return gui::AnyElement(std::move(row));
        row.invisible();
        return gui::AnyElement(kit::group_hover_visible(std::move(row), "ai-reply"));
    }
    // A failed answer has only its error box, and a streaming one only its status line and
    // content, so neither gets a control here.
    case MessageStatus::Failed:
    case MessageStatus::Streaming: return std::nullopt;
    }
    return std::nullopt;
}

gui::AnyElement assistant_bubble(
    ChatPanel const& panel, ChatMessage const& message, bool is_last, gui::Window& window, gui::Context<ChatPanel>& cx)
{
    auto column = kit::column_box();
    column.w_full().group("ai-reply").gap(gui::rems(0.375f));
    // The array order is the order on screen: status, trace, content, controls. Parts that
    // returned nullopt are skipped rather than added as empty elements, which would each take up a
    // gap.
    std::array<std::optional<gui::AnyElement>, 4> parts { status_line(message, cx.app()), trace(message, cx),
        content(panel, message, window, cx), outcome_controls(panel, message, is_last, window, cx) };
    for (auto& part : parts)
        if (part)
            column.child(std::move(*part));
    return gui::AnyElement(std::move(column));
}

} // namespace

// Returns a Div so that callers can restyle it; the open-error row replaces the muted colour with
// the theme's down colour.
gui::Div chat_muted_text(std::string text, gui::App& app)
{
    auto block = gui::div();
    block.text_size(design_px(12)).text_color(theme_color(&ThemePalette::text_muted, app)).child(std::move(text));
    return block;
}

// Drops fractions but never shows less than one second: 400 ms gives "Thought for 1s" and 12.9 s
// gives "Thought for 12s".
std::string thought_for_text(gui::Duration duration)
{
    auto const seconds = std::chrono::duration_cast<std::chrono::seconds>(duration).count();
    return "Thought for " + std::to_string(std::max<std::int64_t>(seconds, 1)) + "s";
}

std::string trace_step_text(TraceStep const& step)
{
    // Trimming moves only the end of this view, so the step itself is unchanged. "Reading......"
    // becomes "Reading", "Wait...." keeps one dot and becomes "Wait.", and a label of just "..."
    // ends up empty.
    std::string_view label = step.label;
    // Every trailing "..." goes, one after another; a one-character ellipsis stays.
    while (label.ends_with("..."))
        label.remove_suffix(3);
    // Without a detail the trimmed label stands alone; otherwise the two are joined by a middle
    // dot.
    if (!step.detail)
        return std::string(label);
    return std::string(label) + " \u00b7 " + *step.detail;
}

// Whether a step has a detail decides its icon: a warning triangle with one, a check mark without.
// The rows come back in step order, one for each step.
std::vector<gui::Div> trace_step_rows(std::vector<TraceStep> const& steps)
{
    std::vector<gui::Div> rows;
    rows.reserve(steps.size());
    for (auto const& step : steps) {
        auto row = kit::row_box();
        row.gap(gui::rems(0.375f))
            .child(small_icon(step.detail ? kit::IconName::TriangleAlert : kit::IconName::Check))
            .child(trace_step_text(step));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Only assistant messages use is_last, which decides whether their copy button stays visible;
// prompts look the same wherever they stand.
gui::AnyElement render_message_bubble(
    ChatPanel const& panel, ChatMessage const& message, bool is_last, gui::Window& window, gui::Context<ChatPanel>& cx)
{
    if (message.role == MessageRole::User)
        return user_bubble(message, window, cx.app());
    return assistant_bubble(panel, message, is_last, window, cx);
}

// Builds the row for one entry of panel.list_keys, a pair of kind and value. Kind 0 is a message
// with its id as the value, kind 1 is the follow-up chips, and any other kind is the open error.
gui::AnyElement render_transcript_row(
    ChatPanel const& panel, std::size_t index, gui::Window& window, gui::Context<ChatPanel>& cx)
{
    gui::App& app = cx.app();
    // An index beyond the current keys gives an empty element instead of reading past the end of
    // the list.
    if (index >= panel.list_keys.size())
        return gui::AnyElement(gui::div());
    bool const is_last = index + 1 == panel.list_keys.size();
    auto const [kind, value] = panel.list_keys[index];
    std::optional<gui::AnyElement> body;
    if (kind == 0) {
        // The key holds an id and not a pointer, so a message that is no longer in the panel is
        // simply drawn as an empty element.
        auto const* message = find_message(panel, value);
        if (!message)
            return gui::AnyElement(gui::div());
        auto bubble = render_message_bubble(panel, *message, is_last, window, cx);
        if (cx.app().clock().now() - message->created_at < enter_window) {
            auto holder = gui::div();
            holder.w_full().child(std::move(bubble));
            body = gui::AnyElement(gui::with_animation(std::move(holder), gui::ElementId("ai-msg-in", message->id),
                gui::Animation { std::chrono::milliseconds(200), true, gui::ease_out_cubic },
                [](gui::Div element, float t) {
                    // As t runs from 0 to 1 the bubble fades in and rises into place: at t = 0.5
                    // it is half opaque and 3 px below its final position. The offset is relative,
                    // so neighbouring rows do not shift.
                    return std::move(element).opacity(t).relative().top(gui::px(6 * (1 - t)));
                }));
        } else {
            body = std::move(bubble);
        }
    } else if (kind == 1) {
        auto column = kit::column_box();
        column.items_start().gap(gui::rems(0.25f));
        for (auto& chip : follow_up_chips(panel, cx))
            column.child(std::move(chip));
        body = gui::AnyElement(std::move(column));
    } else if (panel.open_error) {
        // The second text_color call overrides the muted colour set inside chat_muted_text.
        body = gui::AnyElement(
            chat_muted_text(*panel.open_error, app).text_color(theme_color(&ThemePalette::down, app)));
    } else {
        // Every branch must fill body, because it is dereferenced below without a check; a key of
        // this kind with no error text gets an empty element.
        body = gui::AnyElement(gui::div());
    }
    auto row = gui::div();
    // Spacing between rows comes from bottom padding, 16 normally and 12 on the last; only the
    // first row adds padding on top.
    row.w_full().p_x(gui::rems(0.75f)).pb(design_px(is_last ? 12 : 16));
    if (index == 0)
        row.pt(gui::rems(0.75f));
    row.child(std::move(*body));
    return gui::AnyElement(std::move(row));
}

// Writes the text to the clipboard, marks the message as copied so its button turns into a check
// mark, and starts a two-second timer that removes the mark.
void copy_message(ChatPanel& panel, std::uint64_t message_id, std::string text, gui::Context<ChatPanel>& cx)
{
    cx.app().write_to_clipboard(std::move(text));
    panel.copied = message_id;
    cx.notify();
    // The panel holds the timer task, and a later copy replaces it. The coroutine reaches the
    // panel through a weak handle, so waiting does not keep the panel alive.
    panel.copy_task = cx.spawn([](gui::WeakEntity<ChatPanel> self, gui::App& app) -> gui::Task<void> {
        co_await gui::timer(std::chrono::seconds(2));
        self.update(app, [](ChatPanel& state, gui::Context<ChatPanel>& panel_cx) {
            state.copied.reset();
            panel_cx.notify();
        });
    });
}

// Flips trace_open on the stored message, which trace() reads at the next render. An unknown id
// changes nothing and asks for no repaint.
void toggle_trace(ChatPanel& panel, std::uint64_t message_id, gui::Context<ChatPanel>& cx)
{
    auto* message = find_message(panel, message_id);
    if (!message)
        return;
    message->trace_open = !message->trace_open;
    cx.notify();
}

} // namespace kovex::features::ai_chat
