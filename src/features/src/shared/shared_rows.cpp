// The shared tab strip, card, detail row, menu rows and hint cell.
#include <kovex/features/shared/shared_rows.h>

#include <kovex/app/shortcuts/shortcut_catalog.h>
#include <kovex/app/shortcuts/shortcut_keys.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/input.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace kovex::features {

namespace {

using kit::design_px;
using kit::ThemePalette;

// Takes a pointer to a palette member, so a caller can pick the colour with a plain conditional
// and resolve it here in one place.
gui::Hsla role(std::uint32_t ThemePalette::*color, gui::App& app)
{
    return kit::theme_color(color, app);
}

// The binding that the widget kind's shortcut table gives the action by default; none when the
// table does not hold the id or the action has no default key.
std::optional<gui::Keystroke> shortcut_default_binding(std::uint8_t kind, std::string_view action_id)
{
    // The number is cast to the scope unchecked, so the kinds that callers put in a TabRef must
    // follow the numbering of ShortcutScope.
    auto const entry = app::shortcut_catalog_entry(static_cast<app::ShortcutScope>(kind), action_id);
    if (!entry)
        return std::nullopt;
    return app::parse_single_keystroke(entry->default_key);
}

// One tab: the label above a thin bar, with a click handler and a tooltip. The handler reports the
// tab's index, not its label, so two tabs with equal labels stay distinct.
gui::Div tab(std::size_t index, std::string const& label, bool selected,
    std::shared_ptr<TabSelect const> const& on_select, TabRef const& ref, gui::Window& window, gui::App& app)
{
    // The same id names the element and its tooltip trigger. It holds only the index, so it tells
    // tabs apart within one strip.
    gui::ElementId const id("tab", index);
    auto column = kit::column_box();
    column.id(id)
        .flex_none()
        .pt(design_px(4))
        .p_x(design_px(10))
        .gap(design_px(4))
        .items_center()
        .text_color(role(selected ? &ThemePalette::text : &ThemePalette::text_muted, app));
    // Only an unselected tab reacts to the pointer; the selected one already has the full text
    // colour.
    if (!selected)
        column.hover(kit::state_style::hover_text(app));
    column.child(gui::div().text_size(design_px(12)).font_weight(selected ? 600 : 500).child(label));
    // The bar takes its 2 px in each tab and only its fill depends on the selection, so labels
    // keep their height when the selection moves.
    auto bar = gui::div();
    bar.w_full().h(design_px(2));
    if (selected)
        bar.bg(role(&ThemePalette::text, app));
    column.child(std::move(bar));
    // The handler holds a share of the callback, because it runs long after tab_strip has
    // returned. An empty callback makes the click do nothing.
    column.on_click([on_select, index](gui::ClickEvent const&, gui::Window& w, gui::App& a) {
        if (*on_select)
            (*on_select)(index, w, a);
    });
    return with_hover_tooltip(std::move(column), id, shortcut_tooltip(label, ref), window, app);
}

} // namespace

// Gives an element a tooltip and returns it. The id has to stay the same from one drawing to the
// next and differ between neighbours, since the trigger is looked up by it.
gui::Div with_hover_tooltip(
    gui::Div element, gui::ElementId const& id, kit::TooltipBuilder build, gui::Window& window, gui::App& app)
{
    auto trigger = kit::tooltip_trigger_new(window, id, std::move(build), app);
    // A left press hides the tooltip at once, so it does not linger over whatever the click opens.
    // The trigger is captured by value, as the listener outlives this call.
    element
        .on_hover(
            [trigger](bool hovered, gui::Window& w, gui::App& a) { kit::on_trigger_hover(trigger, hovered, w, a); })
        .on_mouse_down(gui::MouseButton::Left,
            [](gui::MouseDownEvent const&, gui::Window&, gui::App& a) { kit::hide_tooltip_now(a); });
    kit::record_trigger_bounds(element, trigger);
    // The overlay becomes a child of the element only when the kit returns one for this trigger;
    // otherwise the element goes back with its listeners alone.
    if (auto overlay = kit::tooltip_overlay(trigger.state.id(), app))
        element.child(std::move(*overlay));
    return element;
}

