// The quote book and row pricing: lookups, positions after an earlier order, parent
// reference prices, rows as staged orders, frozen TRG prices and the review's price texts.
#include <kovex/core/order_entry/quote_book.h>

#include <kovex/core/order_entry/order_entry_send.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace kovex::core;

namespace {

// Entry rows hold prices and quantities as text, and row_order turns such a row into a staged
// order with the help of a quote, the held position and, for prices that follow TRG, the parent's
// price; a row that cannot be sent gives nothing. parent_reference_price derives the parent's
// price from its row, trg_unpriced_message words the reason when it is missing, and
// freeze_trg_prices replaces TRG offsets with fixed text once a row is no longer a child. The
// builders fill in the common fields so that a test states just what matters to it. Each test
// creates its own data, so their order is irrelevant.
PriceInput absolute(std::string text)
{
    return PriceInput { .text = std::move(text), .source = std::nullopt };
}

// With a source set, the text counts as an offset: "+1%" from Mark means one percent above the
// mark, not a price.
PriceInput offset(PriceSource source, std::string text)
{
    return PriceInput { .text = std::move(text), .source = source };
}

// Sets only the fields every stock case needs and leaves kind, stop and time in force at their
// defaults. A StopLimit row therefore has no stop price until the test assigns one.
EntryRow stock_row(std::uint64_t id, std::string symbol, EntryOrderType type, PriceInput price, bool sell = false)
{
    EntryRow row;
    row.id = id;
    row.symbol = std::move(symbol);
    row.quantity = "100";
    row.order_type = type;
    row.price = std::move(price);
    row.sell = sell;
    return row;
}

// Starts from a stock row and overrides what makes it an option. Its limit is absolute, so it can
// be priced with an empty quote, and expiry and strike are text that row_order has to parse.
EntryRow call_row(bool sell)
{
    EntryRow row = stock_row(1, "AAPL", EntryOrderType::Limit, absolute("1.50"), sell);
    row.kind = EntryKind::Call;
    row.expiry = "2025-01-17";
    row.strike = "150";
    row.quantity = "2";
    return row;
}

// The quantity is passed without a sign; the side alone decides whether it adds to a position or
// reduces it.
StagedOrder staged(std::string symbol, OrderSide side, double quantity)
{
    StagedOrder order;
    order.symbol = std::move(symbol);
    order.side = side;
    order.quantity = quantity;
    return order;
}

} // namespace

TEST(QuoteBook, LooksSymbolsUpWithoutAsciiCase)
{
    QuoteSnapshot const spy { .last = 450, .bid = 449.9, .ask = 450.1, .position = 10 };
    // with_quote returns the book with the quote added, while insert_quote further down changes an
    // existing book in place.
    QuoteBook book = with_quote(new_quote_book(), "SPY", spy);
    EXPECT_EQ(quote_for_symbol(book, "spy"), spy);
    // An unknown symbol gives a default snapshot with position 0 instead of an error, so callers
    // can use the result without checking for it.
    EXPECT_EQ(quote_for_symbol(book, "QQQ"), QuoteSnapshot {});
    EXPECT_EQ(quote_for_symbol(book, "QQQ").position, 0);

    QuoteSnapshot const later { .last = 451, .bid = std::nullopt, .ask = std::nullopt, .position = 0 };
    insert_quote(book, "spy", later);
    // "spy" must replace the entry stored as "SPY"; a second entry would leave two competing
    // quotes for one symbol.
    EXPECT_EQ(book.quotes.size(), 1u);
    // The new snapshot replaces the old one as a whole: its empty bid and ask win over the earlier
    // 449.9 and 450.1 instead of being merged with them.
    EXPECT_EQ(quote_for_symbol(book, "SPY"), later);
}

TEST(PositionAfterOrder, AddsTheEarlierOrderInTheSameSymbol)
{
    struct Case {
        std::string_view name;
        std::optional<StagedOrder> earlier;
        double expected;
    };
    // Starting from 100, selling 150 gives -50, so the result may cross zero into a short
    // position. Symbols match regardless of case, and an order in another symbol changes nothing.
    Case const cases[] = {
        { "buy adds", staged("AAPL", OrderSide::Buy, 20), 120 },
        { "sell subtracts", staged("AAPL", OrderSide::Sell, 150), -50 },
        { "case-insensitive", staged("aapl", OrderSide::Buy, 1), 101 },
        { "other symbol", staged("MSFT", OrderSide::Buy, 20), 100 },
        { "no earlier order", std::nullopt, 100 },
    };
    // A null pointer stands for "no earlier order". Otherwise the pointer refers to the order
    // inside the optional, which stays alive because the loop takes the case by reference.
    for (Case const& c : cases)
        EXPECT_EQ(position_after_order("AAPL", 100, c.earlier ? &*c.earlier : nullptr), c.expected) << c.name;
}

