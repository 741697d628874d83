// The words both workspace modes speak: the widget kinds, the identity of one widget among
// several of a kind, and the link colours that tie widgets to one symbol.
#pragma once

#include <kovex/core/enum_names.h>

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::core {

// The twelve widget kinds in their fixed index order; tables indexed by kind follow it.
enum class PanelKind : std::uint8_t {
    Watchlist,
    OptionChain,
    Chart,
    Positions,
    OrderHistory,
    ActiveTrader,
    TimeSales,
    Level2,
    AccountDetails,
    OrderEntry,
    Tv,
    News,
};

inline constexpr std::size_t panel_kind_count = 12;

// The kinds' names, their text form wherever a kind is written, in index order.
inline constexpr EnumNames<PanelKind, panel_kind_count> panel_kind_names { {
    { PanelKind::Watchlist, "Watchlist" },
    { PanelKind::OptionChain, "OptionChain" },
    { PanelKind::Chart, "Chart" },
    { PanelKind::Positions, "Positions" },
    { PanelKind::OrderHistory, "OrderHistory" },
    { PanelKind::ActiveTrader, "ActiveTrader" },
    { PanelKind::TimeSales, "TimeSales" },
    { PanelKind::Level2, "Level2" },
    { PanelKind::AccountDetails, "AccountDetails" },
    { PanelKind::OrderEntry, "OrderEntry" },
    { PanelKind::Tv, "Tv" },
    { PanelKind::News, "News" },
} };

// Every kind in index order.
inline constexpr std::array<PanelKind, panel_kind_count> all_panel_kinds { PanelKind::Watchlist, PanelKind::OptionChain,
    PanelKind::Chart, PanelKind::Positions, PanelKind::OrderHistory, PanelKind::ActiveTrader, PanelKind::TimeSales,
    PanelKind::Level2, PanelKind::AccountDetails, PanelKind::OrderEntry, PanelKind::Tv, PanelKind::News };

// The order in which a layout accounts for every kind (the default hidden list, the repair of
// a loaded layout).
inline constexpr std::array<PanelKind, panel_kind_count> panel_placement_order { PanelKind::AccountDetails,
    PanelKind::Watchlist, PanelKind::OptionChain, PanelKind::Chart, PanelKind::Positions, PanelKind::OrderHistory,
    PanelKind::ActiveTrader, PanelKind::Level2, PanelKind::TimeSales, PanelKind::OrderEntry, PanelKind::Tv,
    PanelKind::News };

constexpr std::size_t panel_kind_index(PanelKind kind)
{
    return static_cast<std::size_t>(kind);
}

constexpr std::string_view panel_kind_name(PanelKind kind)
{
    return panel_kind_names[panel_kind_index(kind)].name;
}

// The kind named exactly `text`, byte for byte; no other spelling is taken.
std::optional<PanelKind> panel_kind_from_name(std::string_view text);

// Whether widgets of the kind can join a link colour.
bool panel_kind_linkable(PanelKind kind);

// The least size of a widget of the kind, in logical pixels at a UI font scale of 1: the width
// it may be docked in, and its content's height without its island's tab strip.
struct PanelMinimum {
    float width { 0 };
    float content_height { 0 };
};
PanelMinimum panel_kind_minimum(PanelKind kind);

// One widget: instance 0 is the kind's primary widget, 1 and above extra ones.
struct TabId {
    PanelKind kind { PanelKind::Watchlist };
    std::uint64_t instance { 0 };

    bool operator==(TabId const&) const = default;
    // By kind index, then instance.
    std::strong_ordering operator<=>(TabId const&) const = default;
};

// "Chart" for instance 0, "Chart#3" for instance 3.
std::string tab_id_text(TabId id);

// The text form back: a kind name alone, or a kind name, "#" and an unsigned decimal (an
// optional "+", then digits only, fitting 64 bits, not 0).
std::optional<TabId> parse_tab_id(std::string_view text);

// The six link colours, stored as their index.
enum class LinkColor : std::uint8_t { Blue, Green, Orange, Red, Purple, Yellow };

inline constexpr std::size_t link_color_count = 6;

inline constexpr EnumNames<LinkColor, link_color_count> link_color_names { {
    { LinkColor::Blue, "Blue" },
    { LinkColor::Green, "Green" },
    { LinkColor::Orange, "Orange" },
    { LinkColor::Red, "Red" },
    { LinkColor::Purple, "Purple" },
    { LinkColor::Yellow, "Yellow" },
} };

constexpr std::uint8_t link_color_index(LinkColor color)
{
    return static_cast<std::uint8_t>(color);
}

// The colour of a stored index; none above 5.
std::optional<LinkColor> link_color_from_index(std::uint64_t index);

} // namespace kovex::core
