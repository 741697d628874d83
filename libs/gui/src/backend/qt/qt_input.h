// Qt's key and mouse events in the framework's terms.
#pragma once

// The gui headers come before Qt's, which define `emit` as a macro.
#include <gui/input.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cstdint>
#include <optional>

namespace gui::qt {

Modifiers modifiers_of(Qt::KeyboardModifiers modifiers);
// None for a key the framework does not name (a lone modifier key, for one).
std::optional<KeyDownEvent> key_down_of(QKeyEvent const& event);
std::optional<MouseButton> button_of(Qt::MouseButton button);
Qt::CursorShape cursor_shape_of(CursorStyle style);
// Whether the platform reports a wheel turned with Alt held with its axes swapped, as X11's does
// (a vertical wheel as a horizontal one).
enum class AltWheelAxes : std::uint8_t { AsTurned, Swapped };
// A touchpad's pixels when it gives them, else the wheel's notches as lines (120 eighths of a
// degree each); positive away from the user. Axes the platform swapped for Alt are swapped back,
// so that the axis is the wheel's own whatever the modifiers.
ScrollWheelEvent scroll_wheel_of(QWheelEvent const& event, AltWheelAxes alt = AltWheelAxes::AsTurned);

} // namespace gui::qt
