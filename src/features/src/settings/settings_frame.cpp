// The settings page's frame: the header with Done, the navigation with Sign out, and the
// scrolling content column with the selected section's heading and body.
#include <kovex/features/settings/settings_blocks.h>
#include <kovex/features/settings/settings_probe.h>
#include <kovex/features/settings/settings_view.h>

#include <kovex/kit/flex.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/scroll/scroll_area.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <fmt/format.h>

namespace kovex::features::settings {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// Draws the whole settings page around one piece of state, the view's current section. The
// navigation highlights it, section_body picks the matching renderer from it, and the heading
// takes its texts from it. Clicks in the navigation go to select_settings_section through a weak
// handle. The page neither closes itself nor signs out: Done, Escape and Sign out only emit events
// from the view through this helper, and it is for the view's subscribers to act on them.
void emit_event(gui::WeakEntity<SettingsView> const& weak, app::SettingsEvent event, gui::App& app)
{
    weak.update(app, [&](SettingsView&, gui::Context<SettingsView>& cx) { cx.emit(std::move(event)); });
}

// Built on clickable_settings_row, so an item works by mouse, Enter and Space and can be reached
// with Tab.
gui::AnyElement navigation_item(
    SettingsView const& view, SettingsSection section, gui::Window& window, gui::Context<SettingsView>& cx)
{
    auto& app = cx.app();
    auto const texts = section_texts(section);
    // The slug sets the ids apart; a slug of "general" would give "settings-nav-general". The
    // focus handle is stored under this id, so two sections mustn't share a slug.
    auto const id = gui::ElementId(fmt::format("settings-nav-{}", texts.slug));
    auto item = kit::row_box();
    // The transparent border reserves the pixel that focus later colours, so the label doesn't
    // move when the item gains or loses focus.
    item.id(id)
        .w_full()
        .h(design_px(32))
        .p_x(design_px(12))
        .rounded(design_px(6))
        .border(gui::px(1))
        .border_color(gui::Hsla { 0, 0, 0, 0 })
        .text_size(design_px(13));
    // The current section has a fixed highlight. The others take the same background and text
    // colour only while hovered, and differ from it then just in font weight.
    if (section == view.section)
        item.bg(theme_color(&ThemePalette::hover_bg, app))
            .font_weight(500)
            .text_color(theme_color(&ThemePalette::text, app));
    else
        item.text_color(theme_color(&ThemePalette::text_muted, app))
            .hover(gui::styled()
                       .bg(theme_color(&ThemePalette::hover_bg, app))
                       .text_color(theme_color(&ThemePalette::text, app)));
    item.relative().child(std::string(texts.title));
    item.child(settings_position_probe("nav " + std::string(texts.slug)));
    // section is captured by value, because the handler runs long after the loop that created the
    // item has ended.
    auto handler = settings_click([weak = cx.weak_entity(), section](gui::Window&, gui::App& a) {
        weak.update(
            a, [&](SettingsView& v, gui::Context<SettingsView>& vcx) { select_settings_section(v, section, vcx); });
    });
    return clickable_settings_row(
        std::move(item), id, theme_color(&ThemePalette::focus_ring, app), std::move(handler), window, app);
}

// Doesn't flex, so the title bar keeps its height and the area below absorbs changes in the
// window's size.
gui::Div header(gui::Window& window, gui::Context<SettingsView>& cx)
{
    auto& app = cx.app();
    auto titles = kit::column_box();
    titles.min_w(gui::px(0)).gap(design_px(4));
    titles.child(gui::div()
                     .text_size(design_px(20))
                     .font_weight(600)
                     .text_color(theme_color(&ThemePalette::text, app))
                     .child(std::string("Settings")));
    titles.child(gui::div()
                     .text_size(design_px(13))
                     .text_color(theme_color(&ThemePalette::text_muted, app))
                     .child(std::string("Manage order defaults, appearance, keyboard shortcuts, and your account.")));
    auto done = kit::button_size(kit::new_button("settings-done"), kit::ControlSize::Md)
                    .with_label("Done")
                    .with_variant(kit::ButtonVariant::Primary)
                    .with_on_click([weak = cx.weak_entity()](gui::ClickEvent const&, gui::Window&, gui::App& a) {
                        emit_event(weak, app::SettingsEvent { app::settings_event::Close {} }, a);
                    });
    auto row = kit::row_box();
    row.w_full().flex_none().p_x(design_px(24)).p_y(design_px(20)).gap(design_px(16)).justify_between();
    row.child(std::move(titles));
    row.child(std::move(done).into_element(window, app));
    return row;
}

gui::Div navigation(SettingsView const& view, gui::Window& window, gui::Context<SettingsView>& cx)
{
    auto list = kit::column_box();
    list.w_full().gap(design_px(2));
    // The order of settings_sections is the order on screen. A new section needs an entry there,
    // texts from section_texts and a case in section_body.
    for (auto const section : settings_sections)
        list.child(navigation_item(view, section, window, cx));
    auto sign_out = kit::button_size(kit::new_button("settings-sign-out"), kit::ControlSize::Md)
                        .with_label("Sign out")
                        .with_variant(kit::ButtonVariant::Danger)
                        .with_outline(true)
                        .with_on_click([weak = cx.weak_entity()](gui::ClickEvent const&, gui::Window&, gui::App& a) {
                            emit_event(weak, app::SettingsEvent { app::settings_event::SignOut {} }, a);
                        });
    // Overrides the button's own width so that it fills the column like the items above it.
    sign_out.style().width = gui::full();
    auto column = kit::column_box();
    column.w(design_px(200)).h_full().flex_none().gap(design_px(16)).p_x(design_px(12)).p_y(design_px(16));
    column.child(std::move(list));
    // An empty stretching box takes up the spare height and so holds Sign out at the bottom.
    column.child(gui::div().flex_1());
    column.child(std::move(sign_out).into_element(window, cx.app()));
    return column;
}

// The switch has no default, which lets a compiler warn when an enumerator has no case.
gui::AnyElement section_body(SettingsView& view, gui::Window& window, gui::Context<SettingsView>& cx)
{
    switch (view.section) {
    case SettingsSection::OrderDefaults: return render_order_defaults_section(view, window, cx);
    case SettingsSection::Appearance: return render_appearance_section(view, window, cx);
    case SettingsSection::KeyboardShortcuts: return render_shortcuts_section(view, window, cx);
    case SettingsSection::Account: return render_account_section(view, window, cx);
    case SettingsSection::General: return render_general_section(view, window, cx);
    case SettingsSection::SoftwareUpdate: return render_update_section(view, window, cx);
    }
    // Reached only if section holds a value outside the cases above; the content is then blank
    // under its heading.
    return gui::div();
}

} // namespace

