// The order entry's staged send: review costs, comparison of sends and results per row.
#include <kovex/core/order_entry/order_entry_review.h>

#include <kovex/core/format.h>
#include <kovex/core/linked_orders/advanced_order.h>
#include <kovex/core/price_grid.h>
#include <kovex/core/text.h>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace kovex::core {

namespace {

// Begins with its own full stop, which is why send_result_text strips the trailing ones from the
// message before joining.
constexpr std::string_view check_orders_sentence = ". Check Orders before sending it again";

// Only a failure can be uncertain; a reply from the broker, even a rejection, counts as certain.
bool outcome_uncertain(SendOutcome const& outcome)
{
    auto const* failure = std::get_if<SendFailure>(&outcome);
    return failure && failure->uncertain;
}

std::string rejected_text(AdvancedOrderOutcome const& outcome)
{
    return outcome.text.value_or("Order rejected");
}

// A detail made only of white space counts as none. Callers dereference detail only after this
// returns true.
bool has_detail(OutcomeLine const& line)
{
    return line.detail && !trim(*line.detail).empty();
}

// The notice of one row of a linked send that the broker did not accept as a whole.
std::optional<std::string> partial_notice(AdvancedOrderOutcome const& outcome, OutcomeLine const* line)
{
    // Nothing of the group went in, so each row needs a notice: its own rejection detail if there
    // is one, else the text of the whole reply.
    if (!outcome.went_in) {
        if (line && line->status == OrderStatus::Rejected && has_detail(*line))
            return *line->detail;
        return rejected_text(outcome);
    }
    if (!line)
        return "The broker didn't report this order. Check Orders before sending it again";
    // An empty result means this order went in, and apply_row_results then removes its row. Any
    // status not listed here takes that path.
    switch (line->status) {
    case OrderStatus::Canceled:
    case OrderStatus::Expired: return "Cancelled by the broker";
    case OrderStatus::Rejected: return has_detail(*line) ? *line->detail : std::string("Rejected");
    default: return std::nullopt;
    }
}

// The other two arguments are the same for each draft, so two results differ only where the drafts
// lead to different requests.
Json plain_request_json(OrderDraft const& draft)
{
    return to_json_value(to_place_order_request(draft, "", std::nullopt));
}

Json linked_request_json(LinkedGroup const& group)
{
    return to_json_value(build_advanced_order_wire(group, "", std::nullopt));
}

// Writes a TRG cell as the absolute price that was sent for it, or empties it.
bool freeze_sent_price(PriceInput& cell, std::optional<PricedInput> const& sent, SecurityKind security)
{
    // Cells with another source or a typed price stay as they are. The result is true even when
    // the cell is emptied, because its content was rewritten.
    if (cell.source != PriceSource::Trg)
        return false;
    cell.source = std::nullopt;
    cell.text = sent ? format_price(sent->price, security) : std::string();
    return true;
}

// The single estimate wins over the parts. Otherwise a missing part counts as zero, so fees of
// 0.03 without option fees give 0.03, and only when both are missing is the result empty.
std::optional<double> preview_fees(PreviewCosts const& costs)
{
    if (costs.estimated_fees)
        return costs.estimated_fees;
    if (!costs.fees && !costs.option_fees)
        return std::nullopt;
    return money_sum(costs.fees.value_or(0), costs.option_fees.value_or(0));
}

using CostField = std::optional<double> (*)(PreviewCosts const&);

std::optional<double> cost_of(PreviewCosts const& costs)
{
    return costs.estimated_cost;
}
std::optional<double> commission_of(PreviewCosts const& costs)
{
    return costs.commission;
}
std::optional<double> buying_power_of(PreviewCosts const& costs)
{
    return costs.buying_power_effect;
}

// Previews without the value are skipped, and the result is empty if none has it. Values 100, none
// and 250 give 350 as a sum and 250 as the largest.
std::optional<double> combine(std::span<PreviewCosts const* const> previews, CostField field, bool largest)
{
    std::optional<double> total;
    for (auto const* preview : previews) {
        auto const value = field(*preview);
        if (!value)
            continue;
        // The first value starts the total instead of zero; otherwise the largest of -50 and -20
        // would come out as 0, not -20.
        if (!total)
            total = *value;
        else
            total = largest ? std::max(*total, *value) : money_sum(*total, *value);
    }
    return total;
}

ReviewCosts combined_costs(std::span<PreviewCosts const* const> previews, bool largest)
{
    return ReviewCosts {
        .cost = combine(previews, cost_of, largest),
        .commission = combine(previews, commission_of, largest),
        .fees = combine(previews, preview_fees, largest),
        .buying_power_effect = combine(previews, buying_power_of, largest),
    };
}

} // namespace

