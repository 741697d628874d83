// Where a new floating ticket window opens and how large it is, worked out from the displays,
// the remembered placement, the pointer and the main window; and the timing by which a press
// is told to be the one that activated its window.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kovex::features::order_ticket {

inline constexpr float ticket_window_min_width = 340;
inline constexpr float ticket_window_min_height = 420;
inline constexpr float ticket_window_default_height = 640;

struct ScreenRect {
    float x { 0 };
    float y { 0 };
    float width { 0 };
    float height { 0 };

    bool operator==(ScreenRect const&) const = default;
};

// A display's visible area (what the taskbar leaves), logical px in screen coordinates.
struct DisplayArea {
    std::uint64_t id { 0 };
    ScreenRect visible;
    bool primary { false };
};

// Where a ticket window last was; kept for the life of the process.
struct TicketPlacement {
    std::uint64_t display { 0 };
    ScreenRect bounds;

    bool operator==(TicketPlacement const&) const = default;
};

// The remembered placement, shared by the main view and the ticket window that updates it.
using PlacementCell = std::shared_ptr<std::optional<TicketPlacement>>;

// The pointer over the window in which an order was staged.
struct PlacementAnchor {
    std::uint64_t display { 0 };
    float x { 0 };
    float y { 0 };
};

struct MainWindowPlace {
    std::uint64_t display { 0 };
    ScreenRect bounds;
};

struct PlacementInput {
    std::vector<DisplayArea> displays;
    std::optional<TicketPlacement> remembered;
    std::optional<PlacementAnchor> anchor;
    std::optional<MainWindowPlace> main_window;
    // The font size's scale: a window with no remembered size opens that much larger, so that its
    // form shows at a larger font size what it shows at the default one.
    float font_scale { 1 };
};

struct PlacedTicketWindow {
    std::optional<std::uint64_t> display; // none when there is no display at all
    ScreenRect bounds;

    bool operator==(PlacedTicketWindow const&) const = default;
};

PlacedTicketWindow place_ticket_window(PlacementInput const& input);

// The click watch of one window: an activation waits for the button-down that follows it.
struct ClickWatchEntry {
    std::optional<std::chrono::nanoseconds> activation_time;
    std::optional<std::chrono::nanoseconds> child_click_time;
    bool activating { false };
};

// How long after its activation a press still counts as the activating one (bound included).
inline constexpr std::chrono::nanoseconds activation_interval { 500'000'000 };

void note_child_click(ClickWatchEntry& entry, std::chrono::nanoseconds now);
// `on_window_itself`: the press is in the client area and on no child window.
void note_mouse_activate(ClickWatchEntry& entry, bool on_window_itself, std::chrono::nanoseconds now);
// A button-down: activating when an activation is pending and at most the interval old.
bool take_activating_click(ClickWatchEntry& entry, std::chrono::nanoseconds now);

} // namespace kovex::features::order_ticket
