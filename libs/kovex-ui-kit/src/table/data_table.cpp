// The data table's frame: the element tree of one render, the two row lists and the wheel.
#include <kovex/kit/table/data_table.h>

#include <kovex/kit/flex.h>
#include <kovex/kit/kit_stores.h>
#include <kovex/kit/prim/scroll/scroll_area.h>
#include <kovex/kit/prim/scroll/scrollbar.h>
#include <kovex/kit/prim/scroll/sideways_wheel.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/table/table_header.h>
#include <kovex/kit/table/table_rows.h>
#include <kovex/kit/table/table_totals.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/bounds_probe.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kovex::kit {

namespace {

// What one render computes once and every part of the tree reads.
struct TableFrame {
    TableLayout layout;
    // How many leading columns stay put sideways: columns 0 up to this one go to the frozen pane,
    // the others scroll. At 0 the frozen pane is left out of the tree.
    std::size_t frozen { 0 };
    float frozen_width { 0 };
    float scrolling_width { 0 };
    std::size_t row_count { 0 };
    bool totals { false };
    DensityMetrics metrics;
};

// One header cell per column from first up to, but not including, last. With 2 of 6 columns
// frozen, one call draws columns 0 and 1 and another 2 to 5, both from the same layout, so no
// column is drawn twice or skipped.
gui::Div header_row(TableFrame const& frame, std::size_t first, std::size_t last, gui::Entity<TableState> const& state,
    gui::Window& window, gui::App& app)
{
    auto row = header_row_box(app);
    for (std::size_t column = first; column < last; ++column)
        row.child(table_header_cell(column, frame.layout, state, window, app));
    return row;
}

// A box `width` px wide that never shrinks, and one that takes the rest and clips.
gui::Div fixed_width_box(float width)
{
    auto box = gui::div();
    box.w(gui::px(width)).flex_shrink_0();
    return box;
}

gui::Div rest_box()
{
    auto box = gui::div();
    // Without the zero minimum a flex item does not shrink below its content, and wide columns
    // would push the box past the table's edge instead of being clipped.
    box.flex_1().min_w(gui::px(0)).overflow_hidden();
    return box;
}

// The two halves of the totals row, built ahead of the tree and moved into it once. Both are empty
// when the table has no totals; the frozen half is also empty when no column is frozen.
struct Totals {
    std::optional<gui::AnyElement> frozen;
    std::optional<gui::AnyElement> scrolling;
};

// One body or frozen row per index of the list's range. Only the body list asks for the next
// page, once a frame, before its rows are built; the event reaches the owning view after the
// frame. The body rows place their actions by the width scrolled out of view on the right, read
// as they are built: a sideways scroll does not render the table again.
gui::UniformList row_list(gui::ElementId id, TableFrame const& frame, gui::ScrollHandle const& h_scroll, bool body,
    gui::Entity<TableState> const& state, gui::UniformListScrollHandle const& v_scroll)
{
    // The list calls this builder after render has returned, so the layout is copied in rather
    // than referenced from the local frame. The state is held weakly: a list left from an old tree
    // does not keep it alive.
    auto list = gui::uniform_list(std::move(id), frame.row_count,
        [weak = state.downgrade(), layout = frame.layout, h_scroll, body,
            asked_in_frame = std::make_shared<std::optional<std::uint64_t>>()](
            std::size_t first, std::size_t last, gui::Window& window, gui::App& app) {
            std::vector<gui::AnyElement> rows;
            auto const live = weak.upgrade();
            if (!live)
                return rows;
            float const hidden = body ? right_hidden_width(h_scroll) : 0.0F;
            live->update(app, [&](TableState& s, gui::Context<TableState>& cx) {
                // Empty until the first request, so that one passes. If the builder runs twice in
                // frame 57, the first run stores 57 and emits, and the second finds 57 and stays
                // quiet.
                if (body && near_end(*s.table, last) && *asked_in_frame != window.frame_count()) {
                    *asked_in_frame = window.frame_count();
                    cx.emit(TableEvent { table_event::EndReached {} });
                }
                rows.reserve(last - first);
                // The rows must come out in index order, one for each: a range of 20 to 32 gives
                // twelve elements, rows 20 to 31.
                for (auto row = first; row < last; ++row)
                    rows.push_back(body ? render_body_row(row, layout, hidden, s, weak, window, app)
                                        : render_frozen_row(row, layout, s, weak, window, app));
            });
            return rows;
        });
    // The body and the frozen list track the same handle, which keeps the two halves of a row
    // level as either one scrolls.
    list.flex_1().w_full().track_scroll(v_scroll);
    return list;
}

// Spans the rows only: it starts below the header and ends above the totals row, or at the bottom
// edge when there is none. It is placed absolutely, so it has to be a child of the table's
// relative root.
gui::AnyElement scrollbar_overlay(Scrollbar bar, TableFrame const& frame, float left)
{
    auto overlay = gui::div();
    overlay.absolute()
        .top(design_px(frame.metrics.header_height_px))
        .right(gui::px(0))
        .left(gui::px(left))
        .child(std::move(bar));
    if (frame.totals)
        overlay.bottom(design_px(frame.metrics.item_height_px));
    else
        overlay.bottom(gui::px(0));
    return gui::AnyElement(std::move(overlay));
}

gui::AnyElement empty_tree(
    TableFrame const& frame, Totals totals, gui::Entity<TableState> const& state, gui::Window& window, gui::App& app)
{
    auto message = state.update(
        app, [&](TableState& s, gui::Context<TableState>&) { return s.table->render_empty(window, app); });
    auto const columns = frame.layout.columns.size();
    auto tree = column_box();
    tree.size_full();
    // Split at the same column as in the table with rows, so the header reads alike before and
    // after the first rows arrive.
    if (frame.frozen > 0) {
        auto header = gui::div();
        header.flex()
            .flex_row()
            .w_full()
            .child(fixed_width_box(frame.frozen_width).child(header_row(frame, 0, frame.frozen, state, window, app)))
            .child(rest_box().child(header_row(frame, frame.frozen, columns, state, window, app)));
        tree.child(std::move(header));
    } else {
        tree.child(header_row(frame, 0, columns, state, window, app));
    }
    auto box = column_box();
    box.flex_1()
        .min_h(gui::px(0))
        .w_full()
        .items_center()
        .justify_center()
        .gap(gui::rems(0.25F))
        .p_x(gui::rems(1))
        .text_size(design_px(12))
        .text_color(theme_color(&ThemePalette::text_muted, app))
        .child(std::move(message));
    tree.child(std::move(box));
    if (frame.totals) {
        auto row = gui::div();
        row.flex().flex_row().w_full();
        // Added even when there is no frozen half, so that the scrolling totals start at the same
        // x as their columns.
        auto frozen_part = fixed_width_box(frame.frozen_width);
        if (totals.frozen)
            frozen_part.child(std::move(*totals.frozen));
        row.child(std::move(frozen_part));
        auto rest = rest_box();
        if (totals.scrolling)
            rest.child(std::move(*totals.scrolling));
        tree.child(std::move(row.child(std::move(rest))));
    }
    return gui::AnyElement(std::move(tree));
}

// The table's tree, its width recorded at each layout so that the next frame fits the columns
// to it.
gui::AnyElement fitted(gui::AnyElement tree, gui::Entity<TableState> const& state)
{
    return gui::AnyElement(
        gui::bounds_probe(std::move(tree), [weak = state.downgrade()](gui::Bounds bounds, gui::Window&, gui::App& app) {
            auto const live = weak.upgrade();
            if (!live)
                return;
            // Notifies only when store_fit_width returns true. A notify renders the table again,
            // which lays it out and calls this probe again, so doing it at every layout would
            // never settle.
            live->update(app, [&](TableState& s, gui::Context<TableState>& cx) {
                if (store_fit_width(s, bounds.size.width))
                    cx.notify();
            });
        }));
}

} // namespace

