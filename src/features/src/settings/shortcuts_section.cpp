// The Keyboard Shortcuts section: the widget focus hint and rows, the widget picker, the picked
// widget's rows, and the two reset buttons.
#include <kovex/features/settings/settings_blocks.h>
#include <kovex/features/settings/settings_texts.h>
#include <kovex/features/settings/settings_view.h>
#include <kovex/features/settings/shortcut_editor.h>
#include <kovex/features/tv/tv_display_name.h>

#include <kovex/app/shortcuts/shortcut_bindings.h>
#include <kovex/app/shortcuts/shortcut_keys.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/chips.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <array>
#include <string>

namespace kovex::features::settings {

namespace {

using app::ShortcutScope;
using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// Renders the shortcut settings from the selection held in view.shortcut_widget. A chip click
// writes that field through select_shortcut_widget, and the next render reads it for the
// highlighted chip, the catalog rows, the card title and the reset label. Key labels are looked up
// through the app's shortcut cache and the prefs, and the reset buttons change those same two
// stores. The click handlers here reach the view through a weak handle, and their work ends in
// notify so that the section is drawn again. A recording in progress is ended before the selection
// moves or bindings are reset.
struct PickerWidget {
    ShortcutScope kind;
    std::string_view name;
};

// Level 2 before Time & Sales.
constexpr std::array<PickerWidget, 12> picker_widgets { {
    { ShortcutScope::AccountDetails, "Account Details" },
    { ShortcutScope::Watchlist, "Watchlist" },
    { ShortcutScope::OptionChain, "Option Chain" },
    { ShortcutScope::Chart, "Chart" },
    { ShortcutScope::Positions, "Positions" },
    { ShortcutScope::OrderHistory, "Order History" },
    { ShortcutScope::ActiveTrader, "Active Trader" },
    { ShortcutScope::Level2, "Level 2" },
    { ShortcutScope::TimeSales, "Time & Sales" },
    { ShortcutScope::OrderEntry, "Order Entry" },
    // Named by the build (the live TV's one name).
    { ShortcutScope::Tv, "" },
    { ShortcutScope::News, "News" },
} };

// The TV is answered before the table is searched because its entry there is empty. A scope that
// is not in the table, such as Nav, gives an empty string.
std::string_view widget_name(ShortcutScope kind)
{
    if (kind == ShortcutScope::Tv)
        return tv::tv_display_name();
    for (auto const& widget : picker_widgets)
        if (widget.kind == kind)
            return widget.name;
    return "";
}

// Looks up one Nav binding as display text, keyed by the id of its action. The prefs pointer is
// dereferenced, so the view's services must hold one by the time the section is drawn.
std::string focus_label(std::string_view id, SettingsView& view, gui::App& app)
{
    return app::shortcut_binding_label(ShortcutScope::Nav, id, app::shortcut_cache(app), *view.services.prefs);
}

// The handler keeps its own copy of action, since the click comes after this function has
// returned. It holds the view weakly, so a button left in the element tree does not keep the
// settings view alive.
gui::AnyElement reset_button(char const* id, std::string label,
    std::function<void(SettingsView&, gui::Context<SettingsView>&)> action, gui::WeakEntity<SettingsView> weak,
    gui::Window& window, gui::App& app)
{
    auto button = kit::button_size(kit::new_button(id), kit::ControlSize::Md)
                      .with_label(std::move(label))
                      .with_outline(true)
                      .with_on_click([weak, action](gui::ClickEvent const&, gui::Window&, gui::App& a) {
                          weak.update(a, [&](SettingsView& v, gui::Context<SettingsView>& cx) { action(v, cx); });
                      });
    button.base.cursor(gui::CursorStyle::PointingHand);
    return std::move(button).into_element(window, app);
}

} // namespace

std::string settings_focus_hint(SettingsView& view, gui::App& app)
{
    // The labels are matched to fields by position: left, right, up, down, lock, unlock. All six
    // are strings, so swapping two would still compile and the hint would name the wrong keys.
    FocusKeyLabels labels { focus_label("left", view, app), focus_label("right", view, app),
        focus_label("up", view, app), focus_label("down", view, app), focus_label("lock", view, app),
        focus_label("unlock", view, app) };
    return focus_hint(labels);
}

// Picking the widget that is already shown leaves a recording running; only a real change ends it.
void select_shortcut_widget(SettingsView& view, ShortcutScope kind, gui::Context<SettingsView>& cx)
{
    if (kind != view.shortcut_widget) {
        // Ended while shortcut_widget still names the old widget, so the recording is closed
        // before the rows it belongs to are replaced.
        end_shortcut_recording(view);
        view.shortcut_widget = kind;
    }
    cx.notify();
}

gui::AnyElement render_shortcuts_section(SettingsView& view, gui::Window& window, gui::Context<SettingsView>& cx)
{
    auto& app = cx.app();
    auto const weak = cx.weak_entity();

    auto section = kit::column_box();
    section.w_full().gap(design_px(24));
    section.child(gui::div()
                      .w_full()
                      .text_size(design_px(13))
                      .line_height(design_px(20))
                      .text_color(theme_color(&ThemePalette::text_muted, app))
                      .child(settings_focus_hint(view, app)));

    std::vector<gui::AnyElement> focus_rows;
    // Rows follow the catalog's order, and the scope is passed along with each entry so that the
    // editor knows which binding set it changes.
    for (auto const& entry : app::shortcut_catalog(ShortcutScope::Nav))
        focus_rows.push_back(render_shortcut_editor(view, ShortcutScope::Nav, entry, window, cx));
    section.child(settings_list_card("Widget focus", std::move(focus_rows), app));

    auto picker = kit::row_box();
    picker.w_full().flex_wrap().gap(design_px(4));
    for (auto const& widget : picker_widgets) {
        // The element id is built from the scope's key name rather than the label, so it does not
        // depend on the TV's display name, which the build decides.
        auto chip = kit::toggle_chip_labeled(
            gui::ElementId("settings-shortcuts-pick-" + std::string(app::shortcut_scope_key_name(widget.kind))),
            std::string(widget_name(widget.kind)), widget.kind == view.shortcut_widget, app);
        // The kind is copied into the handler, so each chip selects its own widget whenever it is
        // clicked.
        chip.cursor(gui::CursorStyle::PointingHand)
            .on_click([weak, kind = widget.kind](gui::ClickEvent const&, gui::Window&, gui::App& a) {
                weak.update(
                    a, [&](SettingsView& v, gui::Context<SettingsView>& vcx) { select_shortcut_widget(v, kind, vcx); });
            });
        picker.child(std::move(chip));
    }
    auto widgets = kit::column_box();
    widgets.w_full().gap(design_px(12));
    widgets.child(settings_section_header(
        "Widget shortcuts", "Lock a widget to use its keys. Pick a widget to see and change them.", app));
    widgets.child(std::move(picker));
    section.child(std::move(widgets));

    // Used for both the card title and the button below: with Chart picked they read "Chart" and
    // "Reset Chart".
    auto const name = std::string(widget_name(view.shortcut_widget));
    std::vector<gui::AnyElement> rows;
    for (auto const& entry : app::shortcut_catalog(view.shortcut_widget))
        rows.push_back(render_shortcut_editor(view, view.shortcut_widget, entry, window, cx));
    // A widget with an empty catalog still gets a card, with this line in place of rows.
    if (rows.empty())
        rows.push_back(settings_placeholder_row("No shortcuts for this widget yet.", app));
    section.child(settings_list_card(name, std::move(rows), app));

    auto buttons = kit::row_box();
    buttons.w_full().gap(design_px(8));
    // The action captures nothing and reads v.shortcut_widget when clicked, so it resets the
    // widget selected at that moment.
    buttons.child(reset_button(
        "settings-shortcuts-reset-widget", "Reset " + name,
        [](SettingsView& v, gui::Context<SettingsView>& vcx) {
            end_shortcut_recording(v);
            app::reset_scope_shortcuts(v.shortcut_widget, app::shortcut_cache(vcx.app()), *v.services.prefs);
            vcx.notify();
        },
        weak, window, app));
    buttons.child(reset_button(
        "settings-shortcuts-reset-all", "Reset all shortcuts",
        [](SettingsView& v, gui::Context<SettingsView>& vcx) {
            end_shortcut_recording(v);
            auto& cache = app::shortcut_cache(vcx.app());
            // With a sync service the reset is handed the cache, the prefs and the service
            // together. Without one, an empty set is stored and the cache is cleared here; both
            // steps are needed, because labels are looked up through the cache as well as the
            // prefs.
            if (v.services.sync) {
                app::reset_all_shortcuts(cache, *v.services.prefs, *v.services.sync);
            } else {
                storage::set_prefs_shortcuts({}, *v.services.prefs);
                cache.clear();
            }
            vcx.notify();
        },
        weak, window, app));
    section.child(std::move(buttons));
    section.child(
        settings_note("Shortcuts never place, change or cancel an order on their own: the ones marked Trading "
                      "open the order ticket or ask for the same confirmation a click does.",
            app));
    return section;
}

} // namespace kovex::features::settings
