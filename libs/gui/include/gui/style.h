// Styles: the resolved `Style` of an element, `StyleRefinement` (every field optional, merged
// in order), the inherited text style, and the fluent setters shared by styled elements.
#pragma once

#include <gui/color.h>
#include <gui/geometry.h>
#include <gui/layout.h>
#include <gui/length.h>
#include <gui/scene.h>
#include <gui/setter.h>
#include <gui/text.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gui {

enum class WhiteSpace : std::uint8_t { Normal, Nowrap };
// A hidden element keeps its place in the layout but draws nothing and takes no input.
enum class Visibility : std::uint8_t { Visible, Hidden };
enum class TextOverflow : std::uint8_t { Clip, Ellipsis };

// Offset and spread stay apart here, while the Shadow of a scene carries bounds that already
// include both. A box from x 10, 100 wide, with offset x 2 and spread 4 becomes bounds from x 8,
// 108 wide. The lengths are plain pixels, so a shadow does not grow with the rem size.
struct BoxShadow {
    Hsla color;
    Point<Pixels> offset;
    Pixels blur_radius { 0 };
    Pixels spread_radius { 0 };
    bool operator==(BoxShadow const&) const = default;
};

// The text style with a value in every field, as against TextStyleRefinement, whose fields may be
// unset. A field added here also needs an entry in GUI_TEXT_STYLE_FIELDS, or no refinement can set
// it.
struct TextStyle {
    Hsla color { black() };
    std::string font_family { "Inter" };
    // One rem, so 16 pixels at a rem size of 16. The type has no fraction kind: a size relative to
    // the inherited font size cannot be written.
    AbsoluteLength font_size { rems(1) };
    // Kept as the fraction, not as pixels, so that it follows a font size changed further down the
    // tree: 1.3 gives 20.8 pixels for a 16 pixel font and 26 for a 20 pixel one.
    DefiniteLength line_height { relative(1.3f) }; // a fraction is a multiple of the font size
    std::uint16_t font_weight { 400 };
    FontStyle font_style { FontStyle::Normal };
    FontFeatures font_features;
    WhiteSpace white_space { WhiteSpace::Normal };
    TextOverflow text_overflow { TextOverflow::Clip };
    TextAlign text_align { TextAlign::Left };
    bool underline { false };
    bool strikethrough { false };

    Font font() const;
    // One run of `length` bytes in this style.
    TextRun to_run(std::size_t length) const;
    // rems(0.875) is 14 pixels at a rem size of 16 and 17.5 at 20, while px(14) stays 14 at both.
    Pixels font_size_in_pixels(Pixels rem_size) const { return font_size.to_pixels(rem_size); }
    // A fraction is a multiple of the font size.
    Pixels line_height_in_pixels(Pixels rem_size) const;
    // Compares field by field with exact floats, and by unit as well: rems(1) and px(16) differ
    // even where the rem size makes them equal on screen.
    bool operator==(TextStyle const&) const = default;
};

// The one list of text fields, expanded by passing a macro of three arguments: the field's name in
// the refinement, its type, and its path in the full style. Name and path are the same here, but
// they differ in GUI_STYLE_FIELDS, and both lists share the form. The order of the entries is the
// order in which the refinement's members are declared.
#define GUI_TEXT_STYLE_FIELDS(X)                                                                                       \
    X(color, Hsla, color)                                                                                              \
    X(font_family, std::string, font_family)                                                                           \
    X(font_size, AbsoluteLength, font_size)                                                                            \
    X(line_height, DefiniteLength, line_height)                                                                        \
    X(font_weight, std::uint16_t, font_weight)                                                                         \
    X(font_style, FontStyle, font_style)                                                                               \
    X(font_features, FontFeatures, font_features)                                                                      \
    X(white_space, WhiteSpace, white_space)                                                                            \
    X(text_overflow, TextOverflow, text_overflow)                                                                      \
    X(text_align, TextAlign, text_align)                                                                               \
    X(underline, bool, underline)                                                                                      \
    X(strikethrough, bool, strikethrough)

