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
    std::string name(enum_name(role.tag, group_role_names));
    if (is_numbered(role.tag)) {
        // Widened so that the last index still counts on instead of wrapping to 0.
        name += " " + std::to_string(std::uint64_t { role.index } + 1);
    }
    return name;
}

} // namespace kovex::core
