// Composing ASCII runs without HarfBuzz: which characters of a face and feature set are safe
// to compose, found from the lookups of HarfBuzz's shape plan, and their glyphs and pair
// kerning, shaped by HarfBuzz once, the first time each is needed.
#include "text/fast_shaping.h"

#include <hb-aat.h>
#include <hb-ot.h>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace gui::detail {

namespace {

// The printable ASCII characters, space to tilde.
constexpr unsigned char kFirstChar = 0x20;
constexpr unsigned char kLastChar = 0x7E;
constexpr std::size_t kCharCount = kLastChar - kFirstChar + 1;

constexpr unsigned int kGsubExtension = 7;
constexpr unsigned int kGposExtension = 9;
constexpr unsigned int kGsubLigature = 4;
constexpr unsigned int kGposPair = 2;
constexpr std::uint16_t kIgnoreBaseGlyphs = 0x2;
// More glyphs than one coverage table of a sound font names (every glyph id once).
constexpr std::size_t kMaxCoverageVisits = 1 << 16;

bool printable_ascii(char c)
{
    auto const byte = static_cast<unsigned char>(c);
    return byte >= kFirstChar && byte <= kLastChar;
}

bool ascii_letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::size_t slot_of(char c)
{
    return static_cast<unsigned char>(c) - kFirstChar;
}

// Big-endian reads of an OpenType table; nothing past its end.
class TableReader {
public:
    explicit TableReader(hb_blob_t* blob, unsigned int glyph_count = 0)
        : m_glyph_count(glyph_count)
    {
        unsigned int length = 0;
        m_data = reinterpret_cast<std::uint8_t const*>(hb_blob_get_data(blob, &length));
        m_size = length;
    }

    std::optional<std::uint16_t> u16(std::size_t at) const
    {
        if (!m_data || at + 2 > m_size)
            return std::nullopt;
        return static_cast<std::uint16_t>((m_data[at] << 8) | m_data[at + 1]);
    }

    std::optional<std::uint32_t> u32(std::size_t at) const
    {
        auto const high = u16(at);
        auto const low = u16(at + 2);
        if (!high || !low)
            return std::nullopt;
        return (std::uint32_t { *high } << 16) | *low;
    }

