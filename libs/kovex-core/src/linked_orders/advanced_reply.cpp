// Reading advanced order replies and composing their result sentences.
#include <kovex/core/linked_orders/advanced_reply.h>

#include <kovex/core/overloaded.h>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace kovex::core {

namespace {

using RoleResult = std::pair<GroupRole, OrderResult>;

// An index past UINT32_MAX is held at UINT32_MAX, since a plain cast would wrap it to a low number
// and give the order the role of an earlier one.
GroupRole role(GroupRoleTag tag, std::size_t index = 0)
{
    return GroupRole { tag, static_cast<std::uint32_t>(std::min<std::size_t>(index, UINT32_MAX)) };
}

// A member that is absent or isn't an object adds nothing, so the list can be shorter than the
// group. Later steps therefore find orders by role, not by position.
void read_object_result(Json const& value, std::string_view key, GroupRole role, std::vector<RoleResult>& orders)
{
    auto const* member = json_find(value, key);
    if (member && member->is_object())
        orders.emplace_back(role, parse_order_result(*member));
}

void read_result_array(Json const& value, std::string_view key, GroupRoleTag tag, std::vector<RoleResult>& orders)
{
    auto const* member = json_find(value, key);
    if (!member || !member->is_array())
        return;
    // The index counts every element of the array, so it equals the element's position.
    // orders_with_roles numbers the posted legs the same way, which is what lets
    // advanced_order_outcome pair the two.
    std::size_t index = 0;
    for (auto const& element : *member)
        orders.emplace_back(role(tag, index++), parse_order_result(element));
}

using RoledLeg = std::pair<GroupRole, AdvancedLegWire const*>;

// The posted orders in the order the reply lists them: Entry, TakeProfit, StopLoss; Parent,
// Child 0..; OcoOrder 0, OcoOrder 1.
std::vector<RoledLeg> orders_with_roles(AdvancedOrderWire const& body)
{
    // Holds pointers into `body`, so the result must not outlive it.
    std::vector<RoledLeg> roled;
    auto const numbered = [&](GroupRoleTag tag, auto const& legs) {
        std::size_t index = 0;
        for (auto const& leg : legs)
            roled.emplace_back(role(tag, index++), &leg);
    };
    std::visit(Overloaded {
                   [&](BracketWire const& bracket) {
                       roled.emplace_back(role(GroupRoleTag::Entry), &bracket.entry);
                       roled.emplace_back(role(GroupRoleTag::TakeProfit), &bracket.profit_target);
                       roled.emplace_back(role(GroupRoleTag::StopLoss), &bracket.stop_loss);
                   },
                   [&](OtoWire const& oto) {
                       roled.emplace_back(role(GroupRoleTag::Parent), &oto.parent);
                       numbered(GroupRoleTag::Child, oto.children);
                   },
                   [&](OcoWire const& oco) { numbered(GroupRoleTag::OcoOrder, oco.orders); },
               },
        body.payload);
    return roled;
}

bool is_rejected(OrderResult const& result)
{
    return result.status == OrderStatus::Rejected;
}

// Unknown takes its meaning from the whole reply: live if that succeeded, otherwise not. A status
// that is neither listed here nor Rejected falls to the default, so an order can be neither live
// nor rejected.
bool is_live(OrderResult const& result, bool success)
{
    switch (result.status) {
    case OrderStatus::Sent:
    case OrderStatus::PendingNew:
    case OrderStatus::Held:
    case OrderStatus::Pending:
    case OrderStatus::New:
    case OrderStatus::PartiallyFilled:
    case OrderStatus::Filled: return true;
    case OrderStatus::Unknown: return success;
    default: return false;
    }
}

bool is_primary_role(GroupRole role)
{
    return role.tag == GroupRoleTag::Entry || role.tag == GroupRoleTag::Parent;
}

// The order's text wins over its reject reason when both are present.
std::optional<std::string> own_reason(OrderResult const& result)
{
    return result.text ? result.text : result.reject_reason;
}

// Takes the first reason in list order and drops the others, so a sentence about two rejected
// orders carries one reason at most.
std::optional<std::string> reason_of(std::vector<RoleResult const*> const& results)
{
    for (auto const* result : results) {
        if (auto reason = own_reason(result->second))
            return reason;
    }
    return std::nullopt;
}

std::string joined_names(std::vector<RoleResult const*> const& results, std::string_view separator)
{
    std::string text;
    for (auto const* result : results) {
        if (!text.empty())
            text += separator;
        text += role_name(result->first);
    }
    return text;
}

std::string_view was_or_were(std::vector<RoleResult const*> const& results)
{
    return results.size() == 1 ? "was" : "were";
}

void append_reason(std::string& text, std::optional<std::string> const& reason)
{
    if (reason) {
        text += ": ";
        text += *reason;
    }
}

// Decides whether the group counts as placed, in order of precedence. Without order lines the
// success flag decides; a rejected primary or a full set of rejections means no, even if the flag
// says success; then the flag itself; last, one live order is enough. For example, an OCO reply
// without success, holding one New and one Rejected order, passes the first three tests and
// returns true for the New one.
bool went_in(AdvancedOrderReply const& reply, RoleResult const* primary, std::size_t rejected_count)
{
    if (reply.orders.empty())
        return reply.success;
    if ((primary && is_rejected(primary->second)) || rejected_count == reply.orders.size())
        return false;
    if (reply.success)
        return true;
    return std::ranges::any_of(reply.orders, [&](auto const& entry) { return is_live(entry.second, reply.success); });
}

} // namespace

