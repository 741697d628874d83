// Qt's key and mouse events in the framework's terms.
#include "backend/qt/qt_input.h"

#include <algorithm>
#include <string>

namespace gui::qt {

Modifiers modifiers_of(Qt::KeyboardModifiers modifiers)
{
    Modifiers result;
    result.control = modifiers.testFlag(Qt::ControlModifier);
    result.alt = modifiers.testFlag(Qt::AltModifier);
    result.shift = modifiers.testFlag(Qt::ShiftModifier);
    result.platform = modifiers.testFlag(Qt::MetaModifier);
    return result;
}

namespace {

std::optional<std::string> key_name(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return "enter";
    case Qt::Key_Escape: return "escape";
    case Qt::Key_Backspace: return "backspace";
    case Qt::Key_Delete: return "delete";
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return "tab";
    case Qt::Key_Space: return "space";
    case Qt::Key_Left: return "left";
    case Qt::Key_Right: return "right";
    case Qt::Key_Up: return "up";
    case Qt::Key_Down: return "down";
    case Qt::Key_Home: return "home";
    case Qt::Key_End: return "end";
    case Qt::Key_PageUp: return "pageup";
    case Qt::Key_PageDown: return "pagedown";
    case Qt::Key_Insert: return "insert";
    case Qt::Key_Menu: return "menu";
    default: break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return "f" + std::to_string(key - Qt::Key_F1 + 1);
    // Character keys carry their character's code (letters as capitals), on any layout.
    if (key > Qt::Key_Space && key < 0x01000000) {
        auto const code = static_cast<char32_t>(key);
        auto const character = QString::fromUcs4(&code, 1).toLower();
        if (character.size() > 0 && character.at(0).isPrint())
            return character.toStdString();
    }
    return std::nullopt;
}

// A symbol that Shift makes (Shift+= is "+") names the key; the Shift it took is not a
// modifier of the keystroke, so that "ctrl-+" is what Ctrl+Shift+= gives.
bool shift_makes_symbol(int key)
{
    if (key <= Qt::Key_Space || key >= 0x01000000)
        return false;
    auto const code = static_cast<char32_t>(key);
    auto const character = QString::fromUcs4(&code, 1);
    return character.size() == 1 && !character.at(0).isLetter();
}

} // namespace

std::optional<KeyDownEvent> key_down_of(QKeyEvent const& event)
{
    auto name = key_name(event.key());
    if (!name)
        return std::nullopt;
    KeyDownEvent result;
    result.keystroke.key = std::move(*name);
    result.keystroke.modifiers = modifiers_of(event.modifiers());
    // Back-tab is Shift+Tab whatever Qt reports of the shift.
    if (event.key() == Qt::Key_Backtab)
        result.keystroke.modifiers.shift = true;
    if (result.keystroke.modifiers.shift && shift_makes_symbol(event.key()))
        result.keystroke.modifiers.shift = false;
    // The typed text, without control characters.
    QString const text = event.text();
    bool const printable
        = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
    if (printable) {
        result.text = text.toStdString();
        result.keystroke.key_char = result.text;
    }
    result.is_held = event.isAutoRepeat();
    return result;
}

// A wheel notch is 120 angle units (eighths of a degree) and counts one line. Qt's deltas are
// positive when the wheel turns away from the user, which is the framework's sign too: content
// moves down, and a Ctrl wheel zooms in. A touchpad's pixel delta, when Qt has one, is taken as
// it comes, with the same sign. A desktop set to scroll "naturally" gives Qt inverted deltas,
// and they stay inverted, as the user chose.
ScrollWheelEvent scroll_wheel_of(QWheelEvent const& event, AltWheelAxes alt)
{
    constexpr float angle_units_per_line = 120;
    ScrollWheelEvent result;
    auto const at = event.position();
    result.position = { static_cast<Pixels>(at.x()), static_cast<Pixels>(at.y()) };
    result.modifiers = modifiers_of(event.modifiers());
    bool const swapped = alt == AltWheelAxes::Swapped && result.modifiers.alt;
    auto pixels = event.pixelDelta();
    auto angle = event.angleDelta();
    if (swapped) {
        pixels = pixels.transposed();
        angle = angle.transposed();
    }
    if (!pixels.isNull()) {
        result.delta = ScrollDelta::pixels({ static_cast<Pixels>(pixels.x()), static_cast<Pixels>(pixels.y()) });
    } else {
        result.delta = ScrollDelta::lines({ static_cast<float>(angle.x()) / angle_units_per_line,
            static_cast<float>(angle.y()) / angle_units_per_line });
    }
    switch (event.phase()) {
    case Qt::ScrollBegin: result.phase = TouchPhase::Started; break;
    case Qt::ScrollEnd: result.phase = TouchPhase::Ended; break;
    default: result.phase = TouchPhase::Moved; break;
    }
    return result;
}

Qt::CursorShape cursor_shape_of(CursorStyle style)
{
    switch (style) {
    case CursorStyle::Arrow: return Qt::ArrowCursor;
    case CursorStyle::IBeam: return Qt::IBeamCursor;
    case CursorStyle::PointingHand: return Qt::PointingHandCursor;
    case CursorStyle::ResizeLeftRight: return Qt::SizeHorCursor;
    case CursorStyle::ResizeUpDown: return Qt::SizeVerCursor;
    case CursorStyle::ResizeUpLeftDownRight: return Qt::SizeFDiagCursor;
    case CursorStyle::ResizeUpRightDownLeft: return Qt::SizeBDiagCursor;
    case CursorStyle::ClosedHand: return Qt::ClosedHandCursor;
    case CursorStyle::OpenHand: return Qt::OpenHandCursor;
    case CursorStyle::Crosshair: return Qt::CrossCursor;
    case CursorStyle::NotAllowed: return Qt::ForbiddenCursor;
    }
    return Qt::ArrowCursor;
}

std::optional<MouseButton> button_of(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return MouseButton::Left;
    case Qt::RightButton: return MouseButton::Right;
    case Qt::MiddleButton: return MouseButton::Middle;
    case Qt::BackButton: return MouseButton::Back;
    case Qt::ForwardButton: return MouseButton::Forward;
    default: return std::nullopt;
    }
}

} // namespace gui::qt
