// Symbol search and symbol names over the sandbox's universe.
#include "errors.h"
#include "sandbox.h"

namespace kovex::sandbox {

// Answers symbol searches from the fixed universe, without touching the sandbox's state.
void Sandbox::add_market_routes()
{
    m_routes.add("GET", "/v1/marketdata/search", [](Request& request) {
        // "query" wins over "q"; without either, the search runs on an empty text.
        auto const query = request.query_value("query").value_or(request.query_value("q").value_or(""));
        std::size_t limit = 20;
        try {
            // A limit of 250 becomes 100; text that is no number is refused.
            limit = std::min<std::size_t>(std::stoul(request.query_value("limit").value_or("20")), 100);
        } catch (std::exception const&) {
            return bad_request("the limit is a number");
        }
        Json out = Json::array();
        for (auto const* symbol : search_symbols(query, limit)) {
            // The kind "option_root" is told to clients as "option", as the chart's symbol facts
            // do.
            out.push_back(Json { { "symbol", symbol->symbol }, { "description", symbol->description },
                { "type", symbol->kind == "option_root" ? std::string("option") : symbol->kind }, { "tag", "" } });
        }
        return json_response(out);
    });
}

} // namespace kovex::sandbox
