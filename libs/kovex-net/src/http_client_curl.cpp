// The HTTP client over libcurl's multi interface, driven from Asio: curl tells which sockets to
// watch (CURLMOPT_SOCKETFUNCTION) and when to wake it (CURLMOPT_TIMERFUNCTION); Asio waits for
// readiness and for the timer and hands each event back with curl_multi_socket_action; finished
// transfers are collected with curl_multi_info_read.
//
// Threads: every curl call on the multi handle or on an easy handle, and every piece of the
// engine's state, lives on one strand of the client's executor. A request enters from the
// caller's thread only by posting to that strand; its answer leaves by posting its completion
// to the caller's executor. A cancellation, emitted on whatever thread, only posts to the
// strand.
#include "answer_buffer.h"
#include "http_transport.h"

#include <kovex/net/http_client.h>

#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/cancellation_type.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kovex::net {

namespace {

namespace asio = boost::asio;
using Strand = asio::strand<asio::any_io_executor>;

// How many idle connections the pool keeps. curl's default (four per transfer under way) shrinks
// the pool to a handful once a burst of HTTP/1.1 requests is over, so the next burst would
// connect again.
constexpr long max_pooled_connections = 32;

HttpFailure failure(HttpFailureKind kind, std::string cause)
{
    return HttpFailure { kind, std::move(cause) };
}

std::string too_large_text(std::size_t cap)
{
    return "answer larger than " + std::to_string(cap) + " bytes";
}

// --- The waiting caller -------------------------------------------------------------------

// The caller's completion handler, whatever its type, kept until the answer is known.
class Completion {
public:
    virtual ~Completion() = default;
    // Posts the result to the handler's own executor; called once, on the strand.
    virtual void complete(HttpResult result) = 0;
};

template<typename Handler>
class CompletionOf final : public Completion {
public:
    CompletionOf(Handler handler, asio::any_io_executor const& fallback)
        : m_work(asio::get_associated_executor(handler, fallback))
        , m_slot(asio::get_associated_cancellation_slot(handler))
        , m_handler(std::move(handler))
    {
    }

    void complete(HttpResult result) override
    {
        auto executor = m_work.get_executor();
        // Never run inline: the caller resumes on its executor, outside the strand and outside
        // any curl call. The slot is cleared there too, where cancellations are emitted.
        asio::post(executor, [handler = std::move(m_handler), slot = m_slot, result = std::move(result)]() mutable {
            if (slot.is_connected())
                slot.clear();
            std::move(handler)(std::move(result));
        });
        m_work.reset();
    }

private:
    using Executor = asio::associated_executor_t<Handler, asio::any_io_executor>;
    asio::executor_work_guard<Executor> m_work;
    asio::cancellation_slot m_slot;
    Handler m_handler;
};

// --- One request --------------------------------------------------------------------------

enum class TransferState : std::uint8_t { Queued, Running, Done };

struct Transfer {
    explicit Transfer(HttpRequest r)
        : request(std::move(r))
    {
    }

    HttpRequest request;
    std::unique_ptr<Completion> completion;
    TransferState state { TransferState::Queued };

    // curl's side, made on the strand by prepare() and undone by release().
    CURL* easy { nullptr };
    bool in_multi { false };
    curl_slist* headers { nullptr };
    detail::CurlUrl url;
    std::array<char, CURL_ERROR_SIZE> error {};

    HttpResponse response;
    // The body kept for the response, when no sink takes it.
    detail::AnswerBuffer body;
    // The header block being read; it becomes the response's headers when its blank line
    // comes, unless it is a 1xx answer's.
    std::vector<HttpHeader> block;
    int block_status { 0 };
    bool head_complete { false };
    std::size_t body_bytes { 0 };
    // Why our own callbacks stopped the transfer (cap, sink), which curl only sees as a write
    // error.
    std::optional<HttpFailure> stopped;
};

bool is_header_name(std::string_view name)
{
    // A token (RFC 9110): visible ASCII without separators.
    static constexpr std::string_view separators = "\"(),/:;<=>?@[\\]{}";
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return c > ' ' && c < 0x7f && separators.find(c) == std::string_view::npos;
    });
}