// Empty means the broker accepted the send. A certain failure passes its message on unchanged; an
// uncertain one gets the request to check Orders added.
std::optional<std::string> send_result_text(SendOutcome const& outcome)
{
    if (auto const* failure = std::get_if<SendFailure>(&outcome)) {
        if (!failure->uncertain)
            return failure->message;
        auto message = trim(failure->message);
        // Turns "Timed out." into "Timed out", so the joined text has one full stop there.
        while (!message.empty() && message.back() == '.')
            message.remove_suffix(1);
        return std::string(message) + std::string(check_orders_sentence);
    }
    auto const& reply = std::get<AdvancedOrderOutcome>(outcome);
    if (reply.accepted)
        return std::nullopt;
    return rejected_text(reply);
}

// Replaces the TRG cells of a row with the prices that were sent and returns the cells it rewrote.
// The row's order type must still be the one that was sent, as it decides which sent price belongs
// in which cell.
std::vector<EntryCell> fix_trigger_prices(EntryRow& row, StagedSend const& send)
{
    auto const found = std::find_if(
        send.rows.begin(), send.rows.end(), [&](SentRow const& candidate) { return candidate.row_id == row.id; });
    // Stands in for a row that was not part of the send. It has no prices, so the TRG cells of
    // such a row are emptied.
    SentRow const none;
    SentRow const& sent = found == send.rows.end() ? none : *found;
    SecurityKind const security = security_kind_of(row.kind);
    std::vector<EntryCell> rewritten;
    // The price cell holds the stop price of a stop order and the limit price otherwise.
    if (freeze_sent_price(row.price, row.order_type == EntryOrderType::Stop ? sent.stop : sent.limit, security))
        rewritten.push_back(EntryCell::OrderPrice);
    // Only a stop limit order uses the stop cell for a price; for other types a TRG stop cell is
    // emptied.
    if (freeze_sent_price(row.stop, row.order_type == EntryOrderType::StopLimit ? sent.stop : std::nullopt, security))
        rewritten.push_back(EntryCell::StopPrice);
    return rewritten;
}

// Gives one result per sent row, in the order of the send.
std::vector<RowResult> row_results(StagedSend const& send, SendOutcome const& outcome)
{
    std::vector<RowResult> results;
    results.reserve(send.rows.size());
    auto const* reply = std::get_if<AdvancedOrderOutcome>(&outcome);

    // One answer covers all rows here: a multi-leg send is a single order, a failure has no reply
    // to split up, and an accepted reply leaves nothing to tell apart.
    if (send.grouping == Grouping::MultiLeg || !reply || reply->accepted) {
        auto const notice = send_result_text(outcome);
        bool const uncertain = outcome_uncertain(outcome);
        for (auto const& sent : send.rows)
            results.push_back({ sent.row_id, notice, uncertain });
        return results;
    }

    // Rows go out in the sending order of their group, so row i has the group's i-th role.
    std::vector<GroupRole> roles;
    if (send.linked_group) {
        for (auto const& [role, order] : group_orders_with_roles(*send.linked_group))
            roles.push_back(role);
    }
    for (std::size_t index = 0; index < send.rows.size(); ++index) {
        // Stays null when the row has no role or the reply has no order with that role.
        // partial_notice handles both.
        OutcomeLine const* line = nullptr;
        if (index < roles.size()) {
            auto const found = std::find_if(reply->orders.begin(), reply->orders.end(),
                [&](OutcomeLine const& candidate) { return candidate.role == roles[index]; });
            if (found != reply->orders.end())
                line = &*found;
        }
        results.push_back({ send.rows[index].row_id, partial_notice(*reply, line), false });
    }
    return results;
}

// An empty notice means the row went in, so it is removed; otherwise the row stays and shows the
// notice. The counts follow the results, so a row that is already gone from the table is still
// counted.
ApplyCounts apply_row_results(std::vector<EntryRow>& rows, std::span<RowResult const> results)
{
    ApplyCounts counts;
    for (auto const& result : results) {
        // Searched anew for each result, because erasing a row invalidates iterators into the
        // vector.
        auto const row = std::find_if(
            rows.begin(), rows.end(), [&](EntryRow const& candidate) { return candidate.id == result.row_id; });
        if (!result.notice) {
            if (row != rows.end())
                rows.erase(row);
            ++counts.went_in;
            continue;
        }
        if (row != rows.end())
            apply_row_notice(*row, result.notice, result.uncertain ? Certainty::Uncertain : Certainty::Certain);
        ++counts.noticed;
        if (result.uncertain)
            ++counts.uncertain;
    }
    return counts;
}

