// Making a chart page's order body ready to send.
#include "chart_orders.h"

#include "order_steps.h"

#include <kovex/core/json.h>
#include <kovex/core/linked_orders/advanced_order.h>
#include <kovex/core/market/outside_symbol.h>
#include <kovex/core/orders/order_gate.h>
#include <kovex/core/text.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace kovex::net::detail {

namespace {

// What a member's value may be: a JSON text, or a number that may also come as a text.
enum class MemberValue : std::uint8_t { Text, Number };

struct PageMember {
    std::string_view key;
    MemberValue value;
};

// The members each order path takes, in the order they go out: those the page's broker port
// sends and nothing else.
constexpr auto place_members = std::to_array<PageMember>({
    { "accountId", MemberValue::Text },
    { "symbol", MemberValue::Text },
    { "side", MemberValue::Text },
    { "type", MemberValue::Text },
    { "qty", MemberValue::Number },
    { "timeInForce", MemberValue::Text },
    { "price", MemberValue::Number },
    { "stopPrice", MemberValue::Number },
});

// A replace names the order it replaces, then its terms as a place gives them.
constexpr auto replace_members = [] {
    std::array<PageMember, place_members.size() + 1> members {};
    members[0] = { "origClOrdId", MemberValue::Text };
    std::copy(place_members.begin(), place_members.end(), members.begin() + 1);
    return members;
}();

constexpr auto cancel_members = std::to_array<PageMember>({
    { "origClOrdId", MemberValue::Text },
    { "accountId", MemberValue::Text },
    { "symbol", MemberValue::Text },
    { "side", MemberValue::Text },
    { "securityType", MemberValue::Text },
    { "putCall", MemberValue::Text },
    { "strikePrice", MemberValue::Number },
    { "maturity", MemberValue::Number },
});

std::optional<std::span<PageMember const>> members_of(std::string_view path)
{
    if (path == "/v1/orders")
        return place_members;
    if (path == "/v1/orders/replace")
        return replace_members;
    if (path == "/v1/orders/cancel")
        return cancel_members;
    return std::nullopt;
}

// Why a member the path does not take is refused: one that differs only in letter case from a
// member of an order path (a replace's members hold a place's) is named beside that member;
// another is named when its name is short and printable.
std::string unknown_member_text(std::string_view key)
{
    for (auto const members :
        { std::span<PageMember const>(replace_members), std::span<PageMember const>(cancel_members) })
        for (auto const& member : members)
            if (member.key != key && core::equals_ignore_ascii_case(member.key, key))
                return "The order writes " + std::string(member.key) + " as " + std::string(key);
    bool const shown = !key.empty() && key.size() <= 32
        && std::all_of(key.begin(), key.end(), [](unsigned char c) { return c > 0x20 && c < 0x7F; });
    return shown ? "The order has a member it does not take: " + std::string(key)
                 : std::string("The order has a member it does not take");
}

// The body written again from what was read: the path's members in their order, each of the
// type it takes (a null one left out), its symbol by the rule every outside symbol passes.
tl::expected<Json, std::string> rewritten_body(Json const& read, std::span<PageMember const> members)
{
    for (auto const& [key, value] : read.items())
        if (std::none_of(members.begin(), members.end(), [&](PageMember const& member) { return member.key == key; }))
            return tl::unexpected(unknown_member_text(key));
    auto body = Json::object();
    for (auto const& member : members) {
        auto const* value = core::json_find(read, member.key);
        if (!value || value->is_null())
            continue;
        bool const fits = value->is_string() || (member.value == MemberValue::Number && value->is_number());
        if (!fits)
            return tl::unexpected("The order's " + std::string(member.key)
                + (member.value == MemberValue::Text ? " must be a text" : " must be a number"));
        if (member.key == "symbol") {
            auto symbol = core::normalize_outside_symbol(value->get_ref<std::string const&>());
            if (!symbol)
                return tl::unexpected(std::string("The order's symbol is not a symbol"));
            body[std::string(member.key)] = std::move(*symbol);
            continue;
        }
        body[std::string(member.key)] = *value;
    }
    return body;
}

tl::expected<std::string, std::string> ready_advanced_order(
    std::optional<std::string> const& body, std::uint64_t request_id)
{
    std::optional<Json> value;
    if (body)
        if (auto read = core::json_read(*body))
            value = std::move(*read);
    if (!value || !value->is_object())
        return tl::unexpected(std::string("The order request has no body"));
    auto order = core::read_advanced_order_wire(*value);
    if (!order)
        return tl::unexpected(std::string("The linked order does not read"));
    if (auto problem = order_refusal(*order, request_id))
        return tl::unexpected(std::move(*problem));
    std::visit([](auto& payload) { give_client_order_id(payload.client_id); }, order->payload);
    return core::write_json(*order);
}

} // namespace

tl::expected<std::string, std::string> ready_chart_order(
    std::string_view path, std::optional<std::string> const& body, std::uint64_t request_id)
{
    if (path == "/v1/orders/advanced")
        return ready_advanced_order(body, request_id);
    auto const members = members_of(path);
    if (!members || !body)
        return tl::unexpected(std::string("The order request has no body"));
    auto read = core::read_order_text(*body);
    if (!read)
        return tl::unexpected(std::move(read).error());
    if (!read->is_object())
        return tl::unexpected(std::string("The order request has no body"));
    auto value = rewritten_body(*read, *members);
    if (!value)
        return tl::unexpected(std::move(value).error());
    if (path == "/v1/orders/cancel")
        return core::json_dump(*value);
    // A place or replace passes the order checks, and its order words go in the wire's forms.
    if (auto problem = order_body_refusal(*value, request_id))
        return tl::unexpected(std::move(*problem));
    core::write_order_words(*value);
    if (path == "/v1/orders") {
        std::optional<std::string> client_id;
        give_client_order_id(client_id);
        (*value)["clientId"] = *client_id;
    }
    return core::json_dump(*value);
}

} // namespace kovex::net::detail