bool is_header_value(std::string_view value)
{
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// The request's header lines: the defaults the request does not name, then the request's own.
// curl would add a form Content-Type to a body and an "Expect: 100-continue" (a wait of a
// second for servers that do not answer it) to a large one: both are switched off unless the
// caller sets them.
tl::expected<curl_slist*, HttpFailure> header_list(HttpClientOptions const& options, HttpRequest const& request)
{
    std::vector<HttpHeader> chosen;
    for (auto const& header : options.default_headers) {
        if (!find_header(request.headers, header.name))
            chosen.push_back(header);
    }
    chosen.insert(chosen.end(), request.headers.begin(), request.headers.end());

    std::vector<std::string> lines;
    for (auto const& [name, value] : chosen) {
        if (!is_header_name(name))
            return tl::make_unexpected(failure(HttpFailureKind::Other, "not a header name: \"" + name + "\""));
        if (!is_header_value(value))
            return tl::make_unexpected(
                failure(HttpFailureKind::Other, "the value of header " + name + " holds a line break"));
        // "Name:" would tell curl to drop the header; "Name;" sends it empty.
        lines.push_back(value.empty() ? name + ";" : name + ": " + value);
    }
    if (!find_header(chosen, "Content-Type"))
        lines.emplace_back("Content-Type:");
    if (!find_header(chosen, "Expect"))
        lines.emplace_back("Expect:");

    curl_slist* list = nullptr;
    for (auto const& line : lines) {
        auto* const longer = curl_slist_append(list, line.c_str());
        if (longer == nullptr) {
            curl_slist_free_all(list);
            return tl::make_unexpected(failure(HttpFailureKind::Other, "out of memory for the request's headers"));
        }
        list = longer;
    }
    return list;
}

std::string_view trimmed(std::string_view text)
{
    auto const first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    auto const last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Calls one of the sink's functions; a throw counts as a refusal (it must not cross curl's C
// frames).
template<typename Call>
bool sink_accepts(Transfer& transfer, Call&& call)
{
    try {
        if (call())
            return true;
        transfer.stopped = failure(HttpFailureKind::Aborted, "the stream's reader stopped the transfer");
    } catch (std::exception const& error) {
        transfer.stopped
            = failure(HttpFailureKind::Aborted, std::string("the stream's reader failed: ") + error.what());
    } catch (...) {
        transfer.stopped = failure(HttpFailureKind::Aborted, "the stream's reader failed");
    }
    return false;
}

// The final head is complete: keep it and tell the sink. False stops the transfer.
bool head_done(Transfer& transfer)
{
    transfer.head_complete = true;
    transfer.response.status = transfer.block_status;
    transfer.response.headers = std::move(transfer.block);
    transfer.block.clear();
    auto const& sink = transfer.request.sink;
    if (!sink || !sink->on_head)
        return true;
    return sink_accepts(transfer, [&] { return sink->on_head(transfer.response.status, transfer.response.headers); });
}

// One header line of any answer (status line, field, continuation or the blank line ending a
// block), as CURLOPT_HEADERFUNCTION gives it. Returning less than `count` stops the transfer.
std::size_t on_header_line(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    std::size_t const length = size * count;
    // Trailers after a chunked body are not part of the head.
    if (transfer.head_complete)
        return length;
    std::string_view line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);

    if (line.empty()) {
        // A 1xx answer's block is dropped: the head that counts comes after it.
        if (transfer.block_status >= 100 && transfer.block_status < 200) {
            transfer.block.clear();
            transfer.block_status = 0;
            return length;
        }
        return head_done(transfer) ? length : 0;
    }
    if (line.starts_with("HTTP/")) {
        // "HTTP/1.1 200 OK", "HTTP/2 200": a new answer begins.
        transfer.block.clear();
        transfer.block_status = 0;
        auto const space = line.find(' ');
        if (space != std::string_view::npos) {
            auto const code = line.substr(space + 1, 3);
            std::from_chars(code.data(), code.data() + code.size(), transfer.block_status);
        }
        return length;
    }
    if ((line.front() == ' ' || line.front() == '\t') && !transfer.block.empty()) {
        // An obsolete folded line continues the previous value.
        auto& value = transfer.block.back().value;
        value += ' ';
        value += trimmed(line);
        return length;
    }
    auto const colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return length;
    transfer.block.push_back(
        { std::string(trimmed(line.substr(0, colon))), std::string(trimmed(line.substr(colon + 1))) });
    return length;
}

// A piece of the body (decoded when the server compressed it). The cap counts every byte the
// caller would get, kept or handed to the sink; the piece that would pass it is refused whole.
std::size_t on_body_bytes(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    std::size_t const length = size * count;
    if (!transfer.head_complete && !head_done(transfer))
        return 0;
    auto const cap = transfer.request.max_answer_bytes;
    if (length > cap - transfer.body_bytes) {
        transfer.stopped = failure(HttpFailureKind::TooLarge, too_large_text(cap));
        return 0;
    }
    transfer.body_bytes += length;
    auto const& sink = transfer.request.sink;
    if (!sink) {
        if (transfer.body.append(std::string_view(data, length)))
            return length;
        transfer.stopped = failure(HttpFailureKind::Other, "no memory for the answer");
        return 0;
    }
    if (!sink->on_body)
        return length;
    return sink_accepts(transfer, [&] { return sink->on_body(std::string_view(data, length)); }) ? length : 0;
}

HttpFailureKind failure_kind(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return HttpFailureKind::Connect;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
    case CURLE_USE_SSL_FAILED: return HttpFailureKind::Tls;
    case CURLE_OPERATION_TIMEDOUT: return HttpFailureKind::Timeout;
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE: return HttpFailureKind::Incomplete;
    case CURLE_FILESIZE_EXCEEDED: return HttpFailureKind::TooLarge;
    case CURLE_ABORTED_BY_CALLBACK: return HttpFailureKind::Aborted;
    case CURLE_UNSUPPORTED_PROTOCOL: return HttpFailureKind::Refused;
    default: return HttpFailureKind::Other;
    }
}

