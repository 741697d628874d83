// The live connections of a socket endpoint: kept weakly, so that a closed connection goes
// by itself; the list forgets the gone ones when another joins.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace kovex::sandbox {

template<typename Connection>
class ConnectionList {
public:
    void add(std::shared_ptr<Connection> const& connection)
    {
        std::erase_if(m_connections, [](auto const& weak) { return weak.expired(); });
        m_connections.push_back(connection);
    }

    std::size_t count() const
    {
        return static_cast<std::size_t>(std::count_if(
            m_connections.begin(), m_connections.end(), [](auto const& weak) { return !weak.expired(); }));
    }

    auto begin() const { return m_connections.begin(); }
    auto end() const { return m_connections.end(); }

private:
    std::vector<std::weak_ptr<Connection>> m_connections;
};

} // namespace kovex::sandbox
