// The per-thread busy labels of chart trading.
#include <kovex/features/chart_trading/busy_labels.h>

#include <kovex/core/text.h>

#include <atomic>
#include <map>
#include <utility>

namespace kovex::features::chart_trading {

namespace {

// The owner is kept beside the text so that drop_busy_labels_of can remove one chart's labels
// without knowing their symbols.
struct BusyLabel {
    std::uint64_t owner { 0 };
    std::string label;
};

// Each thread gets its own map, built on its first call, so no lock is needed; a label set on one
// thread is not visible on another.
std::map<std::string, BusyLabel, std::less<>>& labels()
{
    thread_local std::map<std::string, BusyLabel, std::less<>> map;
    return map;
}

} // namespace

std::optional<std::string> symbol_busy_label(std::string_view symbol)
{
    auto const found = labels().find(core::ascii_upper(symbol));
    if (found == labels().end())
        return std::nullopt;
    return found->second.label;
}

// Symbols are upper-cased here and in the lookups, so "abc" and "ABC" share an entry. A new label
// replaces the old one, whoever owned it.
void set_symbol_busy_label(std::string_view symbol, std::uint64_t owner, std::string label)
{
    labels()[core::ascii_upper(symbol)] = BusyLabel { owner, std::move(label) };
}

std::optional<std::string> take_symbol_busy_label(std::string_view symbol)
{
    auto found = labels().find(core::ascii_upper(symbol));
    if (found == labels().end())
        return std::nullopt;
    // The text is moved out before the erase, which destroys the entry.
    auto label = std::move(found->second.label);
    labels().erase(found);
    return label;
}

// Reaches only the calling thread's labels. An entry since overwritten by another owner stays.
void drop_busy_labels_of(std::uint64_t owner)
{
    std::erase_if(labels(), [&](auto const& entry) { return entry.second.owner == owner; });
}

// Unlike the labels, the counter is shared by all threads, so ids do not clash between them. The
// first id is 1, which leaves 0 to a BusyLabel without an owner.
std::uint64_t next_chart_owner_id()
{
    static std::atomic<std::uint64_t> counter { 0 };
    return counter.fetch_add(1) + 1;
}

} // namespace kovex::features::chart_trading
