// The subscription registry: the union of the subscribers' wishes, the commands its changes
// send, the released-symbol list and the life of a subscriber.
#include <kovex/net/subscriptions.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <utility>

namespace kovex::net {

// Kept outside the unnamed namespace below, where the argument-dependent lookup by which
// GoogleTest finds PrintTo would not reach it. An entry for AAPL with quotes, book and is_option
// set prints as AAPL[qb option].
void PrintTo(SubscriptionEntry const& entry, std::ostream* out)
{
    *out << entry.symbol << '[' << (entry.quotes ? "q" : "") << (entry.book ? "b" : "") << (entry.trades ? "t" : "")
         << (entry.is_option ? " option" : "") << ']';
}

namespace {

// The kinds as letters: "q" quotes, "b" book, "t" trades.
SubscriptionEntry want(std::string symbol, std::string_view kinds, std::uint8_t is_option = 0)
{
    // Letters may come in any order, others have no effect, and an empty string wants nothing:
    // "qt" gives quotes 1, book 0, trades 1.
    auto const has = [&](char kind) { return static_cast<std::uint8_t>(kinds.find(kind) != kinds.npos); };
    return { std::move(symbol), is_option, has('q'), has('b'), has('t') };
}

using Entries = std::vector<SubscriptionEntry>;

// One subscription command; its entries sorted by symbol, since the registry leaves their
// order to its maps.
struct Sent {
    std::string_view command;
    Entries entries;
    bool operator==(Sent const&) const = default;
    friend void PrintTo(Sent const& sent, std::ostream* out)
    {
        *out << sent.command << ' ' << ::testing::PrintToString(sent.entries);
    }
};

// Recorded and expected commands both pass through here, so they compare equal whatever order the
// registry's maps gave. The sort is not stable, so a symbol listed twice in one command would have
// no dependable order.
Sent sent(std::string_view command, Entries entries)
{
    std::ranges::sort(entries, {}, &SubscriptionEntry::symbol);
    return { command, std::move(entries) };
}
Sent release(Entries entries)
{
    return sent("SubscriptionRelease", std::move(entries));
}
Sent delta(Entries entries)
{
    return sent("SubscriptionDelta", std::move(entries));
}
Sent renew(Entries entries)
{
    return sent("SubscriptionRenew", std::move(entries));
}

using Sends = std::vector<Sent>;

// A registry whose commands are kept for the test to take.
struct Recorder {
    // Declared before the registry so that it is destroyed after it: the callback appends here
    // through `this`. For the same reason a Recorder must stay where it was built, since a copy
    // would leave the callback writing to the old one.
    Sends sends;
    std::shared_ptr<SubscriptionRegistry> registry = subscription_registry_new([this](NetCommand command) {
        if (auto const* added = std::get_if<command::SubscriptionDelta>(&command))
            sends.push_back(delta(added->entries));
        else if (auto const* released = std::get_if<command::SubscriptionRelease>(&command))
            sends.push_back(release(released->entries));
        else if (auto const* renewed = std::get_if<command::SubscriptionRenew>(&command))
            sends.push_back(renew(renewed->entries));
        else
            ADD_FAILURE() << "unexpected " << command_name(command);
    });

