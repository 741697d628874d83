// The account details widget: following its stores and building its element tree.
#include <kovex/features/account_details/account_details_view.h>

#include <kovex/app/perf/perf_names.h>
#include <kovex/app/perf/perf_scope.h>
#include <kovex/features/account_details/account_rows.h>
#include <kovex/features/account_details/balance_chart.h>
#include <kovex/features/account_details/dollars_text.h>
#include <kovex/features/shared/shared_rows.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/chips.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/canvas.h>
#include <gui/text.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace kovex::features {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// The widget kind of the account details in the shortcut tables.
constexpr std::uint8_t account_details_kind = 8;

// Entry i names the action of account_ranges[i]: range_tabs indexes this array while looping over
// account_ranges, so it needs at least as many entries in the same order. The shortcut handler
// turns an action's place in its own equal list into selected_range, so "range_3m" must stay index
// 3 in both lists.
constexpr std::array<std::string_view, 6> range_action_ids { "range_1d", "range_1w", "range_1m", "range_3m", "range_1y",
    "range_all" };

// Render returns this while the balance store holds no balance. It carries none of the measuring
// callbacks, so the header and summary measures keep their last values until the full tree is
// drawn.
gui::AnyElement loading_state(gui::App& app)
{
    auto message = kit::column_box();
    message.size_full().items_center().justify_center().p_y(design_px(32)).gap(design_px(8));
    message.child(gui::div()
                      .text_size(design_px(12))
                      .text_color(theme_color(&ThemePalette::text_muted, app))
                      .child(std::string("Loading account\u2026")));
    auto root = gui::div();
    root.size_full().bg(theme_color(&ThemePalette::surface, app)).child(std::move(message));
    return gui::AnyElement(std::move(root));
}

// Records the header's width and the rem size as the frame lays them out, and asks for the
// frame that shows the fitted value size when either changed.
// A new width or rem size redraws the widget itself, not only the window: it is drawn from its
// cache until it is told, and the value would stay fitted to the width it had.
gui::AnyElement header_measuring_canvas(std::shared_ptr<HeaderMeasure> measure, gui::EntityId widget)
{
    // The first callback has nothing to do; the second one gets the laid-out bounds. The measure
    // is shared with the view because the callback runs after the tree was built, and the next
    // render reads what it wrote.
    auto measuring = gui::canvas([](gui::Bounds, gui::Window&, gui::App&) {},
        [measure = std::move(measure), widget](gui::Bounds bounds, gui::Window& window, gui::App& app) {
            float const rem = window.rem_size();
            // This test ends the cycle of measuring and redrawing: the frame requested below finds
            // the same width and rem size and stops here. Without it every frame would ask for
            // another.
            if (measure->width == bounds.size.width && measure->rem == rem)
                return;
            measure->width = bounds.size.width;
            measure->rem = rem;
            app.notify(widget);
            window.refresh();
        });
    // Out of the flow and stretched over its parent, the canvas takes the header's width without
    // adding a row or a gap to the column. It relies on the header being positioned as relative.
    measuring.absolute().inset(gui::relative(0)).size_full();
    return gui::AnyElement(std::move(measuring));
}

// The font the value is measured in. value_header puts the same family, features and weight 600 on
// the drawn text, so a change here has to be made there too, or the fitted size belongs to another
// text width. Tabular digits are equally wide, so the width does not change when one digit
// replaces another.
gui::Font value_font(gui::App& app)
{
    gui::Font font;
    font.family = kit::data_font_family(app);
    font.weight = 600;
    font.features = kit::tabular_nums_features();
    return font;
}

float value_unit_width(std::string const& text, gui::Font const& font, gui::Window& window)
{
    std::array<gui::TextRun, 1> runs;
    runs[0].length = text.size();
    runs[0].font = font;
    return window.text_system().shape_line(text, 100, runs).width() / 100;
}

