// The key-binding row editor: the key cell, its recording through an application-wide key
// interceptor, the unbind and reset buttons and the conflict lines.
#include <kovex/features/settings/shortcut_editor.h>

#include <kovex/app/shortcuts/shortcut_bindings.h>
#include <kovex/app/shortcuts/shortcut_keys.h>
#include <kovex/features/settings/settings_blocks.h>
#include <kovex/features/settings/settings_texts.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/chips.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <algorithm>
#include <array>
#include <string>

namespace kovex::features::settings {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// The names a modifier pressed alone goes by.
constexpr std::array<std::string_view, 12> modifier_key_names { "fn", "alt", "cmd", "win", "ctrl", "meta", "shift",
    "super", "option", "control", "platform", "function" };

// Builds the key under which the prefs hold a row's override, joined with a point.
// shortcut_row_key joins the same parts with a hyphen for element ids, so the two are not
// interchangeable.
std::string override_key(app::ShortcutScope kind, std::string_view id)
{
    return std::string(app::shortcut_scope_key_name(kind)) + "." + std::string(id);
}

// The recording stores its scope normalized, so the row's scope must be normalized here too;
// otherwise a row whose scope changes under normalization would not recognise its own recording.
bool is_recording(SettingsView const& view, app::ShortcutScope kind, std::string_view id)
{
    return view.recording && view.recording->kind == app::normalized_shortcut_scope(kind) && view.recording->id == id;
}

std::optional<gui::Keystroke> binding_in_force(
    app::ShortcutScope kind, std::string_view id, SettingsView& view, gui::App& app)
{
    return app::shortcut_current_binding(kind, id, app::shortcut_cache(app), *view.services.prefs);
}

void finish_recording(SettingsView& view, gui::Window& window, gui::Context<SettingsView>& cx)
{
    end_shortcut_recording(view);
    // Recording had moved the focus to the capture handle, so it is handed back to the view.
    view.focus_handle.focus(window);
    cx.notify();
}

// Shows one of three contents: the prompt while recording, "Unbound", or a chip with the key.
// Recording is tested first, so the old key is hidden while a new one is awaited.
gui::AnyElement key_cell(SettingsView& view, app::ShortcutScope kind, app::ShortcutEntry const& entry,
    std::optional<gui::Keystroke> const& binding, gui::Window& window, gui::Context<SettingsView>& cx)
{
    auto& app = cx.app();
    bool const recording = is_recording(view, kind, entry.id);
    // The id holds both scope and entry, which keeps rows with the same entry id in different
    // scopes apart.
    auto const id = gui::ElementId("settings-shortcut-rec-" + shortcut_row_key(kind, entry.id));
    auto box = kit::row_box();
    box.id(id)
        .h(design_px(36))
        .min_w(design_px(112))
        .p_x(design_px(12))
        .gap(design_px(8))
        .justify_center()
        .bg(theme_color(&ThemePalette::elevated, app))
        .border(gui::px(1))
        .border_color(theme_color(recording ? &ThemePalette::accent : &ThemePalette::input_border, app))
        .rounded(design_px(6))
        .text_size(design_px(13))
        .text_color(theme_color(&ThemePalette::text, app));
    if (recording)
        box.child(
            gui::div().text_color(theme_color(&ThemePalette::accent, app)).child(std::string("Press a key\u2026")));
    else if (!binding)
        box.child(gui::div().text_color(theme_color(&ThemePalette::text_muted, app)).child(std::string("Unbound")));
    else
        box.child(kit::muted_chip(shortcut_key_label(*binding), app));
    auto handler = settings_click([weak = cx.weak_entity(), kind, action = entry.id](gui::Window& w, gui::App& a) {
        weak.update(a, [&](SettingsView& v, gui::Context<SettingsView>& vcx) {
            toggle_shortcut_recording(v, kind, action, w, vcx);
        });
    });
    std::optional<gui::FocusHandle> focus;
    // The view has a single capture handle, so only the recording cell may carry it.
    // capture_shortcut_keystroke relies on that focus to tell whether the user is still at the
    // cell.
    if (recording)
        focus = view.capture_focus;
    return clickable_settings_row(std::move(box), id, theme_color(&ThemePalette::focus_ring, app), std::move(handler),
        window, app, std::move(focus));
}

// Makes a square icon button as high as the key cell. The action gets the view through a weak
// handle, so the button does not keep the view alive.
gui::AnyElement row_button(std::string id, kit::IconName icon, std::string tooltip,
    std::function<void(SettingsView&, gui::Context<SettingsView>&)> action, gui::WeakEntity<SettingsView> weak,
    gui::Window& window, gui::App& app)
{
    auto button = kit::new_button_shared_id(std::move(id))
                      .with_icon(kit::new_button_icon(icon))
                      .with_variant(kit::ButtonVariant::Ghost)
                      .with_tooltip(std::move(tooltip))
                      .with_on_click([weak, action](gui::ClickEvent const&, gui::Window&, gui::App& a) {
                          weak.update(a, [&](SettingsView& v, gui::Context<SettingsView>& cx) { action(v, cx); });
                      });
    button.style().width = design_px(36);
    button.style().height = design_px(36);
    button.base.cursor(gui::CursorStyle::PointingHand);
    return std::move(button).into_element(window, app);
}

} // namespace

