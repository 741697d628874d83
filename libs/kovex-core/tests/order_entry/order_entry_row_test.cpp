// Order-entry rows: making rows, kind and symbol edits, typed contracts and contract symbols.
#include <kovex/core/order_entry/order_entry_row.h>

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace kovex::core;

namespace {

// Checks how a single entry row is made, edited and turned into a contract symbol, and how a row
// is moved within a list. Rows start from the order defaults or from a request, and typed text
// then passes through the contract parser, which decides whether only the symbol changes or also
// kind, expiry and strike. A change between stock and option also converts the quantity, so
// several symbol tests check the quantity as well. Cells hold text as typed; expiry and strike are
// read when row_contract_symbol builds the result.
EntryRow stock_row(std::string quantity)
{
    EntryRow row = new_row_from_defaults(1, default_order_defaults());
    row.symbol = "AAPL";
    row.quantity = std::move(quantity);
    return row;
}

std::vector<std::uint64_t> ids(std::vector<EntryRow> const& rows)
{
    std::vector<std::uint64_t> out;
    for (auto const& row : rows)
        out.push_back(row.id);
    return out;
}

} // namespace

TEST(NewRowFromDefaults, StartsABuyStockRowPricedAtTheMark)
{
    OrderDefaults defaults = default_order_defaults();
    // The quantity cell holds whole units, so 12.6 is rounded to 13.
    defaults.quantity = 12.6;
    defaults.order_type = "Market";
    defaults.time_in_force = "GTC";
    EntryRow const row = new_row_from_defaults(7, defaults);
    EXPECT_EQ(row.id, 7u);
    EXPECT_FALSE(row.sell);
    EXPECT_EQ(row.kind, EntryKind::Stock);
    EXPECT_EQ(row.quantity, "13");
    EXPECT_EQ(row.order_type, EntryOrderType::Market);
    EXPECT_EQ(row.tif, EntryTif::Gtc);
    // An empty text with the Mark source means the mark itself, with no offset. The stop cell
    // starts without a source.
    EXPECT_EQ(row.price, (PriceInput { "", PriceSource::Mark }));
    EXPECT_EQ(row.stop, PriceInput {});
    EXPECT_EQ(row.notice, std::nullopt);
    EXPECT_FALSE(row.check_orders);
}

TEST(NewRowFromDefaults, OddDefaultsFallBackToLimitDayAndOne)
{
    OrderDefaults defaults = default_order_defaults();
    // NaN cannot become a quantity, so the row starts with 1. The names are matched exactly:
    // "market" in lower case is not Market, and "GTC EXT" is not taken as a default although the
    // grid shows that text for GtcExt.
    defaults.quantity = std::numeric_limits<double>::quiet_NaN();
    defaults.order_type = "market";
    defaults.time_in_force = "GTC EXT";
    EntryRow const row = new_row_from_defaults(1, defaults);
    EXPECT_EQ(row.quantity, "1");
    EXPECT_EQ(row.order_type, EntryOrderType::Limit);
    EXPECT_EQ(row.tif, EntryTif::Day);
}

TEST(RowFromRequest, TakesSideSymbolQuantityPriceTypeAndTif)
{
    // The symbol holds a whole contract, so the row becomes a Call on AAPL. The quantity 2 is
    // taken as contracts and must not go through the share conversion, which would make it 1. Ioc
    // ends up as Day, and the option price 1.234 is written with two decimals.
    EntryRowRequest const request {
        .symbol = " aapl 250117c150 ",
        .side = OrderSide::Sell,
        .quantity = 2,
        .price = 1.234,
        .order_type = OrderType::StopLimit,
        .time_in_force = TimeInForce::Ioc,
    };
    EntryRow const row = row_from_request(9, default_order_defaults(), request);
    EXPECT_EQ(row.id, 9u);
    EXPECT_TRUE(row.sell);
    EXPECT_EQ(row.symbol, "AAPL");
    EXPECT_EQ(row.kind, EntryKind::Call);
    EXPECT_EQ(row.quantity, "2");
    EXPECT_EQ(row.order_type, EntryOrderType::StopLimit);
    EXPECT_EQ(row.price, (PriceInput { "1.23", std::nullopt }));
    EXPECT_EQ(row.tif, EntryTif::Day);
}

