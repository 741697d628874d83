// The column chooser's panel, its entry rows and its check box, for the positions and the
// watchlist column lists.
#include <kovex/kit/column_picker/column_picker.h>

#include <kovex/kit/flex.h>
#include <kovex/kit/prim/check_menu_item.h>
#include <kovex/kit/prim/composite_rows.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/menu_keys.h>
#include <kovex/kit/prim/painted_bounds.h>
#include <kovex/kit/prim/scroll/menu_scroll_sign.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <kovex/core/accounts/positions.h>
#include <kovex/core/market/watchlist_columns.h>

#include <gui/elements/text.h>
#include <gui/style.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace kovex::kit {
namespace {

// Both sizes go through design_px before use. The height is a cap, so a short list gives a shorter
// panel and a longer one scrolls inside it.
constexpr float panel_width_px = 220;
constexpr float panel_max_height_px = 440;
// With the rows' own 8 px on the right, this keeps the check boxes clear of the scroll sign's
// bar and of the 16 px strip beside the panel's edge where it takes presses.
constexpr float scroll_sign_room_px = 10;

gui::Hsla popover_text(gui::App& app)
{
    return theme_color(&ThemePalette::popover_text, app);
}

// The click sends the opposite of all_visible as it stood when the row was built, so a mixed list
// is shown in full first: with 5 of 7 columns visible the box is empty and a click sends SetAll
// with true. Only a list that is already fully visible is hidden by it.
template<typename Pref>
gui::Div toggle_all_row(
    std::string const& prefix, bool all_visible, ColumnPickerOwner<Pref> const& owner, MenuItems& keys, gui::App& app)
{
    auto row = row_box();
    row.id(prefix + "-all")
        .w_full()
        .gap(design_px(8))
        .p_x(design_px(8))
        .p_y(design_px(6))
        .rounded(design_px(4))
        .text_size(design_px(12))
        .font_weight(500)
        .text_color(popover_text(app))
        .cursor(gui::CursorStyle::PointingHand)
        .child(filling(gui::div()).child(gui::text("Toggle all")))
        .child(column_check_box(all_visible, app));
    return hover_bg(keys.item(std::move(row),
                        [send = owner.send, all_visible](gui::ClickEvent const&, gui::Window&, gui::App& app) {
                            send(column_picker_event::SetAll { !all_visible }, app);
                        }),
        app);
}

// One row has two halves: the grip starts a drag and the label with its check box toggles the
// column. `index` is the entry's position in the list being drawn; it names the elements, travels
// with the drag and marks the drop target.
template<typename Pref>
gui::Div entry_row(ColumnPickerKind<Pref> const& kind, std::string const& prefix, ColumnPickerOwner<Pref> const& owner,
    Pref const& pref, std::size_t index, MenuItems& keys, gui::App& app)
{
    // The drag value holds this same pointer, so the name stays alive for the drag chip even if
    // the panel is rebuilt or closed meanwhile.
    auto const label = std::make_shared<std::string const>(kind.label(pref.column));
    auto const suffix = std::to_string(index);

    // The drag carries the owner's id and the row's index, and is marked as not coming from a
    // table header; the can_drop test below checks that mark and the id.
    auto grip = fixed(gui::div());
    grip.id(prefix + "-grip-" + suffix)
        .flex_basis(design_px(12))
        .pl(design_px(8))
        .pr(design_px(4))
        .p_y(design_px(6))
        .cursor(gui::CursorStyle::OpenHand)
        .text_color(theme_color(&ThemePalette::text_subtle, app))
        .on_drag(ColumnDrag { label, owner.id, index, false }, column_drag_chip)
        .child(gui::text("\u2261"));

    // Kept in a variable because both the label half and the row's keyboard entry use it. It
    // captures the column itself, not the index, so the event names the right column whatever its
    // position.
    gui::ClickListener const toggles
        = [send = owner.send, column = pref.column](gui::ClickEvent const&, gui::Window&, gui::App& app) {
              send(column_picker_event::Toggle<PrefColumn<Pref>> { column }, app);
          };
    // The zero minimum width lets this half shrink below its label's length, so a long name is
    // truncated instead of pushing the check box out of the row.
    auto toggle = filling(row_box());
    toggle.id(prefix + "-toggle-" + suffix)
        .min_w(gui::px(0))
        .gap(design_px(8))
        .pr(design_px(8))
        .p_y(design_px(6))
        .cursor(gui::CursorStyle::PointingHand)
        .on_click(toggles)
        .child(truncated(filling(gui::div())).child(gui::text(*label)))
        .child(column_check_box(pref.visible, app));

    auto row = row_box();
    row.id(prefix + "-" + suffix)
        .w_full()
        .rounded(design_px(4))
        .text_size(design_px(12))
        .text_color(popover_text(app))
        .drag_over<ColumnDrag>(state_style::hover_bg(app))
        .can_drop([owner_id = owner.id](gui::Window::Drag const& drag, gui::Window&, gui::App&) {
            // The cast reads nothing yet. The type test must stay first in the condition below,
            // since the value's fields may be read only once the drag is known to hold a
            // ColumnDrag.
            auto const* value = static_cast<ColumnDrag const*>(drag.value.get());
            // An index means something only within one owner's list, so drags from a header or
            // from another owner's picker are refused.
            return drag.type == typeid(ColumnDrag) && !value->from_header && value->owner_id == owner_id;
        })
        .child(std::move(grip))
        .child(std::move(toggle));
    // Dragging row 4 onto row 1 sends Move with 4 and 1. A row also accepts itself, so the
    // receiver can get two equal indices.
    row.on_drop<ColumnDrag>([send = owner.send, index](ColumnDrag const& value, gui::Window&, gui::App& app) {
        send(column_picker_event::Move { value.index, index }, app);
    });
    // The whole row shows the keys' highlight; Enter toggles as the label does, not the grip.
    return hover_bg(keys.entry(std::move(row), toggles), app);
}

} // namespace

