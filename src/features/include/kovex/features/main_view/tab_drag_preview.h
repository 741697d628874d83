// The chip that follows the pointer while a dock tab or a row of an island's add menu is dragged;
// its constructors are with the other previews' (drag_previews.h).
#pragma once

#include <gui/app.h>
#include <gui/element.h>
#include <gui/window.h>

#include <memory>
#include <string>

namespace kovex::features {

struct TabDragPreview {
    std::shared_ptr<std::string const> title;

    gui::AnyElement render(gui::Window& window, gui::Context<TabDragPreview>& cx);
};

} // namespace kovex::features
