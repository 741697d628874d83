// Balances records, their merge and margin test, and the choice of the active account.
#include <kovex/core/accounts/balances.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace kovex::core;

namespace {

// Pins how account balances are read from JSON, merged and tested for margin, and how accounts are
// listed and selected. The reading tests pass JSON text through parsed to read_account_balance and
// compare whole records or single fields, with nullopt standing for an absent value. The account
// tests build their lists by hand, so they depend on no reader. Most tests walk a table and print
// the failing input.
kovex::Json parsed(std::string_view text)
{
    auto value = json_parse(text);
    // ASSERT_TRUE cannot be used in a function that returns a value, so a parse failure is
    // recorded here and the test goes on with a default Json.
    EXPECT_TRUE(value) << text;
    return value ? *value : kovex::Json();
}

} // namespace

TEST(ReadAccountBalance, IsNoneWithoutAnyReadableField)
{
    // The last input has known keys but no usable value: a null, a number where text is wanted and
    // a "nan" amount. That gives no record at all, not an empty one.
    for (auto json : { "{}", "[]", "12", R"("x")", "null", R"({"totalEquity":null,"accountType":3,"sma":"nan"})" })
        EXPECT_EQ(read_account_balance(parsed(json)), std::nullopt) << json;
}

TEST(ReadAccountBalance, ReadsTextsExactlyAndAmountsAsNumbersOrNumericText)
{
    // Texts are kept as they are, spaces and emptiness included, while the number given for
    // optionsLevel leaves no text behind. An amount may be a number or wholly numeric text, so
    // "-3e2" reads as -300, but " 1" with its leading space and the boolean stay absent.
    auto const balance = read_account_balance(parsed(R"({"accountNumber":" 5W1 ","accountType":"","optionsLevel":2,
        "totalEquity":"12.5","settledFunds":100,"unsettledFunds":"-3e2","heldBackFunds":" 1","stockBuyingPower":true,
        "maintReq":18446744073709551615})"));
    ASSERT_TRUE(balance);
    AccountBalance expected;
    expected.account_number = " 5W1 ";
    expected.account_type = "";
    expected.total_equity = 12.5;
    expected.settled_funds = 100.0;
    expected.unsettled_funds = -300.0;
    // The largest unsigned 64-bit integer must arrive as a positive double of about 1.8e19, not
    // wrapped to -1.
    expected.maint_req = 18446744073709551615.0;
    EXPECT_EQ(*balance, expected);
}

TEST(ReadAccountBalance, PassesOverUnreadableFirstKeys)
{
    struct Case {
        std::string_view json;
        std::optional<double> sod_ttl_equity;
    };
    // The second key is used only when the first holds no readable number: "x", null and "inf"
    // fall through to 5, while a readable 4 hides the 5.
    for (auto [json, sod_ttl_equity] : std::array<Case, 4> { {
             { R"({"sodTtlEquity":"x","startOfDayTotalEquity":5})", 5.0 },
             { R"({"sodTtlEquity":null,"startOfDayTotalEquity":"5"})", 5.0 },
             { R"({"sodTtlEquity":4,"startOfDayTotalEquity":5})", 4.0 },
             { R"({"sodTtlEquity":"inf","startOfDayTotalEquity":5})", 5.0 },
         } }) {
        auto const balance = read_account_balance(parsed(json));
        ASSERT_TRUE(balance) << json;
        EXPECT_EQ(balance->sod_ttl_equity, sod_ttl_equity) << json;
    }
}

TEST(ReadAccountBalance, LeavesInfiniteAndNanAmountsAbsent)
{
    // The account number keeps the record present, so an absent amount can be told from an absent
    // record. The text 1e400 is too large for a double and counts as infinite.
    for (auto json :
        { R"({"accountNumber":"1","totalEquity":"inf"})", R"({"accountNumber":"1","totalEquity":"-Infinity"})",
            R"({"accountNumber":"1","totalEquity":"NaN"})", R"({"accountNumber":"1","totalEquity":"1e400"})" }) {
        auto const balance = read_account_balance(parsed(json));
        ASSERT_TRUE(balance) << json;
        EXPECT_EQ(balance->total_equity, std::nullopt) << json;
    }
    // JSON text has no number form for NaN or infinity, so these values are put into the tree
    // directly. With no other field present, no record results.
    kovex::Json built { { "totalEquity", std::numeric_limits<double>::quiet_NaN() },
        { "sma", std::numeric_limits<double>::infinity() } };
    EXPECT_EQ(read_account_balance(built), std::nullopt);
}

