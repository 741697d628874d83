// The checks every request passes, the faults and delays tests ask for, and the control
// interface.
#include "sandbox.h"

#include "control_access.h"
#include "errors.h"
#include "hex.h"
#include "new_york_clock.h"
#include "option_quotes.h"
#include "refresh_tokens.h"
#include "saved_state.h"
#include "update_folder.h"

#include <boost/asio/steady_timer.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <vector>

namespace kovex::sandbox {

namespace asio = boost::asio;

// Takes each request from dispatch to its answer. Paths under /__sandbox/ go to the control
// routes, update and TV paths to answers that need no API key, and the rest to handle, which
// checks the key, a planned fault and the access token before it routes. Control handlers set
// faults, files, delays and prices in the shared members, and later requests act on them.
// m_changed marks state that is still to be written, and save_if_changed writes it after an answer
// is made and before it is sent. A newly made book needs connect_book before its changes reach the
// account sockets.
std::optional<Json> object_body(Request const& request, Response& error)
{
    // As a broker's gateway does: a member named twice is ambiguous and a deep nest is no order.
    constexpr int deepest = 32;
    bool too_deep = false;
    std::optional<std::string> repeated;
    // One set of names for each object still open, the innermost last, so a name repeats only
    // within its own object: {"a":1,"a":2} is refused, {"a":{"a":1}} passes. Arrays add no set,
    // having no names.
    std::vector<std::set<std::string>> keys;
    // Depth counts the containers already open, so the outermost one comes with 0, 32 levels pass
    // and the start of the 33rd sets too_deep. From then on the callback returns false and the
    // parser drops the values. A repeated name does not stop the parse; the first one found is
    // kept for the message.
    Json::parser_callback_t const check = [&](int depth, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start)
            too_deep = too_deep || depth >= deepest;
        if (event == Json::parse_event_t::object_start)
            keys.emplace_back();
        else if (event == Json::parse_event_t::object_end && !keys.empty())
            keys.pop_back();
        else if (event == Json::parse_event_t::key && !keys.empty()
            && !keys.back().insert(parsed.get<std::string>()).second)
            repeated = repeated.value_or(parsed.get<std::string>());
        return !too_deep;
    };
    // The last argument turns exceptions off: a syntax error comes back as a discarded value,
    // tested next.
    auto parsed = Json::parse(request.body, check, false);
    if (parsed.is_discarded()) {
        error = bad_request("the body is not JSON");
        return std::nullopt;
    }
    // This test has to come before the one for an object. When the callback drops the outermost
    // value the parser hands back null, not a discarded value, so a body that is too deep would
    // otherwise be told that it is not an object.
    if (too_deep) {
        error = bad_request("the body nests deeper than " + std::to_string(deepest) + " levels");
        return std::nullopt;
    }
    if (repeated) {
        error = bad_request("the member " + *repeated + " is given more than once");
        return std::nullopt;
    }
    if (!parsed.is_object()) {
        error = bad_request("the body is not a JSON object");
        return std::nullopt;
    }
    return parsed;
}

// The feed and the book take their seed from m_options, because the parameter has been moved from
// by then; m_options must stay declared before them. The state is restored before connect_book, so
// what the book reports while it is being filled is not passed on to m_accounts.
Sandbox::Sandbox(asio::io_context& io, Options options)
    : m_io(io)
    , m_options(std::move(options))
    , m_state(initial_state())
    , m_feed(m_options.seed)
    , m_book(m_options.seed)
    , m_accounts(*this)
    , m_market(*this, io)
{
    restore_state();
    connect_book();
    add_auth_routes();
    add_account_routes();
    add_config_routes();
    add_assistant_routes();
    add_market_routes();
    add_chart_routes();
    add_order_routes();
    add_chat_stream_routes();
    add_tv_routes();
    add_control_routes();
}

