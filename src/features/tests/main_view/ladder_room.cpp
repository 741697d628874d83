/*
 * Judges the ladder's parts by the bounds of the last frame, then tests a missing part's excuse by
 * making the Trader taller and measuring the part there. The room and the heights in use are taken
 * before that drag, since afterwards the controls and rows have other sizes. When a part had given
 * way the window stays dragged, so a caller takes its other measurements and pictures first.
 */
#include "ladder_room.h"

#include "layout_check.h"

#include <array>
#include <optional>
#include <utility>

namespace kovex::features::testing {

void drag_below_trader(MainWindow& main, float dy)
{
    auto const handle = main.w.centre(gui::ElementId("rz-11-0"));
    main.w.drag(handle, { handle.x, handle.y + dy });
    // The ladder measures its room, then draws the parts that room leaves.
    for (int frame = 0; frame < 3; ++frame)
        main.w.redraw();
}

std::vector<std::string> ladder_room_faults(MainWindow& main)
{
    constexpr std::array<std::pair<char const*, char const*>, 3> parts { {
        { "at-quantity", "the quantity and duration rows" },
        { "at-quotes", "the quote buttons" },
        { "at-position", "the position header" },
    } };
    auto const controls = main.w.bounds(gui::ElementId("at-controls"));
    auto const rows = main.w.bounds(gui::ElementId("ladder-rows"));
    if (!controls || !rows)
        return { "the ladder's controls or rows are not drawn" };
    std::vector<std::string> faults;
    // The rows give way before a part does, so their height counts as room: controls of 200 px
    // over rows of 40 px share 240 px.
    float const room = controls->size.height + rows->size.height;
    float used = 0;
    std::optional<std::size_t> given_way;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        auto const [id, name] = parts[i];
        auto const part = main.w.bounds(gui::ElementId(id));
        if (!part) {
            // Keeps the first missing index; a later missing part does not replace it.
            given_way = given_way.value_or(i);
            continue;
        }
        used += part->size.height;
        if (given_way)
            faults.push_back(std::string(name) + ": drawn below " + parts[*given_way].second + ", which gave way");
        if (auto const out = overhang(*part, *controls); out.x > layout_slack || out.y > layout_slack)
            faults.push_back(std::string(name) + ": cut by the widget");
    }
    if (!given_way)
        return faults;
    // With 240 px of room and 180 px used, a missing part of 59 px is a fault (180 + 59 + 1 =
    // 240), and one of 60 px is not.
    auto const [id, name] = parts[*given_way];
    drag_below_trader(main, 1000);
    auto const whole = main.w.bounds(gui::ElementId(id));
    if (!whole) {
        faults.push_back(std::string(name) + ": not drawn even in the tallest Trader");
        return faults;
    }
    // A part given way comes back with a pixel to spare.
    if (used + whole->size.height + 1 <= room)
        faults.push_back(std::string(name) + ": given way where the ladder's rows leave room for them, "
            + std::to_string(whole->size.height) + " px needed, " + std::to_string(room - used) + " px left");
    return faults;
}

} // namespace kovex::features::testing