// Nests the page from the inside out: body and heading, scrolling column, content with its
// scrollbar, then navigation beside it and the header on top. focus_handle and content_scroll are
// members, so focus and scroll position carry over from one render to the next.
gui::AnyElement SettingsView::render(gui::Window& window, gui::Context<SettingsView>& cx)
{
    auto& app = cx.app();
    auto body = section_body(*this, window, cx);
    auto const texts = section_texts(section);

    auto heading = kit::column_box();
    heading.w_full().gap(design_px(4));
    heading.child(gui::div()
                      .text_size(design_px(16))
                      .font_weight(600)
                      .text_color(theme_color(&ThemePalette::text, app))
                      .child(std::string(texts.title)));
    heading.child(gui::div()
                      .text_size(design_px(13))
                      .text_color(theme_color(&ThemePalette::text_muted, app))
                      .child(std::string(texts.description)));
    auto page = kit::column_box();
    // The page is 680 design units wide, but never wider than its container: a 900-unit column
    // leaves it at 680, a 500-unit one narrows it to 500. As it may not shrink in height, a long
    // section overflows and can be scrolled instead of being squashed.
    page.w(design_px(680))
        .max_w(gui::relative(1.0f))
        .flex_none()
        .gap(design_px(24))
        .pl(design_px(16))
        .pr(design_px(32))
        .pt(design_px(16))
        .pb(design_px(40));
    page.child(std::move(heading));
    page.child(settings_divider(app));
    page.child(std::move(body));

    auto scroll = kit::column_box();
    // The scrolling element, the wheel listener and the scrollbar below all get the same
    // content_scroll, which is what keeps them in step. Giving one of them another handle would
    // separate the bar from the page.
    scroll.id("settings-scroll")
        .size_full()
        .overflow_y_scroll()
        .track_scroll(content_scroll)
        .scroll_wheel_by_listeners()
        .on_scroll_wheel(kit::wheel_scroll_listener(content_scroll, kit::ScrollbarAxis::Vertical))
        .child(std::move(page));
    auto content = gui::div();
    // Positioned relative, so the scrollbar can be laid over this box.
    content.id("settings-content").flex_1().min_w(gui::px(0)).h_full().relative();
    content.child(std::move(scroll));
    // A sibling of the scrolling column rather than its child, so the bar stays put while the page
    // moves.
    content.child(kit::vertical_scroll_area(
        gui::ElementId("settings-v-scrollbar"), content_scroll, kit::ScrollbarAxes::Vertical));

    auto main = kit::row_box();
    // The zero minimum height lets this row be shorter than its content. Without it a long section
    // could stretch the row past the window instead of scrolling inside it.
    main.w_full().flex_1().min_h(gui::px(0)).pl(design_px(12)).items_start();
    main.child(navigation(*this, window, cx));
    main.child(std::move(content));

    auto root = kit::column_box();
    // Covers whatever lies behind the page: occlude blocks the mouse from it, and a left press
    // that gets this far is stopped from going further out.
    root.id("settings-root")
        .size_full()
        .track_focus(focus_handle)
        .key_context("Settings")
        .bg(theme_color(&ThemePalette::surface, app))
        .occlude()
        .on_mouse_down(
            gui::MouseButton::Left, [](gui::MouseDownEvent const&, gui::Window& w, gui::App&) { w.stop_propagation(); })
        .on_key_down([weak = cx.weak_entity()](gui::KeyDownEvent const& event, gui::Window&, gui::App& a) {
            // Works from a focused navigation item too, as those rows stop only Enter and Space.
            // Modifiers aren't looked at, so Escape closes the page with or without them.
            if (event.keystroke.key == "escape")
                emit_event(weak, app::SettingsEvent { app::settings_event::Close {} }, a);
        });
    root.child(header(window, cx));
    // The padding matches the header's 24 units on each side, so the line begins and ends where
    // the header's content does.
    root.child(gui::div().w_full().p_x(design_px(24)).child(settings_divider(app)));
    root.child(std::move(main));
    return root;
}

} // namespace kovex::features::settings
