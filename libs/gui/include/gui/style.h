// Styles: the resolved `Style` of an element, `StyleRefinement` (every field optional, merged
// in order), the inherited text style, and the fluent setters shared by styled elements.
#pragma once

#include <gui/color.h>
#include <gui/geometry.h>
#include <gui/layout.h>
#include <gui/length.h>
#include <gui/scene.h>
#include <gui/text.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gui {

enum class WhiteSpace : std::uint8_t { Normal, Nowrap };
enum class TextOverflow : std::uint8_t { Clip, Ellipsis };

struct BoxShadow {
    Hsla color;
    Point<Pixels> offset;
    Pixels blur_radius { 0 };
    Pixels spread_radius { 0 };
    bool operator==(BoxShadow const&) const = default;
};

struct TextStyle {
    Hsla color { black() };
    std::string font_family { "Inter" };
    AbsoluteLength font_size { rems(1) };
    DefiniteLength line_height { relative(1.3f) }; // a fraction is a multiple of the font size
    std::uint16_t font_weight { 400 };
    FontStyle font_style { FontStyle::Normal };
    std::vector<FontFeature> font_features;
    WhiteSpace white_space { WhiteSpace::Normal };
    TextOverflow text_overflow { TextOverflow::Clip };
    TextAlign text_align { TextAlign::Left };
    bool underline { false };
    bool strikethrough { false };

    Font font() const;
    // One run of `length` bytes in this style.
    TextRun to_run(std::size_t length) const;
    Pixels font_size_in_pixels(Pixels rem_size) const { return font_size.to_pixels(rem_size); }
    // A fraction is a multiple of the font size.
    Pixels line_height_in_pixels(Pixels rem_size) const;
    bool operator==(TextStyle const&) const = default;
};

#define GUI_TEXT_STYLE_FIELDS(X)                                                                                       \
    X(color, Hsla, color)                                                                                              \
    X(font_family, std::string, font_family)                                                                           \
    X(font_size, AbsoluteLength, font_size)                                                                            \
    X(line_height, DefiniteLength, line_height)                                                                        \
    X(font_weight, std::uint16_t, font_weight)                                                                         \
    X(font_style, FontStyle, font_style)                                                                               \
    X(font_features, std::vector<FontFeature>, font_features)                                                          \
    X(white_space, WhiteSpace, white_space)                                                                            \
    X(text_overflow, TextOverflow, text_overflow)                                                                      \
    X(text_align, TextAlign, text_align)                                                                               \
    X(underline, bool, underline)                                                                                      \
    X(strikethrough, bool, strikethrough)

struct TextStyleRefinement {
#define GUI_DECLARE_FIELD(name, type, path) std::optional<type> name;
    GUI_TEXT_STYLE_FIELDS(GUI_DECLARE_FIELD)
#undef GUI_DECLARE_FIELD

    // Fields set in `other` override this one's.
    void refine(TextStyleRefinement const& other);
    bool is_empty() const;
    bool operator==(TextStyleRefinement const&) const = default;
};

TextStyle refined(TextStyle style, TextStyleRefinement const& refinement);

struct Style {
    Display display { Display::Block };
    Position position { Position::Relative };
    Point<Overflow> overflow { Overflow::Visible, Overflow::Visible };
    Edges<Length> inset;
    Size<Length> size;
    Size<Length> min_size;
    Size<Length> max_size;
    std::optional<float> aspect_ratio;
    Edges<Length> margin { px(0), px(0), px(0), px(0) };
    Edges<DefiniteLength> padding;
    Edges<AbsoluteLength> border_widths;
    std::optional<AlignItems> align_items;
    std::optional<AlignItems> align_self;
    std::optional<AlignContent> align_content;
    std::optional<JustifyContent> justify_content;
    Size<DefiniteLength> gap; // width: between columns, height: between rows
    FlexDirection flex_direction { FlexDirection::Row };
    FlexWrap flex_wrap { FlexWrap::NoWrap };
    Length flex_basis;
    float flex_grow { 0 };
    float flex_shrink { 1 };
    std::optional<Fill> background;
    std::optional<Hsla> border_color;
    BorderStyle border_style { BorderStyle::Solid };
    Corners<AbsoluteLength> corner_radii;
    std::vector<BoxShadow> box_shadow;
    std::optional<float> opacity;
    // Applied to the text style this element's subtree inherits.
    TextStyleRefinement text;

