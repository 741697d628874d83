// CSS colour texts and the colour computations of the chart's chrome.
#include <kovex/chart/color.h>

#include <kovex/core/number_text.h>
#include <kovex/core/text.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace kovex::chart {

namespace {

std::optional<unsigned> hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<unsigned>(c - 'A' + 10);
    return std::nullopt;
}

float channel_of(double value)
{
    return static_cast<float>(std::clamp(value, 0.0, 1.0));
}

// "#" and 3, 4, 6 or 8 hexadecimal digits; short forms repeat each digit (d × 17).
std::optional<Rgba> parse_hex_color(std::string_view digits)
{
    // Other lengths, such as 5 or 7 digits, are refused.
    bool const short_form = digits.size() == 3 || digits.size() == 4;
    bool const long_form = digits.size() == 6 || digits.size() == 8;
    if (!short_form && !long_form)
        return std::nullopt;
    std::size_t const width = short_form ? 1 : 2;
    std::size_t const count = digits.size() / width;
    // Alpha starts at 1, so forms with 3 or 6 digits come out opaque.
    std::array<double, 4> channels { 0, 0, 0, 1 };
    for (std::size_t i = 0; i < count; ++i) {
        unsigned value = 0;
        for (std::size_t j = 0; j < width; ++j) {
            auto const digit = hex_digit(digits[i * width + j]);
            if (!digit)
                return std::nullopt;
            value = value * 16 + *digit;
        }
        // The digit 8 in a short form gives 8 * 17 = 136, the same as 88 in a long one.
        channels[i] = (short_form ? value * 17 : value) / 255.0;
    }
    return Rgba { channel_of(channels[0]), channel_of(channels[1]), channel_of(channels[2]), channel_of(channels[3]) };
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// An optional sign, digits with an optional fraction (at least one digit in all), and an
// optional exponent with its own optional sign.
std::optional<double> parse_decimal(std::string_view text)
{
    // The grammar is checked here before the number is converted. Words such as "inf" or "nan"
    // have no mantissa digit and are refused, although the conversion accepts non-finite results.
    std::size_t at = 0;
    auto skip_digits = [&] {
        std::size_t const start = at;
        while (at < text.size() && is_digit(text[at]))
            ++at;
        return at - start;
    };
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    std::size_t mantissa_digits = skip_digits();
    if (at < text.size() && text[at] == '.') {
        ++at;
        mantissa_digits += skip_digits();
    }
    if (mantissa_digits == 0)
        return std::nullopt;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        // An exponent mark needs at least one digit after it, so "1e" and "1e+" are refused.
        if (skip_digits() == 0)
            return std::nullopt;
    }
    if (at != text.size())
        return std::nullopt;
    // A magnitude beyond the range reads as infinity or zero, which the channel limits absorb.
    return core::parse_number(text, core::NonFinite::Accept);
}

// The pieces between blanks, commas and slashes, empty pieces dropped.
std::vector<std::string_view> split_color_arguments(std::string_view text)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // Runs one past the last character, so that the end of the text closes the final piece like a
    // separator.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        bool const separator = i == text.size() || text[i] == ',' || text[i] == '/' || text[i] == ' ' || text[i] == '\t'
            || text[i] == '\n' || text[i] == '\r' || text[i] == '\f' || text[i] == '\v';
        if (!separator)
            continue;
        // In "1, 2" the blank follows the comma directly; the empty piece between them is skipped
        // and two pieces remain.
        if (i > start)
            pieces.push_back(text.substr(start, i - start));
        start = i + 1;
    }
    return pieces;
}

// A channel piece: "n%" is n / 100, a bare number is number / `scale`.
std::optional<double> parse_channel_piece(std::string_view piece, double scale)
{
    // A percentage ignores the scale: "50%" is 0.5 for a colour channel and for alpha alike, while
    // a bare "51" at scale 255 is 0.2.
    if (!piece.empty() && piece.back() == '%') {
        auto const percent = parse_decimal(piece.substr(0, piece.size() - 1));
        if (!percent)
            return std::nullopt;
        return *percent / 100.0;
    }
    auto const number = parse_decimal(piece);
    if (!number)
        return std::nullopt;
    return *number / scale;
}

std::optional<Rgba> parse_functional_color(std::string_view text)
{
    // The body and all pieces are views into this string, so it has to live until the channels are
    // parsed.
    auto const lower = core::ascii_lower(text);
    std::string_view body = lower;
    if (body.starts_with("rgba("))
        body.remove_prefix(5);
    else if (body.starts_with("rgb("))
        body.remove_prefix(4);
    else
        return std::nullopt;
    if (!body.ends_with(')'))
        return std::nullopt;
    body.remove_suffix(1);
    auto const pieces = split_color_arguments(body);
    if (pieces.size() < 3)
        return std::nullopt;
    std::array<double, 4> channels { 0, 0, 0, 1 };
    // Both prefixes take three or four pieces, and pieces after the fourth are ignored. "rgb(255 0
    // 0 / 50%)" splits into 255, 0, 0 and 50%, which gives red at alpha 0.5.
    for (std::size_t i = 0; i < std::min<std::size_t>(pieces.size(), 4); ++i) {
        auto const value = parse_channel_piece(pieces[i], i < 3 ? 255.0 : 1.0);
        if (!value)
            return std::nullopt;
        channels[i] = *value;
    }
    return Rgba { channel_of(channels[0]), channel_of(channels[1]), channel_of(channels[2]), channel_of(channels[3]) };
}

