// The kit's monochrome icons: the built-in names with their assets, the four sizes, and the icon
// a view builds each frame, which turns into one SVG element tinted with a single colour.
#pragma once

#include <gui/element.h>
#include <gui/elements/svg.h>
#include <gui/setter.h>
#include <gui/style.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::kit {

enum class IconName : std::uint8_t {
    Activity = 0,
    ArrowDown = 1,
    ArrowLeft = 2,
    ArrowRight = 3,
    ArrowUp = 4,
    BookOpen = 5,
    Calendar = 6,
    ChartPie = 7,
    Check = 8,
    ChevronDown = 9,
    ChevronRight = 10,
    ChevronUp = 11,
    ChevronsUpDown = 12,
    CircleCheck = 13,
    CircleX = 14,
    Close = 15,
    Copy = 16,
    Download = 17,
    ExternalLink = 18,
    Eye = 19,
    EyeOff = 20,
    History = 21,
    Inbox = 22,
    Info = 23,
    LayoutGrid = 24,
    List = 25,
    Loader = 26,
    Maximize = 27,
    Minus = 28,
    PanelRight = 29,
    Plus = 30,
    Search = 31,
    Settings = 32,
    Settings2 = 33,
    Sparkles = 34,
    Square = 35,
    Table2 = 36,
    Trash2 = 37,
    TriangleAlert = 38,
    Undo2 = 39,
    WindowClose = 40,
    WindowMaximize = 41,
    WindowMinimize = 42,
    WindowRestore = 43,
};
inline constexpr std::size_t icon_name_count = 44;

// "icons/<name>.svg", a static text.
std::string_view icon_asset_path(IconName name);

// Square sides of 0.75, 0.875, 1 and 1.5 rem.
enum class IconSize : std::uint8_t { Xs = 0, Sm = 1, Md = 2, Lg = 3 };
float icon_size_rems(IconSize size);

class Icon : public gui::Styled<Icon> {
public:
    // The caller's layout and look; it becomes the drawn element's style.
    gui::StyleRefinement& style() { return m_style; }
    gui::StyleRefinement const& style() const { return m_style; }

    std::string path;
    // None: the text colour inherited where the icon is drawn.
    std::optional<gui::Hsla> color;
    // Wins over any width and height of the style (named apart from the style's own `size`).
    std::optional<IconSize> icon_size;
    // Radians, clockwise.
    std::optional<float> rotation;
    std::optional<gui::ElementId> element_id;

    GUI_SETTER(Icon, with_path(std::string value), path = std::move(value));
    GUI_SETTER(Icon, with_color(gui::Hsla value), color = value);
    GUI_SETTER(Icon, with_size(IconSize value), icon_size = value);
    GUI_SETTER(Icon, with_rotation(float radians), rotation = radians);
    GUI_SETTER(Icon, id(gui::ElementId value), element_id = std::move(value));

    gui::AnyElement into_element() &&;

private:
    gui::StyleRefinement m_style;
};

// The named icon with an empty style and no colour, size or rotation.
Icon new_icon(IconName name);
// The same without a path: the caller names any asset (an application icon the names do not
// list); without one it draws nothing.
Icon new_blank_icon();
// A button's icon slot holding the named icon, sized by the button's icon box.
gui::AnyElement new_button_icon(IconName name);

// The drawn icon: an SVG element that, when the icon's style gave it neither a width nor a
// height, takes the font size of the text it sits in as its side at each layout. Without a path
// it keeps its room and paints nothing.
class IconSvg final : public gui::Svg {
public:
    IconSvg(bool fits_text, bool blank);

    gui::LayoutId request_layout(gui::Window& window, gui::App& app) override;
    void paint(gui::Bounds bounds, gui::Window& window, gui::App& app) override;

private:
    bool m_fits_text;
    bool m_blank;
};

IconSvg render_icon(Icon icon);

} // namespace kovex::kit
