// Reads flexcheck's trees through one table of the CSS properties the page sets, lays them out
// with the engine, and writes and reads rects in the page's format.
#include "flexcheck.h"

#include <kovex/core/json.h>
#include <kovex/core/number_text.h>
#include <kovex/core/record_members.h>
#include <kovex/core/text.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>

namespace gui::flexcheck {

namespace {

using kovex::Json;
using kovex::Result;
using kovex::core::EnumNames;
using kovex::core::member;

// Whether a border is drawn; without one its widths count as 0, as CSS computes them.
enum class BorderStyle : std::uint8_t { None, Hidden, Solid, Dashed, Dotted, Double };

// The match is on the exact text, and a text without an entry makes `Keyword::read` fail.
// `read_css` then notes the declaration and keeps the default, so a tree with "inline" here is
// still laid out, as a block.
constexpr EnumNames<Display, 3> display_names { {
    { Display::Block, "block" },
    { Display::Flex, "flex" },
    { Display::None, "none" },
} };

constexpr EnumNames<Position, 2> position_names { {
    { Position::Relative, "relative" },
    { Position::Absolute, "absolute" },
} };

constexpr EnumNames<Overflow, 3> overflow_names { {
    { Overflow::Visible, "visible" },
    { Overflow::Hidden, "hidden" },
    { Overflow::Scroll, "scroll" },
} };

constexpr EnumNames<FlexDirection, 4> flex_direction_names { {
    { FlexDirection::Row, "row" },
    { FlexDirection::Column, "column" },
    { FlexDirection::RowReverse, "row-reverse" },
    { FlexDirection::ColumnReverse, "column-reverse" },
} };

constexpr EnumNames<FlexWrap, 3> flex_wrap_names { {
    { FlexWrap::NoWrap, "nowrap" },
    { FlexWrap::Wrap, "wrap" },
    { FlexWrap::WrapReverse, "wrap-reverse" },
} };

// Serves both alignItems and alignSelf. Only the flex- spellings are listed, so "start" is noted
// as unreadable and the member stays unset.
constexpr EnumNames<AlignItems, 5> align_items_names { {
    { AlignItems::Start, "flex-start" },
    { AlignItems::End, "flex-end" },
    { AlignItems::Center, "center" },
    { AlignItems::Baseline, "baseline" },
    { AlignItems::Stretch, "stretch" },
} };

constexpr EnumNames<AlignContent, 7> align_content_names { {
    { AlignContent::Start, "flex-start" },
    { AlignContent::End, "flex-end" },
    { AlignContent::Center, "center" },
    { AlignContent::Stretch, "stretch" },
    { AlignContent::SpaceBetween, "space-between" },
    { AlignContent::SpaceAround, "space-around" },
    { AlignContent::SpaceEvenly, "space-evenly" },
} };

constexpr EnumNames<JustifyContent, 6> justify_content_names { {
    { JustifyContent::Start, "flex-start" },
    { JustifyContent::End, "flex-end" },
    { JustifyContent::Center, "center" },
    { JustifyContent::SpaceBetween, "space-between" },
    { JustifyContent::SpaceAround, "space-around" },
    { JustifyContent::SpaceEvenly, "space-evenly" },
} };

constexpr EnumNames<BorderStyle, 6> border_style_names { {
    { BorderStyle::None, "none" },
    { BorderStyle::Hidden, "hidden" },
    { BorderStyle::Solid, "solid" },
    { BorderStyle::Dashed, "dashed" },
    { BorderStyle::Dotted, "dotted" },
    { BorderStyle::Double, "double" },
} };

constexpr LayoutLength zero_px { LayoutLength::Kind::Pixels, 0 };

// One node's declarations under their page names, with the values the page's style sheet gives
// where the tree sets none. The min sizes stay open: the setting decides them.
struct CssStyle {
    Display display { Display::Block };
    Position position { Position::Relative };
    Overflow overflow { Overflow::Visible };
    FlexDirection flex_direction { FlexDirection::Row };
    FlexWrap flex_wrap { FlexWrap::NoWrap };
    // The optional alignments tell "not set" apart from each named value. They go into the
    // engine's style as they are, so an unset one arrives there empty rather than as some default
    // chosen here.
    std::optional<AlignItems> align_items;
    std::optional<AlignItems> align_self;
    std::optional<AlignContent> align_content;
    std::optional<JustifyContent> justify_content;
    // A default-constructed `LayoutLength` is automatic. Lengths without an initializer here
    // therefore start as auto, while those that must start at 0 name `zero_px`.
    LayoutLength width;
    LayoutLength height;
    // Optional so that a minimum the tree leaves out differs from one it sets to "auto". The first
    // follows the `MinSize` setting, the second stays automatic under both settings.
    std::optional<LayoutLength> min_width;
    std::optional<LayoutLength> min_height;
    LayoutLength max_width;
    LayoutLength max_height;
    LayoutLength left;
    LayoutLength right;
    LayoutLength top;
    LayoutLength bottom;
    LayoutLength row_gap { zero_px };
    LayoutLength column_gap { zero_px };
    LayoutLength flex_basis;
    float flex_grow { 0 };
    float flex_shrink { 1 };
    std::optional<float> aspect_ratio;
    // The zero has to be spelled out: a plain default would make all four margins auto, and auto
    // margins take up free space in a flex container.
    Edges<LayoutLength> margin { Edges<LayoutLength>::all(zero_px) };
    Edges<LayoutLength> padding { Edges<LayoutLength>::all(zero_px) };
    // Kept even when no style is set, because width and style are separate declarations.
    // `layout_style_of` decides whether the widths count once both have been read.
    Edges<float> border_width;
    BorderStyle border_style { BorderStyle::None };
};

// Gives the value as JSON text for messages, so a string keeps its quotes: "start" is shown quoted
// while true is shown bare, which tells a wrong type from a wrong word.
std::string shown(Json const& value)
{
    return kovex::core::json_dump(value);
}

// The codec for properties that take one of a fixed set of words. It holds only a pointer to its
// table, so the table has to outlive it; the tables above are namespace-scope constants, which
// also lets `css_members` be constexpr.
template<typename E, std::size_t N>
struct Keyword {
    EnumNames<E, N> const* names;

