// Writing pushes, the init document and the page's entry-point scripts.
#include <kovex/features/web_chart/page_pushes.h>

#include <cmath>
#include <nlohmann/json.hpp>

namespace kovex::features::web_chart {

// JSON has no form for NaN or infinity, so those become null together with a missing value.
Json number_or_null(std::optional<double> value)
{
    if (!value || !std::isfinite(*value))
        return nullptr;
    return *value;
}

Json text_or_null(std::optional<std::string> const& value)
{
    if (!value)
        return nullptr;
    return *value;
}

// The message's JSON text stands directly as the argument of the page's function.
std::string push_script(Json const& message)
{
    return "window.__kovexPush(" + core::json_dump(message) + ")";
}

// Joins the messages into one script, so many pushes cost one evaluation. Messages a and b give
// two calls, each closed by a semicolon, run in the vector's order. An empty vector gives none, so
// no empty script is run.
std::optional<std::string> batch_script(std::vector<Json> const& messages)
{
    if (messages.empty())
        return std::nullopt;
    std::string script;
    for (auto const& message : messages) {
        script += "window.__kovexPush(";
        script += core::json_dump(message);
        script += ");";
    }
    return script;
}

std::string init_script(Json const& document)
{
    return "window.__kovexInit(" + core::json_dump(document) + ")";
}

std::string set_symbol_script(std::string_view symbol)
{
    // Going through a JSON string quotes the symbol and escapes any quote or backslash in it, so
    // it can't end the script's string early.
    return "window.__kovexSetSymbol(" + core::json_dump(Json(std::string(symbol))) + ")";
}

namespace {

Json scripts_json(std::vector<storage::ChartScript> const& scripts)
{
    auto array = Json::array();
    for (auto const& script : scripts)
        array.push_back(storage::chart_script_to_json(script));
    return array;
}

} // namespace

Json chart_init_document(ChartInitState const& state)
{
    Json document = Json::object();
    document["symbol"] = state.symbol;
    document["theme"] = state.theme;
    document["accountId"] = text_or_null(state.account_id);
    // Without an account this is false whatever account_sim holds.
    document["accountSim"] = state.account_id.has_value() && state.account_sim;
    document["interval"] = text_or_null(state.interval);
    document["style"] = text_or_null(state.style);
    document["appearance"] = storage::ordered_map_to_json_object(state.appearance);
    document["scripts"] = scripts_json(state.scripts);
    document["layout"] = text_or_null(state.layout);
    document["unlinked"] = state.unlinked;
    // Position decides the cell: the first entry is the page's cell 1, because the session stores
    // cell n at index n - 1. The main chart is not in this array.
    auto cells = Json::array();
    for (auto const& cell : state.cells) {
        Json entry = Json::object();
        entry["symbol"] = text_or_null(cell.symbol);
        entry["interval"] = text_or_null(cell.interval);
        entry["style"] = text_or_null(cell.style);
        entry["scripts"] = scripts_json(cell.scripts);
        cells.push_back(std::move(entry));
    }
    document["cells"] = std::move(cells);
    document["timeframes"] = state.timeframes;
    document["zazoState"] = text_or_null(state.zazo_state);
    return document;
}

Json switch_push(std::string_view kind, bool on)
{
    Json push = Json::object();
    push["t"] = kind;
    push["on"] = on;
    return push;
}

Json app_keys_push(std::vector<std::string> const& keys)
{
    Json push = Json::object();
    push["t"] = "appKeys";
    push["keys"] = keys;
    return push;
}

// The id is the one the page sent, so the page can match the answer to its request.
Json http_push(std::uint64_t id, bool ok, Json body)
{
    Json push = Json::object();
    push["t"] = "http";
    push["id"] = id;
    push["ok"] = ok;
    push["body"] = std::move(body);
    return push;
}

Json refused_request_push(std::uint64_t id, std::string_view text)
{
    Json body = Json::object();
    body["success"] = false;
    body["text"] = text;
    // The opposite of may_have_reached_broker_body, which sets this member to true.
    body["live"] = false;
    return http_push(id, false, std::move(body));
}

Json may_have_reached_broker_body(Json body)
{
    // A plain value needs an object to carry the two flags: the text "timeout" becomes the text
    // member of an object with success false. A body that is already an object keeps its own
    // success and text.
    if (!body.is_object()) {
        Json object = Json::object();
        object["success"] = false;
        object["text"] = std::move(body);
        // The old body has been moved into the object by now, so it can be replaced.
        body = std::move(object);
    }
    body["live"] = true;
    body["mayHaveReachedBroker"] = true;
    return body;
}

} // namespace kovex::features::web_chart
