// What the program sends the web chart page: pushes (one JSON object each, kind first in "t")
// through `window.__kovexPush`, the init document through `window.__kovexInit`, and symbol
// changes through `window.__kovexSetSymbol`. Numbers: integers for counts, ids and times;
// prices and sizes as doubles in their shortest form, null for NaN and infinities and for
// absent values (the member is still written).
#pragma once

#include <kovex/core/json.h>

#include <kovex/storage/chart_state/chart_state_records.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::features::web_chart {

// A double, or null when absent, NaN or infinite.
Json number_or_null(std::optional<double> value);
Json text_or_null(std::optional<std::string> const& value);

// "window.__kovexPush(<json>)".
std::string push_script(Json const& message);
// Every message as "window.__kovexPush(<json>);", in order, in one script; none for no message.
std::optional<std::string> batch_script(std::vector<Json> const& messages);
// "window.__kovexInit(<json>)".
std::string init_script(Json const& document);
// "window.__kovexSetSymbol(<symbol as a JSON string>)".
std::string set_symbol_script(std::string_view symbol);

// What the init document is built from.
struct ChartInitState {
    std::string symbol;
    Json theme = Json::object();
    std::optional<std::string> account_id;
    bool account_sim { false };
    std::optional<std::string> interval;
    std::optional<std::string> style;
    storage::ChartValueMap appearance;
    std::vector<storage::ChartScript> scripts;
    std::optional<std::string> layout;
    bool unlinked { false };
    std::vector<storage::ChartPrefs> cells;
    std::vector<std::string> timeframes;
    std::optional<std::string> zazo_state;
};

Json chart_init_document(ChartInitState const& state);

// {"t":"exitClicks","on":B} and its siblings.
Json switch_push(std::string_view kind, bool on);
// {"t":"appKeys","keys":[...]}.
Json app_keys_push(std::vector<std::string> const& keys);
// {"t":"http","id":id,"ok":ok,"body":body}.
Json http_push(std::uint64_t id, bool ok, Json body);
// The answer to a page request the program refused before sending anything:
// {"success":false,"text":text,"live":false}, not ok.
Json refused_request_push(std::uint64_t id, std::string_view text);
// The body of a failed order answer whose order may stand at the broker all the same (it went
// out and its answer was lost): an object with the answer's text, "live" true and
// "mayHaveReachedBroker" true, from which the page words its no-answer sentence.
Json may_have_reached_broker_body(Json body);

} // namespace kovex::features::web_chart
