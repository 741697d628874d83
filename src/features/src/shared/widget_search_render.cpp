// The widget search drawn: its field and, while open, the result list with its header row or its
// status line, inline in its own box or as a floating menu; and the card a widget shows it in.
#include <kovex/features/shared/widget_search.h>

#include <kovex/kit/flex.h>
#include <kovex/kit/prim/composite_rows.h>
#include <kovex/kit/prim/input/input_actions.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/painted_bounds.h>
#include <kovex/kit/prim/scroll/scroll_area.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/deferred.h>
#include <gui/elements/div.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kovex::features {

namespace {

using kit::theme_color;
using kit::ThemePalette;

// Sizes in pixels; the two list heights limit the scrolling rows alone, not the header row above
// them.
constexpr float list_max_height = 300;
constexpr float card_width = 360;
constexpr float app_wide_list_max_height = 360;
// The card's name in the kit's menu registry.
constexpr std::string_view card_menu_id = "widget-search-card";

// Keeps the highlighted row inside the list's visible part.
void reveal_highlighted(WidgetSearch const& search)
{
    if (!search.highlighted || search.results.empty())
        return;
    // The search is const here, so the offset is changed through a copy of its scroll handle.
    auto handle = search.scroll;
    auto const content = handle.content_size().height;
    auto const viewport = handle.viewport_size().height;
    // A list that has not been laid out yet has no height to reckon with, so the offset is left
    // alone.
    if (content <= 0 || viewport <= 0)
        return;
    // Takes all rows to be equally high. Content of 600 with 20 rows gives 30 each; row 12 then
    // spans 360 to 390, and in a viewport of 300 at offset 0 the offset becomes -90, which puts
    // the row at the bottom edge.
    auto const row = content / static_cast<float>(search.results.size());
    auto const top = row * static_cast<float>(*search.highlighted);
    auto offset = handle.offset();
    // The offset is zero or negative, so its negation is the first visible position. A row above
    // it is aligned to the top, one below the viewport to the bottom, and a visible row moves
    // nothing.
    if (top < -offset.y)
        offset.y = -top;
    else if (top + row > -offset.y + viewport)
        offset.y = -(top + row - viewport);
    handle.set_offset(offset);
}

// The list's content: one row for each result, or a single status line when there are none.
std::vector<gui::AnyElement> list_rows(WidgetSearch const& search, gui::Window& window, gui::Context<WidgetSearch>& cx)
{
    auto& app = cx.app();
    std::vector<gui::AnyElement> rows;
    if (search.results.empty()) {
        // An error comes before the loading state, and "No results found." remains for a finished
        // search. Since this is reached only without results, an error is not shown while older
        // rows are still there.
        std::string status = search.error ? *search.error : search.loading ? "Searching\u2026" : "No results found.";
        rows.emplace_back(kit::section_caption(std::move(status), app));
        return rows;
    }
    // A weak handle, so that the rows' click handlers do not keep the search alive.
    auto const self = cx.weak_entity();
    for (std::size_t i = 0; i < search.results.size(); ++i) {
        auto const& result = search.results[i];
        auto const id
            = std::string(search.app_wide ? "symbol-search-item-" : "widget-search-item-") + std::to_string(i);
        auto row = kit::search_result_row(
            gui::ElementId(id), result.symbol, result.description, search.highlighted == i, app);
        // The symbol is copied into the handler, because results may be replaced or cleared before
        // the click.
        row.on_click([self, symbol = result.symbol](gui::ClickEvent const&, gui::Window&, gui::App& a) {
            self.update(a,
                [&](WidgetSearch& s, gui::Context<WidgetSearch>& scx) { choose_widget_search_symbol(s, symbol, scx); });
        });
        // The trigger has the row's id, which holds the index only: after a new answer the same id
        // can stand for another symbol.
        auto hint = kit::tooltip_trigger_new(window, gui::ElementId(id),
            kit::text_tooltip_builder(kit::symbol_meta_line(result.symbol, result.description, result.type)), app);
        kit::wire_tooltip_trigger(row, hint, app);
        rows.emplace_back(std::move(row));
    }
    return rows;
}

// The rows in a scrolling box, below a header row that stays in place because it lies outside that
// box. The header is left out when only a status line is shown.
gui::Div result_list(WidgetSearch const& search, gui::Window& window, gui::Context<WidgetSearch>& cx)
{
    auto& app = cx.app();
    auto list = kit::column_box();
    list.w_full();
    if (!search.results.empty())
        list.child(kit::symbol_description_row(app));
    auto rows = kit::column_box();
    // The entity's number in the id keeps the lists of two searches in one window apart.
    rows.id(gui::ElementId(std::string(search.app_wide ? "symbol-search-menu-" : "widget-search-list-")
                + std::to_string(cx.entity_id().as_u64())))
        .w_full()
        .max_h(gui::px(search.app_wide ? app_wide_list_max_height : list_max_height))
        .overflow_y_scroll()
        .track_scroll(search.scroll)
        .scroll_wheel_by_listeners()
        .on_scroll_wheel(kit::wheel_scroll_listener(search.scroll, kit::ScrollbarAxis::Vertical));
    for (auto& row : list_rows(search, window, cx))
        rows.child(std::move(row));
    auto scrolled = gui::div();
    // The relative box holds the rows and the scrollbar together, so the bar is placed against the
    // visible part and does not scroll away with the rows.
    scrolled.relative()
        .w_full()
        .child(std::move(rows))
        .child(kit::vertical_scroll_area(
            gui::ElementId("widget-search-scrollbar"), search.scroll, kit::ScrollbarAxes::Vertical));
    list.child(std::move(scrolled));
    return list;
}

} // namespace