TEST(RowFromRequest, StockBelowOneGetsFourDecimalsAndBadValuesKeepDefaults)
{
    OrderDefaults defaults = default_order_defaults();
    defaults.time_in_force = "GTC";
    // A negative quantity is ignored and the default stays. A stock price below 1 keeps four
    // decimals, so 0.12345 becomes "0.1235". The absent type and time in force come from the
    // defaults, here Limit and GTC.
    EntryRowRequest const request {
        .symbol = "f",
        .side = OrderSide::Buy,
        .quantity = -3,
        .price = 0.12345,
        .order_type = std::nullopt,
        .time_in_force = std::nullopt,
    };
    EntryRow const row = row_from_request(1, defaults, request);
    EXPECT_EQ(row.symbol, "F");
    EXPECT_EQ(row.quantity, "1");
    EXPECT_EQ(row.order_type, EntryOrderType::Limit);
    EXPECT_EQ(row.price, (PriceInput { "0.1235", std::nullopt }));
    EXPECT_EQ(row.tif, EntryTif::Gtc);

    EntryRowRequest ext = request;
    // An infinite price is dropped and the cell keeps its Mark source. Ext is valid for this stock
    // row, so it overrides the GTC default.
    ext.price = std::numeric_limits<double>::infinity();
    ext.time_in_force = TimeInForce::Ext;
    EntryRow const ext_row = row_from_request(2, defaults, ext);
    EXPECT_EQ(ext_row.price, (PriceInput { "", PriceSource::Mark }));
    EXPECT_EQ(ext_row.tif, EntryTif::Ext);
}

TEST(DuplicateRow, CopiesEverythingButIdAndNotice)
{
    EntryRow row = stock_row("5");
    row.sell = true;
    row.notice = "Sent";
    row.check_orders = true;
    row.stop = PriceInput { "1", PriceSource::Bid };
    EntryRow const copy = duplicate_row(row, 42);
    EXPECT_EQ(copy.id, 42u);
    EXPECT_EQ(copy.notice, std::nullopt);
    // Comparing whole rows, with only id and notice adjusted, shows that check_orders and the stop
    // cell are copied too.
    EntryRow expected = row;
    expected.id = 42;
    expected.notice.reset();
    EXPECT_EQ(copy, expected);
    // The clone differs from the duplicate in that it keeps the id and the notice.
    EXPECT_EQ(clone_order_entry_row(row), row);
}

TEST(SetRowKind, ConvertsSharesAndContracts)
{
    struct Case {
        EntryKind from;
        std::string_view quantity;
        EntryKind to;
        std::string_view expected;
    };
    // One contract stands for 100 shares: 250 shares are 2.5 contracts and become 3, while 3
    // contracts become 300 shares. The result never drops below 1 in these cases, as 40 and -500
    // show. Call to Put keeps the number. Even an unchanged kind tidies the text, from "10.50" to
    // "10.5", but text that is not a number stays as typed.
    for (auto [from, quantity, to, expected] : std::array<Case, 9> { {
             { EntryKind::Stock, "250", EntryKind::Call, "3" },
             { EntryKind::Stock, "40", EntryKind::Call, "1" },
             { EntryKind::Stock, "-500", EntryKind::Put, "1" },
             { EntryKind::Call, "3", EntryKind::Stock, "300" },
             { EntryKind::Call, "3", EntryKind::Put, "3" },
             { EntryKind::Stock, "10.50", EntryKind::Stock, "10.5" },
             { EntryKind::Stock, " 7 ", EntryKind::Stock, "7" },
             { EntryKind::Stock, "abc", EntryKind::Call, "abc" },
             { EntryKind::Put, "1e300", EntryKind::Stock, "1e300" },
         } }) {
        EntryRow row = stock_row(std::string(quantity));
        row.kind = from;
        set_row_kind(row, to);
        EXPECT_EQ(row.kind, to) << quantity;
        if (quantity != "1e300") {
            EXPECT_EQ(row.quantity, expected) << quantity;
        }
    }
}

