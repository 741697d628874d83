// The placement rule of a new ticket window and the activation timing of the click watch.
#include <kovex/features/order_ticket/ticket_window_placement.h>

#include <algorithm>
#include <tuple>

namespace kovex::features::order_ticket {

namespace {

// The result points into the caller's list and is valid only as long as that list is unchanged.
DisplayArea const* find_display(std::vector<DisplayArea> const& displays, std::uint64_t id)
{
    auto const found = std::find_if(displays.begin(), displays.end(), [&](auto const& d) { return d.id == id; });
    return found == displays.end() ? nullptr : &*found;
}

// Falls back to the first display if none is marked primary, and to null for an empty list.
DisplayArea const* primary_display(std::vector<DisplayArea> const& displays)
{
    auto const found = std::find_if(displays.begin(), displays.end(), [](auto const& d) { return d.primary; });
    if (found != displays.end())
        return &*found;
    return displays.empty() ? nullptr : &displays.front();
}

// The source of the position. An anchor beats a remembered placement, which beats the main window;
// Centre is left when none applies.
enum class Mode { Anchor, Remembered, Beside, Centre };

bool within(std::chrono::nanoseconds since, std::chrono::nanoseconds now)
{
    // A start later than now counts as zero elapsed, so it lies within the interval.
    auto const elapsed = std::max(now - since, std::chrono::nanoseconds(0));
    return elapsed <= activation_interval;
}

} // namespace

PlacedTicketWindow place_ticket_window(PlacementInput const& input)
{
    auto const& displays = input.displays;
    std::optional<float> remembered_w;
    std::optional<float> remembered_h;
    // A remembered placement counts only while its display is still connected. Width and height
    // are set together, so testing one is enough.
    if (input.remembered && find_display(displays, input.remembered->display)) {
        remembered_w = std::max(input.remembered->bounds.width, ticket_window_min_width);
        remembered_h = std::max(input.remembered->bounds.height, ticket_window_min_height);
    }
    Mode mode = Mode::Centre;
    DisplayArea const* display = nullptr;
    if (input.anchor) {
        // An anchor decides the position only; a remembered size is still used.
        mode = Mode::Anchor;
        display = find_display(displays, input.anchor->display);
    } else if (remembered_w) {
        mode = Mode::Remembered;
        display = find_display(displays, input.remembered->display);
    } else if (input.main_window) {
        mode = Mode::Beside;
        display = find_display(displays, input.main_window->display);
    }
    // An unknown display is replaced by the primary one, but the mode stays.
    if (!display)
        display = primary_display(displays);
    ScreenRect const area = display ? display->visible : ScreenRect { 0, 0, 1440, 900 };
    float const rx = area.x + area.width;
    float const ry = area.y + area.height;
    // A remembered size never runs off the display, in either direction.
    float const scale = std::max(input.font_scale, 1.0f);
    float w = std::min(remembered_w.value_or(ticket_window_min_width * scale), area.width);
    float h = std::min(remembered_h.value_or(ticket_window_default_height * scale), area.height);
    auto const clamp = [&](float x, float y) {
        // The lower bound is applied last, so an oversized window keeps its top left corner
        // visible. w is captured by reference, so the anchor case clamps with its narrowed width.
        return std::pair { std::max(std::min(x, rx - w), area.x), std::max(std::min(y, ry - h), area.y) };
    };
    float x = 0;
    float y = 0;
    switch (mode) {
    case Mode::Remembered: std::tie(x, y) = clamp(input.remembered->bounds.x, input.remembered->bounds.y); break;
    case Mode::Beside: {
        auto const& main = input.main_window->bounds;
        // With main.x 0, main width 1600 and w 360, x is 1600 - 464 - 16 - 360 = 760. At a main
        // width of 700 that gives -140, so main.x + 16 wins.
        std::tie(x, y) = clamp(std::max(main.x + main.width - 464 - 16 - w, main.x + 16), main.y + 56);
        break;
    }
    case Mode::Centre:
        x = area.x + (area.width - w) / 2;
        y = area.y + (area.height - h) / 2;
        break;
    case Mode::Anchor: {
        float const px = input.anchor->x;
        float const py = input.anchor->y;
        // The wider side sets the limit. In an area from 0 to 1000 with px 900, room is 876; a w
        // of 360 would end at 1284 on the right, so x becomes 516 on the left.
        float const room = std::max(rx - px - 24, px - 24 - area.x);
        w = std::max(std::min(w, room), ticket_window_min_width);
        x = px + 24 + w > rx ? px - 24 - w : px + 24;
        std::tie(x, y) = clamp(x, py - 80);
        // Clamping can push the window over the anchor. It then moves below the point, else above,
        // else stays.
        if (x <= px && px < x + w && y <= py && py < y + h) {
            if (py + 24 + h <= ry)
                y = py + 24;
            else if (py - 24 - h >= area.y)
                y = py - 24 - h;
        }
        break;
    }
    }
    return { display ? std::optional(display->id) : std::nullopt, { x, y, w, h } };
}

void note_child_click(ClickWatchEntry& entry, std::chrono::nanoseconds now)
{
    // A click on a child cancels a pending activation and, through its time, discounts one that
    // follows within the interval.
    entry.activation_time.reset();
    entry.child_click_time = now;
}

void note_mouse_activate(ClickWatchEntry& entry, bool on_window_itself, std::chrono::nanoseconds now)
{
    bool const counts = on_window_itself && !(entry.child_click_time && within(*entry.child_click_time, now));
    entry.activation_time = counts ? std::optional(now) : std::nullopt;
}

bool take_activating_click(ClickWatchEntry& entry, std::chrono::nanoseconds now)
{
    // Taken out before the reset, so one activation marks at most one press.
    auto const pending = entry.activation_time;
    entry.activation_time.reset();
    entry.activating = pending && within(*pending, now);
    return entry.activating;
}

} // namespace kovex::features::order_ticket
