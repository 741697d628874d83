// The text system: font faces read with HarfBuzz, face matching, shaping with OpenType
// features, the shaped-line cache, paragraph wrapping and truncation.
#include <gui/text.h>

#include "text/fast_shaping.h"

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <unordered_map>

namespace gui {

namespace {

char ascii_lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

std::string name_entry(hb_face_t* face, hb_ot_name_id_t id)
{
    unsigned int length = hb_ot_name_get_utf8(face, id, HB_LANGUAGE_INVALID, nullptr, nullptr);
    if (length == 0)
        return {};
    std::string name(length + 1, '\0');
    unsigned int capacity = length + 1;
    hb_ot_name_get_utf8(face, id, HB_LANGUAGE_INVALID, &capacity, name.data());
    name.resize(capacity);
    return name;
}

// A blob over bytes that outlive it; HarfBuzz neither copies nor frees them.
hb_blob_t* blob_over(std::span<std::uint8_t const> bytes)
{
    return hb_blob_create(reinterpret_cast<char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()),
        HB_MEMORY_MODE_READONLY, nullptr, nullptr);
}

// Whether the bytes hold an OpenType (or TrueType) font with glyphs.
bool parses_as_font(std::span<std::uint8_t const> bytes)
{
    if (bytes.empty())
        return false;
    hb_blob_t* blob = blob_over(bytes);
    bool valid = hb_face_count(blob) > 0;
    if (valid) {
        hb_face_t* face = hb_face_create(blob, 0);
        valid = hb_face_get_glyph_count(face) > 0;
        hb_face_destroy(face);
    }
    hb_blob_destroy(blob);
    return valid;
}

void combine(std::size_t& seed, std::size_t value)
{
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// The part of a run that shaping depends on.
struct ShapingRun {
    std::size_t length { 0 };
    Font font;
    bool operator==(ShapingRun const&) const = default;
};

// Calls `visit(length, font)` for each run of `runs` clamped to the text, the last run's font
// carried to the end, and neighbours with the same font merged so that shaping sees across
// colour changes. An empty line keeps its font, which gives it its height.
template<typename Visit>
void for_each_shaping_run(std::size_t length, std::span<TextRun const> runs, Visit&& visit)
{
    static Font const default_font;
    if (length == 0) {
        visit(std::size_t { 0 }, runs.empty() ? default_font : runs.front().font);
        return;
    }
    Font const* font = nullptr; // of the run being merged
    std::size_t merged = 0;
    std::size_t covered = 0;
    for (auto const& run : runs) {
        std::size_t const take = std::min(run.length, length - covered);
        if (take == 0)
            continue;
        if (font && *font != run.font) {
            visit(merged, *font);
            merged = 0;
        }
        font = &run.font;
        merged += take;
        covered += take;
    }
    if (!font)
        font = runs.empty() ? &default_font : &runs.back().font;
    visit(merged + (length - covered), *font);
}

struct LineKey {
    std::string text;
    Pixels font_size { 0 };
    std::vector<ShapingRun> runs;
    bool operator==(LineKey const&) const = default;
};

// Makes `key` the key of a line, reusing the storage it has.
void set_key(LineKey& key, std::string_view text, Pixels font_size, std::span<TextRun const> runs)
{
    key.text.assign(text);
    key.font_size = font_size;
    key.runs.clear();
    for_each_shaping_run(text.size(), runs, [&](std::size_t run_length, Font const& font) {
        key.runs.push_back({ run_length, font });
    });
}

// A line as shape_line is given it, looked up in the cache without building a key.
struct LineQuery {
    std::string_view text;
    Pixels font_size { 0 };
    std::span<TextRun const> runs;
};

struct LineKeyHash {
    using is_transparent = void;

    static void combine_run(std::size_t& seed, std::size_t length, Font const& font)
    {
        combine(seed, length);
        combine(seed, std::hash<std::string> {}(font.family));
        combine(seed, (std::size_t { font.weight } << 1) | static_cast<std::size_t>(font.style));
        for (auto const& feature : font.features) {
            combine(seed, std::hash<std::string_view> {}(feature.tag.view()));
            combine(seed, feature.value);
        }
    }

    std::size_t operator()(LineKey const& key) const
    {
        std::size_t seed = std::hash<std::string_view> {}(key.text);
        combine(seed, std::hash<float> {}(key.font_size));
        for (auto const& run : key.runs)
            combine_run(seed, run.length, run.font);
        return seed;
    }

    std::size_t operator()(LineQuery const& query) const
    {
        std::size_t seed = std::hash<std::string_view> {}(query.text);
        combine(seed, std::hash<float> {}(query.font_size));
        for_each_shaping_run(query.text.size(), query.runs,
            [&](std::size_t length, Font const& font) { combine_run(seed, length, font); });
        return seed;
    }
};

struct LineKeyEqual {
    using is_transparent = void;

    bool operator()(LineKey const& a, LineKey const& b) const { return a == b; }

    bool operator()(LineQuery const& query, LineKey const& key) const
    {
        if (query.text != key.text || query.font_size != key.font_size)
            return false;
        std::size_t index = 0;
        bool equal = true;
        for_each_shaping_run(query.text.size(), query.runs, [&](std::size_t length, Font const& font) {
            equal
                = equal && index < key.runs.size() && key.runs[index].length == length && key.runs[index].font == font;
            ++index;
        });
        return equal && index == key.runs.size();
    }

    bool operator()(LineKey const& key, LineQuery const& query) const { return (*this)(query, key); }
};

// The decorations of a line's runs, into `result` (cleared first).
void decoration_runs(std::size_t length, std::span<TextRun const> runs, std::vector<DecorationRun>& result)
{
    result.clear();
    std::size_t covered = 0;
    for (auto const& run : runs) {
        std::size_t const take = std::min(run.length, length - covered);
        if (take == 0)
            continue;
        result.push_back({ take, run.color, run.background, run.underline, run.strikethrough });
        covered += take;
    }
    if (covered < length) {
        if (result.empty()) {
            TextRun const fallback = runs.empty() ? TextRun {} : runs.back();
            result.push_back(
                { length - covered, fallback.color, fallback.background, fallback.underline, fallback.strikethrough });
        } else {
            result.back().length += length - covered;
        }
    }
}

} // namespace

struct TextSystem::Impl {
    struct Face {
        std::vector<std::uint8_t> owned; // the file's bytes when the face came from a file
        std::span<std::uint8_t const> bytes;
        hb_blob_t* blob { nullptr };
        hb_face_t* face { nullptr };
        hb_font_t* font { nullptr };
        std::string family;
        std::uint16_t weight { 400 };
        FontStyle style { FontStyle::Normal };
        float units_per_em { 1000 };
        // Vertical metrics in font units, read once: every shaped line asks for them.
        hb_font_extents_t extents {};
        hb_position_t underline_offset { 0 };
        hb_position_t underline_size { 0 };
        hb_position_t strikeout_offset { 0 };
        hb_position_t strikeout_size { 0 };
        // The head table's box around every glyph, in font units (y up).
        std::int16_t x_min { 0 };
        std::int16_t y_min { 0 };
        std::int16_t x_max { 0 };
        std::int16_t y_max { 0 };