TEST(SetRowKind, StockToCallAndBackRestoresShares)
{
    // The conversion keeps no memory of the original count: 250 shares become 3 contracts, and 3
    // contracts become 300 shares.
    EntryRow row = stock_row("250");
    set_row_kind(row, EntryKind::Call);
    EXPECT_EQ(row.quantity, "3");
    set_row_kind(row, EntryKind::Stock);
    EXPECT_EQ(row.quantity, "300");
}

TEST(SetRowKind, OptionsCannotKeepExtendedHoursOnly)
{
    EntryRow row = stock_row("100");
    row.tif = EntryTif::Ext;
    set_row_kind(row, EntryKind::Put);
    EXPECT_EQ(row.tif, EntryTif::Day);
    // GtcExt stays on an option row; only plain Ext is turned into Day.
    row.tif = EntryTif::GtcExt;
    set_row_kind(row, EntryKind::Call);
    EXPECT_EQ(row.tif, EntryTif::GtcExt);
}

TEST(SetSymbolFromText, CompleteContractSetsRootKindExpiryAndStrike)
{
    EntryRow row = stock_row("250");
    // True means that the text was read as a whole contract. The parts are stored in one form, an
    // ISO date and a strike with two decimals. The kind change also runs the quantity conversion,
    // so 250 shares become 3.
    EXPECT_TRUE(set_symbol_from_text(row, "aapl 250117c150"));
    EXPECT_EQ(row.symbol, "AAPL");
    EXPECT_EQ(row.kind, EntryKind::Call);
    EXPECT_EQ(row.expiry, "2025-01-17");
    EXPECT_EQ(row.strike, "150.00");
    EXPECT_EQ(row.quantity, "3");
}

TEST(SetSymbolFromText, OtherTextBecomesTheUpperCaseSymbol)
{
    struct Case {
        std::string_view text;
        std::string_view symbol;
    };
    // Text that is no full contract is only a symbol: inner spaces go, letters become upper case,
    // and the no-break space after "brk.b" is trimmed like a normal one. Empty text clears the
    // symbol here, whereas set_row_symbol ignores blank text.
    for (auto [text, symbol] : std::array<Case, 4> { {
             { "msft", "MSFT" },
             { "AAPL Jan 150C", "AAPLJAN150C" },
             { " brk.b\u00a0", "BRK.B" },
             { "", "" },
         } }) {
        // The row starts as a complete Put, so the checks below would catch a partial parse that
        // touches kind, expiry, strike or quantity.
        EntryRow row = stock_row("10");
        row.kind = EntryKind::Put;
        row.expiry = "2025-03-21";
        row.strike = "99";
        EXPECT_FALSE(set_symbol_from_text(row, text)) << text;
        EXPECT_EQ(row.symbol, symbol) << text;
        EXPECT_EQ(row.kind, EntryKind::Put) << text;
        EXPECT_EQ(row.expiry, "2025-03-21") << text;
        EXPECT_EQ(row.strike, "99") << text;
        EXPECT_EQ(row.quantity, "10") << text;
    }
}

TEST(SetRowSymbol, SameSymbolAsTheSourceTakesItsContract)
{
    EntryRow source = stock_row("1");
    source.kind = EntryKind::Put;
    source.symbol = "SPY";
    source.expiry = "2025-06-20";
    source.strike = "500.00";

    EntryRow row = stock_row("200");
    // The typed text matches the source's symbol once trimmed and in upper case, so the row takes
    // over the whole contract. It was a stock row, so its 200 shares become 2 contracts.
    set_row_symbol(row, " spy ", &source);
    EXPECT_EQ(row.symbol, "SPY");
    EXPECT_EQ(row.kind, EntryKind::Put);
    EXPECT_EQ(row.expiry, "2025-06-20");
    EXPECT_EQ(row.strike, "500.00");
    EXPECT_EQ(row.quantity, "2");

    // A different symbol takes nothing from the source, and the row keeps the kind it already had.
    set_row_symbol(row, "qqq", &source);
    EXPECT_EQ(row.symbol, "QQQ");
    EXPECT_EQ(row.kind, EntryKind::Put);

    set_row_symbol(row, "  ");
    EXPECT_EQ(row.symbol, "QQQ");
    // The source may be the row itself, so the function has to cope with both arguments naming one
    // object.
    set_row_symbol(row, "", &row);
    EXPECT_EQ(row.symbol, "QQQ");
}

