// Small steps of the main view's link groups: the symbols an imported layout gives its groups,
// and the entries (shown symbol, on screen or not) of a group's members.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kovex::features::link_groups {

// What the import reads of one widget entry of a layout.
struct LayoutLinkEntry {
    bool linked { false };
    std::uint8_t link_group { 0 };
};

// For each group, in the order first met, the symbol of its first linked widget that has one
// (an empty text counts); entries past the shorter list are not looked at.
std::vector<std::pair<std::uint8_t, std::string>> first_symbol_per_link_group(
    std::span<LayoutLinkEntry const> entries, std::span<std::optional<std::string> const> symbols);

// A member of a group as the main view names it.
namespace member_ref {
struct Primary {
    std::uint8_t kind { 0 };
};
struct DockInstance {
    std::uint8_t kind { 0 };
    std::uint32_t instance { 0 };
};
struct Canvas {
    std::uint64_t window { 0 };
};
} // namespace member_ref
using MemberRef = std::variant<member_ref::Primary, member_ref::DockInstance, member_ref::Canvas>;

enum class WorkspaceShown : std::uint8_t { Dock, Canvas };

// What the step reads of the main view.
struct LinkMemberLookups {
    std::function<std::optional<std::string>(MemberRef const&)> current_symbol;
    WorkspaceShown shown { WorkspaceShown::Dock };
    std::function<bool(std::uint8_t kind, std::uint32_t instance)> is_dock_tab;
    std::function<bool(MemberRef const&)> is_popped_out;
};

struct LinkMemberEntry {
    std::optional<std::string> symbol;
    bool on_screen { false };
    bool operator==(LinkMemberEntry const&) const = default;
};

std::vector<LinkMemberEntry> link_member_entry(std::span<MemberRef const> members, LinkMemberLookups const& lookups);

} // namespace kovex::features::link_groups