    // The face's glyphs: coverage ranges past them name none.
    unsigned int glyph_count() const { return m_glyph_count; }

private:
    std::uint8_t const* m_data { nullptr };
    std::size_t m_size { 0 };
    unsigned int m_glyph_count { 0 };
};

struct LookupInfo {
    unsigned int type { 0 }; // through extension subtables
    std::uint16_t flags { 0 };
    bool moves_second_glyph { false }; // a pair positioning subtable has values for the second glyph
    std::vector<std::size_t> subtables; // offsets in the table, through extension subtables
};

// The type, flags and subtables of lookup `index` of a GSUB or GPOS table; nothing when it
// does not parse.
std::optional<LookupInfo> lookup_info(TableReader const& table, unsigned int index, bool positioning)
{
    auto const list = table.u16(8);
    auto const count = list ? table.u16(*list) : std::nullopt;
    if (!count || index >= *count)
        return std::nullopt;
    auto const offset = table.u16(*list + 2 + 2 * std::size_t { index });
    if (!offset)
        return std::nullopt;
    std::size_t const lookup = std::size_t { *list } + *offset;
    auto const type = table.u16(lookup);
    auto const flags = table.u16(lookup + 2);
    auto const subtables = table.u16(lookup + 4);
    if (!type || !flags || !subtables)
        return std::nullopt;
    LookupInfo info { *type, *flags, false, {} };
    unsigned int const extension = positioning ? kGposExtension : kGsubExtension;
    for (std::size_t i = 0; i < *subtables; ++i) {
        auto const subtable_offset = table.u16(lookup + 6 + 2 * i);
        if (!subtable_offset)
            return std::nullopt;
        std::size_t subtable = lookup + *subtable_offset;
        if (*type == extension) {
            auto const real_type = table.u16(subtable + 2);
            auto const real_offset = table.u32(subtable + 4);
            if (!real_type || !real_offset)
                return std::nullopt;
            info.type = *real_type;
            subtable += *real_offset;
        }
        if (positioning && info.type == kGposPair) {
            auto const second_format = table.u16(subtable + 6);
            if (!second_format)
                return std::nullopt;
            info.moves_second_glyph = info.moves_second_glyph || *second_format != 0;
        }
        info.subtables.push_back(subtable);
    }
    return info;
}

// Calls `visit(glyph, coverage_index)` for the glyphs of the coverage table at `coverage`, in
// order; false when it does not parse.
template<typename Visit>
bool for_each_covered(TableReader const& table, std::size_t coverage, Visit&& visit)
{
    auto const format = table.u16(coverage);
    auto const count = table.u16(coverage + 2);
    if (!format || !count || (*format != 1 && *format != 2))
        return false;
    std::size_t visited = 0;
    for (std::size_t i = 0; i < *count; ++i) {
        if (*format == 1) {
            auto const glyph = table.u16(coverage + 4 + 2 * i);
            if (!glyph)
                return false;
            visit(hb_codepoint_t { *glyph }, i);
            continue;
        }
        // A range record: its first and last glyph and the coverage index of its first.
        auto const first = table.u16(coverage + 4 + 6 * i);
        auto const last = table.u16(coverage + 6 + 6 * i);
        auto const start_index = table.u16(coverage + 8 + 6 * i);
        if (!first || !last || !start_index)
            return false;
        // Glyphs past the face's are none of its own, and a table that names more glyphs than
        // a sound one could is taken as one that does not parse: a broken font cannot make
        // this long.
        std::uint32_t const end = std::min<std::uint32_t>(*last, table.glyph_count() ? table.glyph_count() - 1 : 0);
        if (*first <= end) {
            visited += end - *first + 1;
            if (visited > kMaxCoverageVisits)
                return false;
        }
        for (std::uint32_t glyph = *first; glyph <= end; ++glyph)
            visit(hb_codepoint_t { glyph }, std::size_t { *start_index } + (glyph - *first));
    }
    return true;
}

// Adds the first glyphs of the ligatures of a ligature subtable whose other components are
// all in `reachable`: the others can never form in a text whose glyphs are all in it.
bool add_ligature_starts(TableReader const& table, std::size_t subtable, hb_set_t const* reachable, hb_set_t* glyphs)
{
    auto const coverage = table.u16(subtable + 2);
    auto const set_count = table.u16(subtable + 4);
    if (!coverage || !set_count)
        return false;
    bool parsed = true;
    bool const covered = for_each_covered(table, subtable + *coverage, [&](hb_codepoint_t first, std::size_t index) {
        auto const set_offset = index < *set_count ? table.u16(subtable + 6 + 2 * index) : std::nullopt;
        auto const ligature_count = set_offset ? table.u16(subtable + *set_offset) : std::nullopt;
        if (!ligature_count) {
            parsed = false;
            return;
        }
        std::size_t const set = subtable + *set_offset;
        for (std::size_t i = 0; i < *ligature_count; ++i) {
            auto const ligature_offset = table.u16(set + 2 + 2 * i);
            auto const component_count = ligature_offset ? table.u16(set + *ligature_offset + 2) : std::nullopt;
            if (!component_count) {
                parsed = false;
                return;
            }
            bool can_form = true;
            for (std::size_t c = 1; c < *component_count && can_form; ++c) {
                auto const component = table.u16(set + *ligature_offset + 4 + 2 * (c - 1));
                can_form = !component || hb_set_has(reachable, *component);
            }
            if (can_form)
                hb_set_add(glyphs, first);
        }
    });
    return covered && parsed;
}

// Where in a subtable the coverage of the glyph it applies at is: the current glyph (a mark
// for mark attachment, the first glyph of a pair, a ligature or an input sequence), relative to
// the subtable; nothing when it does not parse.
std::optional<std::size_t> applying_coverage(
    TableReader const& table, std::size_t subtable, unsigned int type, bool positioning)
{
    unsigned int const context = positioning ? 7 : 5;
    unsigned int const chained_context = positioning ? 8 : 6;
    auto const format = table.u16(subtable);
    if (!format)
        return std::nullopt;
    std::optional<std::uint16_t> offset;
    if (type == context && *format == 3) {
        auto const glyph_count = table.u16(subtable + 2);
        offset = glyph_count && *glyph_count > 0 ? table.u16(subtable + 6) : std::nullopt;
    } else if (type == chained_context && *format == 3) {
        auto const backtrack_count = table.u16(subtable + 2);
        std::size_t const input = subtable + 4 + 2 * std::size_t { backtrack_count.value_or(0) };
        auto const input_count = backtrack_count ? table.u16(input) : std::nullopt;
        offset = input_count && *input_count > 0 ? table.u16(input + 2) : std::nullopt;
    } else {
        offset = table.u16(subtable + 2);
    }
    if (!offset)
        return std::nullopt;
    return subtable + *offset;
}

// Adds the glyphs a lookup can apply at in a text whose glyphs are all in `reachable` to
// `glyphs`; false when a subtable does not parse.
bool add_applying_glyphs(
    TableReader const& table, LookupInfo const& info, bool positioning, hb_set_t const* reachable, hb_set_t* glyphs)
{
    for (std::size_t const subtable : info.subtables) {
        if (!positioning && info.type == kGsubLigature) {
            if (!add_ligature_starts(table, subtable, reachable, glyphs))
                return false;
            continue;
        }
        auto const coverage = applying_coverage(table, subtable, info.type, positioning);
        bool const parsed = coverage && for_each_covered(table, *coverage, [&](hb_codepoint_t glyph, std::size_t) {
            hb_set_add(glyphs, glyph);
        });
        if (!parsed)
            return false;
    }
    return true;
}

// Whether a lookup changes glyphs one at a time (single and multiple substitution, single
// positioning) or adjusts only the first glyph of adjacent pairs: what composing from
// characters shaped alone and pairs shaped once reproduces. Alternates are left out: random
// ones differ from one position to the next.
bool acts_locally(LookupInfo const& info, bool positioning)
{
    if (!positioning)
        return info.type == 1 || info.type == 2;
    if (info.type == 1)
        return true;
    // Skipping base glyphs would pair glyphs that are not neighbours.
    return info.type == kGposPair && !info.moves_second_glyph && (info.flags & kIgnoreBaseGlyphs) == 0;
}

// The lookups of a table that only the automatic fraction features use: HarfBuzz enables
// those only around a fraction slash, never in ASCII text, unless they are asked for.
hb_set_t* fraction_only_lookups(hb_face_t* face, hb_tag_t tag, std::span<hb_feature_t const> features)
{
    std::array const fraction_tags { HB_TAG('f', 'r', 'a', 'c'), HB_TAG('n', 'u', 'm', 'r'),
        HB_TAG('d', 'n', 'o', 'm') };
    auto const fraction = [&](hb_tag_t feature) {
        return std::find(fraction_tags.begin(), fraction_tags.end(), feature) != fraction_tags.end();
    };
    hb_set_t* lookups = hb_set_create();
    bool const asked = std::any_of(
        features.begin(), features.end(), [&](hb_feature_t const& feature) { return fraction(feature.tag); });
    if (asked)
        return lookups;
    std::vector<hb_tag_t> others;
    unsigned int count = hb_ot_layout_table_get_feature_tags(face, tag, 0, nullptr, nullptr);
    others.resize(count);
    hb_ot_layout_table_get_feature_tags(face, tag, 0, &count, others.data());
    others.resize(count);
    std::erase_if(others, fraction);
    others.push_back(HB_TAG_NONE);
    std::array const fraction_list { fraction_tags[0], fraction_tags[1], fraction_tags[2], HB_TAG_NONE };
    hb_ot_layout_collect_lookups(face, tag, nullptr, nullptr, fraction_list.data(), lookups);
    hb_set_t* used_elsewhere = hb_set_create();
    hb_ot_layout_collect_lookups(face, tag, nullptr, nullptr, others.data(), used_elsewhere);
    hb_set_subtract(lookups, used_elsewhere);
    hb_set_destroy(used_elsewhere);
    return lookups;
}

// The lookups of a table that the plan applies to ASCII text, each with its description.
struct PlanLookups {
    hb_blob_t* blob { nullptr };
    TableReader table { nullptr };
    std::vector<std::pair<unsigned int, std::optional<LookupInfo>>> lookups;

