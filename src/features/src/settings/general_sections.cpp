// The General section (keep running in the background) and the Software Update section (the
// version, the updater's status and its one button).
#include <kovex/features/settings/settings_blocks.h>
#include <kovex/features/settings/settings_texts.h>
#include <kovex/features/settings/settings_view.h>

#include <kovex/kit/flex.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/switch.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>
#include <kovex/storage/prefs/prefs_accessors.h>
#include <kovex/update/update_status.h>

#include <string>

namespace kovex::features::settings {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// Renders two settings sections from the stored preferences and the updater's state. Each render
// call reads its values afresh, builds the controls first, then moves them into rows, cards and
// notes made by the shared settings blocks. Clicks come back later through callbacks: the
// background switch reaches the view by a weak handle and writes a preference, while the update
// button calls into the updater entity it holds. One copy of the update status decides the button,
// its disabled state and the text beside it, so the three agree within a render.
bool check_disabled(update::UpdateStatus const& status)
{
    // A status not named here leaves the button enabled, so a new alternative in the variant is
    // clickable until it is added. Ready isn't listed because render_update_section handles it
    // before it asks.
    return std::holds_alternative<update::status::Off>(status)
        || std::holds_alternative<update::status::Checking>(status)
        || std::holds_alternative<update::status::Downloading>(status)
        || std::holds_alternative<update::status::Installing>(status);
}

} // namespace

gui::AnyElement render_general_section(SettingsView& view, gui::Window& window, gui::Context<SettingsView>& cx)
{
    auto& app = cx.app();
    auto keep = kit::new_switch(gui::ElementId("settings-keep-running"))
                    .with_checked(storage::prefs_keep_running_in_background(*view.services.prefs))
                    .with_on_click([weak = cx.weak_entity()](bool on, gui::Window&, gui::App& a) {
                        // The weak handle keeps the callback from holding the view alive, and the
                        // view is reached through it rather than through the reference passed to
                        // this render.
                        weak.update(a, [&](SettingsView& v, gui::Context<SettingsView>& vcx) {
                            storage::set_keep_running_in_background(on, *v.services.prefs);
                            // Comes after the store, so the render it asks for reads the new
                            // value.
                            vcx.notify();
                        });
                    })
                    .into_element(window, app);
    std::vector<gui::AnyElement> rows;
    rows.push_back(settings_row("Keep running in the background",
        "Closing the window keeps Kovex running in the notification area, with prices, alerts and orders live. Off: "
        "closing it quits.",
        std::move(keep), app));
    auto section = kit::column_box();
    section.w_full().gap(design_px(24));
    section.child(settings_list_card(std::nullopt, std::move(rows), app));
    section.child(settings_note("Click the Kovex icon in the notification area, or open Kovex again, to bring it back. "
                                "Right-click the icon and choose Quit Kovex to quit.",
        app));
    return section;
}

// Has two shapes: a lone placeholder row without an updater, or a card with a version row and a
// status row followed by a note.
gui::AnyElement render_update_section(SettingsView& view, gui::Window& window, gui::Context<SettingsView>& cx)
{
    auto& app = cx.app();
    // Has to return before the optional is dereferenced below.
    if (!view.updater)
        return settings_placeholder_row("Updates aren't available in this build.", app);
    auto const updater = *view.updater;
    auto const& state = updater.read(app);
    auto const status = state.status;

    // Optional because the branches build different buttons. Both assign it, so the dereferences
    // further down always find a value.
    std::optional<kit::Button> button;
    if (std::holds_alternative<update::status::Ready>(status)) {
        button = kit::button_size(kit::new_button("settings-update-restart"), kit::ControlSize::Md)
                     .with_label("Restart to Update")
                     .with_variant(kit::ButtonVariant::Primary)
                     .with_on_click([updater](gui::ClickEvent const&, gui::Window&, gui::App& a) {
                         updater.update(
                             a, [](app::Updater& u, gui::Context<app::Updater>& ucx) { app::install_now(u, ucx); });
                     });
    } else {
        // Covers each status except Ready. While Checking, for example, check_disabled returns
        // true, so the button keeps its Check Now label but can't be pressed, and the progress
        // shows only in the status text.
        button = kit::button_size(kit::new_button("settings-update-check"), kit::ControlSize::Md)
                     .with_label("Check Now")
                     .with_outline(true)
                     .with_disabled(check_disabled(status))
                     .with_on_click([updater](gui::ClickEvent const&, gui::Window&, gui::App& a) {
                         updater.update(
                             a, [](app::Updater& u, gui::Context<app::Updater>& ucx) { app::check_now(u, true, ucx); });
                     });
    }
    button->base.cursor(gui::CursorStyle::PointingHand);

    auto text = kit::column_box();
    // A zero minimum width lets a long status wrap inside the column instead of pushing the button
    // out of the row.
    text.flex_1().min_w(gui::px(0)).gap(design_px(2));
    text.child(gui::div()
                   .text_size(design_px(13))
                   .font_weight(500)
                   .text_color(theme_color(&ThemePalette::text, app))
                   .child(std::string("Updates")));
    text.child(gui::div()
                   .text_size(design_px(12))
                   .line_height(design_px(18))
                   .text_color(theme_color(&ThemePalette::text_muted, app))
                   .child(update::update_status_text(status)));
    auto updates = kit::row_box();
    // The same padding and gap as settings_row, so this row lines up with the Version row above
    // it. Change them together.
    updates.w_full().justify_between().p_x(design_px(16)).p_y(design_px(14)).gap(design_px(24));
    updates.child(std::move(text));
    // Moves the button out of the optional, so it can't be used after this.
    updates.child(kit::row_box().flex_none().child(std::move(*button).into_element(window, app)));

    std::vector<gui::AnyElement> rows;
    // Version has nothing to operate, so an empty div fills the control slot.
    rows.push_back(settings_row("Version", version_line(state.version, state.channel), gui::div(), app));
    rows.push_back(std::move(updates));
    auto section = kit::column_box();
    section.w_full().gap(design_px(24));
    section.child(settings_list_card(std::nullopt, std::move(rows), app));
    section.child(
        settings_note("Kovex checks for updates when it starts and every few hours, and downloads them in the "
                      "background. A downloaded update installs when you restart Kovex, or the next time you "
                      "quit it. It never restarts on its own.",
            app));
    return section;
}

} // namespace kovex::features::settings
