// A reference, by value, to one live widget of the main view: the primary widget of a kind, an
// extra dock instance, or the widget of a canvas window. It owns nothing; a reference whose
// widget is gone resolves to nothing. Dock tabs and references convert by one rule: instance 0
// is the kind's primary widget.
#pragma once

#include <kovex/core/workspace/workspace_vocabulary.h>

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace kovex::features {

namespace widget_ref {

// The main view's own widget of the kind (in the dock, its tab of instance 0).
struct Primary {
    core::PanelKind kind { core::PanelKind::Watchlist };
    auto operator<=>(Primary const&) const = default;
};
// An extra dock instance; its instance number is 1 or more.
struct Dock {
    core::TabId tab;
    auto operator<=>(Dock const&) const = default;
};
// The widget of one canvas window.
struct Canvas {
    std::uint64_t window { 0 };
    auto operator<=>(Canvas const&) const = default;
};

} // namespace widget_ref

using WidgetRef = std::variant<widget_ref::Primary, widget_ref::Dock, widget_ref::Canvas>;

// Instance 0 gives the primary widget of the tab's kind, any other instance the dock instance.
WidgetRef widget_ref_of_tab(core::TabId tab);
// The dock tab a reference stands for (instance 0 for a primary widget); none for a canvas window.
std::optional<core::TabId> dock_tab_of(WidgetRef const& ref);
// The kind the reference names by itself; none for a canvas window, whose kind its window holds.
std::optional<core::PanelKind> widget_ref_kind(WidgetRef const& ref);
// "main(Chart)", "dock(Chart#3)", "canvas(7)": for log lines and test messages.
std::string widget_ref_text(WidgetRef const& ref);

} // namespace kovex::features