// An unset field means "keep what is inherited", which is why even the flags are optional:
// underline holding false turns an inherited underline off, while an unset underline leaves it on.
struct TextStyleRefinement {
// Turns X(color, Hsla, color) into `std::optional<Hsla> color;` and ignores the path. The type is
// one macro argument, so a type with a bare comma, such as a map of two types, needs an alias
// first.
#define GUI_DECLARE_FIELD(name, type, path) std::optional<type> name;
    GUI_TEXT_STYLE_FIELDS(GUI_DECLARE_FIELD)
#undef GUI_DECLARE_FIELD

    // Fields set in `other` override this one's.
    void refine(TextStyleRefinement const& other);
    bool is_empty() const;
    // An unset field and one set to the default value are different: a refinement with underline
    // set to false does not equal an empty one.
    bool operator==(TextStyleRefinement const&) const = default;
};

// Takes the style by value and hands back the changed one, so a style passed as a named object
// stays as it was. The in-place refine below spares that copy.
TextStyle refined(TextStyle style, TextStyleRefinement const& refinement);
// Sets in `style` the fields the refinement sets, in place.
void refine(TextStyle& style, TextStyleRefinement const& refinement);

// The full style after refinements are applied, starting from the defaults written here. Lengths
// keep their units until to_layout_style and corner_radii_in_pixels are given a rem size. Fields
// that are optional here are those where "not set" is itself a value that later steps can see. A
// new field also needs an entry in GUI_STYLE_FIELDS to be reachable from a refinement.
struct Style {
    Display display { Display::Block };
    Position position { Position::Relative };
    Point<Overflow> overflow { Overflow::Visible, Overflow::Visible };
    // A default Length is auto, so all four insets, and the sizes with their limits below, start
    // as auto and not as zero.
    Edges<Length> inset;
    Size<Length> size;
    Size<Length> min_size;
    Size<Length> max_size;
    std::optional<float> aspect_ratio;
    // The zeros must be written out: a default Length is auto, and auto margins are not the same
    // as no margins. Padding and borders need no initialiser, since their length types start at
    // zero pixels.
    Edges<Length> margin { px(0), px(0), px(0), px(0) };
    Edges<DefiniteLength> padding;
    // Absolute lengths, so a border can be given in pixels or rems but not as a fraction of the
    // parent.
    Edges<AbsoluteLength> border_widths;
    // Unset is kept apart from Start, here and in the three fields below, so that the layout can
    // tell a chosen alignment from none.
    std::optional<AlignItems> align_items;
    std::optional<AlignItems> align_self;
    std::optional<AlignContent> align_content;
    std::optional<JustifyContent> justify_content;
    Size<DefiniteLength> gap; // width: between columns, height: between rows
    FlexDirection flex_direction { FlexDirection::Row };
    FlexWrap flex_wrap { FlexWrap::NoWrap };
    // Auto until set; flex_1() replaces it with a zero fraction.
    Length flex_basis;
    float flex_grow { 0 };
    float flex_shrink { 1 };
    // Absent means that no background was given, which differs from a transparent fill.
    std::optional<Fill> background;
    std::optional<Hsla> border_color;
    BorderStyle border_style { BorderStyle::Solid };
    Corners<AbsoluteLength> corner_radii;
    std::vector<BoxShadow> box_shadow;
    std::optional<float> opacity;
    Visibility visibility { Visibility::Visible };
    // Applied to the text style this element's subtree inherits.
    TextStyleRefinement text;

    // Lengths resolved against a rem size for the layout engine.
    LayoutStyle to_layout_style(Pixels rem_size) const;
    // Resolves the four radii against the rem size: rems(0.25) becomes 4 pixels at a rem size of
    // 16, while px(4) is 4 at any.
    Corners<Pixels> corner_radii_in_pixels(Pixels rem_size) const;
    bool operator==(Style const&) const = default;
};

