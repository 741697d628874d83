// Sign-in: the RSA key, the password check, the verification code, and token refresh with a
// refresh token of this run or an earlier one.
#include "errors.h"
#include "refresh_tokens.h"
#include "sandbox.h"

namespace kovex::sandbox {

namespace {

std::optional<std::string> string_member(Json const& body, char const* key)
{
    auto const found = body.find(key);
    if (found == body.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

} // namespace

void Sandbox::add_auth_routes()
{
    m_routes.add("GET", "/v1/auth/rsa/public", [this](Request&) {
        auto const sid = new_token("sid-");
        m_state.sids[sid] = true;
        return json_response(Json { { "pub_key", m_key.public_pem() }, { "sid", sid } });
    });

    m_routes.add("POST", "/v1/auth/init", [this](Request& request) {
        Response error;
        auto const body = object_body(request, error);
        if (!body)
            return error;
        auto const email = string_member(*body, "email");
        auto const password = string_member(*body, "password");
        auto const sid = string_member(*body, "sid");
        if (!email || !password || !sid)
            return bad_request("email, password and sid are needed");
        // A key's session serves one sign-in.
        if (m_state.sids.erase(*sid) == 0)
            return error_string("Your sign-in session expired. Please try again.", 401);
        auto const plain = m_key.decrypt_base64(*password);
        if (*email != m_state.user.email || !plain || *plain != m_state.user.password)
            return error_string("Invalid email or password", 401);
        // A repeated sign-in sends a new code: the id of the last one answers.
        auto const step = new_token("nsa-");
        m_state.pending_verifications[step] = *email;
        return json_response(Json { { "next_step_auth_id", step } });
    });

    m_routes.add("POST", "/v1/auth/verify", [this](Request& request) {
        Response error;
        auto const body = object_body(request, error);
        if (!body)
            return error;
        auto const email = string_member(*body, "email");
        auto const step = string_member(*body, "next_step_auth_id");
        auto const code = string_member(*body, "verification_code");
        if (!email || !step || !code)
            return bad_request("email, next_step_auth_id and verification_code are needed");
        auto const pending = m_state.pending_verifications.find(*step);
        if (pending == m_state.pending_verifications.end() || pending->second != *email)
            return error_string("Invalid verification code", 401);
        if (*code != m_state.user.code) {
            // Five wrong codes use the sign-in up: a code cannot be guessed.
            if (++m_state.code_attempts[*step] >= 5) {
                m_state.pending_verifications.erase(pending);
                m_state.code_attempts.erase(*step);
            }
            return error_string("Invalid verification code", 401);
        }
        m_state.code_attempts.erase(*step);
        m_state.pending_verifications.erase(pending);
        auto const access = new_token("at-");
        auto const refresh = issue_refresh_token(*email);
        m_state.access_tokens[access] = Clock::now() + m_options.token_lifetime;
        return json_response(
            Json { { "access_token", access }, { "refresh_token", refresh }, { "role", m_state.user.role } });
    });

    m_routes.add("POST", "/v1/auth/refresh", [this](Request& request) {
        Response error;
        auto const body = object_body(request, error);
        if (!body)
            return error;
        auto const email = string_member(*body, "email");
        auto const refresh = string_member(*body, "refresh_token");
        if (!email || !refresh)
            return bad_request("email and refresh_token are needed");
        switch (check_refresh_token(m_options.signing_key, *refresh, *email, std::chrono::system_clock::now())) {
        case RefreshCheck::Invalid: return error_string("Invalid refresh token", 401);
        case RefreshCheck::Expired: return error_string("Refresh token expired", 401);
        case RefreshCheck::Valid: break;
        }
        // The refresh token stays valid: the client keeps using it. The session it restores is
        // the user's, with the role a sign-in gives.
        auto const access = new_token("at-");
        m_state.access_tokens[access] = Clock::now() + m_options.token_lifetime;
        return json_response(Json { { "access_token", access }, { "role", m_state.user.role } });
    });
}

} // namespace kovex::sandbox
