// The watchlist's header: the list picker and the toolbar (or "Done" in manage mode), the list
// menu with the lists, the list commands, the view modes, CSV and flashes, and the column menu
// with the named column sets above the kit's column chooser.
#include <kovex/features/watchlist/watchlist_render.h>

#include <kovex/features/shared/position_log_probe.h>
#include <kovex/features/watchlist/watchlist_column_prefs.h>
#include <kovex/features/watchlist/watchlist_csv_flows.h>
#include <kovex/features/watchlist/watchlist_edits.h>
#include <kovex/features/watchlist/watchlist_layout.h>
#include <kovex/features/watchlist/watchlist_order.h>
#include <kovex/kit/column_picker/column_picker.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/check_menu_item.h>
#include <kovex/kit/prim/composite_rows.h>
#include <kovex/kit/prim/drop_down.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/input/input_field.h>
#include <kovex/kit/prim/input/input_state.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/menu_keys.h>
#include <kovex/kit/prim/motion.h>
#include <kovex/kit/prim/painted_bounds.h>
#include <kovex/kit/prim/scroll/menu_scroll_sign.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gui/elements/div.h>

#include <utility>

namespace kovex::features::watchlist {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;
using storage::WatchlistViewMode;

// This string names the menu element and is also the key for record_menu_dismissal and
// menu_just_dismissed. The press that closes the menu and the click that follows on the list
// picker find each other through it, so each use must take this constant.
constexpr char const* list_menu_id = "wl-list-menu";
constexpr char const* columns_menu_id = "wl-columns-menu";

// A view without prefs counts as Auto, so its layout then follows the widget's width through
// effective_columns.
WatchlistViewMode stored_mode(WatchlistView const& view)
{
    return view.prefs ? storage::prefs_watchlist_view(*view.prefs) : WatchlistViewMode::Auto;
}

// Both the toolbar's toggle and the View items of the list menu end here. Without prefs nothing is
// stored and stored_mode goes on returning Auto, but the menus still close and the view still
// redraws.
void set_mode(WatchlistView& view, WatchlistViewMode mode, gui::Context<WatchlistView>& cx)
{
    if (view.prefs)
        storage::set_watchlist_view(mode, *view.prefs);
    // The three menu flags and the hovered symbol belong to the layout being left. They are
    // cleared together so that no popup or row highlight carries over into the new one.
    view.list_menu_open = false;
    view.columns_menu_open = false;
    view.sort_menu_open = false;
    view.hovered_symbol.reset();
    // The prefs signal goes through the app, while the notify below concerns this view alone. It
    // comes after the write, so a listener that reads the prefs finds the new mode.
    raise_watchlist_prefs_changed(cx.app());
    cx.notify();
}

// Drops the unfinished editing state: a symbol edit, the name editor with its error, and a delete
// waiting for its answer. It neither sets manage_open nor notifies, so the callers do both.
// Entering and leaving manage mode share it, which makes both start from the same state.
void reset_editors(WatchlistView& view)
{
    view.symbol_edit = symbol_edit::Closed {};
    view.list_menu_open = false;
    view.name_editor = NameEditorMode::Closed;
    view.name_error.reset();
    view.delete_asked.reset();
}

// Because the reset also clears list_menu_open, the list menu's items can call this without
// closing the menu themselves.
void enter_manage_mode(WatchlistView& view, gui::Context<WatchlistView>& cx)
{
    view.manage_open = true;
    reset_editors(view);
    cx.notify();
}

// Gives the element and its tooltip trigger the same id, then hands the element back so that
// callers can go on chaining, for example with on_click. The text is moved into the tooltip's
// builder, so the caller's string is used up.
gui::Div with_text_tooltip(
    gui::Div element, std::string const& id, std::string text, gui::Window& window, gui::App& app)
{
    auto const trigger
        = kit::tooltip_trigger_new(window, gui::ElementId(id), kit::text_tooltip_builder(std::move(text)), app);
    element.id(gui::ElementId(id));
    kit::wire_tooltip_trigger(element, trigger, app);
    return element;
}

// Draws a 24 px square with a 13 px glyph and attaches no click handler; each caller chains its
// own onto the result. An active button keeps the hover background and the full text colour while
// the pointer is elsewhere, as the columns button does while its flag is set.
gui::Div header_icon_button(
    std::string const& id, kit::IconName icon, std::string tooltip, bool active, gui::Window& window, gui::App& app)
{
    auto box = kit::fixed(gui::div());
    box.w(design_px(24))
        .h(design_px(24))
        .flex()
        .items_center()
        .justify_center()
        .rounded(design_px(4))
        .cursor(gui::CursorStyle::PointingHand)
        .text_color(theme_color(active ? &ThemePalette::text : &ThemePalette::text_muted, app))
        .hover(kit::state_style::hover_bg_text(app));
    if (active)
        box.bg(theme_color(&ThemePalette::hover_bg, app));
    auto glyph = kit::new_icon(icon);
    glyph.w(design_px(13)).h(design_px(13));
    box.child(std::move(glyph).into_element());
    return with_text_tooltip(std::move(box), id, std::move(tooltip), window, app);
}

// Sets the divider's width but not its colour, since the theme can't be read without the app.
// Callers must set border_color themselves.
gui::Div menu_section()
{
    auto section = kit::column_box();
    section.mt(design_px(4)).pt(design_px(4)).border_t(gui::px(1));
    return section;
}

gui::AnyElement list_menu(WatchlistView& view, gui::Window& window, gui::Context<WatchlistView>& cx)
{
    auto& app = cx.app();
    // The handlers hold a weak reference, so the menu's elements do not keep the view alive.
    auto const self = cx.weak_entity();
    auto const& store = view.store.read(app);
    auto const border = theme_color(&ThemePalette::border, app);
    kit::MenuItems keys(cx.entity_id(), list_menu_id, app);
    auto menu = kit::popover_surface(app);
    // The menu grows with the number of lists up to 440 px and scrolls beyond that, which keeps
    // the sections at its bottom within reach.
    menu.id(list_menu_id)
        .occlude()
        .w(design_px(232))
        .max_h(design_px(440))
        .overflow_y_scroll()
        .text_size(design_px(12))
        .on_mouse_down_out([self](gui::MouseDownEvent const&, gui::Window&, gui::App& a) {
            self.update(a, [](WatchlistView& v, gui::Context<WatchlistView>& vcx) {
                // A press on the list picker also lands outside the menu, so this runs before the
                // picker's click. Recording the dismissal lets that click see that the menu was
                // just closed; otherwise it would find the flag false and open the menu again.
                kit::record_menu_dismissal(list_menu_id, vcx);
                v.list_menu_open = false;
                vcx.notify();
            });
        })
        .child(kit::menu_bounds_probe(kit::entity_menu_key(cx.entity_id()) | 1U).absolute().size_full())
        .child(menu_section_label("Watchlists", app));
    auto const choices = watchlist_choices(store.lists, store.selected);
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // The element id comes from the index, but the handler captures a copy of the name. The
        // choices vector is gone by the time of the click, and a change in the order of the lists
        // can't make the click pick another one.
        menu.child(keys.item(kit::check_menu_item(gui::ElementId("wl-list-" + std::to_string(i)), choices[i].name,
                                 choices[i].current, app),
            on_view_click(
                self, [name = choices[i].name](WatchlistView& v, gui::Window&, gui::Context<WatchlistView>& vcx) {
                    v.list_menu_open = false;
                    select_watchlist_by_name(v, name, vcx);
                    vcx.notify();
                })));
    }

