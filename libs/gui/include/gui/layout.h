// Flexbox layout of our own: a tree of nodes, each with a style resolved to pixels (or to a
// fraction of its parent), computed at a given available size. Leaves may measure themselves.
#pragma once

#include <gui/geometry.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace gui {

enum class Display : std::uint8_t { Block, Flex, None };
enum class Position : std::uint8_t { Relative, Absolute };
enum class Overflow : std::uint8_t { Visible, Hidden, Scroll };
enum class FlexDirection : std::uint8_t { Row, Column, RowReverse, ColumnReverse };
enum class FlexWrap : std::uint8_t { NoWrap, Wrap, WrapReverse };
enum class AlignItems : std::uint8_t { Start, End, Center, Baseline, Stretch };
enum class AlignContent : std::uint8_t { Start, End, Center, Stretch, SpaceBetween, SpaceAround, SpaceEvenly };
enum class JustifyContent : std::uint8_t { Start, End, Center, SpaceBetween, SpaceAround, SpaceEvenly };

// A length as the layout sees it: pixels, a fraction of the parent's size (0.3 is 30%), or auto.
struct LayoutLength {
    enum class Kind : std::uint8_t { Auto, Pixels, Fraction };
    Kind kind { Kind::Auto };
    float value { 0 };

    static LayoutLength automatic() { return {}; }
    static LayoutLength pixels(float value) { return { Kind::Pixels, value }; }
    static LayoutLength fraction(float value) { return { Kind::Fraction, value }; }
    bool is_auto() const { return kind == Kind::Auto; }
    bool operator==(LayoutLength const&) const = default;
};

struct LayoutStyle {
    Display display { Display::Block };
    Position position { Position::Relative };
    Point<Overflow> overflow { Overflow::Visible, Overflow::Visible };
    Edges<LayoutLength> inset; // auto by default
    Size<LayoutLength> size;
    Size<LayoutLength> min_size;
    Size<LayoutLength> max_size;
    std::optional<float> aspect_ratio; // width / height
    Edges<LayoutLength> margin { LayoutLength::pixels(0), LayoutLength::pixels(0), LayoutLength::pixels(0),
        LayoutLength::pixels(0) };
    Edges<LayoutLength> padding { LayoutLength::pixels(0), LayoutLength::pixels(0), LayoutLength::pixels(0),
        LayoutLength::pixels(0) };
    Edges<float> border; // widths in pixels
    std::optional<AlignItems> align_items; // stretch when absent
    std::optional<AlignItems> align_self; // the parent's align_items when absent
    std::optional<AlignContent> align_content; // stretch when absent
    std::optional<JustifyContent> justify_content; // start when absent
    Size<LayoutLength> gap { LayoutLength::pixels(0), LayoutLength::pixels(0) }; // width: between columns
    FlexDirection flex_direction { FlexDirection::Row };
    FlexWrap flex_wrap { FlexWrap::NoWrap };
    LayoutLength flex_basis; // auto by default
    float flex_grow { 0 };
    float flex_shrink { 1 };
};

// The space a node may fill along one axis: a definite size, or the node's min-content or
// max-content size.
struct AvailableSpace {
    enum class Kind : std::uint8_t { Definite, MinContent, MaxContent };
    Kind kind { Kind::MaxContent };
    float value { 0 };

    static AvailableSpace definite(float value) { return { Kind::Definite, value }; }
    static AvailableSpace min_content() { return { Kind::MinContent, 0 }; }
    static AvailableSpace max_content() { return { Kind::MaxContent, 0 }; }
    bool operator==(AvailableSpace const&) const = default;
};

struct MeasuredSize {
    Size<float> size;
    std::optional<float> first_baseline; // from the node's top; the bottom edge when absent
};

// Measures a leaf: `known` holds the sizes already decided by the parent (for example a
// stretched width), `available` the space to fit into.
using MeasureFn = std::function<MeasuredSize(Size<std::optional<float>> known, Size<AvailableSpace> available)>;

struct LayoutId {
    std::uint32_t index { 0 };
    bool operator==(LayoutId const&) const = default;
};

class LayoutEngine {
public:
    LayoutEngine();
    ~LayoutEngine();
    LayoutEngine(LayoutEngine const&) = delete;
    LayoutEngine& operator=(LayoutEngine const&) = delete;

    // Children are requested before their parent.
    LayoutId request_layout(LayoutStyle const& style, std::span<LayoutId const> children);
    // `owner`, what the measure function reads, is kept alive with the node: the function can
    // then capture a plain pointer, small enough to be stored without an allocation.
    LayoutId request_measured_layout(
        LayoutStyle const& style, MeasureFn measure, std::shared_ptr<void const> owner = nullptr);

    void compute_layout(LayoutId root, Size<AvailableSpace> available);

    // What a node's element paints above the node's top, for leaving content that shows nothing
    // without layout: its own painting reaches `own_rise` above the top (a shadow, glyphs over
    // their line), and with `clips_content` its content is cut to its box. A node whose element
    // describes nothing may paint anywhere. Described after its request, before it is asked about.
    void describe_paint(LayoutId id, float own_rise, bool clips_content);
    // How far above the node's top its children may paint, as the styles tell before any layout
    // (worked out once a frame for each node asked about): negative when they stay below it,
    // -infinity for no children, infinity when it cannot be told.
    float content_rise(LayoutId id) const;

    // The node's border box relative to the root's origin, relative offsets included.
    Bounds layout_bounds(LayoutId id) const;
    // The node's content box (inside its padding and border) relative to the root's origin,
    // placed as a child at its top left would be.
    Bounds content_bounds(LayoutId id) const;
    // The size of everything inside the node's padding box, for scrolling.
    Size<float> content_size(LayoutId id) const;
    std::optional<float> first_baseline(LayoutId id) const;

    // Forgets every node; ids handed out before are no longer valid.
    void clear();
    std::size_t node_count() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace gui
