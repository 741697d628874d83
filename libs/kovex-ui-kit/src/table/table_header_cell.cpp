#include <kovex/kit/table/table_header.h>

#include <gui/elements/text.h>

namespace kovex::kit {

gui::AnyElement table_header_cell(
    std::size_t display_index, TableLayout const& layout, gui::Entity<TableState> const&, gui::Window&, gui::App&)
{
    auto const& column = layout.columns.at(display_index);
    return gui::div().w(gui::px(column.width)).flex_none().child(gui::text(column.def.title));
}

} // namespace kovex::kit
