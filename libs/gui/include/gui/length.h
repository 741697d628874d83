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

// An absolute length or a fraction of the parent's size (0.3 is 30%). Eight bytes, as a
// style holds dozens of lengths and every element a style.
class DefiniteLength {
public:
    enum class Kind : std::uint8_t { Absolute, Fraction };

    DefiniteLength() = default;
    DefiniteLength(AbsoluteLength length)
        : m_unit(length.unit)
        , m_value(length.value)
    {
    }
    static DefiniteLength of_fraction(float value)
    {
        DefiniteLength length;
        length.m_kind = Kind::Fraction;
        length.m_value = value;
        return length;
    }

    Kind kind() const { return m_kind; }
    // The length when it is absolute, else zero pixels.
    AbsoluteLength absolute() const
    {
        return m_kind == Kind::Absolute ? AbsoluteLength { m_unit, m_value } : AbsoluteLength {};
    }
    // The fraction when it is one, else zero.
    float fraction() const { return m_kind == Kind::Fraction ? m_value : 0; }
    bool operator==(DefiniteLength const&) const = default;

private:
    Kind m_kind { Kind::Absolute };
    AbsoluteLength::Unit m_unit { AbsoluteLength::Unit::Pixels };
    float m_value { 0 };
};

// A definite length or auto, in eight bytes too.
class Length {
public:
    Length() = default;
    Length(DefiniteLength length)
        : m_tag(length.kind() == DefiniteLength::Kind::Fraction ? Tag::Fraction : Tag::Absolute)
        , m_unit(length.absolute().unit)
        , m_value(length.kind() == DefiniteLength::Kind::Fraction ? length.fraction() : length.absolute().value)
    {
    }
    Length(AbsoluteLength length)
        : Length(DefiniteLength(length))
    {
    }

    bool is_auto() const { return m_tag == Tag::Auto; }
    // The length when it is not auto, else zero pixels.
    DefiniteLength definite() const
    {
        switch (m_tag) {
        case Tag::Absolute: return AbsoluteLength { m_unit, m_value };
        case Tag::Fraction: return DefiniteLength::of_fraction(m_value);
        default: return {};
        }
    }
    bool operator==(Length const&) const = default;

private:
    enum class Tag : std::uint8_t { Auto, Absolute, Fraction };
    Tag m_tag { Tag::Auto };
    AbsoluteLength::Unit m_unit { AbsoluteLength::Unit::Pixels };
    float m_value { 0 };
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