// The channel on the 0..255 scale to three decimals; a non-finite channel counts as 0.
double channel_255(float channel)
{
    if (!std::isfinite(channel))
        return 0.0;
    // Takes away the noise of 32-bit storage, so that a channel made from a whole byte value comes
    // back as that value and the threshold and rounding of the callers do not tip over.
    return std::round(static_cast<double>(channel) * 255.0 * 1000.0) / 1000.0;
}

double unit_channel(float channel)
{
    return std::isfinite(channel) ? std::clamp(static_cast<double>(channel), 0.0, 1.0) : 0.0;
}

// The sRGB transfer function, linear near black and a power curve above: 0.5 becomes about 0.214.
double linearised(double v)
{
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

void append_channel_byte(std::string& out, float channel)
{
    // NaN is caught first because a clamp would let it through. Infinity clamps to 255 here,
    // whereas channel_255 turns it into 0.
    double const unit = std::isnan(channel) ? 0.0 : std::clamp(static_cast<double>(channel), 0.0, 1.0);
    auto const byte = static_cast<int>(std::clamp(std::round(unit * 255.0), 0.0, 255.0));
    out += std::to_string(byte);
}

} // namespace

std::optional<Rgba> parse_css_color(std::string_view text)
{
    auto const trimmed = core::trim(text);
    if (trimmed.empty())
        return std::nullopt;
    if (core::equals_ignore_ascii_case(trimmed, "transparent"))
        return Rgba { 0, 0, 0, 0 };
    if (trimmed.front() == '#')
        return parse_hex_color(trimmed.substr(1));
    return parse_functional_color(trimmed);
}

std::string format_css_rgba(Rgba color)
{
    std::string out = "rgba(";
    append_channel_byte(out, color.r);
    out += ", ";
    append_channel_byte(out, color.g);
    out += ", ";
    append_channel_byte(out, color.b);
    out += ", ";
    // Shortest text of the 32-bit alpha that reads back to it; fixed notation never has an
    // exponent, and a whole value has no ".0".
    std::array<char, 64> buffer {};
    auto const [end, error]
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), color.a, std::chars_format::fixed);
    out.append(buffer.data(), error == std::errc {} ? end : buffer.data());
    out += ")";
    return out;
}

bool is_dark_color(Rgba color)
{
    // Weighs the encoded channels without linearising them and ignores alpha. Pure red gives about
    // 54 and counts as dark, pure green about 182 and counts as light.
    double const luma = 0.2126 * channel_255(color.r) + 0.7152 * channel_255(color.g) + 0.0722 * channel_255(color.b);
    return luma < 128.0;
}

double relative_luminance(Rgba color, Rgba backdrop)
{
    double r = unit_channel(color.r);
    double g = unit_channel(color.g);
    double b = unit_channel(color.b);
    // A non-finite alpha counts as opaque, so the backdrop then plays no part.
    double const alpha = std::isfinite(color.a) ? static_cast<double>(color.a) : 1.0;
    if (alpha < 1.0) {
        // Blends the encoded values before they are linearised: white at alpha 0.5 over black
        // gives 0.5 per channel and a luminance of about 0.214. The backdrop's own alpha is not
        // used.
        double const a = std::max(alpha, 0.0);
        r = r * a + unit_channel(backdrop.r) * (1.0 - a);
        g = g * a + unit_channel(backdrop.g) * (1.0 - a);
        b = b * a + unit_channel(backdrop.b) * (1.0 - a);
    }
    return 0.2126 * linearised(r) + 0.7152 * linearised(g) + 0.0722 * linearised(b);
}

Rgba mix_chart_colors(Rgba a, Rgba b, double t)
{
    // A non-finite t yields the first colour.
    double const fraction = std::isfinite(t) ? t : 0.0;
    auto mix = [fraction](float from, float to) {
        double const start = channel_255(from);
        // Rounds to a whole byte value, halves upward: from 21 to 178 at 0.08 gives 21 + 12.56 +
        // 0.5 = 34.06, so 34. A t outside 0..1 extrapolates, and the clamp below keeps the result
        // in range.
        double const value = std::floor((channel_255(to) - start) * fraction + start + 0.5);
        return static_cast<float>(std::clamp(value, 0.0, 255.0) / 255.0);
    };
    // The result is opaque whatever the alpha of the two inputs.
    return { mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), 1.0f };
}

} // namespace kovex::chart