// The outcome of a transfer curl reports done.
HttpResult outcome(Transfer& transfer, CURLcode code)
{
    if (transfer.stopped)
        return tl::make_unexpected(std::move(*transfer.stopped));
    // curl takes a connection that closes inside the head for the end of an answer without a
    // body: a status line alone would pass for a whole answer.
    if (code == CURLE_OK && !transfer.head_complete)
        return tl::make_unexpected(failure(HttpFailureKind::Incomplete, "the answer ended inside its head"));
    if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        transfer.response.status = static_cast<int>(status);
        transfer.response.body = transfer.body.take();
        return std::move(transfer.response);
    }
    auto const kind = failure_kind(code);
    if (kind == HttpFailureKind::TooLarge)
        return tl::make_unexpected(failure(kind, too_large_text(transfer.request.max_answer_bytes)));
    std::string cause(transfer.error.data());
    if (cause.empty())
        cause = curl_easy_strerror(code);
    return tl::make_unexpected(failure(kind, std::move(cause)));
}

// --- A socket curl asked us to watch ------------------------------------------------------

// Asio waits on a duplicate of curl's descriptor that it owns outright, instead of borrowing
// curl's own: closing or destroying the Asio object never closes a descriptor curl still
// holds, and a registration that outlives curl's descriptor can never alias a new socket that
// reuses its number (the duplicate keeps its own number until we close it). curl tells
// CURL_POLL_REMOVE before it closes a socket, and the duplicate is closed then, so a connection
// curl drops is not held open. Curl's own descriptor could not be owned by Asio either way:
// curl also asks for sockets it does not open through CURLOPT_OPENSOCKETFUNCTION (the
// threaded resolver's wake-up pair).
struct WatchedSocket {
    WatchedSocket(Strand const& strand, curl_socket_t curl_fd)
        : fd(curl_fd)
        , descriptor(strand)
    {
    }

