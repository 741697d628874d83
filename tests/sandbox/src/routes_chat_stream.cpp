// The assistant's answer as server-sent events: the meta and phase events, the answer's tool
// calls, its text in pieces and the final event, which files the turn in the chat. What the
// answer holds comes from the question (assistant_answers.h); "error" in the question gives an
// error event instead, "[no-done]" stops the stream before its final event.
#include "assistant_answers.h"
#include "errors.h"
#include "sandbox.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace kovex::sandbox {

namespace {

// Builds the whole answer as one string of events and sends it as a single response, so the pieces
// reach the client in order but are not paced. The handler picks the question, finds or makes the
// chat, appends the events and last of all files the turn. The chat is made before the early
// exits, so an answer that ends in an error or without its final event still leaves the chat in
// the list, without that turn.
void event(std::string& stream, Json const& data)
{
    // The blank line ends an event. The JSON is dumped without indentation and with its line
    // breaks escaped, so it fits the single data line.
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
        // The first of these members that holds text wins, even when it is empty: an empty
        // user_message is refused although "query" may hold a question.
        for (auto const* key : { "user_message", "message", "query" }) {
            if (body->contains(key) && (*body)[key].is_string()) {
                question = (*body)[key].get<std::string>();
                break;
            }
        }
        if (question.empty())
            return bad_request("a user_message is needed");
        // The markers are searched in this copy; the answer, the title and the stored turn use the
        // question as it came.
        auto const wanted = ascii_lower(question);

        // The chat it goes to: the one named, else a new one.
        std::string chat_id = body->contains("chat_id") && (*body)["chat_id"].is_string()
            ? (*body)["chat_id"].get<std::string>()
            : std::string();
        auto chat
            = std::find_if(m_state.chats.begin(), m_state.chats.end(), [&](Chat const& c) { return c.id == chat_id; });
        // A chat_id that names no stored chat is not kept: the new chat gets its own id, which the
        // client learns from the meta event.
        if (chat == m_state.chats.end()) {
            chat_id = new_token("c-");
            m_state.chats.push_back({ chat_id, question.substr(0, 40), timestamp_now(), Json::array() });
            // Adding to the vector can move its elements and invalidate iterators, so this one is
            // taken again. It is used until the turn is filed, so nothing in between may add or
            // remove chats.
            chat = std::prev(m_state.chats.end());
        }
        std::string const session_id = "s-" + chat_id;

        std::string stream;
        event(stream, Json { { "type", "meta" }, { "chat_id", chat_id }, { "session_id", session_id } });
        event(stream, Json { { "type", "agent_phase" }, { "phase", "thinking" }, { "round", 0 } });
        // Matches anywhere in the text, so a question about a "tracking error" takes this path
        // too.
        if (wanted.find("error") != std::string::npos) {
            event(stream,
                Json { { "type", "error" }, { "code", "model_unavailable" },
                    { "message", "The assistant is unavailable." } });
            return text_response(std::move(stream), 200, "text/event-stream");
        }
        auto const scripted = assistant_answer(question, m_feed, std::chrono::system_clock::now());
        Json tool_calls = Json::array();
        for (auto const& call : scripted.tools) {
            // Numbered from the calls already collected: the first is "call-1". The start and end
            // events share the id, which lets the client pair them.
            auto const id = "call-" + std::to_string(tool_calls.size() + 1);
            event(stream, Json { { "type", "tool_start" }, { "tool_call_id", id }, { "tool_name", call.name } });
            event(stream,
                Json { { "type", "tool_end" }, { "tool_call_id", id }, { "tool_name", call.name }, { "ok", true },
                    { "result", call.result } });
            tool_calls.push_back(Json { { "tool_name", call.name }, { "result", call.result } });
        }
        auto const& answer = scripted.text;
        for (std::size_t at = 0; at < answer.size(); at += 8)
            event(stream, Json { { "type", "token" }, { "text", answer.substr(at, 8) } });
        // Leaves after the text but before the turn is filed, so neither the chat's turns nor its
        // update time change.
        if (wanted.find("[no-done]") != std::string::npos)
            return text_response(std::move(stream), 200, "text/event-stream");
        Json const sources = Json::array({ Json { { "n", 1 }, { "title", "Kovex market notes" },
            { "url", "https://news.kovex.example/notes" }, { "domain", "news.kovex.example" } } });
        Json suggestions = Json::array();
        for (auto const& text : scripted.suggestions)
            suggestions.push_back(Json { { "text", text } });
        event(stream,
            Json { { "type", "done" }, { "chat_id", chat_id }, { "session_id", session_id }, { "response", answer },
                { "sources", sources }, { "suggestions", suggestions } });
        // The "response" member is what the chat list reads for its preview; renaming it would
        // turn the previews into null.
        chat->conversations.push_back(Json { { "query", question }, { "response", answer },
            { "metadata", { { "sources", sources }, { "tool_calls", tool_calls } } }, { "suggestions", suggestions } });
        chat->updated_at = timestamp_now();
        return text_response(std::move(stream), 200, "text/event-stream");
    });
}

} // namespace kovex::sandbox
