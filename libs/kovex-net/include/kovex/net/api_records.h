// The records the REST client reads from the broker's answers, with the strict reading rules
// they share: the whole body is one JSON value with only white space around it; a record is an
// object, or an array holding the members' values in their declared order; names compare
// exactly and a name given twice fails; null is absent; a value of the wrong type fails the
// whole body; whole numbers fit 64 bits and carry no fraction or exponent.
#pragma once

#include <kovex/core/accounts/account.h>
#include <kovex/core/result.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::net {

// A record, or what went wrong in the reader's words; the message names the record ("struct
// Account: ...").
template<typename T>
using Decoded = Result<T>;

// GET /v1/auth/rsa/public. Both members required.
struct RsaKeyResponse {
    std::string pub_key;
    std::string sid;
    bool operator==(RsaKeyResponse const&) const = default;
};

// POST /v1/auth/init.
struct InitAuthResponse {
    std::optional<std::string> access_token;
    std::optional<std::string> refresh_token;
    std::optional<std::string> next_step_auth_id;
    std::optional<std::string> role;
    bool operator==(InitAuthResponse const&) const = default;
};

// POST /v1/auth/verify.
struct VerifyAuthResponse {
    std::optional<std::string> access_token;
    std::optional<std::string> refresh_token;
    std::optional<std::string> role;
    bool operator==(VerifyAuthResponse const&) const = default;
};

// POST /v1/auth/refresh. The role, when the server names it, is the user's as a sign-in gives
// it: a restored session carries it.
struct RefreshAuthResponse {
    std::optional<std::string> access_token;
    std::optional<std::string> role;
    bool operator==(RefreshAuthResponse const&) const = default;
};

// One trading account as the server describes it; every member optional.
struct ApiAccount {
    std::optional<std::string> sterling_account_id;
    std::optional<std::string> apex_account_id;
    std::optional<bool> is_sim;
    std::optional<std::string> status;
    std::optional<std::string> account_class;
    std::optional<std::int64_t> id;
    bool operator==(ApiAccount const&) const = default;
};

// GET /v1/users/me/accounts; an absent list is empty.
struct GetAccountsResponse {
    std::vector<ApiAccount> accounts;
    bool operator==(GetAccountsResponse const&) const = default;
};

// One result of GET /v1/marketdata/search; absent texts are empty.
struct SymbolSearchResult {
    std::string symbol;
    std::string description;
    std::string type;
    std::string tag;
    bool operator==(SymbolSearchResult const&) const = default;
};

// The account as the models know it: its id is the sterling_account_id.
core::Account to_core_account(ApiAccount const& account);
std::vector<core::Account> to_core_accounts(GetAccountsResponse const& response);

Decoded<RsaKeyResponse> decode_rsa_key_response(std::string_view body);
Decoded<InitAuthResponse> decode_init_auth_response(std::string_view body);
Decoded<VerifyAuthResponse> decode_verify_auth_response(std::string_view body);
Decoded<RefreshAuthResponse> decode_refresh_auth_response(std::string_view body);
Decoded<GetAccountsResponse> decode_get_accounts_response(std::string_view body);
// The answer is a list of results (an array of records).
Decoded<std::vector<SymbolSearchResult>> decode_symbol_search_results(std::string_view body);

} // namespace kovex::net
