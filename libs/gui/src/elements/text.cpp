// The text element: measures its text for the layout, truncates and wraps it to its bounds,
// and paints the lines; also turns strings into elements.
#include <gui/elements/text.h>

#include <gui/style.h>
#include <gui/window.h>

#include <algorithm>
#include <memory_resource>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace gui {

namespace {

constexpr Pixels kWidthTolerance = 0.001f;

// How a frame's measures see the text: captured when layout is requested.
struct Capture {
    TextSystem* text_system { nullptr };
    // The window keeps the style where it is until the next frame begins.
    TextStyle const* style { nullptr };
    Pixels rem_size { 16 };
    Pixels font_size { 16 };
    Pixels line_height { 20 };
};

// The lines of a text: one, as most texts have, held without a vector of its own, or several.
class Lines {
public:
    Lines() = default;
    explicit Lines(WrappedLine line)
        : m_one(std::move(line))
    {
    }
    explicit Lines(std::vector<WrappedLine> lines)
        : m_several(std::move(lines))
    {
    }
    std::span<WrappedLine> all() { return m_one ? std::span(&*m_one, 1) : std::span(m_several); }
    std::span<WrappedLine const> all() const
    {
        return m_one ? std::span<WrappedLine const>(&*m_one, 1) : std::span<WrappedLine const>(m_several);
    }

private:
    std::optional<WrappedLine> m_one;
    std::vector<WrappedLine> m_several;
};

} // namespace

struct Text::State {
    std::string text;
    Capture capture;
    // The lines to paint, decided at prepaint.
    Lines lines;

    TextRun run(std::size_t length) const { return capture.style->to_run(length); }

    // The paragraphs shaped once per frame: the layout measures a text several times, at
    // several widths, and only the wrapping differs between them.
    mutable std::optional<Lines> unwrapped;

    std::span<WrappedLine const> paragraphs() const
    {
        if (!unwrapped) {
            TextRun const whole = run(text.size());
            auto& text_system = *capture.text_system;
            if (TextSystem::is_one_paragraph(text))
                unwrapped
                    = Lines(WrappedLine(text_system.shape_line(text, capture.font_size, std::span(&whole, 1)), {}));
            else
                unwrapped = Lines(text_system.shape_text(text, capture.font_size, std::span(&whole, 1), std::nullopt));
        }
        return unwrapped->all();
    }

    bool fits(Pixels width) const
    {
        return std::all_of(paragraphs().begin(), paragraphs().end(),
            [&](WrappedLine const& line) { return line.unwrapped().width() <= width + kWidthTolerance; });
    }

    // Wraps the paragraphs at a width they do not fit into.
    std::vector<WrappedLine> wrapped(Pixels wrap_width) const
    {
        std::vector<WrappedLine> wrapped;
        wrapped.reserve(paragraphs().size());
        for (auto const& line : paragraphs())
            wrapped.emplace_back(line.unwrapped(), wrap_boundaries(line.unwrapped(), wrap_width));
        return wrapped;
    }

    bool nowrap() const { return capture.style->white_space == WhiteSpace::Nowrap; }
    bool ellipsis() const { return capture.style->text_overflow == TextOverflow::Ellipsis; }

    MeasuredSize size_of(std::span<WrappedLine const> lines) const
    {
        MeasuredSize result;
        for (auto const& line : lines) {
            Size<Pixels> const size = line.size(capture.line_height);
            result.size.width = std::max(result.size.width, size.width);
            result.size.height += size.height;
        }
        if (!lines.empty()) {
            LineLayout const& first = lines.front().unwrapped().layout();
            result.first_baseline = (capture.line_height - (first.ascent + first.descent)) / 2 + first.ascent;
        }
        return result;
    }

    // Laid out as the one item of a flex row, how the row places it, and where it went.
    bool as_item { false };
    bool shrinks { true };
    JustifyContent justify { JustifyContent::Start };
    AlignItems align { AlignItems::Stretch };
    std::optional<Bounds> place;

    // As a flex item of a row measures the text on its unwrapped lines: as wide as its longest
    // line, or (cut with an ellipsis) shrinking to nothing.
    MeasuredSize natural() const { return size_of(paragraphs()); }
    Pixels narrowest(MeasuredSize const& natural) const { return ellipsis() ? 0 : natural.size.width; }

