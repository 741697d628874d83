// The panel body: the transcript rows kept in step with the list state, the greeting with its
// starter prompts, and the conversation list overlay with paging and delete.
#include <kovex/features/ai_chat/chat_body.h>

#include <kovex/core/text.h>
#include <kovex/features/ai_chat/chat_prompts.h>
#include <kovex/features/ai_chat/message_bubbles.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/motion.h>
#include <kovex/kit/prim/scroll/scrollbar.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/animation.h>

#include <algorithm>

namespace kovex::features::ai_chat {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// Builds the chat panel's body from the panel's state: a loading notice, the transcript or the
// greeting, with the conversation list laid over it when open. Transcript rows are known by keys,
// and sync_transcript_keys compares the new keys with the stored ones to tell the list state which
// rows changed. It has to run after a change to the messages, turn, suggestions or open error,
// because rendering reads the stored keys and list state without refreshing them. Click handlers
// hold a weak reference to the panel and copies of the ids they need.
bool same_key(RowKey a, RowKey b)
{
    // Only message rows, kind 0, are told apart by their second part. For the other kinds the kind
    // alone is the identity.
    return a.first == b.first && (a.first != 0 || a.second == b.second);
}

// Only the rows in view are rendered, each when the list places it.
gui::AnyElement transcript(ChatPanel const& panel, gui::Context<ChatPanel>& cx)
{
    // The generation is part of the element id, so a new generation makes this a different element
    // to the framework, one that does not take over the old one's state.
    auto list = gui::variable_list(gui::ElementId("ai-chat-list", panel.list_state.generation), panel.list_state.rows,
        [self = cx.weak_entity()](std::size_t index, gui::Window& window, gui::App& app) {
            gui::AnyElement row;
            self.update(app, [&](ChatPanel& state, gui::Context<ChatPanel>& row_cx) {
                // The list asks for rows later, when it places them, so the index is checked
                // against the keys as they stand at that moment.
                if (index < state.list_keys.size())
                    row = render_transcript_row(state, index, window, row_cx);
            });
            // The list needs an element for each index it asks about, so an empty one stands in
            // when no row was made.
            if (!row)
                row = gui::AnyElement(gui::div());
            return row;
        });
    list.size_full();
    return gui::AnyElement(std::move(list));
}

gui::AnyElement greeting(ChatPanel const& panel, gui::Context<ChatPanel>& cx)
{
    gui::App& app = cx.app();
    auto column = kit::column_box();
    column.w_full().pt(gui::rems(2)).p_x(gui::rems(1)).gap(gui::rems(0.75f)).items_center();
    auto badge = kit::row_box();
    badge.w(design_px(40))
        .h(design_px(40))
        .rounded(gui::px(9999))
        .bg(theme_color(&ThemePalette::accent, app).opacity(0.12f))
        .justify_center()
        .child(kit::new_icon(kit::IconName::Sparkles)
                   .w(gui::rems(1.25f))
                   .h(gui::rems(1.25f))
                   .text_color(theme_color(&ThemePalette::accent, app))
                   .into_element());
    column.child(std::move(badge));
    column.child(gui::div().text_size(design_px(16)).font_weight(600).child(std::string("How can I help?")));
    column.child(chat_muted_text("Ask Kovi about quotes, options flow, movers and the market.", app));
    auto prompts = kit::row_box();
    prompts.flex_wrap().justify_center().gap(gui::rems(0.375f)).pt(gui::rems(0.5f));
    for (auto& chip : starter_prompt_chips(panel, cx))
        prompts.child(std::move(chip));
    column.child(std::move(prompts));
    // The outer box fills the body and scrolls, so the prompts stay reachable in a short panel.
    auto outer = gui::div();
    outer.id("ai-chat-empty").size_full().overflow_y_scroll().child(std::move(column));
    return gui::AnyElement(std::move(outer));
}

gui::AnyElement chat_row(ChatPanel const& panel, std::size_t n, gui::Window& window, gui::Context<ChatPanel>& cx)
{
    gui::App& app = cx.app();
    auto const& chat = panel.chats[n];
    auto self = cx.weak_entity();
    auto text = kit::column_box();
    // A zero basis and zero minimum width let the text shrink below its natural width. A long
    // title is then clipped and does not push the delete button out of the row.
    text.flex_grow(1).flex_shrink(1).flex_basis(gui::px(0)).min_w(gui::px(0));
    text.child(gui::div()
                   .text_size(design_px(12))
                   .text_color(theme_color(&ThemePalette::text, app))
                   .whitespace_nowrap()
                   .overflow_hidden()
                   .child(chat_row_title(chat)));
    if (auto preview = chat_row_preview(chat))
        text.child(gui::div()
                       .text_size(design_px(11))
                       .text_color(theme_color(&ThemePalette::text_subtle, app))
                       .whitespace_nowrap()
                       .overflow_hidden()
                       .child(std::move(*preview)));

    auto remove = kit::new_button_indexed_id("ai-chat-del", n)
                      .with_icon(kit::new_icon(kit::IconName::Trash2).w(design_px(12)).h(design_px(12)).into_element())
                      .with_tooltip("Delete conversation")
                      .with_variant(kit::ButtonVariant::Ghost)
                      .with_on_click([self, id = chat.chat_id](gui::ClickEvent const&, gui::Window& w, gui::App& app) {
                          // The button lies inside the row, which has its own click handler.
                          // Without this, deleting a conversation would also open it.
                          w.stop_propagation();
                          self.update(app, [&](ChatPanel& state, gui::Context<ChatPanel>& panel_cx) {
                              delete_chat(state, id, panel_cx);
                          });
                      });
    remove.w(design_px(24)).h(design_px(24));
    auto holder = gui::div();
    // The holder starts out invisible and shows when the row's group is hovered, so the group name
    // given to group_hover_visible below must match the row's.
    holder.invisible().child(std::move(remove).into_element(window, cx.app()));

    auto row = kit::row_box();
    row.id(gui::ElementId("ai-chat-row", n))
        .group("ai-chat-row")
        .w_full()
        .p_x(gui::rems(0.5f))
        .p_y(gui::rems(0.375f))
        .gap(gui::rems(0.5f))
        .rounded(design_px(6))
        .cursor(gui::CursorStyle::PointingHand)
        .hover(kit::state_style::hover_bg(app))
        .on_click([self, id = chat.chat_id](gui::ClickEvent const&, gui::Window&, gui::App& app) {
            self.update(
                app, [&](ChatPanel& state, gui::Context<ChatPanel>& panel_cx) { open_chat(state, id, panel_cx); });
        })
        .child(std::move(text))
        .child(kit::group_hover_visible(std::move(holder), "ai-chat-row"));
    if (panel.chat_id && *panel.chat_id == chat.chat_id)
        row.bg(theme_color(&ThemePalette::secondary_active, app));
    return gui::AnyElement(std::move(row));
}

gui::AnyElement history(ChatPanel const& panel, gui::Window& window, gui::Context<ChatPanel>& cx)
{
    gui::App& app = cx.app();
    auto list = kit::column_box();
    list.w_full().p(gui::rems(0.25f));
    if (panel.chats.empty()) {
        // Loading is tested first, so a retry after a failure shows the loading text and not the
        // old error.
        auto const* status = panel.chats_loading ? "Loading conversations\u2026"
            : !panel.chats_error                 ? "No conversations yet."
                                                 : "Couldn't load your conversations.";
        list.child(gui::div().p(gui::rems(0.75f)).child(chat_muted_text(status, app)));
    } else {
        for (std::size_t n = 0; n < panel.chats.size(); ++n)
            list.child(chat_row(panel, n, window, cx));
        if (panel.chats_has_more) {
            auto more = kit::button_size(kit::new_button("ai-chat-more"), kit::ControlSize::Sm)
                            .with_label("Load more")
                            .with_loading(panel.chats_loading);
            // While a page is loading the button gets no handler, so a second click cannot ask for
            // the same page again. The offset is the number of chats already held: with 20 listed,
            // the next page starts at 20.
            if (!panel.chats_loading)
                more.with_on_click([self = cx.weak_entity(), offset = panel.chats.size()](
                                       gui::ClickEvent const&, gui::Window&, gui::App& app) {
                    self.update(app, [&](ChatPanel& state, gui::Context<ChatPanel>& panel_cx) {
                        load_more_chats(state, offset, panel_cx);
                    });
                });
            list.child(gui::div().p(gui::rems(0.25f)).child(std::move(more).into_element(window, cx.app())));
        }
    }
    // As t runs from 0 to 1 the list slides down by 4 pixels and fades in. At t 0.5 it sits 2
    // pixels high at half opacity.
    auto entering = gui::with_animation(std::move(list), "ai-chat-history-list", kit::fast_animation(),
        [](gui::Div element, float t) { return std::move(element).relative().top(gui::px(-4 * (1 - t))).opacity(t); });
    auto fading = gui::div();
    fading.w_full().child(std::move(entering));
    // The overlay covers the whole body with its own background and scrolls separately from the
    // transcript beneath.
    auto overlay = gui::div();
    overlay.id("ai-chat-conversations")
        .absolute()
        .inset(gui::px(0))
        .bg(theme_color(&ThemePalette::surface, app))
        .overflow_y_scroll()
        .child(gui::with_animation(std::move(fading), "ai-chat-history-enter", kit::fast_animation(),
            [](gui::Div element, float t) { return std::move(element).opacity(t); }));
    return gui::AnyElement(std::move(overlay));
}

} // namespace

