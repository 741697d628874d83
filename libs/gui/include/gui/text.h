// The text system: registered font faces, shaping with HarfBuzz (OpenType features such as
// tabular digits), shaped lines with their measures and hit-testing, wrapping and truncation.
#pragma once

#include <gui/color.h>
#include <gui/geometry.h>
#include <gui/scene.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gui {

class Window;

enum class FontStyle : std::uint8_t { Normal, Italic };
enum class TextAlign : std::uint8_t { Left, Center, Right };

// An OpenType feature tag such as "tnum", held inline: at most four characters are kept, all
// that a tag has and that HarfBuzz reads of one.
class FeatureTag {
public:
    static constexpr std::size_t max_length = 4;

    FeatureTag() = default;
    FeatureTag(std::string_view tag);
    FeatureTag(char const* tag)
        : FeatureTag(std::string_view(tag))
    {
    }
    FeatureTag(std::string const& tag)
        : FeatureTag(std::string_view(tag))
    {
    }

    char const* data() const { return m_chars.data(); }
    std::size_t size() const { return m_size; }
    std::string_view view() const { return { m_chars.data(), m_size }; }
    bool operator==(FeatureTag const& other) const { return view() == other.view(); }

private:
    std::array<char, max_length> m_chars {};
    std::uint8_t m_size { 0 };
};

// OpenType feature switches such as {"tnum", 1} for tabular digits.
struct FontFeature {
    FeatureTag tag;
    std::uint32_t value { 1 };
    bool operator==(FontFeature const&) const = default;
};

// A font's features, the first few held inline: fonts are copied with every run of text, and
// a list of their own would cost an allocation at each copy. More than fit inline move to the
// heap together.
class FontFeatures {
public:
    static constexpr std::size_t inline_capacity = 4;

    FontFeatures() = default;
    FontFeatures(std::initializer_list<FontFeature> features);

    void push_back(FontFeature feature);
    FontFeature const* data() const { return m_spilled.empty() ? m_inline.data() : m_spilled.data(); }
    std::size_t size() const { return m_spilled.empty() ? m_count : m_spilled.size(); }
    bool empty() const { return size() == 0; }
    FontFeature const* begin() const { return data(); }
    FontFeature const* end() const { return data() + size(); }
    FontFeature const& operator[](std::size_t index) const { return data()[index]; }
    bool operator==(FontFeatures const& other) const;

private:
    std::array<FontFeature, inline_capacity> m_inline {};
    std::uint8_t m_count { 0 };
    std::vector<FontFeature> m_spilled;
};

struct Font {
    std::string family { "Inter" };
    std::uint16_t weight { 400 };
    FontStyle style { FontStyle::Normal };
    FontFeatures features;
    bool operator==(Font const&) const = default;
};

struct UnderlineStyle {
    Pixels thickness { 1 };
    std::optional<Hsla> color; // the run's colour when absent
    bool operator==(UnderlineStyle const&) const = default;
};

// A stretch of `length` bytes of the text drawn in one font and colour.
struct TextRun {
    std::size_t length { 0 };
    Font font;
    Hsla color { black() };
    std::optional<Hsla> background;
    std::optional<UnderlineStyle> underline;
    bool strikethrough { false };
    bool operator==(TextRun const&) const = default;
};

struct FontMetrics {
    Pixels ascent { 0 }; // above the baseline, positive
    Pixels descent { 0 }; // below the baseline, positive
    Pixels underline_position { 0 }; // top of the underline below the baseline, positive
    Pixels underline_thickness { 1 };
    Pixels strikethrough_position { 0 }; // top of the stroke above the baseline, positive
    Pixels strikethrough_thickness { 1 };
    // The box every glyph of the face fits in, from a glyph's origin on the baseline: how far
    // its ink may reach before the origin and after it, above the baseline and below it.
    Pixels ink_before { 0 };
    Pixels ink_after { 0 };
    Pixels ink_above { 0 };
    Pixels ink_below { 0 };
};

