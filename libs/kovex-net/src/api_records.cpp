// Reading the broker's answers into the REST client's records through the stored-record codec,
// every record in its object or array form, each failure naming the record it happened in.
#include <kovex/net/api_records.h>

#include <kovex/storage/codec.h>
#include <kovex/storage/stored_record.h>

#include <utility>

namespace kovex::net {

namespace {

using core::member;
using core::MemberTable;
using storage::Node;
using storage::ReadError;
using storage::ReadResult;

// "struct Account: member `id`: " in front of what the member's reader said. A nested record's
// failure already names that record, so a chain reads from the outer record inwards.
ReadError in_member_of(ReadError error, std::string_view record)
{
    error.message = std::string(record) + ": member `" + error.path + "`: " + error.message;
    error.path.clear();
    return error;
}

// A record of an answer. The record's own checks (its kind, a repeated or missing member, the
// array's length) already name it; a member's failure is given the record's and member's name.
template<typename Record, typename Table>
class ApiRecord {
public:
    constexpr ApiRecord(std::string_view name, Table members)
        : m_stored(name, storage::ArrayForm::Accepted, std::move(members))
    {
    }

    std::string_view name() const { return m_stored.name(); }

    ReadResult<Record> read(Node node) const
    {
        auto record = m_stored.read(node);
        if (!record && !record.error().path.empty())
            return storage::read_failure(in_member_of(std::move(record).error(), name()));
        return record;
    }

private:
    storage::StoredRecord<Record, Table> m_stored;
};

template<typename Record, typename Table>
constexpr ApiRecord<Record, Table> api_record(std::string_view name, Table members)
{
    return { name, std::move(members) };
}

// The codecs below only read: these records come from the server and are never written back.

// A text that, absent or null, is empty.
struct TextOrEmpty {
    ReadResult<std::string> read(Node node) const
    {
        if (node.is_null())
            return std::string();
        return storage::read_text(node);
    }
};

// A list of records that, absent or null, is empty; one unreadable record fails the list.
template<typename Record, typename Table>
struct RecordsOrEmpty {
    ApiRecord<Record, Table> const* record;