// Draws one of three forms: inline, with the results in the flow below the field; app-wide, with a
// floating menu of the field's width; or small, with a 150 px field and a menu of fixed width. The
// key handling on the root is common to all.
gui::AnyElement WidgetSearch::render(gui::Window& window, gui::Context<WidgetSearch>& cx)
{
    auto& app = cx.app();
    auto const self = cx.weak_entity();
    bool const focused = window.focused() == kit::input_focus_handle(input.read(app)).id();
    auto root = kit::column_box();
    // The arrow keys and Escape are captured on the way down to the field, so the list can take
    // them first. Propagation stops only when the search used the key; otherwise the field handles
    // it as usual.
    root.relative()
        .capture_action<kit::text_input::MoveDown>(
            [self](kit::text_input::MoveDown const&, gui::Window& w, gui::App& a) {
                self.update(a, [&](WidgetSearch& s, gui::Context<WidgetSearch>& scx) {
                    if (select_next_widget_search_result(s, scx)) {
                        // Runs after the step, as it reads the new highlight.
                        reveal_highlighted(s);
                        w.stop_propagation();
                    }
                });
            })
        .capture_action<kit::text_input::MoveUp>([self](kit::text_input::MoveUp const&, gui::Window& w, gui::App& a) {
            self.update(a, [&](WidgetSearch& s, gui::Context<WidgetSearch>& scx) {
                if (select_prev_widget_search_result(s, scx)) {
                    reveal_highlighted(s);
                    w.stop_propagation();
                }
            });
        })
        .capture_action<kit::text_input::Escape>([self](kit::text_input::Escape const&, gui::Window& w, gui::App& a) {
            self.update(a, [&](WidgetSearch& s, gui::Context<WidgetSearch>& scx) {
                if (widget_search_escape(s, scx))
                    w.stop_propagation();
            });
        });

    if (inline_mode) {
        root.w_full();
        // In flat mode the search adds no padding of its own at the sides and leaves that to its
        // container. Otherwise the bottom padding drops from 12 to 4 while open, as the result
        // area brings its own space.
        if (!flat)
            root.p(gui::px(12)).pb(gui::px(open ? 4 : 12));
        root.child(kit::search_box_large(input, focused, app).into_element(window, app));
        if (open) {
            auto area = result_list(*this, window, cx);
            area.pt(gui::px(6));
            if (!flat)
                area.pb(gui::px(6));
            root.child(std::move(area));
        }
        return gui::AnyElement(std::move(root));
    }

    // From here on the list floats: the root's size comes from the field alone, and opening the
    // menu moves nothing below it.
    auto field = gui::div();
    if (app_wide)
        field.w_full().child(kit::search_box_large(input, focused, app).into_element(window, app));
    else
        field.w(gui::px(150)).child(kit::search_box_small(input, focused, app).into_element(window, app));
    if (app_wide)
        root.w_full();
    root.child(std::move(field));
    if (open) {
        auto menu = result_list(*this, window, cx);
        // Placed against the relative root: its top is at the root's full height, so it hangs just
        // under the field. In app-wide mode it takes the root's width, but never less than 360 px.
        menu.id(app_wide ? "symbol-search-menu" : "widget-search-menu")
            .absolute()
            .top(gui::full())
            .left(gui::px(0))
            .mt(gui::px(app_wide ? 5.25f : 4))
            .min_w(gui::px(card_width))
            .w(app_wide ? gui::Length(gui::full()) : gui::Length(gui::px(card_width)))
            .rounded(gui::px(8))
            .border(gui::px(1))
            .border_color(theme_color(&ThemePalette::border, app))
            .bg(theme_color(&ThemePalette::popover, app))
            .text_color(theme_color(&ThemePalette::popover_text, app))
            .shadow(kit::large_popover_shadow())
            .occlude()
            .on_mouse_down_out([self](gui::MouseDownEvent const&, gui::Window&, gui::App& a) {
                // A press outside the menu is a full reset: it clears the typed text as well as
                // closing the list.
                self.update(a, [](WidgetSearch& s, gui::Context<WidgetSearch>& scx) { reset_widget_search(s, scx); });
            })
            .child(kit::menu_bounds_probe(dismiss_key).absolute().size_full());
        root.child(gui::AnyElement(gui::deferred(gui::AnyElement(std::move(menu)))));
    }
    return gui::AnyElement(std::move(root));
}