// The panel's templates reach a list's own functions through this pair; entry_row calls the first
// as `label`.
ColumnPickerKind<storage::PositionColumnPref> positions_column_kind()
{
    return { &core::positions_column_title, &storage::default_position_column_prefs };
}

ColumnPickerKind<storage::WatchlistColumnPref> watchlist_column_kind()
{
    return { &core::watchlist_column_long_name, &storage::default_watchlist_column_prefs };
}

// Only the low two bits of the menu number are kept, so 0 to 3 stay apart while 5 gives the same
// key as 1. This relies on entity_menu_key leaving those bits zero, because OR cannot clear them.
std::uint64_t column_picker_bounds_key(gui::EntityId owner, std::uint8_t menu_number)
{
    return entity_menu_key(owner) | (menu_number & 0b11u);
}

// Draws the state only and has no listener; the row around it takes the click. Size and border
// width are the same in both states, so ticking moves nothing.
gui::Div column_check_box(bool ticked, gui::App& app)
{
    auto box = fixed(row_box());
    box.justify_center().size(design_px(14)).rounded(design_px(3)).border(gui::px(1));
    if (!ticked)
        return std::move(box.border_color(theme_color(&ThemePalette::border, app)));
    auto const accent = theme_color(&ThemePalette::accent, app);
    box.border_color(accent).bg(accent).child(new_icon(IconName::Check)
                                                  .size(design_px(10))
                                                  .with_color(theme_color(&ThemePalette::popover, app))
                                                  .into_element());
    return box;
}

template<typename Pref>
std::vector<gui::AnyElement> column_picker_rows(ColumnPickerKind<Pref> const& kind, std::string const& prefix,
    ColumnPickerOwner<Pref> const& owner, std::vector<Pref> const& columns, MenuItems& keys, gui::App& app)
{
    std::vector<gui::AnyElement> rows;
    rows.reserve(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i)
        rows.emplace_back(entry_row(kind, prefix, owner, columns[i], i, keys, app));
    return rows;
}