TEST(MergeAccountBalance, TakesTheUpdatesPresentFieldsOnly)
{
    AccountBalance current;
    current.account_number = "1";
    current.stock_buying_power = 10.0;
    current.sma = 3.0;
    AccountBalance update;
    update.stock_buying_power = 20.0;

    // Starting from a copy of current shows that the account number and sma survive an update that
    // lacks them, while 10 becomes 20.
    AccountBalance expected = current;
    expected.stock_buying_power = 20.0;
    EXPECT_EQ(merge_account_balance(current, update), expected);
    EXPECT_EQ(merge_account_balance(current, AccountBalance {}), current);
}

TEST(IsMarginAccount, AcceptsMAndMarginTrimmedInAnyCase)
{
    struct Case {
        std::optional<std::string> type;
        bool margin;
    };
    // Trimming covers the no-break space U+00A0 as well as plain blanks. The whole remaining text
    // must match, so "margin account" is refused, and an absent type is not margin.
    for (auto const& [type, margin] : std::array<Case, 7> { {
             { "m", true },
             { " MARGIN\u00a0", true },
             { "Margin", true },
             { "margin account", false },
             { "cash", false },
             { "", false },
             { std::nullopt, false },
         } }) {
        AccountBalance balance;
        balance.account_type = type;
        EXPECT_EQ(is_margin_account(balance), margin) << type.value_or("(absent)");
    }
}

TEST(PickActiveAccountId, PrefersOpenRealThenSimulatedThenAnyAccount)
{
    struct Case {
        std::string_view name;
        std::vector<Account> accounts;
        std::optional<std::string> expected;
    };
    // An open account flagged false wins over an open one flagged true, wherever they stand in the
    // list; failing both, the first account with an id is taken. In the first case A has no flag
    // and so fits neither open group, which leaves B. Entries without an id are passed over even
    // when open and real.
    for (auto const& [name, accounts, expected] : std::array<Case, 6> { {
             { "absent flag passed over", { { "A", "OPEN", std::nullopt }, { "B", "OPEN", true } }, "B" },
             { "status is case-sensitive", { { "A", "open", false }, { "B", "OPEN", false } }, "B" },
             { "first with an id", { { "A", "CLOSED", false } }, "A" },
             { "real open before simulated",
                 { { "S", "OPEN", true }, { std::nullopt, "OPEN", false }, { "R", "OPEN", false } }, "R" },
             { "none has an id", { { std::nullopt, "OPEN", false } }, std::nullopt },
             { "empty list", {}, std::nullopt },
         } })
        EXPECT_EQ(pick_active_account_id(accounts), expected) << name;
}

TEST(AccountListEntries, LabelSimulatedAccountsAndSkipThoseWithoutId)
{
    // Here an absent flag counts as not simulated, so Y gets a plain label. The entries keep the
    // order of the accounts.
    std::vector<Account> const accounts { { "X", "OPEN", true }, { std::nullopt, "OPEN", false },
        { "Y", std::nullopt, std::nullopt }, { "Z", "OPEN", false } };
    std::vector<AccountListEntry> const expected { { "X", "X (SIM)", true }, { "Y", "Y", false }, { "Z", "Z", false } };
    EXPECT_EQ(account_list_entries(accounts), expected);
}

TEST(AccountSelection, MarksSimulatedOnlyForAnExactIdMatch)
{
    std::vector<AccountListEntry> const entries { { "sim1", "sim1 (SIM)", true }, { "real", "real", false } };
    struct Case {
        std::string_view id;
        bool is_sim;
    };
    // An id that is not in the list is still selected as given, just not marked simulated; "SIM1"
    // differs from "sim1" by case and ends the same way.
    for (auto [id, is_sim] : std::array<Case, 4> { {
             { "sim1", true },
             { "SIM1", false },
             { "real", false },
             { "other", false },
         } }) {
        auto const selection = account_selection(entries, id);
        EXPECT_EQ(selection.id, id);
        EXPECT_EQ(selection.is_sim, is_sim) << id;
    }
}
