// Tests of the REST answers' records: the object and array forms, absent and null members, and
// the failures of the whole body that name the record and member at fault.
#include <kovex/net/api_records.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

using namespace kovex::net;
using namespace std::string_view_literals;
using testing::AllOf;
using testing::HasSubstr;

namespace {

ApiAccount account_with_id(std::int64_t id)
{
    ApiAccount account;
    account.id = id;
    return account;
}

ApiAccount full_account()
{
    return ApiAccount { "S1", "A1", true, "OPEN", "margin", -3 };
}

// A body that fails, and what its failure must say.
struct Failure {
    std::string_view body;
    std::string_view names;
};

template<typename T>
void expect_failure(Decoded<T> const& decoded, Failure const& failure)
{
    ASSERT_FALSE(decoded) << failure.body;
    EXPECT_THAT(decoded.error().message, HasSubstr(failure.names)) << failure.body;
}

} // namespace

TEST(AccountsAnswer, ReadsObjectsArraysAndAbsentMembers)
{
    struct Case {
        std::string_view body;
        std::vector<ApiAccount> expected;
    };
    auto const largest = std::numeric_limits<std::int64_t>::max();
    for (auto const& [body, expected] : std::array<Case, 11> { {
             { R"({"accounts":[{"sterling_account_id":"S1","apex_account_id":"A1","is_sim":true,"status":"OPEN",)"
               R"("account_class":"margin","id":-3}]})",
                 { full_account() } },
             { R"([[["S1","A1",true,"OPEN","margin",-3]]])", { full_account() } },
             { R"({"accounts":[["S2"]]})", { ApiAccount { "S2", {}, {}, {}, {}, {} } } },
             { R"({"accounts":[{"id":9223372036854775807}]})", { account_with_id(largest) } },
             { R"({"accounts":[{"id":-9223372036854775808}]})",
                 { account_with_id(std::numeric_limits<std::int64_t>::min()) } },
             { R"({"accounts":[{"is_sim":null,"status":null,"id":null}]})", { ApiAccount {} } },
             { "{}", {} },
             { "[]", {} },
             { R"({"accounts":null})", {} },
             // Other names, a differently written one included, are skipped whatever they hold.
             { R"({"next":{"a":[1,{"b":2.5}]},"accounts":[{"ID":"x","Id":[true],"id":4,"more":"y"}]})",
                 { account_with_id(4) } },
             { " \t\r\n{\"accounts\":[]}\n\r\t ", {} },
         } }) {
        auto decoded = decode_get_accounts_response(body);
        ASSERT_TRUE(decoded) << body << ": " << decoded.error().message;
        EXPECT_EQ(decoded->accounts, expected) << body;
    }
}

TEST(AccountsAnswer, FailsWholeBodyNamingRecordAndMember)
{
    for (auto const& failure : std::array<Failure, 16> { {
             { R"({"accounts":[{"id":1.5}]})", "struct Account: member `id`" },
             { R"({"accounts":[{"id":"7"}]})", "struct Account: member `id`" },
             { R"({"accounts":[{"id":1e3}]})", "struct Account: member `id`" },
             { R"({"accounts":[{"id":2.0}]})", "struct Account: member `id`" },
             { R"({"accounts":[{"id":9223372036854775808}]})", "struct Account: member `id`" },
             { R"({"accounts":[{"id":-9223372036854775809}]})", "struct Account: member `id`" },
             { R"({"accounts":[{"id":1},{"is_sim":"true"}]})", "struct Account: member `is_sim`" },
             { R"({"accounts":[{"status":7}]})", "struct Account: member `status`" },
             { R"({"accounts":[{"id":1,"id":1}]})", "more than once in struct Account" },
             { R"({"accounts":[["S","A",true,"OPEN","margin",1,"more"]]})", "for struct Account" },
             { R"({"accounts":["S1"]})", "expected struct Account" },
             { R"({"accounts":{}})", "struct GetAccountsResponse: member `accounts`" },
             { R"({"accounts":[],"accounts":[]})", "more than once in struct GetAccountsResponse" },
             { R"([[],null])", "for struct GetAccountsResponse" },
             { R"("accounts")", "expected struct GetAccountsResponse" },
             { "7", "expected struct GetAccountsResponse" },
         } }) {
        auto decoded = decode_get_accounts_response(failure.body);
        expect_failure(decoded, failure);
        expect_failure(decoded, { failure.body, " at line 1, column " });
    }
}

TEST(AccountsAnswer, FailureNamesThePathFromTheAnswerToTheMember)
{
    auto decoded = decode_get_accounts_response("{\"accounts\":[{},\n {\"id\":1.5}]}");
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error().message,
        "struct GetAccountsResponse: member `accounts[1]`: struct Account: member `id`: expected signed 64-bit "
        "integer, found floating-point number at line 2, column 8");
}

TEST(AccountsAnswer, TextThatIsNotOneJsonValueFailsWithTheReadersPosition)
{
    for (auto const body : { R"({"accounts":[]} x)"sv, R"({"accounts":[]}{})"sv, R"({"accounts":[})"sv, ""sv, " "sv,
             "{\"accounts\":[]}\0"sv }) {
        auto decoded = decode_get_accounts_response(body);
        ASSERT_FALSE(decoded) << body;
        EXPECT_THAT(
            decoded.error().message, AllOf(HasSubstr("struct GetAccountsResponse: "), HasSubstr(" at line 1, column ")))
            << body;
    }
}