// The expected kind matters as much as the number: 10.1 appears both as a limit derived from the
// mark and as the ask behind a market buy, and only the kind tells them apart.
TEST(ParentReferencePrice, FollowsTheOrderType)
{
    PricingQuote const quote { .bid = 9.9, .ask = 10.1, .last = 10.0, .last_trade = std::nullopt };
    // Has a last price but no ask, to show that a market buy does not fall back to last.
    PricingQuote const no_ask { .bid = 9.9, .ask = std::nullopt, .last = 10.0, .last_trade = std::nullopt };

    EntryRow stop_limit = stock_row(1, "AAPL", EntryOrderType::StopLimit, absolute("10.5"));
    // The stop differs from the limit, so 10.5 in the result proves that a stop limit parent is
    // represented by its limit price.
    stop_limit.stop = absolute("10.25");

    struct Case {
        std::string_view name;
        EntryRow row;
        PricingQuote quote;
        std::optional<ParentReference> expected;
    };
    // The mark is 10.0 here, so "+1%" gives 10.1. A market parent uses the side it trades against,
    // the ask for a buy and the bid for a sell. A trailing stop has no reference even though its
    // row holds "10", and a parent that itself follows TRG has no price to follow.
    Case const cases[] = {
        { "limit", stock_row(1, "AAPL", EntryOrderType::Limit, absolute("10.5")), quote,
            ParentReference { 10.5, ParentPriceKind::Limit } },
        { "limit from the mark, rounded", stock_row(1, "AAPL", EntryOrderType::Limit, offset(PriceSource::Mark, "+1%")),
            quote, ParentReference { 10.1, ParentPriceKind::Limit } },
        { "stop limit is its limit", stop_limit, quote, ParentReference { 10.5, ParentPriceKind::Limit } },
        { "stop", stock_row(1, "AAPL", EntryOrderType::Stop, absolute("9.5")), quote,
            ParentReference { 9.5, ParentPriceKind::Stop } },
        { "market buy", stock_row(1, "AAPL", EntryOrderType::Market, absolute("")), quote,
            ParentReference { 10.1, ParentPriceKind::Ask } },
        { "market sell", stock_row(1, "AAPL", EntryOrderType::Market, absolute(""), true), quote,
            ParentReference { 9.9, ParentPriceKind::Bid } },
        { "market buy without an ask", stock_row(1, "AAPL", EntryOrderType::Market, absolute("")), no_ask,
            std::nullopt },
        { "trail", stock_row(1, "AAPL", EntryOrderType::Trail, absolute("10")), quote, std::nullopt },
        { "limit following TRG", stock_row(1, "AAPL", EntryOrderType::Limit, offset(PriceSource::Trg, "+1%")), quote,
            std::nullopt },
        { "unparsable limit", stock_row(1, "AAPL", EntryOrderType::Limit, absolute("abc")), quote, std::nullopt },
    };
    for (Case const& c : cases)
        EXPECT_EQ(parent_reference_price(c.row, c.quote), c.expected) << c.name;
}

// The message depends on the order type and, for market parents, on the side and on whether there
// is a symbol to name.
TEST(TrgUnpricedMessage, ExplainsWhyChildrenCannotBePriced)
{
    EntryRow option_market_sell = call_row(true);
    // The row keeps its limit text "1.50", but as a market order it is described by the missing
    // bid, not by that price.
    option_market_sell.order_type = EntryOrderType::Market;

    struct Case {
        EntryRow row;
        std::string_view expected;
    };
    // A market buy names the ASK and a market sell the BID. An option is named by symbol, strike
    // and type, "AAPL 150C". With an empty symbol there is no quote to ask for, so the general
    // message is used even for a market row.
    Case const cases[] = {
        { stock_row(1, "AAPL", EntryOrderType::Market, absolute("")),
            "No ASK quote for AAPL yet: a market parent's children are offset from its ASK" },
        { option_market_sell, "No BID quote for AAPL 150C yet: a market parent's children are offset from its BID" },
        { stock_row(1, "AAPL", EntryOrderType::Trail, absolute("")),
            "TRG can't follow a trailing stop: price this row another way" },
        { stock_row(1, "AAPL", EntryOrderType::Limit, absolute("")),
            "No trigger price yet: the parent row isn't priced" },
        { stock_row(1, "", EntryOrderType::Market, absolute("")), "No trigger price yet: the parent row isn't priced" },
    };
    for (Case const& c : cases)
        EXPECT_EQ(trg_unpriced_message(c.row), c.expected)
            << entry_order_type_name(c.row.order_type) << " " << c.row.symbol;
}