    Result<E> read(Json const& value) const
    {
        // A value that is no string and a string without an entry both fall through to the one
        // error below.
        if (value.is_string())
            if (auto const found = kovex::core::enum_from_name(value.get_ref<std::string const&>(), *names))
                return *found;
        return kovex::fail(shown(value) + " is not a value the engine has");
    }
};

// A length in a text: "N%", "Npx" or "auto".
std::optional<LayoutLength> length_in_text(std::string_view text)
{
    if (text == "auto")
        return LayoutLength::automatic();
    // "50%" loses its last character, parses as 50 and becomes the fraction 0.5. If the number
    // does not parse, the text cannot end in "px" either, so it reaches the nullopt at the end.
    if (text.ends_with('%'))
        if (auto const percent = kovex::core::parse_number(text.substr(0, text.size() - 1)))
            return LayoutLength::fraction(static_cast<float>(*percent / 100));
    if (text.ends_with("px"))
        if (auto const pixels = kovex::core::parse_number(text.substr(0, text.size() - 2)))
            return LayoutLength::pixels(static_cast<float>(*pixels));
    // A number without a unit, such as "12", ends here: inside a text the unit is required, and
    // only a JSON number stands for px by itself.
    return std::nullopt;
}

// A length as the page writes it: a number of px, or a text as above.
Result<LayoutLength> read_length(Json const& value)
{
    if (auto const number = kovex::core::json_plain_number(value))
        return LayoutLength::pixels(static_cast<float>(*number));
    if (value.is_string())
        if (auto const length = length_in_text(value.get_ref<std::string const&>()))
            return *length;
    return kovex::fail(shown(value) + " is not a length in px, a percentage or auto");
}

// Gives `read_length` the `read` member that `read_css` calls on a row's codec. It has no state,
// so the rows just write `Length {}`.
struct Length {
    Result<LayoutLength> read(Json const& value) const { return read_length(value); }
};

// For properties without a unit: flexGrow, flexShrink and aspectRatio. A number inside a string is
// refused, unlike a length, which may be a text.
struct Number {
    Result<float> read(Json const& value) const
    {
        if (auto const number = kovex::core::json_plain_number(value))
            return static_cast<float>(*number);
        return kovex::fail(shown(value) + " is not a number");
    }
};

// CSS's shorthand of one to four sides in the order top, right, bottom, left: one value is every
// side, and a side left out takes the opposite side's value.
template<typename T>
Result<Edges<T>> sides_of(std::vector<T> const& values)
{
    // The list [3, 4] becomes 3, 4, 3, 4: top and bottom take the first value, right and left the
    // second. With three values only left is missing, and it takes right's, `values[1]`.
    switch (values.size()) {
    case 1: return Edges<T>::all(values[0]);
    case 2: return Edges<T> { values[0], values[1], values[0], values[1] };
    case 3: return Edges<T> { values[0], values[1], values[2], values[1] };
    case 4: return Edges<T> { values[0], values[1], values[2], values[3] };
    // An empty list lands here too and is reported as 0 sides, so the cases above can index
    // `values` freely.
    default: return kovex::fail("takes one to four sides, not " + std::to_string(values.size()));
    }
}

// Padding and margins: a list of one to four lengths.
struct Sides {
    Result<Edges<LayoutLength>> read(Json const& value) const
    {
        // Even a single length has to come in a list: [5] is every side, while a bare 5 is
        // refused.
        if (!value.is_array())
            return kovex::fail(shown(value) + " is not a list of sides");
        std::vector<LayoutLength> lengths;
        // The first side that cannot be read ends the whole read with that side's error, so a
        // declaration is taken entirely or not at all. The message shows the side, not the list.
        for (auto const& side : value)
            lengths.push_back(KX_TRY(read_length(side)));
        return sides_of(lengths);
    }
};

// Border widths: a number of px for every side, or one to four "Npx" in a text.
struct BorderWidths {
    Result<Edges<float>> read(Json const& value) const
    {
        std::vector<float> widths;
        if (auto const number = kovex::core::json_plain_number(value)) {
            widths.push_back(static_cast<float>(*number));
        } else if (value.is_string()) {
            // Each word needs its own "px", so "1px 2px" gives two widths while "1 2" is refused.
            // A text of five widths passes this loop and is turned down by `sides_of`.
            for (auto const word : kovex::core::split_at_white_space(value.get_ref<std::string const&>())) {
                auto const length = length_in_text(word);
                // `length_in_text` also accepts "auto" and percentages, which a border width
                // cannot be, so the kind is checked as well.
                if (!length || length->kind != LayoutLength::Kind::Pixels)
                    return kovex::fail(shown(value) + " is not a list of widths in px");
                widths.push_back(length->value);
            }
        }
        // Catches a value that is neither number nor string, for which neither branch above ran,
        // as well as a text that held no words.
        if (widths.empty())
            return kovex::fail(shown(value) + " is not a list of widths in px");
        return sides_of(widths);
    }
};

// Deduces the enum and the entry count, so the rows below need not repeat them. The result points
// at the argument, so pass a table with static storage, not a temporary.
template<typename E, std::size_t N>
constexpr Keyword<E, N> keyword(EnumNames<E, N> const& names)
{
    return { &names };
}

// Each row ties a page name to a `CssStyle` member and the codec that reads it. `read_css` walks
// the rows in this order, which is also the order of its notes on unreadable values. A new
// property needs a row here, a member in `CssStyle` and a line in `layout_style_of`; without the
// row it is noted as not a property of the engine.
constexpr auto css_members = kovex::core::MemberTable(member("display", &CssStyle::display, keyword(display_names)),
    member("position", &CssStyle::position, keyword(position_names)),
    member("overflow", &CssStyle::overflow, keyword(overflow_names)),
    member("flexDirection", &CssStyle::flex_direction, keyword(flex_direction_names)),
    member("flexWrap", &CssStyle::flex_wrap, keyword(flex_wrap_names)),
    member("alignItems", &CssStyle::align_items, keyword(align_items_names)),
    member("alignSelf", &CssStyle::align_self, keyword(align_items_names)),
    member("alignContent", &CssStyle::align_content, keyword(align_content_names)),
    member("justifyContent", &CssStyle::justify_content, keyword(justify_content_names)),
    member("width", &CssStyle::width, Length {}), member("height", &CssStyle::height, Length {}),
    member("minWidth", &CssStyle::min_width, Length {}), member("minHeight", &CssStyle::min_height, Length {}),
    member("maxWidth", &CssStyle::max_width, Length {}), member("maxHeight", &CssStyle::max_height, Length {}),
    member("left", &CssStyle::left, Length {}), member("right", &CssStyle::right, Length {}),
    member("top", &CssStyle::top, Length {}), member("bottom", &CssStyle::bottom, Length {}),
    member("rowGap", &CssStyle::row_gap, Length {}), member("columnGap", &CssStyle::column_gap, Length {}),
    member("flexBasis", &CssStyle::flex_basis, Length {}), member("flexGrow", &CssStyle::flex_grow, Number {}),
    member("flexShrink", &CssStyle::flex_shrink, Number {}), member("aspectRatio", &CssStyle::aspect_ratio, Number {}),
    member("margin", &CssStyle::margin, Sides {}), member("padding", &CssStyle::padding, Sides {}),
    member("borderWidth", &CssStyle::border_width, BorderWidths {}),
    member("borderStyle", &CssStyle::border_style, keyword(border_style_names)));

// Turns the page's flat properties into the engine's grouped ones. It runs after all declarations
// are read, since some results depend on two of them or on the setting.
LayoutStyle layout_style_of(CssStyle const& css, MinSize min)
{
    // With `MinSize::Zero` an unset minWidth becomes 0 px, with `MinSize::Auto` automatic. The
    // `value_or` calls below use it only where the tree gave nothing, so "minWidth":12 stays 12 px
    // in both.
    LayoutLength const open_min = min == MinSize::Zero ? zero_px : LayoutLength::automatic();
    bool const bordered = css.border_style != BorderStyle::None && css.border_style != BorderStyle::Hidden;
    LayoutStyle style;
    style.display = css.display;
    style.position = css.position;
    // The page has one overflow value, the engine one per axis, so both axes get the same.
    style.overflow = { css.overflow, css.overflow };
    // Edges run top, right, bottom, left, unlike the member order in `CssStyle`; all are lengths,
    // so a swap would still compile.
    style.inset = { css.top, css.right, css.bottom, css.left };
    style.size = { css.width, css.height };
    style.min_size = { css.min_width.value_or(open_min), css.min_height.value_or(open_min) };
    style.max_size = { css.max_width, css.max_height };
    style.aspect_ratio = css.aspect_ratio;
    style.margin = css.margin;
    style.padding = css.padding;
    // A borderWidth of 2 with the style "none", or with no style at all, comes out as no border.
    style.border = bordered ? css.border_width : Edges<float> {};
    style.align_items = css.align_items;
    style.align_self = css.align_self;
    style.align_content = css.align_content;
    style.justify_content = css.justify_content;
    // The horizontal gap comes first, and that is the one between columns: rowGap 3 with columnGap
    // 7 gives { 7, 3 }.
    style.gap = { css.column_gap, css.row_gap };
    style.flex_direction = css.flex_direction;
    style.flex_wrap = css.flex_wrap;
    style.flex_basis = css.flex_basis;
    style.flex_grow = css.flex_grow;
    style.flex_shrink = css.flex_shrink;
    return style;
}

// Declarations the table cannot read are left out and noted, as the page's browser drops
// declarations it cannot parse.
CssStyle read_css(Json const& declarations, std::string const& id, std::vector<std::string>& ignored)
{
    // Starts from the defaults, so each declaration that is absent or unreadable leaves its member
    // at the page's value.
    CssStyle css;
    // The lambda is generic because each row has its own member and codec types.
    css_members.for_each([&](auto const& member) {
        Json const* value = kovex::core::json_find(declarations, member.key);
        if (!value)
            return;
        auto read = member.codec.read(*value);
        // A failed read leaves the member untouched and adds a note such as "n1: width: true is
        // not a length in px, a percentage or auto". Reading then goes on with the next row.
        if (read)
            member.of(css) = std::move(*read);
        else
            ignored.push_back(id + ": " + std::string(member.key) + ": " + read.error().message);
    });
    // A second pass the other way round: the walk over the rows cannot see a name that has no row.
    // These notes therefore follow those on unreadable values, wherever the declaration stood in
    // the tree.
    static constexpr auto keys = css_members.keys();
    for (auto const& declaration : declarations.items())
        if (std::ranges::find(keys, declaration.key()) == keys.end())
            ignored.push_back(id + ": " + declaration.key() + ": not a property of the engine");
    return css;
}

// Reads a node and, by recursion, everything below it. A node of the wrong shape fails the whole
// tree, while a bad declaration is only noted in `ignored`, which all nodes of the tree share. An
// error from deep down passes up unchanged, naming just the node it arose in.
Result<Node> read_node(Json const& value, MinSize min, std::vector<std::string>& ignored)
{
    // The value may be a large piece of JSON, so the message keeps only its first 60 bytes.
    if (!value.is_object())
        return kovex::fail(shown(value).substr(0, 60) + " is not a node");
    auto id = kovex::core::json_get_string(value, "id");
    if (!id)
        return kovex::fail("a node has no id text");
    // The style is required even when it sets nothing: an empty object is accepted, a missing one
    // is an error. The same holds for an empty children list.
    Json const* declarations = kovex::core::json_find(value, "style");
    if (!declarations || !declarations->is_object())
        return kovex::fail("node " + *id + ": style is not an object");
    Json const* children = kovex::core::json_find(value, "children");
    if (!children || !children->is_array())
        return kovex::fail("node " + *id + ": children is not a list");

    Node node;
    // Runs before the children are read, so a parent's notes come before those of its descendants.
    node.style = layout_style_of(read_css(*declarations, *id, ignored), min);
    for (auto const& child : *children)
        node.children.push_back(KX_TRY(read_node(child, min, ignored)));
    // Moved last, because the messages and `read_css` above still need the id.
    node.id = std::move(*id);
    return node;
}

// The engine wants the children's ids before the parent's request, yet the rects are to be listed
// parent first. So each node takes its place in `order` on the way down and gets its layout id on
// the way up. For r with children a and b, `order` is r, a, b while the requests run a, b, r.
LayoutId request(LayoutEngine& engine, Node const& node, std::vector<std::pair<std::string const*, LayoutId>>& order)
{
    // An index rather than a reference, since the recursive calls append to `order` and may move
    // its elements.
    std::size_t const slot = order.size();
    // Points into the tree, which must stay alive and unchanged while `order` is in use.
    order.push_back({ &node.id, {} });
    std::vector<LayoutId> children;
    children.reserve(node.children.size());
    for (auto const& child : node.children)
        children.push_back(request(engine, child, order));
    order[slot].second = engine.request_layout(node.style, children);
    return order[slot].second;
}

// A coordinate as the page writes it: rounded to 3 decimals, whole numbers without a fraction.
Json coordinate(float value)
{
    // 115.8594 becomes 115859.4, rounds to 115859 and gives 115.859.
    double const rounded = std::round(static_cast<double>(value) * 1000) / 1000;
    // The bound keeps the cast within the range of int64; infinity and NaN fail the condition and
    // never reach it. The cast also turns a negative zero into plain 0: -0.0001 rounds to -0.0 and
    // is written as 0.
    if (rounded == std::trunc(rounded) && std::abs(rounded) < 1e15)
        return Json(static_cast<std::int64_t>(rounded));
    return Json(rounded);
}

Result<Bounds> read_rect(Json const& value)
{
    std::array<float, 4> numbers {};
    // Exactly four entries are required, so the loop below can index `value` without further
    // checks.
    if (!value.is_array() || value.size() != numbers.size())
        return kovex::fail(shown(value) + " is not [x, y, width, height]");
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        auto const number = kovex::core::json_plain_number(value[i]);
        if (!number)
            return kovex::fail(shown(value) + " is not [x, y, width, height]");
        numbers[i] = static_cast<float>(*number);
    }
    return Bounds { { numbers[0], numbers[1] }, { numbers[2], numbers[3] } };
}

} // namespace

