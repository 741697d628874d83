// The drag chip of a dock tab: popover colours, a thin border and the medium shadow.
#include <kovex/features/main_view/tab_drag_preview.h>

#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <vector>

namespace kovex::features {

namespace {

// Two black shadows at 10 %: offset (0, 4) blur 6 spread −1, and offset (0, 2) blur 4 spread −2.
std::vector<gui::BoxShadow> medium_shadow()
{
    auto const black = gui::Hsla { 0, 0, 0, 0.1f };
    // A negative spread shrinks the shadow's box before the blur, by 1 px on each side for the
    // first and 2 px for the second. Together with the downward offsets this leaves the shadow
    // mostly below the chip.
    return {
        gui::BoxShadow { black, { 0, 4 }, 6, -1 },
        gui::BoxShadow { black, { 0, 2 }, 4, -2 },
    };
}

} // namespace

// The theme colours are read anew in each render, so the chip keeps no palette of its own that
// could go stale.
gui::AnyElement TabDragPreview::render(gui::Window&, gui::Context<TabDragPreview>& cx)
{
    auto& app = cx.app();
    // Padding is in rems and the rest in fixed pixels: at a rem of 16 px the chip has 4 px above
    // and below and 8 px at the sides. An unset title gives an empty chip.
    return gui::AnyElement(gui::div()
                               .id("tab-drag-preview")
                               .pt(gui::rems(0.25f))
                               .pb(gui::rems(0.25f))
                               .pl(gui::rems(0.5f))
                               .pr(gui::rems(0.5f))
                               .rounded(gui::px(4))
                               .bg(kit::theme_color(&kit::ThemePalette::popover, app))
                               .border(gui::px(1))
                               .border_color(kit::theme_color(&kit::ThemePalette::border, app))
                               .shadow(medium_shadow())
                               .text_size(gui::px(12))
                               .font_weight(500)
                               .text_color(kit::theme_color(&kit::ThemePalette::text, app))
                               .whitespace_nowrap()
                               .child(title ? *title : std::string()));
}

} // namespace kovex::features
