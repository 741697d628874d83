// A loopback HTTP/1.1 proxy in front of the sandbox that loses chosen answers: every request is
// forwarded and its answer handed back, but a request `cut` picks is forwarded, its answer
// awaited (so the server has acted on it), and then the client's connection closes before any
// byte of that answer reaches it, as a kept-alive connection that dies at the wrong moment.
// Its coroutines and Boost.Beast code stay in cutting_proxy.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace kovex::net::testing {

class CuttingProxy {
public:
    using Cut = std::function<bool(std::string_view method, std::string_view target)>;

    CuttingProxy(std::uint16_t upstream, Cut cut);
    ~CuttingProxy();
    CuttingProxy(CuttingProxy const&) = delete;
    CuttingProxy& operator=(CuttingProxy const&) = delete;

    std::uint16_t port() const;
    // Answers lost so far.
    std::size_t cuts() const;

private:
    struct Relay;
    std::unique_ptr<Relay> m_relay;
};

} // namespace kovex::net::testing
