// The link groups' layout symbols and member entries.
#include <kovex/features/widget_helpers/link_group_members.h>

#include <algorithm>

namespace kovex::features::link_groups {

// Reduces link-group data to plain lists for the caller. One function pairs each group with the
// first symbol found in it; the other turns member references into entries that hold a symbol and
// an on-screen flag. Both follow the input order and keep no state, and what the second needs to
// know of the workspace reaches it through the lookups.
std::vector<std::pair<std::uint8_t, std::string>> first_symbol_per_link_group(
    std::span<LayoutLinkEntry const> entries, std::span<std::optional<std::string> const> symbols)
{
    std::vector<std::pair<std::uint8_t, std::string>> pairs;
    // The spans are matched by index and a surplus in the longer one is ignored: 5 entries with 3
    // symbols read 3 pairs.
    auto const count = std::min(entries.size(), symbols.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (!entries[i].linked || !symbols[i])
            continue;
        auto const group = entries[i].link_group;
        // The earliest linked entry that has a symbol wins its group; one skipped above for
        // lacking a symbol does not claim it.
        if (std::any_of(pairs.begin(), pairs.end(), [&](auto const& pair) { return pair.first == group; }))
            continue;
        pairs.emplace_back(group, *symbols[i]);
    }
    return pairs;
}

std::vector<LinkMemberEntry> link_member_entry(std::span<MemberRef const> members, LinkMemberLookups const& lookups)
{
    std::vector<LinkMemberEntry> entries;
    entries.reserve(members.size());
    for (auto const& member : members) {
        LinkMemberEntry entry;
        // A lookup left unset is not called: it gives no symbol here and false for the flags
        // below.
        entry.symbol = lookups.current_symbol ? lookups.current_symbol(member) : std::nullopt;
        bool const popped = lookups.is_popped_out && lookups.is_popped_out(member);
        if (std::holds_alternative<member_ref::Canvas>(member)) {
            entry.on_screen = lookups.shown == WorkspaceShown::Canvas || popped;
        } else {
            // A primary member has no instance of its own and asks the tab lookup with 0.
            std::uint8_t kind = 0;
            std::uint32_t instance = 0;
            if (auto const* primary = std::get_if<member_ref::Primary>(&member)) {
                kind = primary->kind;
            } else {
                auto const& dock = std::get<member_ref::DockInstance>(member);
                kind = dock.kind;
                instance = dock.instance;
            }
            bool const tab = lookups.is_dock_tab && lookups.is_dock_tab(kind, instance);
            // A popped-out member is on screen whichever workspace is shown; a tab counts only
            // while the dock is.
            entry.on_screen = (lookups.shown == WorkspaceShown::Dock && tab) || popped;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace kovex::features::link_groups
