// A connection to the sandbox that writes the bytes a test gives it as they are, for requests
// no HTTP client would send (two Host fields, a head that never ends).
#pragma once

#include "running.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <cstdint>
#include <string>

namespace kovex::sandbox {

struct RawConnection {
    explicit RawConnection(std::uint16_t port)
        : stream(io)
    {
        stream.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::address_v4::loopback(), port));
    }
    void send(std::string const& bytes) { boost::asio::write(stream, boost::asio::buffer(bytes)); }
    // The next answer: its status and body.
    Answer answer()
    {
        http::response_parser<http::string_body> parser;
        http::read(stream, buffer, parser);
        return { static_cast<int>(parser.get().result_int()), parser.get().body() };
    }
    // Whether the sandbox closes the connection, sending nothing more, within `wait` (a test
    // that finds it open does not hang on it).
    bool closed(std::chrono::seconds wait = std::chrono::seconds(10))
    {
        char byte = 0;
        boost::beast::error_code error;
        stream.expires_after(wait);
        stream.async_read_some(
            boost::asio::buffer(&byte, 1), [&](boost::beast::error_code read, std::size_t) { error = read; });
        io.restart();
        io.run();
        return error == boost::asio::error::eof;
    }

    boost::asio::io_context io;
    boost::beast::tcp_stream stream;
    boost::beast::flat_buffer buffer;
};

} // namespace kovex::sandbox