    PlanLookups(hb_face_t* face, hb_shape_plan_t* plan, hb_tag_t tag, std::span<hb_feature_t const> features)
        : blob(hb_face_reference_table(face, tag))
        , table(blob, hb_face_get_glyph_count(face))
    {
        hb_set_t* indexes = hb_set_create();
        hb_ot_shape_plan_collect_lookups(plan, tag, indexes);
        hb_set_t* fraction_only = fraction_only_lookups(face, tag, features);
        hb_set_subtract(indexes, fraction_only);
        for (hb_codepoint_t index = HB_SET_VALUE_INVALID; hb_set_next(indexes, &index);)
            lookups.emplace_back(index, lookup_info(table, index, tag == HB_OT_TAG_GPOS));
        hb_set_destroy(fraction_only);
        hb_set_destroy(indexes);
    }
    ~PlanLookups() { hb_blob_destroy(blob); }
    PlanLookups(PlanLookups const&) = delete;
    PlanLookups& operator=(PlanLookups const&) = delete;
};

// Adds the GSUB lookups that act locally to `single_substitutions`.
void add_local_substitutions(PlanLookups const& gsub, hb_set_t* single_substitutions)
{
    for (auto const& [index, info] : gsub.lookups) {
        if (info && acts_locally(*info, false))
            hb_set_add(single_substitutions, index);
    }
}

// Adds to `contextual_input` the glyphs at which a lookup that does not act locally may apply
// in a text whose glyphs are all in `reachable`: a lookup acts only where the current glyph is
// in the coverage of one of its subtables (for a ligature, only where its other components can
// follow), so that a text without such glyphs is never touched by it, whatever its context.
void add_contextual_input(
    hb_face_t* face, PlanLookups const& plan, hb_tag_t tag, hb_set_t const* reachable, hb_set_t* contextual_input)
{
    bool const positioning = tag == HB_OT_TAG_GPOS;
    for (auto const& [index, info] : plan.lookups) {
        if (info && acts_locally(*info, positioning))
            continue;
        // A lookup that does not parse: every glyph it may touch, as HarfBuzz collects them.
        if (!info || !add_applying_glyphs(plan.table, *info, positioning, reachable, contextual_input)) {
            hb_ot_layout_lookup_collect_glyphs(
                face, tag, index, contextual_input, contextual_input, contextual_input, nullptr);
        }
    }
}

// Whether HarfBuzz shapes the face with its OpenType tables alone (no AAT tables, no legacy
// kerning table, positioning from GPOS) and the features give each position the same result.
bool face_composable(hb_face_t* face, std::span<hb_feature_t const> features)
{
    // Random alternates differ from one position to the next.
    bool const random = std::any_of(features.begin(), features.end(),
        [](hb_feature_t const& feature) { return feature.tag == HB_TAG('r', 'a', 'n', 'd') && feature.value != 0; });
    if (random || hb_aat_layout_has_substitution(face) || hb_aat_layout_has_positioning(face)
        || hb_aat_layout_has_tracking(face) || !hb_ot_layout_has_positioning(face))
        return false;
    hb_blob_t* kern = hb_face_reference_table(face, HB_TAG('k', 'e', 'r', 'n'));
    bool const legacy_kerning = hb_blob_get_length(kern) > 0;
    hb_blob_destroy(kern);
    return !legacy_kerning;
}

// Whether a glyph HarfBuzz may reach for a character rules out composing it: a contextual
// lookup may apply at it, or it is not a base glyph (marks are zeroed and attached, ligatures
// and components take part in mark and ligature matching).
bool any_glyph_excluded(hb_face_t* face, hb_set_t const* glyphs, hb_set_t const* contextual_input)
{
    for (hb_codepoint_t glyph = HB_SET_VALUE_INVALID; hb_set_next(glyphs, &glyph);) {
        auto const glyph_class = hb_ot_layout_get_glyph_class(face, glyph);
        bool const base = glyph_class == HB_OT_LAYOUT_GLYPH_CLASS_UNCLASSIFIED
            || glyph_class == HB_OT_LAYOUT_GLYPH_CLASS_BASE_GLYPH;
        if (!base || hb_set_has(contextual_input, glyph))
            return true;
    }
    return false;
}

bool fits_16_bits(std::int32_t value)
{
    return value >= std::numeric_limits<std::int16_t>::min() && value <= std::numeric_limits<std::int16_t>::max();
}

} // namespace

