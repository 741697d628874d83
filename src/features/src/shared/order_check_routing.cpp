// Routing of the order checks' problems to the places that show them.
#include <kovex/features/shared/order_check_routing.h>

#include <kovex/core/order_entry/order_entry_send.h>

#include <cstddef>
#include <variant>

namespace kovex::features {

namespace {

// The problems about the order as a whole name no order of the group.
std::optional<core::GroupRole> issue_order(core::AdvancedOrderIssue const& issue)
{
    // The check for a role member is made at compile time for each alternative, so an issue type
    // that gains one is routed by it without a change here.
    return std::visit(
        [](auto const& value) -> std::optional<core::GroupRole> {
            if constexpr (requires { value.role; })
                return value.role;
            else
                return std::nullopt;
        },
        issue.value);
}

// keep receives nullopt for an issue about the whole order, so each caller's filter must decide
// that case too. The issues' order is kept.
template<typename Keep>
std::vector<std::string> kept_texts(core::AdvancedOrderIssues const& issues, Keep keep)
{
    std::vector<std::string> texts;
    for (auto const& issue : issues) {
        if (keep(issue_order(issue)))
            texts.push_back(core::fmt_advanced_order_issue(issue));
    }
    return texts;
}

} // namespace

std::vector<std::string> ticket_issue_texts(core::AdvancedOrderIssues issues)
{
    return kept_texts(issues, [](std::optional<core::GroupRole> order) {
        return !order || (order->tag != core::GroupRoleTag::TakeProfit && order->tag != core::GroupRoleTag::StopLoss);
    });
}

// Child issues are left out for Oto and Otoco groups. In an Oco group, issues of the order at
// index 0 stay and those of later orders are left out. Issues about the whole group are kept.
std::vector<std::string> linked_group_issue_texts(core::AdvancedOrderIssues issues, core::LinkKind kind)
{
    return kept_texts(issues, [kind](std::optional<core::GroupRole> order) {
        if (!order)
            return true;
        if (order->tag == core::GroupRoleTag::Child)
            return kind != core::LinkKind::Oto && kind != core::LinkKind::Otoco;
        if (order->tag == core::GroupRoleTag::OcoOrder)
            return !(kind == core::LinkKind::Oco && order->index != 0);
        return true;
    });
}

// The list is taken by value so that the match can be moved out of it. Issues that name no order
// never match.
std::optional<core::AdvancedOrderIssue> first_issue_for_order(core::AdvancedOrderIssues issues, core::GroupRole order)
{
    for (auto& issue : issues) {
        auto const about = issue_order(issue);
        // GroupRole's equality compares the number only for the numbered roles.
        if (about && *about == order)
            return std::move(issue);
    }
    return std::nullopt;
}

std::vector<EntryCellIssue> entry_cell_issues(core::AdvancedOrderIssues issues, std::span<core::EntryRow const> rows)
{
    std::vector<EntryCellIssue> cells;
    if (rows.empty())
        return cells;
    cells.reserve(issues.size());
    auto const count = rows.size();
    for (auto const& issue : issues) {
        // Row 0 is the fallback for whole-order issues, other roles and numbers past the end. A
        // child sits one row below its number, because row 0 comes before the children: with three
        // rows, child 1 goes to row 2 and child 2 falls back to row 0. Oco orders use their number
        // as it is.
        std::size_t row = 0;
        if (auto const about = issue_order(issue)) {
            auto const number = std::size_t { about->index };
            if (about->tag == core::GroupRoleTag::Child && number + 1 < count)
                row = number + 1;
            else if (about->tag == core::GroupRoleTag::OcoOrder && number < count)
                row = number;
        }
        auto problem = core::linked_issue_cell(issue, rows[row]);
        cells.push_back({ rows[row].id, std::move(problem.message), problem.cell });
    }
    return cells;
}

} // namespace kovex::features
