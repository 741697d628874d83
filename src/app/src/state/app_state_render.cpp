// What the main window shows until its views exist: a title strip that moves the window and
// closes it, and the program's name in the middle.
#include <kovex/app/state/app_state.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>
#include <gui/elements/svg.h>

namespace kovex::app {

gui::AnyElement AppState::render(gui::Window&, gui::Context<AppState>&)
{
    auto const title_bar = kit::theme_color(&kit::ThemePalette::title_bar);
    auto const border = kit::theme_color(&kit::ThemePalette::title_bar_border);
    auto const text = kit::theme_color(&kit::ThemePalette::text);
    auto const muted = kit::theme_color(&kit::ThemePalette::text_muted);
    auto const background = kit::theme_color(&kit::ThemePalette::background);

    auto strip = gui::div()
                     .id("title-bar")
                     .flex()
                     .flex_row()
                     .items_center()
                     .justify_end()
                     .w_full()
                     .h(gui::px(40))
                     .flex_none()
                     .bg(title_bar)
                     .border_b(gui::px(1))
                     .border_color(border)
                     .window_control_area(gui::WindowControlArea::Drag)
                     .child(gui::div()
                                .id("title-bar-close")
                                .flex()
                                .items_center()
                                .justify_center()
                                .w(gui::px(46))
                                .h_full()
                                .text_color(muted)
                                .window_control_area(gui::WindowControlArea::Close)
                                .child(gui::svg().path("icons/window-close.svg").size(gui::px(14))));
    auto body = gui::div()
                    .id("placeholder")
                    .flex()
                    .flex_col()
                    .items_center()
                    .justify_center()
                    .flex_1()
                    .w_full()
                    .bg(background)
                    .text_color(text)
                    .child(gui::svg().path("logo/lockup.svg").w(gui::px(266)).h(gui::px(52)));
    return gui::AnyElement(gui::div()
                               .id("app-state")
                               .track_focus(root_focus)
                               .flex()
                               .flex_col()
                               .size_full()
                               .child(std::move(strip))
                               .child(std::move(body)));
}

} // namespace kovex::app
