// Linked groups: the sending order of their members, role titles, error messages and the
// option test shared by every rule that treats options differently.
#include <kovex/core/linked_orders/linked_group.h>

#include <kovex/core/option_symbol.h>
#include <kovex/core/overloaded.h>
#include <kovex/core/text.h>

#include <limits>

namespace kovex::core {

namespace {

GroupRole role_of(GroupRoleTag tag, std::uint32_t index = 0)
{
    return GroupRole { tag, index };
}

// count + 1 without wrapping at the top of the range.
std::string one_more(std::size_t count)
{
    // The literal below is the 64-bit maximum plus one, so a build with another size_t width must
    // fail here.
    static_assert(std::numeric_limits<std::size_t>::max() == 18446744073709551615ULL);
    if (count == std::numeric_limits<std::size_t>::max())
        return "18446744073709551616";
    return std::to_string(count + 1);
}

constexpr std::string_view not_a_group_message = "A single order isn't a linked group";
constexpr std::string_view bracket_incomplete_message = "A bracket needs both a take profit and a stop loss";

// Oto and Otoco report the child count as it is, while Oco adds the first order: a count of 2
// reads "not 3", because the sentence speaks of orders in the pair.
std::string wrong_child_count_message(WrongChildCount const& error)
{
    auto const count = std::to_string(error.count);
    auto const name = std::string(enum_name(error.kind, link_kind_names));
    switch (error.kind) {
    case LinkKind::Oto: return "An " + name + " takes 1 child order, not " + count;
    // The first order and its partner are both orders of the pair.
    case LinkKind::Oco: return "An OCO takes 2 orders, not " + one_more(error.count);
    case LinkKind::Otoco: return "An " + name + " takes 2 to 3 child orders, not " + count;
    // Builders never raise a child count for these kinds; should one arrive anyway, it says
    // what the builder would have said.
    case LinkKind::Single: return std::string(not_a_group_message);
    case LinkKind::Bracket: return std::string(bracket_incomplete_message);
    }
    // Reached if `kind` holds a value outside the enumerators, which the switch can't rule out.
    return std::string(not_a_group_message);
}

} // namespace

// The entries refer to the orders inside `group` and copy nothing, so the group must outlive the
// result and stay unmoved. The parent or entry comes first, and children are numbered from 0 in
// their stored order.
std::vector<RoledOrder> group_orders_with_roles(LinkedGroup const& group)
{
    return std::visit(Overloaded {
                          [](Bracket const& bracket) {
                              return std::vector<RoledOrder> {
                                  { role_of(GroupRoleTag::Entry), std::cref(bracket.entry) },
                                  { role_of(GroupRoleTag::TakeProfit), std::cref(bracket.take_profit) },
                                  { role_of(GroupRoleTag::StopLoss), std::cref(bracket.stop_loss) },
                              };
                          },
                          [](Oto const& oto) {
                              return std::vector<RoledOrder> {
                                  { role_of(GroupRoleTag::Parent), std::cref(oto.parent) },
                                  { role_of(GroupRoleTag::Child, 0), std::cref(oto.child) },
                              };
                          },
                          [](Oco const& oco) {
                              return std::vector<RoledOrder> {
                                  { role_of(GroupRoleTag::OcoOrder, 0), std::cref(oco.first) },
                                  { role_of(GroupRoleTag::OcoOrder, 1), std::cref(oco.second) },
                              };
                          },
                          [](Otoco const& otoco) {
                              std::vector<RoledOrder> orders;
                              // One place more than the children, for the parent.
                              orders.reserve(otoco.children.size() + 1);
                              orders.emplace_back(role_of(GroupRoleTag::Parent), std::cref(otoco.parent));
                              std::uint32_t index = 0;
                              for (auto const& child : otoco.children)
                                  orders.emplace_back(role_of(GroupRoleTag::Child, index++), std::cref(child));
                              return orders;
                          },
                      },
        group);
}

// Upper-cases the first character of the role name and leaves the rest alone.
std::string role_title(GroupRole role)
{
    auto const name = role_name(role);
    // An empty name has to leave here, because taking the rest from position 1 would throw.
    if (name.empty())
        return name;
    // Steps over the continuation bytes of a UTF-8 character. For a two-byte first character,
    // position 1 is no boundary and the loop stops at 2, so the character reaches unicode_upper
    // whole.
    std::size_t first_end = 1;
    while (first_end < name.size() && !is_char_boundary(name, first_end))
        ++first_end;
    return unicode_upper(std::string_view(name).substr(0, first_end)) + name.substr(first_end);
}

// Each constructor sets kind, detail and message together from one detail type, so the three agree
// from the start.
LinkGroupError::LinkGroupError(NotAGroup detail)
    : kind(LinkGroupErrorKind::NotAGroup)
    , detail(detail)
    , message(not_a_group_message)
{
}

LinkGroupError::LinkGroupError(BracketIncomplete detail)
    : kind(LinkGroupErrorKind::BracketIncomplete)
    , detail(detail)
    , message(bracket_incomplete_message)
{
}

// The message is composed once, here; fmt_link_group_error merely hands it back.
LinkGroupError::LinkGroupError(WrongChildCount detail)
    : kind(LinkGroupErrorKind::WrongChildCount)
    , detail(detail)
    , message(wrong_child_count_message(detail))
{
}

std::string fmt_link_group_error(LinkGroupError const& error)
{
    return error.message;
}

// Takes the order by value and returns the changed copy. Passing nullopt removes the contract,
// after which is_option_leg depends on the symbol alone.
StagedOrder with_option_contract(StagedOrder order, std::optional<ContractFields> contract)
{
    order.contract = std::move(contract);
    return order;
}

// Either sign is enough: contract fields, or a symbol that parses as an OCC option symbol. An
// order with an option symbol and no contract therefore still counts as an option.
bool is_option_leg(StagedOrder const& order)
{
    return order.contract.has_value() || parse_occ_symbol(order.symbol).has_value();
}

SecurityKind security_kind_of(StagedOrder const& order)
{
    // The bool argument selects another overload, so this is no recursion.
    return security_kind_of(is_option_leg(order));
}

} // namespace kovex::core
