// The shades a glyph's colour takes over a known colour below it, one for each of the 256
// coverages a glyph's texel can hold, worked out once on the CPU and kept in a row of a small
// texture. A glyph over a known colour is then drawn by looking its shade up at each pixel instead
// of blending there, which a software rasterizer pays for at every pixel of every glyph (the text
// gamma's blend is two powers a channel).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace gui::gl {

class GlyphShades {
public:
    static constexpr int kCoverages = 256; // a row's texels
    static constexpr int kRows = 256;

    // What the shades depend on: the glyph's premultiplied colour, that colour in the text
    // gamma's space, and the colour below it (in the gamma's space with an alpha of 2 where the
    // gamma's blend applies, as the glyph records carry it).
    struct Key {
        std::array<float, 4> color {};
        std::array<float, 4> gamma_color {};
        std::array<float, 4> below {};
        bool operator==(Key const&) const = default;
    };

    // Starts a frame: rows the frames before used may be taken for new shades.
    void begin_frame();

    // The row of the shades of `key` under the text gamma `gamma`, worked out if they are new;
    // nothing when every row holds shades this frame uses.
    std::optional<int> row(Key const& key, float gamma);

    // The rows changed since they were last taken, first and past the last.
    std::optional<std::pair<int, int>> take_changed();
    // Every row in use counts as changed, as when the texture holding them was made again.
    void mark_all_changed();
    // Forgets every row (as when the text gamma changes, which row() sees to).
    void clear();

    // RGBA texels, rows of kCoverages, kRows of them.
    std::uint8_t const* texels() const { return m_texels.data(); }

private:
    struct KeyHash {
        std::size_t operator()(Key const& key) const;
    };
    void work_out(int row, Key const& key, float gamma);

    std::vector<std::uint8_t> m_texels;
    std::unordered_map<Key, int, KeyHash> m_rows;
    std::vector<std::uint64_t> m_used; // the frame each row was last used in
    std::vector<Key> m_keys; // each row's key, for taking a row back
    std::uint64_t m_frame { 0 };
    float m_gamma { 0 }; // the gamma the rows were worked out under
    int m_taken { 0 }; // rows holding shades
    int m_changed_first { kRows };
    int m_changed_last { 0 };
    // The last row asked for: a run's glyphs ask for the same shades one after another.
    std::optional<std::pair<Key, int>> m_last;
};

} // namespace gui::gl
