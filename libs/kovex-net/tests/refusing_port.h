// A loopback port that refuses connections while the object lives. Its socket is bound, so no
// other test running at the same time can be given the port, but it never listens.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <cstdint>

namespace kovex::net::testing {

class RefusingPort {
public:
    RefusingPort()
        : m_socket(m_io)
    {
        namespace ip = boost::asio::ip;
        m_socket.open(ip::tcp::v4());
        m_socket.bind(ip::tcp::endpoint(ip::address_v4::loopback(), 0));
    }

    std::uint16_t port() const { return m_socket.local_endpoint().port(); }

private:
    boost::asio::io_context m_io;
    boost::asio::ip::tcp::socket m_socket;
};

} // namespace kovex::net::testing
