// Flex shorthands: each sets only its few flexbox fields, leaving the rest to the caller.
#include <kovex/kit/flex.h>

namespace kovex::kit {

gui::Div row_box()
{
    return gui::div().flex().flex_row().items_center();
}

gui::Div column_box()
{
    return gui::div().flex().flex_col();
}

} // namespace kovex::kit