struct ShapedGlyph {
    std::uint32_t id { 0 };
    Point<Pixels> position; // from the line's origin on the baseline
    std::size_t index { 0 }; // byte offset in the text of the cluster this glyph starts
};

struct ShapedRun {
    FontId font;
    std::vector<ShapedGlyph> glyphs;
};

// How one line of text was shaped: glyph runs per font, the width and the vertical metrics.
struct LineLayout {
    Pixels font_size { 0 };
    Pixels width { 0 };
    Pixels ascent { 0 };
    Pixels descent { 0 };
    std::size_t length { 0 }; // bytes of text
    std::vector<ShapedRun> runs;
};

// A run's decoration needs once the line is shaped.
struct DecorationRun {
    std::size_t length { 0 };
    Hsla color { black() };
    std::optional<Hsla> background;
    std::optional<UnderlineStyle> underline;
    bool strikethrough { false };
};

// One shaped line of text with its colours; cheap to copy (the layout is shared).
class ShapedLine {
public:
    ShapedLine() = default;
    ShapedLine(std::string text, std::shared_ptr<LineLayout const> layout, std::span<DecorationRun const> decorations);

    std::string const& text() const { return m_text; }
    std::size_t length() const { return m_text.size(); }
    // Overwrites the line's text where it lies (a secret shown in the clear) and empties it;
    // the line then measures as before but has no text to hand out.
    void wipe_text();
    Pixels width() const;
    Pixels font_size() const;
    LineLayout const& layout() const { return *m_layout; }

    // The x of the caret position before byte `index` (the line's width at or past its end).
    Pixels x_for_index(std::size_t index) const;
    // The character edge closest to `x`: 0 before the start, the line's length past its end.
    std::size_t index_for_x(Pixels x) const;
    // The byte index of the character under `x`, if `x` lies on the line.
    std::optional<std::size_t> index_at_x(Pixels x) const;

    // Paints backgrounds, glyphs, underlines and strike-throughs with the line's top-left at
    // `origin`, centred vertically in `line_height`.
    void paint(Point<Pixels> origin, Pixels line_height, Window& window) const;
    // Paints the bytes [start, end) only, the caret position `start` at `origin.x`; decorations
    // stop at `decoration_end` (the end of the span when absent).
    void paint_span(std::size_t start, std::size_t end, Point<Pixels> origin, Pixels line_height, Window& window,
        std::optional<std::size_t> decoration_end = std::nullopt) const;

private:
    std::span<DecorationRun const> decorations() const;

    std::string m_text;
    std::shared_ptr<LineLayout const> m_layout { std::make_shared<LineLayout>() };
    // A line of one run (the common case) keeps it inline; more go to the heap.
    std::optional<DecorationRun> m_decoration;
    std::vector<DecorationRun> m_decorations;
};

// A paragraph (text without line feeds) shaped once and broken into lines at a wrap width.
class WrappedLine {
public:
    WrappedLine() = default;
    WrappedLine(ShapedLine line, std::vector<std::size_t> wrap_boundaries);

    ShapedLine const& unwrapped() const { return m_line; }
    // Byte offsets where a new visual line starts, in order, 0 not included.
    std::vector<std::size_t> const& wrap_boundaries() const { return m_boundaries; }
    std::size_t line_count() const { return m_boundaries.size() + 1; }
    // The widest visual line, and the height of all of them.
    Size<Pixels> size(Pixels line_height) const;
    void paint(Point<Pixels> origin, Pixels line_height, TextAlign align, Pixels align_width, Window& window) const;

private:
    ShapedLine m_line;
    std::vector<std::size_t> m_boundaries;
};

// Where a shaped paragraph breaks at `width`: after spaces, and at character edges inside a
// word that is wider than `width` on its own. Spaces at the end of a visual line do not count
// toward its width.
std::vector<std::size_t> wrap_boundaries(ShapedLine const& line, Pixels width);
// The width of the visual line [start, end) of a paragraph, spaces before a break at `end`
// left out.
Pixels visual_line_width(ShapedLine const& line, std::size_t start, std::size_t end);
// The widest piece of the paragraph that no wrap width breaks without cutting a word: its
// min-content width.
Pixels longest_word_width(ShapedLine const& line);