TEST(AccountsAnswer, CoreAccountsTakeTheSterlingIdStatusAndSimFlag)
{
    auto decoded = decode_get_accounts_response(
        R"({"accounts":[{"sterling_account_id":"S1","apex_account_id":"A1","is_sim":false,"status":"OPEN","id":3},)"
        R"({"apex_account_id":"A2","status":"CLOSED"}]})");
    ASSERT_TRUE(decoded) << decoded.error().message;
    auto const accounts = to_core_accounts(*decoded);
    ASSERT_EQ(accounts.size(), 2U);
    EXPECT_EQ(accounts[0].id, "S1");
    EXPECT_EQ(accounts[0].status, "OPEN");
    EXPECT_EQ(accounts[0].is_sim, false);
    EXPECT_EQ(accounts[1].id, std::nullopt);
    EXPECT_EQ(accounts[1].status, "CLOSED");
    EXPECT_EQ(accounts[1].is_sim, std::nullopt);
}

TEST(RsaKeyAnswer, BothMembersAreRequired)
{
    struct Case {
        std::string_view body;
        std::optional<RsaKeyResponse> expected;
        std::string_view names {};
    };
    for (auto const& [body, expected, names] : std::array<Case, 8> { {
             { R"({"pub_key":"K","sid":"S","ttl":30})", RsaKeyResponse { "K", "S" } },
             { R"(["K","S"])", RsaKeyResponse { "K", "S" } },
             { R"({"sid":"","pub_key":""})", RsaKeyResponse { "", "" } },
             { R"({"pub_key":"K"})", std::nullopt, "missing key \"sid\" in struct RsaKeyResponse" },
             { R"({"pub_key":"K","SID":"S"})", std::nullopt, "missing key \"sid\" in struct RsaKeyResponse" },
             { R"({"pub_key":"K","sid":null})", std::nullopt, "struct RsaKeyResponse: member `sid`" },
             { R"({"pub_key":"K","sid":5})", std::nullopt, "struct RsaKeyResponse: member `sid`" },
             { R"(["K"])", std::nullopt, "at least 2 elements for struct RsaKeyResponse" },
         } }) {
        auto decoded = decode_rsa_key_response(body);
        if (expected) {
            ASSERT_TRUE(decoded) << body << ": " << decoded.error().message;
            EXPECT_EQ(*decoded, *expected) << body;
        } else {
            expect_failure(decoded, { body, names });
        }
    }
}

TEST(SignInAnswers, NullMembersAreAbsentAndWrongTypesFail)
{
    auto absent = decode_refresh_auth_response(R"({"access_token":null})");
    ASSERT_TRUE(absent) << absent.error().message;
    EXPECT_EQ(*absent, RefreshAuthResponse {});
    EXPECT_EQ(decode_refresh_auth_response(R"({"access_token":"T"})"), (RefreshAuthResponse { "T", {} }));
    EXPECT_EQ(decode_refresh_auth_response(R"(["T"])"), (RefreshAuthResponse { "T", {} }));
    EXPECT_EQ(decode_refresh_auth_response(R"({"access_token":"T","role":"trader"})"),
        (RefreshAuthResponse { "T", "trader" }));

    EXPECT_EQ(decode_init_auth_response(R"({"next_step_auth_id":"N","role":"trader","access_token":null})"),
        (InitAuthResponse { {}, {}, "N", "trader" }));
    EXPECT_EQ(decode_init_auth_response(R"(["A","R",null,"trader"])"), (InitAuthResponse { "A", "R", {}, "trader" }));
    EXPECT_EQ(decode_verify_auth_response(R"({"access_token":"A","refresh_token":"R","role":null})"),
        (VerifyAuthResponse { "A", "R", {} }));

    Failure const refresh { R"({"access_token":5})", "struct RefreshAuthResponse: member `access_token`" };
    expect_failure(decode_refresh_auth_response(refresh.body), refresh);
    Failure const init { R"({"role":["trader"]})", "struct InitAuthResponse: member `role`" };
    expect_failure(decode_init_auth_response(init.body), init);
    Failure const longer { R"(["A","R","trader",1])", "for struct VerifyAuthResponse" };
    expect_failure(decode_verify_auth_response(longer.body), longer);
    Failure const repeated { R"({"role":"a","role":"b"})", "more than once in struct VerifyAuthResponse" };
    expect_failure(decode_verify_auth_response(repeated.body), repeated);
}

TEST(SearchAnswer, ReadsListOfResultsWithAbsentTextsEmpty)
{
    auto decoded = decode_symbol_search_results(
        R"([{"symbol":"AAPL","description":"Apple Inc.","type":"stock","tag":null,"exchange":"NASDAQ"},)"
        R"(["MSFT","Microsoft"],{},[]])");
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ(*decoded,
        (std::vector<SymbolSearchResult> {
            { "AAPL", "Apple Inc.", "stock", "" },
            { "MSFT", "Microsoft", "", "" },
            {},
            {},
        }));
    EXPECT_EQ(decode_symbol_search_results(" [ ] "), std::vector<SymbolSearchResult> {});
}

TEST(SearchAnswer, FailsWholeListNamingTheRecord)
{
    for (auto const& failure : std::array<Failure, 6> { {
             { R"({"symbol":"AAPL"})", "a list of struct SymbolSearchResult: expected an array" },
             { R"(null)", "a list of struct SymbolSearchResult: expected an array" },
             { R"([{"symbol":"A"},{"symbol":1}])", "element [1]: struct SymbolSearchResult: member `symbol`" },
             { R"([{"tag":false}])", "struct SymbolSearchResult: member `tag`" },
             { R"(["AAPL"])", "expected struct SymbolSearchResult" },
             { R"([] [])", "a list of struct SymbolSearchResult: " },
         } })
        expect_failure(decode_symbol_search_results(failure.body), failure);
}
