// The role one staged order plays inside a linked group, and its name in result texts.
#pragma once

#include <kovex/core/enum_names.h>

#include <cstdint>
#include <string>

namespace kovex::core {

enum class GroupRoleTag : std::uint8_t {
    Entry = 0,
    TakeProfit = 1,
    StopLoss = 2,
    Parent = 3,
    Child = 4,
    OcoOrder = 5,
};

struct GroupRole {
    GroupRoleTag tag { GroupRoleTag::Entry };
    std::uint32_t index { 0 }; // counted from 0; meaningful only for Child and OcoOrder

    // Roles without a number are equal whatever their index holds.
    bool operator==(GroupRole const& other) const;
};

// The name of each role in result texts; the numbered ones (Child, OcoOrder) add their number.
inline constexpr EnumNames<GroupRoleTag, 6> group_role_names { {
    { GroupRoleTag::Entry, "entry" },
    { GroupRoleTag::TakeProfit, "take profit" },
    { GroupRoleTag::StopLoss, "stop loss" },
    { GroupRoleTag::Parent, "parent order" },
    { GroupRoleTag::Child, "child order" },
    { GroupRoleTag::OcoOrder, "order" },
} };

// "entry", "take profit", "stop loss", "parent order", "child order 2", "order 1".
std::string role_name(GroupRole role);

} // namespace kovex::core