// The account value with today's change in its badge, whatever range the chart shows.
gui::AnyElement value_header(AccountDetailsView const& view, AccountSummary const& summary, gui::EntityId widget,
    gui::Window& window, gui::App& app)
{
    auto const text = format_optional_dollars(summary.account_value);
    auto const font = value_font(app);
    // Fitted to the width an earlier frame recorded, since this frame is not laid out yet. The
    // measuring canvas added below asks for one more frame when that width turns out to be old.
    float const size_px = header_value_font_px(*view.header_measure, value_unit_width(text, font, window));

    auto value_row = kit::row_box();
    value_row.w_full().min_w(gui::px(0)).flex_wrap().justify_between().gap_x(design_px(8)).gap_y(design_px(4));
    // Where even the least size does not fit, the value is cut with "…" after its start.
    value_row.child(kit::truncated(kit::fixed(gui::div()))
                        .max_w(gui::full())
                        .font_family(font.family)
                        .font_features(font.features)
                        .font_weight(600)
                        .text_color(theme_color(&ThemePalette::text, app))
                        .text_size(design_px(size_px))
                        .child(text));
    // With no change known the badge is left out altogether, so a missing figure is not mistaken
    // for a change of zero.
    if (summary.day_change)
        value_row.child(kit::truncated(kit::fixed(gui::div()))
                            .id("account-change-badge")
                            .max_w(gui::full())
                            .child(kit::tone_badge(
                                change_badge_text(*summary.day_change), change_badge_tone(*summary.day_change), app)
                                       .min_w(gui::px(0))));

    auto header = kit::column_box();
    header.relative().w_full().gap(design_px(4));
    header.child(header_measuring_canvas(view.header_measure, widget));
    header.child(gui::div()
                     .text_size(design_px(12))
                     .font_weight(500)
                     .text_color(theme_color(&ThemePalette::text_muted, app))
                     .child(std::string("Account value")));
    header.child(std::move(value_row));
    header.child(gui::div()
                     .text_size(design_px(11))
                     .text_color(theme_color(&ThemePalette::text_muted, app))
                     .child(std::string("Today's change, open and closed positions")));
    return gui::AnyElement(std::move(header));
}

// The chart's height where the widget has room for it, the least it is drawn at, and the
// content's padding and gaps.
constexpr float chart_full_height = 130;
constexpr float chart_least_height = 48;
constexpr float content_spacing = 12;
// A plain pixel width, while the heights and the spacing above are design units that go through
// the rem size. Render therefore adds it to measured heights without converting it.
constexpr float card_border = 1;

// Takes the height the chart would have had, already in pixels, so the summary card measures the
// same with or without history and the fitted height does not move when data arrives.
gui::AnyElement chart_placeholder(float height, gui::App& app)
{
    auto placeholder = kit::fixed(kit::column_box());
    placeholder.w_full()
        .h(gui::px(height))
        .items_center()
        .justify_center()
        .gap(design_px(6))
        .border(gui::px(1))
        .border_dashed()
        .border_color(theme_color(&ThemePalette::border, app))
        .rounded(design_px(6));
    placeholder.child(kit::new_icon(kit::IconName::ChartPie)
                          .with_color(theme_color(&ThemePalette::text_muted, app))
                          .size(design_px(16)));
    placeholder.child(gui::div()
                          .text_size(design_px(11))
                          .text_color(theme_color(&ThemePalette::text_muted, app))
                          .child(std::string("Balance history appears once P&L data arrives")));
    return gui::AnyElement(std::move(placeholder));
}