// Stops at the first tree that cannot be read and returns no trees at all, so on success the
// result has one tree per list entry, at the same index. Callers rely on that to pair trees with
// rects.
Result<std::vector<Tree>> read_trees(std::string_view text, MinSize min)
{
    auto const document = KX_TRY(kovex::core::json_read(text));
    if (!document.is_array())
        return kovex::fail("trees: not a list of trees");
    std::vector<Tree> trees;
    trees.reserve(document.size());
    for (std::size_t i = 0; i < document.size(); ++i) {
        Tree tree;
        auto root = read_node(document[i], min, tree.ignored);
        // Handled by hand rather than with `KX_TRY` so that the message gets the tree's index in
        // front: "tree 1: node n2: style is not an object".
        if (!root)
            return kovex::fail("tree " + std::to_string(i) + ": " + root.error().message);
        tree.root = std::move(*root);
        trees.push_back(std::move(tree));
    }
    return trees;
}

TreeRects lay_out(Tree const& tree)
{
    // A fresh engine for each call, so no tree's layout can affect another's.
    LayoutEngine engine;
    std::vector<std::pair<std::string const*, LayoutId>> order;
    // The order of calls matters: all nodes are requested first, then the layout is computed from
    // the root, and only then are bounds read.
    LayoutId const root = request(engine, tree.root, order);
    engine.compute_layout(root, { AvailableSpace::definite(viewport_size), AvailableSpace::definite(viewport_size) });
    TreeRects rects;
    rects.reserve(order.size());
    // `order` lists parents before children, which gives the rects their document order. The ids
    // are copied, so the result does not depend on the tree.
    for (auto const& [id, layout_id] : order)
        rects.push_back({ *id, engine.layout_bounds(layout_id) });
    return rects;
}