TEST(RowOrder, BuildsAStockLimitOrder)
{
    // The limit is worked out from the bid: 10.0 + 0.05 = 10.05. The ask of 10.2 plays no part,
    // although the row sells.
    EntryRow row = stock_row(1, "AAPL", EntryOrderType::Limit, offset(PriceSource::Bid, "+0.05"), true);
    row.tif = EntryTif::Ext;
    PricingQuote const quote { .bid = 10.0, .ask = 10.2, .last = std::nullopt, .last_trade = std::nullopt };

    // Fields not assigned here keep their defaults, so comparing whole orders also catches a stop
    // price or contract that slipped into a plain stock limit order.
    StagedOrder expected;
    expected.limit_price = 10.05;
    expected.symbol = "AAPL";
    expected.quantity = 100;
    expected.side = OrderSide::Sell;
    expected.order_type = OrderType::Limit;
    expected.time_in_force = TimeInForce::Ext;
    EXPECT_EQ(row_order(row, quote, 0, std::nullopt), expected);
}

TEST(RowOrder, PricesEachOrderType)
{
    // An empty quote is enough for this test, because absolute prices, market orders and TRG
    // offsets with a parent price do not need one.
    PricingQuote const quote {};
    EntryRow stop_limit = stock_row(1, "AAPL", EntryOrderType::StopLimit, absolute("10.5"));
    stop_limit.stop = absolute("10.25");
    auto const stop_limit_order = row_order(stop_limit, quote, 0, std::nullopt);
    // Fatal, because the lines after it dereference the optional.
    ASSERT_TRUE(stop_limit_order.has_value());
    EXPECT_EQ(stop_limit_order->order_type, OrderType::StopLimit);
    EXPECT_EQ(stop_limit_order->limit_price, 10.5);
    EXPECT_EQ(stop_limit_order->stop_price, 10.25);

    auto const stop = row_order(stock_row(1, "AAPL", EntryOrderType::Stop, absolute("9.5")), quote, 0, std::nullopt);
    ASSERT_TRUE(stop.has_value());
    EXPECT_EQ(stop->order_type, OrderType::Stop);
    // The row's price goes to a different field depending on the type: a plain Stop puts it into
    // stop_price and leaves limit_price empty, whereas StopLimit uses it as the limit and takes
    // stop_price from the row's separate stop cell.
    EXPECT_EQ(stop->limit_price, std::nullopt);
    EXPECT_EQ(stop->stop_price, 9.5);

    // The price text "abc" must not get in the way: a market order ignores it, while the same text
    // would leave a limit row unpriced.
    auto const market
        = row_order(stock_row(1, "AAPL", EntryOrderType::Market, absolute("abc")), quote, 0, std::nullopt);
    ASSERT_TRUE(market.has_value());
    EXPECT_EQ(market->order_type, OrderType::Market);
    EXPECT_EQ(market->limit_price, std::nullopt);

    EntryRow const child = stock_row(2, "AAPL", EntryOrderType::Limit, offset(PriceSource::Trg, "+1%"), true);
    // The last argument is the parent's price: 10.0 plus 1% is 10.1. Without it the next check
    // expects no order at all, rather than one with an empty limit.
    EXPECT_EQ(row_order(child, quote, 0, 10.0)->limit_price, 10.1);
    EXPECT_EQ(row_order(child, quote, 0, std::nullopt), std::nullopt);
}

TEST(RowOrder, RowsThatCannotBeSentGiveNothing)
{
    // Begins with a row that can be sent and changes one thing, so that an empty result has a
    // single cause.
    auto const with = [](auto change) {
        EntryRow row = stock_row(1, "AAPL", EntryOrderType::Limit, absolute("10"));
        change(row);
        return row;
    };
    struct Case {
        std::string_view name;
        EntryRow row;
    };
    // Refusals come from different stages: time in force and order types that cannot be staged, a
    // quantity that is zero or no number, a missing symbol, and prices that fail to parse or to
    // resolve.
    Case const cases[] = {
        { "GTC EXT", with([](EntryRow& row) { row.tif = EntryTif::GtcExt; }) },
        { "trailing stop", with([](EntryRow& row) { row.order_type = EntryOrderType::Trail; }) },
        { "quantity 0", with([](EntryRow& row) { row.quantity = "0"; }) },
        { "quantity text", with([](EntryRow& row) { row.quantity = "ten"; }) },
        { "no symbol", with([](EntryRow& row) { row.symbol.clear(); }) },
        { "price 0", with([](EntryRow& row) { row.price = absolute("0"); }) },
        { "stop limit without stop", with([](EntryRow& row) { row.order_type = EntryOrderType::StopLimit; }) },
        { "offset below 0", with([](EntryRow& row) { row.price = offset(PriceSource::Bid, "-150%"); }) },
    };
    // Supplies a bid so that the "-150%" case fails because 1.0 - 1.5 = -0.5 is no price, and not
    // because the quote is missing.
    PricingQuote const quote { .bid = 1.0, .ask = 1.1, .last = std::nullopt, .last_trade = std::nullopt };
    for (Case const& c : cases)
        EXPECT_EQ(row_order(c.row, quote, 0, std::nullopt), std::nullopt) << c.name;
}