    curl_socket_t fd;
    asio::posix::stream_descriptor descriptor;
    // CURL_POLL_IN and/or CURL_POLL_OUT: what curl waits for now.
    int wanted { 0 };
    bool reading { false };
    bool writing { false };
    bool closed { false };
};

// --- The engine: the multi handle and everything on its strand -----------------------------

class Engine : public std::enable_shared_from_this<Engine> {
public:
    Engine(asio::any_io_executor executor, HttpClientOptions options)
        : m_executor(std::move(executor))
        , m_strand(asio::make_strand(m_executor))
        , m_timer(m_strand)
        , m_options(std::move(options))
    {
    }

    Engine(Engine const&) = delete;
    Engine& operator=(Engine const&) = delete;

    // Only reached with curl state left when the strand never ran close_now (the io_context went
    // away first); no handler can run concurrently then.
    ~Engine()
    {
        if (m_multi == nullptr)
            return;
        detach_callbacks();
        for (auto& [key, transfer] : m_transfers)
            release(*transfer);
        curl_multi_cleanup(m_multi);
    }

    // On the caller's thread: the request enters the strand; the handler waits for its result.
    template<typename Handler>
    void submit(Handler handler, HttpRequest request)
    {
        auto slot = asio::get_associated_cancellation_slot(handler);
        auto transfer = std::make_shared<Transfer>(std::move(request));
        transfer->completion = std::make_unique<CompletionOf<Handler>>(std::move(handler), m_executor);
        m_active.fetch_add(1, std::memory_order_relaxed);
        if (slot.is_connected())
            slot.template emplace<CancelRequest>(weak_from_this(), std::weak_ptr<Transfer>(transfer));
        asio::post(m_strand, [self = shared_from_this(), transfer = std::move(transfer)] { self->start(transfer); });
    }

    // On any thread: every transfer fails as Aborted, the pool closes, new requests are
    // refused as Aborted.
    void close()
    {
        asio::post(m_strand, [self = shared_from_this()] { self->close_now(); });
    }

    std::size_t active() const { return m_active.load(std::memory_order_acquire); }

private:
    // What a cancellation slot holds: it may be emitted on any thread, so it only posts.
    struct CancelRequest {
        CancelRequest(std::weak_ptr<Engine> e, std::weak_ptr<Transfer> t)
            : engine(std::move(e))
            , transfer(std::move(t))
        {
        }

        std::weak_ptr<Engine> engine;
        std::weak_ptr<Transfer> transfer;

        void operator()(asio::cancellation_type_t type) const
        {
            if (type == asio::cancellation_type::none)
                return;
            auto const self = engine.lock();
            if (!self)
                return;
            asio::post(self->m_strand, [self, transfer = transfer] {
                if (auto const t = transfer.lock())
                    self->abort(t, "the request was cancelled");
            });
        }
    };

    void start(std::shared_ptr<Transfer> const& transfer)
    {
        if (transfer->state != TransferState::Queued)
            return; // cancelled before it started
        if (m_closed)
            return finish(
                transfer, tl::make_unexpected(failure(HttpFailureKind::Aborted, "the HTTP client was closed")));
        if (auto refused = prepare(*transfer))
            return finish(transfer, tl::make_unexpected(std::move(*refused)));
        if (m_multi == nullptr && !open_multi())
            return finish(
                transfer, tl::make_unexpected(failure(HttpFailureKind::Other, "curl could not make its multi handle")));
        m_transfers.emplace(transfer.get(), transfer);
        transfer->state = TransferState::Running;
        // Adding asks curl's timer for an immediate call; the transfer starts from there.
        if (auto const code = curl_multi_add_handle(m_multi, transfer->easy); code != CURLM_OK)
            return finish(transfer, tl::make_unexpected(failure(HttpFailureKind::Other, curl_multi_strerror(code))));
        transfer->in_multi = true;
    }