// Maps each flat field of StyleRefinement to its place in Style: gap_x to gap.width, overflow_x to
// overflow.x. Sides, axes and corners are separate entries so that setting one leaves the others
// unset. For fields that are optional in Style, the type is the one inside: an unset refinement
// field means "leave alone", so a refinement cannot put aspect_ratio back to none. `text` is not
// listed, as both structs hold it as a refinement of its own, and code that walks this list must
// deal with it separately.
#define GUI_STYLE_FIELDS(X)                                                                                            \
    X(display, Display, display)                                                                                       \
    X(position, Position, position)                                                                                    \
    X(overflow_x, Overflow, overflow.x)                                                                                \
    X(overflow_y, Overflow, overflow.y)                                                                                \
    X(top, Length, inset.top)                                                                                          \
    X(right, Length, inset.right)                                                                                      \
    X(bottom, Length, inset.bottom)                                                                                    \
    X(left, Length, inset.left)                                                                                        \
    X(width, Length, size.width)                                                                                       \
    X(height, Length, size.height)                                                                                     \
    X(min_width, Length, min_size.width)                                                                               \
    X(min_height, Length, min_size.height)                                                                             \
    X(max_width, Length, max_size.width)                                                                               \
    X(max_height, Length, max_size.height)                                                                             \
    X(aspect_ratio, float, aspect_ratio)                                                                               \
    X(margin_top, Length, margin.top)                                                                                  \
    X(margin_right, Length, margin.right)                                                                              \
    X(margin_bottom, Length, margin.bottom)                                                                            \
    X(margin_left, Length, margin.left)                                                                                \
    X(padding_top, DefiniteLength, padding.top)                                                                        \
    X(padding_right, DefiniteLength, padding.right)                                                                    \
    X(padding_bottom, DefiniteLength, padding.bottom)                                                                  \
    X(padding_left, DefiniteLength, padding.left)                                                                      \
    X(border_top, AbsoluteLength, border_widths.top)                                                                   \
    X(border_right, AbsoluteLength, border_widths.right)                                                               \
    X(border_bottom, AbsoluteLength, border_widths.bottom)                                                             \
    X(border_left, AbsoluteLength, border_widths.left)                                                                 \
    X(align_items, AlignItems, align_items)                                                                            \
    X(align_self, AlignItems, align_self)                                                                              \
    X(align_content, AlignContent, align_content)                                                                      \
    X(justify_content, JustifyContent, justify_content)                                                                \
    X(gap_x, DefiniteLength, gap.width)                                                                                \
    X(gap_y, DefiniteLength, gap.height)                                                                               \
    X(flex_direction, FlexDirection, flex_direction)                                                                   \
    X(flex_wrap, FlexWrap, flex_wrap)                                                                                  \
    X(flex_basis, Length, flex_basis)                                                                                  \
    X(flex_grow, float, flex_grow)                                                                                     \
    X(flex_shrink, float, flex_shrink)                                                                                 \
    X(background, Fill, background)                                                                                    \
    X(border_color, Hsla, border_color)                                                                                \
    X(border_style, BorderStyle, border_style)                                                                         \
    X(radius_top_left, AbsoluteLength, corner_radii.top_left)                                                          \
    X(radius_top_right, AbsoluteLength, corner_radii.top_right)                                                        \
    X(radius_bottom_right, AbsoluteLength, corner_radii.bottom_right)                                                  \
    X(radius_bottom_left, AbsoluteLength, corner_radii.bottom_left)                                                    \
    X(box_shadow, std::vector<BoxShadow>, box_shadow)                                                                  \
    X(opacity, float, opacity)                                                                                         \
    X(visibility, Visibility, visibility)

