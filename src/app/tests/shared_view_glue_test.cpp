// The shared view glue: the "Skip preview" preference and the order entry's price seed.
#include <kovex/app/glue/prefs_skip_preview.h>
#include <kovex/app/glue/price_seed.h>

#include <kovex/storage/prefs/prefs_accessors.h>
#include <kovex/storage/prefs/prefs_store.h>
#include <kovex/testing/temp_folder.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace kovex::app {
namespace {

using core::Grouping;

TEST(SetPrefsSkipPreview, WritesThePreferencesOnlyWhenTheFlagChanges)
{
    testing::TempFolder folder("kovex-skip-preview");
    auto const path = folder.path() / "prefs.json";
    int saves = 0;
    auto const options = [&] {
        return storage::PrefsStoreOptions { .file_path = [path] { return std::optional(path); },
            .local_edit = [&saves] { ++saves; },
            .clock = &core::system_clock() };
    };
    storage::PrefsStore store(options());
    set_prefs_skip_preview(false, store);
    EXPECT_EQ(saves, 0) << "the value it already has";

    for (bool const flag : { true, false, true, false })
        set_prefs_skip_preview(flag, store);
    EXPECT_EQ(saves, 4) << "each tick and untick";
    set_prefs_skip_preview(false, store);
    EXPECT_EQ(saves, 4);

    set_prefs_skip_preview(true, store);
    storage::PrefsStore reread(options());
    EXPECT_TRUE(storage::prefs_order_defaults(reread).skip_preview);
}

core::EntryRow row(std::uint64_t id, std::string symbol, core::PriceInput price = { "", core::PriceSource::Mark })
{
    core::EntryRow entry;
    entry.id = id;
    entry.symbol = std::move(symbol);
    entry.quantity = "1";
    entry.price = std::move(price);
    return entry;
}

core::PriceInput const follows_parent { "+0.10", core::PriceSource::Trg };

core::Quote quote(std::string symbol, double bid, double ask, std::optional<double> last = std::nullopt)
{
    core::Quote result;
    result.symbol = std::move(symbol);
    result.bid = bid;
    result.ask = ask;
    result.last = last;
    return result;
}

MarketStore market_with(std::vector<core::Quote> const& quotes)
{
    auto market = new_market_store();
    for (auto const& entry : quotes)
        market.quotes[entry.symbol].quote = entry;
    return market;
}

TEST(BuildPriceSeed, SeedsTheChildrenOnTheParentsContract)
{
    auto const market = market_with({
        quote("AAPL", 10.0, 10.5, 10.2),
        quote("aapl", 1.0, 1.5),
    });
    auto market_parent = row(1, "AAPL");
    market_parent.order_type = core::EntryOrderType::Market;
    market_parent.tif = core::EntryTif::Gtc;
    std::vector const rows { market_parent, row(2, "AAPL", follows_parent), row(3, "MSFT", follows_parent),
        row(4, "AAPL", follows_parent), row(5, "AAPL", follows_parent) };

    auto const seed = build_price_seed(rows, Grouping::FirstTriggersOco, market);
    EXPECT_EQ(seed.parent.grouping, Grouping::FirstTriggersOco);
    EXPECT_EQ(seed.parent.parent_contract, "AAPL");
    EXPECT_EQ(seed.parent.parent_price, (core::ParentReference { 10.5, core::ParentPriceKind::Ask }));
    EXPECT_FALSE(seed.parent.unpriced_message);
    EXPECT_EQ(seed.parent.first_tif, core::EntryTif::Gtc);
    EXPECT_EQ(seed.quote, (core::PricingQuote { .bid = 10.0, .ask = 10.5, .last = 10.2, .last_trade = std::nullopt }));
    // Rows 1 to 3 are the children; the fifth row is beyond them and MSFT is another contract.
    EXPECT_EQ(seed.seeded_rows, (std::vector<SeededRow> { { 2, 1 }, { 4, 3 } }));

    auto const trigger_second = build_price_seed(rows, Grouping::FirstTriggersSecond, market);
    EXPECT_EQ(trigger_second.seeded_rows, (std::vector<SeededRow> { { 2, 1 } }));
}

TEST(BuildPriceSeed, ParentWithoutAQuoteHasTheReasonInstead)
{
    auto const no_market = new_market_store();
    auto parent = row(1, "AAPL");
    parent.order_type = core::EntryOrderType::Market;
    std::vector const rows { parent, row(2, "AAPL", follows_parent) };

    auto const seed = build_price_seed(rows, Grouping::FirstTriggersSecond, no_market);
    EXPECT_EQ(seed.parent.parent_contract, "AAPL");
    EXPECT_FALSE(seed.parent.parent_price);
    EXPECT_EQ(seed.parent.unpriced_message, core::trg_unpriced_message(parent));
    EXPECT_EQ(seed.quote, core::PricingQuote {});
    EXPECT_TRUE(seed.seeded_rows.empty());

    auto const typed
        = build_price_seed(std::vector { row(1, "AAPL", { "12.5", std::nullopt }), row(2, "AAPL", follows_parent) },
            Grouping::FirstTriggersSecond, no_market);
    EXPECT_EQ(typed.parent.parent_price, (core::ParentReference { 12.5, core::ParentPriceKind::Limit }));
    EXPECT_EQ(typed.seeded_rows, (std::vector<SeededRow> { { 2, 1 } }));
}

TEST(BuildPriceSeed, OnlyTriggeringGroupingsWithRowsHaveAParent)
{
    auto const market = market_with({ quote("AAPL", 10.0, 10.5) });
    std::vector const rows { row(1, "AAPL", { "10", std::nullopt }), row(2, "AAPL", follows_parent) };
    struct Case {
        Grouping grouping;
        std::vector<core::EntryRow> rows;
    };
    for (auto const& c : std::array<Case, 4> { {
             { Grouping::Oco, rows },
             { Grouping::Single, rows },
             { Grouping::MultiLeg, rows },
             { Grouping::FirstTriggersSecond, {} },
         } }) {
        auto const seed = build_price_seed(c.rows, c.grouping, market);
        auto const name = core::grouping_name(c.grouping);
        EXPECT_EQ(seed.parent.grouping, c.grouping) << name;
        EXPECT_FALSE(seed.parent.parent_contract) << name;
        EXPECT_FALSE(seed.parent.parent_price) << name;
        EXPECT_FALSE(seed.parent.unpriced_message) << name;
        EXPECT_FALSE(seed.parent.first_tif) << name;
        EXPECT_EQ(seed.quote, core::PricingQuote {}) << name;
        EXPECT_TRUE(seed.seeded_rows.empty()) << name;
    }
}

} // namespace
} // namespace kovex::app