    bool open_multi()
    {
        m_multi = curl_multi_init();
        if (m_multi == nullptr)
            return false;
        curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &Engine::on_socket);
        curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &Engine::on_timer);
        curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
        curl_multi_setopt(m_multi, CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);
        curl_multi_setopt(m_multi, CURLMOPT_MAXCONNECTS, max_pooled_connections);
        return true;
    }

    // The easy handle of a request, or why it cannot be sent. Nothing touches the network yet.
    std::optional<HttpFailure> prepare(Transfer& transfer)
    {
        auto& request = transfer.request;
        auto address = detail::check_address(request.url);
        if (!address)
            return failure(HttpFailureKind::Refused, address.error().message);
        if (request.method == HttpMethod::Head && request.body)
            return failure(HttpFailureKind::Other, "a HEAD request carries no body");
        auto headers = header_list(m_options, request);
        if (!headers)
            return std::move(headers).error();
        transfer.headers = *headers;
        transfer.url = std::move(address->url);
        transfer.easy = curl_easy_init();
        if (transfer.easy == nullptr)
            return failure(HttpFailureKind::Other, "curl could not make a transfer");

        CURL* const easy = transfer.easy;
        CURLcode refused = CURLE_OK;
        auto const require = [&](CURLcode code) {
            if (code != CURLE_OK && refused == CURLE_OK)
                refused = code;
        };
        // The parsed address itself, so curl connects to the host that was checked.
        require(curl_easy_setopt(easy, CURLOPT_CURLU, transfer.url.get()));
        require(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"));
        require(curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
        require(curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L));
        require(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
        require(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L));
        require(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L));
        require(curl_easy_setopt(easy, CURLOPT_PROXY_SSL_VERIFYPEER, 1L));
        require(curl_easy_setopt(easy, CURLOPT_PROXY_SSL_VERIFYHOST, 2L));
        // A proxy's CONNECT answer is not the server's head.
        require(curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L));
        // The system's proxy variables apply (curl reads them), except to loopback, which no
        // proxy could reach and where plain http must not leave the machine.
        if (address->loopback)
            require(curl_easy_setopt(easy, CURLOPT_NOPROXY, "*"));
        require(curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(request.connect_timeout)));
        require(curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, milliseconds(request.total_timeout)));
        // A declared length over the cap stops the answer before its body; curl's zero means
        // no limit, and HEAD answers declare a length they do not send.
        if (request.max_answer_bytes > 0 && request.method != HttpMethod::Head)
            require(curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                static_cast<curl_off_t>(std::min<std::size_t>(
                    request.max_answer_bytes, static_cast<std::size_t>(std::numeric_limits<curl_off_t>::max())))));
        require(curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers));
        if (!m_options.user_agent.empty())
            require(curl_easy_setopt(easy, CURLOPT_USERAGENT, m_options.user_agent.c_str()));
        require(curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.error.data()));
        require(curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer));
        require(curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &on_header_line));
        require(curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer));
        require(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &on_body_bytes));
        require(curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer));
        require(set_method(transfer));
        if (request.retry == TransportRetry::Never) {
            // A connection of its own, never one from the pool: curl resends only over a reused
            // connection. Closed after it, so that no later request is sent over it either.
            require(curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L));
            require(curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L));
        }
        if (refused != CURLE_OK)
            return failure(
                HttpFailureKind::Other, std::string("curl refused a setting: ") + curl_easy_strerror(refused));

        // Wishes, not requirements: a libcurl without HTTP/2 or without decoders still works.
        curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
        // Wait for a connection that may multiplex instead of opening another beside it.
        curl_easy_setopt(easy, CURLOPT_PIPEWAIT, 1L);
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_TCP_KEEPALIVE, 1L);
        return std::nullopt;
    }

    static long milliseconds(std::chrono::milliseconds limit)
    {
        return static_cast<long>(
            std::clamp<std::chrono::milliseconds::rep>(limit.count(), 0, std::numeric_limits<long>::max()));
    }

    // The method, and the body exactly as given (curl points at the request's own bytes, which
    // live as long as the transfer). POST, PUT and PATCH without a body send an empty one, so
    // that they carry a length.
    static CURLcode set_method(Transfer& transfer)
    {
        CURL* const easy = transfer.easy;
        auto const& request = transfer.request;
        auto const method = request.method;
        CURLcode code = CURLE_OK;
        auto const then = [&](CURLcode next) {
            if (code == CURLE_OK)
                code = next;
        };
        if (method == HttpMethod::Head) {
            then(curl_easy_setopt(easy, CURLOPT_NOBODY, 1L));
            return code;
        }
        bool const empty_body = method == HttpMethod::Post || method == HttpMethod::Put || method == HttpMethod::Patch;
        if (request.body || empty_body) {
            static constexpr char nothing[] = "";
            auto const* const bytes = request.body ? request.body->data() : nothing;
            auto const size = request.body ? request.body->size() : 0;
            then(curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(size)));
            then(curl_easy_setopt(easy, CURLOPT_POSTFIELDS, bytes));
        } else {
            then(curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L));
        }
        if (method != HttpMethod::Post && method != HttpMethod::Get) {
            then(curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, std::string(http_method_text(method)).c_str()));
        } else if (method == HttpMethod::Get && request.body) {
            then(curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "GET"));
        }
        return code;
    }

    // Undoes prepare(): curl lets go of the transfer (never from inside a curl callback).
    void release(Transfer& transfer)
    {
        if (transfer.easy != nullptr) {
            if (transfer.in_multi && m_multi != nullptr)
                curl_multi_remove_handle(m_multi, transfer.easy);
            transfer.in_multi = false;
            curl_easy_cleanup(transfer.easy);
            transfer.easy = nullptr;
        }
        curl_slist_free_all(transfer.headers);
        transfer.headers = nullptr;
        transfer.url.reset();
        // What a refused or failed answer kept goes back to the system now.
        transfer.body.release();
    }

    void finish(std::shared_ptr<Transfer> const& transfer, HttpResult result)
    {
        if (transfer->state == TransferState::Done)
            return;
        transfer->state = TransferState::Done;
        release(*transfer);
        m_transfers.erase(transfer.get());
        m_active.fetch_sub(1, std::memory_order_release);
        auto completion = std::move(transfer->completion);
        completion->complete(std::move(result));
    }

    void abort(std::shared_ptr<Transfer> const& transfer, std::string cause)
    {
        finish(transfer, tl::make_unexpected(failure(HttpFailureKind::Aborted, std::move(cause))));
    }

    void close_now()
    {
        if (m_closed)
            return;
        m_closed = true;
        std::vector<std::shared_ptr<Transfer>> running;
        running.reserve(m_transfers.size());
        for (auto const& [key, transfer] : m_transfers)
            running.push_back(transfer);
        for (auto const& transfer : running)
            abort(transfer, "the HTTP client was closed");
        ++m_timer_generation;
        m_timer.cancel();
        if (m_multi != nullptr) {
            detach_callbacks();
            curl_multi_cleanup(m_multi);
            m_multi = nullptr;
        }
        for (auto const& [fd, socket] : m_sockets)
            close_watch(*socket);
        m_sockets.clear();
    }

    void detach_callbacks()
    {
        curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, static_cast<curl_socket_callback>(nullptr));
        curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, static_cast<curl_multi_timer_callback>(nullptr));
    }

    // Hands an event to curl, then finishes the transfers it completed.
    void socket_action(curl_socket_t fd, int events)
    {
        int running = 0;
        curl_multi_socket_action(m_multi, fd, events, &running);
        collect_done();
    }

    void collect_done()
    {
        int left = 0;
        while (CURLMsg* const message = curl_multi_info_read(m_multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            // The message dies with the handle's removal: read it first.
            CURL* const easy = message->easy_handle;
            CURLcode const code = message->data.result;
            char* data = nullptr;
            curl_easy_getinfo(easy, CURLINFO_PRIVATE, &data);
            auto const found = m_transfers.find(reinterpret_cast<Transfer*>(data));
            if (found == m_transfers.end())
                continue;
            auto const transfer = found->second;
            finish(transfer, outcome(*transfer, code));
        }
    }

    // CURLMOPT_TIMERFUNCTION: -1 stops the timer, else curl wants socket_action(TIMEOUT) after
    // so long (0: as soon as possible, but not from inside this callback).
    static int on_timer(CURLM*, long timeout_ms, void* user)
    {
        static_cast<Engine*>(user)->set_timer(timeout_ms);
        return 0;
    }

    void set_timer(long timeout_ms)
    {
        auto const generation = ++m_timer_generation;
        if (timeout_ms < 0) {
            m_timer.cancel();
            return;
        }
        m_timer.expires_after(std::chrono::milliseconds(timeout_ms));
        m_timer.async_wait(asio::bind_executor(
            m_strand, [self = shared_from_this(), generation](boost::system::error_code const& error) {
                // A wait overtaken by a newer setting may already have been queued to run.
                if (error || generation != self->m_timer_generation || self->m_multi == nullptr)
                    return;
                self->socket_action(CURL_SOCKET_TIMEOUT, 0);
            }));
    }

    // CURLMOPT_SOCKETFUNCTION: start, change or stop watching a socket.
    static int on_socket(CURL*, curl_socket_t fd, int what, void* user, void* socket_data)
    {
        return static_cast<Engine*>(user)->watch(fd, what, static_cast<WatchedSocket*>(socket_data));
    }

    int watch(curl_socket_t fd, int what, WatchedSocket* known)
    {
        auto const found = m_sockets.find(fd);
        if (what == CURL_POLL_REMOVE) {
            if (found != m_sockets.end()) {
                close_watch(*found->second);
                m_sockets.erase(found);
            }
            return 0;
        }
        std::shared_ptr<WatchedSocket> socket;
        if (found != m_sockets.end() && found->second.get() == known) {
            socket = found->second;
        } else {
            // New to curl: a number curl reused leaves nothing of the old watch behind.
            if (found != m_sockets.end()) {
                close_watch(*found->second);
                m_sockets.erase(found);
            }
            socket = open_watch(fd);
            if (!socket)
                return -1; // curl fails the transfers that need this socket
            m_sockets.emplace(fd, socket);
            curl_multi_assign(m_multi, fd, socket.get());
        }
        socket->wanted = what & (CURL_POLL_IN | CURL_POLL_OUT);
        arm(socket);
        return 0;
    }

    std::shared_ptr<WatchedSocket> open_watch(curl_socket_t fd)
    {
        int const copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (copy < 0)
            return nullptr;
        auto socket = std::make_shared<WatchedSocket>(m_strand, fd);
        boost::system::error_code error;
        socket->descriptor.assign(copy, error);
        if (error) {
            ::close(copy);
            return nullptr;
        }
        return socket;
    }

    static void close_watch(WatchedSocket& socket)
    {
        socket.closed = true;
        boost::system::error_code ignored;
        // Closes the duplicate and cancels its waits (they see `closed` and do nothing).
        socket.descriptor.close(ignored);
    }

    // Waits for each direction curl wants that no wait covers yet. Asio's wait re-arms the
    // edge-triggered registration, so a socket already readable (curl left bytes unread)
    // completes at once instead of waiting for more to arrive.
    void arm(std::shared_ptr<WatchedSocket> const& socket)
    {
        if ((socket->wanted & CURL_POLL_IN) != 0 && !socket->reading) {
            socket->reading = true;
            socket->descriptor.async_wait(asio::posix::stream_descriptor::wait_read,
                asio::bind_executor(
                    m_strand, [self = shared_from_this(), socket](boost::system::error_code const& error) {
                        socket->reading = false;
                        self->on_ready(socket, CURL_POLL_IN, error);
                    }));
        }
        if ((socket->wanted & CURL_POLL_OUT) != 0 && !socket->writing) {
            socket->writing = true;
            socket->descriptor.async_wait(asio::posix::stream_descriptor::wait_write,
                asio::bind_executor(
                    m_strand, [self = shared_from_this(), socket](boost::system::error_code const& error) {
                        socket->writing = false;
                        self->on_ready(socket, CURL_POLL_OUT, error);
                    }));
        }
    }

    void on_ready(std::shared_ptr<WatchedSocket> const& socket, int direction, boost::system::error_code const& error)
    {
        if (socket->closed || m_multi == nullptr || error == asio::error::operation_aborted)
            return;
        if (error) {
            // Not re-armed: curl decides what becomes of the socket.
            socket_action(socket->fd, CURL_CSELECT_ERR);
            return;
        }
        // A wait curl stopped wanting meanwhile: dropped, armed again when curl asks.
        if ((socket->wanted & direction) == 0)
            return;
        socket_action(socket->fd, direction == CURL_POLL_IN ? CURL_CSELECT_IN : CURL_CSELECT_OUT);
        if (!socket->closed)
            arm(socket);
    }

    asio::any_io_executor const m_executor;
    Strand const m_strand;
    asio::steady_timer m_timer;
    HttpClientOptions const m_options;
    std::atomic<std::size_t> m_active { 0 };

    // On the strand only.
    CURLM* m_multi { nullptr };
    bool m_closed { false };
    std::uint64_t m_timer_generation { 0 };
    std::unordered_map<Transfer*, std::shared_ptr<Transfer>> m_transfers;
    std::unordered_map<curl_socket_t, std::shared_ptr<WatchedSocket>> m_sockets;
};

