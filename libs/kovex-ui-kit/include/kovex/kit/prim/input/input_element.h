// The element that lays out, scrolls and paints one field's text, selection and caret, and
// connects the field to the platform's typing and input methods. It owns no text: each frame
// it reads the state, builds a fresh layout and stores it back, so that hit-testing and the
// input method's questions are answered from what was last painted.
#pragma once

#include <kovex/kit/prim/input/input_layout.h>
#include <kovex/kit/prim/input/input_state.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/input_handler.h>
#include <gui/scene.h>

#include <memory>
#include <optional>
#include <vector>

namespace kovex::kit {

// The offset that brings [position, position + extent) into a viewport of that size, moving
// as little as it can, then clamped into 0..max(0, content − viewport); NaN gives 0.
float reveal_scroll_offset(float offset, float position, float extent, float viewport, float content);

// The platform's text input answered from the state, each call in one update of it.
class InputStateHandler final : public gui::InputHandler {
public:
    explicit InputStateHandler(gui::WeakEntity<InputState> state);

    std::optional<gui::Utf16Selection> selected_text_range(gui::Window& window, gui::App& app) override;
    std::optional<gui::Utf16Range> marked_text_range(gui::Window& window, gui::App& app) override;
    std::optional<std::string> text_for_range(
        gui::Utf16Range range, std::optional<gui::Utf16Range>& adjusted, gui::Window& window, gui::App& app) override;
    void replace_text_in_range(
        std::optional<gui::Utf16Range> range, std::string_view text, gui::Window& window, gui::App& app) override;
    void replace_and_mark_text_in_range(std::optional<gui::Utf16Range> range, std::string_view text,
        std::optional<gui::Utf16Range> selected, gui::Window& window, gui::App& app) override;
    void unmark_text(gui::Window& window, gui::App& app) override;
    std::optional<gui::Bounds> bounds_for_range(gui::Utf16Range range, gui::Window& window, gui::App& app) override;
    std::optional<std::size_t> character_index_for_point(
        gui::Point<gui::Pixels> point, gui::Window& window, gui::App& app) override;
    // A password is hidden from the input method's windows and kept out of its learning.
    gui::InputHints input_hints(gui::Window& window, gui::App& app) override;

private:
    gui::WeakEntity<InputState> m_state;
};

class InputTextElement final : public gui::Element {
public:
    explicit InputTextElement(gui::Entity<InputState> state);

    gui::LayoutId request_layout(gui::Window& window, gui::App& app) override;
    void prepaint(gui::Bounds bounds, gui::Window& window, gui::App& app) override;
    void paint(gui::Bounds bounds, gui::Window& window, gui::App& app) override;

private:
    gui::Entity<InputState> m_state;
    // What prepaint decided for paint.
    std::shared_ptr<InputLayout const> m_layout;
    std::vector<gui::Bounds> m_selection;
    std::optional<gui::Bounds> m_caret;
};

} // namespace kovex::kit