    // Lengths resolved against a rem size for the layout engine.
    LayoutStyle to_layout_style(Pixels rem_size) const;
    Corners<Pixels> corner_radii_in_pixels(Pixels rem_size) const;
    bool operator==(Style const&) const = default;
};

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
    X(opacity, float, opacity)

// A partial style: only the fields that were set. Refinements merge in order, later ones
// winning field by field, and are applied over `Style`'s defaults.
struct StyleRefinement {
#define GUI_DECLARE_FIELD(name, type, path) std::optional<type> name;
    GUI_STYLE_FIELDS(GUI_DECLARE_FIELD)
#undef GUI_DECLARE_FIELD
    TextStyleRefinement text;

    void refine(StyleRefinement const& other);
    bool is_empty() const;
    bool operator==(StyleRefinement const&) const = default;
};

Style refined(Style style, StyleRefinement const& refinement);

// The fluent style setters shared by every styled element. `Self` provides
// `StyleRefinement& style()`. Each setter returns the element as an rvalue so that calls chain
// on a temporary and end in a move into the tree.
template<typename Self>
class Styled {
public:
    // Display and flex.
    Self&& block() { return set(&StyleRefinement::display, Display::Block); }
    Self&& flex() { return set(&StyleRefinement::display, Display::Flex); }
    Self&& hidden() { return set(&StyleRefinement::display, Display::None); }
    Self&& flex_row() { return set(&StyleRefinement::flex_direction, FlexDirection::Row); }
    Self&& flex_col() { return set(&StyleRefinement::flex_direction, FlexDirection::Column); }
    Self&& flex_row_reverse() { return set(&StyleRefinement::flex_direction, FlexDirection::RowReverse); }
    Self&& flex_col_reverse() { return set(&StyleRefinement::flex_direction, FlexDirection::ColumnReverse); }
    Self&& flex_wrap() { return set(&StyleRefinement::flex_wrap, FlexWrap::Wrap); }
    Self&& flex_wrap_reverse() { return set(&StyleRefinement::flex_wrap, FlexWrap::WrapReverse); }
    Self&& flex_nowrap() { return set(&StyleRefinement::flex_wrap, FlexWrap::NoWrap); }
    Self&& flex_grow(float grow = 1) { return set(&StyleRefinement::flex_grow, grow); }
    Self&& flex_shrink(float shrink = 1) { return set(&StyleRefinement::flex_shrink, shrink); }
    Self&& flex_shrink_0() { return set(&StyleRefinement::flex_shrink, 0.0f); }
    Self&& flex_basis(Length basis) { return set(&StyleRefinement::flex_basis, basis); }
    // Grows and shrinks from a zero basis.
    Self&& flex_1()
    {
        style().flex_grow = 1.0f;
        style().flex_shrink = 1.0f;
        return set(&StyleRefinement::flex_basis, Length(gui::relative(0)));
    }
    Self&& flex_none()
    {
        style().flex_grow = 0.0f;
        return set(&StyleRefinement::flex_shrink, 0.0f);
    }

    // Alignment.
    Self&& items_start() { return set(&StyleRefinement::align_items, AlignItems::Start); }
    Self&& items_end() { return set(&StyleRefinement::align_items, AlignItems::End); }
    Self&& items_center() { return set(&StyleRefinement::align_items, AlignItems::Center); }
    Self&& items_baseline() { return set(&StyleRefinement::align_items, AlignItems::Baseline); }
    Self&& items_stretch() { return set(&StyleRefinement::align_items, AlignItems::Stretch); }
    Self&& self_start() { return set(&StyleRefinement::align_self, AlignItems::Start); }
    Self&& self_end() { return set(&StyleRefinement::align_self, AlignItems::End); }
    Self&& self_center() { return set(&StyleRefinement::align_self, AlignItems::Center); }
    Self&& self_baseline() { return set(&StyleRefinement::align_self, AlignItems::Baseline); }
    Self&& self_stretch() { return set(&StyleRefinement::align_self, AlignItems::Stretch); }
    Self&& justify_start() { return set(&StyleRefinement::justify_content, JustifyContent::Start); }
    Self&& justify_end() { return set(&StyleRefinement::justify_content, JustifyContent::End); }
    Self&& justify_center() { return set(&StyleRefinement::justify_content, JustifyContent::Center); }
    Self&& justify_between() { return set(&StyleRefinement::justify_content, JustifyContent::SpaceBetween); }
    Self&& justify_around() { return set(&StyleRefinement::justify_content, JustifyContent::SpaceAround); }
    Self&& justify_evenly() { return set(&StyleRefinement::justify_content, JustifyContent::SpaceEvenly); }
    Self&& content_start() { return set(&StyleRefinement::align_content, AlignContent::Start); }
    Self&& content_center() { return set(&StyleRefinement::align_content, AlignContent::Center); }
    Self&& content_end() { return set(&StyleRefinement::align_content, AlignContent::End); }
    Self&& content_stretch() { return set(&StyleRefinement::align_content, AlignContent::Stretch); }
    Self&& content_between() { return set(&StyleRefinement::align_content, AlignContent::SpaceBetween); }

