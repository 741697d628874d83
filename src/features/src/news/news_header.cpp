// The news widget's header, rebuilt on every render from the view and its stores.
#include <kovex/features/news/news_header.h>
#include <kovex/features/widget_helpers/view_list_builders.h>

#include <kovex/core/option_symbol.h>
#include <kovex/core/text.h>
#include <kovex/features/news/news_layout.h>
#include <kovex/features/shared/data_text_measure.h>
#include <kovex/features/shared/position_log_probe.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/check_menu_item.h>
#include <kovex/kit/prim/chips.h>
#include <kovex/kit/prim/composite_rows.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/input/input_field.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/menu_keys.h>
#include <kovex/kit/prim/motion.h>
#include <kovex/kit/prim/painted_bounds.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/prim/value_colors.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/animation.h>
#include <gui/elements/canvas.h>
#include <gui/elements/deferred.h>
#include <gui/text.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fmt/format.h>
#include <utility>

namespace kovex::features::news {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// Turns an action on the view into a click listener. The view is held weakly and looked up at
// click time. The lambda is not mutable, so the action must be callable as const.
template<typename F>
gui::ClickListener on_view(gui::WeakEntity<NewsView> self, F action)
{
    return [self, action = std::move(action)](gui::ClickEvent const&, gui::Window& window, gui::App& app) {
        self.update(app, [&](NewsView& view, gui::Context<NewsView>& cx) { action(view, window, cx); });
    };
}

// Measures text in the semibold weight of the chip symbols and the overflow count. If either style
// changes, this must follow, or the fit calculation will work with the wrong widths.
float inter_width(std::string_view text, float size, gui::Window& window)
{
    if (text.empty())
        return 0;
    std::array<gui::TextRun, 1> runs;
    // The single run has to cover the whole text, and its length is counted in bytes.
    runs[0].length = text.size();
    runs[0].font.family = "Inter";
    runs[0].font.weight = 600;
    return window.text_system().shape_line(text, size, runs).width();
}

// Draws one symbol, with its change if there is one and a remove button if it may be removed. The
// bar and the overflow card both use it. Its paddings, gap and font sizes are repeated in
// estimate_news_chip_widths, so the two must be changed together.
gui::AnyElement news_symbol_chip(
    NewsView const& view, HeaderChip const& chip, gui::WeakEntity<NewsView> self, gui::Window& window, gui::App& app)
{
    bool const removable = news_chip_removable(chip, view);
    // A chip fed by the link group gets its own suffix, so it is not taken for the view's own chip
    // of the same symbol when one replaces the other.
    auto const id = "news-sym-" + chip.symbol + (chip.fed ? "-l" : "");
    auto element = kit::fixed(kit::row_box());
    element.id(gui::ElementId(id))
        .h(design_px(24))
        .pl(design_px(8))
        .pr(design_px(removable ? 2 : 8))
        .gap(design_px(6))
        .rounded(design_px(6))
        .border(gui::px(1))
        .border_color(theme_color(chip.fed ? &ThemePalette::accent : &ThemePalette::input_border, app))
        .bg(theme_color(&ThemePalette::hover_bg, app))
        .text_size(design_px(11));
    if (chip.fed) {
        auto trigger = kit::tooltip_trigger_new(
            window, gui::ElementId(id), kit::text_tooltip_builder("From the link group"), app);
        kit::wire_tooltip_trigger(element, trigger, app);
    }
    element.child(gui::div().font_weight(600).text_color(theme_color(&ThemePalette::text, app)).child(chip.symbol));
    // Without a change label the chip holds just the symbol, and the estimate leaves out the same
    // part.
    if (auto const change = symbol_change_label(view, chip.symbol, app))
        element.child(gui::div()
                          .font_family(kit::data_font_family(app))
                          .font_features(kit::tabular_nums_features())
                          .text_color(kit::rgb_to_hsla(kit::signed_change_color(change->percent, app)))
                          .child(change->text));
    if (removable) {
        auto remove = kit::row_box();
        // Both the press and the click are stopped, so removing a symbol does not also act on
        // elements around the button. The symbol is copied into the listener, because the chip
        // list lasts only for this render.
        remove.id(gui::ElementId("news-sym-x-" + chip.symbol))
            .size(design_px(18))
            .justify_center()
            .rounded(design_px(4))
            .cursor(gui::CursorStyle::PointingHand)
            .text_color(theme_color(&ThemePalette::text_subtle, app))
            .hover(kit::state_style::hover_secondary(app))
            .on_mouse_down(gui::MouseButton::Left,
                [](gui::MouseDownEvent const&, gui::Window& w, gui::App&) { w.stop_propagation(); })
            .on_click([self, symbol = chip.symbol](gui::ClickEvent const&, gui::Window& w, gui::App& a) {
                w.stop_propagation();
                self.update(a, [&](NewsView& v, gui::Context<NewsView>& cx) { remove_news_symbol(v, symbol, cx); });
            })
            .child(kit::new_icon(kit::IconName::Close).size(design_px(10)));
        element.child(std::move(remove));
    }
    return gui::AnyElement(std::move(element));
}

// Writes one hover flag of the view, chosen by member pointer, and repaints only if it changed.
// Hover events that repeat the same state therefore cost no render.
void set_flag(gui::WeakEntity<NewsView> self, bool NewsView::*flag, bool value, gui::App& app)
{
    self.update(app, [&](NewsView& view, gui::Context<NewsView>& cx) {
        if (view.*flag == value)
            return;
        view.*flag = value;
        cx.notify();
    });
}

// Shows how many symbols are hidden and, on hover, a card holding them.
gui::AnyElement overflow_chip(NewsView const& view, std::span<HeaderChip const> hidden, gui::WeakEntity<NewsView> self,
    gui::Window& window, gui::App& app)
{
    // Either flag keeps the card open, so it survives while the pointer moves from the chip into
    // the card.
    bool const open = view.more_chip_hovered || view.more_card_hovered;
    auto chip = kit::fixed(kit::row_box());
    chip.id("news-sym-more")
        .h(design_px(24))
        .p_x(design_px(8))
        .rounded(design_px(6))
        .border(gui::px(1))
        .border_color(theme_color(&ThemePalette::input_border, app))
        .bg(theme_color(open ? &ThemePalette::secondary_active : &ThemePalette::hover_bg, app))
        .text_size(design_px(11))
        .font_weight(600)
        .text_color(theme_color(&ThemePalette::text, app))
        .cursor(gui::CursorStyle::Arrow)
        .on_hover([self](bool hovered, gui::Window&, gui::App& a) {
            set_flag(self, &NewsView::more_chip_hovered, hovered, a);
        })
        .child(fmt::format("+{}", hidden.size()));

    auto wrapper = kit::fixed(gui::div());
    wrapper.relative().child(std::move(chip));
    if (!open)
        return gui::AnyElement(std::move(wrapper));

    auto chips = kit::row_box();
    chips.flex_wrap().gap(design_px(4));
    // The hidden symbols use the ordinary chip, so they can be removed from the card as well.
    for (auto const& hidden_chip : hidden)
        chips.child(news_symbol_chip(view, hidden_chip, self, window, app));
    auto surface = kit::popover_surface(app);
    surface.w(design_px(320)).p(design_px(8)).gap(design_px(6)).child(std::move(chips));
    // Fades in while sliding: at progress 0.25 the opacity is 0.25 and the remaining offset factor
    // 0.75; at 1 the card is opaque and in place.
    auto entering = gui::with_animation(std::move(surface), gui::ElementId("news-sym-more-enter"),
        kit::fast_animation(), [](gui::Div element, float progress) -> gui::Div {
            return kit::motion_slide_style(std::move(element).opacity(progress), 0, 0, 1 - progress);
        });
    auto card = gui::div();
    // The card hangs from the bottom edge of the wrapper. The space between them is padding, not
    // margin, so it belongs to the card's hover area and crossing it does not close the card.
    card.id("news-sym-more-card")
        .absolute()
        .occlude()
        .top(gui::relative(1))
        .left(gui::px(0))
        .pt(design_px(4))
        .on_hover([self](bool hovered, gui::Window&, gui::App& a) {
            set_flag(self, &NewsView::more_card_hovered, hovered, a);
        })
        .child(gui::AnyElement(std::move(entering)));
    wrapper.child(gui::AnyElement(gui::deferred(gui::AnyElement(std::move(card))).with_priority(1)));
    return gui::AnyElement(std::move(wrapper));
}

// Looks selected while the symbol search is open. Its width of 24 is the one render_news_header
// allows for when it fits the chips.
gui::AnyElement add_button(NewsView const& view, gui::WeakEntity<NewsView> self, gui::Window& window, gui::App& app)
{
    auto button = kit::new_button("news-add")
                      .with_icon(kit::new_button_icon(kit::IconName::Plus))
                      .with_tooltip("Add symbol")
                      .with_variant(kit::ButtonVariant::Link)
                      .with_size(kit::ControlSize::Xs)
                      .with_selected(view.symbol_search_open)
                      .w(design_px(24))
                      .h(design_px(24));
    button = kit::on_click(std::move(button),
        on_view(self, [](NewsView& v, gui::Window& w, auto& cx) { toggle_symbol_search(v, w, cx); }));
    return std::move(button).into_element(window, app);
}

gui::Div dot(std::uint32_t ThemePalette::*role, gui::App& app)
{
    return kit::fixed(gui::div()).size(design_px(6)).rounded(design_px(9999)).bg(theme_color(role, app));
}

// Only a stored error counts as offline; a store without one is shown as live.
gui::AnyElement feed_pill(app::NewsStore const& store, gui::App& app)
{
    bool const offline = store.error.has_value();
    auto const role = offline ? &ThemePalette::warning : &ThemePalette::up;
    auto pill = kit::fixed(kit::row_box());
    pill.id("news-feed-state")
        .gap(design_px(5))
        .p_x(design_px(7))
        .h(design_px(20))
        .rounded(design_px(9999))
        .text_size(design_px(10))
        .font_weight(600)
        .bg(theme_color(offline ? &ThemePalette::warning_bg : &ThemePalette::up_bg, app))
        .text_color(theme_color(role, app))
        .child(dot(role, app))
        .child(std::string(offline ? "Offline" : "Live"));
    return gui::AnyElement(std::move(pill));
}

gui::Div menu_section_label(std::string text, gui::App& app)
{
    return gui::div()
        .p_x(design_px(8))
        .pt(design_px(6))
        .pb(design_px(4))
        .text_size(design_px(10))
        .font_weight(600)
        .text_color(theme_color(&ThemePalette::text_subtle, app))
        .child(core::ascii_upper(text));
}

// Builds the listener shared by the choices in the sources menu. It owns its symbols, because the
// lists they come from are locals of the menu's render. A click therefore applies the list as it
// stood when the menu was drawn.
gui::ClickListener replace_with(gui::WeakEntity<NewsView> self, std::vector<std::string> symbols)
{
    return on_view(self,
        [symbols = std::move(symbols)](NewsView& v, gui::Window&, auto& cx) { replace_news_symbols(v, symbols, cx); });
}

// Each choice replaces the view's symbols: with those of the positions, with those of a watchlist
// or with the single default.
gui::AnyElement sources_menu(NewsView const& view, gui::WeakEntity<NewsView> self, gui::App& app)
{
    auto const positions = news_position_symbols(view.stores.positions.read(app));
    auto const watchlists = collect_watchlist_sources(view.stores.watchlists.read(app).lists);

    auto panel = kit::popover_surface(app);
    panel.id(gui::ElementId(std::string(news_sources_menu_id)))
        .w(design_px(240))
        .max_h(design_px(320))
        .overflow_y_scroll();
    panel.child(kit::menu_bounds_probe(kit::entity_menu_key(view.entity_id)).absolute().size_full());
    panel.child(menu_section_label("Show news for", app));
    // Down, Up, Home, End and Enter wherever the pointer is, as in every other open menu.
    kit::MenuItems keys(view.entity_id, news_sources_menu_id, app);
    auto positions_item = kit::check_menu_item(
        gui::ElementId("news-src-positions"), fmt::format("Positions ({})", positions.size()), false, app);
    // Dimming changes only the look; the item is registered like the others and carries an empty
    // list.
    if (positions.empty())
        positions_item.opacity(0.5f);
    panel.child(keys.item(std::move(positions_item), replace_with(self, positions)));
    // The divider and heading are left out when no watchlist has symbols.
    if (!watchlists.empty()) {
        panel.child(kit::surface_muted_block(app));
        panel.child(menu_section_label("Watchlists", app));
        // The index is part of the id, so two watchlists with the same name remain separate items.
        for (std::size_t i = 0; i < watchlists.size(); ++i)
            panel.child(keys.item(
                kit::check_menu_item(gui::ElementId("news-src-wl", i),
                    fmt::format("{} ({})", watchlists[i].name, watchlists[i].symbols.size()), false, app)
                    .relative()
                    .child(position_log_probe("kovex::features::news", fmt::format("news source watchlist {}", i))),
                replace_with(self, watchlists[i].symbols)));
    }
    panel.child(kit::surface_muted_block(app));
    panel.child(keys.item(kit::check_menu_item(gui::ElementId("news-src-reset"),
                              fmt::format("Reset to {}", news_default_symbol), false, app),
        replace_with(self, { std::string(news_default_symbol) })));

    auto anchor = gui::div();
    // The anchor keeps the pointer from what lies beneath: a blocker inside it would hide the
    // anchor itself from the pointer and every press would count as outside.
    anchor.absolute()
        .occlude()
        .top(gui::relative(1))
        .right(gui::px(0))
        .w(design_px(240))
        .mt(design_px(4))
        .on_mouse_down_out([self](gui::MouseDownEvent const&, gui::Window&, gui::App& a) {
            // Presses outside can still arrive once the menu has closed; checking first keeps them
            // from recording another dismissal or repainting.
            self.update(a, [](NewsView& v, gui::Context<NewsView>& cx) {
                if (!v.sources_menu_open)
                    return;
                kit::record_menu_dismissal(news_sources_menu_id, cx);
                v.sources_menu_open = false;
                cx.notify();
            });
        })
        .child(std::move(panel));
    return gui::AnyElement(gui::deferred(gui::AnyElement(std::move(anchor))).with_priority(1));
}

// The relative wrapper is what the menu is positioned against. The menu is a sibling of the
// button, not its child, so clicks in the menu do not pass through the button's toggle.
gui::AnyElement sources_control(NewsView const& view, gui::WeakEntity<NewsView> self, gui::App& app)
{
    auto button = kit::pill_button(gui::ElementId("news-sources"),
        view.sources_menu_open ? kit::PillVariant::Secondary : kit::PillVariant::Ghost, kit::ControlSize::Xs, false,
        app);
    button.child(kit::new_icon(kit::IconName::ChevronDown).size(design_px(12)))
        .child(std::string("Sources"))
        .relative()
        .child(position_log_probe("kovex::features::news", "news sources"))
        .on_click(on_view(self, [](NewsView& v, gui::Window&, auto& cx) { toggle_sources_menu(v, cx); }));
    auto wrapper = kit::fixed(gui::div());
    wrapper.relative().child(std::move(button));
    if (view.sources_menu_open)
        wrapper.child(sources_menu(view, self, app));
    return gui::AnyElement(std::move(wrapper));
}

// Used only with a count above zero. The click marks everything read, which is more than the
// number shown may suggest if a filter is active.
gui::AnyElement mark_read_button(std::uint64_t count, gui::WeakEntity<NewsView> self, gui::App& app)
{
    auto button
        = kit::pill_button(gui::ElementId("news-mark-read"), kit::PillVariant::Ghost, kit::ControlSize::Xs, false, app);
    button.child(dot(&ThemePalette::accent, app))
        .child(fmt::format("{} new", count))
        .on_click(on_view(self, [](NewsView& v, gui::Window&, auto& cx) { mark_all_stories_read(v, cx); }));
    return gui::AnyElement(std::move(button));
}

} // namespace