        Face() = default;
        Face(Face const&) = delete;
        Face& operator=(Face const&) = delete;
        ~Face()
        {
            hb_font_destroy(font);
            hb_face_destroy(face);
            hb_blob_destroy(blob);
        }
    };

    struct CachedLine {
        std::shared_ptr<LineLayout> layout;
        std::uint64_t last_used { 0 };
    };
    using LineMap = std::unordered_map<LineKey, CachedLine, LineKeyHash, LineKeyEqual>;
    // Lines dropped from the cache keep their storage (the map's node, the key's, the layout's
    // runs and glyphs) for the next lines shaped: a frame whose changing texts replace the
    // lines it drops allocates nothing for them.
    static constexpr std::size_t kMaxSpareLines = 4096;

    // Layouts of composed lines, handed out again once no line holds them: the lines of a frame
    // are gone by the next one, so a screen of changing prices reuses the same few layouts.
    static constexpr std::size_t kMaxComposedLayouts = 4096;
    static constexpr std::size_t kComposedLayoutTries = 4;

    std::vector<std::unique_ptr<Face>> faces;
    LineMap lines;
    std::vector<LineMap::node_type> spare_lines;
    std::vector<DecorationRun> decorations; // of the line being shaped
    std::vector<std::shared_ptr<LineLayout>> composed_layouts;
    std::size_t next_composed_layout { 0 };
    ShapedRun composing; // the glyphs of the line being composed
    std::uint64_t frame { 0 };
    hb_buffer_t* buffer { hb_buffer_create() };
    detail::FastShaper fast_shaper;
    FastShaping fast_shaping { FastShaping::On };
    ShapingStats stats;
    std::function<std::vector<std::string>()> fallback_fonts;
    bool fallback_consulted { false };