struct CharGlyph {
    std::uint32_t id { 0 };
    std::int32_t x_advance { 0 };
    std::int32_t x_offset { 0 };
    std::int32_t y_offset { 0 };
    bool usable { false };
};

// What kerning adds to the first glyph of a pair; the second glyph keeps its own position.
struct PairAdjustment {
    enum class State : std::uint8_t { Unknown, Usable, Unusable };
    std::int16_t x_advance { 0 };
    std::int16_t x_offset { 0 };
    std::int16_t y_offset { 0 };
    State state { State::Unknown };
};

// The characters of one face and feature set in one script: Latin when the text has a letter,
// none (Common characters only) otherwise, as HarfBuzz guesses it for the line.
struct FastShaper::ScriptTable {
    hb_segment_properties_t properties {};
    std::array<CharGlyph, kCharCount> chars {};
    std::vector<PairAdjustment> pairs; // kCharCount × kCharCount, made when a pair is first needed
};

struct FastShaper::FaceTable {
    std::uint32_t face_index { 0 };
    std::vector<FontFeature> features;
    std::vector<hb_feature_t> hb_features;
    bool composable { false };
    std::array<std::unique_ptr<ScriptTable>, 2> scripts; // none, Latin
};

FastShaper::FastShaper() = default;

FastShaper::~FastShaper()
{
    hb_buffer_destroy(m_buffer);
}

