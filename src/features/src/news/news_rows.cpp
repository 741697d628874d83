// The news list's rows, drawn from the view's rows and the store.
#include <kovex/features/news/news_rows.h>

#include <kovex/kit/flex.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/clamped_text.h>

#include <algorithm>
#include <fmt/format.h>
#include <utility>

namespace kovex::features::news {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// Stands in for a row that cannot be drawn: story_row returns it when the store lacks the key,
// render_news_row when the index is past the view's rows. The caller still gets an element for
// that index.
gui::AnyElement empty_row()
{
    return gui::AnyElement(gui::div());
}

// The element id pairs a fixed name with the row index, so two day headers in one list get
// different ids. The header's own count is shown as given; grouped_rows has already totalled it.
gui::AnyElement day_header(NewsHeaderRow const& header, std::size_t index, gui::App& app)
{
    auto row = kit::fixed(kit::row_box());
    row.id(gui::ElementId("news-day", index))
        .w_full()
        .relative()
        .p_x(design_px(12))
        .pt(design_px(10))
        .pb(design_px(4))
        .justify_between()
        .text_size(design_px(10))
        .font_weight(600)
        .text_color(theme_color(&ThemePalette::text_subtle, app))
        .child(gui::div().child(header.label))
        .child(gui::div().font_features(kit::tabular_nums_features()).child(std::to_string(header.count)));
    return gui::AnyElement(std::move(row));
}

// At most `lines` lines of `font_px` text at `line_height` times its size; the last kept line
// ends in an ellipsis when text was cut.
gui::Div clamped_text(std::string text, float font_px, float line_height, int lines)
{
    // The cast to std::size_t needs a line count that is not negative; story_row passes 2 for both
    // the headline and the teaser.
    auto block = gui::div();
    block.w_full()
        .text_size(design_px(font_px))
        .line_height(gui::relative(line_height))
        .child(gui::clamped_text(std::move(text), static_cast<std::size_t>(lines)));
    return block;
}

// Gives a teaser only when the article is loaded, its story is set and the excerpt has text. In
// the other cases nullopt lets story_row leave the teaser out instead of adding a blank line.
std::optional<std::string> teaser_of(app::NewsStore const& store, core::NewsKey key)
{
    auto const found = store.articles.find(key);
    if (found == store.articles.end())
        return std::nullopt;
    auto const* loaded = std::get_if<app::ArticleLoaded>(&found->second);
    if (!loaded || !loaded->story || loaded->story->excerpt.empty())
        return std::nullopt;
    return loaded->story->excerpt;
}

// Builds the bottom line of a story: an optional PR badge, the age at `now`, a dot, the source, up
// to two symbol tags and a count of the remaining symbols.
gui::Div meta_line(core::NewsItem const& item, std::size_t index, std::span<std::string const> effective,
    core::NewsTime now, gui::App& app)
{
    auto meta = kit::row_box();
    meta.w_full().min_w(gui::px(0)).gap(design_px(6)).text_size(design_px(11));
    if (item.kind == core::NewsKind::PressRelease)
        meta.child(kit::fixed(gui::div())
                       .p_x(design_px(4))
                       .bg(theme_color(&ThemePalette::warning_bg, app))
                       .text_color(theme_color(&ThemePalette::warning, app))
                       .text_size(design_px(10))
                       .font_weight(600)
                       .child(std::string("PR")));
    meta.child(kit::fixed(gui::div())
                   .font_features(kit::tabular_nums_features())
                   .text_color(theme_color(&ThemePalette::text_subtle, app))
                   .child(core::news_age_label(item.timestamp, now)));
    meta.child(kit::fixed(gui::div()).text_color(theme_color(&ThemePalette::text_subtle, app)).child(std::string("·")));
    // The source is the one filling part among fixed ones, so it takes the spare width and is cut
    // first when the row is narrow, down to its minimum of 40.
    meta.child(kit::truncated(kit::filling(gui::div()))
                   .min_w(design_px(40))
                   .text_color(theme_color(&ThemePalette::text_muted, app))
                   .child(core::news_source_label(item)));
    // Symbols in the filter come first, so the two tags favour the ones that explain why the story
    // is listed. With symbols A, B, C and a filter of C, the tags are C and A, followed by "+1".
    auto const ordered = ordered_story_symbols(item.symbols, effective);
    for (std::size_t position = 0; position < std::min<std::size_t>(2, ordered.size()); ++position) {
        bool const active = std::ranges::find(effective, ordered[position]) != effective.end();
        // Position is 0 or 1, so index * 4 + position differs for each tag in the list: row 3 uses
        // 12 and 13, row 4 uses 16 and 17.
        meta.child(
            news_symbol_tag(gui::ElementId("news-row-sym", index * 4 + position), ordered[position], active, app));
    }
    // The subtraction is unsigned, so this check also keeps it from wrapping. Five symbols give
    // "+3".
    if (item.symbols.size() > 2)
        meta.child(kit::fixed(gui::div())
                       .text_size(design_px(10))
                       .text_color(theme_color(&ThemePalette::text_subtle, app))
                       .child(fmt::format("+{}", item.symbols.size() - 2)));
    return meta;
}

// Looks the story up by key at draw time, since a row holds no story data of its own. Selection
// comes from the view and the unread state from the store's unseen set.
gui::AnyElement story_row(NewsView const& view, core::NewsKey key, std::size_t index,
    std::span<std::string const> effective, core::NewsTime now, gui::WeakEntity<NewsView> self, gui::App& app)
{
    auto const& store = view.news_store.read(app);
    auto const found = store.items.find(key);
    if (found == store.items.end())
        return empty_row();
    auto const& item = found->second;
    bool const selected = view.selected == key;
    bool const unread = store.unseen.contains(key);

    auto row = kit::fixed(kit::row_box());
    row.id(gui::ElementId("news-row", index))
        .w_full()
        .relative()
        .items_start()
        .p_x(design_px(12))
        .p_y(design_px(9))
        .gap(design_px(8))
        .border_b(gui::px(1))
        .border_color(theme_color(&ThemePalette::surface_muted, app))
        .cursor(gui::CursorStyle::PointingHand)
        .on_click([self, key](gui::ClickEvent const&, gui::Window& window, gui::App& a) {
            // The handler keeps a weak handle and the story's key, not the row index or the item
            // reference, because the rows and the store can change between drawing and the click.
            self.update(a, [&](NewsView& v, gui::Context<NewsView>& cx) {
                select_story(v, key, cx);
                v.focus_handle.focus(window);
            });
        });
    if (selected) {
        row.bg(theme_color(&ThemePalette::secondary_active, app));
        // The accent bar is positioned absolutely against the row, which is why the row is marked
        // relative; it takes no space, so selecting a story does not shift its text.
        row.child(gui::div()
                      .absolute()
                      .top(gui::px(0))
                      .bottom(gui::px(0))
                      .left(gui::px(0))
                      .w(design_px(2))
                      .bg(theme_color(&ThemePalette::accent, app)));
    } else {
        // hover_bg takes the row by value and hands it back, so the result must be assigned. A
        // selected row skips it and keeps its own background.
        row = kit::hover_bg(std::move(row), app);
    }
    auto dot = kit::fixed(gui::div());
    dot.size(design_px(6)).mt(design_px(6)).rounded(design_px(9999));
    // Only the colour depends on the unread state. The dot is added either way, so headlines stay
    // aligned when a story becomes read.
    if (unread)
        dot.bg(theme_color(&ThemePalette::accent, app));
    row.child(std::move(dot));

    auto text = kit::filling(kit::column_box());
    // A zero minimum width lets the column shrink below its text's natural width, so long
    // headlines wrap and clamp instead of pushing the row wider.
    text.min_w(gui::px(0)).gap(design_px(4));
    text.child(
        clamped_text(item.title, 13, 1.35f, 2)
            .font_weight(unread ? 600 : 500)
            .text_color(theme_color(unread || selected ? &ThemePalette::text : &ThemePalette::popover_text, app)));
    if (auto teaser = teaser_of(store, key))
        text.child(
            clamped_text(std::move(*teaser), 11, 1.4f, 2).text_color(theme_color(&ThemePalette::text_subtle, app)));
    text.child(meta_line(item, index, effective, now, app));
    row.child(std::move(text));
    return gui::AnyElement(std::move(row));
}

} // namespace