    // Measured often, at several widths: the common cases read the shaped paragraphs without
    // copying them.
    MeasuredSize measure(Size<std::optional<float>> known, Size<AvailableSpace> available) const
    {
        if (nowrap()) {
            auto result = size_of(paragraphs());
            // Text that ends in an ellipsis can shrink to nothing.
            if (available.width.kind == AvailableSpace::Kind::MinContent && !known.width && ellipsis())
                result.size.width = 0;
            return result;
        }
        std::optional<Pixels> width = known.width;
        if (!width && available.width.kind == AvailableSpace::Kind::Definite)
            width = available.width.value;
        if (!width && available.width.kind == AvailableSpace::Kind::MinContent) {
            // As narrow as the longest word, each word on a line of its own.
            Pixels narrowest = 0;
            for (auto const& line : paragraphs())
                narrowest = std::max(narrowest, longest_word_width(line.unwrapped()));
            width = narrowest;
        }
        if (!width || fits(*width))
            return size_of(paragraphs());
        return size_of(wrapped(*width));
    }
};

Text::Text(std::string text)
    // From the element pool: a frame makes a state for every text it shows. Default-initialised
    // (every member has its own initialiser), so that the state is not zeroed first.
    : m_state(
        std::allocate_shared_for_overwrite<State>(std::pmr::polymorphic_allocator<State>(&detail::element_memory())))
{
    m_state->text = std::move(text);
}

std::string const& Text::text() const
{
    return m_state->text;
}

void Text::capture(Window& window)
{
    m_state->capture = Capture {
        &window.text_system(),
        &window.text_style(),
        window.rem_size(),
        window.font_size(),
        window.line_height(),
    };
    m_state->lines = {};
    m_state->unwrapped.reset();
    m_state->as_item = false;
    m_state->place.reset();
}

LayoutId Text::request_layout(Window& window, App&)
{
    capture(window);
    // The layout keeps the state alive: a cached view's tree may be replaced within the frame
    // before the layout measures it.
    auto const id = window.request_measured_layout(
        [state = m_state.get()](Size<std::optional<float>> known, Size<AvailableSpace> available) {
            return state->measure(known, available);
        },
        m_state);
    // Painting tests its lines a font size above the box (see paint), and paints nothing higher.
    window.describe_paint(id, m_state->capture.font_size, false);
    return id;
}

LayoutId Text::request_layout_in(Style const& box, Window& window)
{
    capture(window);
    return window.request_measured_layout(
        box,
        [state = m_state.get()](Size<std::optional<float>> known, Size<AvailableSpace> available) {
            return state->measure(known, available);
        },
        m_state);
}

namespace {

// The width a row's one item flexes to from its max-content width in a content box `room` wide:
// it does not grow, and shrinks (by the whole overflow, as its only shrinking item) no lower than
// its min-content width. The sums are the flex algorithm's own, so that the width is the same.
Pixels flexed_width(Pixels natural, Pixels narrowest, Pixels room)
{
    if (natural < room)
        return natural;
    return std::max(narrowest, natural + (room - natural));
}

// Where the free space puts an item: at the start, the end or halfway.
Pixels aligned_offset(Pixels free, bool at_end, bool centred)
{
    return at_end ? free : (centred ? free / 2 : 0);
}

} // namespace

LayoutId Text::request_layout_as_item(Style const& row, Window& window, bool shrinks)
{
    capture(window);
    AlignItems const align = row.align_items.value_or(AlignItems::Stretch);
    m_state->as_item = true;
    m_state->shrinks = shrinks;
    m_state->justify = row.justify_content.value_or(JustifyContent::Start);
    m_state->align = align;
    return window.request_measured_layout(
        row,
        [state = m_state.get(), align, shrinks](Size<std::optional<float>> known, Size<AvailableSpace> available) {
            // The row around the text: as wide as the text fitted into the room (never below its
            // min-content width), as tall as its lines, its baseline the text's where it stands.
            MeasuredSize const natural = state->natural();
            Pixels const narrowest = shrinks ? state->narrowest(natural) : natural.size.width;
            MeasuredSize result = natural;
            if (known.width)
                result.size.width = *known.width;
            else if (available.width.kind == AvailableSpace::Kind::MinContent)
                result.size.width = narrowest;
            else if (available.width.kind == AvailableSpace::Kind::Definite
                && natural.size.width > available.width.value)
                result.size.width = std::max(narrowest, available.width.value);
            if (known.height) {
                result.size.height = *known.height;
                if (result.first_baseline && align != AlignItems::Stretch)
                    *result.first_baseline += aligned_offset(
                        *known.height - natural.size.height, align == AlignItems::End, align == AlignItems::Center);
            }
            return result;
        },
        m_state);
}