    ~Impl() { hb_buffer_destroy(buffer); }

    // The face's glyph box from its head table (xMin, yMin, xMax, yMax at bytes 36 to 43),
    // left at zero when the table is missing or short.
    static void read_glyph_box(Face& face)
    {
        hb_blob_t* head = hb_face_reference_table(face.face, HB_TAG('h', 'e', 'a', 'd'));
        unsigned int length = 0;
        auto const* data = reinterpret_cast<std::uint8_t const*>(hb_blob_get_data(head, &length));
        if (data && length >= 44) {
            auto const at = [&](std::size_t offset) {
                return static_cast<std::int16_t>(static_cast<std::uint16_t>((data[offset] << 8) | data[offset + 1]));
            };
            face.x_min = at(36);
            face.y_min = at(38);
            face.x_max = at(40);
            face.y_max = at(42);
        }
        hb_blob_destroy(head);
    }

    // Reads a face that has been checked to parse.
    void add_face(std::span<std::uint8_t const> bytes, std::vector<std::uint8_t> owned)
    {
        auto face = std::make_unique<Face>();
        face->owned = std::move(owned);
        face->bytes = face->owned.empty() ? bytes : std::span<std::uint8_t const>(face->owned);
        face->blob = blob_over(face->bytes);
        face->face = hb_face_create(face->blob, 0);
        face->font = hb_font_create(face->face);
        hb_ot_font_set_funcs(face->font);
        face->units_per_em = static_cast<float>(std::max(1u, hb_face_get_upem(face->face)));
        hb_font_get_h_extents(face->font, &face->extents);
        read_glyph_box(*face);
        auto const position = [&](hb_ot_metrics_tag_t tag) {
            hb_position_t value = 0;
            hb_ot_metrics_get_position_with_fallback(face->font, tag, &value);
            return value;
        };
        face->underline_offset = position(HB_OT_METRICS_TAG_UNDERLINE_OFFSET);
        face->underline_size = position(HB_OT_METRICS_TAG_UNDERLINE_SIZE);
        face->strikeout_offset = position(HB_OT_METRICS_TAG_STRIKEOUT_OFFSET);
        face->strikeout_size = position(HB_OT_METRICS_TAG_STRIKEOUT_SIZE);
        face->family = name_entry(face->face, HB_OT_NAME_ID_TYPOGRAPHIC_FAMILY);
        if (face->family.empty())
            face->family = name_entry(face->face, HB_OT_NAME_ID_FONT_FAMILY);
        float const weight = hb_style_get_value(face->font, HB_STYLE_TAG_WEIGHT);
        face->weight = static_cast<std::uint16_t>(std::clamp(std::lround(weight), 1L, 1000L));
        face->style
            = hb_style_get_value(face->font, HB_STYLE_TAG_ITALIC) > 0.5f ? FontStyle::Italic : FontStyle::Normal;
        faces.push_back(std::move(face));
        // Lines shaped before may match another face now.
        lines.clear();
        last_match.reset();
    }

    Face const* face_of(FontId id) const { return id.index < faces.size() ? faces[id.index].get() : nullptr; }

    // The face asked for last: a frame asks for the same few fonts again and again.
    struct LastMatch {
        std::string family;
        std::uint16_t weight { 0 };
        FontStyle style { FontStyle::Normal };
        FontId id;
    };
    mutable std::optional<LastMatch> last_match;

