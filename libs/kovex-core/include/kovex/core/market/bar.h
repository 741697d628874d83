// One bar of a price series: its start, prices and volume.
#pragma once

#include <cstdint>
#include <optional>

namespace kovex::core {

struct Bar {
    // Traded volume; none when the feed has none.
    std::optional<double> volume;
    // Bar start, Unix ms.
    std::int64_t time { 0 };
    double open { 0 };
    double high { 0 };
    double low { 0 };
    double close { 0 };

    bool operator==(Bar const&) const = default;
};

} // namespace kovex::core