std::string shortcut_row_key(app::ShortcutScope kind, std::string_view id)
{
    return std::string(app::shortcut_scope_key_name(kind)) + "-" + std::string(id);
}

std::string shortcut_key_label(gui::Keystroke const& binding)
{
    return app::key_label_glyphs(app::key_display_label(binding));
}

// An empty other means the clash is with the navigation scope's unlock key. An id that the catalog
// does not know is shown as it is, in place of a title.
std::string shortcut_conflict_text(app::ShortcutScope kind, std::optional<std::string_view> other)
{
    if (!other)
        return "Esc unlocks the widget instead";
    auto const entry = app::shortcut_catalog_entry(kind, *other);
    return "Also used by " + std::string(entry ? entry->title : *other);
}

// Collects the warnings for one row: rows of the same scope in catalog order, then the unlock key,
// then the app's own shortcuts.
std::vector<std::string> shortcut_conflict_lines(
    app::ShortcutScope kind, app::ShortcutEntry const& entry, storage::PrefsStore& prefs, gui::App& app)
{
    auto& cache = app::shortcut_cache(app);
    auto const binding = app::shortcut_current_binding(kind, entry.id, cache, prefs);
    std::vector<std::string> lines;
    // Two unbound rows hold equal empty optionals, so without this return they would be reported
    // as a conflict.
    if (!binding)
        return lines;
    for (auto const& other : app::shortcut_catalog(kind)) {
        if (other.id == entry.id)
            continue;
        if (app::shortcut_current_binding(kind, other.id, cache, prefs) == binding)
            lines.push_back(shortcut_conflict_text(kind, other.id));
    }
    auto const scope = app::normalized_shortcut_scope(kind);
    // Rows of the navigation scope are left out, as the loop above has already compared them with
    // the entries of their own scope.
    if (scope != app::ShortcutScope::Nav
        && app::shortcut_current_binding(app::ShortcutScope::Nav, "unlock", cache, prefs) == binding)
        lines.push_back(shortcut_conflict_text(kind, std::nullopt));
    // Only order entry rows pass a context, so app bindings limited to "OrderEntry" count against
    // them and not against rows of other scopes.
    std::optional<std::string_view> const context
        = scope == app::ShortcutScope::OrderEntry ? std::optional<std::string_view>("OrderEntry") : std::nullopt;
    auto const facts = app_binding_facts(app.keymap());
    // One line is added however many app actions share the key, and the actions are not named.
    if (!conflicting_actions(facts, *binding, context).empty())
        lines.emplace_back("Taken by an app shortcut");
    return lines;
}

gui::AnyElement render_shortcut_editor(SettingsView& view, app::ShortcutScope kind, app::ShortcutEntry const& entry,
    gui::Window& window, gui::Context<SettingsView>& cx)
{
    auto& app = cx.app();
    auto const binding = binding_in_force(kind, entry.id, view, app);
    auto const weak = cx.weak_entity();
    auto const row_key = shortcut_row_key(kind, entry.id);

    auto keys = kit::row_box();
    keys.gap(design_px(6));
    if (entry.trading)
        keys.child(kit::variant_badge("Trading", kit::PillVariant::Secondary, app));
    keys.child(key_cell(view, kind, entry, binding, window, cx));
    // With no key in force there is nothing to unbind, so the button is left out.
    if (binding)
        keys.child(row_button(
            "settings-shortcut-unbind-" + row_key, kit::IconName::Close, "Unbind",
            [kind, id = entry.id](
                SettingsView& v, gui::Context<SettingsView>& vcx) { unbind_shortcut(v, kind, id, vcx); },
            weak, window, app));
    // This asks whether an override is stored, not whether a key is bound, so the reset button
    // does not depend on the row having a key.
    if (storage::prefs_shortcuts(*view.services.prefs).contains(override_key(kind, entry.id)))
        keys.child(row_button(
            "settings-shortcut-reset-" + row_key, kit::IconName::Undo2, "Reset to default",
            [kind, id = entry.id](
                SettingsView& v, gui::Context<SettingsView>& vcx) { reset_shortcut_to_default(v, kind, id, vcx); },
            weak, window, app));

    auto control = kit::column_box();
    control.items_end().gap(design_px(4));
    control.child(std::move(keys));
    for (auto& line : shortcut_conflict_lines(kind, entry, *view.services.prefs, app))
        control.child(gui::div()
                          .max_w(design_px(280))
                          .text_size(design_px(12))
                          .text_color(theme_color(&ThemePalette::warning, app))
                          .child(std::move(line)));
    return settings_row(std::string(entry.title), std::string(entry.description), std::move(control), app);
}

