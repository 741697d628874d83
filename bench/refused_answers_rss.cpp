// Resident memory of the HTTP client across hostile answers it refuses: a 200 MB chunked answer
// and a gzip bomb, each stopped at the 16 MiB cap, one after the other from a loopback server.
// Prints the resident size before, after each answer and at the end; memory the refused answers
// took should be handed back, not kept for the life of the process.
//
//     build/bench/kovex-refused-answers-rss [answers]
#include <kovex/net/http_client.h>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/asio/write.hpp>

#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
// Operations finish with a tuple that starts with the error code, so a peer that hangs up ends a
// coroutine through co_return, not an exception.
constexpr auto as_result = asio::as_tuple(asio::use_awaitable);

// Takes the second field of statm, the resident pages: 25,600 pages of 4,096 bytes give 100 MiB.
// When the file can't be read the count stays 0, and so does the result.
double resident_mib()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A gzip member that inflates to `size` zero bytes.
std::string gzip_of_zeros(std::size_t size)
{
    z_stream stream {};
    // 15 is the largest window; the 16 added to it asks for a gzip header and trailer in place of
    // zlib's, to match the Content-Encoding that serve() sends.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    std::string const zeros(1 << 20, '\0');
    std::string out;
    std::vector<unsigned char> buffer(1 << 16);
    // The same 1 MiB of zeros is fed over and over, 1,024 times for a gigabyte, so the input is
    // never held whole.
    for (std::size_t left = size; left > 0 || stream.avail_in > 0;) {
        if (stream.avail_in == 0 && left > 0) {
            auto const piece = std::min(left, zeros.size());
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
            stream.avail_in = static_cast<uInt>(piece);
            left -= piece;
        }
        // A full output buffer means deflate may have more to give, so it runs again until it
        // leaves room. The last piece brings `left` to 0 and goes in with Z_FINISH, so this loop
        // also drains the gzip trailer.
        do {
            stream.next_out = buffer.data();
            stream.avail_out = static_cast<uInt>(buffer.size());
            deflate(&stream, left == 0 ? Z_FINISH : Z_NO_FLUSH);
            out.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
}

// Answers /chunked with up to 200 MB of chunks and /bomb with a gzip member of a gigabyte.
class HostileServer {
public:
    // Port 0 lets the system pick a free port, which port() reads back. accept() is spawned before
    // the thread starts, because run() returns at once when it has no work.
    HostileServer()
        : m_bomb(gzip_of_zeros(std::size_t { 1 } << 30))
        , m_acceptor(m_io, tcp::endpoint(asio::ip::address_v4::loopback(), 0))
    {
        asio::co_spawn(m_io, accept(), asio::detached);
        m_thread = std::thread([this] { m_io.run(); });
    }
    // Without the stop, run() would keep waiting for connections and the join would not return.
    // Coroutines still suspended are destroyed with m_io; m_bomb is declared before it and so
    // outlives them.
    ~HostileServer()
    {
        m_io.stop();
        m_thread.join();
    }
    HostileServer(HostileServer const&) = delete;
    HostileServer& operator=(HostileServer const&) = delete;

    std::uint16_t port() const { return m_acceptor.local_endpoint().port(); }

private:
    asio::awaitable<void> accept()
    {
        for (;;) {
            auto [error, socket] = co_await m_acceptor.async_accept(as_result);
            if (error)
                co_return;
            asio::co_spawn(m_io, serve(std::move(socket)), asio::detached);
        }
    }

    asio::awaitable<void> serve(tcp::socket socket)
    {
        // One connection can carry several requests; it closes when a read or a write fails, as
        // when the client drops it partway through an answer.
        for (;;) {
            std::string request;
            auto [read_error, read]
                = co_await asio::async_read_until(socket, asio::dynamic_buffer(request), "\r\n\r\n", as_result);
            if (read_error)
                co_return;
            if (request.starts_with("GET /bomb")) {
                std::string const head
                    = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Encoding: gzip\r\n"
                      "Content-Length: "
                    + std::to_string(m_bomb.size()) + "\r\n\r\n";
                // The joined string is a temporary, but it lives until the whole co_await
                // expression ends, so the buffer stays valid during the write.
                auto [error, written] = co_await asio::async_write(socket, asio::buffer(head + m_bomb), as_result);
                if (error)
                    co_return;
                continue;
            }
            std::string const head
                = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
            if (auto [error, written] = co_await asio::async_write(socket, asio::buffer(head), as_result); error)
                co_return;
            // Chunk sizes are written in hexadecimal: 10000 is 65,536 bytes, so the loop below
            // sends 3,200 chunks.
            std::string const chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
            for (std::size_t sent = 0; sent < 200u << 20; sent += 0x10000) {
                if (auto [error, written] = co_await asio::async_write(socket, asio::buffer(chunk), as_result); error)
                    co_return;
            }
            if (auto [error, written] = co_await asio::async_write(socket, asio::buffer("0\r\n\r\n", 5), as_result);
                error)
                co_return;
        }
    }

    std::string m_bomb;
    asio::io_context m_io;
    tcp::acceptor m_acceptor;
    std::thread m_thread;
};

} // namespace

int main(int argc, char** argv)
{
    // The default of 17 gives nine chunked answers and eight bombs, since even turns ask for
    // /chunked.
    int const answers = argc > 1 ? std::atoi(argv[1]) : 17;
    HostileServer server;
    asio::io_context io;
    auto work = asio::make_work_guard(io);
    // Four workers, as the network service runs.
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i)
        workers.emplace_back([&] { io.run(); });
    auto client = kovex::net::HttpClient::create(io.get_executor());

    // The server runs in this same process, so its compressed bomb is already part of this figure.
    std::printf("before: %.1f MiB resident\n", resident_mib());
    for (int i = 0; i < answers; ++i) {
        kovex::net::HttpRequest request;
        char const* path = i % 2 == 0 ? "/chunked" : "/bomb";
        request.url = "http://127.0.0.1:" + std::to_string(server.port()) + path;
        // get() blocks until the answer is settled, so requests never overlap and each printed
        // size follows exactly one more answer.
        auto result
            = asio::co_spawn(asio::make_strand(io), client->perform(std::move(request)), asio::use_future).get();
        std::printf("answer %2d %-8s %-9s %.1f MiB resident\n", i + 1, path,
            result ? "kept" : (result.error().kind == kovex::net::HttpFailureKind::TooLarge ? "refused" : "failed"),
            resident_mib());
    }
    client.reset();
    // The guard kept run() from returning between requests; the workers can be joined only once it
    // is gone.
    work.reset();
    for (auto& worker : workers)
        worker.join();
    std::printf("after: %.1f MiB resident\n", resident_mib());
    return 0;
}
