// Reading the chart page's messages.
#include <kovex/features/web_chart/page_messages.h>

#include <kovex/core/market/outside_symbol.h>
#include <kovex/storage/chart_state/chart_state_store.h>

#include <limits>
#include <string>
#include <vector>

namespace kovex::features::web_chart {

namespace {

using Reader = std::optional<ChartPageMessage> (*)(Json const&);

// Reads a whole number from zero up. A missing key, a negative number, a fraction or a text all
// give none, so the readers below can treat them alike.
std::optional<std::uint64_t> unsigned_member(Json const& object, std::string_view key)
{
    auto const* value = core::json_find(object, key);
    if (!value)
        return std::nullopt;
    // The JSON library keeps signed and unsigned integers apart. Values above the signed maximum
    // fit only this branch, so it comes before the signed read.
    if (value->is_number_unsigned())
        return value->get<std::uint64_t>();
    // A document built in code can hold 5 as a signed integer; it is accepted, while -5 falls
    // through to none.
    if (value->is_number_integer() && value->get<std::int64_t>() >= 0)
        return static_cast<std::uint64_t>(value->get<std::int64_t>());
    return std::nullopt;
}

std::optional<std::int64_t> signed_member(Json const& object, std::string_view key)
{
    auto const* value = core::json_find(object, key);
    if (!value)
        return std::nullopt;
    // is_number_integer is also true for unsigned values, so this case must be handled first. Read
    // as signed, 9223372036854775808 would not fit; here it gives none, while 9223372036854775807
    // passes.
    if (value->is_number_unsigned()) {
        auto const number = value->get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    if (value->is_number_integer())
        return value->get<std::int64_t>();
    return std::nullopt;
}

// The page's symbol by the rule every outside symbol passes; none when the text is no symbol.
std::optional<std::string> page_symbol(Json const& object)
{
    auto const text = core::json_get_string(object, "symbol");
    return text ? core::normalize_outside_symbol(*text) : std::nullopt;
}

// Serves the messages whose only member is a symbol; one whose symbol fails the outside rule is
// dropped whole.
template<typename Message>
std::optional<ChartPageMessage> symbol_message(Json const& object)
{
    auto symbol = page_symbol(object);
    if (!symbol)
        return std::nullopt;
    return Message { std::move(*symbol) };
}

std::optional<ChartPageMessage> read_http(Json const& object)
{
    // The id ties the answer to the request, so a request without one is dropped rather than
    // refused: there would be nothing to address the refusal to.
    auto const id = unsigned_member(object, "id");
    auto method = core::json_get_string(object, "method");
    auto path = core::json_get_string(object, "path");
    if (!id || !method || !path)
        return std::nullopt;
    std::optional<Json> body;
    // A JSON null counts as no body, which lets check_page_request refuse a POST sent with null in
    // the same way as one sent without a body.
    if (auto const* value = core::json_find(object, "body"); value && !value->is_null())
        body = *value;
    return page::Http { *id, std::move(*method), std::move(*path), std::move(body) };
}

std::optional<ChartPageMessage> read_advanced(Json const& object)
{
    // Only a missing id drops the message. An order that can't be read travels on as a refusal
    // text inside the message, so the session can answer the page under this id.
    auto const id = unsigned_member(object, "id");
    if (!id)
        return std::nullopt;
    return page::Advanced { *id, core::json_get_true(object, "dryRun"), chart_page::read_chart_advanced_order(object) };
}

std::optional<ChartPageMessage> read_app_key(Json const& object)
{
    auto key = core::json_get_string(object, "key");
    if (!key)
        return std::nullopt;
    return page::AppKey { std::move(*key) };
}

std::optional<ChartPageMessage> read_sub(Json const& object)
{
    auto symbol = page_symbol(object);
    if (!symbol)
        return std::nullopt;
    // Without a symbolType, or with one other than "option", the symbol is taken as not being an
    // option.
    return page::Sub { std::move(*symbol), core::json_get_string(object, "symbolType") == "option" };
}

std::optional<ChartPageMessage> read_watchlist_save(Json const& object)
{
    auto const* lists = core::json_find(object, "lists");
    if (!lists || !lists->is_array())
        return std::nullopt;
    auto read = storage::read_page_watchlists(*lists);
    if (!read)
        return std::nullopt;
    // The lists' symbols pass the rule of every outside symbol: an entry that is no symbol is
    // dropped, as an empty one is, and the list is kept.
    for (auto& list : *read) {
        std::vector<std::string> kept;
        kept.reserve(list.symbols.size());
        for (auto const& symbol : list.symbols)
            if (auto clean = core::normalize_outside_symbol(symbol))
                kept.push_back(std::move(*clean));
        list.symbols = std::move(kept);
    }
    // The active list is optional: a missing or unfit number leaves it none and the lists are
    // still saved.
    return page::WatchlistSave { std::move(*read), signed_member(object, "active") };
}

std::optional<ChartPageMessage> read_chart_state(Json const& object)
{
    // This reader never drops the message. A missing interval or style stays none, which the
    // session reads as "unchanged" and not as "cleared".
    page::ChartStateChange change { core::json_get_string(object, "interval"), core::json_get_string(object, "style"),
        std::nullopt };
    if (auto const* grid = core::json_find(object, "grid"))
        change.grid = storage::read_grid_state(*grid);
    return change;
}

std::optional<ChartPageMessage> read_appearance(Json const& object)
{
    auto const* settings = core::json_find(object, "settings");
    if (!settings)
        return std::nullopt;
    // The pairs keep the page's order here; the session later puts them into its own map type
    // before comparing.
    return page::Appearance { storage::json_object_to_ordered_map(*settings) };
}

std::optional<ChartPageMessage> read_zazo_state(Json const& object)
{
    // A message without a state still goes through, and the session then takes none as the new
    // value, unlike in the chart state message.
    return page::ZazoState { core::json_get_string(object, "state") };
}

std::optional<ChartPageMessage> read_scripts(Json const& object)
{
    auto const* scripts = core::json_find(object, "scripts");
    if (!scripts)
        return std::nullopt;
    // A missing or unfit cell number falls back to 0, which the session takes as the main chart.
    // The range of the other cells is checked there, not here.
    return page::Scripts { unsigned_member(object, "cell").value_or(0), storage::read_page_chart_scripts(*scripts) };
}

std::optional<ChartPageMessage> read_pan(Json const& object)
{
    auto const dx = json_get_f32(object, "dx");
    auto const dy = json_get_f32(object, "dy");
    if (!dx || !dy)
        return std::nullopt;
    return page::Pan { *dx, *dy };
}

std::optional<ChartPageMessage> read_zoom(Json const& object)
{
    auto const dy = json_get_f32(object, "dy");
    auto const x = json_get_f32(object, "x");
    auto const y = json_get_f32(object, "y");
    // A zoom needs the wheel distance and the point together; with one of the three missing the
    // gesture is dropped, as no default point would be right.
    if (!dy || !x || !y)
        return std::nullopt;
    return page::Zoom { *dy, *x, *y };
}

template<typename Message>
std::optional<ChartPageMessage> point_message(Json const& object)
{
    auto const x = json_get_f32(object, "x");
    auto const y = json_get_f32(object, "y");
    if (!x || !y)
        return std::nullopt;
    return Message { *x, *y };
}

// Ignores the object and exists so that messages without members have the same reader signature as
// the others in the table.
template<typename Message>
std::optional<ChartPageMessage> empty_message(Json const&)
{
    return Message {};
}

std::optional<ChartPageMessage> read_exit_click(Json const& object)
{
    auto const kind = core::json_get_string(object, "kind");
    page::ExitClick click;
    // A missing kind is an empty optional, which equals neither text and so ends in the drop
    // below.
    if (kind == "target")
        click.kind = page::ExitClickKind::TakeProfit;
    else if (kind == "stop")
        click.kind = page::ExitClickKind::StopLoss;
    else
        return std::nullopt;
    auto const* price = core::json_find(object, "price");
    // The price stays a double, unlike the gesture numbers, which json_get_f32 narrows to float.
    auto const number = price ? core::json_plain_number(*price) : std::nullopt;
    if (!number)
        return std::nullopt;
    click.price = *number;
    // The symbol may be absent or unreadable without dropping the click; the session compares it
    // with its own only when it is there.
    click.symbol = page_symbol(object);
    return click;
}

std::optional<ChartPageMessage> read_log(Json const& object)
{
    auto level = core::json_get_string(object, "level");
    auto msg = core::json_get_string(object, "msg");
    if (!level || !msg)
        return std::nullopt;
    return page::Log { std::move(*level), std::move(*msg) };
}

struct Kind {
    std::string_view tag;
    Reader read;
};

// Ties each message tag to its reader. A new message needs a row here, a place in the
// ChartPageMessage variant and an on() overload in ChartPageSession, since handle() visits every
// alternative. Tags must be unique, because the search stops at the first match.
constexpr Kind kinds[] {
    { "boot", empty_message<page::Boot> },
    { "ready", empty_message<page::Ready> },
    { "http", read_http },
    { "advanced", read_advanced },
    { "appKey", read_app_key },
    { "sub", read_sub },
    { "unsub", symbol_message<page::Unsub> },
    { "depthSub", symbol_message<page::DepthSub> },
    { "depthUnsub", symbol_message<page::DepthUnsub> },
    { "flowSub", symbol_message<page::FlowSub> },
    { "flowUnsub", symbol_message<page::FlowUnsub> },
    { "watchlistSave", read_watchlist_save },
    { "symbol", symbol_message<page::Symbol> },
    { "chartState", read_chart_state },
    { "appearance", read_appearance },
    { "zazoState", read_zazo_state },
    { "scripts", read_scripts },
    { "pan", read_pan },
    { "zoom", read_zoom },
    { "dragstart", point_message<page::DragStart> },
    { "dragmove", point_message<page::DragMove> },
    { "dragend", empty_message<page::DragEnd> },
    { "press", empty_message<page::Press> },
    { "exitClick", read_exit_click },
    { "log", read_log },
};

} // namespace

std::optional<float> json_get_f32(Json const& object, std::string_view key)
{
    auto const* value = core::json_find(object, key);
    if (!value)
        return std::nullopt;
    auto const number = core::json_plain_number(*value);
    if (!number)
        return std::nullopt;
    // Narrowing to float rounds: 16777217 becomes 16777216. That suits screen distances, not
    // prices or ids.
    return static_cast<float>(*number);
}

// Text that isn't JSON and a message that isn't known both end as none, so a caller can't tell the
// two apart.
std::optional<ChartPageMessage> parse_chart_page_message(std::string_view text)
{
    auto const value = core::json_read(text);
    if (!value)
        return std::nullopt;
    return read_chart_page_message(*value);
}

std::optional<ChartPageMessage> read_chart_page_message(Json const& value)
{
    auto const tag = core::json_get_string(value, "t");
    if (!tag)
        return std::nullopt;
    for (auto const& kind : kinds) {
        // Tags compare by exact text, case included. The reader gets the whole object, tag and
        // all, and its none is passed on as it is.
        if (kind.tag == *tag)
            return kind.read(value);
    }
    return std::nullopt;
}

} // namespace kovex::features::web_chart
