// The state behind every colour picker: the committed colour, the colour the open panel shows
// while the user looks around, the hex field's text, the four HSLA sliders, the tab, the open
// flag and the two focus handles, with the hex text format, the picker's keys and the handlers
// every gesture on the picker lands in.
#pragma once

#include <kovex/kit/prim/slider.h>

#include <gui/action.h>
#include <gui/app.h>
#include <gui/color.h>
#include <gui/focus.h>
#include <gui/input.h>
#include <gui/window.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::kit {

namespace prim_color_picker {

#define KOVEX_COLOR_PICKER_ACTION(Name)                                                                                \
    struct Name {                                                                                                      \
        static constexpr std::string_view name = "prim_color_picker::" #Name;                                          \
        bool operator==(Name const&) const = default;                                                                  \
    }

KOVEX_COLOR_PICKER_ACTION(ToggleColorPicker);
KOVEX_COLOR_PICKER_ACTION(CloseColorPicker);
KOVEX_COLOR_PICKER_ACTION(HexCommit);
KOVEX_COLOR_PICKER_ACTION(HexBackspace);
KOVEX_COLOR_PICKER_ACTION(HexSelectAll);
KOVEX_COLOR_PICKER_ACTION(HexPaste);
KOVEX_COLOR_PICKER_ACTION(HexCopy);

#undef KOVEX_COLOR_PICKER_ACTION

} // namespace prim_color_picker

// The user committed a colour (or an owner set one with Emit::Yes).
struct ColorPickerChange {
    std::optional<gui::Hsla> color;
    bool operator==(ColorPickerChange const&) const = default;
};

enum class Emit { No, Yes };

// The panel's tabs.
inline constexpr std::size_t palette_tab = 0;
inline constexpr std::size_t hsla_tab = 1;

// The sliders of the HSLA tab, in this order.
enum class PickerChannel : std::size_t { Hue, Saturation, Lightness, Alpha };

struct ColorPickerState {
    using Event = ColorPickerChange;

    // As typed: not necessarily a colour.
    std::string hex_text;
    std::vector<gui::Subscription> slider_subscriptions;
    // The picker itself: its trigger and popover.
    gui::FocusHandle focus_handle;
    gui::FocusHandle hex_focus_handle;
    // Hue, saturation, lightness, alpha; each slider's value is the component itself.
    std::array<gui::Entity<SliderState>, 4> sliders;
    std::size_t tab { palette_tab };
    // What the trigger shows and the change events carry.
    std::optional<gui::Hsla> value;
    // What the open panel shows; `value` again at each opening.
    std::optional<gui::Hsla> preview;
    // The next typed or pasted text replaces the whole hex text, and Backspace clears it.
    bool hex_select_all { false };
    bool open { false };
    // The open popover's key in the painted-bounds registry; its two lowest bits are zero.
    std::uint64_t menu_key { 0 };
    // Takes the popover's bounds out of the registry when the state goes.
    gui::Subscription release_watch;
};

// Registers the prim_color_picker actions and their "PrimColorPicker" and "ColorPickerHexInput"
// bindings, once per App; the first state made calls it.
void bind_color_picker_keys(gui::App& app);

// A closed picker with no colour, its sliders at 0 over 0..1 in steps of 0.01.
ColorPickerState new_color_picker_state(gui::Context<ColorPickerState>& cx);

// "#" and six upper-case hex digits, two more for an alpha below 1.
std::string hsla_to_hex(gui::Hsla color);
// Six or eight hex digits after any number of "#", white space around allowed.
std::optional<gui::Hsla> parse_hex(std::string_view text);
// The hex text with `addition` typed or pasted after `base`: "#" and at most eight hex digits,
// else none.
std::optional<std::string> append_hex(std::string_view base, std::string_view addition);

// What the open panel works with: the preview, else the value, else opaque black.
gui::Hsla current_color(ColorPickerState const& state);

// Both `value` and `preview` take the colour, the hex text and the sliders follow it.
void color_picker_set_color(
    ColorPickerState& state, std::optional<gui::Hsla> color, Emit emit, gui::Context<ColorPickerState>& cx);
// Stores the text as typed; one that parses becomes the preview.
void set_hex_text(ColorPickerState& state, std::string text, gui::Context<ColorPickerState>& cx);
// Opening shows the committed colour again, dropping an earlier preview and half-typed text.
void set_picker_open(ColorPickerState& state, bool open, gui::Context<ColorPickerState>& cx);
// Escape and a press outside: the keyboard goes back from the hex field to the picker.
void close_color_picker(ColorPickerState& state, gui::Window& window, gui::Context<ColorPickerState>& cx);

// The sliders take the colour's components from code: no slider event.
void sync_picker_sliders(ColorPickerState const& state, gui::Hsla color, gui::App& app);
gui::Hsla read_picker_sliders(ColorPickerState const& state, gui::App& app);

// Handlers of the picker's gestures.

// A left press on the trigger opens a picker that was closed when the frame was drawn, unless
// the press is the one that just dismissed it.
void color_picker_trigger_press(ColorPickerState& state, bool open_when_drawn, gui::Context<ColorPickerState>& cx);
// A press outside the open popover: a dismissal record, then the close.
void color_picker_dismiss_on_outside_press(
    ColorPickerState& state, gui::Window& window, gui::Context<ColorPickerState>& cx);
// Enter in the hex field: a text that parses is committed and closes the popover.
void color_picker_hex_commit(ColorPickerState& state, gui::Window& window, gui::Context<ColorPickerState>& cx);
void color_picker_hex_backspace(ColorPickerState& state, gui::Context<ColorPickerState>& cx);
void color_picker_hex_select_all(ColorPickerState& state, gui::Context<ColorPickerState>& cx);
void color_picker_hex_paste(ColorPickerState& state, gui::Context<ColorPickerState>& cx);
void color_picker_hex_copy(ColorPickerState const& state, gui::App& app);
// A typed character goes after the hex text, or replaces it while all is selected.
void color_picker_hex_key_down(
    ColorPickerState& state, gui::KeyDownEvent const& event, gui::Window& window, gui::Context<ColorPickerState>& cx);
void color_picker_hex_press(ColorPickerState& state, gui::Window& window, gui::Context<ColorPickerState>& cx);
// The pointer over a swatch shows its colour without committing it.
void color_picker_swatch_preview(ColorPickerState& state, gui::Hsla color, gui::Context<ColorPickerState>& cx);
void color_picker_swatch_commit(ColorPickerState& state, gui::Hsla color, gui::Context<ColorPickerState>& cx);
// Notifies only when the tab changes.
void color_picker_select_tab(ColorPickerState& state, std::size_t tab, gui::Context<ColorPickerState>& cx);

} // namespace kovex::kit
