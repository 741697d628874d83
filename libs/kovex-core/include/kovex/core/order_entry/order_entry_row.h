// The rows of the multi-row order entry: the row record, how rows are made and edited from
// typed symbols and contracts, and the OCC symbol and short label of a row.
#pragma once

#include <cstdint>
#include <kovex/core/enum_names.h>
#include <kovex/core/order_entry/price_input.h>
#include <kovex/core/orders/order_defaults.h>
#include <kovex/core/orders/order_vocabulary.h>
#include <kovex/core/security_kind.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::core {

enum class EntryKind : std::uint8_t { Stock = 0, Call = 1, Put = 2 };

enum class EntryOrderType : std::uint8_t { Limit = 0, Market = 1, Stop = 2, StopLimit = 3, Trail = 4 };

enum class EntryTif : std::uint8_t { Day = 0, Gtc = 1, Ext = 2, GtcExt = 3 };

// The cell a problem belongs to.
enum class EntryCell : std::uint8_t {
    Quantity = 0,
    Symbol = 1,
    Expiry = 2,
    Strike = 3,
    OrderPrice = 4,
    StopPrice = 5,
    OrderType = 6,
    TimeInForce = 7,
    Kind = 8,
};

inline constexpr EnumNames<EntryKind, 3> entry_kind_names { {
    { EntryKind::Stock, "Stock" },
    { EntryKind::Call, "Call" },
    { EntryKind::Put, "Put" },
} };

inline constexpr EnumNames<EntryOrderType, 5> entry_order_type_names { {
    { EntryOrderType::Limit, "LMT" },
    { EntryOrderType::Market, "MKT" },
    { EntryOrderType::Stop, "STP" },
    { EntryOrderType::StopLimit, "STP LMT" },
    { EntryOrderType::Trail, "TRAIL" },
} };

inline constexpr EnumNames<EntryTif, 4> entry_tif_names { {
    { EntryTif::Day, "DAY" },
    { EntryTif::Gtc, "GTC" },
    { EntryTif::Ext, "EXT" },
    { EntryTif::GtcExt, "GTC EXT" },
} };

// "Stock", "Call", "Put".
std::string_view entry_kind_name(EntryKind kind);
// "LMT", "MKT", "STP", "STP LMT", "TRAIL".
std::string_view entry_order_type_name(EntryOrderType type);
// "DAY", "GTC", "EXT", "GTC EXT".
std::string_view entry_tif_name(EntryTif tif);

bool is_option_kind(EntryKind kind);
SecurityKind security_kind_of(EntryKind kind);

struct EntryRow {
    std::uint64_t id { 0 };
    bool sell { false };
    std::string quantity; // shares for stocks, contracts for options
    std::string symbol; // the option root for option rows
    EntryKind kind { EntryKind::Stock };
    std::string expiry; // YYYY-MM-DD when set by a parser
    std::string strike;
    EntryOrderType order_type { EntryOrderType::Limit };
    PriceInput price; // limit price for LMT and STP LMT, stop price for STP
    PriceInput stop; // stop price of STP LMT
    EntryTif tif { EntryTif::Day };
    std::optional<std::string> notice;
    bool check_orders { false };

    bool operator==(EntryRow const&) const = default;
};

struct CellProblem {
    std::string message;
    EntryCell cell { EntryCell::Quantity };

    bool operator==(CellProblem const&) const = default;
};

struct ContractParts {
    std::string root;
    std::string expiry; // YYYY-MM-DD
    double strike { 0 };
    PutCall right { PutCall::Call };

    bool operator==(ContractParts const&) const = default;
};

// What another widget asks the order entry to stage.
struct EntryRowRequest {
    std::string symbol;
    OrderSide side { OrderSide::Buy };
    std::optional<double> quantity;
    std::optional<double> price;
    std::optional<OrderType> order_type;
    std::optional<TimeInForce> time_in_force;

    bool operator==(EntryRowRequest const&) const = default;
};

EntryRow clone_order_entry_row(EntryRow const& row);

EntryRow new_row_from_defaults(std::uint64_t id, OrderDefaults const& defaults);
EntryRow row_from_request(std::uint64_t id, OrderDefaults const& defaults, EntryRowRequest const& request);

// A copy with the new id and without the notice.
EntryRow duplicate_row(EntryRow const& row, std::uint64_t new_id);

// Converts a parsable quantity between shares and contracts (100 a contract).
void set_row_kind(EntryRow& row, EntryKind kind);

// True when the text was a complete option contract.
bool set_symbol_from_text(EntryRow& row, std::string_view text);

// With `contract_source`, a text equal to its symbol takes over its contract instead.
void set_row_symbol(EntryRow& row, std::string_view text, EntryRow const* contract_source = nullptr);

// OCC, compact ("AAPL250117C150") or word ("AAPL 150C 01/17/25") form.
std::optional<ContractParts> parse_contract_text(std::string_view text);

// 1 to 6 ASCII letters and digits, starting with a letter.
bool valid_option_root(std::string_view text);

// "01/17/25", "1/17/2025", "2025-01-17" or "250117" -> "2025-01-17".
std::optional<std::string> parse_expiry_date(std::string_view text);

// A stock row's symbol, or an option row's OCC symbol.
std::optional<std::string> row_contract_symbol(EntryRow const& row);

// "AAPL" or "AAPL 150C".
std::string row_contract_label(EntryRow const& row);

// Takes the row `moved_id` out and inserts it where the row `target_id` was.
void move_row(std::vector<EntryRow>& rows, std::uint64_t moved_id, std::uint64_t target_id);

} // namespace kovex::core