    std::optional<FontId> match(Font const& font) const
    {
        if (faces.empty())
            return std::nullopt;
        if (last_match && last_match->weight == font.weight && last_match->style == font.style
            && last_match->family == font.family)
            return last_match->id;
        auto const id = match_among_faces(font);
        last_match = LastMatch { font.family, font.weight, font.style, id };
        return id;
    }

    FontId match_among_faces(Font const& font) const
    {
        std::string_view family = font.family;
        bool const known = std::any_of(faces.begin(), faces.end(),
            [&](auto const& face) { return equal_ignoring_ascii_case(face->family, family); });
        if (!known)
            family = faces.front()->family;
        std::optional<std::uint32_t> best;
        auto const rank = [&](Face const& face) {
            int const distance = std::abs(int { face.weight } - int { font.weight });
            return std::pair { distance, face.style == font.style ? 0 : 1 };
        };
        for (std::uint32_t i = 0; i < faces.size(); ++i) {
            if (!equal_ignoring_ascii_case(faces[i]->family, family))
                continue;
            if (!best || rank(*faces[i]) < rank(*faces[*best]))
                best = i;
        }
        return FontId { *best };
    }

    FontMetrics metrics(FontId id, Pixels font_size) const
    {
        Face const* face = face_of(id);
        if (!face)
            return {};
        float const scale = font_size / face->units_per_em;
        auto const pixels = [&](hb_position_t value) { return static_cast<Pixels>(value) * scale; };
        FontMetrics metrics;
        metrics.ascent = pixels(face->extents.ascender);
        metrics.descent = -pixels(face->extents.descender);
        metrics.underline_position = -pixels(face->underline_offset);
        metrics.underline_thickness = std::max(pixels(face->underline_size), 1.0f);
        metrics.strikethrough_position = pixels(face->strikeout_offset);
        metrics.strikethrough_thickness = std::max(pixels(face->strikeout_size), 1.0f);
        metrics.ink_before = std::max(0.0f, -pixels(face->x_min));
        metrics.ink_after = std::max(0.0f, pixels(face->x_max));
        metrics.ink_above = std::max(metrics.ascent, pixels(face->y_max));
        metrics.ink_below = std::max(metrics.descent, -pixels(face->y_min));
        return metrics;
    }

    // Shapes the key's line with HarfBuzz into `layout`, whose runs and glyph vectors are
    // refilled in place.
    void layout_line(LineKey const& key, LineLayout& layout)
    {
        layout.font_size = key.font_size;
        layout.length = key.text.size();
        layout.ascent = 0;
        layout.descent = 0;
        std::size_t used = 0;
        auto const next_run = [&](FontId font) -> ShapedRun& {
            if (used == layout.runs.size())
                layout.runs.emplace_back();
            ShapedRun& run = layout.runs[used++];
            run.font = font;
            run.glyphs.clear();
            return run;
        };
        Pixels pen = 0;
        std::size_t offset = 0;
        for (auto const& run : key.runs) {
            auto const id = match(run.font);
            if (!id) {
                offset += run.length;
                continue;
            }
            Face const& face = *faces[id->index];
            FontMetrics const measures = metrics(*id, key.font_size);
            layout.ascent = std::max(layout.ascent, measures.ascent);
            layout.descent = std::max(layout.descent, measures.descent);
            float const scale = key.font_size / face.units_per_em;

            ShapedRun& shaped = next_run(*id);
            ++stats.harfbuzz_runs;
            std::vector<hb_feature_t> const features = detail::hb_features_of(run.font.features);
            hb_buffer_clear_contents(buffer);
            hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_GRAPHEMES);
            // The whole text goes in as context, so clusters are byte offsets into it.
            hb_buffer_add_utf8(buffer, key.text.data(), static_cast<int>(key.text.size()),
                static_cast<unsigned int>(offset), static_cast<int>(run.length));
            hb_buffer_guess_segment_properties(buffer);
            hb_shape(face.font, buffer, features.data(), static_cast<unsigned int>(features.size()));

            unsigned int count = 0;
            hb_glyph_info_t const* infos = hb_buffer_get_glyph_infos(buffer, &count);
            hb_glyph_position_t const* positions = hb_buffer_get_glyph_positions(buffer, &count);
            shaped.glyphs.reserve(count);
            for (unsigned int i = 0; i < count; ++i) {
                detail::place_glyph(shaped, pen, scale, infos[i].codepoint, positions[i].x_advance,
                    positions[i].x_offset, positions[i].y_offset, infos[i].cluster);
            }
            offset += run.length;
        }
        layout.runs.erase(layout.runs.begin() + static_cast<std::ptrdiff_t>(used), layout.runs.end());
        layout.width = pen;
    }

