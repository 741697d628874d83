// The live TV channel over HTTP, as a stream host serves it to a web page of another origin: no
// key or token, every answer open to any origin, the preflight answered.
#include "errors.h"
#include "sandbox.h"

namespace kovex::sandbox {

namespace {

Response tv_preflight()
{
    auto answer = text_response("", 204);
    answer.headers["Access-Control-Allow-Methods"] = "GET, OPTIONS";
    answer.headers["Access-Control-Allow-Headers"] = "*";
    answer.headers["Access-Control-Max-Age"] = "600";
    return answer;
}

} // namespace

void Sandbox::add_tv_routes()
{
    m_tv_routes.add("GET", std::string(tv_playlist_path), [this](Request&) {
        auto answer = text_response(m_tv_stream.playlist(Clock::now()), 200, "application/vnd.apple.mpegurl");
        // A live playlist changes with every segment: players must fetch it afresh.
        answer.headers["Cache-Control"] = "no-cache";
        return answer;
    });
    m_tv_routes.add("GET", std::string(tv_path_prefix) + "{segment}", [this](Request& request) {
        auto const sequence = tv_segment_sequence(request.params["segment"]);
        auto bytes = sequence ? m_tv_stream.segment(*sequence, Clock::now()) : std::nullopt;
        if (!bytes)
            return error_string("not found", 404);
        return text_response(std::move(*bytes), 200, "video/mp2t");
    });
    m_tv_routes.add("OPTIONS", std::string(tv_path_prefix) + "{file}", [](Request&) { return tv_preflight(); });
}

Response Sandbox::tv_file(Request& request)
{
    auto answer = m_tv_routes.route(request).value_or(error_string("not found", 404));
    answer.headers["Access-Control-Allow-Origin"] = "*";
    return answer;
}

} // namespace kovex::sandbox