// The fed symbol comes first, unless the view already has it. With own symbols A and B, a fed C
// gives C, A, B with C marked as fed; a fed A gives just A, B, both unmarked.
std::vector<HeaderChip> news_header_chips(NewsView const& view)
{
    std::vector<HeaderChip> chips;
    if (view.fed_symbol && std::ranges::find(view.symbols, *view.fed_symbol) == view.symbols.end())
        chips.push_back({ *view.fed_symbol, true });
    for (auto const& symbol : view.symbols)
        chips.push_back({ symbol, false });
    return chips;
}

// A fed chip can always be dismissed. An own symbol can go only while there are at least two, so
// the last one has no remove button.
bool news_chip_removable(HeaderChip const& chip, NewsView const& view)
{
    return chip.fed || view.symbols.size() >= 2;
}

// Finds the largest number of chips that fits on one line, trying all of them first. With three
// chips of 50, an overflow chip of 20, an add button of 25 and gaps of 4, three need 187 and two
// need 157, so a bar of 160 shows two.
std::size_t news_visible_chip_count(ChipBarWidths const& widths, float bar_width)
{
    auto const n = widths.chips.size();
    // A bar without a positive width has not been measured yet, so everything is shown. The
    // negated test also catches NaN.
    if (n == 0 || !(bar_width > 0))
        return n;
    // The test comes before the decrement, so the body sees n down to 0 without the unsigned
    // counter wrapping inside it.
    for (std::size_t v = n + 1; v-- > 0;) {
        float total = 0;
        std::size_t items = 0;
        for (std::size_t i = 0; i < v; ++i, ++items)
            total += widths.chips[i];
        if (v < n) {
            // The overflow chip takes room only when something is hidden, and its width depends on
            // how many: "+10" is wider than "+9".
            total += widths.overflow_chip(n - v);
            ++items;
        }
        total += widths.add_button;
        ++items;
        // The add button has been counted, so there is at least one item and the subtraction
        // cannot wrap.
        total += widths.gap * static_cast<float>(items - 1);
        if (total <= bar_width)
            return v;
    }
    // Not even the overflow chip and the add button fit, so all symbols go into the card.
    return 0;
}