std::string_view reply_kind_name(AdvancedReplyKind kind)
{
    return enum_name(kind, reply_kind_names);
}

OrderResult parse_order_result(Json const& value)
{
    auto status = json_get_string(value, "status");
    // The view handed to the status parser points into the local `status`, which lives until the
    // return is done. A missing status is passed on as nullopt and not as empty text.
    return OrderResult {
        .cl_ord_id = json_get_non_empty_string(value, "clOrdId"),
        .status = parse_order_status_text(status ? std::optional<std::string_view> { *status } : std::nullopt),
        .text = json_get_non_empty_string(value, "text"),
        .reject_reason = json_get_non_empty_string(value, "ordRejReason"),
    };
}

AdvancedOrderReply parse_advanced_order_reply(AdvancedReplyKind kind, Json const& value)
{
    AdvancedOrderReply reply;
    reply.kind = kind;
    reply.success = json_get_true(value, "success");
    reply.list_id = json_get_non_empty_string(value, "listId");
    reply.message = json_first_non_empty_string(value, { "text", "message" });
    // The order of these reads becomes the order of `orders`, which sets the order of names in the
    // result sentence, the reason that is found first and the fallback order id.
    switch (kind) {
    case AdvancedReplyKind::Bracket:
        read_object_result(value, "entry", role(GroupRoleTag::Entry), reply.orders);
        read_object_result(value, "profitTarget", role(GroupRoleTag::TakeProfit), reply.orders);
        read_object_result(value, "stopLoss", role(GroupRoleTag::StopLoss), reply.orders);
        break;
    case AdvancedReplyKind::Oto:
    case AdvancedReplyKind::Otoco:
        read_object_result(value, "parent", role(GroupRoleTag::Parent), reply.orders);
        read_result_array(value, "children", GroupRoleTag::Child, reply.orders);
        break;
    case AdvancedReplyKind::Oco: read_result_array(value, "orders", GroupRoleTag::OcoOrder, reply.orders); break;
    }
    return reply;
}

