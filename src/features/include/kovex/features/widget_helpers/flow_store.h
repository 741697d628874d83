// The order-flow store: per referenced symbol, the newest 400,000 trade prints that the charts'
// tick studies draw, without repeats by sequence number. Prints are kept column by column in a
// ring (25 bytes a print) and the sequence numbers in an open-addressed set, so a full symbol
// stays near 14 MB.
#pragma once

#include <kovex/app/state/app_views.h>
#include <kovex/app/stores/dom_store.h>
#include <kovex/core/market/flow_prints.h>

#include <gui/app.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace kovex::features::flow {

inline constexpr std::size_t flow_capacity = 400'000;

// Sequence numbers other than 0, with linear probing and backward-shift removal.
class SeqSet {
public:
    bool contains(std::uint32_t seq) const;
    void insert(std::uint32_t seq);
    void erase(std::uint32_t seq);
    std::size_t size() const { return m_size; }
    std::size_t memory_bytes() const { return m_slots.capacity() * sizeof(std::uint32_t); }

private:
    std::size_t slot_of(std::uint32_t seq) const;
    void grow();

    std::vector<std::uint32_t> m_slots; // 0: empty
    std::size_t m_size { 0 };
};

// One symbol's prints, oldest first.
class FlowData {
public:
    std::size_t size() const { return m_count; }
    std::uint64_t dropped() const { return m_dropped; }
    // Appends unless the sequence number is known; drops the oldest past the capacity.
    bool append(net::TradePrint const& print, std::size_t capacity = flow_capacity);
    core::FlowPrint at(std::size_t index) const; // 0 is the oldest
    std::size_t memory_bytes() const;

private:
    std::size_t physical(std::size_t index) const { return (m_head + index) % m_times.size(); }

    std::vector<std::int64_t> m_times;
    std::vector<double> m_prices;
    std::vector<std::uint32_t> m_sizes;
    std::vector<std::uint32_t> m_seqs;
    std::vector<std::int8_t> m_sides;
    std::size_t m_head { 0 };
    std::size_t m_count { 0 };
    std::uint64_t m_dropped { 0 };
    SeqSet m_seen;
};

class FlowStore final : public app::FlowStorePort {
public:
    // The symbol's reference count after taking one.
    std::uint64_t acquire_flow_symbol(std::string const& symbol);
    // At zero the symbol's data goes.
    void release_flow_symbol(std::string const& symbol);

    // The dispatcher's intake of one batch; whether a print was appended (observers then hear
    // once).
    bool apply_flow_prints(std::string const& symbol, std::vector<net::TradePrint> prints);
    void add_flow_prints(gui::App&, std::string const& symbol, std::vector<net::TradePrint> const& prints) override
    {
        apply_flow_prints(symbol, prints);
    }

    FlowData const* flow(std::string const& symbol) const;
    void observe(std::function<void()> observer) { m_observers.push_back(std::move(observer)); }

private:
    std::unordered_map<std::string, std::uint64_t> m_refs;
    std::unordered_map<std::string, FlowData> m_flows;
    std::vector<std::function<void()>> m_observers;
};

// The program's order-flow store, which the event dispatcher feeds and the charts read: made and
// registered on first use (the main view makes it when it starts), the same one after that.
std::shared_ptr<FlowStore> program_flow_store(gui::App& app);

} // namespace kovex::features::flow