    // A layout of a composed line that no line holds any more, or a new one.
    std::shared_ptr<LineLayout> free_composed_layout()
    {
        for (std::size_t tries = 0; tries < kComposedLayoutTries && !composed_layouts.empty(); ++tries) {
            auto& candidate = composed_layouts[next_composed_layout];
            next_composed_layout = (next_composed_layout + 1) % composed_layouts.size();
            if (candidate.use_count() == 1)
                return candidate;
        }
        auto layout = std::make_shared<LineLayout>();
        if (composed_layouts.size() < kMaxComposedLayouts)
            composed_layouts.push_back(layout);
        return layout;
    }

    // A line of one run composed from cached glyph data (what HarfBuzz gives for it), when it
    // can be: composing it costs less than looking it up, so it bypasses the line cache.
    std::shared_ptr<LineLayout const> compose_line(
        std::string_view text, Pixels font_size, std::span<TextRun const> runs)
    {
        if (fast_shaping != FastShaping::On || text.empty())
            return nullptr;
        std::size_t count = 0;
        Font const* font = nullptr;
        for_each_shaping_run(text.size(), runs, [&](std::size_t, Font const& run_font) {
            ++count;
            font = &run_font;
        });
        if (count != 1)
            return nullptr;
        auto const id = match(*font);
        if (!id)
            return nullptr;
        Face const& face = *faces[id->index];
        // Composed into a run of its own first: a text that needs HarfBuzz takes no layout.
        composing.glyphs.clear();
        Pixels width = 0;
        if (!fast_shaper.shape(
                id->index, face.font, font->features, text, font_size / face.units_per_em, composing, width))
            return nullptr;
        ++stats.fast_runs;
        auto layout = free_composed_layout();
        layout->runs.resize(1);
        ShapedRun& run = layout->runs.front();
        run.font = *id;
        // The glyph vectors trade places, so both keep their storage.
        std::swap(run.glyphs, composing.glyphs);
        FontMetrics const measures = metrics(*id, font_size);
        layout->font_size = font_size;
        layout->length = text.size();
        layout->width = width;
        layout->ascent = measures.ascent;
        layout->descent = measures.descent;
        return layout;
    }

    // Shapes a line the cache does not hold and adds it, into a spare entry when there is one.
    LineMap::iterator add_line(std::string_view text, Pixels font_size, std::span<TextRun const> runs)
    {
        if (spare_lines.empty()) {
            LineKey key;
            set_key(key, text, font_size, runs);
            auto layout = std::make_shared<LineLayout>();
            layout_line(key, *layout);
            return lines.emplace(std::move(key), CachedLine { std::move(layout), 0 }).first;
        }
        LineMap::node_type node = std::move(spare_lines.back());
        spare_lines.pop_back();
        set_key(node.key(), text, font_size, runs);
        auto& layout = node.mapped().layout;
        // A layout that a line outside the cache still holds is left to it.
        if (layout.use_count() != 1)
            layout = std::make_shared<LineLayout>();
        layout_line(node.key(), *layout);
        return lines.insert(std::move(node)).position;
    }
};

TextSystem::TextSystem()
    : m_impl(std::make_unique<Impl>())
{
}

TextSystem::~TextSystem() = default;