// async_initiate's initiation: the engine leaves the waiting frame as soon as the request is
// handed over, so a pending request never keeps the engine alive through its own caller.
struct PerformInitiation {
    std::shared_ptr<Engine> engine;

    template<typename Handler>
    void operator()(Handler&& handler, HttpRequest request)
    {
        auto const target = std::move(engine);
        target->submit(std::forward<Handler>(handler), std::move(request));
    }
};

// The client the callers hold. Dropping the last reference closes the engine: transfers under
// way fail as Aborted and the pool closes; the engine itself lives until its last handler ran.
class CurlHttpClient final : public HttpClient {
public:
    CurlHttpClient(asio::any_io_executor executor, HttpClientOptions options)
        : m_engine(std::make_shared<Engine>(std::move(executor), std::move(options)))
    {
    }

    ~CurlHttpClient() override { m_engine->close(); }

    CurlHttpClient(CurlHttpClient const&) = delete;
    CurlHttpClient& operator=(CurlHttpClient const&) = delete;

    // Not a coroutine itself (nor one of ours around async_initiate, which GCC 12 miscompiles
    // by releasing the moved-from engine twice): the returned operation holds the engine, not
    // this object, so it may be awaited after the client is gone (and then fails as Aborted).
    asio::awaitable<HttpResult> perform(HttpRequest request) override
    {
        return asio::async_initiate<asio::use_awaitable_t<> const, void(HttpResult)>(
            PerformInitiation { m_engine }, asio::use_awaitable, std::move(request));
    }

    std::size_t active_transfers() const override { return m_engine->active(); }

    void close() override { m_engine->close(); }

private:
    std::shared_ptr<Engine> m_engine;
};

} // namespace

std::shared_ptr<HttpClient> HttpClient::create(boost::asio::any_io_executor executor, HttpClientOptions options)
{
    detail::ensure_curl_global_init();
    return std::make_shared<CurlHttpClient>(std::move(executor), std::move(options));
}

} // namespace kovex::net
