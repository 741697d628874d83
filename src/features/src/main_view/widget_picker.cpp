// The widget picker's state on the main view and the adding of the chosen kind.
#include <kovex/features/main_view/widget_picker.h>

#include <kovex/features/main_view/chart_sync_limit.h>
#include <kovex/features/main_view/widget_picker_catalogue.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/painted_bounds.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <variant>

namespace kovex::features {

namespace {

// The low two bits of a menu key name the kind of menu; the picker's is 3.
constexpr std::uint64_t picker_key_tag = 3;

// Enter adds the highlighted kind, since no kind is named here, and shift turns it into placing
// with the mouse. A change of text puts the highlight back on the first row, because the list is
// ranked anew and the old index would point at another kind.
void on_widget_picker_input(MainView& view, kit::InputEvent const& event, WidgetPickerActions const& actions,
    gui::Window& window, gui::Context<MainView>& cx)
{
    if (auto const* enter = std::get_if<kit::input_event::PressEnter>(&event)) {
        add_widget_from_picker(
            view, std::nullopt, enter->shift ? PlaceWithMouse::Yes : PlaceWithMouse::No, actions, window, cx);
    } else if (std::holds_alternative<kit::input_event::Change>(event) && view.widget_picker) {
        view.widget_picker->highlight = 0;
        cx.notify();
    }
}

// Builds the text input, subscribes to it and stores both in the view's picker state. Callers
// check first that a picker may open.
void open_widget_picker(
    MainView& view, WidgetPickerActions const& actions, gui::Window& window, gui::Context<MainView>& cx)
{
    // An empty placement is handed over first, so that a pending one does not stay on while the
    // picker is open.
    if (actions.set_placement)
        actions.set_placement(view, std::nullopt, window, cx);
    auto input = cx.new_entity<kit::InputState>([&](gui::Context<kit::InputState>& icx) {
        return kit::with_input_placeholder(kit::new_input_state(window, icx), std::string(widget_picker_placeholder));
    });
    // The actions are copied into the handler, because it runs long after the caller's reference
    // is gone.
    auto events = cx.subscribe_in(input, window,
        [actions](MainView& v, gui::Entity<kit::InputState>, kit::InputEvent const& event, gui::Window& w,
            gui::Context<MainView>& vcx) { on_widget_picker_input(v, event, actions, w, vcx); });
    kit::focus_input(input.read(cx.app()), window);
    // Input and subscription are kept together, so emptying the picker state lets go of both at
    // once.
    view.widget_picker = WidgetPicker { std::move(input), std::move(events), 0 };
    cx.notify();
}

// Steps the highlight by `delta` rows among those offered now, wrapping at both ends.
void step_highlight(MainView& view, std::int32_t delta, gui::Context<MainView>& cx)
{
    if (!view.widget_picker)
        return;
    auto const rows = static_cast<std::int32_t>(widget_picker_matches(view, cx.app()).size());
    // Also keeps the modulo below from dividing by zero.
    if (rows == 0)
        return;
    auto const from = static_cast<std::int32_t>(
        std::min<std::size_t>(view.widget_picker->highlight, std::numeric_limits<std::int32_t>::max()));
    // Adding rows after the first modulo brings a negative remainder back into range. With 5 rows,
    // stepping up from 0 gives ((-1 % 5) + 5) % 5 = 4, and stepping down from 4 gives 0.
    view.widget_picker->highlight = static_cast<std::size_t>((((from + delta) % rows) + rows) % rows);
    cx.notify();
}

} // namespace

// The panel records its bounds under this key and closing removes them under it, so both must
// build it here.
std::uint64_t widget_picker_bounds_key(gui::EntityId main_view)
{
    return kit::entity_menu_key(main_view) | picker_key_tag;
}

void toggle_widget_picker(
    MainView& view, WidgetPickerActions const& actions, gui::Window& window, gui::Context<MainView>& cx)
{
    // A press on the opening control also counts as a press outside the picker and has closed it
    // by now. Without this check the same click would open it again.
    if (kit::menu_just_dismissed(widget_picker_menu_id, cx))
        return;
    if (view.widget_picker) {
        close_widget_picker(view, cx);
        return;
    }
    // These conditions hold back only the opening. An open picker was dealt with above and closes
    // in whatever mode the view is.
    if (view.mode != core::WorkspaceMode::Canvas || view.maximized_chart || view.web_views_hidden)
        return;
    open_widget_picker(view, actions, window, cx);
}

void close_widget_picker(MainView& view, gui::Context<MainView>& cx)
{
    // Empties the state and reports in one step whether a picker was open, so closing twice is
    // harmless and the clean-up runs once.
    if (!std::exchange(view.widget_picker, std::nullopt))
        return;
    kit::remove_bounds(widget_picker_bounds_key(cx.entity_id()));
    view.focus_dirty = true;
    cx.notify();
}

// Records the dismissal for the toggle to find, then closes as usual.
void close_widget_picker_outside(MainView& view, gui::Context<MainView>& cx)
{
    kit::record_menu_dismissal(widget_picker_menu_id, cx);
    close_widget_picker(view, cx);
}

// Ranks afresh from the input's current text on each call. Stepping, Enter and the panel all use
// this list, which keeps row numbers in agreement.
std::vector<core::PanelKind> widget_picker_matches(MainView const& view, gui::App& app)
{
    if (!view.widget_picker)
        return {};
    return rank_widget_kinds(*kit::input_text(view.widget_picker->input.read(app)));
}

// Pulls a highlight left past the end back to the last row: 7 among 3 rows becomes 2. With no rows
// it gives 0, which is then no valid index.
std::size_t widget_picker_shown_row(std::size_t highlight, std::size_t rows)
{
    return rows == 0 ? 0 : std::min(highlight, rows - 1);
}

void widget_picker_select_prev(MainView& view, gui::Context<MainView>& cx)
{
    step_highlight(view, -1, cx);
}

void widget_picker_select_next(MainView& view, gui::Context<MainView>& cx)
{
    step_highlight(view, 1, cx);
}

void add_widget_from_picker(MainView& view, std::optional<core::PanelKind> kind, PlaceWithMouse with_mouse,
    WidgetPickerActions const& actions, gui::Window& window, gui::Context<MainView>& cx)
{
    if (!view.widget_picker)
        return;
    if (!kind) {
        auto const matches = widget_picker_matches(view, cx.app());
        if (matches.empty())
            return;
        kind = matches[widget_picker_shown_row(view.widget_picker->highlight, matches.size())];
    }
    // The kind had to be settled before this, since closing drops the input from which the matches
    // are read.
    close_widget_picker(view, cx);
    // The kind is only handed on here; the chart warning and the search for a free spot belong to
    // direct placing.
    if (with_mouse == PlaceWithMouse::Yes) {
        if (actions.set_placement)
            actions.set_placement(view, *kind, window, cx);
        cx.notify();
        return;
    }
    // Counted before the window is placed, so the new chart is not in the number. When no warning
    // comes back, an earlier one stays.
    if (*kind == core::PanelKind::Chart)
        if (auto warning = chart_added_warning(count_chart_widgets(view.dock, view.canvas)))
            view.sync_warning = std::move(warning);
    auto const viewport = actions.viewport ? actions.viewport(view) : std::nullopt;
    auto const placement = widget_picker_placement(view.canvas, *kind, main_view_font_scale(view), viewport);
    if (actions.place_window)
        actions.place_window(view, placement, window, cx);
    cx.notify();
}

WidgetPlacement widget_picker_placement(
    core::CanvasLayout const& canvas, core::PanelKind kind, float font_scale, std::optional<core::CanvasArea> viewport)
{
    // The size comes first, because the free spot is searched for a window of just that size
    // within the visible part of the canvas.
    auto const size = core::new_window_size(kind, font_scale);
    auto const visible = core::canvas_visible_rect(canvas, viewport);
    return WidgetPlacement { kind, core::find_free_canvas_spot(canvas, visible, size), size };
}

} // namespace kovex::features
