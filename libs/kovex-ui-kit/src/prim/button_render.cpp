// The button drawn into elements: its size defaults, its colours by state with the hover fade,
// the focus ring, the tooltip and its listeners.
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/button_colors.h>
#include <kovex/kit/prim/keyed_state.h>
#include <kovex/kit/prim/motion.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/animation.h>
#include <gui/elements/div.h>
#include <gui/window.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kovex::kit {

namespace {

// By the button's own size, in rems.
struct LookMetrics {
    // With a label or children the height, without them also the width.
    float height;
    // Applied on both sides of a button with a label or children; an icon-only button is sized as
    // a square and skips it.
    float padding_x;
    // The label's and the icon box's.
    float font_size;
    // Between the icon, the label and the caller's children.
    float gap;
};

// Indexed by the button's size cast to a number, so the rows must stay in the order of the size
// enum. `at` throws for a value past the last row. With a rem of 16 px the first row gives a
// button 20 px high.
constexpr std::array<LookMetrics, 4> look_metrics { {
    { 1.25f, 0.25f, 0.75f, 0.25f },
    { 1.5f, 0.75f, 0.875f, 0.25f },
    { 2.0f, 1.0f, 1.0f, 0.5f },
    { 2.0f, 1.0f, 1.0f, 0.5f },
} };

// The focus ring adds its own width to this, unless the caller's style sets another radius.
constexpr gui::Pixels corner_radius = 6;
constexpr gui::Pixels ring_width = 1.5f;

// Default casts a shadow in either form, the three coloured variants when outlined, the rest not
// at all. The disabled look later replaces the shadow with an empty list.
bool casts_shadow(ButtonVariant variant, bool outline)
{
    switch (variant) {
    case ButtonVariant::Default: return true;
    case ButtonVariant::Primary:
    case ButtonVariant::Secondary:
    case ButtonVariant::Danger: return outline;
    default: return false;
    }
}

std::vector<gui::BoxShadow> drop_shadow()
{
    return { gui::BoxShadow { gui::black().opacity(0.05f), { 0, 1 }, 2, 0 } };
}

// Gives what it wraps the button's id as its place in the tree: the hover fade's spring is kept
// under its id there, so that buttons side by side fade each on its own.
class ButtonScope final : public gui::Element {
public:
    // Takes ownership of the wrapped element and passes each phase on to it.
    ButtonScope(gui::ElementId id, gui::AnyElement inner)
        : m_id(std::move(id))
        , m_inner(std::move(inner))
    {
    }

