// The sandbox's view of an HTTP exchange: a request with its path, query and headers taken
// apart, and the answer a handler gives.
#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kovex::sandbox {

using Json = nlohmann::ordered_json;

struct Request {
    std::string method;
    // Percent-decoded, without the query.
    std::string path;
    std::map<std::string, std::string> query;
    // Header names in lower case.
    std::map<std::string, std::string> headers;
    std::string body;
    // What a path pattern captured ("/v1/orders/{id}" gives "id").
    std::map<std::string, std::string> params;

    std::optional<std::string> header(std::string const& name) const;
    std::optional<std::string> query_value(std::string const& name) const;
};

// A request's body holds a value of the wrong kind: answered with 400 and the reason.
struct BadInput : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Response {
    int status { 200 };
    std::string content_type { "application/json" };
    std::string body;
    // More header fields (a redirect's "Location").
    std::map<std::string, std::string> headers {};
    // An answer that breaks off: its head announces the whole body, but only this many bytes
    // of it are sent; then the connection closes, or with `stall` stays open and silent until
    // the client gives up.
    std::optional<std::size_t> sent_bytes {};
    bool stall { false };
};

// The text with ASCII letters in lower case (header names, searches).
std::string ascii_lower(std::string text);

Response json_response(Json const& body, int status = 200);
Response text_response(std::string body, int status, std::string content_type = "text/plain");

// Splits a request target into its decoded path and query ("+" is a space in the query);
// none for a target that is not a path or holds a malformed escape.
struct Target {
    std::string path;
    std::map<std::string, std::string> query;
};
std::optional<Target> parse_target(std::string const& target);

} // namespace kovex::sandbox