std::optional<FontError> TextSystem::add_fonts(std::vector<std::span<std::uint8_t const>> faces)
{
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (!parses_as_font(faces[i])) {
            return FontError { "font face " + std::to_string(i + 1) + " of " + std::to_string(faces.size())
                + " is not an OpenType font" };
        }
    }
    for (auto const& face : faces)
        m_impl->add_face(face, {});
    return std::nullopt;
}

std::optional<FontError> TextSystem::add_font_file(std::string const& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return FontError { "cannot open font file " + path };
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return FontError { "cannot open font file " + path };
    std::vector<std::uint8_t> bytes;
    // Stream errors surface as exceptions from the iterators; they end here as an error.
    try {
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    } catch (std::exception const&) {
        return FontError { "cannot read font file " + path };
    }
    if (file.bad())
        return FontError { "cannot read font file " + path };
    if (!parses_as_font(bytes))
        return FontError { "font file " + path + " is not an OpenType font" };
    m_impl->add_face({}, std::move(bytes));
    return std::nullopt;
}

std::vector<std::string> TextSystem::family_names() const
{
    std::vector<std::string> names;
    for (auto const& face : m_impl->faces) {
        bool const listed
            = std::any_of(names.begin(), names.end(), [&](std::string const& name) { return name == face->family; });
        if (!listed)
            names.push_back(face->family);
    }
    return names;
}

void TextSystem::set_fallback_fonts(std::function<std::vector<std::string>()> font_files)
{
    m_impl->fallback_fonts = std::move(font_files);
}

void TextSystem::add_fallback_fonts_if_needed()
{
    if (!m_impl->faces.empty() || m_impl->fallback_consulted || !m_impl->fallback_fonts)
        return;
    // Marked first, so that a provider asking for fonts itself does not come back here.
    m_impl->fallback_consulted = true;
    for (auto const& path : m_impl->fallback_fonts())
        static_cast<void>(add_font_file(path)); // a file that cannot be used is skipped
}

std::optional<FontId> TextSystem::font_id(Font const& font)
{
    add_fallback_fonts_if_needed();
    return m_impl->match(font);
}

FontMetrics TextSystem::metrics(FontId font, Pixels font_size)
{
    return m_impl->metrics(font, font_size);
}

std::span<std::uint8_t const> TextSystem::font_data(FontId font) const
{
    auto const* face = m_impl->face_of(font);
    return face ? face->bytes : std::span<std::uint8_t const> {};
}

ShapedLine TextSystem::shape_line(std::string_view text, Pixels font_size, std::span<TextRun const> runs)
{
    add_fallback_fonts_if_needed();
    auto& decorations = m_impl->decorations;
    decoration_runs(text.size(), runs, decorations);
    if (auto composed = m_impl->compose_line(text, font_size, runs))
        return ShapedLine(std::string(text), std::move(composed), decorations);
    // The key is built only for a line the cache does not hold.
    auto found = m_impl->lines.find(LineQuery { text, font_size, runs });
    if (found == m_impl->lines.end()) {
        ++m_impl->stats.line_cache_misses;
        found = m_impl->add_line(text, font_size, runs);
    } else {
        ++m_impl->stats.line_cache_hits;
    }
    found->second.last_used = m_impl->frame;
    return ShapedLine(std::string(text), found->second.layout, decorations);
}

ShapingStats TextSystem::shaping_stats() const
{
    return m_impl->stats;
}

void TextSystem::set_fast_shaping(FastShaping fast_shaping)
{
    if (fast_shaping == m_impl->fast_shaping)
        return;
    m_impl->fast_shaping = fast_shaping;
    // Lines shaped before came from the other path.
    m_impl->lines.clear();
}

bool TextSystem::is_one_paragraph(std::string_view text)
{
    return text.find('\n') == std::string_view::npos && (text.empty() || text.back() != '\r');
}