// A partial style: only the fields that were set. Refinements merge in order, later ones
// winning field by field, and are applied over `Style`'s defaults.
struct StyleRefinement {
// X(overflow_x, Overflow, overflow.x) becomes `std::optional<Overflow> overflow_x;`. The path
// serves expansions that reach into a Style.
#define GUI_DECLARE_FIELD(name, type, path) std::optional<type> name;
    GUI_STYLE_FIELDS(GUI_DECLARE_FIELD)
#undef GUI_DECLARE_FIELD
    TextStyleRefinement text;

    void refine(StyleRefinement const& other);
    bool is_empty() const;
    bool operator==(StyleRefinement const&) const = default;
};

// Called with a default Style, it gives the full style that the refinement stands for.
Style refined(Style style, StyleRefinement const& refinement);
// Sets in `style` the fields the refinement sets, in place.
void refine(Style& style, StyleRefinement const& refinement);

// The fluent style setters shared by every styled element. `Self` provides
// `StyleRefinement& style()`. Each setter changes a named element in place and returns it, and
// on a temporary returns it as an rvalue so that calls chain and end in a move into the tree
// (see GUI_SETTER).
template<typename Self>
class Styled {
public:
    // Display and flex.
    GUI_SETTER(Self, block(), style().display = Display::Block);
    // Chooses flex layout only; the direction is a row unless flex_col() or another direction
    // setter is called. Those setters in turn leave the display alone, so a column needs both
    // flex() and flex_col().
    GUI_SETTER(Self, flex(), style().display = Display::Flex);
    // Shares the display field with block() and flex(), so the last call wins: flex().hidden()
    // ends as None and hidden().flex() ends as Flex.
    GUI_SETTER(Self, hidden(), style().display = Display::None);
    // Undoes invisible(), not hidden(): it writes the visibility and leaves the display as it is.
    GUI_SETTER(Self, visible(), style().visibility = Visibility::Visible);
    GUI_SETTER(Self, invisible(), style().visibility = Visibility::Hidden);
    GUI_SETTER(Self, flex_row(), style().flex_direction = FlexDirection::Row);
    GUI_SETTER(Self, flex_col(), style().flex_direction = FlexDirection::Column);
    GUI_SETTER(Self, flex_row_reverse(), style().flex_direction = FlexDirection::RowReverse);
    GUI_SETTER(Self, flex_col_reverse(), style().flex_direction = FlexDirection::ColumnReverse);
    GUI_SETTER(Self, flex_wrap(), style().flex_wrap = FlexWrap::Wrap);
    GUI_SETTER(Self, flex_wrap_reverse(), style().flex_wrap = FlexWrap::WrapReverse);
    GUI_SETTER(Self, flex_nowrap(), style().flex_wrap = FlexWrap::NoWrap);
    // Called without an argument it sets 1, where an element starts at 0.
    GUI_SETTER(Self, flex_grow(float grow = 1), style().flex_grow = grow);
    GUI_SETTER(Self, flex_shrink(float shrink = 1), style().flex_shrink = shrink);
    // Elements start with a shrink factor of 1, so one that must keep its size has to ask for it.
    GUI_SETTER(Self, flex_shrink_0(), style().flex_shrink = 0.0f);
    GUI_SETTER(Self, flex_basis(Length basis), style().flex_basis = basis);
    // Grows and shrinks from a zero basis.
    GUI_SETTER(Self, flex_1(), style().flex_grow = 1.0f; style().flex_shrink = 1.0f;
               style().flex_basis = Length(gui::relative(0)));
    // Leaves the basis untouched: after flex_1().flex_none() the basis is still the zero fraction,
    // and flex_basis(auto_length()) puts it back to auto.
    GUI_SETTER(Self, flex_none(), style().flex_grow = 0.0f; style().flex_shrink = 0.0f);

