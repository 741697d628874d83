// Qt's key events in the framework's terms: the key a symbol names, the typed character, keys
// of other layouts.
#include "backend/qt/qt_input.h"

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

} // namespace
} // namespace gui::qt
