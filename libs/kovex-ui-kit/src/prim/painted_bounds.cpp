// The registry of where menus and tooltips were painted, kept per window and frame.
#include <kovex/kit/prim/painted_bounds.h>

#include <map>

namespace kovex::kit {

namespace {

constexpr std::uint64_t top_bit = std::uint64_t(1) << 63;

struct BoundsEntry {
    gui::WindowId window;
    gui::Bounds bounds;
    std::uint64_t frame { 0 };
};

struct BoundsRegistry {
    std::map<std::uint64_t, BoundsEntry> entries;
    std::uint64_t frame { 0 };
    std::uint64_t next_key { 1 };
};

BoundsRegistry& registry()
{
    thread_local BoundsRegistry table;
    return table;
}

// Drops the window's entries recorded before `frame`; whether any went.
bool drop_older(gui::WindowId window, std::uint64_t frame)
{
    auto const dropped = std::erase_if(registry().entries,
        [&](auto const& entry) { return entry.second.window == window && entry.second.frame < frame; });
    return dropped > 0;
}

} // namespace

std::uint64_t next_registry_key()
{
    return registry().next_key++ | top_bit;
}

std::uint64_t entity_menu_key(gui::EntityId id)
{
    return (std::uint64_t(id.lower() & 0x1FFF'FFFFu) << 34) | (std::uint64_t(id.upper()) << 2);
}

gui::Canvas menu_bounds_probe(std::uint64_t key)
{
    auto probe = gui::canvas(
        [key](gui::Bounds bounds, gui::Window& window, gui::App&) { record_menu_bounds(key, window, bounds); },
        [](gui::Bounds, gui::Window&, gui::App&) {});
    probe.absolute().top(gui::px(0)).left(gui::px(0)).w(gui::relative(1)).h(gui::relative(1));
    return probe;
}

void record_menu_bounds(std::uint64_t key, gui::Window& window, gui::Bounds bounds)
{
    auto& table = registry();
    BoundsEntry const entry { window.id(), bounds, table.frame };
    auto [place, inserted] = table.entries.try_emplace(key, entry);
    bool const moved = !inserted && (place->second.window != entry.window || place->second.bounds != bounds);
    place->second = entry;
    if (inserted || moved)
        window.refresh();
}

std::optional<gui::Bounds> menu_bounds_of(std::uint64_t key, gui::WindowId window)
{
    auto const& entries = registry().entries;
    auto const found = entries.find(key);
    if (found == entries.end() || found->second.window != window)
        return std::nullopt;
    return found->second.bounds;
}

std::vector<gui::Bounds> collect_menu_bounds(gui::Window& window)
{
    auto& table = registry();
    auto const frame = ++table.frame;
    // Entries recorded in the frame before carry frame − 1.
    drop_older(window.id(), frame - 1);
    std::vector<gui::Bounds> live;
    for (auto const& [key, entry] : table.entries) {
        if (entry.window == window.id())
            live.push_back(entry.bounds);
    }
    // After the frame being built (a frame is one batch of effects), not at the start of another:
    // asking for a next frame here would draw frames for as long as a menu stays open.
    if (!live.empty()) {
        window.app().defer([id = window.id()](gui::App& app) {
            if (auto* drawn = app.window(id))
                prune_stale_bounds(*drawn);
        });
    }
    return live;
}

void prune_stale_bounds(gui::Window& window)
{
    if (drop_older(window.id(), registry().frame))
        window.refresh();
}

void remove_bounds(std::uint64_t key)
{
    registry().entries.erase(key);
}

} // namespace kovex::kit