    gui::ElementId const* element_id() const override { return &m_id; }
    gui::LayoutId request_layout(gui::Window& window, gui::App& app) override
    {
        // Hands on the inner element's own layout id, so the scope adds no box to the layout, and
        // the bounds passed to the later phases can be ignored.
        return m_inner.request_layout(window, app);
    }
    void prepaint(gui::Bounds, gui::Window& window, gui::App& app) override { m_inner.prepaint(window, app); }
    void paint(gui::Bounds, gui::Window& window, gui::App& app) override { m_inner.paint(window, app); }

private:
    gui::ElementId m_id;
    gui::AnyElement m_inner;
};

// An unset border or radius counts as zero, so the ring's arithmetic needs no separate case for
// it.
gui::Pixels in_pixels(std::optional<gui::AbsoluteLength> const& length, gui::Pixels rem_size)
{
    return length ? length->to_pixels(rem_size) : 0;
}

// Drawn just outside the main element's border, following its corners, fading in.
gui::AnyElement focus_ring(gui::StyleRefinement const& main, gui::Pixels rem_size, gui::App& app)
{
    // Goes out past the border and then by the ring's own width, as a negative inset. A 1 px
    // border gives -(1 + 1.5) = -2.5 px, no border gives -1.5 px.
    auto const outside = [&](std::optional<gui::AbsoluteLength> const& border) {
        return gui::px(-(in_pixels(border, rem_size) + ring_width));
    };
    // The radius grows by the ring's width to keep the two curves parallel: a 6 px corner gets a
    // 7.5 px ring corner.
    auto const corner = [&](std::optional<gui::AbsoluteLength> const& radius) {
        return gui::px(in_pixels(radius, rem_size) + ring_width);
    };
    auto color = theme_color(&ThemePalette::focus_ring, app);
    color.a = 0.2f;
    auto ring = gui::div();
    ring.flex_grow(0)
        .flex_shrink(0)
        .flex_basis(gui::auto_length())
        .absolute()
        .top(outside(main.border_top))
        .left(outside(main.border_left))
        .right(outside(main.border_right))
        .bottom(outside(main.border_bottom))
        .border(gui::px(ring_width))
        .border_color(color);
    ring.style().radius_top_left = corner(main.radius_top_left);
    ring.style().radius_top_right = corner(main.radius_top_right);
    ring.style().radius_bottom_right = corner(main.radius_bottom_right);
    ring.style().radius_bottom_left = corner(main.radius_bottom_left);
    return gui::AnyElement(gui::with_animation(std::move(ring), "focus-ring",
        gui::Animation { focus_ring_duration }.with_easing(ease_out_cubic), [](gui::Div shown, float t) {
            shown.opacity(t);
            return shown;
        }));
}

// The icon, the label and the caller's children, centred in a row that fills the button.
gui::Div content_row(LookMetrics const& metrics, std::optional<gui::AnyElement> icon,
    std::shared_ptr<std::string const> const& label, std::vector<gui::AnyElement> children)
{
    auto row = row_box();
    row.id("label")
        .w_full()
        .h_full()
        .justify_center()
        .text_size(gui::rems(metrics.font_size))
        .gap(gui::rems(metrics.gap));
    if (icon) {
        row.child(gui::div()
                      .flex()
                      .flex_none()
                      .items_center()
                      .justify_center()
                      .text_size(gui::rems(metrics.font_size))
                      .child(std::move(*icon)));
    }
    // A line height of one times the text size adds no leading, so the label centres by its text
    // beside the icon.
    if (label)
        row.child(gui::div().flex_none().line_height(gui::relative(1)).child(*label));
    row.children(std::move(children));
    return row;
}

// What the pointer coming and going tells: the hover fade, the tooltip and the caller. The
// frame's listener holds the states weakly, so a button gone keeps none of them alive.
struct HoverTargets {
    // Left unset for a button that is disabled, selected or loading; the call operator then skips
    // the fade.
    gui::WeakEntity<Hover> hover;
    gui::WeakEntity<TriggerState> trigger_state;
    // Joined with the upgraded state to make a whole trigger again at each hover change.
    std::shared_ptr<TooltipBuilder const> trigger_build;
    // Filled in only for an enabled button, so a disabled or loading one does not report hovering
    // to the caller.
    std::shared_ptr<HoverHandler const> on_hover;

    void operator()(bool hovered, gui::Window& window, gui::App& app) const
    {
        if (auto live = hover.upgrade())
            set_hover_state(*live, hovered, app);
        if (auto live = trigger_state.upgrade())
            on_trigger_hover(TooltipTrigger { std::move(*live), trigger_build }, hovered, window, app);
        if (on_hover)
            (*on_hover)(hovered, window, app);
    }
};

} // namespace

