// Reading the live-TV page's messages.
#include <kovex/features/tv/tv_page_messages.h>

#include <kovex/core/json.h>

#include <algorithm>
#include <cmath>

namespace kovex::features::tv {

namespace {

// Turns the page's JSON text into a typed message, or nullopt when it cannot be used. State
// messages are read here; other kinds go through the chart page's reader and are kept only if the
// TV page shares them.
std::optional<bool> boolean_member(Json const& object, std::string_view key)
{
    auto const* value = core::json_find(object, key);
    if (!value || !value->is_boolean())
        return std::nullopt;
    return value->get<bool>();
}

std::optional<TvPageMessage> read_state(Json const& object)
{
    auto const playing = boolean_member(object, "playing");
    auto const muted = boolean_member(object, "muted");
    auto const* volume = core::json_find(object, "volume");
    auto const number = volume ? core::json_plain_number(*volume) : std::nullopt;
    // All three members must be present with the right type. A partial state is dropped whole and
    // not filled with defaults.
    if (!playing || !muted || !number)
        return std::nullopt;
    return TvState { *playing, *muted, tv_volume(*number) };
}

// The chart page's message of a kind the TV page also posts.
template<typename Message>
std::optional<TvPageMessage> as_tv_message(Message&& message)
{
    using Kind = std::decay_t<Message>;
    // Decided at compile time for each kind. State is excluded because read_state alone produces
    // it.
    if constexpr (std::is_constructible_v<TvPageMessage, Kind> && !std::is_same_v<Kind, TvState>)
        return TvPageMessage { std::forward<Message>(message) };
    else
        return std::nullopt;
}

} // namespace

std::uint8_t tv_volume(double value)
{
    // NaN passes through clamp unchanged, and converting it to an integer is undefined, so it is
    // caught first. Otherwise 150 gives 100 and 49.5 gives 50.
    if (std::isnan(value))
        return 0;
    return static_cast<std::uint8_t>(std::round(std::clamp(value, 0.0, 100.0)));
}

std::optional<TvPageMessage> parse_tv_page_message(std::string_view text)
{
    auto const value = core::json_read(text);
    if (!value)
        return std::nullopt;
    if (core::json_get_string(*value, "t") == "state")
        return read_state(*value);
    auto message = web_chart::read_chart_page_message(*value);
    if (!message)
        return std::nullopt;
    return std::visit([](auto&& kind) { return as_tv_message(std::move(kind)); }, std::move(*message));
}

} // namespace kovex::features::tv
