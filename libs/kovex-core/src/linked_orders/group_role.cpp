// Group roles: equality and display names.
#include <kovex/core/linked_orders/group_role.h>

namespace kovex::core {

namespace {

bool is_numbered(GroupRoleTag tag)
{
    return tag == GroupRoleTag::Child || tag == GroupRoleTag::OcoOrder;
}

} // namespace

bool GroupRole::operator==(GroupRole const& other) const
{
    if (tag != other.tag)
        return false;
    return !is_numbered(tag) || index == other.index;
}

std::string role_name(GroupRole role)
{
    // Widened so that the last index still counts on instead of wrapping to 0.
    auto number = std::to_string(std::uint64_t { role.index } + 1);
    switch (role.tag) {
    case GroupRoleTag::Entry: return "entry";
    case GroupRoleTag::TakeProfit: return "take profit";
    case GroupRoleTag::StopLoss: return "stop loss";
    case GroupRoleTag::Parent: return "parent order";
    case GroupRoleTag::Child: return "child order " + number;
    case GroupRoleTag::OcoOrder: return "order " + number;
    }
    return {};
}

} // namespace kovex::core