// Consumes the button. The styling calls overwrite one another, so their order is the rule of
// precedence: the base, the size, the colours of the state, the caller's style, then the loading
// look and the hover fade.
gui::AnyElement Button::into_element(gui::Window& window, gui::App& app) &&
{
    auto const rest = button_variant_colors(variant, outline, ButtonMode::Rest, app);
    // Being selected is left out on purpose of this flag's use: a selected button still takes
    // clicks and reports hovering.
    bool const enabled = !disabled && !loading;
    auto const& metrics = look_metrics.at(static_cast<std::size_t>(size));

    std::optional<gui::Entity<Hover>> hover;
    // Without this state there is no hover fade, and `hovered` below is false, so the spring heads
    // for rest.
    if (!disabled && !selected && !loading)
        hover = keyed_control_state(window, id, Hover {}, app);
    bool const hovered = hover && hover->read(app).hovered;

    // Kept under the button's id, so the element rebuilt for the next frame finds the same focus
    // handle.
    auto focus = keyed_control_state(window, id, gui::FocusHandle {}, app).read(app);
    bool const focused = !disabled && window.focused() == focus.id();

    std::optional<TooltipTrigger> trigger;
    // Asks for the tooltip alone, so a disabled or loading button can still explain itself on
    // hover.
    if (tooltip) {
        trigger = tooltip_trigger_new(
            window, id,
            [text = tooltip](gui::Window&, gui::App& tip_app) { return new_tooltip(*text, nullptr, tip_app); }, app);
    }

    auto main = std::move(base);
    // A disabled button is not tied to its focus handle and so takes no part in tab order through
    // it.
    if (!disabled)
        main.track_focus(focus.tab_index(tab_index).tab_stop(tab_stop));
    main.flex().flex_row().flex_shrink_0().items_center().justify_center().cursor(
        variant == ButtonVariant::Link ? gui::CursorStyle::PointingHand : gui::CursorStyle::Arrow);
    if (casts_shadow(variant, outline))
        main.shadow(drop_shadow());
    // The icon is no content here: a button with an icon alone is square.
    if (label || !m_children.empty())
        main.h(gui::rems(metrics.height)).p_x(gui::rems(metrics.padding_x));
    else
        main.size(gui::rems(metrics.height));
    main.rounded(gui::px(corner_radius));
    // The other variants get border colours below but no width here, so nothing of them shows
    // unless the base or the caller's style sets a width.
    if (variant == ButtonVariant::Default || outline)
        main.border(gui::px(1));
    main.text_color(rest.text);

    // Disabled wins over selected, and selected over the resting look, so a button that is both
    // disabled and selected is drawn as disabled.
    if (disabled) {
        auto const faded = button_variant_colors(variant, outline, ButtonMode::Disabled, app);
        main.bg(faded.background).border_color(faded.border).text_color(faded.text).shadow({});
    } else if (selected) {
        auto const latched = button_variant_colors(variant, outline, ButtonMode::Selected, app);
        main.bg(latched.background).border_color(latched.border).text_color(latched.text);
    } else {
        main.bg(rest.background).border_color(rest.border);
        if (variant == ButtonVariant::Link)
            main.underline();
        // A busy button does not answer the press with a change either.
        if (!loading)
            main = pressed_button_colors(std::move(main), variant, outline, app);
    }
    // Comes after the colours by state so that the caller's choices win, and before the focus
    // ring, which reads the final borders and corners.
    main.style().refine(m_style);

    bool const has_tooltip = tooltip != nullptr;
    // The press hides the tooltip at once, without waiting for the pointer to leave. The test is
    // for `disabled` alone, so a loading button takes the second branch.
    main.on_mouse_down(gui::MouseButton::Left,
        [has_tooltip, disabled = disabled](gui::MouseDownEvent const&, gui::Window& w, gui::App& a) {
            if (has_tooltip)
                hide_tooltip_now(a);
            if (disabled)
                w.stop_propagation();
            else
                w.prevent_default();
        });
    if (on_click) {
        // The listener is installed even when the button is not enabled: it then swallows the
        // click, which would otherwise go on to an enclosing element's handler.
        main.on_click([handler = on_click, enabled](gui::ClickEvent const& event, gui::Window& w, gui::App& a) {
            if (enabled)
                (*handler)(event, w, a);
            else
                w.stop_propagation();
        });
    }
    HoverTargets targets;
    if (hover)
        targets.hover = hover->downgrade();
    if (trigger) {
        targets.trigger_state = trigger->state.downgrade();
        targets.trigger_build = trigger->build;
    }
    if (enabled)
        targets.on_hover = on_hover;
    // Listens when at least one target exists; a disabled button with a tooltip still does.
    if (hover || trigger || targets.on_hover)
        main.on_hover(targets);

    // A button both loading and disabled keeps its disabled colours.
    if (loading && !disabled)
        main.bg(rest.background.opacity(0.8f))
            .border_color(rest.border.opacity(0.8f))
            .text_color(rest.text.opacity(0.8f));

    // Moves the icon and the children out, so the test for content that picks the button's shape
    // has to come earlier.
    main.child(content_row(metrics, std::move(icon), label, std::move(m_children)));
    if (trigger) {
        record_trigger_bounds(main, *trigger);
        if (auto overlay = tooltip_overlay(trigger->state.id(), app))
            main.child(std::move(*overlay));
    }
    if (focused)
        main.child(focus_ring(main.style(), window.rem_size(), app));

    bool const has_hover = hover.has_value();
    auto const hover_colors = has_hover ? button_variant_colors(variant, outline, ButtonMode::Hover, app) : rest;
    auto faded = spring_animated(std::move(main), "hover-fade", hover_spring, hovered,
        [has_hover, rest, hover_colors, caller = std::move(m_style)](gui::Div element, float value) {
            // Leaves the disabled, selected or loading colours set above; blending from the
            // resting ones would wipe them out.
            if (!has_hover)
                return element;
            // A spring can overshoot its target: a value of 1.04 is held at 1, so the blend stays
            // between the two colours.
            float const p = std::clamp(value, 0.0f, 1.0f);
            element.bg(gui::blend(rest.background, hover_colors.background, p))
                .border_color(gui::blend(rest.border, hover_colors.border, p))
                .text_color(gui::blend(rest.text, hover_colors.text, p));
            // The blend has just overwritten the colours, so the caller's style is laid on once
            // more to keep its precedence.
            element.style().refine(caller);
            return element;
        });
    return gui::AnyElement(ButtonScope(id, std::move(faded)));
}

} // namespace kovex::kit
