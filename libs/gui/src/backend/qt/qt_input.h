// Qt's key and mouse events in the framework's terms.
#pragma once

// The gui headers come before Qt's, which define `emit` as a macro.
#include <gui/input.h>

#include <QKeyEvent>
#include <QMouseEvent>

#include <optional>

namespace gui::qt {

Modifiers modifiers_of(Qt::KeyboardModifiers modifiers);
// None for a key the framework does not name (a lone modifier key, for one).
std::optional<KeyDownEvent> key_down_of(QKeyEvent const& event);
std::optional<MouseButton> button_of(Qt::MouseButton button);

} // namespace gui::qt
