// Colours as HSLA (four floats in 0..1, hue a fraction of a turn), RGBA, blending and fills.
#pragma once

#include <cstdint>
#include <variant>

namespace gui {

struct Rgba {
    float r { 0 };
    float g { 0 };
    float b { 0 };
    float a { 1 };

    bool operator==(Rgba const&) const = default;
};

struct Hsla {
    float h { 0 };
    float s { 0 };
    float l { 0 };
    float a { 0 };

    // Alpha multiplied by `factor`, clamped to 0..1.
    Hsla opacity(float factor) const;
    Rgba to_rgba() const;
    bool operator==(Hsla const&) const = default;
};

Hsla hsla(float h, float s, float l, float a);
// An opaque colour from 24-bit 0xRRGGBB.
Hsla rgb(std::uint32_t hex);
// A colour from 32-bit 0xRRGGBBAA.
Hsla rgba(std::uint32_t hex);
Hsla from_rgba(Rgba color);
Hsla transparent_black();
Hsla black();
Hsla white();

// Saturation, lightness and alpha move linearly; hue along the shorter arc of the circle.
Hsla blend(Hsla from, Hsla to, float t);

struct ColorStop {
    Hsla color;
    float percentage { 0 }; // 0..1 along the gradient line
    bool operator==(ColorStop const&) const = default;
};

// A two-stop linear gradient; the angle in degrees, 0 pointing up, turning clockwise.
struct LinearGradient {
    float angle { 180 };
    ColorStop from;
    ColorStop to;

    LinearGradient opacity(float factor) const;
    bool operator==(LinearGradient const&) const = default;
};

LinearGradient linear_gradient(float angle, ColorStop from, ColorStop to);

// What a background is painted with.
using Fill = std::variant<Hsla, LinearGradient>;

Fill fill_opacity(Fill const& fill, float factor);

} // namespace gui
