// Merging refinements and resolving styles for layout.
#include <gui/style.h>

namespace gui {

// Layers optional style changes over one another and over complete styles, then turns the result
// into the values that layout and text shaping take. Merging and applying follow one rule: a field
// that is set overwrites and an unset one leaves the target alone, so the order of calls decides
// which value wins. The field-list macros expand one statement per field, which keeps these
// functions in step with the lists. Lengths stay relative until a conversion is given the rem
// size.
void TextStyleRefinement::refine(TextStyleRefinement const& other)
{
#define GUI_MERGE_FIELD(name, type, path)                                                                              \
    if (other.name)                                                                                                    \
        name = other.name;
    GUI_TEXT_STYLE_FIELDS(GUI_MERGE_FIELD)
#undef GUI_MERGE_FIELD
}

bool TextStyleRefinement::is_empty() const
{
// Each field adds one operand, so the expression grows as false || a.has_value() || b.has_value();
// the leading false gives the first || a left side.
#define GUI_FIELD_SET(name, type, path) || name.has_value()
    return !(false GUI_TEXT_STYLE_FIELDS(GUI_FIELD_SET));
#undef GUI_FIELD_SET
}

// Unlike the member refine, this writes plain values into a complete style, so nothing stays unset
// afterwards.
void refine(TextStyle& style, TextStyleRefinement const& refinement)
{
// The name is the field in the refinement and the path is where its value lives in the style; the
// two may differ.
#define GUI_APPLY_FIELD(name, type, path)                                                                              \
    if (refinement.name)                                                                                               \
        style.path = *refinement.name;
    GUI_TEXT_STYLE_FIELDS(GUI_APPLY_FIELD)
#undef GUI_APPLY_FIELD
}

// The style is taken by value, so the caller's own stays as it was.
TextStyle refined(TextStyle style, TextStyleRefinement const& refinement)
{
    refine(style, refinement);
    return style;
}

// The text part is not an optional that could be replaced whole: it is merged field by field, so
// text settings already made here survive unless the other one sets them too.
void StyleRefinement::refine(StyleRefinement const& other)
{
#define GUI_MERGE_FIELD(name, type, path)                                                                              \
    if (other.name)                                                                                                    \
        name = other.name;
    GUI_STYLE_FIELDS(GUI_MERGE_FIELD)
#undef GUI_MERGE_FIELD
    text.refine(other.text);
}

bool StyleRefinement::is_empty() const
{
    return *this == StyleRefinement {};
}

// The text changes are merged into the style's own and remain a refinement; no complete TextStyle
// is produced here.
void refine(Style& style, StyleRefinement const& refinement)
{
#define GUI_APPLY_FIELD(name, type, path)                                                                              \
    if (refinement.name)                                                                                               \
        style.path = *refinement.name;
    GUI_STYLE_FIELDS(GUI_APPLY_FIELD)
#undef GUI_APPLY_FIELD
    style.text.refine(refinement.text);
}

Style refined(Style style, StyleRefinement const& refinement)
{
    refine(style, refinement);
    return style;
}

namespace {

// A fraction passes through unresolved, because the size it is a share of is not known here; only
// absolute lengths become pixels.
LayoutLength resolve(DefiniteLength const& length, Pixels rem_size)
{
    if (length.kind() == DefiniteLength::Kind::Fraction)
        return LayoutLength::fraction(length.fraction());
    return LayoutLength::pixels(length.absolute().to_pixels(rem_size));
}

LayoutLength resolve(Length const& length, Pixels rem_size)
{
    // The automatic case is tested first, so definite() is only asked of a length that has one.
    return length.is_auto() ? LayoutLength::automatic() : resolve(length.definite(), rem_size);
}

template<typename T>
Edges<LayoutLength> resolve_edges(Edges<T> const& edges, Pixels rem_size)
{
    // The values are matched by position: top, right, bottom, left. A swap would still compile.
    return { resolve(edges.top, rem_size), resolve(edges.right, rem_size), resolve(edges.bottom, rem_size),
        resolve(edges.left, rem_size) };
}

template<typename T>
Size<LayoutLength> resolve_size(Size<T> const& size, Pixels rem_size)
{
    return { resolve(size.width, rem_size), resolve(size.height, rem_size) };
}

} // namespace

LayoutStyle Style::to_layout_style(Pixels rem_size) const
{
    LayoutStyle layout;
    layout.display = display;
    layout.position = position;
    layout.overflow = overflow;
    layout.inset = resolve_edges(inset, rem_size);
    layout.size = resolve_size(size, rem_size);
    layout.min_size = resolve_size(min_size, rem_size);
    layout.max_size = resolve_size(max_size, rem_size);
    layout.aspect_ratio = aspect_ratio;
    layout.margin = resolve_edges(margin, rem_size);
    layout.padding = resolve_edges(padding, rem_size);
    // Border widths convert straight to pixels, with no fraction or automatic case for layout to
    // settle.
    layout.border = { border_widths.top.to_pixels(rem_size), border_widths.right.to_pixels(rem_size),
        border_widths.bottom.to_pixels(rem_size), border_widths.left.to_pixels(rem_size) };
    layout.align_items = align_items;
    layout.align_self = align_self;
    layout.align_content = align_content;
    layout.justify_content = justify_content;
    layout.gap = resolve_size(gap, rem_size);
    layout.flex_direction = flex_direction;
    layout.flex_wrap = flex_wrap;
    layout.flex_basis = resolve(flex_basis, rem_size);
    layout.flex_grow = flex_grow;
    layout.flex_shrink = flex_shrink;
    return layout;
}

Corners<Pixels> Style::corner_radii_in_pixels(Pixels rem_size) const
{
    return { corner_radii.top_left.to_pixels(rem_size), corner_radii.top_right.to_pixels(rem_size),
        corner_radii.bottom_right.to_pixels(rem_size), corner_radii.bottom_left.to_pixels(rem_size) };
}

Font TextStyle::font() const
{
    return Font { font_family, font_weight, font_style, font_features };
}

TextRun TextStyle::to_run(std::size_t length) const
{
    TextRun run;
    run.length = length;
    run.font = font();
    run.color = color;
    // Without an underline, the run keeps the value a new TextRun starts with.
    if (underline)
        run.underline = UnderlineStyle { 1, std::nullopt };
    run.strikethrough = strikethrough;
    return run;
}

Pixels TextStyle::line_height_in_pixels(Pixels rem_size) const
{
    // A fraction is relative to the font size, not to the rem size directly: 1.5 with a 16 pixel
    // font gives 24 pixels.
    if (line_height.kind() == DefiniteLength::Kind::Fraction)
        return line_height.fraction() * font_size_in_pixels(rem_size);
    return line_height.absolute().to_pixels(rem_size);
}

} // namespace gui