// Hooks the book's reports to the account sockets and marks the state as changed. The callbacks
// live in the book object, so assigning a new OrderBook loses them and this must be called again,
// as the reset control does.
void Sandbox::connect_book()
{
    m_book.on_change = [this](Order const& order) {
        m_changed = true;
        m_accounts.order_changed(order);
    };
    m_book.on_fill = [this](std::string const& account, std::string const& symbol) {
        m_changed = true;
        m_accounts.position_changed(account, symbol);
    };
}

// Fills the state, the book and the prices from the state file, or starts anew. Without a file
// name, or when a fresh state is asked for, nothing is read. A start anew seeds a history for the
// first account, so initial_state must give at least one account.
void Sandbox::restore_state()
{
    auto const today = new_york_day(std::chrono::system_clock::now());
    bool restored = false;
    if (!m_options.state_file.empty() && !m_options.fresh_state) {
        std::map<std::string, double> last_prices;
        // A returned text is the reason why the file does not read. No text does not yet mean a
        // restored state: `restored` tells that, and while it is false the history is seeded
        // below.
        if (auto const problem
            = load_saved_state(m_options.state_file, m_state, m_book, last_prices, today, restored)) {
            // Kept aside rather than written over, and said where the sandbox's user reads.
            auto const aside = m_options.state_file.string() + ".unread";
            std::error_code ignored;
            std::filesystem::rename(m_options.state_file, aside, ignored);
            std::fprintf(stderr, "sandbox: the state file %s does not read (%s); starting anew, the file kept as %s\n",
                m_options.state_file.c_str(), problem->c_str(), aside.c_str());
        }
        // Prices go on from where the last run left them.
        m_feed.resume(last_prices);
    }
    if (!restored) {
        m_book.seed_history(m_state.accounts.front().sterling_id, 250);
        // With a state file the new state is written at once. A file that did not read has been
        // renamed before this point, so that the write does not land on it.
        m_changed = !m_options.state_file.empty();
        save_if_changed();
    }
}

// Does nothing when no change is marked or no state file is set. The mark is cleared before the
// write, so after a failure the next attempt comes with the next change.
void Sandbox::save_if_changed()
{
    if (!m_changed || m_options.state_file.empty())
        return;
    m_changed = false;
    auto const failure = save_state(
        m_options.state_file, m_state, m_book, m_feed.last_prices(), new_york_day(std::chrono::system_clock::now()));
    // A failure is told once, not at every change.
    if (failure && *failure != m_save_failure)
        std::fprintf(stderr, "sandbox: the state is not kept: %s\n", failure->c_str());
    // Success empties the remembered text. A failure that returns after a good write is therefore
    // told again, and so is one whose text differs from the last.
    m_save_failure = failure.value_or("");
}

// The market is offered the upgrade first, and the accounts only when it returns false. The
// returned function holds a bare `this`, so the Sandbox must outlive it.
Upgrader Sandbox::upgrader()
{
    return [this](UpgradeRequest& request, boost::beast::tcp_stream& stream) {
        return m_market.upgrade(request, stream) || m_accounts.upgrade(request, stream);
    };
}

// The order matters: the feed moves first, the book then matches its orders against the new
// prices, and only after that are the sockets told, so that they see the fills of this step. It
// saves by itself because the control branch of dispatch returns without saving.
void Sandbox::step_feed(std::uint64_t steps)
{
    m_feed.step(steps);
    // The prices moved: a kept state keeps them.
    m_changed = true;
    m_book.match(m_feed, m_state);
    m_market.feed_moved();
    m_accounts.feed_moved();
    save_if_changed();
}

namespace {

// Unguessable enough for a loopback test server.
std::uint64_t random_draw()
{
    // Seeded once, at the first call, and shared by later ones. The remainder keeps a draw below
    // one billion, at most nine digits, which issue_refresh_token relies on.
    static std::mt19937_64 random { std::random_device {}() };
    return random() % 1'000'000'000;
}

} // namespace