// Kind 0 is a message with its id, 1 the suggestions and 2 the open error, in the order they
// appear. Messages 7 and 8 with suggestions give (0,7), (0,8), (1,0).
std::vector<RowKey> transcript_row_keys(ChatPanel const& panel)
{
    std::vector<RowKey> keys;
    keys.reserve(panel.messages.size() + 2);
    for (auto const& message : panel.messages)
        keys.emplace_back(0, message.id);
    // Suggestions have no row while a turn is running.
    if (!panel.turn && !panel.suggestions.empty())
        keys.emplace_back(1, 0);
    if (panel.open_error)
        keys.emplace_back(2, 0);
    return keys;
}

void sync_transcript_keys(ChatPanel& panel)
{
    auto keys = transcript_row_keys(panel);
    // Only the shared start is kept. If the old keys are (0,7), (0,8), (1,0) and the new ones
    // (0,7), (0,8), (0,9), (0,10), first stops at 2 and the rows from there on are replaced.
    auto const shorter = std::min(keys.size(), panel.list_keys.size());
    std::size_t first = 0;
    while (first < shorter && same_key(keys[first], panel.list_keys[first]))
        ++first;
    // With equal keys the list state is left alone. A reply whose text grows keeps its id, so it
    // does not cause a splice here.
    if (first == shorter && keys.size() == panel.list_keys.size())
        return;
    // No shared start means another conversation, or that one side is empty, so there are no rows
    // worth keeping.
    if (first == 0)
        reset_transcript_list(panel.list_state, keys.size());
    else
        splice_transcript_list(panel.list_state, first, keys.size());
    // The stored keys must change together with the list state, because the next comparison and
    // the row lookup both take them as what the list holds.
    panel.list_keys = std::move(keys);
}