// The painter owns the inputs of one render: series, hover point and line colour. A mouse move
// therefore changes nothing on screen by itself; it stores the point in the view and notifies, and
// the next render builds new inputs. The handlers hold the view weakly, so the element tree does
// not keep it alive.
gui::AnyElement chart_area(
    BalanceChartInputs inputs, float height, gui::WeakEntity<AccountDetailsView> self, gui::App& app)
{
    // Has to come before the inputs are moved into the painter. The placeholder has no mouse
    // handlers, so no hover point is recorded while there is nothing to point at.
    if (inputs.series.points.empty())
        return chart_placeholder(height, app);
    auto painter = gui::canvas([](gui::Bounds, gui::Window&, gui::App&) {},
        [inputs = std::move(inputs)](gui::Bounds bounds, gui::Window& window, gui::App& app) {
            paint_balance_chart(bounds, inputs, window, app);
        });
    painter.size_full();

    auto area = gui::div();
    area.id("balance-chart")
        .relative()
        .w_full()
        .h(gui::px(height))
        .overflow_hidden()
        .on_mouse_move([self](gui::MouseMoveEvent const& event, gui::Window&, gui::App& app) {
            self.update(app, [&](AccountDetailsView& view, gui::Context<AccountDetailsView>& cx) {
                // Kept in the event's coordinates, not relative to the chart; the painter receives
                // the chart's bounds together with the point.
                view.chart_hover = gui::Point<float> { event.position.x, event.position.y };
                cx.notify();
            });
        })
        .on_hover([self](bool hovered, gui::Window&, gui::App& app) {
            // Only leaving matters here, because the move handler records the point once the mouse
            // is inside.
            if (hovered)
                return;
            self.update(app, [](AccountDetailsView& view, gui::Context<AccountDetailsView>& cx) {
                if (!view.chart_hover)
                    return;
                view.chart_hover.reset();
                cx.notify();
            });
        })
        .child(std::move(painter));
    return gui::AnyElement(std::move(area));
}

gui::AnyElement range_tabs(
    std::size_t selected, gui::WeakEntity<AccountDetailsView> self, gui::Window& window, gui::App& app)
{
    std::vector<std::string> labels;
    std::vector<TabRef> refs;
    for (std::size_t i = 0; i < account_ranges.size(); ++i) {
        labels.emplace_back(account_ranges[i].label);
        refs.push_back({ account_details_kind, std::string(range_action_ids[i]) });
    }
    auto strip = tab_strip(
        "account-range", labels, selected,
        [self](std::size_t index, gui::Window&, gui::App& app) {
            self.update(app, [index](AccountDetailsView& view, gui::Context<AccountDetailsView>& cx) {
                account_details_select_range(view, index, cx);
            });
        },
        refs, window, app);
    // In a narrow widget the tabs scroll sideways; the summary card hides its overflow, so tabs
    // past its edge could not be reached otherwise.
    auto scroller = gui::div();
    scroller.id("account-range-scroll").w_full().overflow_x_scroll().child(std::move(strip));
    return gui::AnyElement(std::move(scroller));
}

gui::AnyElement card(std::string title, std::vector<DetailRowText> rows, gui::App& app)
{
    auto body = kit::column_box();
    body.w_full();
    for (auto& row : rows)
        body.child(detail_row(std::move(row.label), std::move(row.value), row.tone, app));
    return gui::AnyElement(titled_card(std::move(title), gui::AnyElement(std::move(body)), app));
}

// The chart's height for what the widget and its summary card last measured.
float fitted_chart_px(SummaryMeasure measure, float rem)
{
    // Render and the measuring callbacks both call this, so the height drawn and the height
    // checked come from one formula. The measures are in pixels, hence the conversions. The three
    // spacings stand for the content's padding above the card, the space below it, and the gap
    // beside the chart, which card_rest leaves out.
    return balance_chart_px(measure, design_px(chart_full_height).to_pixels(rem),
        design_px(chart_least_height).to_pixels(rem), design_px(3 * content_spacing).to_pixels(rem));
}

// Keeps one of the widget's measures and asks for the frame that fits the chart to it when the
// chart drawn at `drawn` px no longer fits.
template<typename Keep>
void keep_summary_measure(
    gui::WeakEntity<AccountDetailsView> const& self, float drawn, gui::Window& window, gui::App& app, Keep keep)
{
    self.update(app, [&](AccountDetailsView& view, gui::Context<AccountDetailsView>& cx) {
        keep(view.summary_measure);
        // The measure is stored in any case; only the redraw depends on the difference. With a
        // chart drawn at 100 px, a fitting height of 100.4 asks for nothing and 101 asks for a
        // frame. The half pixel keeps rounding in the layout from causing redraws without end.
        if (std::abs(fitted_chart_px(view.summary_measure, window.rem_size()) - drawn) > 0.5F)
            cx.notify();
    });
}

} // namespace