// The results go in first, so the rows that went in are gone by the time the leftover rows are
// adjusted. A group that was turned down as a whole keeps its grouping and its TRG prices, ready
// to be sent again as a group.
AppliedOutcome apply_send_outcome(
    std::vector<EntryRow>& rows, Grouping& grouping, StagedSend const& send, SendOutcome const& outcome)
{
    AppliedOutcome applied;
    auto const results = row_results(send, outcome);
    applied.counts = apply_row_results(rows, results);

    if (!is_linked_grouping(send.grouping))
        return applied;

    auto const* reply = std::get_if<AdvancedOrderOutcome>(&outcome);
    if (reply && reply->went_in && !reply->accepted) {
        // Part of the group is working: the rows left behind no longer follow a parent that
        // will be sent with them, so they keep the prices that went out.
        for (auto& row : rows) {
            auto const sent = std::find_if(send.rows.begin(), send.rows.end(),
                [&](SentRow const& candidate) { return candidate.row_id == row.id; });
            // Rows that were not in this send keep their prices and flags.
            if (sent == send.rows.end())
                continue;
            for (auto const cell : fix_trigger_prices(row, send))
                applied.rewritten_cells.emplace_back(row.id, cell);
            // Set on each leftover row of the send, although the results of a partial reply are
            // not marked uncertain.
            row.check_orders = true;
        }
        // The leftover rows are now orders of their own, no longer a linked group.
        grouping = Grouping::Single;
    } else if (applied.counts.noticed == 0 && rows.empty()) {
        grouping = Grouping::Single;
    }
    return applied;
}

// Once check_orders is set, a later certain notice does not clear it.
void apply_row_notice(EntryRow& row, std::optional<std::string> notice, Certainty certainty)
{
    if (!notice)
        return;
    row.notice = std::move(notice);
    row.check_orders = row.check_orders || certainty == Certainty::Uncertain;
}

// True only if both sends would put the same requests on the wire for the same rows in the same
// order. The drafts are compared as request JSON, so what does not reach the request makes no
// difference.
bool same_send(StagedSend const& a, StagedSend const& b)
{
    // A review shows one account's costs and buying power; it does not hold for another.
    if (a.account_id != b.account_id)
        return false;
    if (a.grouping != b.grouping || a.text != b.text || a.rows.size() != b.rows.size())
        return false;
    for (std::size_t index = 0; index < a.rows.size(); ++index) {
        if (a.rows[index].row_id != b.rows[index].row_id)
            return false;
        if (plain_request_json(a.rows[index].order) != plain_request_json(b.rows[index].order))
            return false;
    }
    // Presence is compared first, so that both groups exist when they are dereferenced together.
    if (a.linked_group.has_value() != b.linked_group.has_value())
        return false;
    if (a.linked_group && linked_request_json(*a.linked_group) != linked_request_json(*b.linked_group))
        return false;
    if (a.multileg_order.has_value() != b.multileg_order.has_value())
        return false;
    // Both sides have a multi-leg order or neither does by now, so testing one is enough.
    return !a.multileg_order || plain_request_json(*a.multileg_order) == plain_request_json(*b.multileg_order);
}

// The grouping decides which previews count and whether they are added up or the largest is taken.
ReviewCosts review_costs(StagedSend const& send, std::span<RowPreview const> previews)
{
    auto const preview_of = [&](SentRow const& sent) -> PreviewCosts const* {
        auto const found = std::find_if(
            previews.begin(), previews.end(), [&](RowPreview const& preview) { return preview.row_id == sent.row_id; });
        // A preview that is absent or came without costs is left out of the lists, so the figures
        // cover only the rows that have one.
        if (found == previews.end() || !found->costs)
            return nullptr;
        return &*found->costs;
    };
    std::vector<PreviewCosts const*> all;
    for (auto const& sent : send.rows)
        if (auto const* preview = preview_of(sent))
            all.push_back(preview);
    // Holds at most one entry, the first row's preview. It stays empty if that row has none; a
    // later row does not take its place.
    std::vector<PreviewCosts const*> first;
    if (!send.rows.empty())
        if (auto const* preview = preview_of(send.rows.front()))
            first.push_back(preview);

    switch (send.grouping) {
    case Grouping::Single:
    case Grouping::BlastAll:
    case Grouping::FirstTriggersAll: return combined_costs(all, false);
    // A linked group shows only the estimate made for the send. Otherwise the largest figure is
    // taken, not the sum: commissions of 1 and 3 show 3.
    case Grouping::Oco: {
        if (send.linked_group) {
            ReviewCosts costs;
            costs.cost = send.value_estimate;
            return costs;
        }
        auto costs = combined_costs(send.multileg_order ? first : all, true);
        costs.cost = send.value_estimate;
        return costs;
    }
    case Grouping::FirstTriggersSecond:
    case Grouping::FirstTriggersOco: {
        // Commission, fees and buying power come from the first row alone, while the cost is the
        // estimate of the send, or empty if there is none.
        auto costs = combined_costs(first, false);
        costs.cost = send.value_estimate;
        return costs;
    }
    case Grouping::MultiLeg: return combined_costs(first, false);
    }
    return {};
}

// The settings are reset only if no row got a notice. After a rejection or an uncertain send they
// stay for the next attempt.
bool reset_multileg_after_send(
    MultiLegOrder& settings, StagedSend const& send, ApplyCounts const& counts, OrderDefaults const& defaults)
{
    if (!send.multileg_order || counts.noticed != 0)
        return false;
    MultiLegOrder const fresh = new_multileg_order(defaults);
    bool const changed = !(settings == fresh);
    settings = fresh;
    return changed;
}

} // namespace kovex::core
