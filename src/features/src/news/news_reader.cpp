// The story reader pane, drawn from the view's selection and the store's story, text and image.
#include <kovex/features/news/news_reader.h>

#include <kovex/features/news/news_layout.h>
#include <kovex/features/news/news_rows.h>
#include <kovex/features/widget_helpers/view_list_builders.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/chips.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/rich_text/rich_html.h>
#include <kovex/kit/rich_text/rich_text.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <kovex/core/text.h>

#include <gui/elements/img.h>

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

namespace kovex::features::news {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// Limits only the tags drawn in the reader; reader_copy_text still lists every symbol of the
// story.
constexpr std::size_t reader_symbol_limit = 16;

// Folds the kind into the lowest bit, so that stories of different kinds with the same id get
// different numbers: id 5 gives 10 for kind 0 and 11 for kind 1. This holds while kinds are 0 or
// 1; a kind of 2 would give 12, the number of id 6 with kind 0. The element ids of the article and
// its text rely on it.
std::uint64_t key_number(core::NewsKey key)
{
    return static_cast<std::uint64_t>(key.id) * 2 + static_cast<std::uint64_t>(key.kind);
}

// Turns an action on the view into a click listener. The listener keeps only a weak handle, so a
// button doesn't keep the view alive. The action is stored in a lambda that isn't mutable, so it
// must be callable as const: an action that changes its own captures won't compile.
template<typename F>
gui::ClickListener on_view(gui::WeakEntity<NewsView> self, F action)
{
    return [self, action = std::move(action)](gui::ClickEvent const&, gui::Window& window, gui::App& app) {
        self.update(app, [&](NewsView& view, gui::Context<NewsView>& cx) { action(view, window, cx); });
    };
}

// A button of the bar: it keeps its width, so that a label beside it never cuts it.
gui::Div ghost_pill(char const* id, kit::IconName icon, std::optional<std::string> label, gui::App& app)
{
    auto pill = kit::pill_button(gui::ElementId(id), kit::PillVariant::Ghost, kit::ControlSize::Xs, false, app);
    pill.flex_shrink_0().child(kit::new_icon(icon).size(design_px(12)).flex_shrink_0());
    if (label)
        pill.child(std::move(*label));
    return pill;
}

// "All stories" gives way first where the bar is short: its label ends in an ellipsis.
gui::Div back_pill(gui::App& app)
{
    auto pill
        = kit::pill_button(gui::ElementId("news-back"), kit::PillVariant::Ghost, kit::ControlSize::Xs, false, app);
    // A flex item normally refuses to get narrower than its content, so the zero minimum width is
    // what lets the pill shrink. The label needs its own zero minimum and hidden overflow for the
    // ellipsis, while the icon keeps its size.
    pill.flex_shrink().min_w(gui::px(0)).overflow_hidden();
    pill.child(kit::new_icon(kit::IconName::ArrowLeft).size(design_px(12)).flex_shrink_0());
    pill.child(gui::div().min_w(gui::px(0)).overflow_hidden().text_ellipsis().child(std::string("All stories")));
    return pill;
}

gui::Div with_tooltip(gui::Div pill, char const* id, std::string text, gui::Window& window, gui::App& app)
{
    // The trigger is built first and then wired into the pill, which is changed in place and
    // handed back. Callers therefore attach their click handler before passing the pill in.
    auto trigger
        = kit::tooltip_trigger_new(window, gui::ElementId(id), kit::text_tooltip_builder(std::move(text)), app);
    kit::wire_tooltip_trigger(pill, trigger, app);
    return pill;
}

gui::AnyElement empty_pane(gui::App& app)
{
    auto hint = kit::row_box();
    hint.gap(design_px(4)).text_size(design_px(11)).text_color(theme_color(&ThemePalette::text_subtle, app));
    hint.child(kit::muted_chip("\u2191", app));
    hint.child(kit::muted_chip("\u2193", app));
    hint.child(std::string("to step through stories once the widget is locked"));

    auto pane = kit::column_box();
    pane.size_full().items_center().justify_center().gap(design_px(10));
    pane.child(kit::new_icon(kit::IconName::BookOpen)
                   .size(design_px(28))
                   .with_color(theme_color(&ThemePalette::text_subtle, app)));
    pane.child(gui::div()
                   .text_size(design_px(13))
                   .font_weight(500)
                   .text_color(theme_color(&ThemePalette::text_muted, app))
                   .child(std::string("Select a story to read it here")));
    pane.child(std::move(hint));
    return gui::AnyElement(std::move(pane));
}

gui::Div header_bar(core::NewsItem const& item, bool wide, bool copied, gui::WeakEntity<NewsView> self,
    gui::Window& window, gui::App& app)
{
    auto bar = kit::fixed(kit::row_box());
    bar.w_full()
        .h(design_px(36))
        .p_x(design_px(10))
        .gap(design_px(4))
        .border_b(gui::px(1))
        .border_color(theme_color(&ThemePalette::surface_muted, app));
    // The way out of a story depends on the layout: the single pane gets a button back to the list
    // at the left, and the wide layout gets a close button at the right end instead.
    if (!wide)
        bar.child(
            back_pill(app).on_click(on_view(self, [](NewsView& v, gui::Window&, auto& cx) { back_to_list(v, cx); })));
    // An empty element that takes the spare width and so pushes the remaining buttons to the right
    // edge.
    bar.child(kit::filling(gui::div()));
    bar.child(with_tooltip(
        ghost_pill("news-prev", kit::IconName::ChevronUp, std::nullopt, app)
            .on_click(on_view(self, [](NewsView& v, gui::Window&, auto& cx) { move_story_selection(v, -1, cx); })),
        "news-prev", "Newer story", window, app));
    // The selection moves by list rows: +1 goes one row down to an older story, and -1 goes one
    // row up to a newer one. The tooltips hold only while the list runs from newest to oldest.
    bar.child(with_tooltip(
        ghost_pill("news-next", kit::IconName::ChevronDown, std::nullopt, app)
            .on_click(on_view(self, [](NewsView& v, gui::Window&, auto& cx) { move_story_selection(v, 1, cx); })),
        "news-next", "Older story", window, app));
    // For 2 s after a copy the button shows a check and says "Copied".
    bar.child(with_tooltip(
        ghost_pill("news-copy", copied ? kit::IconName::Check : kit::IconName::Copy,
            copied ? std::optional<std::string>("Copied") : std::nullopt, app)
            .on_click(on_view(self, [](NewsView& v, gui::Window&, auto& cx) { copy_story_headline(v, cx); })),
        "news-copy", "Copy headline", window, app));
    // The address is copied into the handler, because item belongs to the current render and is
    // gone by the time of a click. A story without an address gets no button.
    if (item.url)
        bar.child(
            ghost_pill("news-open", kit::IconName::ExternalLink, "Open", app)
                .on_click([url = *item.url](gui::ClickEvent const&, gui::Window&, gui::App& a) { a.open_url(url); }));
    if (wide)
        bar.child(ghost_pill("news-close", kit::IconName::Close, std::nullopt, app)
                      .on_click(on_view(self, [](NewsView& v, gui::Window&, auto& cx) { close_story(v, cx); })));
    return bar;
}

gui::Div meta_row(core::NewsItem const& item, gui::App& app)
{
    auto meta = kit::row_box();
    meta.flex_wrap().gap(design_px(8)).text_size(design_px(11));
    // Only press releases get a badge; for other kinds the row starts with the source.
    if (item.kind == core::NewsKind::PressRelease)
        meta.child(kit::tone_badge("Press release", kit::Tone::Warning, app));
    meta.child(gui::div()
                   .font_weight(600)
                   .text_color(theme_color(&ThemePalette::text_muted, app))
                   .child(core::news_source_label(item)));
    meta.child(gui::div().text_color(theme_color(&ThemePalette::text_subtle, app)).child(std::string("·")));
    meta.child(gui::div()
                   .font_features(kit::tabular_nums_features())
                   .text_color(theme_color(&ThemePalette::text_subtle, app))
                   .child(core::news_full_date_label(item.timestamp)));
    return meta;
}

gui::Div symbol_row(core::NewsItem const& item, std::vector<std::string> const& effective,
    gui::WeakEntity<NewsView> self, gui::App& app)
{
    auto row = kit::row_box();
    row.flex_wrap().gap(design_px(4));
    // The smaller of the two bounds is used, so a story with 3 symbols gets 3 tags and one with 40
    // gets 16.
    for (std::size_t i = 0; i < std::min(item.symbols.size(), reader_symbol_limit); ++i) {
        auto const& symbol = item.symbols[i];
        // A tag is active when its symbol is among those the view currently follows, compared by
        // exact text.
        bool const active = std::ranges::find(effective, symbol) != effective.end();
        // The id comes from the symbol and not from its position, so a tag keeps its identity
        // between renders even if the symbols before it change.
        auto tag = news_symbol_tag(
            gui::ElementId("news-reader-sym", std::hash<std::string> {}(symbol)), symbol, active, app);
        tag.cursor(gui::CursorStyle::PointingHand)
            .hover(kit::state_style::hover_secondary(app))
            .on_click(
                on_view(self, [symbol](NewsView& v, gui::Window&, auto& cx) { emit_symbol_event(v, symbol, cx); }));
        row.child(std::move(tag));
    }
    return row;
}

std::optional<gui::AnyElement> image_block(
    app::ArticleLoaded const& article, gui::Context<NewsView>& cx, gui::Entity<app::NewsStore> const& store)
{
    gui::App& app = cx.app();
    // An empty result means that the caller adds no block at all, so a story without an image
    // leaves no gap.
    if (!article.story->image_url)
        return std::nullopt;
    auto const& url = *article.story->image_url;
    // Asking at every render keeps a shown image within the store's image limit.
    store.update(
        cx.app(), [&](app::NewsStore& s, gui::Context<app::NewsStore>& scx) { app::request_news_image(s, url, scx); });
    // Read after the request, so that it reflects whatever the request has just changed in the
    // store.
    auto const state = app::news_image_state(store.read(cx.app()), url);
    auto frame = gui::div();
    frame.w_full().h(design_px(260)).rounded(design_px(8)).bg(theme_color(&ThemePalette::hover_bg, app));
    // While the image is on its way the frame is drawn empty at its full height of 260. The loaded
    // image uses the same frame, so the text below doesn't jump when it arrives.
    if (!state || std::holds_alternative<app::NewsImageRequested>(*state))
        return gui::AnyElement(std::move(frame));
    auto const* loaded = std::get_if<app::NewsImageLoaded>(&*state);
    // What remains is a failed load or one that brought no image. The frame is dropped then, and
    // the text moves up.
    if (!loaded || !loaded->image)
        return std::nullopt;
    frame.id("news-image")
        .overflow_hidden()
        .border(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .child(gui::img(loaded->image).size_full().object_fit(gui::ObjectFit::Contain));
    return gui::AnyElement(std::move(frame));
}

gui::AnyElement article_skeleton(gui::App& app)
{
    auto column = kit::column_box();
    column.w_full().gap(design_px(9));
    for (float const width : view_lists::skeleton_first_group)
        column.child(view_lists::skeleton_line(width, app));
    // Parts the two groups of lines like paragraphs. The column's gap of 9 applies on both sides
    // of this spacer of 6, so the groups stand 24 apart.
    column.child(gui::div().h(design_px(6)));
    for (float const width : view_lists::skeleton_second_group)
        column.child(view_lists::skeleton_line(width, app));
    return pulsing(std::move(column), "news-article-skeleton");
}

kit::RichTextContent body_lines(NewsView& view, std::shared_ptr<core::NewsBody const> const& story)
{
    // The HTML is parsed only when the story object changes, not at every render. The comparison
    // is by pointer, so a story fetched again as a new object is parsed again even if its text is
    // the same. The cache shares ownership of the story, so its address can't be reused by another
    // one while the entry exists.
    if (!view.reader_body || view.reader_body->story != story)
        view.reader_body = ReaderBody { story,
            std::make_shared<std::vector<kit::RichTextLine> const>(kit::parse_rich_html(story->html)) };
    return view.reader_body->lines;
}

gui::AnyElement body(NewsView& view, core::NewsKey key, std::optional<app::ArticleState> const& article,
    gui::WeakEntity<NewsView> self, gui::Window& window, gui::App& app)
{
    // An article that nobody has asked for yet looks the same as one on its way.
    if (!article || std::holds_alternative<app::ArticleRequested>(*article))
        return article_skeleton(app);
    if (auto const* loaded = std::get_if<app::ArticleLoaded>(&*article)) {
        // The test is on the raw HTML, so it catches only blank text; markup without words still
        // goes to the parser.
        if (core::trim(loaded->story->html).empty())
            return gui::AnyElement(gui::div()
                                       .text_size(design_px(12))
                                       .text_color(theme_color(&ThemePalette::text_muted, app))
                                       .child(std::string("This story has no text beyond its headline.")));
        // The id carries the story's number, so state kept under it, if any, isn't carried over
        // from one story to the next.
        kit::RichText text { .id = gui::ElementId("news-body", key_number(key)),
            .lines = body_lines(view, loaded->story),
            .style = { .heading_sizes = { 19, 17, 15.5f, 14.5f }, .paragraph_gap = 0.85f },
            .on_link = [](std::string const& link, gui::Window&, gui::App& a) { a.open_url(link); } };
        auto block = gui::div();
        // The line height is relative to the text size: 14 times 1.6 gives lines of 22.4.
        block.w_full()
            .text_size(design_px(14))
            .line_height(gui::relative(1.6f))
            .text_color(theme_color(&ThemePalette::text, app))
            .child(std::move(text).into_element(window, app));
        return gui::AnyElement(std::move(block));
    }
    auto retry
        = kit::pill_button(gui::ElementId("news-retry"), kit::PillVariant::Outline, kit::ControlSize::Xs, false, app);
    // The key is captured at render, so the button asks again for the story it was drawn with,
    // whatever is selected at the time of the click.
    retry.child(std::string("Try again")).on_click(on_view(self, [key](NewsView& v, gui::Window&, auto& cx) {
        v.news_store.update(cx.app(), [key](app::NewsStore& s, gui::Context<app::NewsStore>& scx) {
            app::request_news_article(s, key, app::ArticleRetry::Yes, scx);
        });
    }));
    auto failed = kit::column_box();
    failed.gap(design_px(8)).items_start();
    failed.child(gui::div()
                     .text_size(design_px(12))
                     .text_color(theme_color(&ThemePalette::text_muted, app))
                     .child(std::string("The full story isn't available.")));
    // The earlier branches have returned for the requested and loaded states, so only this
    // alternative is left. std::get throws on any other, so a new article state needs its own
    // branch above.
    auto const& message = std::get<app::ArticleUnavailable>(*article).message;
    // The reason is optional; without one the general sentence and the button stand alone.
    if (!message.empty())
        failed.child(gui::div()
                         .id("news-article-failure")
                         .text_size(design_px(11))
                         .text_color(theme_color(&ThemePalette::text_subtle, app))
                         .child(message));
    failed.child(std::move(retry));
    return gui::AnyElement(std::move(failed));
}

} // namespace

std::string reader_copy_text(core::NewsItem const& item)
{
    // Returns early so that a story without symbols isn't copied with empty brackets. With A and
    // B, "Title" becomes "Title (A, B)".
    if (item.symbols.empty())
        return item.title;
    std::string text = item.title + " (";
    for (std::size_t i = 0; i < item.symbols.size(); ++i)
        text += (i == 0 ? "" : ", ") + item.symbols[i];
    return text + ")";
}

gui::AnyElement render_story_reader(NewsView& view, bool wide, gui::Window& window, gui::Context<NewsView>& cx)
{
    auto& app = cx.app();
    // Reached in the wide layout only, since the single pane shows the list when nothing is
    // selected.
    if (!view.selected)
        return empty_pane(app);
    auto const key = *view.selected;
    auto const& store = view.news_store.read(app);
    auto const found = store.items.find(key);
    // A selection can name a story that the store doesn't hold; the pane is then blank, without
    // even the header bar.
    if (found == store.items.end())
        return gui::AnyElement(gui::div());
    // A copy: drawing the image may change the store.
    auto const item = found->second;
    // Held by value like the item: image_block reads the image address out of it while updating
    // the store. The store reference isn't used after this line.
    auto const article = app::news_article_state(store, key);
    auto const self = cx.weak_entity();

    // The automatic side margins centre the column once the pane is wider than 760; below that it
    // fills the pane. The limit keeps lines of text readable.
    auto column = kit::column_box();
    column.w_full()
        .max_w(design_px(760))
        .m_x(gui::auto_length())
        .p_x(design_px(22))
        .pt(design_px(18))
        .pb(design_px(28))
        .gap(design_px(14));
    column.child(meta_row(item, app));
    column.child(gui::div()
                     .w_full()
                     .text_size(design_px(20))
                     .line_height(gui::relative(1.3f))
                     .font_weight(600)
                     .text_color(theme_color(&ThemePalette::text, app))
                     .child(item.title));
    // An empty row would still count as a child and add another gap of 14 under the title.
    if (!item.symbols.empty())
        column.child(symbol_row(item, effective_news_symbols(view), self, app));
    // The image address is part of the loaded article, so there is nothing to ask for in the other
    // states.
    if (article)
        if (auto const* loaded = std::get_if<app::ArticleLoaded>(&*article))
            if (auto image = image_block(*loaded, cx, view.news_store))
                column.child(std::move(*image));
    column.child(gui::div().w_full().h(gui::px(1)).bg(theme_color(&ThemePalette::surface_muted, app)));
    column.child(body(view, key, article, self, window, app));

    auto scroller = kit::filling(gui::div());
    // The id changes with the story, but the scroll handle is the view's single one. The scroll
    // position therefore belongs to the view, and code that changes the story has to see to it.
    // The zero minimum height lets the element be shorter than the article, without which it would
    // grow instead of scrolling.
    scroller.id(gui::ElementId("news-article", key_number(key)))
        .min_h(gui::px(0))
        .w_full()
        .min_w(gui::px(0))
        .overflow_y_scroll()
        .track_scroll(view.reader_scroll)
        .child(std::move(column));

    // The header bar is a sibling of the scroller, so it stays in place while the article moves.
    // The copied mark is compared with this story's key, so moving to another story doesn't show
    // "Copied" there.
    auto pane = kit::column_box();
    pane.size_full()
        .min_w(gui::px(0))
        .overflow_hidden()
        .bg(theme_color(&ThemePalette::surface, app))
        .child(header_bar(item, wide, view.copied == key, self, window, app))
        .child(std::move(scroller));
    return gui::AnyElement(std::move(pane));
}

} // namespace kovex::features::news
