// Where the open menus, popovers and tooltips of each window were last painted: each carries an
// invisible probe that records its bounds under a 64-bit key at every frame's layout, and the
// entries of probes no longer laid out leave after their window's next frame. The table belongs
// to the UI thread.
#pragma once

#include <gui/element.h>
#include <gui/elements/canvas.h>
#include <gui/geometry.h>
#include <gui/window.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace kovex::kit {

// Keys with the top bit set, never colliding with keys views derive from their entity ids; the
// first of a thread is 2^63 + 1.
std::uint64_t next_registry_key();
// The key of a popover owned by a state entity: the low 29 bits of the id's lower half above its
// upper half, the two lowest bits left for the kind of menu (0 here). Such keys keep the top bit
// clear, so they never meet `next_registry_key`'s.
std::uint64_t entity_menu_key(gui::EntityId id);

// An element of its parent's whole size that draws nothing and records the parent's painted
// bounds under `key` at each frame's layout.
gui::Canvas menu_bounds_probe(std::uint64_t key);

// Inserts or replaces the key's entry with the current frame number; a new entry, or one whose
// window or bounds changed, asks the window for another frame.
void record_menu_bounds(std::uint64_t key, gui::Window& window, gui::Bounds bounds);

// The key's bounds when its entry belongs to the window.
std::optional<gui::Bounds> menu_bounds_of(std::uint64_t key, gui::WindowId window);

// Once per render of a window's top view: advances the frame number, drops the window's entries
// not recorded in the frame before, returns the bounds of those left (in key order), and when
// there are any prunes the window again once the frame is drawn (prune_stale_bounds).
std::vector<gui::Bounds> collect_menu_bounds(gui::Window& window);

// Drops the window's entries not recorded in the frame just drawn; redraws the window when it
// dropped any.
void prune_stale_bounds(gui::Window& window);

// Drops the key's entry, if any (a closing popover, a tracked tooltip that goes).
void remove_bounds(std::uint64_t key);

} // namespace kovex::kit