namespace {

// Shapes `text` alone as the line shaping does, with the segment properties given.
void shape_alone(hb_buffer_t* buffer, hb_font_t* font, hb_segment_properties_t const& properties,
    std::vector<hb_feature_t> const& features, std::string_view text)
{
    hb_buffer_clear_contents(buffer);
    hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_GRAPHEMES);
    hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
    hb_buffer_set_segment_properties(buffer, &properties);
    hb_shape(font, buffer, features.data(), static_cast<unsigned int>(features.size()));
}

// The segment properties HarfBuzz guesses for a line made of characters like `sample`.
hb_segment_properties_t guessed_properties(hb_buffer_t* buffer, char sample)
{
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf8(buffer, &sample, 1, 0, 1);
    hb_buffer_guess_segment_properties(buffer);
    hb_segment_properties_t properties {};
    hb_buffer_get_segment_properties(buffer, &properties);
    return properties;
}

} // namespace

FastShaper::FaceTable& FastShaper::face_table(
    std::uint32_t face_index, hb_font_t* font, std::span<FontFeature const> features)
{
    for (auto const& table : m_tables) {
        if (table->face_index == face_index
            && std::equal(table->features.begin(), table->features.end(), features.begin(), features.end()))
            return *table;
    }
    auto table = std::make_unique<FaceTable>();
    table->face_index = face_index;
    table->features.assign(features.begin(), features.end());
    table->hb_features = hb_features_of(features);
    table->composable = face_composable(hb_font_get_face(font), table->hb_features);
    m_tables.push_back(std::move(table));
    return *m_tables.back();
}