    // Gaps: `gap_x` between items of a row (columns), `gap_y` between rows or lines.
    Self&& gap(DefiniteLength gap)
    {
        style().gap_x = gap;
        return set(&StyleRefinement::gap_y, gap);
    }
    Self&& gap_x(DefiniteLength gap) { return set(&StyleRefinement::gap_x, gap); }
    Self&& gap_y(DefiniteLength gap) { return set(&StyleRefinement::gap_y, gap); }

    // Sizes.
    Self&& w(Length width) { return set(&StyleRefinement::width, width); }
    Self&& h(Length height) { return set(&StyleRefinement::height, height); }
    Self&& size(Length both)
    {
        style().width = both;
        return set(&StyleRefinement::height, both);
    }
    Self&& size_full() { return size(gui::full()); }
    Self&& w_full() { return w(gui::full()); }
    Self&& h_full() { return h(gui::full()); }
    Self&& min_w(Length width) { return set(&StyleRefinement::min_width, width); }
    Self&& min_h(Length height) { return set(&StyleRefinement::min_height, height); }
    Self&& max_w(Length width) { return set(&StyleRefinement::max_width, width); }
    Self&& max_h(Length height) { return set(&StyleRefinement::max_height, height); }
    Self&& aspect_ratio(float ratio) { return set(&StyleRefinement::aspect_ratio, ratio); }

    // Padding and margin, per side; margins may be negative or auto.
    Self&& p(DefiniteLength all) { return p_x(all).p_y(all); }
    Self&& p_x(DefiniteLength side)
    {
        style().padding_left = side;
        return set(&StyleRefinement::padding_right, side);
    }
    Self&& p_y(DefiniteLength side)
    {
        style().padding_top = side;
        return set(&StyleRefinement::padding_bottom, side);
    }
    Self&& pt(DefiniteLength side) { return set(&StyleRefinement::padding_top, side); }
    Self&& pr(DefiniteLength side) { return set(&StyleRefinement::padding_right, side); }
    Self&& pb(DefiniteLength side) { return set(&StyleRefinement::padding_bottom, side); }
    Self&& pl(DefiniteLength side) { return set(&StyleRefinement::padding_left, side); }
    Self&& m(Length all) { return m_x(all).m_y(all); }
    Self&& m_x(Length side)
    {
        style().margin_left = side;
        return set(&StyleRefinement::margin_right, side);
    }
    Self&& m_y(Length side)
    {
        style().margin_top = side;
        return set(&StyleRefinement::margin_bottom, side);
    }
    Self&& mt(Length side) { return set(&StyleRefinement::margin_top, side); }
    Self&& mr(Length side) { return set(&StyleRefinement::margin_right, side); }
    Self&& mb(Length side) { return set(&StyleRefinement::margin_bottom, side); }
    Self&& ml(Length side) { return set(&StyleRefinement::margin_left, side); }

    // Position and insets (percentages and negative values allowed).
    Self&& relative() { return set(&StyleRefinement::position, Position::Relative); }
    Self&& absolute() { return set(&StyleRefinement::position, Position::Absolute); }
    Self&& top(Length inset) { return set(&StyleRefinement::top, inset); }
    Self&& right(Length inset) { return set(&StyleRefinement::right, inset); }
    Self&& bottom(Length inset) { return set(&StyleRefinement::bottom, inset); }
    Self&& left(Length inset) { return set(&StyleRefinement::left, inset); }
    Self&& inset(Length all)
    {
        style().top = all;
        style().right = all;
        style().bottom = all;
        return set(&StyleRefinement::left, all);
    }