std::vector<WrappedLine> TextSystem::shape_text(
    std::string_view text, Pixels font_size, std::span<TextRun const> runs, std::optional<Pixels> wrap_width)
{
    std::vector<WrappedLine> lines;
    auto const add_line = [&](std::string_view paragraph, std::span<TextRun const> paragraph_runs) {
        ShapedLine line = shape_line(paragraph, font_size, paragraph_runs);
        std::vector<std::size_t> boundaries;
        if (wrap_width)
            boundaries = wrap_boundaries(line, *wrap_width);
        lines.emplace_back(std::move(line), std::move(boundaries));
    };
    // One paragraph (the common case) is shaped with the runs as given: shaping clamps them to
    // the text and carries the last one on, as the split below does.
    if (is_one_paragraph(text)) {
        lines.reserve(1);
        add_line(text, runs);
        return lines;
    }
    std::size_t run_index = 0;
    std::size_t run_used = 0; // bytes of runs[run_index] already given to earlier paragraphs
    // The runs of the next `length` bytes, moving through `runs`.
    auto const take_runs = [&](std::size_t length) {
        std::vector<TextRun> taken;
        while (length > 0 && run_index < runs.size()) {
            std::size_t const available = runs[run_index].length - run_used;
            std::size_t const take = std::min(available, length);
            if (take > 0) {
                taken.push_back(runs[run_index]);
                taken.back().length = take;
            }
            length -= take;
            run_used += take;
            if (run_used == runs[run_index].length) {
                ++run_index;
                run_used = 0;
            }
        }
        // Past the runs: the last run's style carries on. An empty paragraph keeps the style
        // of the run it sits in.
        if ((length > 0 || taken.empty()) && !runs.empty()) {
            taken.push_back(run_index < runs.size() ? runs[run_index] : runs.back());
            taken.back().length = length;
        }
        return taken;
    };

    std::size_t start = 0;
    while (true) {
        std::size_t const feed = text.find('\n', start);
        std::size_t const end = feed == std::string_view::npos ? text.size() : feed;
        std::string_view paragraph = text.substr(start, end - start);
        auto paragraph_runs = take_runs(paragraph.size());
        take_runs(end < text.size() ? 1 : 0);
        // A carriage return before the line feed is part of the break, not of the text.
        if (!paragraph.empty() && paragraph.back() == '\r')
            paragraph.remove_suffix(1);
        add_line(paragraph, paragraph_runs);
        if (feed == std::string_view::npos)
            break;
        start = feed + 1;
    }
    return lines;
}

std::string TextSystem::truncate_line(
    std::string_view text, Pixels font_size, TextRun const& run, Pixels width, std::string_view ellipsis)
{
    TextRun line_run = run;
    line_run.length = text.size();
    ShapedLine const line = shape_line(text, font_size, std::span(&line_run, 1));
    if (line.width() <= width + 0.001f)
        return std::string(text);
    TextRun ellipsis_run = run;
    ellipsis_run.length = ellipsis.size();
    Pixels const ellipsis_width = shape_line(ellipsis, font_size, std::span(&ellipsis_run, 1)).width();
    if (ellipsis_width > width)
        return std::string(ellipsis);

    // The caret x before each cluster: its first glyph in visual order, as x_for_index gives.
    std::vector<std::optional<Pixels>> cluster_x(text.size());
    for (auto const& shaped : line.layout().runs) {
        for (auto const& glyph : shaped.glyphs) {
            if (glyph.index < text.size() && !cluster_x[glyph.index])
                cluster_x[glyph.index] = glyph.position.x;
        }
    }
    // The last character edge (a code point boundary where a cluster starts) that leaves room.
    std::size_t cut = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (!cluster_x[i] || (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        if (*cluster_x[i] + ellipsis_width > width + 0.001f)
            break;
        cut = i;
    }
    return std::string(text.substr(0, cut)) + std::string(ellipsis);
}

void TextSystem::finish_frame()
{
    std::uint64_t const frame = m_impl->frame;
    auto& lines = m_impl->lines;
    for (auto entry = lines.begin(); entry != lines.end();) {
        auto const next = std::next(entry);
        if (entry->second.last_used + 1 < frame) {
            auto node = lines.extract(entry);
            if (m_impl->spare_lines.size() < Impl::kMaxSpareLines)
                m_impl->spare_lines.push_back(std::move(node));
        }
        entry = next;
    }
    ++m_impl->frame;
}

} // namespace gui
