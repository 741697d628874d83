// Shaping without HarfBuzz for short runs of ASCII characters that no contextual lookup of
// their face touches: glyphs composed from per-character data and pair kerning, both taken
// from HarfBuzz once per face and feature set, identical to what HarfBuzz gives for the run.
#pragma once

#include <gui/text.h>

#include <hb.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace gui::detail {

// Appends a glyph at the pen and moves the pen by its advance (font units times `scale`). Both
// shaping paths place their glyphs here, so that their float arithmetic is the same.
inline void place_glyph(ShapedRun& run, Pixels& pen, float scale, std::uint32_t id, std::int32_t x_advance,
    std::int32_t x_offset, std::int32_t y_offset, std::size_t cluster)
{
    Point<Pixels> const position { pen + static_cast<Pixels>(x_offset) * scale,
        -static_cast<Pixels>(y_offset) * scale };
    run.glyphs.push_back({ id, position, cluster });
    pen += static_cast<Pixels>(x_advance) * scale;
}

// The features as HarfBuzz takes them, each for the whole text. Both shaping paths use it.
inline std::vector<hb_feature_t> hb_features_of(std::span<FontFeature const> features)
{
    std::vector<hb_feature_t> result;
    result.reserve(features.size());
    for (auto const& feature : features) {
        result.push_back({ hb_tag_from_string(feature.tag.data(), static_cast<int>(feature.tag.size())), feature.value,
            HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END });
    }
    return result;
}

class FastShaper {
public:
    // The longest text composed; longer ones go to HarfBuzz.
    static constexpr std::size_t max_length = 64;

    FastShaper();
    ~FastShaper();
    FastShaper(FastShaper const&) = delete;
    FastShaper& operator=(FastShaper const&) = delete;

    // Appends the glyphs of `text`, shaped alone as one run of the face `face_index` (whose
    // HarfBuzz font is `font`) with `features`, to `run`, moving `pen`, as HarfBuzz would.
    // False, with `run` and `pen` untouched, when the text needs HarfBuzz.
    bool shape(std::uint32_t face_index, hb_font_t* font, std::span<FontFeature const> features, std::string_view text,
        float scale, ShapedRun& run, Pixels& pen);

private:
    struct ScriptTable;
    struct FaceTable;

    FaceTable& face_table(std::uint32_t face_index, hb_font_t* font, std::span<FontFeature const> features);
    ScriptTable& script_table(FaceTable& table, hb_font_t* font, bool latin);
    // Whether the pair `first`, `second` (characters usable alone) can be composed, shaping it
    // the first time it is asked for.
    bool pair_usable(ScriptTable& table, hb_font_t* font, FaceTable const& face, std::size_t first, std::size_t second);

    std::vector<std::unique_ptr<FaceTable>> m_tables;
    hb_buffer_t* m_buffer { hb_buffer_create() };
};

} // namespace gui::detail