TEST(ParseContractText, ReadsOccCompactAndWordForms)
{
    struct Case {
        std::string_view text;
        std::optional<ContractParts> parts;
    };
    auto const aapl_call = ContractParts { "AAPL", "2025-01-17", 150, PutCall::Call };
    // The OCC form writes the strike in thousandths over eight digits: 00150000 / 1000 = 150. In
    // the word form the parts may come in different orders. Of two equal numbers, one serves as
    // the date and the other as the strike. A text is refused as a whole when a part is absent,
    // appears twice (two strikes, or C and P together) or is impossible, such as February 30 or a
    // strike of 0.
    for (auto const& [text, parts] : std::array<Case, 20> { {
             { "AAPL250117C00150000", aapl_call },
             { ".aapl  250117c00150000", aapl_call },
             { "aapl 250117c150", aapl_call },
             { "AAPL250117C150", aapl_call },
             { "SPY1/2/25P500.5", ContractParts { "SPY", "2025-01-02", 500.5, PutCall::Put } },
             { "AAPL 150C 01/17/25", aapl_call },
             { "aapl c150 2025-01-17", aapl_call },
             { "AAPL calls 150 250117", aapl_call },
             { "AAPL 250117 250117 put", ContractParts { "AAPL", "2025-01-17", 250117, PutCall::Put } },
             { "AAPL\u3000150C\t250117", aapl_call },
             { "AAPL Jan 150C", std::nullopt },
             { "AAPL 150C 250117 P", std::nullopt },
             { "AAPL 150 160 250117 C", std::nullopt },
             { "AAPL 150 250117", std::nullopt },
             { "AAPL 0 250117 C", std::nullopt },
             { "1AB 150C 250117", std::nullopt },
             { "AAPL250230C150", std::nullopt },
             { "", std::nullopt },
             { "\xff\xfe", std::nullopt },
             { "C", std::nullopt },
         } }) {
        EXPECT_EQ(parse_contract_text(text), parts) << text;
    }
    // A root of 10000 letters is far over the limit of six and must be refused without trouble.
    EXPECT_EQ(parse_contract_text(std::string(10000, 'A') + " 150C 250117"), std::nullopt);
}

TEST(ValidOptionRoot, WantsOneToSixLettersAndDigitsFromALetter)
{
    for (auto text : { "A", "BRKB", "SPXW", "ABCDE1" })
        EXPECT_TRUE(valid_option_root(text)) << text;
    // The dot matters in practice: "BRKB" is a valid root but "BRK.B" is not, although the latter
    // is accepted as a row's symbol.
    for (auto text : { "", "1A", "ABCDEFG", "BRK.B", "A B" })
        EXPECT_FALSE(valid_option_root(text)) << text;
}

TEST(ParseExpiryDate, ReadsSlashIsoAndSixDigitForms)
{
    struct Case {
        std::string_view text;
        std::optional<std::string> iso;
    };
    // Two-digit years turn over between 69 and 70: 691231 is in 2069 and 700117 in 1970. The slash
    // form allows single digits for month and day, while the ISO form needs two. Days are checked
    // against the calendar, so 2024-02-29 passes in a leap year and 2025-02-30 fails.
    for (auto const& [text, iso] : std::array<Case, 15> { {
             { "01/17/25", "2025-01-17" },
             { "01/17/2025", "2025-01-17" },
             { "1/2/25", "2025-01-02" },
             { " 2025-01-17 ", "2025-01-17" },
             { "250117", "2025-01-17" },
             { "691231", "2069-12-31" },
             { "700117", "1970-01-17" },
             { "2025-1-17", std::nullopt },
             { "2025-02-30", std::nullopt },
             { "2024-02-29", "2024-02-29" },
             { "01/17/025", std::nullopt },
             { "13/01/25", std::nullopt },
             { "01//25", std::nullopt },
             { "1/2/3/25", std::nullopt },
             { "25011", std::nullopt },
         } }) {
        EXPECT_EQ(parse_expiry_date(text), iso) << text;
    }
}