    auto lists = menu_section();
    lists.border_color(border);
    lists.child(keys.item(kit::check_menu_item(gui::ElementId("wl-list-new"), "New watchlist", false, app),
        on_view_click(self, [](WatchlistView& v, gui::Window& w, gui::Context<WatchlistView>& vcx) {
            enter_manage_mode(v, vcx);
            // This must follow enter_manage_mode, whose reset sets name_editor to Closed. In the
            // other order the editor for the new list would be closed as soon as it opened.
            open_watchlist_name_editor(v, NameEditorMode::New, w, vcx);
        })));
    lists.child(keys.item(kit::check_menu_item(gui::ElementId("wl-list-manage"), "Manage watchlists", false, app),
        on_view_click(self,
            [](WatchlistView& v, gui::Window&, gui::Context<WatchlistView>& vcx) { enter_manage_mode(v, vcx); })));
    menu.child(std::move(lists));

    auto modes = menu_section();
    modes.border_color(border);
    auto caption = menu_section_label("View", app);
    caption.pt(design_px(2));
    modes.child(std::move(caption));
    // The tick marks the stored mode, not the layout in effect. On a wide widget in Auto the tick
    // is on "Auto (by width)", although columns are drawn.
    auto const stored = stored_mode(view);
    for (auto const& [mode, label] :
        { std::pair { WatchlistViewMode::Auto, "Auto (by width)" }, std::pair { WatchlistViewMode::Compact, "Compact" },
            std::pair { WatchlistViewMode::Columns, "Columns" } }) {
        modes.child(keys.item(kit::check_menu_item(gui::ElementId("wl-view-" + std::string(view_mode_variant(mode))),
                                  label, mode == stored, app),
            on_view_click(self,
                [mode](WatchlistView& v, gui::Window&, gui::Context<WatchlistView>& vcx) { set_mode(v, mode, vcx); })));
    }
    menu.child(std::move(modes));

