// A workspace shared from the web application arriving by its share code: the answer becomes a
// new canvas tab, shown and fitted to the view, and the main view says what it opened and what it
// left out.
#pragma once

#include <kovex/app/state/app_views.h>
#include <kovex/features/main_view/main_view.h>

#include <gui/app.h>

#include <string_view>

namespace kovex::features {

// The fetched layout as a new canvas tab: refused with the error text at five tabs or for a
// document that is no layout or holds no desktop widget; otherwise the share-code box closes, the
// dock gives way to the canvas, the shown tab is left, the new tab opens fitted to the viewport
// (once its size is known) with each link colour's first symbol, canvas.json is written and the
// success text comes back. Either way the import is no longer under way.
app::LayoutImportAnswer apply_imported_layout(MainView& view, std::string_view layout, gui::Context<MainView>& cx);

} // namespace kovex::features