Bounds Text::bounds_in(Bounds content) const
{
    State& state = *m_state;
    if (!state.as_item)
        return { content.origin, { content.size.width, 0 } };
    if (!state.place) {
        // Relative to the content box: the flexed width, justified along the row and aligned
        // across it.
        MeasuredSize const natural = state.natural();
        Size<Pixels> const room = content.size;
        Pixels const width = state.shrinks ? flexed_width(natural.size.width, state.narrowest(natural), room.width)
                                           : natural.size.width;
        bool const stretched = state.align == AlignItems::Stretch;
        Pixels const height = stretched ? room.height : natural.size.height;
        state.place = Bounds { { aligned_offset(room.width - width, state.justify == JustifyContent::End,
                                     state.justify == JustifyContent::Center),
                                   aligned_offset(room.height - height, state.align == AlignItems::End,
                                       state.align == AlignItems::Center) },
            { width, height } };
    }
    return { content.origin + state.place->origin, state.place->size };
}

void Text::prepaint(Bounds bounds, Window&, App&)
{
    State& state = *m_state;
    if (!state.capture.text_system)
        return;
    if (!state.nowrap() && !state.fits(bounds.size.width)) {
        state.lines = Lines(state.wrapped(bounds.size.width));
        return;
    }
    // The shaped paragraphs are painted as they are: taken over, not copied (a later measure
    // shapes them again).
    state.paragraphs();
    state.lines = std::move(*state.unwrapped);
    state.unwrapped.reset();
    if (!state.nowrap() || !state.ellipsis())
        return;
    TextSystem& text_system = *state.capture.text_system;
    for (auto& line : state.lines.all()) {
        if (line.unwrapped().width() <= bounds.size.width + kWidthTolerance)
            continue;
        TextRun const whole = state.run(line.unwrapped().length());
        std::string cut
            = text_system.truncate_line(line.unwrapped().text(), state.capture.font_size, whole, bounds.size.width);
        TextRun run = state.run(cut.size());
        ShapedLine shaped = text_system.shape_line(cut, state.capture.font_size, std::span(&run, 1));
        // Where not even the ellipsis fits, nothing is drawn rather than a part of it.
        if (shaped.width() > bounds.size.width + kWidthTolerance) {
            run = state.run(0);
            shaped = text_system.shape_line({}, state.capture.font_size, std::span(&run, 1));
        }
        line = WrappedLine(std::move(shaped), {});
    }
}

void Text::paint(Bounds bounds, Window& window, App&)
{
    State const& state = *m_state;
    // Text wholly clipped away paints nothing; its glyph runs are not even built. Lines may
    // overflow the box on either side (as aligned) and below, and glyph ink reaches past the
    // line boxes, so the test allows for both.
    Size<Pixels> drawn = bounds.size;
    Pixels height = 0;
    for (auto const& line : state.lines.all()) {
        Size<Pixels> const size = line.size(state.capture.line_height);
        drawn.width = std::max(drawn.width, size.width);
        height += size.height;
    }
    drawn.height = std::max(drawn.height, height);
    Pixels const reach = drawn.width - bounds.size.width + state.capture.font_size;
    if (!window.is_visible({ { bounds.origin.x - reach, bounds.origin.y - state.capture.font_size },
            { bounds.size.width + 2 * reach, drawn.height + 2 * state.capture.font_size } }))
        return;
    Point<Pixels> origin = bounds.origin;
    for (auto const& line : state.lines.all()) {
        line.paint(origin, state.capture.line_height, state.capture.style->text_align, bounds.size.width, window);
        origin.y += line.size(state.capture.line_height).height;
    }
}

Text text(std::string text)
{
    return Text(std::move(text));
}

AnyElement::AnyElement(std::string text)
    : AnyElement(gui::text(std::move(text)))
{
}

AnyElement::AnyElement(char const* text)
    : AnyElement(gui::text(text ? std::string(text) : std::string()))
{
}

} // namespace gui