// The offset runs from 0 at the far left down to minus the maximum at the far right. With a
// maximum of 300 and an offset of -120, 180 px are still hidden on the right; at -300 none are. An
// offset outside that range is clamped, and a negative maximum counts as 0, which also keeps the
// clamp's bounds in order.
float right_hidden_width(gui::ScrollHandle const& h_scroll)
{
    float const most = std::max(0.0F, h_scroll.max_offset().width);
    float const offset = std::clamp(h_scroll.offset().x, -most, 0.0F);
    return most + offset;
}

// Works in a fixed order: the text scale goes into the state, the layout is taken from that state,
// the sizes follow from the layout, and then either the empty tree or the panes are built. Both
// results pass through fitted, so the width is recorded for a table without rows too.
gui::AnyElement DataTable::render(gui::Window& window, gui::Context<DataTable>& cx)
{
    auto& app = cx.app();
    TableFrame frame;
    // The columns grow with the text; a canvas window's zoom comes in as the width scale.
    state.update(app, [&](TableState& s, gui::Context<TableState>&) { s.text_scale = kit_font_scale(app); });
    {
        // A reference into the state; the block ends its use before the state is updated again for
        // the totals.
        auto const& s = state.read(app);
        frame.layout = column_layout(s);
        frame.row_count = s.table->row_count();
        frame.totals = s.table->has_totals();
    }
    frame.frozen = frozen_count(frame.layout);
    frame.frozen_width = frozen_width(frame.layout);
    // With 900 px of columns of which 240 are frozen, 660 are left to scroll. The body list and
    // the column around it take this as their minimum width.
    frame.scrolling_width = frame.layout.total_width - frame.frozen_width;
    frame.metrics = density_metrics(app);
    auto const columns = frame.layout.columns.size();

    Totals totals;
    // Built before the check for rows, because the empty tree shows the totals as well.
    if (frame.totals) {
        state.update(app, [&](TableState& s, gui::Context<TableState>&) {
            if (frame.frozen > 0)
                totals.frozen = render_totals_frozen_part(frame.layout, s, state.id(), window, app);
            totals.scrolling = render_totals_scrolling_part(frame.layout, s, state.id(), window, app);
        });
    }
    if (frame.row_count == 0) {
        auto tree = gui::div();
        tree.relative().size_full().child(empty_tree(frame, std::move(totals), state, window, app));
        return fitted(gui::AnyElement(std::move(tree)), state);
    }

    auto body = row_list("table-rows", frame, h_scroll, true, state, v_scroll);
    // Holds the rows at the full width of their columns, so a narrow window makes them overflow
    // and scroll instead of squeezing them.
    body.min_w(gui::px(frame.scrolling_width));

    // Header, rows and totals share this one column inside the scrolled area, so a sideways scroll
    // moves them together and the cells stay under their headers.
    auto scrolling_column = column_box();
    scrolling_column.h_full()
        .w_full()
        .min_w(gui::px(frame.scrolling_width))
        .child(header_row(frame, frame.frozen, columns, state, window, app))
        .child(std::move(body));
    if (totals.scrolling)
        scrolling_column.child(std::move(*totals.scrolling));

    auto h_scroll_area = gui::div();
    h_scroll_area.id("table-h-scroll")
        .size_full()
        .overflow_hidden()
        .track_scroll(h_scroll)
        .scroll_wheel_by_listeners()
        .child(std::move(scrolling_column));

    // The wheel region is a sibling of the scrolled area, not a child of it, and so does not move
    // away with the columns.
    auto wrap = gui::div();
    wrap.id("table-h-scroll-wrap")
        .relative()
        .flex_1()
        .min_h(gui::px(0))
        .w_full()
        .child(std::move(h_scroll_area))
        .child(horizontal_wheel_region(h_scroll));

    // One bar is enough for both lists, since they share this handle.
    auto v_bar = scroll_binding_for_uniform_list(v_scroll);
    v_bar.id = "table-v-scrollbar";
    v_bar.axes = ScrollbarAxes::Vertical;
    auto h_bar = scroll_binding_for_scroll_handle(h_scroll);
    h_bar.id = "table-h-scrollbar";
    h_bar.axes = ScrollbarAxes::Horizontal;
    // Columns out of view are found by their bar: it stays drawn while there are any, where the
    // vertical one shows only while the rows scroll.
    h_bar.always_visible = true;

    auto root = gui::div();
    // The lists scroll by the wheel over their rows; vertical movement over the header or the
    // totals row scrolls them too.
    root.relative().size_full().on_scroll_wheel(one_axis_wheel(v_scroll.scroll(), ScrollbarAxis::Vertical));
    if (frame.frozen > 0) {
        auto frozen_column = column_box();
        frozen_column.w(gui::px(frame.frozen_width))
            .h_full()
            .flex_shrink_0()
            .overflow_hidden()
            .border_r(gui::px(1))
            .border_color(theme_color(&ThemePalette::border, app))
            .child(header_row(frame, 0, frame.frozen, state, window, app))
            .child(row_list("frozen-rows", frame, h_scroll, false, state, v_scroll));
        if (totals.frozen)
            frozen_column.child(std::move(*totals.frozen));
        // Has a wheel region of its own on the same handle, so a sideways wheel over the frozen
        // columns moves the scrolling ones.
        auto frozen_pane = gui::div();
        frozen_pane.id("table-frozen")
            .relative()
            .w(gui::px(frame.frozen_width))
            .h_full()
            .flex_shrink_0()
            .child(std::move(frozen_column))
            .child(horizontal_wheel_region(h_scroll));
        auto rest = column_box();
        // The zero minimum width lets this pane be narrower than its columns; otherwise it would
        // widen to fit them and nothing would be left to scroll.
        rest.flex_1().min_w(gui::px(0)).min_h(gui::px(0)).h_full().child(std::move(wrap));
        auto panes = gui::div();
        panes.flex().flex_row().size_full().child(std::move(frozen_pane)).child(std::move(rest));
        root.child(std::move(panes));
    } else {
        root.child(column_box().size_full().child(std::move(wrap)));
    }
    // Added last, so the bars are drawn above the panes. The horizontal one starts after the
    // frozen columns, as only the others move.
    root.child(scrollbar_overlay(std::move(v_bar), frame, 0))
        .child(scrollbar_overlay(std::move(h_bar), frame, frame.frozen_width));
    return fitted(gui::AnyElement(std::move(root)), state);
}

// The view renders again whenever the state notifies. The subscription is kept in the table, so
// the observation lasts as long as the view; the scroll handles are members too, which keeps the
// scroll position from one render to the next.
gui::Entity<DataTable> new_data_table(gui::Entity<TableState> state, gui::App& app)
{
    return app.new_entity<DataTable>([&](gui::Context<DataTable>& cx) {
        DataTable table { state, {}, {}, {} };
        table.state_subscription = cx.observe(
            state, [](DataTable&, gui::Entity<TableState> const&, gui::Context<DataTable>& inner) { inner.notify(); });
        return table;
    });
}

} // namespace kovex::kit
