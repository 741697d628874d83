// A text measurer for tests: every character is the same width.
#pragma once

#include <kovex/chart/draw.h>

#include <string_view>

namespace kovex::chart {

class FixedMeasurer final : public TextMeasurer {
public:
    explicit FixedMeasurer(double char_width = 6)
        : m_char_width(char_width)
    {
    }

    double measure(std::string_view text, double, std::uint16_t) const override
    {
        return static_cast<double>(text.size()) * m_char_width;
    }

private:
    double m_char_width;
};

} // namespace kovex::chart
