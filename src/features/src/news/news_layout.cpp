// The news widget's frame: the layout by width, the list pane and its states.
#include <kovex/features/news/news_layout.h>

#include <kovex/app/perf/perf_names.h>
#include <kovex/app/perf/perf_scope.h>
#include <kovex/features/news/news_header.h>
#include <kovex/features/news/news_reader.h>
#include <kovex/features/news/news_rows.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/failed_state.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/animation.h>
#include <gui/elements/canvas.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fmt/format.h>
#include <numbers>
#include <utility>

namespace kovex::features::news {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// Each entry is one placeholder row: the entry is the first bar's share of the row, and the second
// bar takes 0.6 of that, so 0.95 gives 0.95 and 0.57. The array size is fixed at 8, so dropping a
// value without changing the size leaves a zero and a bar of no width.
constexpr std::array<float, 8> skeleton_widths { 0.92f, 0.78f, 0.86f, 0.70f, 0.95f, 0.82f, 0.74f, 0.88f };
constexpr auto skeleton_cycle = std::chrono::milliseconds(1400);
// A list scrolled by less than this into its first row counts as at the top.
constexpr float jump_pill_scroll = 8;

std::string joined(std::vector<std::string> const& symbols)
{
    // The separator depends on whether text has been written yet, so A and B give "A, B" and an
    // empty list gives an empty string.
    std::string text;
    for (auto const& symbol : symbols)
        text += (text.empty() ? "" : ", ") + symbol;
    return text;
}

gui::AnyElement skeleton(gui::App& app)
{
    auto column = kit::column_box();
    column.w_full();
    for (float const width : skeleton_widths) {
        auto row = kit::column_box();
        row.p_x(design_px(26))
            .p_y(design_px(11))
            .gap(design_px(7))
            .border_b(gui::px(1))
            .border_color(theme_color(&ThemePalette::surface_muted, app));
        row.child(news_skeleton_bar(width, 11, app));
        row.child(news_skeleton_bar(width * 0.6f, 11, app));
        row.child(news_skeleton_bar(0.3f, 8, app));
        column.child(std::move(row));
    }
    // The animation wraps the whole column, so all rows fade together instead of each on its own
    // timer.
    return pulsing(std::move(column), "news-skeleton");
}

gui::AnyElement jump_pill(std::uint64_t count, gui::WeakEntity<NewsView> self, gui::App& app)
{
    auto pill = kit::row_box();
    pill.id("news-jump-top")
        .occlude()
        .p_x(design_px(10))
        .p_y(design_px(4))
        .gap(design_px(6))
        .rounded(design_px(9999))
        .bg(theme_color(&ThemePalette::accent, app))
        .text_color(theme_color(&ThemePalette::on_accent, app))
        .text_size(design_px(11))
        .font_weight(600)
        .shadow(kit::shadow_popover(app))
        .cursor(gui::CursorStyle::PointingHand)
        .on_click([self](gui::ClickEvent const&, gui::Window&, gui::App& app) {
            self.update(app, [](NewsView& view, gui::Context<NewsView>& cx) { jump_to_top(view, cx); });
        })
        .child(kit::new_icon(kit::IconName::ArrowUp).size(design_px(11)))
        .child(news_jump_pill_text(count));
    // The holder spans the full width so that the pill can be centred in it. Being absolute, it
    // takes no room from the list, and it is placed against the relative pane built in story_list.
    auto holder = kit::row_box();
    holder.absolute().top(design_px(8)).left(gui::px(0)).w_full().justify_center().child(std::move(pill));
    return gui::AnyElement(std::move(holder));
}

bool scrolled_from_top(NewsListState const& state)
{
    // Row 0 at offset 8 is still the top, row 0 at 8.5 is not, and row 1 is past it at any offset.
    auto const first = news_list_first_visible(state);
    return first.row > 0 || first.offset > jump_pill_scroll;
}

gui::AnyElement story_list(
    NewsView& view, std::vector<std::string> const& effective, gui::Window&, gui::Context<NewsView>& cx)
{
    auto& app = cx.app();
    // Read once and captured by the row builder, so that rows placed at different moments of one
    // render are all drawn for the same time.
    auto const now = view.clock->now();
    auto const self = cx.weak_entity();
    // Only the rows in view are rendered, each when the list places it.
    auto list = gui::variable_list("news-list", view.list_state.rows,
        [self, effective, now](std::size_t index, gui::Window& window, gui::App& app) {
            // The list calls the builder after story_list has returned, so it owns its copy of the
            // symbols and holds the view weakly. If the view is gone, an empty element fills the
            // row's place.
            auto const entity = self.upgrade();
            if (!entity)
                return gui::AnyElement(gui::div());
            return render_news_row(entity->read(app), index, effective, now, self, window, app);
        });
    list.size_full();

    auto pane = gui::div();
    pane.relative().size_full().child(std::move(list));
    // New stories are counted only once the list is scrolled; at the top they are already in view
    // and no pill is needed.
    if (scrolled_from_top(view.list_state))
        if (auto const count = count_new_listed(view, app); count > 0)
            pane.child(jump_pill(count, self, app));
    return gui::AnyElement(std::move(pane));
}

} // namespace