// A second click on the recording cell cancels it. A click on another cell takes over, replacing
// both the recording and the interceptor, so at most one row records at a time.
void toggle_shortcut_recording(SettingsView& view, app::ShortcutScope kind, std::string_view id, gui::Window& window,
    gui::Context<SettingsView>& cx)
{
    if (is_recording(view, kind, id)) {
        bool const had_focus = view.capture_focus.is_focused(window);
        end_shortcut_recording(view);
        // Focus is handed back only if the capture handle still had it; otherwise it would be
        // pulled away from where the user has moved it.
        if (had_focus)
            view.focus_handle.focus(window);
        cx.notify();
        return;
    }
    view.recording = ShortcutRecording { app::normalized_shortcut_scope(kind), id };
    // The focus has to be in place before the first key arrives, because a key that finds it
    // elsewhere ends the recording.
    view.capture_focus.focus(window);
    view.key_interceptor = cx.app().intercept_keystrokes(
        [weak = cx.weak_entity()](gui::KeyDownEvent const& event, gui::Window& w, gui::App& a) {
            // Stays false if the update does not run, so the key then goes on to its usual
            // handlers.
            bool taken = false;
            weak.update(a, [&](SettingsView& v, gui::Context<SettingsView>& vcx) {
                taken = capture_shortcut_keystroke(v, event, w, vcx);
            });
            // Only a consumed key is stopped. Otherwise the key being recorded could also trigger
            // the shortcut it is already bound to.
            if (taken)
                w.stop_propagation();
        });
    cx.notify();
}

// Returns true when the recording has used up the keystroke and false when the key should go on as
// usual.
bool capture_shortcut_keystroke(
    SettingsView& view, gui::KeyDownEvent const& event, gui::Window& window, gui::Context<SettingsView>& cx)
{
    if (!view.recording)
        return false;
    // The user has moved on to something else, so the recording ends and this key is left to
    // whatever has the focus now.
    if (!view.capture_focus.is_focused(window)) {
        end_shortcut_recording(view);
        cx.notify();
        return false;
    }
    auto const& key = event.keystroke.key;
    // A modifier pressed alone is consumed but the recording goes on. Holding ctrl and then
    // pressing k thus records the combination, not ctrl by itself.
    if (std::find(modifier_key_names.begin(), modifier_key_names.end(), key) != modifier_key_names.end())
        return true;
    // Escape alone gives the recording up and leaves the binding as it was.
    if (key == "escape" && event.keystroke.modifiers.none()) {
        finish_recording(view, window, cx);
        return true;
    }
    // Escape with a modifier held gets this far and is recorded like another key.
    auto const recording = *view.recording;
    // Only the modifiers and the key are taken from the event. The third member stays empty, so
    // the binding carries nothing else over from this one key press.
    gui::Keystroke keystroke { event.keystroke.modifiers, event.keystroke.key, std::nullopt };
    app::update_shortcut_binding(
        recording.kind, recording.id, std::move(keystroke), app::shortcut_cache(cx.app()), *view.services.prefs);
    finish_recording(view, window, cx);
    return true;
}

void unbind_shortcut(SettingsView& view, app::ShortcutScope kind, std::string_view id, gui::Context<SettingsView>& cx)
{
    // Ends a recording in whichever row it runs, so the next key press is not captured after the
    // button was used.
    end_shortcut_recording(view);
    // The empty binding is what marks the row as having no key.
    app::update_shortcut_binding(kind, id, std::nullopt, app::shortcut_cache(cx.app()), *view.services.prefs);
    cx.notify();
}

void reset_shortcut_to_default(
    SettingsView& view, app::ShortcutScope kind, std::string_view id, gui::Context<SettingsView>& cx)
{
    end_shortcut_recording(view);
    // Unlike unbinding, this passes no binding at all and leaves the row's key to
    // reset_shortcut_binding.
    app::reset_shortcut_binding(kind, id, app::shortcut_cache(cx.app()), *view.services.prefs);
    cx.notify();
}

} // namespace kovex::features::settings
