// Error bodies as the real back end writes them, one function per shape.
#include "errors.h"

namespace kovex::sandbox {

// The message is the value of "error" itself, so 400 with "bad qty" gives {"error":"bad qty"}.
Response error_string(std::string const& message, int status)
{
    return json_response(Json { { "error", message } }, status);
}

Response error_object(std::string const& code, std::string const& message, int status)
{
    // The message goes out twice, as the error's "message" and as "reason" inside "details", so a
    // client reading either finds it.
    return json_response(
        Json { { "error",
            Json { { "type", code }, { "message", message }, { "details", Json { { "reason", message } } } } } },
        status);
}

Response error_codes(std::vector<std::string> const& codes, int status)
{
    // Made an array from the start: a default Json would be null, and no codes must still give an
    // empty list.
    Json list = Json::array();
    for (auto const& code : codes)
        list.push_back(Json { { "code", code }, { "description", code } });
    return json_response(Json { { "codes", list } }, status);
}

Response plain_text_error(std::string text, int status)
{
    return text_response(std::move(text), status);
}

Response waf_challenge()
{
    // Sent as text/html with 403, so it is not the JSON a client expects from the other shapes.
    return text_response("<!DOCTYPE html><html><head><title>Just a moment...</title></head><body>"
                         "<div id=\"challenge-error-text\">Enable JavaScript and cookies to continue</div>"
                         "</body></html>",
        403, "text/html");
}

Response bad_request(std::string const& why)
{
    return error_string(why, 400);
}

} // namespace kovex::sandbox