// Only an order against the held position closes it; one in the same direction opens more.
TEST(RowOrder, OptionRowClosesAHeldPositionOnTheOtherSide)
{
    struct Case {
        std::string_view name;
        bool sell;
        double position;
        PositionEffect expected;
    };
    // Selling against +2 and buying against -2 close. A position of 0.00004 counts as none, so
    // selling against it opens instead of closing a leftover fraction.
    Case const cases[] = {
        { "sell against long", true, 2, PositionEffect::Close },
        { "buy against long", false, 2, PositionEffect::Open },
        { "buy against short", false, -2, PositionEffect::Close },
        { "sell against short", true, -2, PositionEffect::Open },
        { "sell against dust", true, 0.00004, PositionEffect::Open },
    };
    for (Case const& c : cases) {
        auto const order = row_order(call_row(c.sell), PricingQuote {}, c.position, std::nullopt);
        ASSERT_TRUE(order.has_value()) << c.name;
        // The symbol joins the root, the expiry as yymmdd, C for call and the strike times 1000
        // padded to eight digits: 150 becomes 00150000.
        EXPECT_EQ(order->symbol, "AAPL250117C00150000") << c.name;
        EXPECT_EQ(order->contract,
            (ContractFields {
                .expiry = "2025-01-17", .strike = 150, .put_call = PutCall::Call, .position_effect = c.expected }))
            << c.name;
    }

    // The symbol check above covers calls; this one makes sure the row's kind also reaches the
    // contract fields for a put.
    EntryRow put = call_row(false);
    put.kind = EntryKind::Put;
    EXPECT_EQ(row_order(put, PricingQuote {}, 0, std::nullopt)->contract->put_call, PutCall::Put);
}

TEST(FreezeTrgPrices, LeavingATriggerGroupMakesChildPricesAbsolute)
{
    // Row 1 is the parent with a fixed price, rows 2 and 3 follow it in the same symbol, and row 4
    // follows TRG in a symbol the parent data knows nothing about.
    std::vector<EntryRow> rows {
        stock_row(1, "AAPL", EntryOrderType::Limit, absolute("10.00")),
        stock_row(2, "AAPL", EntryOrderType::Limit, offset(PriceSource::Trg, "+1%"), true),
        stock_row(3, "AAPL", EntryOrderType::Stop, offset(PriceSource::Trg, "-1%"), true),
        stock_row(4, "MSFT", EntryOrderType::Limit, offset(PriceSource::Trg, "+1%"), true),
    };
    // followed_prices maps row ids to the parent price each row last followed. Row 4 has no entry,
    // and its symbol differs from the parent's contract.
    ParentData const parent { .first_row_id = 1,
        .contract = "AAPL",
        .reference = ParentReference { 10.0, ParentPriceKind::Limit },
        .followed_prices = { { 2, 10.0 }, { 3, 10.0 } } };

    // BlastAll has no parent and children, so all TRG cells are frozen. The returned pairs name
    // the rewritten cells in row order, including row 4, whose text is merely cleared.
    auto const rewritten = freeze_trg_prices(rows, Grouping::BlastAll, parent);
    EXPECT_EQ(rewritten,
        (std::vector<std::pair<std::uint64_t, EntryCell>> {
            { 2, EntryCell::OrderPrice }, { 3, EntryCell::OrderPrice }, { 4, EntryCell::OrderPrice } }));
    // 10.0 plus 1% is written out as "10.10" and the source is removed, so from now on the cell is
    // an absolute price that no longer moves with the parent.
    EXPECT_EQ(rows[1].price.text, "10.10");
    EXPECT_EQ(rows[1].price.source, std::nullopt);
    EXPECT_EQ(rows[2].price.text, "9.90");
    // Neither a followed price nor a matching contract exists for this row, so its cell is left
    // blank instead of getting a price based on another symbol's 10.0.
    EXPECT_EQ(rows[3].price.text, "");
    EXPECT_EQ(rows[3].price.source, std::nullopt);
    EXPECT_EQ(rows[0].price.text, "10.00");
}