// Predicts chip widths from text measurements, so the number that fits is known before layout. The
// result has one width per chip, in the same order.
std::vector<float> estimate_news_chip_widths(
    std::span<HeaderChip const> chips, NewsView const& view, gui::Window& window, gui::App& app)
{
    // One design unit in pixels: a root size of 14 gives 1, and 21 gives 1.5, which makes the
    // 11-unit text 16.5 pixels.
    float const u = window.rem_size() / 14;
    float const size = 11 * u;
    std::vector<float> widths;
    for (auto const& chip : chips) {
        // For a chip without a remove button, 16 is the padding of 8 on each side. The final 2 is
        // the pair of one-pixel borders, which do not scale.
        float e = inter_width(chip.symbol, size, window) + (news_chip_removable(chip, view) ? 32 : 16) * u + 2;
        // The 6 is the gap before the change label, which is measured in the data font at normal
        // weight.
        if (auto const change = symbol_change_label(view, chip.symbol, app))
            e += 6 * u + static_cast<float>(measure_data_text(app, change->text, size, 400));
        // Rounded up with a pixel to spare, so 57.2 becomes 59. An estimate too small would let
        // the real chips wrap to a second line.
        widths.push_back(std::ceil(e) + 1);
    }
    return widths;
}

// Empty watchlists are dropped, so each one offered in the menu has symbols to show. The order of
// the rest is kept.
std::vector<WatchlistSource> collect_watchlist_sources(std::span<core::Watchlist const> watchlists)
{
    std::vector<WatchlistSource> sources;
    for (auto const& list : watchlists)
        if (!list.symbols.empty())
            sources.push_back({ list.name, list.symbols });
    return sources;
}

