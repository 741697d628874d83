// Charts and tables inside answers: segment elements, chart cards with their controls and view
// state, the preview layer and the table preview.
#include <kovex/features/ai_chat/answer_charts.h>

#include <kovex/core/assistant/chat_chart_kind.h>
#include <kovex/features/ai_chat/snapshot_cache.h>
#include <kovex/features/shared/position_log_probe.h>

#include <kovex/kit/flex.h>
#include <kovex/kit/markdown/markdown_document.h>
#include <kovex/kit/markdown/markdown_table.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/painted_bounds.h>
#include <kovex/kit/prim/scroll/scrollbar.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/animation.h>
#include <gui/elements/anchored.h>
#include <gui/elements/canvas.h>
#include <gui/elements/deferred.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

namespace kovex::features::ai_chat {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// Keeps the ids of a chart's enlarged card apart from those of its card in the answer, as both can
// be drawn in the same frame. The two ranges stay disjoint while message_id * 64 + embed_index is
// below 2^40.
constexpr std::uint64_t enlarged_key_offset = std::uint64_t { 1 } << 40;
// The rotation a chart has before its first drag. The header compares against it to decide whether
// a reset button is needed, and the reset writes it back.
constexpr ChartRotation default_rotation {};
// A drag of 100 px turns the surface by one radian.
constexpr float radians_per_px = 0.01f;

// Adapts a function on the panel to a click listener. The listener holds a weak handle, so an
// element that outlives its frame does not keep the panel alive.
template<typename F>
gui::ClickListener panel_click(gui::Context<ChatPanel>& cx, F fn)
{
    return [self = cx.weak_entity(), fn = std::move(fn)](gui::ClickEvent const&, gui::Window&, gui::App& app) {
        self.update(app, [&](ChatPanel& panel, gui::Context<ChatPanel>& panel_cx) { fn(panel, panel_cx); });
    };
}

// The chart's own title wins whenever it is set, even if it is an empty string; the fallbacks
// depend on the kind alone.
std::string chart_title(core::ChatChart const& chart)
{
    if (chart.title)
        return *chart.title;
    if (std::holds_alternative<core::ChatChart::Surface>(chart.kind))
        return "Volatility surface";
    if (std::holds_alternative<core::ChatChart::Candles>(chart.kind))
        return "Price";
    return "Chart";
}

gui::AnyElement icon_button(gui::ElementId id, kit::IconName icon, std::string tooltip, gui::ClickListener click,
    gui::Window& window, gui::App& app)
{
    auto button = kit::Button(std::move(id))
                      .with_variant(kit::ButtonVariant::Link)
                      .with_icon(kit::new_icon(icon).w(design_px(12)).h(design_px(12)).into_element())
                      .with_tooltip(std::move(tooltip))
                      .with_on_click(std::move(click));
    button.w(design_px(24)).h(design_px(24));
    return std::move(button).into_element(window, app);
}

// The title row of a card: layer buttons and the rotation reset for surfaces, then the button that
// expands or closes. Every button acts through the panel's state and a notify, so the header
// itself holds nothing between frames.
gui::AnyElement chart_header(ChatPanel const& panel, ChartKey chart, core::ChatChart const& payload, bool enlarged,
    gui::Window& window, gui::Context<ChatPanel>& cx)
{
    gui::App& app = cx.app();
    auto const key = chart_key(chart.first, chart.second, enlarged);
    // Looked up without inserting, as drawing must not create state. Null means that nobody has
    // touched the chart yet, which reads as layer 0 and the default rotation.
    auto const* state = [&]() -> AnswerChartState const* {
        auto const found = panel.chart_states.find(chart);
        return found == panel.chart_states.end() ? nullptr : &found->second;
    }();
    auto header = kit::row_box();
    header.w_full().gap(gui::rems(0.25f));
    // The title takes the spare width and may shrink to nothing, cut at its edge, so a long one
    // does not push the buttons out of the card.
    header.child(gui::div()
                     .text_size(design_px(12))
                     .font_weight(600)
                     .text_color(theme_color(&ThemePalette::text, app))
                     .flex_grow(1)
                     .min_w(gui::px(0))
                     .whitespace_nowrap()
                     .overflow_hidden()
                     .child(chart_title(payload)));
    if (auto const* surface = std::get_if<core::ChatChart::Surface>(&payload.kind)) {
        std::uint64_t const selected = state ? state->layer : 0;
        // A single layer leaves nothing to choose, so it gets no button.
        if (surface->layers.size() > 1)
            for (std::uint64_t i = 0; i < surface->layers.size(); ++i) {
                // Eight ids are set aside per chart: key 192 uses 1536 to 1543 and key 193 starts
                // at 1544. The ids are unique as long as a surface has at most eight layers.
                auto button
                    = kit::button_size(kit::new_button_indexed_id("ai-chart-layer", key * 8 + i), kit::ControlSize::Xs)
                          .with_label(surface->layers[i].name)
                          .with_variant(kit::ButtonVariant::Link)
                          .with_outline(i == selected)
                          .with_on_click(panel_click(cx, [chart, i](ChatPanel& p, gui::Context<ChatPanel>& c) {
                              select_chart_layer(p, chart, i, c);
                          }));
                header.child(std::move(button).into_element(window, cx.app()));
            }
        // Offered only once the surface has been turned away from its default, so the button
        // disappears again after a reset.
        if (state && state->rotation != default_rotation)
            header.child(icon_button(gui::ElementId("ai-chart-reset", key), kit::IconName::Undo2, "Reset view",
                panel_click(
                    cx, [chart](ChatPanel& p, gui::Context<ChatPanel>& c) { reset_chart_rotation(p, chart, c); }),
                window, cx.app()));
    }
    // One button for both directions: the captured flag tells toggle_chart_preview which card was
    // clicked, and that decides between opening and closing.
    header.child(icon_button(gui::ElementId("ai-chart-expand", key),
        enlarged ? kit::IconName::Close : kit::IconName::Maximize, enlarged ? "Close" : "Expand",
        panel_click(cx,
            [chart, enlarged](
                ChatPanel& p, gui::Context<ChatPanel>& c) { toggle_chart_preview(p, chart, enlarged, c); }),
        window, cx.app()));
    return gui::AnyElement(std::move(header));
}

// Draws the chart in one of two ways: an engine view for candles that have one, or else a canvas
// whose pointer handlers write to the chart's state. Candles without a view fall through to the
// canvas.
gui::AnyElement chart_body(
    ChatPanel const& panel, ChartKey chart, ChatPayload const& payload, bool enlarged, gui::Context<ChatPanel>& cx)
{
    if (std::holds_alternative<core::ChatChart::Candles>(payload->kind)) {
        // Candles with a native snapshot view are drawn by the chart engine, with its own input.
        if (auto view = snapshot_view(panel, { chart.first, chart.second, enlarged })) {
            // Uses the same id and height as the canvas body below, so a card keeps its size
            // whichever way its candles are drawn. None of the pointer handlers below are attached
            // here.
            auto body = gui::div();
            body.id(gui::ElementId("ai-chart", chart_key(chart.first, chart.second, enlarged)))
                .w_full()
                .h(design_px(chart_body_height(*payload, enlarged)))
                .child(gui::AnyView(*view));
            return gui::AnyElement(std::move(body));
        }
    }
    // The state is keyed without the enlarged flag, so the card in the answer and its enlarged
    // twin share layer, hover and rotation. A chart without an entry is drawn from default values,
    // and none is stored.
    AnswerChartState const state = [&] {
        auto const found = panel.chart_states.find(chart);
        return found == panel.chart_states.end() ? AnswerChartState {} : found->second;
    }();
    AnswerChartPaint const paint { state.layer, state.hover, state.drag.has_value(), state.rotation };
    // The painter runs after this function has returned, so it captures the payload and the paint
    // values by copy instead of referring to the panel. The first callback is empty because there
    // is nothing to prepare before painting.
    auto painter = gui::canvas([](gui::Bounds, gui::Window&, gui::App&) {},
        [payload, paint](gui::Bounds bounds, gui::Window& window, gui::App&) {
            paint_answer_chart(bounds, *payload, paint, window);
        });
    painter.size_full();

    auto self = cx.weak_entity();
    auto body = gui::div();
    body.id(gui::ElementId("ai-chart", chart_key(chart.first, chart.second, enlarged)))
        .w_full()
        .h(design_px(chart_body_height(*payload, enlarged)))
        .on_mouse_move([self, chart](gui::MouseMoveEvent const& event, gui::Window&, gui::App& app) {
            // The position goes on as the event reports it, in the same coordinates as the drag's
            // start, since the rotation comes from their difference. The held button is passed
            // along so that a missed release can be noticed.
            self.update(app, [&](ChatPanel& panel, gui::Context<ChatPanel>& panel_cx) {
                track_chart_pointer(panel, chart, { event.position.x, event.position.y },
                    event.pressed_button == gui::MouseButton::Left, panel_cx);
            });
        })
        .on_hover([self, chart](bool hovered, gui::Window&, gui::App& app) {
            // Only leaving matters here; the next mouse move sets the hover on entering.
            if (hovered)
                return;
            self.update(app, [&](ChatPanel& panel, gui::Context<ChatPanel>& panel_cx) {
                // Finds instead of inserting, and notifies only if a hover was set, so a pointer
                // merely passing by costs no redraw. A drag is left running: it resumes if the
                // pointer returns with the button still held.
                auto const found = panel.chart_states.find(chart);
                if (found == panel.chart_states.end() || !found->second.hover)
                    return;
                found->second.hover.reset();
                panel_cx.notify();
            });
        });
    // Only surfaces can be turned, so only they get the hand cursor and the handlers that start
    // and end a drag.
    if (std::holds_alternative<core::ChatChart::Surface>(payload->kind)) {
        body.cursor(gui::CursorStyle::OpenHand)
            .on_mouse_down(gui::MouseButton::Left,
                [self, chart](gui::MouseDownEvent const& event, gui::Window& window, gui::App& app) {
                    // Keeps the press that starts a rotation from also reaching the handlers of
                    // the elements around the chart.
                    window.stop_propagation();
                    self.update(app, [&](ChatPanel& panel, gui::Context<ChatPanel>& panel_cx) {
                        auto& state = answer_chart_state_mut(panel, chart.first, chart.second);
                        // Stores where the drag began and the rotation at that moment.
                        // track_chart_pointer computes every later rotation from this pair, so it
                        // must not change during the drag.
                        state.drag = ChartDrag { { event.position.x, event.position.y }, state.rotation };
                        panel_cx.notify();
                    });
                })
            .on_mouse_up(gui::MouseButton::Left, [self, chart](gui::MouseUpEvent const&, gui::Window&, gui::App& app) {
                // Sees only a release over the chart itself. One that happens elsewhere is caught
                // by the next mouse move without the left button, in track_chart_pointer.
                self.update(app, [&](ChatPanel& panel, gui::Context<ChatPanel>& panel_cx) {
                    answer_chart_state_mut(panel, chart.first, chart.second).drag.reset();
                    panel_cx.notify();
                });
            });
    }
    body.child(std::move(painter));
    return gui::AnyElement(std::move(body));
}

// The plain text of a heading or paragraph, without its styling; empty for every other kind of
// block.
std::string inline_text(kit::MarkdownBlock const& block)
{
    if (auto const* heading = std::get_if<kit::markdown::Heading>(&block))
        return heading->content.text;
    if (auto const* paragraph = std::get_if<kit::markdown::Paragraph>(&block))
        return paragraph->content.text;
    return {};
}

} // namespace

