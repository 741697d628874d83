// The news subscription state of the account socket and the news frames it makes due.
#include <kovex/net/news_subscriptions.h>

#include <kovex/core/overloaded.h>
#include <kovex/core/text.h>
#include <kovex/net/account_frames.h>

#include <algorithm>
#include <iterator>
#include <utility>
#include <variant>

namespace kovex::net {

namespace {

// Keeps the symbols and stories that are wanted apart from those already asked for, and turns the
// gap into frames. apply_news_command only records wishes; build_news_frames sends the difference
// and moves each pending story key to requested. A reset or a refusal empties the subscribed set,
// so the next build subscribes to every wanted symbol again.
void append_unique(std::vector<core::NewsKey>& keys, core::NewsKey key)
{
    if (std::ranges::find(keys, key) == keys.end())
        keys.push_back(key);
}

std::vector<std::string> difference(std::set<std::string> const& from, std::set<std::string> const& without)
{
    std::vector<std::string> out;
    std::ranges::set_difference(from, without, std::back_inserter(out));
    return out;
}

} // namespace

void apply_news_command(NewsSubscriptionState& state, NewsCommand const& command)
{
    std::visit(core::Overloaded {
                   [&](news_command::SetSymbols const& set) {
                       // The new list replaces the old one whole. Symbols are trimmed and
                       // upper-cased, so " abc" and "ABC" become one entry, and blank ones are
                       // dropped.
                       state.wanted.clear();
                       for (auto const& symbol : set.symbols) {
                           auto cleaned = core::ascii_upper(core::trim(symbol));
                           if (!cleaned.empty())
                               state.wanted.insert(std::move(cleaned));
                       }
                   },
                   [&](news_command::FetchArticle const& fetch) { append_unique(state.pending, fetch.key); },
               },
        command);
}

void reset_news_subscriptions(NewsSubscriptionState& state)
{
    state.subscribed.clear();
    // Stories asked for and not yet forgotten return to pending, so the next build asks for them
    // again.
    for (auto const key : state.requested)
        append_unique(state.pending, key);
    state.requested.clear();
}

void news_subscription_refused(NewsSubscriptionState& state)
{
    // Only the symbols are sent again after a refusal; the requested stories stay as they are.
    state.subscribed.clear();
}

std::vector<std::string> build_news_frames(NewsSubscriptionState& state)
{
    std::vector<std::string> frames;
    if (auto added = difference(state.wanted, state.subscribed); !added.empty())
        frames.push_back(news_subscription_frame("subscribe", added));
    if (auto removed = difference(state.subscribed, state.wanted); !removed.empty())
        frames.push_back(news_subscription_frame("unsubscribe", removed));
    // Set only after both differences are taken: with wanted {A, B} and subscribed {B, C}, A is
    // subscribed, C is unsubscribed and B needs no frame.
    state.subscribed = state.wanted;
    for (auto const key : std::exchange(state.pending, {})) {
        frames.push_back(news_story_frame(key));
        append_unique(state.requested, key);
    }
    return frames;
}

void forget_news_request(NewsSubscriptionState& state, std::int64_t id)
{
    // Matches on the id alone, whatever the key's kind.
    std::erase_if(state.requested, [id](core::NewsKey const& key) { return key.id == id; });
}

} // namespace kovex::net