// Takes the text scale out of the width: 1000 painted pixels at twice the reference rem count as
// 500, so larger text reaches the single-pane layout sooner. The 0.01 floor keeps a zero rem size
// from dividing by zero.
float news_effective_width(float painted_width, float rem_size)
{
    return painted_width / std::max(rem_size / news_reference_rem, 0.01f);
}

// A width of exactly 0 means nothing has been measured yet and counts as wide. Without that case
// an unmeasured view would start in the single-pane layout.
bool news_layout_is_wide(float effective_width)
{
    return effective_width >= news_wide_min_width || effective_width == 0;
}

// The inner maximum gives an unmeasured width of 0 a sensible pane too. The pane takes 42% of the
// larger width, so 1000 gives 420; the floor of 280 matters only below about 667. The result is in
// design units, which the caller scales with design_px.
float news_list_pane_width(float effective_width)
{
    return std::max(0.42f * std::max(effective_width, news_wide_min_width), 280.0f);
}

gui::AnyElement news_width_probe(std::shared_ptr<float> cell, gui::WeakEntity<NewsView> view)
{
    // Only the paint callback does work, since the final bounds are known there. It writes to the
    // cell that render_news_view reads through view_bounds, so the two must share one pointer.
    auto probe = gui::canvas([](gui::Bounds, gui::Window&, gui::App&) {},
        [cell = std::move(cell), view = std::move(view)](gui::Bounds bounds, gui::Window&, gui::App& app) {
            // Changes of half a pixel or less are ignored: 400 to 400.4 asks for nothing, 400 to
            // 401 does. This stops the loop of paint, notify and render once the width settles.
            if (std::abs(bounds.size.width - *cell) <= 0.5f)
                return;
            *cell = bounds.size.width;
            // The view lays out by the width, so it renders again: a cached view would keep the
            // layout it chose before the width was known.
            app.defer(
                [view](gui::App& a) { view.update(a, [](NewsView&, gui::Context<NewsView>& cx) { cx.notify(); }); });
        });
    probe.absolute().inset(gui::relative(0)).size_full();
    return gui::AnyElement(std::move(probe));
}

float news_skeleton_opacity(float progress)
{
    // The sine starts and ends a cycle at 0, so the repeat has no jump. Averaging it with its cube
    // keeps the range of -1 to 1 but lingers longer around the middle.
    float const s = std::sin(2 * std::numbers::pi_v<float> * progress);
    float const b = (s + s * s * s) / 2;
    // Maps -1 to 1 onto 0.45 to 1: progress 0 gives 0.725, 0.25 gives 1 and 0.75 gives 0.45.
    return 0.45f + 0.55f * (b + 1) / 2;
}

gui::Div news_skeleton_bar(float width_fraction, float height_px, gui::App& app)
{
    auto bar = gui::div();
    bar.w(gui::relative(width_fraction))
        .h(design_px(height_px))
        .rounded(design_px(3))
        .bg(theme_color(&ThemePalette::hover_bg, app));
    return bar;
}

gui::AnyElement pulsing(gui::Div column, std::string animation_id)
{
    // The id is copied here because the next statement moves the string away; swapping the two
    // would leave the column with a moved-from id.
    column.id(gui::ElementId(animation_id));
    return gui::AnyElement(gui::with_animation(std::move(column), gui::ElementId(std::move(animation_id)),
        gui::Animation { .duration = skeleton_cycle }.repeat(), [](gui::Div element, float progress) -> gui::Div {
            return std::move(element).opacity(news_skeleton_opacity(progress));
        }));
}

std::string news_jump_pill_text(std::uint64_t count)
{
    return fmt::format("{} new {}", count, count == 1 ? "story" : "stories");
}