    ReadResult<std::vector<Record>> read(Node node) const
    {
        if (node.is_null())
            return std::vector<Record>();
        return storage::read_list(node, [this](Node item) { return record->read(item); });
    }
};

template<typename Record, typename Table>
constexpr RecordsOrEmpty<Record, Table> records_or_empty(ApiRecord<Record, Table> const& record)
{
    return { &record };
}

constexpr auto optional_text = storage::optional_of(storage::stored_text);
constexpr auto required_text = storage::required(storage::stored_text);

constexpr auto rsa_key_record = api_record<RsaKeyResponse>("struct RsaKeyResponse",
    MemberTable {
        member("pub_key", &RsaKeyResponse::pub_key, required_text),
        member("sid", &RsaKeyResponse::sid, required_text),
    });

// The tokens that the first and second steps of signing in both give, first in their arrays.
template<typename Record>
constexpr MemberTable token_members {
    member("access_token", &Record::access_token, optional_text),
    member("refresh_token", &Record::refresh_token, optional_text),
};

constexpr auto init_auth_record = api_record<InitAuthResponse>("struct InitAuthResponse",
    core::join_members(token_members<InitAuthResponse>,
        MemberTable {
            member("next_step_auth_id", &InitAuthResponse::next_step_auth_id, optional_text),
            member("role", &InitAuthResponse::role, optional_text),
        }));

constexpr auto verify_auth_record = api_record<VerifyAuthResponse>("struct VerifyAuthResponse",
    core::join_members(
        token_members<VerifyAuthResponse>, MemberTable { member("role", &VerifyAuthResponse::role, optional_text) }));

constexpr auto refresh_auth_record = api_record<RefreshAuthResponse>("struct RefreshAuthResponse",
    MemberTable {
        member("access_token", &RefreshAuthResponse::access_token, optional_text),
        member("role", &RefreshAuthResponse::role, optional_text),
    });

constexpr auto account_record = api_record<ApiAccount>("struct Account",
    MemberTable {
        member("sterling_account_id", &ApiAccount::sterling_account_id, optional_text),
        member("apex_account_id", &ApiAccount::apex_account_id, optional_text),
        member("is_sim", &ApiAccount::is_sim, storage::optional_of(storage::stored_bool)),
        member("status", &ApiAccount::status, optional_text),
        member("account_class", &ApiAccount::account_class, optional_text),
        member("id", &ApiAccount::id, storage::optional_of(storage::stored_integer<std::int64_t>)),
    });

constexpr auto accounts_record = api_record<GetAccountsResponse>("struct GetAccountsResponse",
    MemberTable { member("accounts", &GetAccountsResponse::accounts, records_or_empty(account_record)) });

constexpr auto search_result_record = api_record<SymbolSearchResult>("struct SymbolSearchResult",
    MemberTable {
        member("symbol", &SymbolSearchResult::symbol, TextOrEmpty {}),
        member("description", &SymbolSearchResult::description, TextOrEmpty {}),
        member("type", &SymbolSearchResult::type, TextOrEmpty {}),
        member("tag", &SymbolSearchResult::tag, TextOrEmpty {}),
    });

// The body as one JSON value read by `read`; a failure of the text itself names what was
// expected (`what`) in front of the reader's description and position.
template<typename Read>
auto decode_body(std::string_view body, std::string_view what, Read read)
    -> Decoded<typename decltype(read(std::declval<Node>()))::value_type>
{
    auto document = storage::parse_document(body);
    if (!document)
        return fail(std::string(what) + ": " + document.error().to_string());
    auto value = read(document->root());
    if (!value)
        return fail(value.error().to_string());
    return std::move(*value);
}

template<typename Record, typename Table>
Decoded<Record> decode_record(std::string_view body, ApiRecord<Record, Table> const& record)
{
    return decode_body(body, record.name(), [&](Node node) { return record.read(node); });
}

} // namespace

core::Account to_core_account(ApiAccount const& account)
{
    return core::Account { account.sterling_account_id, account.status, account.is_sim };
}

std::vector<core::Account> to_core_accounts(GetAccountsResponse const& response)
{
    std::vector<core::Account> accounts;
    accounts.reserve(response.accounts.size());
    for (auto const& account : response.accounts)
        accounts.push_back(to_core_account(account));
    return accounts;
}

Decoded<RsaKeyResponse> decode_rsa_key_response(std::string_view body)
{
    return decode_record(body, rsa_key_record);
}

Decoded<InitAuthResponse> decode_init_auth_response(std::string_view body)
{
    return decode_record(body, init_auth_record);
}

Decoded<VerifyAuthResponse> decode_verify_auth_response(std::string_view body)
{
    return decode_record(body, verify_auth_record);
}

Decoded<RefreshAuthResponse> decode_refresh_auth_response(std::string_view body)
{
    return decode_record(body, refresh_auth_record);
}

Decoded<GetAccountsResponse> decode_get_accounts_response(std::string_view body)
{
    return decode_record(body, accounts_record);
}

Decoded<std::vector<SymbolSearchResult>> decode_symbol_search_results(std::string_view body)
{
    constexpr std::string_view list = "a list of struct SymbolSearchResult";
    return decode_body(body, list, [&](Node node) -> ReadResult<std::vector<SymbolSearchResult>> {
        auto results = storage::read_list(node, [](Node item) { return search_result_record.read(item); });
        if (!results) {
            auto error = std::move(results).error();
            auto const element = error.path.empty() ? std::string() : "element " + error.path + ": ";
            error.message = std::string(list) + ": " + element + error.message;
            error.path.clear();
            return storage::read_failure(std::move(error));
        }
        return results;
    });
}

} // namespace kovex::net