gui::Entity<AccountDetailsView> new_account_details_view(
    gui::App& app, app::MarketDataSubscription subscription, AccountDetailsStores stores, core::Clock const& clock)
{
    return app.new_entity<AccountDetailsView>([&](gui::Context<AccountDetailsView>& cx) {
        AccountDetailsView view;
        view.stores = stores;
        view.quote_subscription = std::move(subscription);
        // Only the address is kept and every full render reads the time through it, so the
        // caller's clock must outlive the view.
        view.clock = &clock;
        auto notify = [](AccountDetailsView&, auto, gui::Context<AccountDetailsView>& cx) { cx.notify(); };
        view.store_observers.push_back(cx.observe(stores.balances, notify));
        view.store_observers.push_back(
            cx.observe(stores.positions, [](AccountDetailsView& view, auto, gui::Context<AccountDetailsView>& cx) {
                // A position may have opened or closed, so the wanted symbols and their stamps are
                // rebuilt before the redraw is requested.
                sync_position_quote_subscriptions(view, cx.app());
                cx.notify();
            }));
        view.store_observers.push_back(cx.observe(stores.pnl, notify));
        view.store_observers.push_back(
            cx.observe(stores.market, [](AccountDetailsView& view, auto, gui::Context<AccountDetailsView>& cx) {
                account_details_on_quotes(view, cx);
            }));
        // The observers report later changes; this call covers the positions already open when the
        // view is made. It needs the stores and the subscription set above.
        sync_position_quote_subscriptions(view, cx.app());
        return view;
    });
}

// Rebuilds the whole wish list from the open positions instead of adding and removing single
// symbols, so a closed position drops out by itself. With no positions an empty list is passed on.
void sync_position_quote_subscriptions(AccountDetailsView& view, gui::App& app)
{
    auto const open = app::positions_sorted(view.stores.positions.read(app));
    std::vector<app::MarketDataWish> entries;
    view.quote_symbols.clear();
    for (auto const& position : open) {
        entries.push_back({ .symbol = position.symbol,
            .is_option = position.is_option ? std::uint8_t(1) : std::uint8_t(0),
            .quotes = 1 });
        view.quote_symbols.push_back(position.symbol);
    }
    app::want_market_data(view.quote_subscription, std::move(entries));
    // The stamps must belong to the symbol list just built. If the old ones stayed, the next
    // market change would be compared with stamps of other symbols.
    view.quote_revisions = app::quote_stamps(view.stores.market.read(app), view.quote_symbols);
}

void account_details_on_quotes(AccountDetailsView& view, gui::Context<AccountDetailsView>& cx)
{
    auto stamps = app::quote_stamps(view.stores.market.read(cx.app()), view.quote_symbols);
    // The market store reports changes of any symbol. If A and B are held and C gets a quote, the
    // stamps of A and B are equal to the stored ones and no redraw follows.
    if (stamps == view.quote_revisions)
        return;
    view.quote_revisions = std::move(stamps);
    cx.notify();
}

void account_details_select_range(AccountDetailsView& view, std::size_t index, gui::Context<AccountDetailsView>& cx)
{
    // An index past the end selects the last range: with six ranges, 9 becomes 5. The range table
    // must not be empty, since its size less one would wrap around. Unlike the shortcut path, this
    // notifies even when the range was selected already.
    view.selected_range = std::min(index, account_ranges.size() - 1);
    cx.notify();
}

