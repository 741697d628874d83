// Where each problem the order checks find is shown: the ticket's message list, its linked-group
// check, beside one order of a linked group, or on one cell of one order entry row. Each routine
// keeps the order of the problems it is given.
#pragma once

#include <kovex/core/linked_orders/advanced_checks.h>
#include <kovex/core/linked_orders/linked_group.h>
#include <kovex/core/order_entry/order_entry_row.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kovex::features {

// The problems about the ticket's own order and the whole order; those about its take profit
// and stop loss are shown on the exit rows.
std::vector<std::string> ticket_issue_texts(core::AdvancedOrderIssues issues);

// The problems the linked-group check shows: the children of an OTO or OTOCO group and the second
// member of an OCO pair have their own sections.
std::vector<std::string> linked_group_issue_texts(core::AdvancedOrderIssues issues, core::LinkKind kind);

// The first problem about that order of the group; a problem about the whole order never matches.
std::optional<core::AdvancedOrderIssue> first_issue_for_order(core::AdvancedOrderIssues issues, core::GroupRole order);

struct EntryCellIssue {
    std::uint64_t row_id { 0 };
    std::string message;
    core::EntryCell cell { core::EntryCell::Quantity };

    bool operator==(EntryCellIssue const&) const = default;
};

// One cell problem per issue: a child's or an OCO member's issue on its row when that row is
// staged, everything else on the first row. `rows` is not empty.
std::vector<EntryCellIssue> entry_cell_issues(core::AdvancedOrderIssues issues, std::span<core::EntryRow const> rows);

} // namespace kovex::features
