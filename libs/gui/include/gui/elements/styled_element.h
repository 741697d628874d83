// What every styled element has: a style refinement with the fluent setters, an optional id,
// the style resolved once per frame, and the record of the element for the frame's queries.
#pragma once

#include <gui/element.h>
#include <gui/setter.h>
#include <gui/style.h>

#include <optional>
#include <span>
#include <utility>

namespace gui {

namespace detail {

// Records an element for the frame's queries (`Window::rendered`): its bounds, resolved style
// and the text style it paints with, the inherited one refined by `own_text`.
void record_styled_element(Window& window, Bounds bounds, Style const& style, TextStyleRefinement const& own_text);
// Storage for an element's resolved style, set to the defaults; it stays in place until the
// window's next frame begins.
Style& new_resolved_style(Window& window);
Style const& default_style();

} // namespace detail

template<typename Self>
class StyledElement : public Element, public Styled<Self> {
public:
    StyleRefinement& style() { return m_style; }
    StyleRefinement const& style() const { return m_style; }
    GUI_SETTER(Self, id(ElementId id), m_id = std::move(id));

    ElementId const* element_id() const override { return m_id ? &*m_id : nullptr; }

protected:
    // Resolves the style over the defaults; called once per frame, when layout is requested
    // (a tree reused by the view cache requests layout again in every frame). The window keeps
    // the resolved style for the frame, so that an element carries only its refinement.
    // `also` refines it further for this frame, in order (the styles the element's states
    // call for).
    Style const& resolve_style(Window& window, std::span<StyleRefinement const* const> also = {})
    {
        Style& resolved = detail::new_resolved_style(window);
        refine(resolved, m_style);
        for (auto const* state : also)
            refine(resolved, *state);
        m_resolved = &resolved;
        return resolved;
    }
    // The style resolved for the frame; the defaults before the first resolution.
    Style const& resolved_style() const { return m_resolved ? *m_resolved : detail::default_style(); }

    // Records the element when it has an id, with the text style it paints with: the
    // inherited one, refined by `own_text` for an element that paints in its own text style.
    void record(Bounds bounds, Window& window, TextStyleRefinement const& own_text = {}) const
    {
        if (m_id)
            detail::record_styled_element(window, bounds, resolved_style(), own_text);
    }

private:
    StyleRefinement m_style;
    Style const* m_resolved { nullptr };
    std::optional<ElementId> m_id;
};

} // namespace gui
