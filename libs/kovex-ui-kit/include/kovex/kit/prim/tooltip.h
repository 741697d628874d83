// Tooltips: the one look of small explanatory labels (`Tooltip`, and `TrackedTooltip`, which
// records where it was painted), and the application-wide behaviour of the kit controls' own
// tooltips: a first hover waits 500 ms, moving on to the next trigger while one shows switches at
// once, leaving the trigger or the window hides it after 300 ms; a press anywhere, a key, a resize
// of its window, another window opening or taking the focus hide it at once, and none stays up
// longer than 10 s. The trigger draws the tooltip on screen itself, as a deferred overlay placed
// next to its bounds.
#pragma once

#include <kovex/kit/prim/tooltip_anchor.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/canvas.h>
#include <gui/elements/div.h>
#include <gui/elements/parent_element.h>
#include <gui/executor.h>
#include <gui/view.h>
#include <gui/window.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kovex::kit {

// Builds the element drawn after a tooltip's label (usually an action's key binding).
using TooltipHint = std::function<gui::AnyElement()>;

struct Tooltip {
    std::string text;
    std::shared_ptr<TooltipHint const> hint;

    gui::AnyElement render(gui::Window& window, gui::Context<Tooltip>& cx);
};

gui::AnyView new_tooltip(std::string text, std::shared_ptr<TooltipHint const> hint, gui::App& app);

// Removes its key's painted bounds when it goes (moves hand the duty on).
class PaintedBoundsKey {
public:
    explicit PaintedBoundsKey(std::uint64_t key);
    PaintedBoundsKey(PaintedBoundsKey&& other) noexcept;
    PaintedBoundsKey& operator=(PaintedBoundsKey&& other) noexcept;
    PaintedBoundsKey(PaintedBoundsKey const&) = delete;
    PaintedBoundsKey& operator=(PaintedBoundsKey const&) = delete;
    ~PaintedBoundsKey();

    std::uint64_t key() const { return m_key; }

private:
    std::uint64_t m_key;
    bool m_owned { true };
};

// A tooltip view whose painted bounds are kept in the registry while it lives.
struct TrackedTooltip {
    gui::AnyView view;
    PaintedBoundsKey id;

    gui::AnyElement render(gui::Window& window, gui::Context<TrackedTooltip>& cx);
};

gui::AnyView new_tracked_tooltip(gui::AnyView view, gui::App& app);

// Makes a trigger's tooltip content.
using TooltipBuilder = std::function<gui::AnyView(gui::Window&, gui::App&)>;
TooltipBuilder text_tooltip_builder(std::string text);

// A trigger's bounds, rewritten at every layout; kept as the trigger's keyed state.
struct TriggerState {
    std::shared_ptr<gui::Bounds> bounds { std::make_shared<gui::Bounds>() };
};

struct TooltipTrigger {
    gui::Entity<TriggerState> state;
    std::shared_ptr<TooltipBuilder const> build;
};

// The trigger's state (kept under its id extended by "prim-tooltip") and its builder.
TooltipTrigger tooltip_trigger_new(
    gui::Window& window, gui::ElementId const& trigger_id, TooltipBuilder build, gui::App& app);
// Makes the element write its bounds (inside its border) into the trigger's state at every
// prepaint.
void record_trigger_bounds(gui::Div& element, TooltipTrigger const& trigger);

// The tooltip on screen.
struct ActiveTooltip {
    gui::WeakEntity<TriggerState> trigger;
    gui::EntityId trigger_id;
    gui::AnyView view;
    // The trigger's bounds when it was shown: a trigger that moves later does not move it.
    gui::Bounds bounds;
    std::uint64_t show_count { 0 };
    bool has_previous { false };
    gui::Bounds previous_bounds;
    bool switched { false };
    // The window it shows in, as it was then: a resize or a window opened since hides it.
    gui::WindowId window;
    gui::Size<gui::Pixels> window_size;
    std::size_t window_count { 0 };
};

struct TooltipCoordinator {
    std::optional<gui::Task<void>> show_task;
    std::optional<gui::Task<void>> hide_task;
    std::uint64_t generation { 0 };
    bool visible { false };
    bool leaving { false };
    std::uint64_t show_count { 0 };
    std::optional<ActiveTooltip> active;
    // While one shows: its time limit, and the keys and window activations that hide it.
    std::optional<gui::Task<void>> expire_task;
    gui::Subscription key_watch;
    gui::Subscription activation_watch;
};

inline constexpr auto tooltip_show_delay = std::chrono::milliseconds(500);
inline constexpr auto tooltip_hide_delay = std::chrono::milliseconds(300);
inline constexpr auto tooltip_longest_shown = std::chrono::seconds(10);
// Triggers whose tops are closer than this slide the tooltip across.
inline constexpr float tooltip_slide_max_rise = 10;

// The trigger's hover changed.
void on_trigger_hover(TooltipTrigger const& trigger, bool hovered, gui::Window& window, gui::App& app);
// Hides at once and cancels what is pending (the trigger or the window was pressed).
void hide_tooltip_now(gui::App& app);
// Makes the trigger's tooltip the one on screen.
void show_tooltip(gui::Entity<TriggerState> const& state, TooltipBuilder const& build, bool switched,
    gui::Window& window, gui::App& app);
// Redraws the view of a trigger that still exists.
void notify_trigger(gui::WeakEntity<TriggerState> const& trigger, gui::App& app);

// The overlay the trigger adds as its child, when the tooltip on screen is its own.
std::optional<gui::AnyElement> tooltip_overlay(gui::EntityId trigger_state, gui::App& app);

// Makes the element the trigger: its hover drives the tooltip, a left press hides it at once, and
// it records its bounds and draws the tooltip while the one on screen is its own.
void wire_tooltip_trigger(gui::Div& element, TooltipTrigger const& trigger, gui::App& app);

// Places its content next to the trigger's bounds inside the window; takes no room.
class TooltipAnchor final : public gui::Element, public gui::ParentElement<TooltipAnchor> {
public:
    explicit TooltipAnchor(gui::Bounds trigger_bounds);

    gui::LayoutId request_layout(gui::Window& window, gui::App& app) override;
    void prepaint(gui::Bounds bounds, gui::Window& window, gui::App& app) override;
    void paint(gui::Bounds bounds, gui::Window& window, gui::App& app) override;

private:
    gui::Bounds m_trigger;
    gui::Point<gui::Pixels> m_origin;
};

} // namespace kovex::kit