std::string write_rects(std::span<TreeRects const> trees)
{
    // Made an array explicitly, because a default `Json` is null and no trees at all would then be
    // written as null instead of []. The object below is made explicitly for the same reason: a
    // tree without rects is {}.
    Json out = Json::array();
    for (auto const& tree : trees) {
        Json object = Json::object();
        for (auto const& [id, bounds] : tree)
            kovex::core::json_append_new_member(object, id,
                Json::array({ coordinate(bounds.origin.x), coordinate(bounds.origin.y), coordinate(bounds.size.width),
                    coordinate(bounds.size.height) }));
        out.push_back(std::move(object));
    }
    return kovex::core::json_dump(out);
}

// Reads what `write_rects` writes. Positions in the outer list are kept, so entry i belongs to
// tree i, and an empty object gives an empty list of rects. One bad rect fails the whole read.
Result<std::vector<TreeRects>> read_rects(std::string_view text)
{
    auto const document = KX_TRY(kovex::core::json_read(text));
    if (!document.is_array())
        return kovex::fail("rects: not a list of trees");
    std::vector<TreeRects> trees;
    trees.reserve(document.size());
    for (std::size_t i = 0; i < document.size(); ++i) {
        if (!document[i].is_object())
            return kovex::fail("rects of tree " + std::to_string(i) + ": not an object of node ids");
        // Filled in place; the reference is used only until the next `emplace_back`.
        TreeRects& rects = trees.emplace_back();
        for (auto const& [id, value] : document[i].items()) {
            auto bounds = read_rect(value);
            if (!bounds)
                return kovex::fail(
                    "rects of tree " + std::to_string(i) + ", node " + id + ": " + bounds.error().message);
            rects.push_back({ id, *bounds });
        }
    }
    return trees;
}

} // namespace gui::flexcheck
