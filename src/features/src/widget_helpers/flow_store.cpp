// The order-flow store's references, intake, ring and sequence set.
#include <kovex/features/widget_helpers/flow_store.h>

#include <algorithm>

namespace kovex::features::flow {

namespace {

// Keeps recent trade prints for symbols that hold a reference. apply_flow_prints filters and sorts
// a batch, appends it to the symbol's FlowData and tells observers if something was stored.
// FlowData is a ring of parallel arrays sharing one position per print; its SeqSet, a hash table,
// holds the nonzero sequence numbers now in the ring so repeats are refused, and both must change
// together. A symbol must be acquired before its prints are accepted, and the last release
// discards its data.
std::size_t hash_seq(std::uint32_t seq)
{
    // Fibonacci hashing spreads consecutive numbers over the table.
    return static_cast<std::size_t>((static_cast<std::uint64_t>(seq) * 11400714819323198485ULL) >> 20);
}

} // namespace

// Returns the slot holding seq, or the free slot where it belongs. The mask needs a power-of-two
// size (1024, doubled by grow), and the probe ends only because a free slot exists.
std::size_t SeqSet::slot_of(std::uint32_t seq) const
{
    auto const mask = m_slots.size() - 1;
    auto slot = hash_seq(seq) & mask;
    while (m_slots[slot] != 0 && m_slots[slot] != seq)
        slot = (slot + 1) & mask;
    return slot;
}

bool SeqSet::contains(std::uint32_t seq) const
{
    // 0 marks a free slot, so it can never be a member.
    return seq != 0 && !m_slots.empty() && m_slots[slot_of(seq)] == seq;
}

void SeqSet::grow()
{
    auto old = std::move(m_slots);
    m_slots.assign(old.empty() ? 1024 : old.size() * 2, 0);
    // insert counts each member again.
    m_size = 0;
    for (auto const seq : old)
        if (seq != 0)
            insert(seq);
}

void SeqSet::insert(std::uint32_t seq)
{
    if (seq == 0)
        return;
    // Keeps the table at most half full: with 1024 slots, the 513th member triggers growth. This
    // comes before slot_of because growing moves every slot.
    if (m_slots.empty() || (m_size + 1) * 2 > m_slots.size())
        grow();
    auto const slot = slot_of(seq);
    if (m_slots[slot] == seq)
        return;
    m_slots[slot] = seq;
    ++m_size;
}

void SeqSet::erase(std::uint32_t seq)
{
    if (!contains(seq))
        return;
    auto const mask = m_slots.size() - 1;
    auto hole = slot_of(seq);
    // Clearing alone would cut the probe run and hide members stored beyond the hole.
    m_slots[hole] = 0;
    --m_size;
    // Pull later members of the probe run back over the hole.
    for (auto next = (hole + 1) & mask; m_slots[next] != 0; next = (next + 1) & mask) {
        auto const home = hash_seq(m_slots[next]) & mask;
        // A member may move back unless its home lies after the hole, up to its own slot. With
        // hole 5 and next 7, home 5 moves and home 6 stays. The second form covers a run that
        // wraps past the table's end.
        bool const reachable = hole <= next ? (home <= hole || home > next) : (home <= hole && home > next);
        if (reachable) {
            m_slots[hole] = m_slots[next];
            m_slots[next] = 0;
            hole = next;
        }
    }
}

bool FlowData::append(net::TradePrint const& print, std::size_t capacity)
{
    // Prints numbered 0 skip the duplicate test. A number whose print has left the ring is
    // accepted again.
    if (print.seq != 0 && m_seen.contains(print.seq))
        return false;
    if (m_count == m_times.size() && m_count < capacity) {
        // Grow the ring, keeping its order from the oldest.
        auto const grown = std::min(capacity, std::max<std::size_t>(1024, m_times.size() * 2));
        std::vector<std::int64_t> times(grown);
        std::vector<double> prices(grown);
        std::vector<std::uint32_t> sizes(grown);
        std::vector<std::uint32_t> seqs(grown);
        std::vector<std::int8_t> sides(grown);
        // Copies in age order through the old head, so it must finish before the arrays are
        // replaced and the head is reset.
        for (std::size_t i = 0; i < m_count; ++i) {
            auto const p = physical(i);
            times[i] = m_times[p];
            prices[i] = m_prices[p];
            sizes[i] = m_sizes[p];
            seqs[i] = m_seqs[p];
            sides[i] = m_sides[p];
        }
        m_times = std::move(times);
        m_prices = std::move(prices);
        m_sizes = std::move(sizes);
        m_seqs = std::move(seqs);
        m_sides = std::move(sides);
        m_head = 0;
    }
    // After growth there is room, so this holds only once the ring has reached its capacity.
    if (m_count == m_times.size()) {
        // Full: the oldest leaves.
        m_seen.erase(m_seqs[m_head]);
        m_head = (m_head + 1) % m_times.size();
        --m_count;
        ++m_dropped;
    }
    // Taken after any removal, since that changes both head and count; it is the position just
    // past the newest print.
    auto const p = physical(m_count);
    m_times[p] = print.trade_time;
    m_prices[p] = print.price;
    m_sizes[p] = print.size;
    m_seqs[p] = print.seq;
    m_sides[p] = print.side;
    ++m_count;
    m_seen.insert(print.seq);
    return true;
}

// The index counts from the oldest print and must be below the stored count.
core::FlowPrint FlowData::at(std::size_t index) const
{
    auto const p = physical(index);
    return { static_cast<std::int64_t>(m_seqs[p]), m_times[p], m_prices[p], static_cast<double>(m_sizes[p]),
        m_sides[p] };
}

// Counts allocated capacity, not just the prints in use.
std::size_t FlowData::memory_bytes() const
{
    return m_times.capacity() * sizeof(std::int64_t) + m_prices.capacity() * sizeof(double)
        + m_sizes.capacity() * sizeof(std::uint32_t) + m_seqs.capacity() * sizeof(std::uint32_t)
        + m_sides.capacity() * sizeof(std::int8_t) + m_seen.memory_bytes();
}

std::uint64_t FlowStore::acquire_flow_symbol(std::string const& symbol)
{
    return ++m_refs[symbol];
}

void FlowStore::release_flow_symbol(std::string const& symbol)
{
    auto const found = m_refs.find(symbol);
    if (found == m_refs.end())
        return;
    // Erasing at zero keeps the count from running below it, since a further release finds no
    // entry and returns.
    if (--found->second == 0) {
        m_refs.erase(found);
        m_flows.erase(symbol);
    }
}

bool FlowStore::apply_flow_prints(std::string const& symbol, std::vector<net::TradePrint> prints)
{
    if (m_refs.empty() || !m_refs.contains(symbol))
        return false;
    // A print without a size or a time is no trade to draw.
    std::erase_if(prints, [](net::TradePrint const& print) { return print.size == 0 || print.trade_time <= 0; });
    auto& data = m_flows[symbol];
    // Orders this batch alone; prints already in the ring are not moved, so a late batch lands
    // behind newer ones.
    std::stable_sort(prints.begin(), prints.end(), [](auto const& a, auto const& b) {
        return a.trade_time != b.trade_time ? a.trade_time < b.trade_time : a.seq < b.seq;
    });
    bool appended = false;
    // append runs for every print; a short-circuiting "or" would stop storing after the first
    // success.
    for (auto const& print : prints)
        appended |= data.append(print);
    // Observers run once per batch, and not at all when every print was a repeat.
    if (appended)
        for (auto const& observer : m_observers)
            observer();
    return appended;
}

// Null until a batch for a referenced symbol has arrived. The last release destroys the data, so
// the pointer must not be kept beyond it.
FlowData const* FlowStore::flow(std::string const& symbol) const
{
    auto const found = m_flows.find(symbol);
    return found == m_flows.end() ? nullptr : &found->second;
}

// A global that is missing, empty or holds another store type is replaced with a new store, which
// later calls then share.
std::shared_ptr<FlowStore> program_flow_store(gui::App& app)
{
    if (auto* global = app.try_global<app::FlowStoreGlobal>(); global && global->store)
        if (auto store = std::dynamic_pointer_cast<FlowStore>(global->store))
            return store;
    auto store = std::make_shared<FlowStore>();
    app.set_global(app::FlowStoreGlobal { store });
    return store;
}

} // namespace kovex::features::flow
