// Colour conversions and blending.
#include <gui/color.h>

#include <algorithm>
#include <cmath>

namespace gui {

namespace {

// Converts colours between RGB and hue, saturation and lightness, and fades and mixes them. Hue is
// counted in turns, so 1/3 is green; hsla() keeps the hue it is given and to_rgba() wraps it
// later, while the other parts are clamped on the way in. The clamp turns NaN into 0, since
// std::clamp would let it through.
float clamp01(float value)
{
    if (std::isnan(value))
        return 0;
    return std::clamp(value, 0.0f, 1.0f);
}

// The channel climbs from p to q in the first sixth of a turn, holds q until a half, and is back
// at p by two thirds. One wrap is enough, as callers pass a hue within 0..1 shifted by at most a
// third.
float hue_to_channel(float p, float q, float t)
{
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (t < 1.0f / 6)
        return p + (q - p) * 6 * t;
    if (t < 0.5f)
        return q;
    if (t < 2.0f / 3)
        return p + (q - p) * (2.0f / 3 - t) * 6;
    return p;
}

} // namespace

Hsla Hsla::opacity(float factor) const
{
    return { h, s, l, clamp01(a * factor) };
}

Rgba Hsla::to_rgba() const
{
    // Drops whole turns, also below zero: -0.25 becomes 0.75.
    float const hue = h - std::floor(h);
    if (s <= 0)
        return { l, l, l, a };
    // q is the largest channel and p the smallest. Hue 0, saturation 1 and lightness 0.5 give q =
    // 1 and p = 0, which is pure red.
    float const q = l < 0.5f ? l * (1 + s) : l + s - l * s;
    float const p = 2 * l - q;
    return { hue_to_channel(p, q, hue + 1.0f / 3), hue_to_channel(p, q, hue), hue_to_channel(p, q, hue - 1.0f / 3), a };
}

Hsla hsla(float h, float s, float l, float a)
{
    return { h, clamp01(s), clamp01(l), clamp01(a) };
}

Hsla from_rgba(Rgba color)
{
    float const r = clamp01(color.r), g = clamp01(color.g), b = clamp01(color.b);
    float const max = std::max({ r, g, b });
    float const min = std::min({ r, g, b });
    float const l = (max + min) / 2;
    // Greys leave here, as the spread divided by below would be zero.
    if (max == min)
        return { 0, 0, l, clamp01(color.a) };
    float const d = max - min;
    float const s = l > 0.5f ? d / (2 - max - min) : d / (max + min);
    float h;
    // Counts in sixths of a turn from the strongest channel. Yellow (1, 1, 0) gives 1, so 1/6;
    // magenta (1, 0, 1) gives -1, lifted by 6 to 5, so 5/6.
    if (max == r)
        h = (g - b) / d + (g < b ? 6 : 0);
    else if (max == g)
        h = (b - r) / d + 2;
    else
        h = (r - g) / d + 4;
    return { h / 6, s, l, clamp01(color.a) };
}

Hsla rgb(std::uint32_t hex)
{
    return from_rgba({ static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
        static_cast<float>(hex & 0xFF) / 255.0f, 1.0f });
}

Hsla rgba(std::uint32_t hex)
{
    // Alpha is the lowest byte and is shifted out first: 0xFF000080 is red at 128/255.
    auto color = rgb(hex >> 8);
    color.a = static_cast<float>(hex & 0xFF) / 255.0f;
    return color;
}

Hsla transparent_black()
{
    return { 0, 0, 0, 0 };
}

Hsla black()
{
    return { 0, 0, 0, 1 };
}

Hsla white()
{
    return { 0, 0, 1, 1 };
}

Hsla blend(Hsla from, Hsla to, float t)
{
    t = clamp01(t);
    float difference = to.h - from.h;
    // From 0.9 to 0.1 the difference -0.8 becomes 0.2, so halfway lies at 1.0, wrapped to 0 below.
    difference -= std::round(difference); // wrapped into -0.5..0.5: the shorter arc
    float hue = from.h + difference * t;
    hue -= std::floor(hue);
    return { hue, from.s + (to.s - from.s) * t, from.l + (to.l - from.l) * t, from.a + (to.a - from.a) * t };
}

LinearGradient LinearGradient::opacity(float factor) const
{
    auto faded = *this;
    faded.from.color = from.color.opacity(factor);
    faded.to.color = to.color.opacity(factor);
    return faded;
}

LinearGradient linear_gradient(float angle, ColorStop from, ColorStop to)
{
    return { angle, from, to };
}

Fill fill_opacity(Fill const& fill, float factor)
{
    if (auto const* color = std::get_if<Hsla>(&fill))
        return color->opacity(factor);
    return std::get<LinearGradient>(fill).opacity(factor);
}

} // namespace gui