// Sorts the orders into rejected and live, then picks one of four outcomes: accepted, primary
// placed with other orders rejected, a mixed result without a primary, or rejected as a whole. The
// pointers it collects refer to `reply.orders`, which stays unchanged throughout.
AdvancedResultText advanced_result_text(AdvancedOrderReply const& reply)
{
    RoleResult const* primary = nullptr;
    std::vector<RoleResult const*> rejected;
    std::vector<RoleResult const*> live;
    for (auto const& entry : reply.orders) {
        if (!primary && is_primary_role(entry.first))
            primary = &entry;
        if (is_rejected(entry.second))
            rejected.push_back(&entry);
        else if (is_live(entry.second, reply.success))
            live.push_back(&entry);
    }

    AdvancedResultText result;
    result.went_in = went_in(reply, primary, rejected.size());

    // The one path that sets `accepted`. The text is the reply's own message and may be absent.
    if (reply.success && rejected.empty()) {
        result.text = reply.message;
        result.accepted = true;
        return result;
    }

    // A successful reply without rejections has already returned, so `rejected` holds at least one
    // order here and the sentence has a name to give. A bracket with both exits rejected reads
    // "Entry placed, but the … and the … were rejected", followed by the first reason found.
    if (primary && !is_rejected(primary->second) && reply.success) {
        std::string text = reply.kind == AdvancedReplyKind::Bracket ? "Entry" : "Parent order";
        text += " placed, but the ";
        text += joined_names(rejected, " and the ");
        text += ' ';
        text += was_or_were(rejected);
        text += " rejected";
        append_reason(text, reason_of(rejected));
        result.text = std::move(text);
        return result;
    }

    // Covers an OCO, and also a reply whose entry or parent is missing. The success flag isn't
    // asked: one live and one rejected order are enough.
    if (!primary && !live.empty() && !rejected.empty()) {
        std::string text = role_title(live.front()->first);
        // The first live order opens the sentence in its capitalised form, so it leaves the list
        // before the loop adds the others in plain form.
        live.erase(live.begin());
        for (auto const* entry : live) {
            text += " and ";
            text += role_name(entry->first);
        }
        text += " placed, but ";
        text += joined_names(rejected, " and ");
        text += ' ';
        text += was_or_were(rejected);
        text += " rejected";
        auto reason = reason_of(rejected);
        append_reason(text, reason ? reason : reply.message);
        result.text = std::move(text);
        return result;
    }

    std::string text { reply_kind_name(reply.kind) };
    text += " order rejected";
    // The reply's message comes first, then the rejected orders. The primary is asked last because
    // it may carry a reason without having the status Rejected, in which case reason_of has not
    // seen it.
    auto reason = reply.message;
    if (!reason)
        reason = reason_of(rejected);
    if (!reason && primary)
        reason = own_reason(primary->second);
    append_reason(text, reason);
    result.text = std::move(text);
    return result;
}

// Joins the reply to the posted body: the reply gives status and reason, the body gives the
// symbol.
AdvancedOrderOutcome advanced_order_outcome(AdvancedOrderReply const& reply, AdvancedOrderWire const& body)
{
    auto const sent = orders_with_roles(body);
    AdvancedOrderOutcome outcome;
    outcome.orders.reserve(reply.orders.size());
    for (auto const& line : reply.orders) {
        auto const& [line_role, result] = line;
        // GroupRole equality compares the index for Child and OcoOrder roles alone. A reply line
        // with no posted counterpart, such as a third child when two were sent, keeps its place
        // with an empty symbol.
        auto match = std::ranges::find_if(sent, [&](auto const& roled) { return roled.first == line.first; });
        outcome.orders.push_back(OutcomeLine {
            .role = line_role,
            .symbol = match == sent.end() ? std::string {} : match->second->symbol,
            .detail = own_reason(result),
            .status = result.status,
        });
    }

    // The group is known by its primary's id, or by the first order's id when there is no primary.
    // A primary without an id leaves `order_id` empty; the other orders aren't tried.
    auto primary = std::ranges::find_if(reply.orders, [](auto const& entry) { return is_primary_role(entry.first); });
    if (primary != reply.orders.end())
        outcome.order_id = primary->second.cl_ord_id;
    else if (!reply.orders.empty())
        outcome.order_id = reply.orders.front().second.cl_ord_id;

    auto result = advanced_result_text(reply);
    outcome.text = std::move(result.text);
    outcome.list_id = reply.list_id;
    outcome.accepted = result.accepted;
    outcome.went_in = result.went_in;
    return outcome;
}

} // namespace kovex::core
