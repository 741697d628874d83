// The assistant's terms and its chats.
#include "errors.h"
#include "sandbox.h"

#include <algorithm>

namespace kovex::sandbox {

// Serves the terms and the stored chats out of the sandbox's state. Accepting the terms sets the
// one flag that the status route reports twice. The chat routes only list, read and delete: chats
// and their turns are added by the stream route, which appends to the same vector, and the paging
// here relies on that order.
void Sandbox::add_assistant_routes()
{
    m_routes.add("GET", "/v1/terms/status", [this](Request&) {
        return json_response(Json { { "accepted", m_state.terms_accepted }, { "up_to_date", m_state.terms_accepted },
            { "current_version", m_state.terms_version } });
    });

    m_routes.add("POST", "/v1/terms/accept", [this](Request& request) {
        Response error;
        auto const body = object_body(request, error);
        if (!body)
            return error;
        if (!body->contains("version") || !(*body)["version"].is_string())
            return bad_request("the version is needed");
        // Only the current version can be accepted, so a client holding older terms has to fetch
        // the status again.
        if ((*body)["version"].get<std::string>() != m_state.terms_version)
            return error_string("these terms are not the current ones", 409);
        m_state.terms_accepted = true;
        return json_response(Json::object());
    });

    // Newest first, in pages.
    m_routes.add("GET", "/v1/chats", [this](Request& request) {
        std::size_t limit = 20;
        std::size_t offset = 0;
        // The conversion throws on text without a leading number and on one too large; both end in
        // the same refusal.
        try {
            limit = std::stoul(request.query_value("limit").value_or("20"));
            offset = std::stoul(request.query_value("offset").value_or("0"));
        } catch (std::exception const&) {
            return bad_request("limit and offset are numbers");
        }
        Json chats = Json::array();
        // Counts back from the end of the vector, where the newest chat is. With 5 chats, offset 1
        // and limit 2 it takes indexes 3 and 2, and has_more is 1 + 2 < 5, true. An offset past
        // the end gives an empty page.
        for (std::size_t i = offset; i < m_state.chats.size() && chats.size() < limit; ++i) {
            auto const& chat = m_state.chats[m_state.chats.size() - 1 - i];
            // A chat can have no turns yet, when its stream ended before the final event; calling
            // back() on it would be undefined.
            Json const preview = chat.conversations.empty()
                ? Json(nullptr)
                : chat.conversations.back().value("response", Json(nullptr));
            chats.push_back(Json { { "chat_id", chat.id }, { "title", chat.title }, { "updated_at", chat.updated_at },
                { "preview", preview } });
        }
        return json_response(Json { { "chats", chats }, { "has_more", offset + chats.size() < m_state.chats.size() } });
    });

    m_routes.add("GET", "/v1/chats/{id}/messages", [this](Request& request) {
        auto const found = std::find_if(m_state.chats.begin(), m_state.chats.end(),
            [&](Chat const& chat) { return chat.id == request.params["id"]; });
        if (found == m_state.chats.end())
            return error_string("chat not found", 404);
        return json_response(Json { { "conversations", found->conversations } });
    });

    m_routes.add("DELETE", "/v1/chats/{id}", [this](Request& request) {
        // The size before the erase tells a deleted chat from an unknown id.
        auto const before = m_state.chats.size();
        std::erase_if(m_state.chats, [&](Chat const& chat) { return chat.id == request.params["id"]; });
        if (m_state.chats.size() == before)
            return error_string("chat not found", 404);
        return json_response(Json::object());
    });
}

} // namespace kovex::sandbox