// Positions are reduced to root symbols and then normalized as news symbols, so the count in the
// menu is that of the resulting symbols, not of the positions.
std::vector<std::string> news_position_symbols(app::PositionsStore const& positions)
{
    std::vector<std::string> symbols;
    for (auto const& position : app::positions_sorted(positions))
        symbols.push_back(position.symbol);
    return app::normalize_news_symbols(view_lists::news_root_symbols(symbols));
}

// Works out the chips and how many fit, then builds two rows: the chip bar above, and below it the
// filter, the new-story count, the feed state and the sources control.
gui::AnyElement render_news_header(NewsView& view, gui::Window& window, gui::Context<NewsView>& cx)
{
    auto& app = cx.app();
    auto const self = cx.weak_entity();
    auto const chips = news_header_chips(view);
    float const u = window.rem_size() / 14;
    // The values are positional: chip widths, overflow width by hidden count, add button and gap.
    // The overflow function captures locals by reference, so this object must not outlive the
    // call.
    ChipBarWidths widths {
        estimate_news_chip_widths(chips, view, window, app),
        [&](std::size_t hidden) { return inter_width(fmt::format("+{}", hidden), 11 * u, window) + 16 * u + 2 + 1; },
        24 * u + 1,
        4 * u,
    };
    // The width was measured by the probe placed in the bar below, so it comes from an earlier
    // layout, not from this one.
    auto const visible = news_visible_chip_count(widths, *view.chip_bar_bounds);
    // With nothing hidden there is no overflow chip or card to report that the pointer left.
    // Clearing both flags keeps the card from opening by itself when symbols are next hidden.
    if (visible == chips.size()) {
        view.more_chip_hovered = false;
        view.more_card_hovered = false;
    }

    auto bar = kit::filling(kit::row_box());
    // A minimum width of zero lets the bar become narrower than its chips; otherwise they would
    // hold it open and it could not report a smaller width.
    bar.relative().min_w(gui::px(0)).gap(design_px(4)).flex_wrap();
    bar.child(news_width_probe(view.chip_bar_bounds, self));
    for (std::size_t i = 0; i < visible; ++i)
        bar.child(news_symbol_chip(view, chips[i], self, window, app));
    // The card receives a view into the local chip list, which is used up before this function
    // returns.
    if (visible < chips.size())
        bar.child(overflow_chip(view, std::span(chips).subspan(visible), self, window, app));
    bar.child(add_button(view, self, window, app));

    auto first_row = kit::row_box();
    first_row.p_x(design_px(10))
        .pt(design_px(4))
        .pb(design_px(3))
        .gap(design_px(8))
        .items_start()
        .child(std::move(bar));

    auto filter = kit::input_size(kit::new_input(view.filter_input), kit::ControlSize::Xs)
                      .with_prefix(gui::AnyElement(kit::new_icon(kit::IconName::Search).size(design_px(12))))
                      .with_clear_button(true);
    auto filter_box = kit::filling(gui::div());
    filter_box.min_w(gui::px(0)).child(std::move(filter).into_element(window, app));

    auto second_row = kit::row_box();
    second_row.p_x(design_px(10)).pb(design_px(4)).gap(design_px(6)).child(std::move(filter_box));
    // The count is taken anew at each render, and at zero the button is left out altogether.
    if (auto const count = count_new_listed(view, app); count > 0)
        second_row.child(mark_read_button(count, self, app));
    second_row.child(feed_pill(view.news_store.read(app), app));
    second_row.child(sources_control(view, self, app));

    auto root = kit::fixed(kit::column_box());
    root.id("news-header")
        .w_full()
        .border_b(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .child(std::move(first_row))
        .child(std::move(second_row));
    return gui::AnyElement(std::move(root));
}

} // namespace kovex::features::news