// Used for the symbols in a story's meta line. `active` changes only the colours, and the caller
// must pass an id that is unique among its siblings.
gui::Div news_symbol_tag(gui::ElementId id, std::string symbol, bool active, gui::App& app)
{
    auto tag = kit::fixed(gui::div());
    tag.id(std::move(id))
        .p_x(design_px(5))
        .p_y(design_px(1))
        .rounded(design_px(4))
        .text_size(design_px(10))
        .font_weight(600)
        .bg(theme_color(active ? &ThemePalette::secondary : &ThemePalette::hover_bg, app))
        .text_color(theme_color(active ? &ThemePalette::text : &ThemePalette::text_muted, app))
        .child(std::move(symbol));
    return tag;
}

// Two passes over the same list keep the story's own order within each group. For symbols A, B, C,
// D and an effective list of D, B the result is B, D, A, C: the order of `effective` has no
// influence.
std::vector<std::string> ordered_story_symbols(
    std::span<std::string const> symbols, std::span<std::string const> effective)
{
    std::vector<std::string> ordered;
    auto const active
        = [&](std::string const& symbol) { return std::ranges::find(effective, symbol) != effective.end(); };
    for (auto const& symbol : symbols)
        if (active(symbol))
            ordered.push_back(symbol);
    for (auto const& symbol : symbols)
        if (!active(symbol))
            ordered.push_back(symbol);
    return ordered;
}

// Draws one list row on request. The bounds check covers an index that no longer fits view.rows.
gui::AnyElement render_news_row(NewsView const& view, std::size_t index, std::span<std::string const> effective,
    core::NewsTime now, gui::WeakEntity<NewsView> self, gui::Window&, gui::App& app)
{
    if (index >= view.rows.size())
        return empty_row();
    if (auto const* header = std::get_if<NewsHeaderRow>(&view.rows[index]))
        return day_header(*header, index, app);
    return story_row(view, std::get<NewsStoryRow>(view.rows[index]).key, index, effective, now, self, app);
}

} // namespace kovex::features::news