// Builds the tooltip of a tab: its label and, when the action has a default key, that key. The key
// comes from the shortcut table, so a binding changed elsewhere does not show here.
kit::TooltipBuilder shortcut_tooltip(std::string label, TabRef const& ref)
{
    // Stays null when there is no default binding; the tooltip is then built from the label alone.
    std::shared_ptr<kit::TooltipHint const> hint;
    // The key text is worked out once, here, and the hint keeps its own copy. Nothing in the
    // returned builder refers to ref, which may be gone by the time the tooltip opens.
    if (auto const keystroke = shortcut_default_binding(ref.kind, ref.action_id))
        hint = std::make_shared<kit::TooltipHint const>([text = app::key_display_label(*keystroke)] {
            return gui::AnyElement(gui::div().id("tab-shortcut").child(text));
        });
    return [label = std::move(label), hint](gui::Window&, gui::App& a) { return kit::new_tooltip(label, hint, a); };
}

// Lays out one tab for each pair of label and ref with the same index, so both spans must be in
// the same order. They are read only during this call.
gui::Div tab_strip(gui::ElementId id, std::span<std::string const> labels, std::size_t selected, TabSelect on_select,
    std::span<TabRef const> refs, gui::Window& window, gui::App& app)
{
    auto strip = kit::row_box();
    strip.id(std::move(id))
        .w_full()
        .items_end()
        .border_b(gui::px(1))
        .border_color(role(&ThemePalette::surface_muted, app));
    // The callback is moved into one shared object that all tabs point to, instead of being copied
    // into each click handler.
    auto const shared_select = std::make_shared<TabSelect const>(std::move(on_select));
    // The shorter span decides: five labels with four refs give four tabs, and refs is never read
    // past its end. A selected index at or beyond this count leaves no tab marked.
    auto const count = std::min(labels.size(), refs.size());
    for (std::size_t index = 0; index < count; ++index)
        strip.child(tab(index, labels[index], index == selected, shared_select, refs[index], window, app));
    return strip;
}

// A card with a title above its body, made to sit beside others in a flex row. It starts from a
// width of 240 and grows or shrinks from there.
gui::Div titled_card(std::string title, gui::AnyElement body, gui::App& app)
{
    auto card = kit::column_box();
    // The zero minimum width lets the card shrink below the width of its content; the hidden
    // overflow then cuts the content at the rounded border.
    card.flex_grow()
        .flex_shrink()
        .flex_basis(design_px(240))
        .min_w(gui::px(0))
        .bg(role(&ThemePalette::surface, app))
        .border(gui::px(1))
        .border_color(role(&ThemePalette::border, app))
        .rounded(design_px(6))
        .overflow_hidden();
    card.child(gui::div()
                   .pt(design_px(12))
                   .p_x(design_px(14))
                   .pb(design_px(6))
                   .text_size(design_px(13))
                   .font_weight(600)
                   .text_color(role(&ThemePalette::text, app))
                   .child(std::move(title)));
    card.child(kit::column_box().w_full().p_x(design_px(14)).pb(design_px(8)).child(std::move(body)));
    return card;
}

gui::Div detail_row(std::string label, std::string value, DetailTone tone, gui::App& app)
{
    // Any tone other than Neutral and Up takes the down colour, so a tone added to the enum would
    // show as a fall until it gets its own case.
    auto const value_color = tone == DetailTone::Neutral ? &ThemePalette::text
        : tone == DetailTone::Up                         ? &ThemePalette::up
                                                         : &ThemePalette::down;
    auto row = kit::row_box();
    // The line is drawn on top of each row, so stacked rows are parted by one line and the first
    // row also gets one against what stands above it.
    row.w_full()
        .min_w(gui::px(0))
        .justify_between()
        .gap(design_px(12))
        .p_y(design_px(7))
        .border_t(gui::px(1))
        .border_color(role(&ThemePalette::surface_muted, app));
    // The label gives way first, so the value stays whole.
    row.child(gui::div()
                  .id("label")
                  .min_w(gui::px(0))
                  .text_size(design_px(12))
                  .text_color(role(&ThemePalette::text_muted, app))
                  .whitespace_nowrap()
                  .overflow_hidden()
                  .text_ellipsis()
                  .child(std::move(label)));
    // Refusing to shrink is what makes the label give way. Digits of equal width keep values
    // aligned from row to row and steady while they change.
    row.child(gui::div()
                  .id("value")
                  .flex_shrink_0()
                  .font_weight(500)
                  .font_features(kit::tabular_nums_features())
                  .text_color(role(value_color, app))
                  .child(std::move(value)));
    return row;
}

// A line of plain text in the place of menu rows. It has no id and no click handler, so it cannot
// be chosen.
gui::Div menu_note_row(std::string message, gui::App& app)
{
    return gui::div()
        .w_full()
        .p_x(design_px(8))
        .p_y(design_px(6))
        .text_size(design_px(13))
        .text_color(role(&ThemePalette::text_subtle, app))
        .child(std::move(message));
}

} // namespace kovex::features
