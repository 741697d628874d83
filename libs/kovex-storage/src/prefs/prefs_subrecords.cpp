// Readers and writers of the preferences' sub-records: assistant panel, live TV, order ticket,
// appearance and order defaults.
#include <kovex/storage/prefs/prefs_subrecords.h>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>

namespace kovex::storage {

namespace {

constexpr std::array<std::string_view, 2> ai_chat_keys { "open", "width" };
constexpr std::array<std::string_view, 3> tv_keys { "volume", "muted", "paused" };
constexpr std::array<std::string_view, 2> ticket_keys { "host", "pinned" };
constexpr std::array<std::string_view, 5> appearance_keys { "font_scale", "number_font", "chart_renderer", "dock_side",
    "table_density" };
constexpr std::array<std::string_view, 6> order_defaults_keys { "order_type", "time_in_force", "quantity",
    "skip_preview", "follow_live_price", "review_above" };

// The nearest 32-bit value of a double; beyond the largest float it is the largest float (a
// plain cast of such a value is undefined).
float nearest_float(double value)
{
    constexpr double largest = std::numeric_limits<float>::max();
    if (std::isnan(value) || std::fabs(value) <= largest)
        return static_cast<float>(value);
    // Beyond the float range the value saturates rather than turning infinite: an infinite
    // member could not be written back (JSON has no infinity) and the file would stop reading.
    return static_cast<float>(std::copysign(largest, value));
}

ReadResult<float> read_float32(Node node)
{
    auto value = KX_TRY(read_float(node));
    return nearest_float(value);
}

} // namespace

Appearance default_appearance()
{
    return Appearance {};
}

bool order_defaults_equal(OrderDefaults const& left, OrderDefaults const& right)
{
    return left.order_type == right.order_type && left.time_in_force == right.time_in_force
        && left.quantity == right.quantity && left.skip_preview == right.skip_preview
        && left.follow_live_price == right.follow_live_price && left.review_above == right.review_above;
}

ReadResult<AiChatPrefs> read_ai_chat_prefs(Node node)
{
    auto reader = KX_TRY(RecordReader::open(node, "AiChatPrefs", ai_chat_keys, ArrayForm::Accepted));
    AiChatPrefs prefs;
    KX_TRY(reader.read("open", prefs.open, read_bool));
    KX_TRY(reader.read_optional("width", prefs.width, read_float32));
    return prefs;
}

ReadResult<TvPrefs> read_tv_prefs(Node node)
{
    auto reader = KX_TRY(RecordReader::open(node, "TvPrefs", tv_keys, ArrayForm::Accepted));
    TvPrefs prefs;
    KX_TRY(reader.read("volume", prefs.volume, read_integer<std::uint8_t>));
    KX_TRY(reader.read("muted", prefs.muted, read_bool));
    KX_TRY(reader.read("paused", prefs.paused, read_bool));
    return prefs;
}

ReadResult<TicketPrefs> read_ticket_prefs(Node node)
{
    auto reader = KX_TRY(RecordReader::open(node, "TicketPrefs", ticket_keys, ArrayForm::Accepted));
    TicketPrefs prefs;
    KX_TRY(reader.read_optional("host", prefs.host, read_text));
    KX_TRY(reader.read("pinned", prefs.pinned, read_bool));
    return prefs;
}

ReadResult<Appearance> read_appearance(Node node)
{
    auto reader = KX_TRY(RecordReader::open(node, "Appearance", appearance_keys, ArrayForm::Accepted));
    auto appearance = default_appearance();
    KX_TRY(reader.read("font_scale", appearance.font_scale, read_float32));
    KX_TRY(reader.read("number_font", appearance.number_font, read_text));
    KX_TRY(reader.read("chart_renderer", appearance.chart_renderer, read_text));
    KX_TRY(reader.read_optional("dock_side", appearance.dock_side, read_text));
    KX_TRY(reader.read_optional("table_density", appearance.table_density, read_text));
    return appearance;
}

ReadResult<OrderDefaults> read_order_defaults(Node node)
{
    auto reader = KX_TRY(RecordReader::open(node, "OrderDefaults", order_defaults_keys, ArrayForm::Accepted));
    auto defaults = default_order_defaults();
    KX_TRY(reader.read("order_type", defaults.order_type, read_text));
    KX_TRY(reader.read("time_in_force", defaults.time_in_force, read_text));
    KX_TRY(reader.read("quantity", defaults.quantity, read_float));
    KX_TRY(reader.read("skip_preview", defaults.skip_preview, read_bool));
    KX_TRY(reader.read("follow_live_price", defaults.follow_live_price, read_bool));
    KX_TRY(reader.read_optional("review_above", defaults.review_above, read_float));
    return defaults;
}

Value float32_value(float value)
{
    if (!std::isfinite(value))
        return float_value(static_cast<double>(value));
    // The shortest text of the float, read back as a double, writes as that same short text.
    std::array<char, 32> text {};
    auto const written = std::to_chars(text.data(), text.data() + text.size(), value);
    double widened = static_cast<double>(value);
    if (written.ec == std::errc {})
        std::from_chars(text.data(), written.ptr, widened);
    return float_value(widened);
}

Value ai_chat_prefs_value(AiChatPrefs const& prefs)
{
    auto value = Value::object();
    if (prefs.open)
        value["open"] = true;
    if (prefs.width && std::isfinite(*prefs.width))
        value["width"] = float32_value(*prefs.width);
    return value;
}

Value tv_prefs_value(TvPrefs const& prefs)
{
    auto value = Value::object();
    value["volume"] = static_cast<std::uint64_t>(prefs.volume);
    value["muted"] = prefs.muted;
    value["paused"] = prefs.paused;
    return value;
}

Value ticket_prefs_value(TicketPrefs const& prefs)
{
    auto value = Value::object();
    value["host"] = prefs.host ? Value(*prefs.host) : Value(nullptr);
    value["pinned"] = prefs.pinned;
    return value;
}

Value appearance_value(Appearance const& appearance)
{
    auto value = Value::object();
    // A value that is not finite would be written as null and refused at the next load.
    value["font_scale"] = float32_value(std::isfinite(appearance.font_scale) ? appearance.font_scale : 1.0f);
    value["number_font"] = appearance.number_font;
    value["chart_renderer"] = appearance.chart_renderer;
    if (appearance.dock_side)
        value["dock_side"] = *appearance.dock_side;
    if (appearance.table_density)
        value["table_density"] = *appearance.table_density;
    return value;
}

Value order_defaults_value(OrderDefaults const& defaults)
{
    auto value = Value::object();
    value["order_type"] = defaults.order_type;
    value["time_in_force"] = defaults.time_in_force;
    value["quantity"]
        = float_value(std::isfinite(defaults.quantity) ? defaults.quantity : default_order_defaults().quantity);
    value["skip_preview"] = defaults.skip_preview;
    value["follow_live_price"] = defaults.follow_live_price;
    if (defaults.review_above && std::isfinite(*defaults.review_above))
        value["review_above"] = float_value(*defaults.review_above);
    return value;
}

} // namespace kovex::storage