FastShaper::ScriptTable& FastShaper::script_table(FaceTable& face, hb_font_t* font, bool latin)
{
    auto& slot = face.scripts[latin ? 1 : 0];
    if (slot)
        return *slot;
    slot = std::make_unique<ScriptTable>();
    ScriptTable& table = *slot;
    table.properties = guessed_properties(m_buffer, latin ? 'A' : '0');

    hb_face_t* hb_face = hb_font_get_face(font);
    hb_shape_plan_t* plan = hb_shape_plan_create_cached(hb_face, &table.properties, face.hb_features.data(),
        static_cast<unsigned int>(face.hb_features.size()), nullptr);
    if (std::string_view(hb_shape_plan_get_shaper(plan)) != "ot") {
        hb_shape_plan_destroy(plan);
        return table;
    }
    PlanLookups const gsub(hb_face, plan, HB_OT_TAG_GSUB, face.hb_features);
    PlanLookups const gpos(hb_face, plan, HB_OT_TAG_GPOS, face.hb_features);
    hb_shape_plan_destroy(plan);
    hb_set_t* single_substitutions = hb_set_create();
    add_local_substitutions(gsub, single_substitutions);
    // Every glyph an ASCII text can hold while no other lookup touches it.
    hb_set_t* ascii_reachable = hb_set_create();
    for (std::size_t slot_index = 0; slot_index < kCharCount; ++slot_index) {
        hb_codepoint_t glyph = 0;
        if (hb_font_get_nominal_glyph(font, static_cast<hb_codepoint_t>(kFirstChar + slot_index), &glyph))
            hb_set_add(ascii_reachable, glyph);
    }
    hb_ot_layout_lookups_substitute_closure(hb_face, single_substitutions, ascii_reachable);
    hb_set_t* contextual_input = hb_set_create();
    add_contextual_input(hb_face, gsub, HB_OT_TAG_GSUB, ascii_reachable, contextual_input);
    add_contextual_input(hb_face, gpos, HB_OT_TAG_GPOS, ascii_reachable, contextual_input);
    hb_set_destroy(ascii_reachable);

    hb_set_t* reachable = hb_set_create();
    for (std::size_t slot_index = 0; slot_index < kCharCount; ++slot_index) {
        char const c = static_cast<char>(kFirstChar + slot_index);
        hb_codepoint_t glyph = 0;
        if (!hb_font_get_nominal_glyph(font, static_cast<hb_codepoint_t>(c), &glyph))
            continue;
        // Every glyph the character can become on its way through the substitutions: none may
        // be where a contextual lookup applies, so that no such lookup ever touches it.
        hb_set_clear(reachable);
        hb_set_add(reachable, glyph);
        hb_ot_layout_lookups_substitute_closure(hb_face, single_substitutions, reachable);
        if (any_glyph_excluded(hb_face, reachable, contextual_input))
            continue;
        shape_alone(m_buffer, font, table.properties, face.hb_features, std::string_view(&c, 1));
        unsigned int count = 0;
        hb_glyph_info_t const* infos = hb_buffer_get_glyph_infos(m_buffer, &count);
        hb_glyph_position_t const* positions = hb_buffer_get_glyph_positions(m_buffer, &count);
        if (count != 1 || infos[0].cluster != 0 || !hb_set_has(reachable, infos[0].codepoint))
            continue;
        table.chars[slot_index]
            = { infos[0].codepoint, positions[0].x_advance, positions[0].x_offset, positions[0].y_offset, true };
    }
    hb_set_destroy(reachable);
    hb_set_destroy(contextual_input);
    hb_set_destroy(single_substitutions);
    return table;
}

