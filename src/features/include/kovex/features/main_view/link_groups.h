// The link groups: widgets of a linkable kind put into one of six colours follow one symbol.
// Colours live in the layouts (the dock's link map, a canvas window's group) and are saved with
// them; the symbol a group shares lives only in the main view.
#pragma once

#include <kovex/features/main_view/main_view.h>
#include <kovex/features/main_view/widget_ref.h>

#include <gui/app.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::features {

// The widget's colour: none unless the widget is of a linkable kind and its stored colour is 0 to 5.
std::optional<core::LinkColor> widget_link_color(MainView const& view, WidgetRef const& ref);
// The other members of the widget's group: dock widgets in the link map's order, then canvas
// windows by ascending id; empty when the widget has no colour.
std::vector<WidgetRef> panel_link_group(MainView const& view, WidgetRef const& ref);
// Whether the user can see the member now (the workspace mode shows it, or a pop-out does).
bool link_member_shown(MainView const& view, WidgetRef const& ref);

struct LinkMember {
    std::optional<std::string> symbol;
    bool shown { false };
};
// The symbol a group shows: the remembered root when no member's root differs from it or one
// equals it, else the first shown member's root, else the first member's; none without members.
std::optional<std::string> choose_group_symbol(
    std::optional<std::string> const& remembered, std::span<LinkMember const> members);

// The symbol the widget should show on joining the colour, or none; canvas windows of
// `excluded` are left out of the choice.
std::optional<std::string> link_group_symbol(MainView const& view, WidgetRef const& ref, core::LinkColor color,
    std::span<std::uint64_t const> excluded, gui::App& app);

// Puts the widget into the colour, or takes it out with none; saves the layout that holds the
// colour (also when it did not change) and redraws. Nothing for a kind that cannot link or a
// widget that is gone.
void set_widget_link_color(
    MainView& view, WidgetRef const& ref, std::optional<core::LinkColor> color, gui::Context<MainView>& cx);

// A widget chose a new symbol by itself: the group remembers its root and the other members take it.
void propagate_widget_symbol(MainView& view, WidgetRef const& ref, std::string_view symbol, gui::Context<MainView>& cx);

} // namespace kovex::features