// The count is what makes a token unique, as it goes up with each one; the draw only adds to it.
// With the prefix "t", count 7 and draw 42 the token is "t7-42".
std::string Sandbox::new_token(std::string const& prefix)
{
    // Never the same twice in a run.
    return prefix + std::to_string(m_state.next_token++) + "-" + std::to_string(random_draw());
}

// Signs a token for the email and remembers which email it belongs to. The draw is below the
// factor of one billion, so it never runs into the count: count 7 and draw 42 give the serial
// 7000000042. new_token takes from the same count, so serials may skip numbers.
std::string Sandbox::issue_refresh_token(std::string const& email)
{
    // The run's count and a random draw: no two runs sign the same serial.
    auto const serial = m_state.next_token++ * 1'000'000'000 + random_draw();
    auto token = sign_refresh_token(
        m_options.signing_key, email, std::chrono::system_clock::now() + m_options.refresh_lifetime, serial);
    m_state.refresh_tokens[token] = email;
    return token;
}

// Returns the 401 answer to send, or none when the token is known and still valid. The scheme is
// compared exactly, capital B and one space, and those seven characters are cut off before the
// lookup.
std::optional<Response> Sandbox::refuse_token(Request const& request) const
{
    auto const authorization = request.header("authorization");
    if (!authorization || !authorization->starts_with("Bearer "))
        return error_string("missing bearer token", 401);
    auto const found = m_state.access_tokens.find(authorization->substr(7));
    if (found == m_state.access_tokens.end())
        return error_string("invalid token", 401);
    // The moment of expiry already counts as expired. The expire-tokens control sets the expiry to
    // the current time, and with >= this holds even when both readings of the clock are equal.
    if (Clock::now() >= found->second)
        return error_string("token expired", 401);
    return std::nullopt;
}

// Keeps the list at 1000 records, oldest first: the 1001st pushes out the first.
void Sandbox::note_received(Json record)
{
    m_state.received.push_back(std::move(record));
    if (m_state.received.size() > 1000)
        m_state.received.erase(m_state.received.begin());
}

// A missing key header compares unequal to the configured key and is refused like a wrong one.
// That refusal comes before the record is made, so such a request does not show among the received
// ones.
Response Sandbox::handle(Request& request)
{
    if (request.header("x-api-key") != m_options.api_key)
        return error_string("invalid API key", 403);
    // The newest thousand requests, for tests to read back.
    note_received(Json { { "method", request.method }, { "path", request.path }, { "body", request.body },
        { "bearer", request.header("authorization").has_value() } });
    if (auto fault = m_state.faults.find(request.path); fault != m_state.faults.end() && fault->second.count > 0) {
        // This is a copy whose names follow the order of the members in Fault; a change of that
        // order must be made here too. With a count of 2 the next two requests for the path fail
        // and the third passes. The fault comes before the token check, so it also answers a
        // request without a token.
        auto const [count, status, shape] = fault->second;
        fault->second.count = count - 1;
        if (shape == "object")
            return error_object("sandbox_fault", "sandbox fault", status);
        if (shape == "codes")
            return error_codes({ "SANDBOX_FAULT", "RETRY_LATER" }, status);
        if (shape == "text")
            return plain_text_error(std::string(240, 'x'), status);
        if (shape == "waf")
            return waf_challenge();
        return error_string("sandbox fault", status);
    }
    // Paths under /v1/auth/ need no access token, but they have passed the API key and the faults
    // above like the others.
    if (!request.path.starts_with("/v1/auth/")) {
        if (auto refused = refuse_token(request))
            return *refused;
    }
    // What a change asked for is kept; the file is written once the answer is made.
    if (request.method != "GET")
        m_changed = true;
    if (auto answer = m_routes.route(request))
        return *answer;
    return error_string("not found", 404);
}

