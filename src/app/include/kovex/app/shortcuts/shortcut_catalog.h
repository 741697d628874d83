// The widget shortcut catalogue: one fixed table per scope (each widget kind and the workspace
// navigation), in the order that decides which action wins when two share a key.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kovex::app {

// Whose shortcuts are meant: the widget kinds 0 to 11, and the workspace navigation. Every
// value above 11 stands for the navigation scope.
enum class ShortcutScope : std::uint8_t {
    Watchlist = 0,
    OptionChain = 1,
    Chart = 2,
    Positions = 3,
    OrderHistory = 4,
    ActiveTrader = 5,
    TimeSales = 6,
    Level2 = 7,
    AccountDetails = 8,
    OrderEntry = 9,
    Tv = 10, // has no shortcuts
    News = 11,
    Nav = 255,
};

// The thirteen scopes: the widget kinds in catalogue order, then the navigation scope.
std::span<ShortcutScope const> all_shortcut_scopes();

// Values above 11 become Nav, so that every scope names one catalogue.
ShortcutScope normalized_shortcut_scope(ShortcutScope scope);

// The scope's name in override keys: "watchlist", "option_chain", ... "news", "nav".
std::string_view shortcut_scope_key_name(ShortcutScope scope);

// One action of a catalogue; static text.
struct ShortcutEntry {
    std::string_view id; // unique within its scope
    std::string_view title;
    std::string_view description;
    std::string_view default_key; // keystroke notation; empty when the action has no default
    bool trading { false }; // stages, sends or cancels orders

    bool operator==(ShortcutEntry const&) const = default;
};

// The scope's actions in catalogue order; empty for Tv.
std::span<ShortcutEntry const> shortcut_catalog(ShortcutScope scope);

// The first entry with exactly this id; none for Tv or an id the catalogue does not hold.
std::optional<ShortcutEntry> shortcut_catalog_entry(ShortcutScope scope, std::string_view id);

} // namespace kovex::app
