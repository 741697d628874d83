// The column chooser: the drop-down panel listing every entry of an owner's column list, hidden
// ones included, with a check box each, "Toggle all", "Reset to default", and entries dragged by
// their grip onto other entries. It keeps nothing: the owner rebuilds it every frame from its
// list while it is open and gets each change as a `ColumnPickerEvent`.
#pragma once

#include <kovex/kit/column_picker/column_drag.h>
#include <kovex/kit/column_picker/column_picker_event.h>

#include <kovex/kit/prim/menu_keys.h>
#include <kovex/storage/prefs/prefs_enums.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/entity_id.h>
#include <gui/focus.h>
#include <gui/window.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kovex::kit {

// What sets one chooser apart from another: its entries' labels and the list `Reset` restores.
template<typename Pref>
struct ColumnPickerKind {
    std::string (*label)(PrefColumn<Pref>);
    std::vector<Pref> (*default_list)();
};

ColumnPickerKind<storage::PositionColumnPref> positions_column_kind();
ColumnPickerKind<storage::WatchlistColumnPref> watchlist_column_kind();

// How the chooser reaches the view that owns it: by its id (the drags' owner and the bounds
// key), and through a weak handle inside an update of it.
template<typename Pref>
struct ColumnPickerOwner {
    gui::EntityId id;
    std::function<void(ColumnPickerEvent<PrefColumn<Pref>> const&, gui::App&)> send;
    std::function<void(gui::App&)> close;
};

// An owner view with `handle_column_event(event, cx)` and `close_column_picker(cx)`; a view that
// is gone when a listener fires gets nothing.
template<typename Pref, typename V>
ColumnPickerOwner<Pref> column_picker_owner(gui::Entity<V> const& owner)
{
    auto weak = owner.downgrade();
    return {
        owner.id(),
        [weak](ColumnPickerEvent<PrefColumn<Pref>> const& event, gui::App& app) {
            if (auto live = weak.upgrade())
                live->update(app, [&](V& view, gui::Context<V>& cx) { view.handle_column_event(event, cx); });
        },
        [weak](gui::App& app) {
            if (auto live = weak.upgrade())
                live->update(app, [](V& view, gui::Context<V>& cx) { view.close_column_picker(cx); });
        },
    };
}

template<typename Pref>
struct ColumnPicker {
    ColumnPickerKind<Pref> kind;
    // Every element id of the panel starts with it; the panel's own id and the menu's name.
    std::string id_prefix;
    std::vector<Pref> const* columns { nullptr };
    // Its two low bits go into the bounds key.
    std::uint8_t menu_number { 3 };
    // Placed above the title.
    std::optional<gui::AnyElement> extra;
    ColumnPickerOwner<Pref> owner;
    // A text field of `extra`: while it has the keyboard focus, Home and End are its own.
    std::optional<gui::FocusHandle> extra_field;
};

// The panel with its id set, inside the box that draws its scroll bar while its entries do not
// all fit; the owner places the box (a drop-down menu). The owner registers the open chooser
// with the kit's menus under the prefix, and its entries then take Down, Up and Enter.
template<typename Pref>
gui::Div column_picker_menu(ColumnPicker<Pref> picker, gui::Window& window, gui::App& app);

// One entry row per list entry, in list order, each one of the menu's items for its keys.
template<typename Pref>
std::vector<gui::AnyElement> column_picker_rows(ColumnPickerKind<Pref> const& kind, std::string const& prefix,
    ColumnPickerOwner<Pref> const& owner, std::vector<Pref> const& columns, MenuItems& keys, gui::App& app);

gui::Div column_check_box(bool ticked, gui::App& app);

// The key of the panel's painted bounds: the owner's entity key with the menu number's two low
// bits.
std::uint64_t column_picker_bounds_key(gui::EntityId owner, std::uint8_t menu_number);

template<typename V>
gui::Div positions_column_menu(std::string prefix, storage::PositionColumnList const& columns, std::uint8_t menu_number,
    std::optional<gui::AnyElement> extra, gui::Entity<V> const& owner, gui::Window& window, gui::App& app)
{
    return column_picker_menu(
        ColumnPicker<storage::PositionColumnPref> { positions_column_kind(), std::move(prefix), &columns, menu_number,
            std::move(extra), column_picker_owner<storage::PositionColumnPref>(owner), std::nullopt },
        window, app);
}

template<typename V>
gui::Div watchlist_column_menu(std::string prefix, storage::WatchlistColumnList const& columns,
    std::uint8_t menu_number, std::optional<gui::AnyElement> extra, std::optional<gui::FocusHandle> extra_field,
    gui::Entity<V> const& owner, gui::Window& window, gui::App& app)
{
    return column_picker_menu(
        ColumnPicker<storage::WatchlistColumnPref> { watchlist_column_kind(), std::move(prefix), &columns, menu_number,
            std::move(extra), column_picker_owner<storage::WatchlistColumnPref>(owner), std::move(extra_field) },
        window, app);
}

} // namespace kovex::kit