    SubscriptionHandle subscriber() { return subscription_handle_new(registry); }
    // Empties the record, so each check sees only the commands sent since the take before it.
    Sends take() { return std::exchange(sends, {}); }
    Entries take_dirty() { return take_dirty_symbols(*registry); }
};

TEST(SubscriptionUnion, ASharedSymbolIsReleasedByItsLastSubscriberOnly)
{
    Recorder r;
    auto const first = r.subscriber();
    auto const second = r.subscriber();
    subscription_add(first, { want("AAPL", "q") });
    subscription_add(second, { want("AAPL", "q") });
    EXPECT_EQ(r.take(), Sends { delta({ want("AAPL", "q") }) });

    subscription_remove(first, { want("AAPL", "q") });
    EXPECT_EQ(r.take(), Sends {});
    EXPECT_EQ(r.take_dirty(), Entries {});

    // Asks to remove more than was wanted; only quotes were in the union, so only quotes are
    // released.
    subscription_remove(second, { want("AAPL", "qbt") });
    EXPECT_EQ(r.take(), Sends { release({ want("AAPL", "q") }) });
    EXPECT_EQ(r.take_dirty(), Entries { want("AAPL", "q") });
    EXPECT_EQ(r.take_dirty(), Entries {});
}

TEST(TakeDirtySymbols, KeepsOnlyKindsStillReleasedInReleaseOrder)
{
    Recorder r;
    auto const view = r.subscriber();
    subscription_add(view, { want("AAPL", "qb"), want("MSFT", "q") });
    subscription_remove(view, { want("AAPL", "qb"), want("MSFT", "q") });
    // Quotes come back for both symbols. AAPL's released "qb" shrinks to "b", and MSFT, with no
    // released kind left, drops out altogether.
    subscription_add(view, { want("AAPL", "q"), want("MSFT", "q") });
    EXPECT_EQ(r.take_dirty(), Entries { want("AAPL", "b") });

    // Quotes and trades are released by two separate removals, so AAPL appears twice, in the order
    // of release, instead of once as "qt". Book is absent because the earlier take handed it out.
    subscription_remove(view, { want("AAPL", "q") });
    subscription_add(view, { want("AAPL", "t") });
    subscription_remove(view, { want("AAPL", "t") });
    EXPECT_EQ(r.take_dirty(), (Entries { want("AAPL", "q"), want("AAPL", "t") }));
}

TEST(SubscriptionReplace, SendsOnlyTheKindsThatChanged)
{
    // `before` is put in place first, then `after`; `expected` holds the commands of the second
    // step alone, in sending order.
    struct Case {
        std::string_view name;
        Entries before;
        Entries after;
        Sends expected;
    };
    // For example, "qb" replaced by "qt" leaves q untouched, releases b, then adds t. The array
    // size must equal the number of cases, since a larger one would be filled up with empty cases.
    for (auto const& [name, before, after, expected] : std::array<Case, 6> { {
             { "same symbols in another order", { want("AAPL", "q"), want("MSFT", "b") },
                 { want("MSFT", "b"), want("AAPL", "q") }, {} },
             { "only is_option changed", { want("AAPL", "q", 0) }, { want("AAPL", "q", 1) }, {} },
             { "a symbol wanting nothing", { want("AAPL", "q") }, { want("AAPL", "q"), want("MSFT", "") }, {} },
             { "repeated symbol: kinds OR-ed, last is_option", {}, { want("AAPL", "q", 1), want("AAPL", "t", 0) },
                 { delta({ want("AAPL", "qt", 0) }) } },
             { "book dropped, trades added: removals first", { want("AAPL", "qb") }, { want("AAPL", "qt") },
                 { release({ want("AAPL", "b") }), delta({ want("AAPL", "t") }) } },
             { "emptied", { want("AAPL", "q"), want("MSFT", "t", 1) }, {},
                 { release({ want("AAPL", "q"), want("MSFT", "t", 1) }) } },
         } }) {
        Recorder r;
        auto const view = r.subscriber();
        subscription_replace(view, before);
        r.take();
        subscription_replace(view, after);
        EXPECT_EQ(r.take(), expected) << name;
    }
}

TEST(SubscriptionReplace, AChangedIsOptionIsAnnouncedWithoutACommand)
{
    Recorder r;
    auto const view = r.subscriber();
    subscription_replace(view, { want("AAPL", "q", 0) });
    r.take();
    // Quotes stay wanted, so no kind enters or leaves the union, and only is_option differs.
    subscription_replace(view, { want("AAPL", "q", 1) });
    EXPECT_EQ(r.take(), Sends {});
    // The release carries the announced is_option, so it shows that the change was flushed.
    subscription_replace(view, {});
    EXPECT_EQ(r.take(), Sends { release({ want("AAPL", "q", 1) }) });
}

TEST(SubscriptionAdd, AnnouncesOnlyTheNewlyWantedKinds)
{
    Recorder r;
    auto const view = r.subscriber();
    subscription_add(view, { want("AAPL", "q") });
    EXPECT_EQ(r.take(), Sends { delta({ want("AAPL", "q") }) });
    subscription_add(view, { want("AAPL", "t") });
    EXPECT_EQ(r.take(), Sends { delta({ want("AAPL", "t") }) });
    subscription_add(view, { want("AAPL", "qt") });
    EXPECT_EQ(r.take(), Sends {});

    // A new is_option alone is flushed without a command; the release then carries it.
    subscription_add(view, { want("AAPL", "", 1) });
    EXPECT_EQ(r.take(), Sends {});
    // The 0 passed here does not matter: the release takes is_option from the registry's own
    // entry, set to 1 by the add above.
    subscription_remove(view, { want("AAPL", "qt", 0) });
    EXPECT_EQ(r.take(), Sends { release({ want("AAPL", "qt", 1) }) });
}

TEST(SubscriptionSetActive, InactiveReleasesLikeARemovalAndActiveAnnouncesAgain)
{
    Recorder r;
    auto const view = r.subscriber();
    auto const other = r.subscriber();
    subscription_add(view, { want("AAPL", "qb"), want("MSFT", "t") });
    subscription_add(other, { want("AAPL", "q") });
    r.take();

    subscription_set_active(view, false);
    EXPECT_EQ(r.take(), Sends { release({ want("AAPL", "b"), want("MSFT", "t") }) });
    subscription_set_active(view, false);
    EXPECT_EQ(r.take(), Sends {});
    // The wishes survive inactivity, so the list still has AAPL; MSFT is missing because it wants
    // trades only, not because of the release.
    EXPECT_EQ(subscription_current(view), std::vector<std::string> { "AAPL" });

    subscription_set_active(view, true);
    EXPECT_EQ(r.take(), Sends { delta({ want("AAPL", "b"), want("MSFT", "t") }) });
    // Everything released while inactive is wanted again, which clears it from the released list.
    EXPECT_EQ(r.take_dirty(), Entries {});
}

TEST(SubscriptionRenew, AsksAgainOnlyForWhatTheSubscriberWantsWithoutChangingTheUnion)
{
    Recorder r;
    auto const view = r.subscriber();
    auto const other = r.subscriber();
    subscription_add(view, { want("ZZZZ", "qb", 1), want("AAPL", "q") });
    subscription_add(other, { want("ZZZZ", "t", 1) });
    r.take();

    // Each asked entry is cut down to this subscriber's own wishes: ZZZZ "qbt" becomes "qb", MSFT
    // is not wanted, and AAPL wants q while b is asked, so neither of these is sent. The is_option
    // of 1 comes from the stored entry, as the request passes 0.
    subscription_renew(view, { want("ZZZZ", "qbt"), want("MSFT", "b"), want("AAPL", "b") });
    EXPECT_EQ(r.take(), Sends { renew({ want("ZZZZ", "qb", 1) }) }) << "the other's trades and unwanted kinds stay out";
    EXPECT_TRUE(symbol_wanted(*r.registry, "ZZZZ", MarketDataKind::Trades));
    EXPECT_EQ(r.take_dirty(), Entries {});

    subscription_set_active(view, false);
    r.take();
    subscription_renew(view, { want("ZZZZ", "qb") });
    EXPECT_EQ(r.take(), Sends {}) << "an inactive subscriber wants nothing";
}

TEST(SymbolWanted, AnswersFromTheAnnouncedUnion)
{
    Recorder r;
    auto const view = r.subscriber();
    subscription_add(view, { want("AAPL", "qt"), want("MSFT", "b") });
    // Makes MSFT a symbol that was wanted once, next to IBM, which never was; both must answer
    // false.
    subscription_remove(view, { want("MSFT", "b") });

    struct Case {
        std::string_view symbol;
        MarketDataKind kind;
        bool expected;
    };
    for (auto [symbol, kind, expected] : std::array<Case, 7> { {
             { "AAPL", MarketDataKind::Quotes, true },
             { "AAPL", MarketDataKind::Book, false },
             { "AAPL", MarketDataKind::Trades, true },
             { "MSFT", MarketDataKind::Book, false },
             { "IBM", MarketDataKind::Quotes, false },
             { "IBM", MarketDataKind::Book, false },
             { "IBM", MarketDataKind::Trades, false },
         } })
        EXPECT_EQ(symbol_wanted(*r.registry, symbol, kind), expected) << symbol << " kind " << static_cast<int>(kind);
}

TEST(SubscriptionCurrent, ListsTheSymbolsWantingQuotesInByteOrder)
{
    Recorder r;
    auto const view = r.subscriber();
    // Bytes compare as unsigned: Z is 0x5A, m is 0x6D and the last name starts with 0xC3, so upper
    // case precedes lower case and non-ASCII comes last. IBM wants only book and stays out.
    subscription_add(
        view, { want("msft", "q"), want("\xC3\x84RO", "q"), want("IBM", "b"), want("Zed", "qt"), want("AAPL", "qb") });
    subscription_remove(view, { want("AAPL", "q") });
    EXPECT_EQ(subscription_current(view), (std::vector<std::string> { "Zed", "msft", "\xC3\x84RO" }));
}

TEST(SubscriptionHandle, DroppingTheLastCopyReleasesWhatOnlyItWanted)
{
    Recorder r;
    auto const other = r.subscriber();
    subscription_add(other, { want("MSFT", "q") });
    auto view = r.subscriber();
    auto copy = view;
    subscription_add(view, { want("AAPL", "q"), want("MSFT", "q") });
    r.take();

    view = {};
    EXPECT_EQ(r.take(), Sends {});
    EXPECT_EQ(subscription_current(copy), (std::vector<std::string> { "AAPL", "MSFT" }));

    copy = {};
    // MSFT is still wanted by the other subscriber, so only AAPL goes.
    EXPECT_EQ(r.take(), Sends { release({ want("AAPL", "q") }) });
    EXPECT_EQ(r.take_dirty(), Entries { want("AAPL", "q") });
}

TEST(SubscriptionHandle, DoesNothingOnceItsSubscriberIsGone)
{
    Recorder r;
    auto view = r.subscriber();
    subscription_add(view, { want("AAPL", "q") });
    auto stale = view;
    // Keeps the id but gives up the share that holds the subscriber alive, so clearing `view` next
    // ends it.
    stale.guard.reset();
    view = {};
    // Created after the first one ended, to show that its id is not handed out again; a reused id
    // would let the stale handle change this subscriber.
    auto const later = r.subscriber();
    r.take();
    r.take_dirty();

    // An empty handle, which never belonged to a registry, must have as little effect as the stale
    // one.
    for (auto const& handle : { stale, SubscriptionHandle {} }) {
        subscription_replace(handle, { want("MSFT", "q") });
        subscription_add(handle, { want("IBM", "q") });
        subscription_remove(handle, { want("AAPL", "q") });
        subscription_set_active(handle, false);
        EXPECT_EQ(subscription_current(handle), std::vector<std::string> {});
    }
    EXPECT_EQ(r.take(), Sends {});
    EXPECT_FALSE(symbol_wanted(*r.registry, "MSFT", MarketDataKind::Quotes));
    EXPECT_NE(later.id, stale.id);
}

} // namespace
} // namespace kovex::net