// Packs a chart's place into one number for element ids and the position log. Message 3, embed 2
// gives 3 * 64 + 2 = 194, and its enlarged card 194 + 2^40. It is unique for embed indexes below
// 64; index 64 of message 3 would equal index 0 of message 4.
std::uint64_t chart_key(std::uint64_t message_id, std::uint64_t embed_index, bool enlarged)
{
    return message_id * 64 + embed_index + (enlarged ? enlarged_key_offset : 0);
}

// The height of the drawing area in design pixels, without the card's header and hint. Charts that
// list items grow with their content; the others have one fixed height for each size.
float chart_body_height(core::ChatChart const& chart, bool enlarged)
{
    if (std::holds_alternative<core::ChatChart::Surface>(chart.kind))
        return enlarged ? 560 : 300;
    if (auto const* pie = std::get_if<core::ChatChart::Pie>(&chart.kind)) {
        // Allows 18 px for each slice plus 16 around them: 10 slices need 196, which beats the 170
        // of the small card but not the 360 of the enlarged one. There is no upper limit, so no
        // slice is left without room.
        float const needed = 18 * static_cast<float>(pie->slices.size()) + 16;
        return std::max(enlarged ? 360.0f : 170.0f, needed);
    }
    // Beyond 30 labels the height no longer follows the rows, and the chart takes the fixed height
    // at the end.
    if (auto const* bars = std::get_if<core::ChatChart::Category>(&chart.kind); bars && bars->labels.size() <= 30) {
        auto const n = static_cast<float>(bars->labels.size());
        auto const s = bars->series.size();
        float const legend = s >= 2 ? 18 : 0;
        // A stacked or single series needs one bar per label; otherwise each series gets 12 px and
        // the group 6 more. Five labels with three series side by side make 42 * 5 + 8 + 18 = 236,
        // and stacked 20 * 5 + 8 + 18 = 126.
        float const row = bars->stacked || s == 1 ? 20 : 12 * static_cast<float>(s) + 6;
        // The floor keeps a single bar readable: one label of one series needs only 28 and gets
        // 60. The cap holds back tall groups: 30 labels with three series side by side need 1286
        // and get 520, or 900 when enlarged.
        return std::min(enlarged ? 900.0f : 520.0f, std::max(60.0f, row * n + 8 + legend));
    }
    return enlarged ? 480 : 220;
}

