// Send modes of the order entry's staged rows, the checks of a row and of a send mode with
// the cell each problem belongs to, the cells keyboard navigation visits and the bracket
// marks drawn beside linked rows.
#pragma once

#include <kovex/core/enum_names.h>
#include <kovex/core/linked_orders/advanced_checks.h>
#include <kovex/core/market/option_expiries.h>
#include <kovex/core/order_entry/order_entry_multileg.h>
#include <kovex/core/order_entry/order_entry_row.h>
#include <kovex/core/order_entry/price_input.h>
#include <kovex/core/order_entry/quote_book.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kovex::core {

enum class Grouping : std::uint8_t {
    Single = 0, // one order
    BlastAll = 1, // 1 to 12 rows, each an order of its own
    Oco = 2, // exactly 2
    FirstTriggersSecond = 3, // exactly 2: a parent and its child
    FirstTriggersOco = 4, // 3 or 4: a parent and an OCO group of children
    MultiLeg = 5, // 2 to 4 option legs of one underlying
    FirstTriggersAll = 6, // always refused
};

// The most orders one send takes.
inline constexpr std::size_t max_send_rows = 12;

inline constexpr EnumNames<Grouping, 7> grouping_names { {
    { Grouping::Single, "Single" },
    { Grouping::BlastAll, "Blast all" },
    { Grouping::Oco, "OCO" },
    { Grouping::FirstTriggersSecond, "1st triggers 2nd" },
    { Grouping::FirstTriggersOco, "1st triggers OCO" },
    { Grouping::MultiLeg, "Multi-leg" },
    { Grouping::FirstTriggersAll, "1st triggers all" },
} };

// "Single", "Blast all", "OCO", "1st triggers 2nd", "1st triggers OCO", "Multi-leg",
// "1st triggers all".
std::string_view grouping_name(Grouping grouping);

// OCO, 1st triggers 2nd and 1st triggers OCO.
bool is_linked_grouping(Grouping grouping);

// What a row check needs to know about the first row of the staged list.
struct ParentPricing {
    Grouping grouping { Grouping::Single };
    std::optional<std::string> parent_contract; // row_contract_symbol of the first row
    std::optional<ParentReference> parent_price;
    std::optional<std::string> unpriced_message; // when the first row has no reference price
    std::optional<EntryTif> first_tif; // linked send modes only
};

enum class LinkMark : std::uint8_t { None = 0, First = 1, Middle = 2, Last = 3 };

struct RowContractProblems {
    std::vector<CellProblem> problems;
    bool cache_clear { true }; // the option data cache raised no problem for the row
};

// Why `row_count` staged rows do not fit the send mode, or nothing.
std::optional<std::string> grouping_count_message(Grouping grouping, std::size_t row_count);

// The count message; under Multi-leg then the first leg problem as "Row {n}: {message}".
std::optional<std::string> grouping_problems(Grouping grouping, std::span<EntryRow const> rows);

// Who picked the requested send mode: the order entry by default, or the user.
enum class ChosenBy : std::uint8_t { Default, User };

// The send mode in force for the requested one.
Grouping resolve_row_grouping(Grouping requested, ChosenBy chosen_by, std::span<EntryRow const> rows);

// Whether every row is an option row of one non-empty root, letter case aside: the rows of a
// spread.
bool rows_of_one_underlying(std::span<EntryRow const> rows);

// What the entry says above its rows when five or more legs of one underlying, which would be a
// spread, go out as single orders under Blast all: "5 legs: sent as single orders; Multi-leg
// takes 2–4". Nothing otherwise.
std::optional<std::string> sent_singly_note(Grouping grouping, std::span<EntryRow const> rows);

// Row 1 under 1st triggers 2nd, rows 1 to 3 under 1st triggers OCO.
bool is_child_row(Grouping grouping, std::size_t index);

// The parent price a TRG price of this row follows: only for a child on the parent's contract.
std::optional<ParentReference> child_parent_price(ParentPricing const& parent, std::size_t index, EntryRow const& row);

// Every problem of one row, in the order found; `position` is the signed quantity held in
// the row's contract.
std::vector<CellProblem> row_problems(EntryRow const& row, std::size_t index, ParentPricing const& parent,
    PricingQuote const& quote, double position, OptionDataCache const& cache);

// The contract problems of a row, then at most one from the option data cache.
RowContractProblems row_contract_problems(EntryRow const& row, OptionDataCache const& cache);

// The cell and message under which an issue of the order checks is shown on the row.
CellProblem linked_issue_cell(AdvancedOrderIssue const& issue, EntryRow const& row);

LinkMark link_mark(Grouping grouping, std::size_t row_count, std::size_t index);

// `multileg` is given when the send mode is Multi-leg.
std::vector<EntryCell> editable_cells(EntryRow const& row, std::size_t index, MultiLegOrder const* multileg);

std::vector<std::pair<std::uint64_t, EntryCell>> all_editable_cells(
    std::span<EntryRow const> rows, MultiLegOrder const* multileg);

// The first row after `row_id` that has `cell`.
std::optional<std::uint64_t> next_row_with_cell(
    std::span<EntryRow const> rows, std::uint64_t row_id, EntryCell cell, MultiLegOrder const* multileg);

} // namespace kovex::core
