// Members of a link colour, the symbol they share, and joining, leaving and following a group.
#include <kovex/features/main_view/link_groups.h>

#include <kovex/core/option_symbol.h>
#include <kovex/core/workspace/canvas_operations.h>
#include <kovex/core/workspace/dock_operations.h>
#include <kovex/features/main_view/widget_symbols.h>
#include <kovex/features/main_view/widget_views.h>
#include <kovex/features/widget_helpers/link_group_members.h>
#include <kovex/storage/stores.h>
#include <kovex/storage/workspace/canvas_layout_file.h>

#include <algorithm>

namespace kovex::features {

namespace {

// Gives null for an id that is not on the canvas. The pointer leads into the canvas's own window
// list, so it must not be kept across a change to that list.
core::CanvasWindow const* find_window(MainView const& view, std::uint64_t id)
{
    auto const& windows = view.canvas.windows;
    auto const found
        = std::find_if(windows.begin(), windows.end(), [id](core::CanvasWindow const& w) { return w.id == id; });
    return found == windows.end() ? nullptr : &*found;
}

// The cast is sound because the view passed here is not const; the search itself stays in one
// place.
core::CanvasWindow* find_window(MainView& view, std::uint64_t id)
{
    return const_cast<core::CanvasWindow*>(find_window(std::as_const(view), id));
}

void save_canvas(MainView const& view)
{
    if (view.files)
        storage::save_canvas_layout(view.canvas, view.files->sync_channel(), view.files->clock());
}

// A missing symbol and one whose root is empty both come back as nullopt, so callers need a single
// test.
std::optional<std::string> nonempty_root(std::optional<std::string> const& symbol)
{
    if (!symbol)
        return std::nullopt;
    auto root = core::underlying_root(*symbol);
    if (root.empty())
        return std::nullopt;
    return root;
}

// Turns a widget reference into the plain form the link group helpers take, and widget_ref_of
// turns it back. Instance 0 of a dock tab becomes Primary, and a higher instance becomes
// DockInstance. The unchecked dereference relies on each reference other than a canvas one having
// a dock tab.
link_groups::MemberRef member_ref_of(WidgetRef const& ref)
{
    if (auto const* canvas = std::get_if<widget_ref::Canvas>(&ref))
        return link_groups::member_ref::Canvas { canvas->window };
    auto const tab = *dock_tab_of(ref);
    auto const kind = static_cast<std::uint8_t>(core::panel_kind_index(tab.kind));
    if (tab.instance == 0)
        return link_groups::member_ref::Primary { kind };
    return link_groups::member_ref::DockInstance { kind, static_cast<std::uint32_t>(tab.instance) };
}

WidgetRef widget_ref_of(link_groups::MemberRef const& member)
{
    if (auto const* canvas = std::get_if<link_groups::member_ref::Canvas>(&member))
        return widget_ref::Canvas { canvas->window };
    if (auto const* primary = std::get_if<link_groups::member_ref::Primary>(&member))
        return widget_ref::Primary { core::PanelKind(primary->kind) };
    auto const& dock = std::get<link_groups::member_ref::DockInstance>(member);
    return widget_ref_of_tab(core::TabId { core::PanelKind(dock.kind), dock.instance });
}

} // namespace

// Dock tabs keep their colour in the dock's link map, canvas windows keep it on the window itself.
// A kind that cannot be linked reports no colour even if one is stored for it, and so does a
// canvas window that no longer exists.
std::optional<core::LinkColor> widget_link_color(MainView const& view, WidgetRef const& ref)
{
    if (auto const tab = dock_tab_of(ref)) {
        if (!core::panel_kind_linkable(tab->kind))
            return std::nullopt;
        auto const found = view.dock.links.find(*tab);
        if (found == view.dock.links.end())
            return std::nullopt;
        return core::link_color_from_index(found->second);
    }
    auto const* window = find_window(view, std::get<widget_ref::Canvas>(ref).window);
    if (!window || !core::panel_kind_linkable(window->kind))
        return std::nullopt;
    return window->group;
}

// Lists the other widgets of this one's colour: dock tabs first, in the order of the link map,
// then canvas windows by rising id. An unlinked widget gets an empty list.
std::vector<WidgetRef> panel_link_group(MainView const& view, WidgetRef const& ref)
{
    auto const color = widget_link_color(view, ref);
    if (!color)
        return {};
    std::vector<WidgetRef> members;
    for (auto const& [tab, index] : view.dock.links)
        if (index == core::link_color_index(*color) && core::panel_kind_linkable(tab.kind))
            members.push_back(widget_ref_of_tab(tab));
    std::vector<std::uint64_t> windows;
    for (auto const& window : view.canvas.windows)
        if (window.group == color && core::panel_kind_linkable(window.kind))
            windows.push_back(window.id);
    // Sorting by id keeps the member order, and so the symbol picked from it, independent of the
    // order of the window list.
    std::sort(windows.begin(), windows.end());
    for (auto const id : windows)
        members.push_back(widget_ref::Canvas { id });
    // The widget asked about carries the colour too, so it has to be taken out of its own group.
    std::erase(members, ref);
    return members;
}

// A popped-out widget counts as shown in either mode; otherwise the mode must match where the
// widget lives. For a dock tab it is enough to sit in some island, even behind another tab.
bool link_member_shown(MainView const& view, WidgetRef const& ref)
{
    if (view.popouts.contains(ref))
        return true;
    if (std::holds_alternative<widget_ref::Canvas>(ref))
        return view.mode == core::WorkspaceMode::Canvas;
    auto const tab = dock_tab_of(ref);
    return view.mode == core::WorkspaceMode::Dock && tab && core::dock_find_island_of_tab(view.dock, *tab).has_value();
}

// The remembered symbol wins if a candidate still has it or if there are no candidates; otherwise
// the first candidate wins. Say AAA is remembered, a shown member has BBB and a hidden one AAA:
// the candidates are just BBB, so BBB is chosen. If the shown member had no symbol, the second
// pass would find AAA and keep it.
std::optional<std::string> choose_group_symbol(
    std::optional<std::string> const& remembered, std::span<LinkMember const> members)
{
    if (members.empty())
        return std::nullopt;
    auto const remembered_root = nonempty_root(remembered);
    std::vector<std::string> candidates;
    // Hidden members are consulted only when no shown member has a usable symbol. The second pass
    // visits shown members again, which adds nothing, since they gave nothing the first time.
    for (bool shown_only : { true, false }) {
        for (auto const& member : members)
            if (!shown_only || member.shown)
                if (auto root = nonempty_root(member.symbol))
                    candidates.push_back(std::move(*root));
        if (!candidates.empty())
            break;
    }
    if (remembered_root
        && (candidates.empty()
            || std::find(candidates.begin(), candidates.end(), *remembered_root) != candidates.end()))
        return remembered_root;
    if (candidates.empty())
        return std::nullopt;
    return candidates.front();
}

// Collects the symbol and visibility of each other member and leaves the decision to
// choose_group_symbol. Canvas windows listed in excluded have no say in it.
std::optional<std::string> link_group_symbol(MainView const& view, WidgetRef const& ref, core::LinkColor color,
    std::span<std::uint64_t const> excluded, gui::App& app)
{
    auto members = panel_link_group(view, ref);
    std::erase_if(members, [&](WidgetRef const& member) {
        auto const* canvas = std::get_if<widget_ref::Canvas>(&member);
        return canvas && std::find(excluded.begin(), excluded.end(), canvas->window) != excluded.end();
    });
    std::vector<link_groups::MemberRef> refs;
    refs.reserve(members.size());
    for (auto const& member : members)
        refs.push_back(member_ref_of(member));
    link_groups::LinkMemberLookups const lookups {
        .current_symbol
        = [&](link_groups::MemberRef const& member) { return widget_current_symbol(view, widget_ref_of(member), app); },
        .shown = view.mode == core::WorkspaceMode::Canvas ? link_groups::WorkspaceShown::Canvas
                                                          : link_groups::WorkspaceShown::Dock,
        .is_dock_tab =
            [&](std::uint8_t kind, std::uint32_t instance) {
                return core::dock_find_island_of_tab(view.dock, core::TabId { core::PanelKind(kind), instance })
                    .has_value();
            },
        .is_popped_out
        = [&](link_groups::MemberRef const& member) { return view.popouts.contains(widget_ref_of(member)); },
    };
    std::vector<LinkMember> facts;
    for (auto& entry : link_groups::link_member_entry(refs, lookups))
        facts.push_back({ std::move(entry.symbol), entry.on_screen });
    // Shown members move to the front with their relative order kept, since the first candidate
    // can decide the symbol.
    std::stable_partition(facts.begin(), facts.end(), [](LinkMember const& member) { return member.shown; });
    return choose_group_symbol(view.link_symbols[core::link_color_index(color)], facts);
}

// A dead reference or a kind that cannot be linked changes nothing. The colour is stored before
// the group is queried, because panel_link_group finds the members through the widget's stored
// colour. Taking a colour away leaves the widget's symbol alone.
void set_widget_link_color(
    MainView& view, WidgetRef const& ref, std::optional<core::LinkColor> color, gui::Context<MainView>& cx)
{
    auto const kind = widget_kind(view, ref);
    if (!widget_ref_live(view, ref) || !kind || !core::panel_kind_linkable(*kind))
        return;
    if (auto const* canvas = std::get_if<widget_ref::Canvas>(&ref)) {
        find_window(view, canvas->window)->group = color;
        save_canvas(view);
    } else {
        auto const tab = *dock_tab_of(ref);
        if (color)
            view.dock.links[tab] = core::link_color_index(*color);
        else
            view.dock.links.erase(tab);
        save_dock(view);
    }
    if (color) {
        auto& remembered = view.link_symbols[core::link_color_index(*color)];
        // The joining widget takes the symbol of the group, not the other way round. On a canvas
        // the symbol is also written to the window record, which is saved only if that write
        // reports a change.
        if (auto const symbol = link_group_symbol(view, ref, *color, {}, cx.app())) {
            set_widget_symbol(view, ref, *symbol, cx.app());
            if (auto const* canvas = std::get_if<widget_ref::Canvas>(&ref))
                if (core::canvas_set_symbol(view.canvas, canvas->window, *symbol))
                    save_canvas(view);
            remembered = *symbol;
        } else if (panel_link_group(view, ref).empty()) {
            if (auto const root = nonempty_root(widget_current_symbol(view, ref, cx.app())))
                remembered = *root;
        }
        record_dock_symbols(view, cx.app());
    }
    cx.notify();
}

// Called with the symbol a widget now has; the widget itself is not set again, only its canvas
// record. The record keeps the full symbol while the other members receive the root, so an option
// contract on XYZ moves them to XYZ. An empty root or an unlinked widget stops the spread to
// others.
void propagate_widget_symbol(MainView& view, WidgetRef const& ref, std::string_view symbol, gui::Context<MainView>& cx)
{
    if (!widget_ref_live(view, ref))
        return;
    bool canvas_changed = false;
    if (auto const* canvas = std::get_if<widget_ref::Canvas>(&ref))
        canvas_changed = core::canvas_set_symbol(view.canvas, canvas->window, symbol);
    auto const color = widget_link_color(view, ref);
    auto const root = core::underlying_root(symbol);
    if (color && !root.empty()) {
        view.link_symbols[core::link_color_index(*color)] = root;
        for (auto const& member : panel_link_group(view, ref)) {
            set_widget_symbol(view, member, root, cx.app());
            // The call stands left of the || so that it runs for each canvas member; the other way
            // round, the first change would skip the remaining windows.
            if (auto const* canvas = std::get_if<widget_ref::Canvas>(&member))
                canvas_changed = core::canvas_set_symbol(view.canvas, canvas->window, root) || canvas_changed;
        }
    }
    // One save after the loop covers the source window and all members.
    if (canvas_changed)
        save_canvas(view);
    record_dock_symbols(view, cx.app());
}

} // namespace kovex::features