    // Alignment.
    GUI_SETTER(Self, items_start(), style().align_items = AlignItems::Start);
    GUI_SETTER(Self, items_end(), style().align_items = AlignItems::End);
    GUI_SETTER(Self, items_center(), style().align_items = AlignItems::Center);
    GUI_SETTER(Self, items_baseline(), style().align_items = AlignItems::Baseline);
    GUI_SETTER(Self, items_stretch(), style().align_items = AlignItems::Stretch);
    // The self_ setters write align_self, a choice for this element within its parent, whereas the
    // items_ setters above write align_items for its children.
    GUI_SETTER(Self, self_start(), style().align_self = AlignItems::Start);
    GUI_SETTER(Self, self_end(), style().align_self = AlignItems::End);
    GUI_SETTER(Self, self_center(), style().align_self = AlignItems::Center);
    GUI_SETTER(Self, self_baseline(), style().align_self = AlignItems::Baseline);
    GUI_SETTER(Self, self_stretch(), style().align_self = AlignItems::Stretch);
    GUI_SETTER(Self, justify_start(), style().justify_content = JustifyContent::Start);
    GUI_SETTER(Self, justify_end(), style().justify_content = JustifyContent::End);
    GUI_SETTER(Self, justify_center(), style().justify_content = JustifyContent::Center);
    GUI_SETTER(Self, justify_between(), style().justify_content = JustifyContent::SpaceBetween);
    GUI_SETTER(Self, justify_around(), style().justify_content = JustifyContent::SpaceAround);
    GUI_SETTER(Self, justify_evenly(), style().justify_content = JustifyContent::SpaceEvenly);
    GUI_SETTER(Self, content_start(), style().align_content = AlignContent::Start);
    GUI_SETTER(Self, content_center(), style().align_content = AlignContent::Center);
    GUI_SETTER(Self, content_end(), style().align_content = AlignContent::End);
    GUI_SETTER(Self, content_stretch(), style().align_content = AlignContent::Stretch);
    GUI_SETTER(Self, content_between(), style().align_content = AlignContent::SpaceBetween);

    // Gaps: `gap_x` between items of a row (columns), `gap_y` between rows or lines.
    GUI_SETTER(Self, gap(DefiniteLength gap), style().gap_x = gap; style().gap_y = gap);
    // Overrides one axis when called after gap(): gap(px(8)).gap_x(px(4)) gives 4 between columns
    // and still 8 between rows. In the other order gap() overwrites both.
    GUI_SETTER(Self, gap_x(DefiniteLength gap), style().gap_x = gap);
    GUI_SETTER(Self, gap_y(DefiniteLength gap), style().gap_y = gap);

    // Sizes.
    GUI_SETTER(Self, w(Length width), style().width = width);
    GUI_SETTER(Self, h(Length height), style().height = height);
    // px(), rems(), relative() and auto_length() are all accepted, as Length converts from each
    // narrower kind.
    GUI_SETTER(Self, size(Length both), style().width = both; style().height = both);
    // Built on another setter: inside the body `size` is called on a named object, so its in-place
    // overload runs even for a temporary, and the macro around it then returns the element in the
    // right category.
    GUI_SETTER(Self, size_full(), size(gui::full()));
    GUI_SETTER(Self, w_full(), w(gui::full()));
    GUI_SETTER(Self, h_full(), h(gui::full()));
    // Passing auto_length() to a minimum or maximum overrides a limit set earlier with the value
    // that Style starts with.
    GUI_SETTER(Self, min_w(Length width), style().min_width = width);
    GUI_SETTER(Self, min_h(Length height), style().min_height = height);
    GUI_SETTER(Self, max_w(Length width), style().max_width = width);
    GUI_SETTER(Self, max_h(Length height), style().max_height = height);
    GUI_SETTER(Self, aspect_ratio(float ratio), style().aspect_ratio = ratio);

