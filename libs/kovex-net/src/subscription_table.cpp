// The market socket's subscription table and the channel changes of each command.
#include <kovex/net/subscription_table.h>

namespace kovex::net {

namespace {

// The three flags name the kinds to switch on, not all the kinds held. Quotes bring two channels
// and a snapshot request, and trades also mark the tape as added.
ChannelChange added_change(std::string const& symbol, bool quotes, bool book, bool trades)
{
    ChannelChange change { symbol, 0, tape::unchanged, 0 };
    if (quotes) {
        change.wants_snapshot = 1;
        change.channels |= channel::quotes | channel::quotes_2;
    }
    if (book)
        change.channels |= channel::book;
    if (trades) {
        change.tape = tape::added;
        change.channels |= channel::trades;
    }
    return change;
}

void add_entry(MarketSubscriptionTable& table, SubscriptionEntry const& entry, std::vector<ChannelChange>& changes)
{
    // A new symbol starts from a blank entry. One already held keeps the is_option it was first
    // added with.
    auto [found, inserted] = table.try_emplace(entry.symbol, SubscriptionEntry { entry.symbol, entry.is_option });
    auto& held = found->second;
    // Only kinds not yet held count. With quotes held, adding quotes and trades reports trades
    // alone, so no second snapshot is asked for; a repeated entry reports nothing.
    bool const quotes = entry.quotes && !held.quotes;
    bool const book = entry.book && !held.book;
    bool const trades = entry.trades && !held.trades;
    if (!quotes && !book && !trades)
        return;
    held.quotes |= entry.quotes;
    held.book |= entry.book;
    held.trades |= entry.trades;
    changes.push_back(added_change(held.symbol, quotes, book, trades));
}

void remove_entry(MarketSubscriptionTable& table, SubscriptionEntry const& entry, std::vector<ChannelChange>& changes)
{
    auto found = table.find(entry.symbol);
    if (found == table.end())
        return;
    auto& held = found->second;
    bool const quotes = entry.quotes && held.quotes;
    bool const book = entry.book && held.book;
    bool const trades = entry.trades && held.trades;
    if (!quotes && !book && !trades)
        return;
    if (quotes)
        held.quotes = 0;
    if (book)
        held.book = 0;
    if (trades)
        held.trades = 0;
    // The change is built while `held` still refers to a live entry, as the erase below ends that.
    ChannelChange change { held.symbol, 0, trades ? tape::removed : tape::unchanged, 0 };
    if (quotes)
        change.channels |= channel::quotes;
    if (book)
        change.channels |= channel::book;
    if (trades)
        change.channels |= channel::trades;
    // This channel goes only when neither quotes nor trades remain. Removing quotes while trades
    // are held leaves it open, and the later removal of trades then takes it out.
    if ((quotes || trades) && !held.quotes && !held.trades)
        change.channels |= channel::quotes_2;
    if (!held.quotes && !held.book && !held.trades)
        table.erase(found);
    changes.push_back(std::move(change));
}

} // namespace

std::vector<ChannelChange> apply_subscription_delta(
    MarketSubscriptionTable& table, std::vector<SubscriptionEntry> const& entries, bool add)
{
    std::vector<ChannelChange> changes;
    if (!add && table.empty())
        return changes;
    for (auto const& entry : entries) {
        if (add)
            add_entry(table, entry, changes);
        else
            remove_entry(table, entry, changes);
    }
    return changes;
}

// Every held kind is reported as if newly added, so held quotes ask for a snapshot again and held
// trades mark the tape as added.
std::vector<ChannelChange> resubscribe_all(MarketSubscriptionTable const& table)
{
    std::vector<ChannelChange> changes;
    changes.reserve(table.size());
    for (auto const& [symbol, held] : table) {
        // An entry with no kind set has no channel to ask for.
        if (held.quotes || held.book || held.trades)
            changes.push_back(added_change(symbol, held.quotes != 0, held.book != 0, held.trades != 0));
    }
    return changes;
}

// The table is left as it is. Only kinds both asked for and held are reported, in the form of an
// addition, so renewed quotes request a fresh snapshot. A symbol listed twice is reported twice.
std::vector<ChannelChange> renewed_subscriptions(
    MarketSubscriptionTable const& table, std::vector<SubscriptionEntry> const& entries)
{
    std::vector<ChannelChange> changes;
    for (auto const& entry : entries) {
        auto const found = table.find(entry.symbol);
        if (found == table.end())
            continue;
        auto const& held = found->second;
        bool const quotes = entry.quotes && held.quotes;
        bool const book = entry.book && held.book;
        bool const trades = entry.trades && held.trades;
        if (quotes || book || trades)
            changes.push_back(added_change(held.symbol, quotes, book, trades));
    }
    return changes;
}

} // namespace kovex::net