// Turns a message into exactly one element per segment, in the order of the segments: a markdown
// document for text, a card for an embed.
std::vector<gui::AnyElement> answer_segment_elements(
    ChatPanel const& panel, ChatMessage const& message, gui::Window& window, gui::Context<ChatPanel>& cx)
{
    std::vector<gui::AnyElement> elements;
    auto const prefix = "ai-msg-" + std::to_string(message.id);
    for (std::size_t number = 0; number < message.segments.size(); ++number) {
        auto const& segment = message.segments[number];
        if (auto const* run = std::get_if<segment::Markdown>(&segment)) {
            kit::MarkdownOptions options;
            options.max_table_rows = 12;
            // The callback carries ids and indexes, not the table itself, since the message may
            // have changed by the time of the click. open_table_preview checks each of them again.
            options.on_table_expand
                = std::make_shared<kit::TableExpand const>([self = cx.weak_entity(), id = message.id, number](
                                                               std::uint64_t block_index, gui::Window&, gui::App& app) {
                      self.update(app, [&](ChatPanel& state, gui::Context<ChatPanel>& panel_cx) {
                          open_table_preview(state, id, number, block_index, panel_cx);
                      });
                  });
            elements.push_back(
                kit::markdown_document(prefix + "-" + std::to_string(number), run->blocks, options, window, cx.app()));
            continue;
        }
        // std::get throws on any other alternative, so a new kind of segment needs its own branch
        // before this line.
        auto const index = std::get<segment::Embed>(segment).index;
        // An index without an embed becomes an empty element, so the rest of the answer still
        // renders.
        if (index >= message.embeds.size()) {
            elements.emplace_back(gui::div());
            continue;
        }
        elements.push_back(render_chart_card(panel, message.id, index, *message.embeds[index], false, window, cx));
    }
    return elements;
}