template<typename Pref>
gui::Div column_picker_menu(ColumnPicker<Pref> picker, gui::Window& window, gui::App& app)
{
    // Stands in when the picker has no columns, so that `columns` can be a reference without
    // copying the list. The panel then still shows its caption, "Toggle all" and the reset item.
    static std::vector<Pref> const no_columns;
    auto const& columns = picker.columns ? *picker.columns : no_columns;
    // True for an empty list as well, which then shows "Toggle all" ticked.
    bool const all_visible = std::ranges::all_of(columns, [](Pref const& pref) { return pref.visible; });
    // The keys of every other open menu (the owner registers it under the prefix); Home and End
    // stay with a text field of the extra element while it has the focus.
    MenuItems keys(picker.owner.id, picker.id_prefix, app, std::move(picker.extra_field));

    auto panel = popover_surface(app);
    panel.id(picker.id_prefix)
        .occlude()
        .w(design_px(panel_width_px))
        .max_h(design_px(panel_max_height_px))
        .pr(design_px(scroll_sign_room_px))
        .overflow_y_scroll()
        .on_mouse_down_out(
            [owner = picker.owner, menu_id = picker.id_prefix](gui::MouseDownEvent const&, gui::Window&, gui::App& a) {
                // The dismissal is recorded first, so it is already in place when the owner's
                // close runs.
                record_menu_dismissal(owner.id, menu_id, a);
                owner.close(a);
            })
        .child(menu_bounds_probe(column_picker_bounds_key(picker.owner.id, picker.menu_number)));
    // Moved out of the picker, which this function owns by value; it must not be read again
    // afterwards.
    if (picker.extra)
        panel.child(std::move(*picker.extra));
    panel.child(menu_caption("Columns", app));
    panel.child(toggle_all_row(picker.id_prefix, all_visible, picker.owner, keys, app));
    for (auto& row : column_picker_rows(picker.kind, picker.id_prefix, picker.owner, columns, keys, app))
        panel.child(std::move(row));
    // The false keeps this item unticked, as it is an action and not a state. Reset carries no
    // data, so the receiver has to supply the default columns.
    auto reset = keys.item(check_menu_item(picker.id_prefix + "-reset", "Reset to default", false, app),
        [send = picker.owner.send](
            gui::ClickEvent const&, gui::Window&, gui::App& a) { send(column_picker_event::Reset {}, a); });
    panel.child(column_box()
                    .mt(design_px(4))
                    .pt(design_px(4))
                    .border_t(gui::px(1))
                    .border_color(theme_color(&ThemePalette::border, app))
                    .child(std::move(reset)));
    // Cut to the window or to its own height, the entries scroll and their bar says so.
    return with_menu_scroll_sign(std::move(panel), gui::ElementId(picker.id_prefix), window, app);
}

// The template bodies live in this source file, so other sources can link only against the types
// instantiated here. Another preference type needs its own line for both the menu and the rows.
template gui::Div column_picker_menu(ColumnPicker<storage::PositionColumnPref>, gui::Window&, gui::App&);
template gui::Div column_picker_menu(ColumnPicker<storage::WatchlistColumnPref>, gui::Window&, gui::App&);
template std::vector<gui::AnyElement> column_picker_rows(ColumnPickerKind<storage::PositionColumnPref> const&,
    std::string const&, ColumnPickerOwner<storage::PositionColumnPref> const&,
    std::vector<storage::PositionColumnPref> const&, MenuItems&, gui::App&);
template std::vector<gui::AnyElement> column_picker_rows(ColumnPickerKind<storage::WatchlistColumnPref> const&,
    std::string const&, ColumnPickerOwner<storage::WatchlistColumnPref> const&,
    std::vector<storage::WatchlistColumnPref> const&, MenuItems&, gui::App&);

} // namespace kovex::kit