TEST(FreezeTrgPrices, ChildrenOfTheSameParentKeepTheirTrgPrices)
{
    std::vector<EntryRow> rows {
        stock_row(1, "AAPL", EntryOrderType::Limit, absolute("10.00")),
        stock_row(2, "AAPL", EntryOrderType::Limit, offset(PriceSource::Trg, "+1%"), true),
        stock_row(3, "AAPL", EntryOrderType::Stop, offset(PriceSource::Trg, "-1%"), true),
    };
    // followed_prices is empty, so a frozen price has to come from the parent's reference, which
    // applies because the rows share its contract.
    ParentData const parent { .first_row_id = 1,
        .contract = "AAPL",
        .reference = ParentReference { 10.0, ParentPriceKind::Limit },
        .followed_prices = {} };

    // Grouping and first row still fit, and both later rows are children, so nothing is rewritten
    // and the offsets stay live.
    EXPECT_TRUE(freeze_trg_prices(rows, Grouping::FirstTriggersOco, parent).empty());
    EXPECT_EQ(rows[1].price.source, PriceSource::Trg);

    // Under 1st triggers 2nd the third row is no child and is frozen from the parent's price.
    EXPECT_EQ(freeze_trg_prices(rows, Grouping::FirstTriggersSecond, parent),
        (std::vector<std::pair<std::uint64_t, EntryCell>> { { 3, EntryCell::OrderPrice } }));
    EXPECT_EQ(rows[2].price.text, "9.90");
    // Row 2 is still the child under this grouping, so freezing row 3 must not touch it.
    EXPECT_EQ(rows[1].price.source, PriceSource::Trg);
}

TEST(FreezeTrgPrices, ANewFirstRowFreezesEveryTrgCell)
{
    // A stop limit row has two price cells, and both follow TRG here. The stop's "abc" is no valid
    // offset, which tests what freezing does with text it cannot resolve.
    EntryRow stop_limit = stock_row(3, "XYZ", EntryOrderType::StopLimit, offset(PriceSource::Trg, "+1%"));
    stop_limit.stop = offset(PriceSource::Trg, "abc");
    std::vector<EntryRow> rows {
        stock_row(2, "XYZ", EntryOrderType::Limit, offset(PriceSource::Trg, "+1%"), true),
        stop_limit,
    };
    // Row 1, the old parent, was removed; row 2 followed it and row 3 did not.
    ParentData const parent { .first_row_id = 1,
        .contract = "XYZ",
        .reference = ParentReference { 0.5, ParentPriceKind::Limit },
        .followed_prices = { { 2, 0.5 } } };

    // The grouping would still make the second row a child, but the first row's id is now 2
    // instead of the recorded 1, so the offsets would silently refer to a different parent. Row 3
    // is listed twice, once for each cell.
    EXPECT_EQ(freeze_trg_prices(rows, Grouping::FirstTriggersSecond, parent),
        (std::vector<std::pair<std::uint64_t, EntryCell>> {
            { 2, EntryCell::OrderPrice }, { 3, EntryCell::OrderPrice }, { 3, EntryCell::StopPrice } }));
    // 0.5 plus 1% is 0.505, written with four decimals because stocks below 1 keep them.
    EXPECT_EQ(rows[0].price.text, "0.5050");
    // Row 3 has no followed price of its own, but its symbol equals the parent's contract, so the
    // reference of 0.5 leads to the same text.
    EXPECT_EQ(rows[1].price.text, "0.5050");
    // The cell is emptied and loses its source, since no price can be worked out from "abc".
    EXPECT_EQ(rows[1].stop.text, "");
    EXPECT_EQ(rows[1].stop.source, std::nullopt);
}

TEST(ReviewTexts, FormatBidAsk)
{
    // Each side is rounded to cents and padded to two decimals: 1.254 becomes 1.25 and 1.3 becomes
    // 1.30.
    EXPECT_EQ(
        format_bid_ask({ .bid = 1.254, .ask = 1.3, .last = std::nullopt, .last_trade = std::nullopt }), "1.25 × 1.30");
    // One missing side replaces the whole text with a dash; the known bid is not shown alone, and
    // last is not used in place of the ask.
    EXPECT_EQ(format_bid_ask({ .bid = 1.25, .ask = std::nullopt, .last = 1.0, .last_trade = std::nullopt }), "—");
}
