// The dock presets popover's actions over dock_presets.json, the chart state and layout.json.
#include <kovex/features/main_view/dock_presets_actions.h>

#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/painted_bounds.h>
#include <kovex/storage/dock_presets/dock_presets_store.h>
#include <kovex/storage/workspace/dock_preset_apply.h>

#include <algorithm>
#include <utility>
#include <variant>

namespace kovex::features {

namespace {

// Snapshot and apply both get their bundle here, so a preset is taken from and put back into the
// same stores.
storage::DockPresetStores preset_stores(storage::Stores& stores)
{
    return { stores.chart_state_store(), stores.prefs_store(), stores.sync_channel() };
}

// Uses the stores' clock, the one that save_dock_presets and apply_dock_preset also receive, so
// the times written by one action share a source.
std::int64_t now_ms(DockPresetsPanel const& panel)
{
    return panel.host.stores->clock().wall_ms();
}

// The host is asked for its workspace at the moment of the call, so the content is the dock at the
// click and not at the opening of the popover.
storage::PresetContent snapshot(DockPresetsPanel const& panel, gui::App& app)
{
    auto const workspace = panel.host.workspace(app);
    return storage::snapshot_dock_preset(workspace.dock, workspace.primary_symbol, preset_stores(*panel.host.stores));
}

// The result points into panel.presets and is null when the id is not listed. It dangles once
// show_list replaces the list, so callers copy what must outlast that.
storage::DockPreset const* find_listed(DockPresetsPanel const& panel, std::string_view id)
{
    auto const found = std::ranges::find(panel.presets, id, &storage::DockPreset::id);
    return found == panel.presets.end() ? nullptr : &*found;
}

// Writes the list after an accepted change and clears the error, or shows the refusal.
template<typename T>
void settle(
    storage::PresetResult<T> const& outcome, std::vector<storage::DockPreset> const& list, DockPresetsPanel& panel)
{
    if (!outcome) {
        panel.error = outcome.error().message;
        return;
    }
    // The list already holds the change here. A refusal returns before this write and leaves the
    // file untouched.
    storage::save_dock_presets(list, panel.host.stores->sync_channel(), panel.host.stores->clock());
    panel.error.reset();
}

// How every action that read the file ends: the list it read, with its change, is the list
// shown, and no row confirms any more.
void show_list(DockPresetsPanel& panel, std::vector<storage::DockPreset> list, PresetsContext& cx)
{
    // This runs after a refusal too, so the rows then show what the file holds.
    panel.presets = std::move(list);
    panel.confirm = {};
    cx.notify();
}

// Needs panel.rename to be set, as the subscription is stored inside it and ends with it.
void subscribe_rename_box(DockPresetsPanel& panel, PresetsContext& cx)
{
    // Enter and losing the focus commit the rename; typing and gaining the focus do not.
    panel.rename->subscription = cx.template subscribe<kit::InputEvent>(panel.rename->input,
        [](DockPresetsPanel& p, gui::Entity<kit::InputState>, kit::InputEvent const& event, PresetsContext& pcx) {
            // These are the exceptions, so any other kind of input event goes on to commit.
            if (std::holds_alternative<kit::input_event::Change>(event)
                || std::holds_alternative<kit::input_event::Focus>(event))
                return;
            rename_dock_preset(p, pcx);
        });
}

} // namespace

// The popover's bounds probe records under this key and end_dock_presets removes it, so both must
// pass the panel's own entity id.
std::uint64_t dock_presets_bounds_key(gui::EntityId panel)
{
    return kit::entity_menu_key(panel);
}

void save_dock_preset(DockPresetsPanel& panel, PresetsContext& cx)
{
    // A click or key that reaches a panel already ended must not write the file.
    if (!panel.open)
        return;
    auto& app = cx.app();
    auto const name = kit::input_text(panel.name_input.read(app));
    auto content = snapshot(panel, app);
    // The file is read again because panel.presets may be older. If the popover opened on 3
    // presets and the file now holds 4, an accepted save writes 5; working from the shown list
    // would write 4 and lose one.
    auto list = storage::load_dock_presets();
    auto const created = storage::create_preset(list, *name, std::move(content), now_ms(panel));
    settle(created, list, panel);
    show_list(panel, std::move(list), cx);
    // A refused name stays in the box, so the user can correct it and try again.
    if (created)
        panel.name_input.update(
            app, [](kit::InputState& input, gui::Context<kit::InputState>& icx) { kit::clear_input(input, icx); });
}

void load_dock_preset(DockPresetsPanel& panel, std::string_view id, PresetsContext& cx)
{
    if (!panel.open)
        return;
    // Loads the preset as the row shows it, without reading the file again.
    auto const* listed = find_listed(panel, id);
    if (!listed)
        return;
    // Name and content are copies, because the deferred callback below runs when the list may no
    // longer exist.
    auto name = listed->name;
    auto const content = listed->content;
    auto& stores = *panel.host.stores;
    // The preset's charts replace the chart state's records, so the saves it has queued go
    // first.
    stores.chart_state_writer().flush();
    auto const applied = storage::apply_dock_preset(
        content, panel.host.workspace(cx.app()).dock, preset_stores(stores), stores.clock());
    // A failed apply leaves the popover open, as the message needs a place to be shown.
    if (!applied) {
        panel.error = applied.error().message;
        cx.notify();
        return;
    }
    close_dock_presets(panel, cx);
    // The callback captures copies and not the panel, which may be gone when it runs. An empty
    // callback is allowed and skipped.
    cx.app().defer([loaded = panel.host.preset_loaded, name = std::move(name), symbol = content.symbol](gui::App& a) {
        if (loaded)
            loaded(a, name, symbol);
    });
}

void start_dock_preset_rename(DockPresetsPanel& panel, std::string_view id, gui::Window& window, PresetsContext& cx)
{
    if (!panel.open)
        return;
    auto const* listed = find_listed(panel, id);
    if (!listed)
        return;
    auto input = cx.template new_entity<kit::InputState>([&](gui::Context<kit::InputState>& icx) {
        auto state = kit::with_input_placeholder(kit::new_input_state(window, icx), "Preset name");
        kit::set_input_text(state, listed->name);
        return state;
    });
    // With the old name selected, typing replaces it at once.
    input.update(cx.app(),
        [](kit::InputState& state, gui::Context<kit::InputState>& icx) { kit::select_all_input(state, icx); });
    // The box of a rename under way goes here with its subscription, unsaved.
    panel.rename = PresetRename { std::string(id), input, {} };
    // Must follow the assignment above, which would otherwise overwrite the new subscription with
    // an empty one.
    subscribe_rename_box(panel, cx);
    kit::focus_input(input.read(cx.app()), window);
    panel.confirm = {};
    cx.notify();
}

void rename_dock_preset(DockPresetsPanel& panel, PresetsContext& cx)
{
    // One rename can be committed twice, by Enter and then by the loss of focus. The first call
    // empties panel.rename, so the second stops here.
    if (!panel.open || !panel.rename)
        return;
    // The row shows its name again whatever the outcome.
    auto const rename = std::exchange(panel.rename, std::nullopt);
    // The local rename still owns the input entity, so its text can be read although the panel has
    // let go of it.
    auto const name = kit::input_text(rename->input.read(cx.app()));
    auto list = storage::load_dock_presets();
    settle(storage::rename_preset(list, rename->id, *name, now_ms(panel)), list, panel);
    show_list(panel, std::move(list), cx);
}

void overwrite_dock_preset(DockPresetsPanel& panel, std::string_view id, PresetsContext& cx)
{
    if (!panel.open)
        return;
    auto content = snapshot(panel, cx.app());
    auto list = storage::load_dock_presets();
    settle(storage::overwrite_preset_content(list, id, std::move(content), now_ms(panel)), list, panel);
    show_list(panel, std::move(list), cx);
}

void delete_dock_preset(DockPresetsPanel& panel, std::string_view id, PresetsContext& cx)
{
    if (!panel.open)
        return;
    auto list = storage::load_dock_presets();
    storage::delete_preset(list, id);
    // A deletion has no refusal to report, so a successful outcome is passed to make settle write
    // the list and clear the error.
    settle(storage::PresetResult<void> {}, list, panel);
    show_list(panel, std::move(list), cx);
}

void set_dock_preset_confirm(DockPresetsPanel& panel, PresetConfirm confirm, PresetsContext& cx)
{
    if (!panel.open)
        return;
    // Without a question there is no row to point at, so a leftover id is dropped.
    if (confirm.kind == PresetConfirmKind::None)
        confirm.id.clear();
    panel.confirm = std::move(confirm);
    cx.notify();
}

// Undoes one step for each call. With both a question and a rename box open, the first call drops
// the question, the second the box without saving it, and the third closes the popover.
void cancel_dock_presets(DockPresetsPanel& panel, PresetsContext& cx)
{
    if (!panel.open)
        return;
    if (panel.confirm.kind != PresetConfirmKind::None) {
        panel.confirm = {};
        cx.notify();
        return;
    }
    if (panel.rename) {
        panel.rename.reset();
        cx.notify();
        return;
    }
    close_dock_presets(panel, cx);
}

void dismiss_dock_presets_outside(DockPresetsPanel& panel, PresetsContext& cx)
{
    // The dismissal is recorded before closing, so that toggle_dock_presets can tell a press on
    // its own button from a wish to open the popover again.
    kit::record_menu_dismissal(panel.host.owner, DOCK_PRESETS_MENU_ID, cx.app());
    close_dock_presets(panel, cx);
}

void close_dock_presets(DockPresetsPanel& panel, PresetsContext& cx)
{
    if (!panel.open)
        return;
    end_dock_presets(panel, cx.entity_id());
    cx.notify();
    // The host hears of the closing through a deferred copy of its callback, so the call does not
    // depend on the panel still being there.
    cx.app().defer([closed = panel.host.closed](gui::App& a) {
        if (closed)
            closed(a);
    });
}

// The part of closing shared with toggle_dock_presets. It neither redraws nor calls host.closed,
// because the toggle tells its caller through the return value. An unsaved rename is dropped, and
// the recorded bounds go so that none remain for a popover no longer drawn.
void end_dock_presets(DockPresetsPanel& panel, gui::EntityId id)
{
    panel.open = false;
    panel.rename.reset();
    panel.subscriptions.clear();
    kit::remove_bounds(dock_presets_bounds_key(id));
}

} // namespace kovex::features