    // The CSV items close the menu before their dialogs open.
    auto const csv_item = [&](char const* id, char const* label, auto run) {
        return keys.item(kit::check_menu_item(gui::ElementId(id), label, false, app),
            on_view_click(self, [run](WatchlistView& v, gui::Window&, gui::Context<WatchlistView>& vcx) {
                v.list_menu_open = false;
                run(v, vcx);
                vcx.notify();
            }));
    };
    auto csv = menu_section();
    csv.border_color(border);
    csv.child(csv_item("wl-list-import", "Import symbols from CSV\u2026",
        [](WatchlistView& v, gui::Context<WatchlistView>& vcx) { import_watchlist_csv(v, false, vcx); }));
    // The two import items differ only in this flag: true sends the symbols to a new watchlist,
    // false to the existing one.
    csv.child(csv_item("wl-list-import-new", "Import CSV as new watchlist\u2026",
        [](WatchlistView& v, gui::Context<WatchlistView>& vcx) { import_watchlist_csv(v, true, vcx); }));
    csv.child(csv_item("wl-list-export", "Export to CSV\u2026",
        [](WatchlistView& v, gui::Context<WatchlistView>& vcx) { export_watchlist_csv(v, vcx); }));
    menu.child(std::move(csv));

    // Without prefs flashing counts as on, so the item is drawn ticked.
    bool const flashes = !view.prefs || storage::prefs_watchlist_flash(*view.prefs);
    auto flash = menu_section();
    flash.border_color(border);
    flash.child(keys.item(kit::check_menu_item(gui::ElementId("wl-list-flash"), "Flash price changes", flashes, app),
        on_view_click(self, [flashes](WatchlistView& v, gui::Window&, gui::Context<WatchlistView>& vcx) {
            if (v.prefs)
                storage::set_watchlist_flash(!flashes, *v.prefs);
            v.list_menu_open = false;
            vcx.notify();
        })));
    menu.child(std::move(flash));
    auto signed_menu = kit::with_menu_scroll_sign(std::move(menu), gui::ElementId(list_menu_id), window, app);
    auto animated = kit::animated_with_id(std::move(signed_menu), gui::ElementId("wl-list-menu-enter"), 1, 0, nullptr);
    // Under the list picker, 24 px tall, whose bottom edge is 26 px below the header's top.
    return kit::drop_down_menu(std::move(animated),
        kit::DropDownPlace { .top = design_px(26), .left = design_px(6), .trigger_height = design_px(24) });
}