// Makes the answer, saves what changed, then responds at once or after the set delay. Input errors
// thrown by the handlers end as a 400 here, so handlers may read values from a body without
// catching anything.
void Sandbox::dispatch(Request request, bool from_loopback, Respond respond)
{
    Response response;
    try {
        if (request.path.starts_with("/__sandbox/")) {
            // Refused before anything is read or done.
            if (!from_loopback)
                response = error_string("the control interface answers loopback only", 403);
            else if (auto refused = refuse_control(request, m_options.control_key))
                response = std::move(*refused);
            else
                response = control(request);
            // A control answer leaves here, before the delay below, so a long delay does not hold
            // back the call that sets it to 0 again. A control that throws goes through the catch
            // blocks and does wait.
            respond(std::move(response));
            return;
        }
        if (request.path.starts_with("/updates/"))
            response = update_file(request);
        else if (request.path.starts_with(tv_path_prefix))
            response = tv_file(request);
        else
            response = handle(request);
    } catch (BadInput const& error) {
        response = bad_request(error.what());
    } catch (Json::exception const& error) {
        // A value of the wrong type deep in a body: the client's fault, told as such.
        response = bad_request(std::string("the body does not fit: ") + error.what());
    }
    save_if_changed();
    if (m_state.delay_ms <= 0) {
        respond(std::move(response));
        return;
    }
    // The handler holds the timer that runs it; without that share the timer would be destroyed on
    // return and the wait cancelled. The lambda is mutable so that the response can be moved out
    // of it.
    auto timer = std::make_shared<asio::steady_timer>(m_io, std::chrono::milliseconds(m_state.delay_ms));
    timer->async_wait([timer, respond = std::move(respond), response = std::move(response)](
                          boost::system::error_code) mutable { respond(std::move(response)); });
}

// The update server: plain files, no API key or token, as a static file host serves them.
Response Sandbox::update_file(Request& request)
{
    note_received(Json { { "method", request.method }, { "path", request.path }, { "body", "" }, { "bearer", false } });
    if (request.method != "GET")
        return error_string("method not allowed", 405);
    // A redirect wins over a file at the same path, and it needs no file there. The file shows
    // again once the redirect is removed.
    if (auto const redirect = m_state.update_redirects.find(request.path); redirect != m_state.update_redirects.end()) {
        auto answer = text_response("", 302);
        answer.headers["Location"] = redirect->second;
        return answer;
    }
    auto const file = m_state.update_files.find(request.path);
    if (file == m_state.update_files.end())
        return error_string("not found", 404);
    auto answer = text_response(file->second, 200, "application/octet-stream");
    // Each broken answer uses up one of the count; at 0 the entry stays but has no effect. Half is
    // rounded down, so a file of 5 bytes sends 2.
    if (auto broken = m_state.broken_updates.find(request.path);
        broken != m_state.broken_updates.end() && broken->second.count > 0) {
        --broken->second.count;
        answer.sent_bytes = file->second.size() / 2;
        answer.stall = broken->second.shape == "stall";
    }
    return answer;
}

namespace {

// The longest redirect location a head carries.
constexpr std::size_t max_location_bytes = 8 * 1024;

// The body of a control of the update server and its "path", which lies under /updates/; none,
// with the answer in `error`, otherwise.
std::optional<std::pair<Json, std::string>> update_control(
    Request const& request, std::string const& what, Response& error)
{
    auto body = object_body(request, error);
    if (!body)
        return std::nullopt;
    // The tests run from left to right: the member must exist and be a string before its text is
    // read.
    if (!body->contains("path") || !(*body)["path"].is_string()
        || !(*body)["path"].get<std::string>().starts_with("/updates/")) {
        error = bad_request(what + " needs a path under /updates/");
        return std::nullopt;
    }
    // The path is copied out before the body is moved into the pair, as the move would leave
    // nothing to read it from.
    auto path = (*body)["path"].get<std::string>();
    return std::pair { std::move(*body), std::move(path) };
}

} // namespace

Response Sandbox::control(Request& request)
{
    if (auto answer = m_control.route(request))
        return *answer;
    return error_string("no such control", 404);
}