struct FontError {
    std::string message;
};

// How shaping went over a text system's life: lines composed from cached glyph data (short
// ASCII lines of one font that need no contextual shaping, never cached: composing costs less
// than a look-up), lines found in the line cache and lines shaped because they were not, and
// the runs of those that HarfBuzz shaped.
struct ShapingStats {
    std::uint64_t line_cache_hits { 0 };
    std::uint64_t line_cache_misses { 0 };
    std::uint64_t fast_runs { 0 };
    std::uint64_t harfbuzz_runs { 0 };
};

// Whether runs that can be composed from cached glyph data are; both ways give the same
// glyphs, positions and widths. On unless set otherwise.
enum class FastShaping : std::uint8_t { Off, On };

class TextSystem {
public:
    TextSystem();
    ~TextSystem();
    TextSystem(TextSystem const&) = delete;
    TextSystem& operator=(TextSystem const&) = delete;

    // Adds font faces given as views of font files that outlive the text system (embedded in
    // the program image): nothing is copied. All faces are checked first; on an error none is
    // added.
    std::optional<FontError> add_fonts(std::vector<std::span<std::uint8_t const>> faces);
    // Adds a face from a file, keeping its bytes.
    std::optional<FontError> add_font_file(std::string const& path);
    std::vector<std::string> family_names() const;
    // Where faces come from when none is registered (the embedded ones were refused, say): the
    // first time a font is needed (font_id, shaping) and no face is registered, `font_files` is
    // called and each path it returns is added with add_font_file, errors ignored. It is called
    // at most once in the text system's life, even when it gives no usable face.
    void set_fallback_fonts(std::function<std::vector<std::string>()> font_files);

    // The registered face that best matches: the family (the first registered face of any
    // family when none matches), then the closest weight, then the style.
    std::optional<FontId> font_id(Font const& font);
    FontMetrics metrics(FontId font, Pixels font_size);
    // The bytes of a face's font file, for painters that draw its glyphs.
    std::span<std::uint8_t const> font_data(FontId font) const;

    // Shapes one line (line feeds are shaped as they come: split paragraphs first). `runs`
    // cover the text; a text not covered takes the last run's font. A line that can be
    // composed from cached glyph data is composed each time; the layouts of other lines are
    // cached by text, size and the runs' fonts (colours and decorations do not change the
    // shape) until two frames pass without a use, or until a face is added.
    ShapedLine shape_line(std::string_view text, Pixels font_size, std::span<TextRun const> runs);
    // Splits at line feeds (a carriage return before one is dropped) and wraps each paragraph
    // at `wrap_width` (none: no wrapping), breaking after spaces, and inside a word only when
    // the word alone is wider. The runs follow their bytes into the paragraphs.
    std::vector<WrappedLine> shape_text(
        std::string_view text, Pixels font_size, std::span<TextRun const> runs, std::optional<Pixels> wrap_width);
    // Whether `shape_text` makes one paragraph of the text: shaped whole, with the runs as given.
    static bool is_one_paragraph(std::string_view text);
    // The text cut at a character edge so that it and `ellipsis` fit into `width`, followed by
    // the ellipsis; the text itself when it fits, the ellipsis alone when nothing else does.
    std::string truncate_line(std::string_view text, Pixels font_size, TextRun const& run, Pixels width,
        std::string_view ellipsis = "\u2026");

    // Ends a frame of the line cache: lines not used in this frame or the last are dropped.
    void finish_frame();

    ShapingStats shaping_stats() const;
    // Switching drops the cached lines, so that every line after it is shaped the new way.
    void set_fast_shaping(FastShaping fast_shaping);

private:
    // Adds the fallback faces when no face is registered and they were not asked for yet.
    void add_fallback_fonts_if_needed();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace gui