gui::AnyElement render_chat_body(ChatPanel const& panel, gui::Window& window, gui::Context<ChatPanel>& cx)
{
    gui::App& app = cx.app();
    auto body = gui::div();
    body.relative().flex_grow(1).flex_shrink(1).flex_basis(gui::px(0)).min_h(gui::px(0)).w_full();
    // A conversation being opened takes precedence over messages still held from the previous one.
    if (panel.opening_chat_id) {
        body.child(gui::div().p(gui::rems(1)).size_full().child(kit::loading_state("Loading conversation\u2026", app)));
    } else if (!panel.messages.empty()) {
        body.child(transcript(panel, cx));
        auto bar = gui::div();
        bar.id("ai-chat-v")
            .absolute()
            .inset(gui::px(0))
            .child(kit::scroll_binding_for_scroll_handle(panel.list_state.scroll).into_element());
        body.child(std::move(bar));
    } else {
        body.child(greeting(panel, cx));
    }
    // Added last so that it lies over whichever body was chosen above.
    if (panel.history_open)
        body.child(history(panel, window, cx));
    return gui::AnyElement(std::move(body));
}

std::string chat_row_title(core::ChatSummary const& chat)
{
    // Trimming only decides whether there is anything to show. The title itself is returned with
    // its spaces intact.
    if (chat.title && !core::trim(*chat.title).empty())
        return *chat.title;
    return "Untitled";
}

std::optional<std::string> chat_row_preview(core::ChatSummary const& chat)
{
    if (chat.preview && !core::trim(*chat.preview).empty())
        return chat.preview;
    return std::nullopt;
}

} // namespace kovex::features::ai_chat