gui::AnyElement news_list_pane(NewsView& view, gui::Window& window, gui::Context<NewsView>& cx)
{
    gui::App& app = cx.app();
    // The order of the checks below decides what is shown. Existing rows win over loading and
    // errors, so a failed or running request never hides stories already listed.
    auto const effective = effective_news_symbols(view);
    if (!view.rows.empty())
        return story_list(view, effective, window, cx);
    auto const& store = view.news_store.read(cx.app());
    // One loading symbol is enough for the skeleton. It is tested before the error, so an error
    // still stored during a new load isn't shown.
    bool const loading
        = std::ranges::any_of(effective, [&](std::string const& symbol) { return store.loading.contains(symbol); });
    if (loading)
        return skeleton(app);
    if (store.error)
        return gui::AnyElement(kit::failed_state(
            "Couldn't load news", *store.error, "news-list-retry",
            [store = view.news_store](gui::ClickEvent const&, gui::Window&, gui::App& a) {
                store.update(a,
                    [](app::NewsStore& s, gui::Context<app::NewsStore>& scx) { app::retry_news_subscription(s, scx); });
            },
            window, app));
    // With a search text the empty list is put down to the search, not to a lack of news.
    if (!view.query.empty())
        return gui::AnyElement(kit::empty_placeholder("No headlines match",
            fmt::format("Nothing for \u201c{}\u201d in {}.", view.query, joined(effective)), app));
    return gui::AnyElement(kit::empty_placeholder(
        "No news yet", fmt::format("Stories for {} appear here as they're published.", joined(effective)), app));
}

gui::AnyElement render_news_view(NewsView& view, gui::Window& window, gui::Context<NewsView>& cx)
{
    auto& app = cx.app();
    auto scope = app::perf_scope_start(app::perf_name::news, app.clock());
    if (view.sources_menu_open)
        kit::register_menu(
            news_sources_menu_id, window, cx, [](NewsView const& v) { return v.sources_menu_open; },
            [](NewsView& v, gui::Context<NewsView>&) { v.sources_menu_open = false; });
    // Runs before either pane is built, because news_list_pane picks its state from view.rows.
    refresh_news_list(view, cx);

    // The width comes from an earlier paint, so a resize is laid out by the old width until the
    // probe asks for another render.
    float const effective_width = news_effective_width(*view.view_bounds, window.rem_size());
    gui::AnyElement body;
    if (news_layout_is_wide(effective_width)) {
        auto list = kit::fixed(gui::div());
        list.id("news-list-pane")
            .w(design_px(news_list_pane_width(effective_width)))
            .h_full()
            .border_r(gui::px(1))
            .border_color(theme_color(&ThemePalette::border, app))
            .child(news_list_pane(view, window, cx));
        auto reader = gui::div();
        reader.id("news-reader-pane")
            .flex_1()
            .min_w(gui::px(0))
            .h_full()
            .child(render_story_reader(view, true, window, cx));
        auto row = kit::row_box();
        row.items_stretch().flex_1().min_h(gui::px(0)).w_full().child(std::move(list)).child(std::move(reader));
        body = gui::AnyElement(std::move(row));
    } else {
        auto pane = gui::div();
        pane.id("news-single-pane").flex_1().w_full().min_w(gui::px(0)).min_h(gui::px(0)).overflow_hidden();
        // The single pane shows the reader only with both a selection and reader_open, so going
        // back can keep the selection. The wide layout ignores reader_open.
        if (view.reader_open && view.selected)
            pane.child(render_story_reader(view, false, window, cx));
        else
            pane.child(news_list_pane(view, window, cx));
        body = gui::AnyElement(std::move(pane));
    }

    auto root = kit::column_box();
    // Relative, because the width probe fills its nearest positioned ancestor and must measure the
    // whole widget.
    root.id("news")
        .size_full()
        .relative()
        .track_focus(view.focus_handle)
        .bg(theme_color(&ThemePalette::surface, app))
        .text_color(theme_color(&ThemePalette::text, app))
        .child(news_width_probe(view.view_bounds, cx.weak_entity()))
        .child(render_news_header(view, window, cx))
        .child(std::move(body));
    if (view.symbol_search_open && view.symbol_search)
        root.child(view.symbol_search->render(window, app));
    return gui::AnyElement(std::move(root));
}

gui::AnyElement NewsView::render(gui::Window& window, gui::Context<NewsView>& cx)
{
    return render_news_view(*this, window, cx);
}

} // namespace kovex::features::news