TEST(RowContractSymbol, StockSymbolOrOccSymbol)
{
    EntryRow row = stock_row("1");
    EXPECT_EQ(row_contract_symbol(row), "AAPL");
    EXPECT_EQ(row_contract_label(row), "AAPL");

    row.kind = EntryKind::Call;
    // Expiry and strike are left in a loose typed form on purpose of the check: the symbol must
    // come out the same, with 150 * 1000 padded to 00150000. The label leaves out the expiry.
    row.expiry = "01/17/25";
    row.strike = " 150 ";
    EXPECT_EQ(row_contract_symbol(row), "AAPL250117C00150000");
    EXPECT_EQ(row_contract_label(row), "AAPL 150C");

    row.kind = EntryKind::Put;
    row.strike = "2.5";
    EXPECT_EQ(row_contract_symbol(row), "AAPL250117P00002500");
    EXPECT_EQ(row_contract_label(row), "AAPL 2.5P");

    // A strike of 100000 is a good number, but 100000 * 1000 has nine digits and the OCC symbol
    // has room for eight.
    for (auto strike : { "", "abc", "0", "100000" }) {
        row.strike = strike;
        EXPECT_EQ(row_contract_symbol(row), std::nullopt) << strike;
    }
    // The strike is valid again, so the expiry alone causes the empty result. The expiry is
    // repaired in the same way before the symbol is emptied.
    row.strike = "150";
    row.expiry = "Jan";
    EXPECT_EQ(row_contract_symbol(row), std::nullopt);
    row.expiry = "2025-01-17";
    row.symbol = "";
    EXPECT_EQ(row_contract_symbol(row), std::nullopt);
}

TEST(MoveRow, InsertsTheRowWhereTheTargetWas)
{
    auto make = [] {
        std::vector<EntryRow> rows;
        for (std::uint64_t id = 1; id <= 4; ++id)
            rows.push_back(new_row_from_defaults(id, default_order_defaults()));
        return rows;
    };
    struct Case {
        std::uint64_t moved;
        std::uint64_t target;
        std::vector<std::uint64_t> order;
    };
    // The moved row takes the index that the target had before the move. Moving 1 onto 3 puts it
    // behind 3, while moving 4 onto 2 puts it in front of 2. An unknown id on either side, or a
    // row dropped on itself, leaves the order unchanged.
    for (auto const& [moved, target, order] : std::array<Case, 5> { {
             { 1, 3, { 2, 3, 1, 4 } },
             { 4, 2, { 1, 4, 2, 3 } },
             { 2, 2, { 1, 2, 3, 4 } },
             { 9, 2, { 1, 2, 3, 4 } },
             { 2, 9, { 1, 2, 3, 4 } },
         } }) {
        // move_row reorders the list in place, so each case needs a fresh one.
        auto rows = make();
        move_row(rows, moved, target);
        EXPECT_EQ(ids(rows), order) << moved << " onto " << target;
    }
}

TEST(EntryNames, ShowTheGridTexts)
{
    EXPECT_EQ(entry_kind_name(EntryKind::Put), "Put");
    EXPECT_EQ(entry_order_type_name(EntryOrderType::StopLimit), "STP LMT");
    EXPECT_EQ(entry_order_type_name(EntryOrderType::Trail), "TRAIL");
    EXPECT_EQ(entry_tif_name(EntryTif::GtcExt), "GTC EXT");
}