// One row of the column menu. The number n serves only to build the element ids, so it must differ
// between all the rows of the section. User sets pass deletable and get a "×" at the end of the
// row; built-in sets do not.
gui::Div column_set_row(std::optional<std::string> const& matching, std::size_t n, core::ColumnSet const& set,
    bool deletable, gui::Window& window, gui::Context<WatchlistView>& cx)
{
    auto& app = cx.app();
    auto const self = cx.weak_entity();
    // Sets are matched by name. When no set fits the current columns, matching is empty and no row
    // is ticked.
    bool const active = matching && *matching == set.name;
    auto row = kit::check_menu_item(gui::ElementId("wl-set-" + std::to_string(n)), set.name, active, app);
    row.text_size(design_px(12));
    // The handler copies the whole set, because the reference can point into the caller's local
    // vector, which is destroyed before a click arrives.
    row.on_click(on_view_click(self, [set](WatchlistView& v, gui::Window&, gui::Context<WatchlistView>& vcx) {
        choose_watchlist_column_set(v, set, vcx);
    }));
    if (deletable) {
        auto remove = kit::fixed(gui::div());
        remove.p_x(design_px(4))
            .rounded(design_px(4))
            .text_color(theme_color(&ThemePalette::text_muted, app))
            .hover(kit::state_style::hover_secondary(app))
            .on_click([self, name = set.name](gui::ClickEvent const&, gui::Window& w, gui::App& a) {
                // The "×" lies inside the row, which has a click handler of its own. Without this
                // stop, deleting a set would also choose it.
                w.stop_propagation();
                self.update(a, [&](WatchlistView& v, gui::Context<WatchlistView>& vcx) {
                    delete_watchlist_column_set(v, name, vcx);
                });
            })
            .child(std::string("\u00D7"));
        row.child(
            with_text_tooltip(std::move(remove), "wl-set-del-" + std::to_string(n), "Delete column set", window, app));
    }
    return row;
}

// Lists the user's sets first, then the built-in ones, and ends with either the "Save current as…"
// item or the name editor in its place. The result is handed to the kit's column menu, which shows
// it with the chooser.
gui::AnyElement column_set_section(WatchlistView& view, gui::Window& window, gui::Context<WatchlistView>& cx)
{
    auto& app = cx.app();
    auto const self = cx.weak_entity();
    auto section = kit::column_box();
    section.pb(design_px(4))
        .mb(design_px(4))
        .border_b(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app));
    section.child(menu_section_label("Column sets", app));
    // Worked out once and passed to every row, so all the ticks are drawn from the same answer.
    auto const matching = active_watchlist_column_set(view);
    auto const user_sets = watchlist_user_column_sets(view);
    for (std::size_t i = 0; i < user_sets.size(); ++i)
        section.child(column_set_row(matching, i, user_sets[i], true, window, cx));
    auto const& builtin = core::builtin_column_sets();
    // The offset keeps the ids of the two groups apart: the first user set is "wl-set-0" and the
    // first built-in one "wl-set-1000". They stay distinct for up to 1000 user sets.
    for (std::size_t i = 0; i < builtin.size(); ++i)
        section.child(column_set_row(matching, 1000 + i, builtin[i], false, window, cx));
    // With the editor closed the section ends at the save item and returns early. What follows
    // runs only while a name is being entered.
    if (!view.set_editor_open) {
        auto item = kit::check_menu_item(gui::ElementId("wl-set-new"), "Save current as\u2026", false, app);
        item.text_size(design_px(12))
            .relative()
            .child(position_log_probe("kovex::features::watchlist::rows", "watchlist save column set"))
            .on_click(on_view_click(self, [](WatchlistView& v, gui::Window& w, gui::Context<WatchlistView>& vcx) {
                open_watchlist_set_editor(v, w, vcx);
            }));
        section.child(std::move(item));
        return gui::AnyElement(std::move(section));
    }
    // The editor is drawn within the menu rather than in a dialog. Its text lives in
    // view.set_name_input, so what has been typed survives the rebuilding of these elements on
    // each draw.
    auto editor = kit::column_box();
    editor.p_x(design_px(8)).p_y(design_px(4)).gap(design_px(4));
    auto field = gui::div();
    field.relative()
        .child(kit::input_size(kit::new_input(view.set_name_input), kit::ControlSize::Sm).into_element(window, app))
        .child(position_log_probe("kovex::features::watchlist::rows", "watchlist column set name"));
    editor.child(std::move(field));
    // The message takes a line between the field and the buttons only while set_error holds one,
    // so the editor is shorter without it.
    if (view.set_error)
        editor.child(gui::div()
                         .text_size(design_px(10))
                         .text_color(theme_color(&ThemePalette::down, app))
                         .child(*view.set_error));
    auto buttons = kit::row_box();
    buttons.gap(design_px(4)).justify_end();
    buttons.child(
        kit::button_size(kit::new_button("wl-set-cancel").with_label("Cancel").with_variant(kit::ButtonVariant::Link),
            kit::ControlSize::Xs)
            .with_on_click(on_view_click(self,
                [](WatchlistView& v, gui::Window&, gui::Context<WatchlistView>& vcx) {
                    close_watchlist_set_editor(v, vcx);
                }))
            .into_element(window, app));
    buttons.child(
        kit::button_size(kit::new_button("wl-set-save").with_label("Save").with_variant(kit::ButtonVariant::Secondary),
            kit::ControlSize::Xs)
            .with_on_click(on_view_click(self,
                [](WatchlistView& v, gui::Window&, gui::Context<WatchlistView>& vcx) {
                    save_watchlist_column_set(v, vcx);
                }))
            .into_element(window, app));
    editor.child(std::move(buttons));
    section.child(std::move(editor));
    return gui::AnyElement(std::move(section));
}