// A floating card around the search for the widget named by owner. The search is expected to be
// drawn inline here, since the card already supplies the border, background and shadow.
gui::AnyElement widget_search_card(gui::Entity<WidgetSearch> const& search, gui::EntityId owner,
    std::function<void(gui::Window&, gui::App&)> on_outside, gui::App& app)
{
    auto card = gui::div();
    auto const weak = search.downgrade();
    card.id(gui::ElementId("widget-search-card-" + std::to_string(owner.as_u64())))
        .absolute()
        .top(gui::px(8))
        .left(gui::px(0))
        .right(gui::px(0))
        .w(gui::px(card_width))
        .max_w(gui::full())
        .rounded(gui::px(8))
        .border(gui::px(1))
        .border_color(kit::theme_color(&kit::ThemePalette::border, app))
        .bg(kit::theme_color(&kit::ThemePalette::popover, app))
        .shadow(kit::large_popover_shadow())
        .occlude()
        .on_mouse_down_out([weak, owner, on_outside = std::move(on_outside)](
                               gui::MouseDownEvent const&, gui::Window& window, gui::App& app) {
            // The search is reset first, then the dismissal is recorded, and on_outside runs last,
            // so the callback already finds both done. The weak handle makes the reset a no-op if
            // the search is gone.
            weak.update(app, [](WidgetSearch& s, gui::Context<WidgetSearch>& cx) { reset_widget_search(s, cx); });
            kit::record_menu_dismissal(owner, card_menu_id, app);
            if (on_outside)
                on_outside(window, app);
        })
        .child(gui::AnyView(search));
    return gui::AnyElement(std::move(card));
}

// Answers for the owner and menu name recorded by the card's outside press. A button that toggles
// the card can ask this, so that the press which closed it does not open it again.
bool widget_search_card_just_dismissed(gui::EntityId owner, gui::App& app)
{
    return kit::menu_just_dismissed(owner, card_menu_id, app);
}

} // namespace kovex::features
