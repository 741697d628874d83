// Files served over HTTP on a free loopback port, to any origin, with the paths asked for. Its
// coroutines stay in fixture_server.cpp.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kovex::features::tv {

class FixtureServer {
public:
    struct File {
        std::string type;
        std::string body;
    };

    explicit FixtureServer(std::map<std::string, File> files);
    ~FixtureServer();
    FixtureServer(FixtureServer const&) = delete;
    FixtureServer& operator=(FixtureServer const&) = delete;

    std::string url(std::string const& path) const;
    std::vector<std::string> asked() const;

private:
    struct Serve;
    std::unique_ptr<Serve> m_serve;
};

} // namespace kovex::features::tv
