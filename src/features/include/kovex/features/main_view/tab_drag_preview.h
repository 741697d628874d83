// The chip that follows the pointer while a dock tab or a row of an island's add menu is dragged.
#pragma once

#include <kovex/core/workspace/workspace_vocabulary.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/window.h>

#include <string>

namespace kovex::features {

struct TabDragPreview {
    std::string label;

    gui::AnyElement render(gui::Window& window, gui::Context<TabDragPreview>& cx);
};

// A tab's drag shows its strip label (with its ordinal); an add-menu row's its kind's short label.
gui::Entity<TabDragPreview> new_tab_drag_preview(std::string label, gui::App& app);
gui::Entity<TabDragPreview> new_kind_drag_preview(core::PanelKind kind, gui::App& app);

} // namespace kovex::features