    // Padding and margin, per side; margins may be negative or auto.
    GUI_SETTER(Self, p(DefiniteLength all), p_x(all).p_y(all));
    // The last call wins for each side: p(px(8)).pl(px(2)) leaves 2 on the left and 8 elsewhere,
    // while pl(px(2)).p(px(8)) gives 8 all round. The margin setters behave the same way.
    GUI_SETTER(Self, p_x(DefiniteLength side), style().padding_left = side; style().padding_right = side);
    GUI_SETTER(Self, p_y(DefiniteLength side), style().padding_top = side; style().padding_bottom = side);
    GUI_SETTER(Self, pt(DefiniteLength side), style().padding_top = side);
    GUI_SETTER(Self, pr(DefiniteLength side), style().padding_right = side);
    GUI_SETTER(Self, pb(DefiniteLength side), style().padding_bottom = side);
    GUI_SETTER(Self, pl(DefiniteLength side), style().padding_left = side);
    // Margins take a Length where padding takes a DefiniteLength, so m(auto_length()) compiles and
    // p(auto_length()) does not.
    GUI_SETTER(Self, m(Length all), m_x(all).m_y(all));
    GUI_SETTER(Self, m_x(Length side), style().margin_left = side; style().margin_right = side);
    GUI_SETTER(Self, m_y(Length side), style().margin_top = side; style().margin_bottom = side);
    GUI_SETTER(Self, mt(Length side), style().margin_top = side);
    GUI_SETTER(Self, mr(Length side), style().margin_right = side);
    GUI_SETTER(Self, mb(Length side), style().margin_bottom = side);
    GUI_SETTER(Self, ml(Length side), style().margin_left = side);

    // Position and insets (percentages and negative values allowed).
    GUI_SETTER(Self, relative(), style().position = Position::Relative);
    // This setter and relative() choose the position and take no argument. The member relative()
    // hides the free function of that name within this class, so a fraction has to be written
    // gui::relative(...) here.
    GUI_SETTER(Self, absolute(), style().position = Position::Absolute);
    GUI_SETTER(Self, top(Length inset), style().top = inset);
    GUI_SETTER(Self, right(Length inset), style().right = inset);
    GUI_SETTER(Self, bottom(Length inset), style().bottom = inset);
    GUI_SETTER(Self, left(Length inset), style().left = inset);
    // Sets all four sides; a side set on its own leaves the others auto.
    GUI_SETTER(Self, inset(Length all), top(all).right(all).bottom(all).left(all));

    // Overflow per axis.
    GUI_SETTER(Self, overflow_hidden(), overflow_x_hidden().overflow_y_hidden());
    // Touches one axis, and the other keeps what it had, Visible by default.
    GUI_SETTER(Self, overflow_x_hidden(), style().overflow_x = Overflow::Hidden);
    GUI_SETTER(Self, overflow_y_hidden(), style().overflow_y = Overflow::Hidden);
    GUI_SETTER(Self, overflow_x_scroll(), style().overflow_x = Overflow::Scroll);
    GUI_SETTER(Self, overflow_y_scroll(), style().overflow_y = Overflow::Scroll);

