// The rows an order entry gets back after a send: only refused rows, decided by their first
// problem entry, with parent-priced inputs frozen to the price sent.
#include <kovex/core/order_entry/returned_rows.h>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

using namespace kovex::core;

namespace {

// Gives the row a StopLimit type so that it carries both a limit and a stop input. The kind is
// left to the caller because it decides how many decimals a frozen price is written with.
EntryRow row(std::uint64_t id, EntryKind kind, PriceInput price, PriceInput stop = {})
{
    EntryRow r;
    r.id = id;
    r.symbol = "AAPL";
    r.kind = kind;
    r.order_type = EntryOrderType::StopLimit;
    r.price = std::move(price);
    r.stop = std::move(stop);
    return r;
}

// The input as the entry held it before the send: a relative text plus the source that gives it a
// price. A frozen input has neither.
PriceInput const trg { "+5%", PriceSource::Trg };

// An empty price stays empty, which stands for a row that sent no price of that sort.
std::optional<PricedInput> priced(std::optional<double> price)
{
    if (!price)
        return std::nullopt;
    return PricedInput { trg, std::nullopt, *price };
}

// The row id is what ties these prices to an entry row, so it has to equal the id given to row().
StagedSend sent_row(std::uint64_t id, std::optional<double> limit, std::optional<double> stop)
{
    StagedSend send;
    send.rows.push_back(SentRow { .order = {}, .limit = priced(limit), .stop = priced(stop), .row_id = id });
    return send;
}

TEST(KeepFailedRow, AParentPricedInputHoldsThePriceSentForTheRow)
{
    struct Case {
        char const* name;
        EntryKind kind;
        std::optional<double> sent;
        std::string text;
    };
    // A stock below 1.00 keeps four decimals, while an option at the same 0.4567 is written as
    // 0.46. The stock at exactly 1.00 marks the boundary, which already belongs to the two-decimal
    // side.
    for (auto const& c : std::array<Case, 5> { {
             { "stock below 1.00", EntryKind::Stock, 0.4567, "0.4567" },
             { "option", EntryKind::Call, 0.4567, "0.46" },
             { "stock at 12.345", EntryKind::Stock, 12.345, "12.35" },
             { "stock at 1.00", EntryKind::Stock, 1.0, "1.00" },
             { "nothing sent", EntryKind::Stock, std::nullopt, "" },
         } }) {
        std::array<RowResult, 1> const problems { { { 7, "Rejected", false } } };
        // With nothing sent there is no SentRow to look up, and the input must come back blank
        // instead of keeping "+5%".
        auto const sent = c.sent ? sent_row(7, c.sent, std::nullopt) : StagedSend {};
        auto const returned = keep_failed_row(row(7, c.kind, trg), problems, sent);
        ASSERT_TRUE(returned) << c.name;
        // Comparing the whole input also proves that the Trg source is gone, not just that the
        // text changed.
        EXPECT_EQ(returned->row.price, (PriceInput { c.text, std::nullopt })) << c.name;
        EXPECT_EQ(returned->problem, "Rejected") << c.name;
    }
}

TEST(KeepFailedRow, OnlyRefusedRowsComeBackDecidedByTheirFirstEntry)
{
    PriceInput const bid { "1.25", PriceSource::Bid };
    std::array<EntryRow, 4> const rows { row(1, EntryKind::Stock, bid), row(2, EntryKind::Stock, bid),
        row(3, EntryKind::Stock, bid, trg), row(4, EntryKind::Put, bid) };
    // Row 3 has a refusal followed by an entry without a problem. If the last entry won, the row
    // would be taken as accepted and would not come back.
    std::array<RowResult, 4> const problems { {
        { 2, std::nullopt, false },
        { 3, "Not enough buying power", false },
        { 3, std::nullopt, false },
        { 4, "Market closed", false },
    } };
    auto const back = returned_rows(rows, problems, sent_row(3, 10.0, 9.5));
    ASSERT_EQ(back.size(), 2u) << "row 1 has no entry, row 2's went in";
    EXPECT_EQ(back[0].row.id, 3u);
    EXPECT_EQ(back[0].problem, "Not enough buying power") << "the first entry decides";
    // 10.0 was sent as this row's limit, yet the input keeps its 1.25 because its source is Bid;
    // the Trg stop beside it is frozen to 9.50.
    EXPECT_EQ(back[0].row.price, bid) << "another source is untouched";
    EXPECT_EQ(back[0].row.stop, (PriceInput { "9.50", std::nullopt }));
    EXPECT_EQ(back[1].row.id, 4u);
    EXPECT_EQ(back[1].problem, "Market closed");
}

} // namespace
