// The assistant's answer as server-sent events, scripted by the question so that tests pick a
// scenario: a plain answer; with "quote" or "table" a quote tool whose result carries a table;
// with "chart" a chart tool whose result is a line chart; with "error" an error event; with
// "[no-done]" the stream stops before its final event.
#include "errors.h"
#include "sandbox.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace kovex::sandbox {

namespace {

void event(std::string& stream, Json const& data)
{
    stream += "event: message\ndata: " + data.dump() + "\n\n";
}

} // namespace

void Sandbox::add_chat_stream_routes()
{
    m_routes.add("POST", "/v1/chat/stream", [this](Request& request) {
        Response error;
        auto const body = object_body(request, error);
        if (!body)
            return error;
        std::string question;
        for (auto const* key : { "user_message", "message", "query" }) {
            if (body->contains(key) && (*body)[key].is_string()) {
                question = (*body)[key].get<std::string>();
                break;
            }
        }
        if (question.empty())
            return bad_request("a user_message is needed");
        auto const wanted = ascii_lower(question);

        // The chat it goes to: the one named, else a new one.
        std::string chat_id = body->contains("chat_id") && (*body)["chat_id"].is_string()
            ? (*body)["chat_id"].get<std::string>()
            : std::string();
        auto chat
            = std::find_if(m_state.chats.begin(), m_state.chats.end(), [&](Chat const& c) { return c.id == chat_id; });
        if (chat == m_state.chats.end()) {
            chat_id = new_token("c-");
            m_state.chats.push_back({ chat_id, question.substr(0, 40), timestamp_now(), Json::array() });
            chat = std::prev(m_state.chats.end());
        }
        std::string const session_id = "s-" + chat_id;

        std::string stream;
        event(stream, Json { { "type", "meta" }, { "chat_id", chat_id }, { "session_id", session_id } });
        event(stream, Json { { "type", "agent_phase" }, { "phase", "thinking" }, { "round", 0 } });
        if (wanted.find("error") != std::string::npos) {
            event(stream,
                Json { { "type", "error" }, { "code", "model_unavailable" },
                    { "message", "The assistant is unavailable." } });
            return text_response(std::move(stream), 200, "text/event-stream");
        }
        Json tool_calls = Json::array();
        auto const tool = [&](std::string const& name, Json result) {
            auto const id = "call-" + std::to_string(tool_calls.size() + 1);
            event(stream, Json { { "type", "tool_start" }, { "tool_call_id", id }, { "tool_name", name } });
            event(stream,
                Json { { "type", "tool_end" }, { "tool_call_id", id }, { "tool_name", name }, { "ok", true },
                    { "result", result } });
            tool_calls.push_back(Json { { "tool_name", name }, { "result", result } });
        };
        // A table rides in the result as `table` ({"type":"table","data":{headers, rows}}).
        if (wanted.find("quote") != std::string::npos || wanted.find("table") != std::string::npos) {
            Json rows = Json::array();
            for (auto const* symbol : { "KVXA", "BRKT", "TAPE" }) {
                auto const quote = m_feed.quote(symbol);
                rows.push_back(
                    Json::array({ symbol, quote ? quote->last : 0, quote ? quote->bid : 0, quote ? quote->ask : 0 }));
            }
            tool("get_stock_quote",
                Json { { "table",
                    { { "type", "table" },
                        { "data",
                            { { "headers", Json::array({ "Symbol", "Last", "Bid", "Ask" }) },
                                { "rows", rows } } } } } });
        }
        // A chart tool's result is a chart payload: a line of time and value points.
        if (wanted.find("chart") != std::string::npos) {
            Json points = Json::array();
            auto const quote = m_feed.quote("KVXA");
            double price = quote ? quote->last : 100;
            for (int day = 1; day <= 20; ++day) {
                std::string date = "2027-01-" + std::string(day < 10 ? "0" : "") + std::to_string(day);
                points.push_back(Json { { "time", date }, { "value", std::round(price * 100) / 100 } });
                price *= 1.0 + ((day * 7) % 5 - 2) / 200.0;
            }
            tool("get_historical_bars",
                Json { { "type", "line" }, { "title", "KVXA" }, { "symbol", "KVXA" }, { "data", points } });
        }
        std::string const answer = "Here is what I found about your question [S1].";
        for (std::size_t at = 0; at < answer.size(); at += 8)
            event(stream, Json { { "type", "token" }, { "text", answer.substr(at, 8) } });
        if (wanted.find("[no-done]") != std::string::npos)
            return text_response(std::move(stream), 200, "text/event-stream");
        Json const sources = Json::array({ Json { { "n", 1 }, { "title", "Kovex market notes" },
            { "url", "https://news.kovex.example/notes" }, { "domain", "news.kovex.example" } } });
        Json const suggestions = Json::array(
            { Json { { "text", "Show me a chart of KVXA" } }, Json { { "text", "Compare BRKT and TAPE" } } });
        event(stream,
            Json { { "type", "done" }, { "chat_id", chat_id }, { "session_id", session_id }, { "response", answer },
                { "sources", sources }, { "suggestions", suggestions } });
        chat->conversations.push_back(Json { { "query", question }, { "response", answer },
            { "metadata", { { "sources", sources }, { "tool_calls", tool_calls } } }, { "suggestions", suggestions } });
        chat->updated_at = timestamp_now();
        return text_response(std::move(stream), 200, "text/event-stream");
    });
}

} // namespace kovex::sandbox
