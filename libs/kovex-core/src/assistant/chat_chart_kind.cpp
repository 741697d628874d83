// The name of what an assistant chart draws.
#include <kovex/core/assistant/chat_chart_kind.h>

#include <type_traits>
#include <variant>

namespace kovex::core {

// Maps the alternative held by the chart's variant to a fixed name, chosen per type at compile
// time; the views point at string literals, so they outlive the chart.
std::string_view chat_chart_kind_name(ChatChart const& chart)
{
    // The final else names every alternative not listed before it, so a type added to the variant
    // is called "pie" until it gets its own branch.
    return std::visit(
        [](auto const& kind) -> std::string_view {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, ChatChart::Surface>)
                return "surface";
            else if constexpr (std::is_same_v<Kind, ChatChart::Candles>)
                return "candles";
            else if constexpr (std::is_same_v<Kind, ChatChart::Series>)
                return kind.series.size() == 1 ? "line" : "series";
            else if constexpr (std::is_same_v<Kind, ChatChart::Category>)
                return "bar";
            else
                return "pie";
        },
        chart.kind);
}

} // namespace kovex::core
