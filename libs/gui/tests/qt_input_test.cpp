// Qt's key and wheel events in the framework's terms: the key a symbol names, the typed
// character, keys of other layouts; a wheel's notches as lines, positive away from the user.
#include "backend/qt/qt_input.h"

#include <QPointingDevice>

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace gui::qt {
namespace {

TEST(QtKeys, SymbolsNameTheKeyWithoutTheShiftThatMadeThemAndCarryTheirCharacter)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        char const* text;
        char const* keystroke;
        char const* typed;
    };
    for (auto const& [key, modifiers, text, keystroke, typed] : std::array<Case, 6> { {
             { Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, "+", "ctrl-+", "+" },
             { Qt::Key_Exclam, Qt::ShiftModifier, "!", "!", "!" },
             { Qt::Key_A, Qt::ShiftModifier, "A", "shift-a", "A" },
             { Qt::Key_Space, Qt::ShiftModifier, " ", "shift-space", " " },
             { 0x0441, Qt::NoModifier, "\xD1\x81", "\xD1\x81", "\xD1\x81" }, // a Cyrillic letter
             { Qt::Key_Left, Qt::AltModifier, "", "alt-left", "" },
         } }) {
        QKeyEvent const event(QEvent::KeyPress, key, modifiers, QString::fromUtf8(text));
        auto const down = key_down_of(event);
        ASSERT_TRUE(down) << keystroke;
        EXPECT_EQ(down->keystroke.to_string(), keystroke);
        EXPECT_EQ(down->text, typed) << keystroke;
        EXPECT_EQ(down->keystroke.key_char.value_or(""), typed) << keystroke;
    }
}

// The wheel's own device: without one, Qt makes a primary pointing device that nothing frees
// outside a running application.
struct TestMouse {
    QPointingDevice device { "test mouse", 1, QInputDevice::DeviceType::Mouse, QPointingDevice::PointerType::Generic,
        QInputDevice::Capability::Position | QInputDevice::Capability::Scroll, 1, 3 };

    QWheelEvent wheel_event(QPoint pixels, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        return QWheelEvent(QPointF(40, 30), QPointF(40, 30), pixels, angle, Qt::NoButton, modifiers, Qt::NoScrollPhase,
            false, Qt::MouseEventNotSynthesized, &device);
    }
};

TEST(QtWheel, ANotchOfOneHundredTwentyAngleUnitsIsOneLinePositiveAwayFromTheUser)
{
    TestMouse const mouse;
    struct Case {
        QPoint pixels;
        QPoint angle;
        ScrollDelta expected;
    };
    for (auto const& [pixels, angle, expected] : std::array<Case, 5> { {
             { {}, { 0, 120 }, ScrollDelta::lines({ 0, 1 }) }, // turned away: content down, zoom in
             { {}, { 0, -240 }, ScrollDelta::lines({ 0, -2 }) },
             { {}, { -120, 60 }, ScrollDelta::lines({ -1, 0.5f }) },
             { { 3, -17 }, { 0, -120 }, ScrollDelta::pixels({ 3, -17 }) }, // a touchpad's pixels first
             { {}, {}, ScrollDelta::lines({ 0, 0 }) },
         } }) {
        auto const event = mouse.wheel_event(pixels, angle);
        auto const wheel = scroll_wheel_of(event);
        EXPECT_EQ(wheel.delta.unit, expected.unit) << angle.y();
        EXPECT_EQ(wheel.delta.amount, expected.amount) << angle.y();
        EXPECT_EQ(wheel.position, (Point<Pixels> { 40, 30 }));
    }
    EXPECT_EQ(scroll_wheel_of(mouse.wheel_event({}, { 0, 120 })).delta.pixel_delta(), (Point<Pixels> { 0, 24 }));
}

TEST(QtWheel, AxesThePlatformSwappedForAltAreSwappedBack)
{
    TestMouse const mouse;
    // X11 gives a vertical notch turned with Alt as a horizontal one.
    auto const swapped = mouse.wheel_event({}, { 120, 0 }, Qt::AltModifier);
    auto const wheel = scroll_wheel_of(swapped, AltWheelAxes::Swapped);
    EXPECT_EQ(wheel.delta.amount, (Point<float> { 0, 1 }));
    EXPECT_TRUE(wheel.modifiers.alt);
    EXPECT_EQ(scroll_wheel_of(swapped, AltWheelAxes::AsTurned).delta.amount, (Point<float> { 1, 0 }));
    auto const plain = mouse.wheel_event({}, { 120, 0 });
    EXPECT_EQ(scroll_wheel_of(plain, AltWheelAxes::Swapped).delta.amount, (Point<float> { 1, 0 })) << "only with Alt";
}

} // namespace
} // namespace gui::qt
