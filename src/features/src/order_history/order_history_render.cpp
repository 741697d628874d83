// The order blotter's frame: the tab strip, the history's paging state and date range, and the
// table below.
#include <kovex/features/order_history/order_history_view.h>

#include <kovex/app/perf/perf_names.h>
#include <kovex/app/perf/perf_scope.h>
#include <kovex/app/shortcuts/shortcut_catalog.h>
#include <kovex/features/shared/shared_rows.h>
#include <kovex/features/shared/view_cache_switch.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/spinner.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <array>

namespace kovex::features::order_history {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

namespace {

// Builds the picker's quick ranges, ending today. render calls it anew each time the History tab
// is drawn, so the ranges move along with the local date.
std::vector<kit::DatePreset> range_presets(core::Clock const& clock)
{
    auto const today = kit::local_today(clock);
    std::vector<kit::DatePreset> presets;
    for (int const days : { 7, 30, 90 }) {
        // Going through sys_days makes the subtraction cross months properly: 7 days before 3
        // March 2025 is 24 February 2025.
        auto const from = std::chrono::year_month_day(std::chrono::sys_days(today) - std::chrono::days(days));
        presets.push_back({ "Last " + std::to_string(days) + " Days", kit::date_range(from, today) });
    }
    return presets;
}

// Shows one of three things beside the date range: a failure with a Retry button, a spinner while
// a further page loads, or an empty box, so the caller can add the result without a check. The
// first page's loading is not shown here; the table's own status tells of it.
gui::AnyElement paging_state(app::OrderHistoryStore const& store, gui::WeakEntity<OrderHistoryView> const& self,
    gui::Window& window, gui::App& app)
{
    // Failures of the first page and of a later page look alike here. retry_order_history decides
    // from the store which of the two to ask for again.
    if (store.error || store.more_error) {
        auto retry = kit::on_click(
            kit::button_size(kit::button_label(kit::new_button("order-history-retry"), "Retry"), kit::ControlSize::Sm),
            [self](gui::ClickEvent const&, gui::Window&, gui::App& a) {
                self.update(
                    a, [](OrderHistoryView& v, gui::Context<OrderHistoryView>& cx) { retry_order_history(v, cx); });
            });
        auto row = kit::fixed(kit::row_box());
        row.items_center()
            .gap(design_px(6))
            .text_size(design_px(11))
            .text_color(theme_color(&ThemePalette::down, app))
            .child(std::string("Couldn't load orders"))
            .child(std::move(retry).into_element(window, app));
        return gui::AnyElement(std::move(row));
    }
    if (store.loading_more) {
        auto const muted = theme_color(&ThemePalette::text_muted, app);
        auto row = kit::fixed(kit::row_box());
        row.items_center()
            .gap(design_px(6))
            .text_size(design_px(11))
            .text_color(muted)
            .child(kit::Spinner { muted }.into_element())
            .child(std::string("Loading more\u2026"));
        return gui::AnyElement(std::move(row));
    }
    return gui::AnyElement(gui::div());
}

} // namespace

// Brings the rows up to date before drawing anything, then builds the tab strip, the History tab's
// controls and the table below. It can change state on the way: the flush may rebuild rows, and
// the Recent tab may start waiting for the orders snapshot.
gui::AnyElement OrderHistoryView::render(gui::Window& window, gui::Context<OrderHistoryView>& cx)
{
    auto& app = cx.app();
    // Held until the end of render, so the measured time covers the flush as well as the building.
    auto scope = app::perf_scope_start(app::perf_name::order_history, app.clock());
    // Store notices of this frame fold into this one rebuild.
    flush_order_history_rows(*this, cx);
    // The live orders shown loading are waited for from now, at most the time limit.
    if (tab == OrderHistoryTab::Recent) {
        auto const& orders = stores.orders.read(app);
        // Checking both flags keeps redraws from starting the wait again while one is running or
        // after the snapshot has come.
        if (!orders.snapshot_received && !orders.snapshot_awaited)
            stores.orders.update(app,
                [](app::OrdersStore& s, gui::Context<app::OrdersStore>& scx) { app::await_orders_snapshot(s, scx); });
    }

    // The order must match the values of OrderHistoryTab: the tab is cast to an index to mark the
    // active label, and a clicked index is cast back to a tab. The shortcut references below
    // follow the same order.
    std::array<std::string, 2> const labels { "Recent", "History" };
    auto const kind = static_cast<std::uint8_t>(app::ShortcutScope::OrderHistory);
    std::array<TabRef, 2> const refs { TabRef { kind, "show_recent_tab" }, TabRef { kind, "show_history_tab" } };
    // Weak, because the tab and retry handlers outlive this call and must not own the view.
    auto self = cx.weak_entity();
    auto tabs = tab_strip(
        gui::ElementId("order-blotter-tabs"), labels, static_cast<std::size_t>(tab),
        [self](std::size_t index, gui::Window&, gui::App& a) {
            self.update(a, [&](OrderHistoryView& v, gui::Context<OrderHistoryView>& vcx) {
                set_order_history_tab(v, static_cast<OrderHistoryTab>(index), vcx);
            });
        },
        refs, window, app);

    auto header = kit::fixed(kit::row_box());
    header.w_full()
        .min_w(design_px(0))
        .items_end()
        .gap(design_px(8))
        .border_b(design_px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .child(std::move(tabs))
        .child(kit::filling(gui::div()));
    // The picker exists on the History tab alone, which is why open_order_history_date_range waits
    // a frame longer when it comes from Recent.
    if (tab == OrderHistoryTab::History) {
        auto const& store = stores.history.read(app);
        auto picker = kit::date_picker_presets(kit::new_date_picker(date_picker), range_presets(*clock));
        picker.w_full().h(design_px(24));
        auto range_box = gui::div();
        // The range box prefers 236 and may shrink to 176 in a narrow panel, while the paging text
        // beside it is clipped by the surrounding box.
        range_box.w(design_px(236))
            .min_w(design_px(176))
            .flex_shrink()
            .child(std::move(picker).into_element(window, app));
        auto controls = kit::row_box();
        controls.min_w(design_px(0))
            .flex_shrink()
            .overflow_hidden()
            .items_center()
            .gap(design_px(8))
            .p_y(design_px(4))
            .pr(design_px(8))
            .child(paging_state(store, self, window, app))
            .child(std::move(range_box));
        header.child(std::move(controls));
    }

    auto body = kit::filling(gui::div());
    // A minimum height of zero lets the body become shorter than its content, so the table scrolls
    // inside it instead of stretching the panel.
    body.relative().min_h(design_px(0)).w_full().child(cached_view(gui::AnyView(table)));

    auto root = kit::column_box();
    root.id("order-history")
        .size_full()
        .min_w(design_px(0))
        .overflow_hidden()
        .bg(theme_color(&ThemePalette::surface, app))
        .child(std::move(header))
        .child(std::move(body));
    return gui::AnyElement(std::move(root));
}

} // namespace kovex::features::order_history
