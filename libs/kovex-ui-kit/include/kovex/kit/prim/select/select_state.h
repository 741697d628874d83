// The state behind every dropdown select: the choices, the current choice, whether the list is
// open, the keyboard highlight, the type-to-search text and the select's focus, with the
// operations owners and the dropdown change it through, and the "PrimSelect" keys.
#pragma once

#include <kovex/kit/control_size.h>

#include <gui/action.h>
#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/elements/uniform_list.h>
#include <gui/focus.h>
#include <gui/geometry.h>
#include <gui/input.h>
#include <gui/style.h>
#include <gui/window.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::kit {

namespace prim_select {

#define KOVEX_SELECT_ACTION(Name)                                                                                      \
    struct Name {                                                                                                      \
        static constexpr std::string_view name = "prim_select::" #Name;                                                \
        bool operator==(Name const&) const = default;                                                                  \
    }

KOVEX_SELECT_ACTION(SelectUp);
KOVEX_SELECT_ACTION(SelectDown);
KOVEX_SELECT_ACTION(SelectConfirm);
KOVEX_SELECT_ACTION(SelectCancel);

#undef KOVEX_SELECT_ACTION

} // namespace prim_select

// The user committed an item: its text.
struct SelectChanged {
    std::string value;
    bool operator==(SelectChanged const&) const = default;
};

// The settings of the `Select` last drawn for a state (select_dropdown.h).
struct SelectConfig {
    // Over the trigger's own style.
    gui::StyleRefinement style;
    // Unset: the trigger's whole width.
    std::optional<gui::Length> menu_width;
    gui::Length menu_max_height { gui::rems(20) };
    // None shows "Select…".
    std::optional<std::string> placeholder;
    // None shows "Search…".
    std::optional<std::string> search_placeholder;
    bool disabled { false };
    bool bordered { true };
    ControlSize size { ControlSize::Md };
};

// The trigger's bounds as last painted, shared with the probe that writes them.
using TriggerBoundsCell = std::shared_ptr<gui::Bounds>;

struct SelectState {
    using Event = SelectChanged;

    std::optional<std::size_t> selected;
    // Always an index into `items`; only while the list is open.
    std::optional<std::size_t> highlighted;
    SelectConfig config;
    // Each text is at once the value and the label.
    std::vector<std::string> items;
    std::string query;
    gui::FocusHandle focus_handle;
    gui::UniformListScrollHandle scroll_handle;
    TriggerBoundsCell trigger_bounds { std::make_shared<gui::Bounds>() };
    // The open list's key in the painted-bounds registry; its two lowest bits are zero.
    std::uint64_t menu_key { 0 };
    bool open { false };
    // Typing filters the list.
    bool searchable { false };
    std::vector<gui::Subscription> subscriptions;

    // The trigger and, while open, the list (drawn by the dropdown, select_dropdown.cpp).
    gui::AnyElement render(gui::Window& window, gui::Context<SelectState>& cx);
};

// Registers the prim_select actions and their "PrimSelect" bindings (up, down, enter, escape),
// once per App; the first state made calls it.
void bind_select_keys(gui::App& app);

// A closed select over `items`, choosing `selected` when it is one of them; it hears its focus
// handle's blur in `window`.
SelectState new_select_state(std::vector<std::string> items, std::optional<std::size_t> selected, gui::Window& window,
    gui::Context<SelectState>& cx);

// Changes from code: no event. Each notifies only when the choice changed.
void select_choose_value(SelectState& state, std::string_view value, gui::Context<SelectState>& cx);
void select_set_index(SelectState& state, std::optional<std::size_t> index, gui::Context<SelectState>& cx);
// The choice follows its text into the new list; an equal list changes nothing.
void select_set_items(SelectState& state, std::vector<std::string> items, gui::Context<SelectState>& cx);
void select_set_open(SelectState& state, bool open, gui::Context<SelectState>& cx);

// The indices of the items the list shows, in order: all of them unless the select is
// searchable, then those whose text holds the trimmed, lower-cased query.
std::vector<std::size_t> select_visible_indices(SelectState const& state);

// Moves the highlight one visible item up (−1) or down (+1), without wrapping.
void select_move_highlight(SelectState& state, int step, gui::Context<SelectState>& cx);

// The user's choice of an item: it becomes the choice, SelectChanged goes out, the list closes
// and the select takes the keyboard.
void select_commit(SelectState& state, std::size_t index, gui::Window& window, gui::Context<SelectState>& cx);

// Type-to-search while the open list is searchable.
void select_on_key_down(
    SelectState& state, gui::KeyDownEvent const& event, gui::Window& window, gui::Context<SelectState>& cx);

// A click on the trigger toggles the list, unless the press of that click was the one that
// dismissed it.
void select_trigger_click(SelectState& state, gui::Window& window, gui::Context<SelectState>& cx);

// A press outside the open list: it leaves a dismissal record, then closes the list.
void select_dismiss_on_outside_press(SelectState& state, gui::Context<SelectState>& cx);

// The trigger's probe: the bounds it was painted at.
void store_trigger_bounds(TriggerBoundsCell const& cell, gui::Bounds bounds);

// The four action listeners and the type-to-search listener, on the select's root element.
void register_select_handlers(gui::Div& root, gui::Entity<SelectState> const& state);

} // namespace kovex::kit
