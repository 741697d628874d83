// Ready-made pieces many views share: the popover panel surface, the search fields in two
// sizes, a frame shaped like an input field, the vertical and horizontal rules, a centred
// caption line, the header row of a symbol list, the two-squares glyph and the grey second line
// of a symbol search result. Each reads the palette roles it needs when it is called; the caller
// styles it further and fills it.
#pragma once

#include <kovex/kit/control_size.h>
#include <kovex/kit/prim/input/input_field.h>
#include <kovex/kit/prim/input/input_state.h>

#include <gui/app.h>
#include <gui/elements/div.h>

#include <string>
#include <string_view>
#include <vector>

namespace kovex::kit {

// A column on the popover fill in the popover text colour, with a 1 px border, 6 px corners,
// 4 px above and below the content and the popover shadow.
gui::Div popover_surface(gui::App& app);
// The large drop shadow of floating search panels and popovers: two black layers at 10 %, 0/10
// blurred 15 spread -3 and 0/4 blurred 6 spread -4.
std::vector<gui::BoxShadow> large_popover_shadow();

// The text field bound to `state` with a leading search icon `icon_px` square in the muted
// colour, on a faint fill, its 1 px border the accent while `focused` and clear otherwise (so
// focusing moves nothing).
Input search_row(gui::Entity<InputState> state, bool focused, float icon_px, gui::App& app);
// 32 px high, 13 px text, 8 px corners, 12 px sides, a 14 px icon 8 px from the text.
Input search_box_large(gui::Entity<InputState> state, bool focused, gui::App& app);
// 22 px high, 11 px text, 6 px corners, 8 px sides, an 11 px icon 4 px from the text.
Input search_box_small(gui::Entity<InputState> state, bool focused, gui::App& app);

// A row shaped like an input field of `size` (heights 24, 32, 36 and 40 px, sides 8, 8, 12 and
// 20 px, text 12, 13, 13 and 14 px) on the raised fill with the field's border and card shadow,
// for content that is not a text field (a shortcut recorder).
gui::Div control_frame(ControlSize size, gui::App& app);

// A 1 by 16 px vertical rule between the items of a bar.
gui::Div border_separator(gui::App& app);
// A full-width 1 px horizontal rule in the muted surface colour.
gui::Div surface_muted_block(gui::App& app);

// The small muted caption at the top of a popover menu ("Columns", a row menu's symbol).
gui::Div menu_caption(std::string text, gui::App& app);

// A full-width status line of a list, 12 px muted text centred with 16 px above and below.
gui::Div section_caption(std::string text, gui::App& app);

// The "Symbol" and "Description" header above a list of symbols, as high as the table
// density's header (24, 26 or 28 px).
gui::Div symbol_description_row(gui::App& app);

// Two overlapping 9 px squares in a 15 px box, the lower-left one in front; in the accent
// colour while `active`, muted otherwise.
gui::Div square_toggle_glyph(bool active, gui::App& app);

// The first and second texts and the type's label ("ETF" for etf in any case, else the type
// with its first character upper-cased), each trimmed, the empty ones left out, joined by " · ".
std::string symbol_meta_line(std::string_view first, std::string_view second, std::string_view type);

} // namespace kovex::kit