void Sandbox::add_control_routes()
{
    m_control.add("POST", "/__sandbox/reset", [this](Request&) {
        // The new state also drops faults, delays, update files, tokens and the received list
        // where they are kept in m_state. The book is seeded before it is connected, as at the
        // start, so the account sockets are not told of the seeding.
        m_state = initial_state();
        m_feed = PriceFeed(m_options.seed);
        m_book = OrderBook(m_options.seed);
        m_book.seed_history(m_state.accounts.front().sterling_id, 250);
        connect_book();
        return json_response(Json::object());
    });
    m_control.add("POST", "/__sandbox/expire-tokens", [this](Request&) {
        for (auto& [token, expires] : m_state.access_tokens)
            expires = Clock::now();
        return json_response(Json::object());
    });
    // {"path": "/v1/...", "status": 503, "count": 2, "shape": "error"|"object"|"codes"|"text"|"waf"}
    m_control.add("POST", "/__sandbox/fail", [this](Request& request) {
        Response error;
        auto const body = object_body(request, error);
        if (!body)
            return error;
        if (!body->contains("path") || !(*body)["path"].is_string())
            return bad_request("a fault needs a path");
        Fault fault;
        // value() falls back to the default only when the member is missing. One of the wrong
        // type, such as "count": "2", throws, and dispatch answers 400. A count of 0 stores a
        // fault that does not fire, which is a way to end one.
        fault.count = body->value("count", 1);
        fault.status = body->value("status", 500);
        if (fault.status < 100 || fault.status > 599)
            return bad_request("a fault's status is between 100 and 599");
        fault.shape = body->value("shape", std::string("error"));
        m_state.faults[(*body)["path"].get<std::string>()] = fault;
        return json_response(Json::object());
    });
    // {"path": "/updates/...", "hex": "..."} or {"path", "file": "<name in the update folder>"}:
    // the update server serves those bytes at the path.
    m_control.add("POST", "/__sandbox/updates", [this](Request& request) {
        Response error;
        auto const control = update_control(request, "an update file", error);
        if (!control)
            return error;
        auto const& [body, path] = *control;
        std::string bytes;
        // When both are given, "file" wins and "hex" is not looked at. update_folder_file returns
        // either a path or the text of why there is none.
        if (body.contains("file")) {
            // A package too large for a control body: a file of the update folder.
            auto const file = update_folder_file(m_options.update_folder, body.value("file", std::string()));
            if (auto const* why = std::get_if<std::string>(&file))
                return bad_request(*why);
            std::ifstream in(std::get<std::filesystem::path>(file), std::ios::binary);
            if (!in)
                return bad_request("the update file can't be read");
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } else {
            auto const hex = body.value("hex", std::string());
            if (hex.size() % 2 != 0 || hex.find_first_not_of("0123456789abcdef") != std::string::npos)
                return bad_request("an update file's bytes are lowercase hex");
            // Two digits make one byte: "0aff" gives 0x0a and 0xff. The test above has ruled out
            // an odd length and other characters, so stoi gets two hex digits each time. An empty
            // string stores an empty file.
            for (std::size_t i = 0; i < hex.size(); i += 2)
                bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        }
        m_state.update_files[path] = std::move(bytes);
        return json_response(Json::object());
    });
    // {"path": "/updates/...", "location": "..."}: that path answers 302 to the location;
    // an empty location ends the redirect.
    m_control.add("POST", "/__sandbox/updates/redirect", [this](Request& request) {
        Response error;
        auto const control = update_control(request, "a redirect", error);
        if (!control)
            return error;
        auto const& [body, path] = *control;
        auto const location = body.value("location", std::string());
        // The location goes into the answer's head: a line break there would start a header of its
        // own, and a head field has a size the HTTP library takes.
        if (location.find_first_of("\r\n") != std::string::npos)
            return bad_request("a redirect's location holds no CR or LF");
        // The range leaves out the space and anything beyond ASCII, where a signed char is
        // negative. An empty location passes this test and the others, which is how it reaches the
        // erase below.
        if (!std::all_of(location.begin(), location.end(), [](char c) { return c >= 0x21 && c <= 0x7e; }))
            return bad_request("a redirect's location holds visible ASCII only");
        if (location.size() > max_location_bytes)
            return bad_request("a redirect's location is at most 8 KiB");
        if (location.empty())
            m_state.update_redirects.erase(path);
        else
            m_state.update_redirects[path] = location;
        return json_response(Json::object());
    });
    // {"path": "/updates/...", "shape": "cut"|"stall", "count": 1}: the next `count` answers
    // of that path send half of the file and then break off.
    m_control.add("POST", "/__sandbox/updates/break", [this](Request& request) {
        Response error;
        auto const control = update_control(request, "a broken answer", error);
        if (!control)
            return error;
        auto const& [body, path] = *control;
        auto const shape = body.value("shape", std::string());
        if (shape != "cut" && shape != "stall")
            return bad_request("a broken answer's shape is cut or stall");
        // Replaces an earlier setting for the path, along with what was left of its count. The
        // file itself is looked up only when it is asked for, so it can be stored before or after
        // this call.
        m_state.broken_updates[path] = State::BrokenAnswer { shape, body.value("count", 1) };
        return json_response(Json::object());
    });
    // {"role": "STOP_LOSS", "text": "..."}: the next advanced order's first member of that role is
    // rejected with that text, the others are placed.
    m_control.add("POST", "/__sandbox/reject-member", [this](Request& request) {
        Response error;
        auto const body = object_body(request, error);
        if (!body)
            return error;
        if (!body->contains("role") || !(*body)["role"].is_string())
            return bad_request("a rejected member needs a role");
        // One text is held for each role; a second call for the same role replaces the first.
        m_state.rejected_members[(*body)["role"].get<std::string>()] = body->value("text", std::string("Rejected"));
        return json_response(Json::object());
    });
    m_control.add("POST", "/__sandbox/delay", [this](Request& request) {
        Response error;
        auto const body = object_body(request, error);
        if (!body)
            return error;
        // Applies to the answers that dispatch makes from now on; a body without "ms" ends the
        // delay.
        m_state.delay_ms = body->value("ms", 0);
        return json_response(Json::object());
    });
    m_control.add("POST", "/__sandbox/feed/step", [this](Request& request) {
        Response error;
        auto const body = object_body(request, error);
        if (!body)
            return error;
        auto const steps = body->value("steps", 1);
        // The range is checked while the number is still signed, as -1 would turn into a huge
        // count of steps in the cast.
        if (steps < 0 || steps > 100'000)
            return bad_request("steps are between 0 and 100000");
        step_feed(static_cast<std::uint64_t>(steps));
        return json_response(Json { { "steps", m_feed.steps() } });
    });
    // {"action": "close"|"drop"|"silence"|"auth-expired"|"refresh-soon", "code", "reason"}
    m_control.add("POST", "/__sandbox/account-socket", [this](Request& request) {
        Response error;
        auto const body = object_body(request, error);
        if (!body)
            return error;
        auto const code = body->value("code", 1000);
        // Checked before the cast to 16 bits, which would otherwise wrap: 70000 would become 4464.
        if (code < 1000 || code > 4999)
            return bad_request("a close code is between 1000 and 4999");
        if (!m_accounts.fault(body->value("action", std::string()), static_cast<std::uint16_t>(code),
                body->value("reason", std::string())))
            return bad_request("unknown action");
        return json_response(Json { { "connections", m_accounts.connections() } });
    });
    // {"text" or "hex", "binary"}: a message as it is, to every account socket.
    m_control.add("POST", "/__sandbox/account-socket/send", [this](Request& request) {
        Response error;
        auto const body = object_body(request, error);
        if (!body)
            return error;
        // Text is preferred, and hex is used when text is missing or not a string. An empty text
        // still counts as a message, as the test below asks whether there is a value and not
        // whether it has length.
        std::optional<std::string> bytes;
        if (body->contains("text") && (*body)["text"].is_string())
            bytes = (*body)["text"].get<std::string>();
        else if (body->contains("hex") && (*body)["hex"].is_string())
            bytes = from_hex((*body)["hex"].get<std::string>());
        if (!bytes)
            return bad_request("text is a string, or hex an even number of hex digits");
        bool const binary = body->contains("binary") && (*body)["binary"].is_boolean() && (*body)["binary"].get<bool>();
        m_accounts.send_raw(*bytes, binary);
        return json_response(Json { { "connections", m_accounts.connections() } });
    });
    // {"action": "close"|"drop"|"silence"|"cut"|"malformed"|"token", "code", "reason"}
    m_control.add("POST", "/__sandbox/market", [this](Request& request) {
        Response error;
        auto const body = object_body(request, error);
        if (!body)
            return error;
        auto const code = body->value("code", 1000);
        if (code < 0 || code > 4999)
            return bad_request("a code is between 0 and 4999");
        if (!m_market.fault(body->value("action", std::string()), static_cast<std::uint16_t>(code),
                body->value("reason", std::string())))
            return bad_request("unknown action");
        return json_response(Json { { "connections", m_market.connections() } });
    });
    // {"seconds": N}: for N seconds new market sockets are closed before their handshake.
    m_control.add("POST", "/__sandbox/market/refuse", [this](Request& request) {
        Response error;
        auto const body = object_body(request, error);
        if (!body)
            return error;
        auto const seconds = body->value("seconds", 0);
        if (seconds < 0 || seconds > 600)
            return bad_request("seconds from 0 to 600");
        m_market.refuse_for(std::chrono::seconds(seconds));
        return json_response(Json { { "connections", m_market.connections() } });
    });
    // {"symbols": N, "rate": records a second; 0 stops}
    m_control.add("POST", "/__sandbox/market/load", [this](Request& request) {
        Response error;
        auto const body = object_body(request, error);
        if (!body)
            return error;
        auto const symbols = body->value("symbols", 100);
        auto const rate = body->value("rate", 0);
        // Both numbers are known not to be negative before they are cast to an unsigned size.
        if (symbols < 1 || rate < 0 || rate > 10'000'000)
            return bad_request("symbols from 1, a rate from 0 to ten million");
        m_market.load(static_cast<std::size_t>(symbols), static_cast<std::size_t>(rate));
        return json_response(Json::object());
    });
    m_control.add("GET", "/__sandbox/received", [this](Request&) { return json_response(Json(m_state.received)); });
    m_control.add("GET", "/__sandbox/quote/{symbol}", [this](Request& request) {
        auto const& symbol = request.params["symbol"];
        // The symbol is tried as an option first, and as a symbol of the feed only when that gives
        // none. The two answers differ: an option carries open interest and volatility, the other
        // the day's open, high and low, the previous close and the net change.
        if (auto const option = option_quote(m_feed, symbol, std::chrono::system_clock::now())) {
            auto const& quote = option->quote;
            return json_response(Json { { "bid", quote.bid }, { "ask", quote.ask }, { "last", quote.last },
                { "bidSize", quote.bid_size }, { "askSize", quote.ask_size }, { "volume", quote.volume },
                { "openInterest", option->open_interest }, { "volatility", option->volatility } });
        }
        auto const quote = m_feed.quote(symbol);
        if (!quote)
            return error_string("no such symbol", 404);
        return json_response(Json { { "bid", quote->bid }, { "ask", quote->ask }, { "last", quote->last },
            { "bidSize", quote->bid_size }, { "askSize", quote->ask_size }, { "volume", quote->volume },
            { "open", quote->open }, { "high", quote->high }, { "low", quote->low },
            { "previousClose", quote->previous_close }, { "netChange", quote->net_change } });
    });
    m_control.add("GET", "/__sandbox/orders", [this](Request&) {
        Json out = Json::array();
        for (auto const& order : m_book.orders())
            out.push_back(order_json(order));
        return json_response(out);
    });
}

} // namespace kovex::sandbox