// The header and the hint read the chart passed in, while the body takes the payload from the
// panel's message, so both must be the same embed. A message or embed the panel does not have
// gives an empty element.
gui::AnyElement render_chart_card(ChatPanel const& panel, std::uint64_t message_id, std::uint64_t embed_index,
    core::ChatChart const& chart, bool enlarged, gui::Window& window, gui::Context<ChatPanel>& cx)
{
    gui::App& app = cx.app();
    auto const* message = find_message(panel, message_id);
    if (!message || embed_index >= message->embeds.size())
        return gui::AnyElement(gui::div());
    ChartKey const key { message_id, embed_index };
    auto card = kit::column_box();
    card.w_full()
        .gap(gui::rems(0.25f))
        .p(gui::rems(0.5f))
        .rounded(design_px(6))
        .border(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .bg(theme_color(&ThemePalette::surface, app));
    card.child(chart_header(panel, key, chart, enlarged, window, cx));
    card.child(chart_body(panel, key, message->embeds[embed_index], enlarged, cx));
    // "ai chart 192 bar": which chart of which answer the panel draws, and where.
    bool const snapshot = snapshot_view(panel, { message_id, embed_index, enlarged }).has_value();
    card.relative().child(position_log_probe("kovex::features::ai_chat",
        fmt::format("ai chart {} {}", chart_key(message_id, embed_index, enlarged),
            snapshot ? "snapshot" : core::chat_chart_kind_name(chart))));
    if (std::holds_alternative<core::ChatChart::Surface>(chart.kind))
        card.child(gui::div()
                       .text_size(design_px(12))
                       .text_color(theme_color(&ThemePalette::text_muted, app))
                       .child(std::string("Drag to rotate \u00b7 hover a point for its IV")));
    return gui::AnyElement(std::move(card));
}

// Inserts a default state on first use, so it belongs in event handlers; the drawing code looks
// the key up with find instead.
AnswerChartState& answer_chart_state_mut(ChatPanel& panel, std::uint64_t message_id, std::uint64_t embed_index)
{
    return panel.chart_states[ChartKey { message_id, embed_index }];
}

// Stores the layer without checking it against the surface; the header's buttons only pass indexes
// of existing layers.
void select_chart_layer(ChatPanel& panel, ChartKey key, std::uint64_t layer, gui::Context<ChatPanel>& cx)
{
    answer_chart_state_mut(panel, key.first, key.second).layer = layer;
    cx.notify();
}

// Only the rotation goes back; the chosen layer stays.
void reset_chart_rotation(ChatPanel& panel, ChartKey key, gui::Context<ChatPanel>& cx)
{
    answer_chart_state_mut(panel, key.first, key.second).rotation = default_rotation;
    cx.notify();
}

// The flag says which card the click came from, not the state wanted: true closes the preview,
// false opens it for this chart, replacing any other.
void toggle_chart_preview(ChatPanel& panel, ChartKey key, bool enlarged, gui::Context<ChatPanel>& cx)
{
    if (enlarged)
        panel.expanded_chart.reset();
    else
        panel.expanded_chart = key;
    // Both cards share one drag, and the card that would see the release may be gone or covered
    // after the switch. Without this the other card could go on turning the surface.
    if (auto const found = panel.chart_states.find(key); found != panel.chart_states.end())
        found->second.drag.reset();
    cx.notify();
}

// Clears both kinds at once, as the press on the backdrop that calls it does not know which one is
// showing.
void close_previews(ChatPanel& panel, gui::Context<ChatPanel>& cx)
{
    panel.expanded_chart.reset();
    panel.table_preview.reset();
    cx.notify();
}

// Handles every pointer move over a canvas chart: moves the hover, turns the surface during a drag
// and ends a drag whose release was missed.
void track_chart_pointer(
    ChatPanel& panel, ChartKey key, gui::Point<float> position, bool left_held, gui::Context<ChatPanel>& cx)
{
    auto& state = answer_chart_state_mut(panel, key.first, key.second);
    // A copy to compare with at the end, so that a move which changes nothing asks for no redraw.
    auto const before = state;
    state.hover = position;
    if (state.drag) {
        if (left_held) {
            auto const& drag = *state.drag;
            // Measured from the start of the drag, not from the last move, so rounding does not
            // add up: a start yaw of 0.5 and a pointer 50 px to the right give 1.0, however many
            // events came between.
            state.rotation.yaw = drag.start_rotation.yaw + (position.x - drag.start.x) * radians_per_px;
            // The limits keep the tilt above zero and just under a quarter turn (about 1.571), so
            // the surface is never seen exactly edge-on or tipped over. From 1.4, a drag of 40 px
            // down would give 1.8 and stops at 1.5.
            state.rotation.pitch
                = std::clamp(drag.start_rotation.pitch + (position.y - drag.start.y) * radians_per_px, 0.05f, 1.5f);
        } else {
            // A move without the left button means the release happened outside the chart. The
            // rotation reached so far stays.
            state.drag.reset();
        }
    }
    if (state != before)
        cx.notify();
}

// Names a table after the block just before it: a heading's text, or a short paragraph with some
// bold in it, which often serves as a caption. Anything else gives "Table".
std::string table_preview_title(std::vector<kit::MarkdownBlock> const& run, std::size_t block_index)
{
    // The first block has nothing before it, and an index past the end would make the read below
    // go out of range.
    if (block_index == 0 || block_index > run.size())
        return "Table";
    auto const& before = run[block_index - 1];
    if (std::holds_alternative<kit::markdown::Heading>(before))
        return inline_text(before);
    if (auto const* paragraph = std::get_if<kit::markdown::Paragraph>(&before)) {
        auto const& content = paragraph->content;
        bool const bold = std::any_of(
            content.spans.begin(), content.spans.end(), [](kit::InlineSpan const& span) { return span.bold; });
        // One bold span is enough. The length is counted in bytes, so text outside ASCII reaches
        // the limit with fewer characters.
        if (content.text.size() <= 79 && bold) {
            std::string title = content.text;
            // "Key levels:" becomes "Key levels"; headings keep their colons.
            while (title.ends_with(':'))
                title.pop_back();
            return title;
        }
    }
    return "Table";
}

// Resolves the three indexes step by step and returns without a change if one no longer leads to a
// table, so a click on an outdated element does nothing.
void open_table_preview(ChatPanel& panel, std::uint64_t message_id, std::uint64_t segment, std::uint64_t block_index,
    gui::Context<ChatPanel>& cx)
{
    auto const* message = find_message(panel, message_id);
    if (!message || segment >= message->segments.size())
        return;
    auto const* run = std::get_if<segment::Markdown>(&message->segments[segment]);
    if (!run || block_index >= run->blocks.size())
        return;
    auto const* table = std::get_if<kit::markdown::Table>(&run->blocks[block_index]);
    if (!table)
        return;
    // Copies the table into shared constant vectors, so the preview stays as it was opened even if
    // the message changes or goes away. The new scroll handle starts it at the top, and the source
    // indexes give it its element id.
    panel.table_preview = TablePreview {
        table_preview_title(run->blocks, block_index),
        std::make_shared<std::vector<kit::TableAlign> const>(table->alignments),
        std::make_shared<std::vector<kit::MarkdownInline> const>(table->header),
        std::make_shared<std::vector<std::vector<kit::MarkdownInline>> const>(table->rows),
        gui::UniformListScrollHandle {},
        { message_id, segment, block_index },
    };
    cx.notify();
}

// Centres a card over a dimmed window and closes on a press outside it. With fit the card gets a
// definite height; without it the content decides, up to the window's height less 40, and the
// height argument is ignored.
gui::AnyElement preview_layer(std::string const& id, float width, bool fit, float height, gui::AnyElement child,
    gui::Size<float> window_size, gui::Context<ChatPanel>& cx)
{
    gui::App& app = cx.app();
    if (width < 320)
        return gui::AnyElement(gui::div());
    gui::Animation const enter { std::chrono::milliseconds(200), true, gui::ease_out_cubic };

    auto holder = gui::div();
    // Leaves 40 px on each side where it can: a 1200 px card in a 1000 px window becomes 920.
    // Below a 400 px window the width stays at 320. A press inside stops here, or the backdrop
    // would take it as a press outside and close the preview.
    holder.relative()
        .w(gui::px(std::min(width, std::max(320.0f, window_size.width - 80))))
        .max_h(gui::px(window_size.height - 40))
        .rounded(design_px(8))
        .shadow(kit::shadow_popover(app))
        .overflow_hidden()
        .on_mouse_down(gui::MouseButton::Left,
            [](gui::MouseDownEvent const&, gui::Window& window, gui::App&) { window.stop_propagation(); })
        .child(std::move(child));
    // The table card fills its parent and scrolls its rows inside, so it needs a definite height
    // to fill; a chart card brings its own.
    if (fit)
        holder.h(gui::px(std::min(height, window_size.height - 40)));
    // Starts 8 px low and transparent and rises into place: halfway through the eased progress it
    // is 4 px low at half opacity.
    auto card = gui::with_animation(std::move(holder), gui::ElementId(id + "-card"), enter,
        [](gui::Div element, float t) { return std::move(element).top(gui::px(8 * (1 - t))).opacity(t); });

    // Fills the window and occludes what lies below, so neither hover nor clicks reach the panel
    // while a preview is open.
    auto scrim = gui::div();
    scrim.id(gui::ElementId(id))
        .absolute()
        .top(gui::px(0))
        .left(gui::px(0))
        .w(gui::px(window_size.width))
        .h(gui::px(window_size.height))
        .occlude()
        .flex()
        .items_center()
        .justify_center()
        .on_mouse_down(gui::MouseButton::Left,
            [self = cx.weak_entity()](gui::MouseDownEvent const&, gui::Window&, gui::App& app) {
                self.update(
                    app, [](ChatPanel& panel, gui::Context<ChatPanel>& panel_cx) { close_previews(panel, panel_cx); });
            })
        .child(kit::menu_bounds_probe(kit::entity_menu_key(cx.entity_id())))
        .child(std::move(card));
    // Over the whole window, above everything else, wherever the panel sits.
    auto animated = gui::with_animation(std::move(scrim), gui::ElementId(id + "-scrim"), enter,
        [](gui::Div element, float t) { return std::move(element).bg(gui::black().opacity(0.55f * t)); });
    return gui::AnyElement(
        gui::deferred(gui::AnyElement(gui::anchored().position({ 0, 0 }).child(std::move(animated)))));
}

// Allows 30 px for each row and one for the column header, plus 88 for the rest: 10 rows give 418,
// while 2 rows give 178 and are raised to 200. preview_layer then limits it to the window.
float table_preview_card_height(std::size_t rows)
{
    return std::max((static_cast<float>(rows) + 1) * 30 + 88, 200.0f);
}

// Built from message, segment and block, so two different tables never share an element id.
std::string table_preview_id(std::uint64_t a, std::uint64_t b, std::uint64_t c)
{
    return "ai-table-" + std::to_string(a) + "-" + std::to_string(b) + "-" + std::to_string(c);
}

// Leaves an expanded chart alone: one that was open beneath the table shows again.
void close_table_preview(ChatPanel& panel, gui::Context<ChatPanel>& cx)
{
    panel.table_preview.reset();
    cx.notify();
}

// Gives the one preview to draw, or nothing. The table comes first, so it hides an expanded chart
// while both are set.
std::optional<gui::AnyElement> render_open_preview(
    ChatPanel const& panel, gui::Window& window, gui::Context<ChatPanel>& cx)
{
    gui::App& app = cx.app();
    auto const size = window.viewport_size();
    if (panel.table_preview) {
        auto const& preview = *panel.table_preview;
        auto const rows = preview.rows->size();
        auto card = kit::column_box();
        // Filling the parent relies on the fit height that preview_layer is given below.
        card.size_full()
            .rounded(gui::px(8))
            .border(gui::px(1))
            .border_color(theme_color(&ThemePalette::border, app))
            .bg(theme_color(&ThemePalette::surface, app))
            .overflow_hidden();
        auto header = kit::row_box();
        header.w_full()
            .flex_none()
            .p_x(gui::rems(0.75f))
            .p_y(gui::rems(0.5f))
            .gap(gui::rems(0.5f))
            .items_center()
            .border_b(gui::px(1))
            .border_color(theme_color(&ThemePalette::border, app))
            .child(gui::div()
                       .flex_1()
                       .min_w(gui::px(0))
                       .whitespace_nowrap()
                       .overflow_hidden()
                       .text_ellipsis()
                       .text_size(gui::px(14))
                       .font_weight(600)
                       .text_color(theme_color(&ThemePalette::text, app))
                       .child(preview.title))
            .child(gui::div()
                       .id("ai-table-rows")
                       .text_size(gui::px(11))
                       .text_color(theme_color(&ThemePalette::text_subtle, app))
                       .child(std::to_string(rows) + (rows == 1 ? " row" : " rows")));
        auto close = kit::new_button("ai-table-close")
                         .with_variant(kit::ButtonVariant::Ghost)
                         .with_icon(kit::new_icon(kit::IconName::Close).into_element())
                         .with_tooltip("Close (Esc)")
                         .with_on_click(panel_click(
                             cx, [](ChatPanel& p, gui::Context<ChatPanel>& c) { close_table_preview(p, c); }));
        close.w(design_px(32)).h(design_px(32));
        header.child(std::move(close).into_element(window, app));
        card.child(std::move(header));
        auto const [a, b, c] = preview.source;
        // Takes the height the header leaves and may shrink below its content, so the rows scroll
        // instead of stretching the card. The scrollbar lies over the table and shares its list
        // state, which keeps the two in step.
        auto body = gui::div();
        body.flex_1()
            .min_h(gui::px(0))
            .w_full()
            .relative()
            .child(kit::markdown_table(table_preview_id(a, b, c), preview.alignments, preview.header, preview.rows,
                preview.list_state, window, app))
            .child(gui::div()
                       .id("ai-table-v")
                       .absolute()
                       .inset(gui::px(0))
                       .child(kit::scroll_binding_for_uniform_list(preview.list_state).into_element()));
        card.child(std::move(body));
        return preview_layer("ai-table-preview", 1200, true, table_preview_card_height(rows),
            gui::AnyElement(std::move(card)), size, cx);
    }
    if (panel.expanded_chart) {
        // Unlike the table, the chart is not copied but looked up again in each frame. If its
        // message or embed is gone, nothing is drawn.
        auto const [message_id, embed_index] = *panel.expanded_chart;
        auto const* message = find_message(panel, message_id);
        if (!message || embed_index >= message->embeds.size())
            return std::nullopt;
        auto card = render_chart_card(panel, message_id, embed_index, *message->embeds[embed_index], true, window, cx);
        return preview_layer("ai-chart-preview", 1100, false, 0, std::move(card), size, cx);
    }
    return std::nullopt;
}

} // namespace kovex::features::ai_chat
