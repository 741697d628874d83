// A WebSocket server on a free loopback port that accepts every upgrade with chosen headers in
// its answer, then echoes what it reads. Its Beast coroutines stay in upgrade_server.cpp.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kovex::net::testing {

class UpgradeServer {
public:
    explicit UpgradeServer(std::vector<std::pair<std::string, std::string>> extra);
    ~UpgradeServer();
    UpgradeServer(UpgradeServer const&) = delete;
    UpgradeServer& operator=(UpgradeServer const&) = delete;

    std::string url() const;

private:
    struct Echo;
    std::unique_ptr<Echo> m_echo;
};

} // namespace kovex::net::testing
