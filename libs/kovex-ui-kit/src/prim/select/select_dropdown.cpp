// The dropdown: the root with the select's keys, the trigger with its label, chevron, bounds
// probe and focus ring, and the open list as a deferred overlay anchored under the trigger with
// its search row, rows or empty state, entrance and outside-press dismissal.
#include <kovex/kit/prim/select/select_dropdown.h>

#include <kovex/kit/flex.h>
#include <kovex/kit/prim/animation_steps.h>
#include <kovex/kit/prim/motion.h>
#include <kovex/kit/prim/painted_bounds.h>
#include <kovex/kit/prim/scroll/scroll_area.h>
#include <kovex/kit/prim/scroll/scrollbar.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/anchored.h>
#include <gui/elements/canvas.h>
#include <gui/elements/deferred.h>
#include <gui/elements/svg.h>
#include <gui/elements/uniform_list.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace kovex::kit {

namespace {

// Text size and row paddings, in rems, by the select's size.
struct SelectMetrics {
    float font;
    float item_padding_x;
    float item_padding_y;
};

constexpr std::array<SelectMetrics, 4> select_metrics { {
    { 0.75f, 0.5f, 0.125f },
    { 0.875f, 0.5f, 0.125f },
    { 0.875f, 0.75f, 0.25f },
    { 1.0f, 0.75f, 0.5f },
} };

constexpr gui::Pixels corner_radius = 6;
constexpr gui::Pixels panel_border = 1;
// The open list stays this far inside the window.
constexpr gui::Pixels window_margin = 8;

SelectMetrics const& metrics_of(ControlSize size)
{
    return select_metrics[static_cast<std::size_t>(size)];
}

gui::Svg icon(char const* path, gui::AbsoluteLength size, gui::Hsla color)
{
    return gui::svg().path(path).size(size).text_color(color);
}

// Text that is cut at its box's edge rather than wrapped.
gui::Div single_line(gui::Div box)
{
    box.min_w(gui::px(0)).overflow_hidden().whitespace_nowrap();
    return box;
}

gui::Div trigger_label(SelectState const& select, gui::App& app)
{
    auto label = single_line(gui::div());
    label.w_full().text_ellipsis();
    auto const muted = theme_color(&ThemePalette::text_muted, app);
    if (select.selected && *select.selected < select.items.size()) {
        label.child(select.items[*select.selected]);
        if (select.config.disabled)
            label.text_color(muted);
    } else {
        label.child(select.config.placeholder.value_or("Select\u2026")).text_color(muted);
    }
    return label;
}

gui::Div trigger_of(SelectState const& select, gui::WeakEntity<SelectState> const& weak, gui::App& app)
{
    auto const& config = select.config;
    auto trigger = gui::div();
    trigger.id("prim-select-trigger")
        .relative()
        .flex()
        .flex_row()
        .items_center()
        .justify_between()
        .border(gui::px(1))
        .border_color(gui::transparent_black());
    if (config.bordered) {
        auto const input_border = theme_color(&ThemePalette::input_border, app);
        trigger.text_color(theme_color(&ThemePalette::text, app))
            .border_color(input_border)
            .rounded(gui::px(corner_radius));
        if (config.disabled) {
            trigger.bg(input_border.opacity(0.8f))
                .text_color(theme_color(&ThemePalette::text_muted, app))
                .opacity(0.5f);
        } else {
            trigger.bg(theme_color(&ThemePalette::elevated, app))
                .shadow({ gui::BoxShadow { gui::black().opacity(0.05f), { 0, 1 }, 2, 0 } });
        }
    }
    trigger.overflow_hidden().text_size(gui::rems(metrics_of(config.size).font)).p_x(gui::rems(0.75f)).h(gui::rems(2));
    trigger.refine_style(config.style);
    // Also while open: a press on the trigger closes the list from outside, and the click it
    // completes must reach the handler to use up the dismissal record rather than leave it to
    // swallow the next click.
    if (!config.disabled) {
        trigger.on_click([weak](gui::ClickEvent const&, gui::Window& window, gui::App& app) {
            weak.update(app,
                [&](SelectState& state, gui::Context<SelectState>& cx) { select_trigger_click(state, window, cx); });
        });
        if (!select.open)
            trigger.cursor(gui::CursorStyle::PointingHand);
    }

    auto content = row_box();
    content.w_full()
        .justify_between()
        .gap(gui::rems(0.25f))
        .child(trigger_label(select, app))
        .child(icon("icons/chevron-down.svg", gui::rems(0.75f), theme_color(&ThemePalette::text_muted, app)));
    trigger.child(std::move(content));

    // A trigger that moves while its list is open draws again, so that the list follows it.
    auto probe = gui::canvas(
        [cell = select.trigger_bounds, open = select.open](gui::Bounds bounds, gui::Window& window, gui::App&) {
            if (open && *cell != bounds)
                window.refresh();
            store_trigger_bounds(cell, bounds);
        },
        [](gui::Bounds, gui::Window&, gui::App&) {});
    probe.absolute().top(gui::px(0)).left(gui::px(0)).w(gui::relative(1)).h(gui::relative(1));
    trigger.child(std::move(probe));
    return trigger;
}

gui::Div search_row(SelectState const& select, gui::App& app)
{
    auto const& config = select.config;
    auto const muted = theme_color(&ThemePalette::text_muted, app);
    auto text = single_line(gui::div());
    text.flex_1();
    if (select.query.empty())
        text.child(config.search_placeholder.value_or("Search\u2026")).text_color(muted);
    else
        text.child(select.query);
    auto row = row_box();
    row.gap(gui::rems(0.25f))
        .p_x(gui::rems(0.75f))
        .p_y(gui::rems(0.5f))
        .border_b(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .text_size(gui::rems(metrics_of(config.size).font))
        .child(icon("icons/search.svg", gui::rems(0.75f), muted))
        .child(std::move(text));
    return row;
}

gui::Div empty_state(gui::App& app)
{
    auto empty = row_box();
    empty.justify_center()
        .pt(gui::rems(1.5f))
        .pb(gui::rems(1.5f))
        .child(icon("icons/inbox.svg", gui::px(28), theme_color(&ThemePalette::text_muted, app).opacity(0.6f)));
    return empty;
}

gui::AnyElement item_list(SelectState const& select, gui::WeakEntity<SelectState> const& weak, gui::App& app)
{
    auto visible = std::make_shared<std::vector<std::size_t> const>(select_visible_indices(select));
    auto const max_height = select.config.menu_max_height;
    if (visible->empty()) {
        auto list = column_box();
        list.id("prim-select-list").w_full().max_h(max_height).overflow_y_scroll().child(empty_state(app));
        return gui::AnyElement(std::move(list));
    }
    auto const count = visible->size();
    auto list = gui::uniform_list("prim-select-list", count,
        [visible = std::move(visible), weak, size = select.config.size](
            std::size_t first, std::size_t last, gui::Window&, gui::App& app) {
            std::vector<gui::AnyElement> rows;
            auto const state = weak.upgrade();
            if (!state)
                return rows;
            auto const& shown = state->read(app);
            for (auto i = first; i < last; ++i) {
                // A tree the view cache kept may outlive a change of the items.
                if ((*visible)[i] < shown.items.size())
                    rows.emplace_back(select_item_row((*visible)[i], shown, weak, size, app));
            }
            return rows;
        });
    list.w_full().max_h(max_height).track_scroll(select.scroll_handle);
    // A list longer than the panel keeps its bar drawn, to show that it scrolls.
    auto bar = scroll_binding_for_uniform_list(select.scroll_handle);
    bar.id = "prim-select-scrollbar";
    bar.axes = ScrollbarAxes::Vertical;
    bar.always_visible = true;
    auto box = gui::div();
    box.relative().w_full().child(std::move(list)).child(scrollbar_layer(std::move(bar)));
    return gui::AnyElement(std::move(box));
}

gui::Div panel_of(SelectState const& select, gui::WeakEntity<SelectState> const& weak, gui::App& app)
{
    auto panel = column_box();
    // The outer container keeps the pointer from what lies beneath: a panel that did would hide
    // it from the outer container too, whose press-outside listener would then hear presses on
    // the rows.
    panel.relative()
        .mt(gui::rems(0.375f))
        .bg(theme_color(&ThemePalette::surface, app))
        .border(gui::px(panel_border))
        .border_color(theme_color(&ThemePalette::border, app))
        .rounded(gui::px(corner_radius))
        .shadow(popover_shadows(gui::black().opacity(0.1f)))
        .overflow_hidden();
    if (select.searchable)
        panel.child(search_row(select, app));
    panel.child(item_list(select, weak, app));
    return panel;
}

// The open list, laid out right under the trigger and drawn above the window's content.
gui::AnyElement overlay_of(SelectState const& select, gui::WeakEntity<SelectState> const& weak, gui::App& app)
{
    auto const width = select.config.menu_width.value_or(gui::px(select.trigger_bounds->size.width + 2));
    auto settled = std::make_shared<std::optional<gui::Bounds>>();
    // After the panel's own layer has found where the panel comes to rest; that layer lies
    // inside the panel's border.
    auto recorder = gui::canvas(
        [settled, key = select.menu_key](gui::Bounds, gui::Window& window, gui::App&) {
            if (!*settled)
                return;
            auto rest = **settled;
            rest.origin = { rest.origin.x - panel_border, rest.origin.y - panel_border };
            rest.size = { rest.size.width + 2 * panel_border, rest.size.height + 2 * panel_border };
            record_menu_bounds(key, window, rest);
        },
        [](gui::Bounds, gui::Window&, gui::App&) {});
    recorder.absolute().top(gui::px(0)).left(gui::px(0)).size(gui::px(0));

    auto outer = gui::div();
    outer.occlude()
        .w(width)
        .child(animated_with_id(panel_of(select, weak, app), "select-menu", 0, 0, settled))
        .child(std::move(recorder))
        .on_mouse_down_out([weak](gui::MouseDownEvent const&, gui::Window&, gui::App& app) {
            weak.update(app,
                [](SelectState& state, gui::Context<SelectState>& cx) { select_dismiss_on_outside_press(state, cx); });
        });
    auto anchored = gui::anchored();
    anchored.anchor(gui::Corner::TopLeft).snap_to_window_with_margin(window_margin).child(std::move(outer));
    return gui::AnyElement(gui::deferred(gui::AnyElement(std::move(anchored))).with_priority(1));
}

} // namespace

Select::Select(gui::Entity<SelectState> bound)
    : state(std::move(bound))
{
}

Select new_select(gui::Entity<SelectState> state)
{
    return Select(std::move(state));
}

Select select_size(Select select, ControlSize size)
{
    select.config.size = field_text_size(size);
    apply_control_size(select, size);
    return select;
}

gui::AnyElement Select::into_element(gui::Window&, gui::App& app) &&
{
    state.update(app, [this](SelectState& select, gui::Context<SelectState>& cx) {
        select.config = config;
        if (config.disabled)
            select_set_open(select, false, cx);
    });
    auto root = gui::div();
    root.id(gui::ElementId("prim-select", state.id())).key_context("PrimSelect");
    if (!config.disabled) {
        auto focus = state.read(app).focus_handle;
        focus.tab_stop(true);
        root.track_focus(std::move(focus));
    }
    register_select_handlers(root, state);
    root.w_full().h_full().child(gui::AnyView(state));
    return gui::AnyElement(std::move(root));
}

gui::Div select_item_row(
    std::size_t index, SelectState const& select, gui::WeakEntity<SelectState> handle, ControlSize size, gui::App& app)
{
    auto const& metrics = metrics_of(size);
    auto const text = theme_color(&ThemePalette::text, app);
    auto row = row_box();
    row.id(gui::ElementId("prim-select-item", index))
        .flex_none()
        .w_full()
        .gap_x(gui::rems(0.25f))
        .justify_between()
        .p_x(gui::rems(metrics.item_padding_x))
        .p_y(gui::rems(metrics.item_padding_y))
        .text_size(gui::rems(metrics.font))
        .text_color(text)
        .cursor(gui::CursorStyle::PointingHand)
        .on_click([handle = std::move(handle), index](gui::ClickEvent const&, gui::Window& window, gui::App& app) {
            window.stop_propagation();
            handle.update(app,
                [&](SelectState& state, gui::Context<SelectState>& cx) { select_commit(state, index, window, cx); });
        });
    if (select.highlighted == index)
        row.bg(theme_color(&ThemePalette::hover_bg, app));
    else
        row = hover_fill_faint(std::move(row), app);

    auto label = single_line(gui::div());
    label.flex_1().child(select.items[index]);
    // Every row keeps the mark's place, so that the labels end alike.
    auto check = gui::div();
    check.flex_none().size(gui::rems(0.75f));
    if (select.selected == index)
        check.child(icon("icons/check.svg", gui::rems(0.75f), text));
    row.child(std::move(label)).child(std::move(check));
    return row;
}

gui::AnyElement SelectState::render(gui::Window& window, gui::Context<SelectState>& cx)
{
    gui::App& app = cx.app();
    auto const weak = cx.weak_entity();
    bool const active = open || (!config.disabled && window.focused() == focus_handle.id());
    auto trigger = trigger_of(*this, weak, app);
    // The border the trigger rests with once its style is complete.
    auto const rest_border = trigger.style().border_color.value_or(gui::transparent_black());
    auto root = gui::div();
    root.block().relative().w_full().h_full().child(spring_animated(
        std::move(trigger), "trigger-ring", hover_spring, active, [rest_border, &app](gui::Div element, float value) {
            return trigger_ring_step(std::move(element), value, rest_border, app);
        }));
    if (open)
        root.child(overlay_of(*this, weak, app));
    return gui::AnyElement(std::move(root));
}

} // namespace kovex::kit
