// Lengths of the style API: pixels, rems (of the rem size in force), fractions of the parent,
// and auto. Each wider kind accepts the narrower ones.
#pragma once

#include <gui/geometry.h>

#include <cstdint>

namespace gui {

struct Rems {
    float value { 0 };
    bool operator==(Rems const&) const = default;
};

// Pixels or rems: a length that never depends on the parent's size.
struct AbsoluteLength {
    enum class Unit : std::uint8_t { Pixels, Rems };
    Unit unit { Unit::Pixels };
    float value { 0 };

    Pixels to_pixels(Pixels rem_size) const { return unit == Unit::Rems ? value * rem_size : value; }
    bool operator==(AbsoluteLength const&) const = default;
};

// An absolute length or a fraction of the parent's size (0.3 is 30%).
struct DefiniteLength {
    enum class Kind : std::uint8_t { Absolute, Fraction };
    Kind kind { Kind::Absolute };
    AbsoluteLength absolute;
    float fraction { 0 };

    DefiniteLength() = default;
    DefiniteLength(AbsoluteLength length)
        : absolute(length)
    {
    }
    static DefiniteLength of_fraction(float value)
    {
        DefiniteLength length;
        length.kind = Kind::Fraction;
        length.fraction = value;
        return length;
    }
    bool operator==(DefiniteLength const&) const = default;
};

struct Length {
    bool is_auto { true };
    DefiniteLength definite;

    Length() = default;
    Length(DefiniteLength length)
        : is_auto(false)
        , definite(length)
    {
    }
    Length(AbsoluteLength length)
        : Length(DefiniteLength(length))
    {
    }
    bool operator==(Length const&) const = default;
};

inline AbsoluteLength px(float value)
{
    return { AbsoluteLength::Unit::Pixels, value };
}

inline AbsoluteLength rems(float value)
{
    return { AbsoluteLength::Unit::Rems, value };
}

// A fraction of the parent's size: relative(0.3) is 30%.
inline DefiniteLength relative(float fraction)
{
    return DefiniteLength::of_fraction(fraction);
}

inline DefiniteLength full()
{
    return relative(1);
}

inline Length auto_length()
{
    return {};
}

} // namespace gui