// Joins the named column sets to the kit's column chooser. The view itself goes in as the entity
// that takes the chooser's edits and its closing, through handle_column_event and
// close_column_picker.
gui::AnyElement columns_menu(WatchlistView& view, gui::Window& window, gui::Context<WatchlistView>& cx)
{
    auto const columns = watchlist_column_list(view);
    auto menu = kit::watchlist_column_menu(columns_menu_id, columns, 3, column_set_section(view, window, cx),
        kit::input_focus_handle(view.set_name_input.read(cx.app())), cx.entity(), window, cx.app());
    auto animated = kit::animated_with_id(std::move(menu), gui::ElementId("wl-columns-menu-enter"), 1, 0, nullptr);
    // Under the toolbar's 24 px buttons, its right edge 2 px from the header's.
    return kit::drop_down_menu(std::move(animated),
        kit::DropDownPlace { .top = design_px(26), .right = design_px(2), .trigger_height = design_px(24) });
}

} // namespace

// Rebuilds the header from the view's state on each draw. The open menus are added last, as
// children of the header, so their offsets count from its edges and they move along with it.
gui::AnyElement render_watchlist_header(WatchlistView& view, gui::Window& window, gui::Context<WatchlistView>& cx)
{
    auto& app = cx.app();
    auto const self = cx.weak_entity();
    auto const* list = selected_list(view.store.read(app));
    // With no selected list the picker shows a plain "Watchlist" and can still be clicked, so the
    // list menu stays reachable.
    std::string const label = list ? list->name : std::string("Watchlist");
    // The layout really in effect, from the stored mode and the measured width together. It
    // decides the toggle's icon and target, whether the columns button exists and whether its menu
    // may show.
    bool const columns = effective_columns(stored_mode(view), view.auto_wide);

    auto header = kit::fixed(kit::row_box());
    header.relative().w_full().h(design_px(28)).pl(design_px(12)).pr(design_px(2)).gap(design_px(8)).justify_between();

    auto picker = kit::row_box();
    // The zero minimum width lets a long name shrink to an ellipsis instead of pushing out the
    // toolbar, which is fixed. The negative margin moves the box out by its own padding: 12 - 6 =
    // 6 px for its left edge, the same as the list menu's left offset, while the name still starts
    // at 12 px.
    picker.min_w(gui::px(0))
        .h(design_px(24))
        .p_x(design_px(6))
        .ml(design_px(-6))
        .gap(design_px(4))
        .rounded(design_px(4))
        .cursor(gui::CursorStyle::PointingHand)
        .hover(kit::state_style::hover_bg(app));
    if (view.list_menu_open)
        picker.bg(theme_color(&ThemePalette::hover_bg, app));
    picker.child(gui::div()
                     .text_size(design_px(12))
                     .font_weight(600)
                     .text_color(theme_color(&ThemePalette::text, app))
                     .min_w(gui::px(0))
                     .overflow_hidden()
                     .whitespace_nowrap()
                     .text_ellipsis()
                     .child(label));
    auto chevron = kit::new_icon(kit::IconName::ChevronDown).with_color(theme_color(&ThemePalette::text_muted, app));
    chevron.w(design_px(12)).h(design_px(12));
    picker.child(std::move(chevron).into_element());
    picker.relative().child(position_log_probe("kovex::features::watchlist::rows", "watchlist list picker"));
    picker.on_click(on_view_click(self, [](WatchlistView& v, gui::Window&, gui::Context<WatchlistView>& vcx) {
        // When the press has just dismissed the menu, the flag is already false and stays so. In
        // other cases the click simply flips it.
        if (!kit::menu_just_dismissed(list_menu_id, vcx))
            v.list_menu_open = !v.list_menu_open;
        vcx.notify();
    }));
    header.child(
        with_text_tooltip(std::move(picker), "wl-list-trigger", label + " \u2014 switch watchlist", window, app));

    // Manage mode replaces the toolbar but not the picker, so lists can still be switched while
    // they are being managed.
    if (view.manage_open) {
        auto done = kit::fixed(kit::row_box());
        done.child(kit::button_size(
            kit::new_button("wl-manage-done").with_label("Done").with_variant(kit::ButtonVariant::Link),
            kit::ControlSize::Xs)
                       .with_on_click(on_view_click(self,
                           [](WatchlistView& v, gui::Window&, gui::Context<WatchlistView>& vcx) {
                               // Leaving runs the same reset as entering, so a name or symbol edit
                               // still open is dropped here, not saved.
                               v.manage_open = false;
                               reset_editors(v);
                               vcx.notify();
                           }))
                       .into_element(window, app));
        header.child(std::move(done));
    } else {
        auto toolbar = kit::fixed(kit::row_box());
        toolbar.gap(design_px(2));
        // The icon and the tooltip show the layout a click leads to, not the current one.
        toolbar.child(header_icon_button("wl-view-toggle", columns ? kit::IconName::List : kit::IconName::Table2,
            columns ? "Compact view" : "Columns view", false, window, app)
                          .on_click(on_view_click(
                              self, [columns](WatchlistView& v, gui::Window&, gui::Context<WatchlistView>& vcx) {
                                  // The target follows from the layout that was drawn. In Auto on
                                  // a wide widget a click stores Compact, which ends Auto; the
                                  // list menu's View section can bring it back.
                                  set_mode(v, toggled_view_mode(columns), vcx);
                              })));
        // Compact rows have no columns to choose, so the button is left out there.
        if (columns)
            toolbar.child(
                header_icon_button(
                    "wl-columns", kit::IconName::Settings, "Columns", view.columns_menu_open, window, app)
                    .relative()
                    .child(position_log_probe("kovex::features::watchlist::rows", "watchlist columns button"))
                    .on_click(on_view_click(self, [](WatchlistView& v, gui::Window&, gui::Context<WatchlistView>& vcx) {
                        if (!kit::menu_just_dismissed(columns_menu_id, vcx))
                            v.columns_menu_open = !v.columns_menu_open;
                        // It opens with no row highlighted, whatever row its last opening ended on.
                        if (v.columns_menu_open)
                            kit::clear_menu_highlight(vcx.entity_id(), columns_menu_id, vcx.app());
                        vcx.notify();
                    })));
        toolbar.child(
            header_icon_button("wl-manage", kit::IconName::Settings2, "Manage watchlists", false, window, app)
                .on_click(on_view_click(self, [](WatchlistView& v, gui::Window&, gui::Context<WatchlistView>& vcx) {
                    enter_manage_mode(v, vcx);
                })));
        header.child(std::move(toolbar));
    }
    if (view.list_menu_open)
        header.child(list_menu(view, window, cx));
    // The flag can outlast its button, for example when a widget in Auto becomes too narrow for
    // columns while the menu is open. The menu is therefore also tied to the layout in effect and
    // kept out of manage mode.
    if (view.columns_menu_open && columns && !view.manage_open)
        header.child(columns_menu(view, window, cx));
    return gui::AnyElement(std::move(header));
}

void WatchlistView::handle_column_event(
    kit::ColumnPickerEvent<WatchlistColumn> const& edit, gui::Context<WatchlistView>& cx)
{
    apply_watchlist_column_edit(*this, edit, cx);
}

// Closing the chooser also closes the set editor, so the next opening starts with the "Save
// current as…" item again.
void WatchlistView::close_column_picker(gui::Context<WatchlistView>& cx)
{
    columns_menu_open = false;
    set_editor_open = false;
    cx.notify();
}

} // namespace kovex::features::watchlist
