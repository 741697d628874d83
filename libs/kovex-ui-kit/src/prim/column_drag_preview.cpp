// The column drag chip drawn from its title and the active palette.
#include <kovex/kit/prim/column_drag_preview.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

namespace kovex::kit {

// Draws a small bordered chip, coloured from the palette at each render, with the column title as
// its only child. A null title gives an empty chip. Sizes in rems follow the root font size: at 14
// px, the text size of 11/14 rem comes to 11 px.
gui::AnyElement ColumnDragPreview::render(gui::Window&, gui::Context<ColumnDragPreview>& cx)
{
    gui::App& app = cx.app();
    auto chip = gui::div();
    chip.id("column-drag-preview")
        .p_x(gui::rems(0.5f))
        .p_y(gui::rems(0.25f))
        .rounded(gui::px(4))
        .bg(theme_color(&ThemePalette::popover, app))
        .border(gui::px(1))
        .border_color(theme_color(&ThemePalette::accent, app))
        .text_size(gui::rems(11.0f / 14.0f))
        .font_weight(600)
        .text_color(theme_color(&ThemePalette::text, app));
    if (title)
        chip.child(*title);
    return gui::AnyElement(std::move(chip));
}

gui::Entity<ColumnDragPreview> new_column_drag_preview(std::shared_ptr<std::string const> title, gui::App& app)
{
    // The shared pointer is moved into the entity, so the title's text isn't copied and stays
    // alive as long as the preview does.
    return app.new_entity(ColumnDragPreview { std::move(title) });
}

} // namespace kovex::kit