    // Colours, borders, corners, shadows, opacity.
    GUI_SETTER(Self, bg(Fill fill), style().background = std::move(fill));
    // Sets the colour alone. Border widths start at zero, so a border also needs border() or one
    // of the setters for a side.
    GUI_SETTER(Self, border_color(Hsla color), style().border_color = color);
    // A later call for one side overrides it: border(px(1)).border_b(px(0)) keeps the top, right
    // and left borders.
    GUI_SETTER(Self, border(AbsoluteLength width), border_t(width).border_r(width).border_b(width).border_l(width));
    GUI_SETTER(Self, border_t(AbsoluteLength width), style().border_top = width);
    GUI_SETTER(Self, border_r(AbsoluteLength width), style().border_right = width);
    GUI_SETTER(Self, border_b(AbsoluteLength width), style().border_bottom = width);
    GUI_SETTER(Self, border_l(AbsoluteLength width), style().border_left = width);
    // One style serves all four sides, so sides cannot be dashed separately.
    GUI_SETTER(Self, border_dashed(), style().border_style = BorderStyle::Dashed);
    // Gives all corners one radius. A single corner is changed through its own refinement field,
    // such as radius_top_left.
    GUI_SETTER(Self, rounded(AbsoluteLength radius), style().radius_top_left = radius;
               style().radius_top_right = radius; style().radius_bottom_right = radius;
               style().radius_bottom_left = radius);
    // Replaces the whole list: a second call drops the shadows of the first, so several shadows go
    // into one call. An empty list still counts as set, which lets a refinement override shadows
    // set before it.
    GUI_SETTER(Self, shadow(std::vector<BoxShadow> shadows), style().box_shadow = std::move(shadows));
    GUI_SETTER(Self, opacity(float opacity), style().opacity = opacity);

    // Text style, inherited by the subtree.
    GUI_SETTER(Self, text_color(Hsla color), style().text.color = color);
    GUI_SETTER(Self, font_family(std::string family), style().text.font_family = std::move(family));
    // rems follow the rem size in force, not the inherited font size, so nested elements with
    // rems(0.875) do not shrink step by step.
    GUI_SETTER(Self, text_size(AbsoluteLength size), style().text.font_size = size);
    // relative(1.5f) on a 14 pixel font is 21 pixels and follows later changes of the font size;
    // px(20) stays 20 whatever the font.
    GUI_SETTER(Self, line_height(DefiniteLength height), style().text.line_height = height);
    GUI_SETTER(Self, font_weight(std::uint16_t weight), style().text.font_weight = weight);
    GUI_SETTER(Self, italic(), style().text.font_style = FontStyle::Italic);
    GUI_SETTER(Self, font_features(FontFeatures features), style().text.font_features = std::move(features));
    GUI_SETTER(Self, whitespace_nowrap(), style().text.white_space = WhiteSpace::Nowrap);
    GUI_SETTER(Self, text_ellipsis(), style().text.text_overflow = TextOverflow::Ellipsis);
    GUI_SETTER(Self, text_center(), style().text.text_align = TextAlign::Center);
    GUI_SETTER(Self, text_right(), style().text.text_align = TextAlign::Right);
    // Sets the flag to true. To drop an inherited underline, set text.underline to false in a
    // refinement.
    GUI_SETTER(Self, underline(), style().text.underline = true);

    // Merges a caller's refinement over what is set so far.
    GUI_SETTER(Self, refine_style(StyleRefinement const& refinement), style().refine(refinement));

private:
    // Forwards to the style() that Self declares, which hides this one. Self must declare its own
    // where this class can reach it: without it the call would find this function again and
    // recurse without end.
    StyleRefinement& style() { return static_cast<Self*>(this)->style(); }
};

// A refinement made with the same setters, for the states of an element:
// `div().hover(styled().bg(color).text_color(text))`.
class StyleBuilder : public Styled<StyleBuilder> {
public:
    // Hides the forwarding style() of Styled and gives the setters the refinement they write to.
    StyleRefinement& style() { return m_style; }
    // Copies, so a named builder can be turned into a refinement several times and changed in
    // between.
    operator StyleRefinement() const& { return m_style; }
    // Chosen for temporaries, which is what a chain starting at styled() yields, so strings and
    // shadow lists are moved out and not copied. A named builder passed through std::move should
    // not be read afterwards.
    operator StyleRefinement() && { return std::move(m_style); }

private:
    StyleRefinement m_style;
};

// Starts with every field unset, so the result overrides just what the chain sets. The chain
// returns a reference to the temporary made here: convert it or store it by value within the same
// expression, as in `StyleRefinement r = styled().italic();`, since a reference kept beyond it
// would dangle.
inline StyleBuilder styled()
{
    return {};
}

} // namespace gui