// Builds the tree from the stores with the sizes measured by earlier frames; the callbacks
// attached here then measure this frame and ask for another if the chart's height or the value's
// size no longer fits. A layout change thus settles over more than one frame.
gui::AnyElement AccountDetailsView::render(gui::Window& window, gui::Context<AccountDetailsView>& cx)
{
    auto& app = cx.app();
    auto scope = app::perf_scope_start(app::perf_name::account_details, app.clock());
    auto const& balance_store = stores.balances.read(app);
    if (!balance_store.balance)
        return loading_state(app);
    auto const balance = *balance_store.balance;
    // The market store changes with every quote of every symbol; the view follows the held
    // symbols' quotes itself (account_details_on_quotes), so no other quote redraws the window.
    auto const summary = account_summary(
        balance, stores.positions.read(app), stores.market.read_untracked(app), account_today(*clock));

    // The series follows the selected range, but the line's colour follows today's change, as the
    // badge does.
    BalanceChartInputs chart {
        account_chart_series(stores.pnl.read(app), selected_range, account_now(*clock)),
        chart_hover,
        chart_line_color(summary.day_change, app),
    };

    // The summary card stays whole in the height the widget shows: the chart is drawn lower where
    // the widget is short, and gives way whole where too little is left of it.
    float const chart_px = fitted_chart_px(summary_measure, window.rem_size());
    float const chart_gap = design_px(content_spacing).to_pixels(window.rem_size());
    auto summary_card = kit::column_box();
    summary_card.w_full()
        .p(design_px(14))
        .gap(design_px(content_spacing))
        .rounded(design_px(6))
        .border(gui::px(card_border))
        .border_color(theme_color(&ThemePalette::border, app))
        .bg(theme_color(&ThemePalette::surface, app))
        .overflow_hidden();
    summary_card.child(value_header(*this, summary, cx.entity_id(), window, app));
    // At zero the chart is left out rather than added with no height, because an empty child would
    // still take a gap in the column. The measurement below counts on this.
    if (chart_px > 0)
        summary_card.child(chart_area(std::move(chart), chart_px, cx.weak_entity(), app));
    summary_card.child(range_tabs(selected_range, cx.weak_entity(), window, app));
    // The card's height with its border, less the chart and its gap.
    summary_card.on_bounds(
        [self = cx.weak_entity(), chart_px, chart_gap](gui::Bounds inside, gui::Window& w, gui::App& a) {
            keep_summary_measure(self, chart_px, w, a, [&](SummaryMeasure& measure) {
                // The result must not depend on whether the chart is shown, or the chart would
                // come and go from frame to frame. With a 130 px chart and a 12 px gap, an inside
                // height of 298 gives 298 + 2 - 142 = 158; without the chart the inside height is
                // 156 and gives 156 + 2 = 158 again.
                measure.card_rest = inside.size.height + 2 * card_border - (chart_px > 0 ? chart_px + chart_gap : 0);
            });
        });

    auto cards = kit::row_box();
    cards.w_full().flex_wrap().items_start().gap(design_px(12));
    cards.child(card("Overview", overview_rows(balance, summary), app));
    cards.child(card("Trading P&L", trading_pnl_rows(summary), app));
    if (core::is_margin_account(balance))
        cards.child(card("Margin", margin_rows(balance), app));

    auto content = kit::fixed(kit::column_box());
    content.w_full().p(design_px(content_spacing)).gap(design_px(content_spacing));
    content.child(std::move(summary_card));
    content.child(std::move(cards));

    auto root = kit::column_box();
    // The tracked scroll handle is the one the scroll and page shortcuts move, and a page step is
    // the height of its viewport, so the element that scrolls must stay the one that tracks it.
    root.id("account-details")
        .size_full()
        .min_w(gui::px(0))
        .overflow_x_hidden()
        .overflow_y_scroll()
        .track_scroll(details_scroll)
        .bg(theme_color(&ThemePalette::surface, app))
        .on_bounds([self = cx.weak_entity(), chart_px](gui::Bounds inside, gui::Window& w, gui::App& a) {
            // Records the height the widget shows, not that of the scrolled content, so cards
            // wrapping onto more lines do not change the room counted for the chart.
            keep_summary_measure(
                self, chart_px, w, a, [&](SummaryMeasure& measure) { measure.shown = inside.size.height; });
        })
        .child(std::move(content));
    return gui::AnyElement(std::move(root));
}

} // namespace kovex::features