    // Overflow per axis.
    Self&& overflow_hidden()
    {
        style().overflow_x = Overflow::Hidden;
        return set(&StyleRefinement::overflow_y, Overflow::Hidden);
    }
    Self&& overflow_x_hidden() { return set(&StyleRefinement::overflow_x, Overflow::Hidden); }
    Self&& overflow_y_hidden() { return set(&StyleRefinement::overflow_y, Overflow::Hidden); }
    Self&& overflow_x_scroll() { return set(&StyleRefinement::overflow_x, Overflow::Scroll); }
    Self&& overflow_y_scroll() { return set(&StyleRefinement::overflow_y, Overflow::Scroll); }

    // Colours, borders, corners, shadows, opacity.
    Self&& bg(Fill fill) { return set(&StyleRefinement::background, std::move(fill)); }
    Self&& border_color(Hsla color) { return set(&StyleRefinement::border_color, color); }
    Self&& border(AbsoluteLength width) { return border_t(width).border_r(width).border_b(width).border_l(width); }
    Self&& border_t(AbsoluteLength width) { return set(&StyleRefinement::border_top, width); }
    Self&& border_r(AbsoluteLength width) { return set(&StyleRefinement::border_right, width); }
    Self&& border_b(AbsoluteLength width) { return set(&StyleRefinement::border_bottom, width); }
    Self&& border_l(AbsoluteLength width) { return set(&StyleRefinement::border_left, width); }
    Self&& border_dashed() { return set(&StyleRefinement::border_style, BorderStyle::Dashed); }
    Self&& rounded(AbsoluteLength radius)
    {
        style().radius_top_left = radius;
        style().radius_top_right = radius;
        style().radius_bottom_right = radius;
        return set(&StyleRefinement::radius_bottom_left, radius);
    }
    Self&& shadow(std::vector<BoxShadow> shadows) { return set(&StyleRefinement::box_shadow, std::move(shadows)); }
    Self&& opacity(float opacity) { return set(&StyleRefinement::opacity, opacity); }

    // Text style, inherited by the subtree.
    Self&& text_color(Hsla color) { return set_text(&TextStyleRefinement::color, color); }
    Self&& font_family(std::string family) { return set_text(&TextStyleRefinement::font_family, std::move(family)); }
    Self&& text_size(AbsoluteLength size) { return set_text(&TextStyleRefinement::font_size, size); }
    Self&& line_height(DefiniteLength height) { return set_text(&TextStyleRefinement::line_height, height); }
    Self&& font_weight(std::uint16_t weight) { return set_text(&TextStyleRefinement::font_weight, weight); }
    Self&& italic() { return set_text(&TextStyleRefinement::font_style, FontStyle::Italic); }
    Self&& font_features(std::vector<FontFeature> features)
    {
        return set_text(&TextStyleRefinement::font_features, std::move(features));
    }
    Self&& whitespace_nowrap() { return set_text(&TextStyleRefinement::white_space, WhiteSpace::Nowrap); }
    Self&& text_ellipsis() { return set_text(&TextStyleRefinement::text_overflow, TextOverflow::Ellipsis); }
    Self&& text_center() { return set_text(&TextStyleRefinement::text_align, TextAlign::Center); }
    Self&& text_right() { return set_text(&TextStyleRefinement::text_align, TextAlign::Right); }
    Self&& underline() { return set_text(&TextStyleRefinement::underline, true); }

    // Merges a caller's refinement over what is set so far.
    Self&& refine_style(StyleRefinement const& refinement)
    {
        style().refine(refinement);
        return self();
    }

private:
    Self&& self() { return static_cast<Self&&>(*static_cast<Self*>(this)); }
    StyleRefinement& style() { return static_cast<Self*>(this)->style(); }

    template<typename Field, typename Value>
    Self&& set(std::optional<Field> StyleRefinement::*field, Value&& value)
    {
        style().*field = std::forward<Value>(value);
        return self();
    }
    template<typename Field, typename Value>
    Self&& set_text(std::optional<Field> TextStyleRefinement::*field, Value&& value)
    {
        style().text.*field = std::forward<Value>(value);
        return self();
    }
};

} // namespace gui