bool FastShaper::pair_usable(
    ScriptTable& table, hb_font_t* font, FaceTable const& face, std::size_t first, std::size_t second)
{
    if (table.pairs.empty())
        table.pairs.resize(kCharCount * kCharCount);
    PairAdjustment& pair = table.pairs[first * kCharCount + second];
    if (pair.state != PairAdjustment::State::Unknown)
        return pair.state == PairAdjustment::State::Usable;

    pair.state = PairAdjustment::State::Unusable;
    std::array const text { static_cast<char>(kFirstChar + first), static_cast<char>(kFirstChar + second) };
    shape_alone(m_buffer, font, table.properties, face.hb_features, std::string_view(text.data(), text.size()));
    unsigned int count = 0;
    hb_glyph_info_t const* infos = hb_buffer_get_glyph_infos(m_buffer, &count);
    hb_glyph_position_t const* positions = hb_buffer_get_glyph_positions(m_buffer, &count);
    CharGlyph const& a = table.chars[first];
    CharGlyph const& b = table.chars[second];
    // Each glyph as shaped alone, and the second one where it was: only the first one moves.
    bool const local = count == 2 && infos[0].codepoint == a.id && infos[1].codepoint == b.id && infos[0].cluster == 0
        && infos[1].cluster == 1 && positions[1].x_advance == b.x_advance && positions[1].x_offset == b.x_offset
        && positions[1].y_offset == b.y_offset;
    if (!local)
        return false;
    std::int32_t const x_advance = positions[0].x_advance - a.x_advance;
    std::int32_t const x_offset = positions[0].x_offset - a.x_offset;
    std::int32_t const y_offset = positions[0].y_offset - a.y_offset;
    if (!fits_16_bits(x_advance) || !fits_16_bits(x_offset) || !fits_16_bits(y_offset))
        return false;
    pair = { static_cast<std::int16_t>(x_advance), static_cast<std::int16_t>(x_offset),
        static_cast<std::int16_t>(y_offset), PairAdjustment::State::Usable };
    return true;
}

bool FastShaper::shape(std::uint32_t face_index, hb_font_t* font, std::span<FontFeature const> features,
    std::string_view text, float scale, ShapedRun& run, Pixels& pen)
{
    if (text.empty() || text.size() > max_length)
        return false;
    bool latin = false;
    for (char const c : text) {
        if (!printable_ascii(c))
            return false;
        latin = latin || ascii_letter(c);
    }
    FaceTable& face = face_table(face_index, font, features);
    if (!face.composable)
        return false;
    ScriptTable& table = script_table(face, font, latin);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!table.chars[slot_of(text[i])].usable)
            return false;
        if (i > 0 && !pair_usable(table, font, face, slot_of(text[i - 1]), slot_of(text[i])))
            return false;
    }

    run.glyphs.reserve(run.glyphs.size() + text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::size_t const slot = slot_of(text[i]);
        CharGlyph const& glyph = table.chars[slot];
        std::int32_t x_advance = glyph.x_advance;
        std::int32_t x_offset = glyph.x_offset;
        std::int32_t y_offset = glyph.y_offset;
        if (i + 1 < text.size()) {
            PairAdjustment const& pair = table.pairs[slot * kCharCount + slot_of(text[i + 1])];
            x_advance += pair.x_advance;
            x_offset += pair.x_offset;
            y_offset += pair.y_offset;
        }
        place_glyph(run, pen, scale, glyph.id, x_advance, x_offset, y_offset, i);
    }
    return true;
}

} // namespace gui::detail
