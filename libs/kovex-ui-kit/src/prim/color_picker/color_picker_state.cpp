// The colour picker's state: the hex text format and its parser, opening and closing, previews
// and commits, the hex field's edits, the sliders kept in line with the colour, and the keys.
#include <kovex/kit/prim/color_picker/color_picker_state.h>

#include <kovex/core/text.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/painted_bounds.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/keymap.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>

namespace kovex::kit {

namespace pcp = prim_color_picker;

namespace {

// Keeps one colour in four forms (committed value, preview, hex text and sliders) and carries
// changes between them. Hex edits end in set_hex_text, which touches the text, the preview and the
// sliders but not the value; a hex commit, a swatch commit and a slider move also write the value
// and emit ColorPickerChange. States come from new_color_picker_state, which creates the sliders,
// their subscriptions and the release watch that the other functions rely on. Outside presses and
// trigger presses meet through a dismissal record under this id, so one press doesn't close the
// popover and open it again.
constexpr std::string_view dismissal_id = "color-picker";
// "#" and eight digits.
constexpr std::size_t longest_hex_text = 9;

// Its presence says the picker's bindings are registered.
struct ColorPickerKeysBound { };

bool is_hex_digit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Expects a character that is_hex_digit has accepted: whatever is neither 0-9 nor a-f is computed
// as if it were A-F. 'c' gives 99 - 97 + 10 = 12.
unsigned hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned>(c - 'a' + 10);
    return static_cast<unsigned>(c - 'A' + 10);
}

// A channel of 0..1 as a byte, halves away from zero.
unsigned to_byte(float channel)
{
    // The clamp keeps the result in 0..255; without it a channel slightly above 1 could round to
    // 256, which append_byte would write as "00". 0.5 gives 127.5 and so 128.
    return static_cast<unsigned>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

void append_byte(std::string& text, unsigned byte)
{
    constexpr std::string_view digits = "0123456789ABCDEF";
    // The high half goes first: 128 is 0x80, so '8' and then '0'.
    text.push_back(digits[(byte >> 4) & 0xF]);
    text.push_back(digits[byte & 0xF]);
}

// Drops the text's last character (one to four bytes).
void pop_character(std::string& text)
{
    // UTF-8 continuation bytes have the form 10xxxxxx, so the loop steps back over them to the
    // character's lead byte, which the resize then drops too. For the two bytes C3 A9, end goes
    // from 2 to 1 and the text becomes empty. Empty text stays empty.
    auto end = text.size();
    while (end > 0 && (static_cast<unsigned char>(text[end - 1]) & 0xC0) == 0x80)
        --end;
    text.resize(end > 0 ? end - 1 : 0);
}

std::string hex_text_of(std::optional<gui::Hsla> color)
{
    return color ? hsla_to_hex(*color) : std::string();
}

// Shared by each way of closing. It leaves focus, value and preview alone, so callers that need
// focus moved do that themselves. A second call does nothing, which lets callers skip asking
// whether the popover is open.
void close_popover(ColorPickerState& state, gui::Context<ColorPickerState>& cx)
{
    if (!state.open)
        return;
    state.open = false;
    remove_bounds(state.menu_key);
    cx.notify();
}

// What typing or pasting `addition` makes of the hex text, when the field takes it.
void append_to_hex_text(ColorPickerState& state, std::string_view addition, gui::Context<ColorPickerState>& cx)
{
    // With everything selected the addition replaces the text instead of extending it. If
    // append_hex refuses, set_hex_text isn't reached, so both the old text and the selection stay.
    auto const base = state.hex_select_all ? std::string_view() : std::string_view(state.hex_text);
    if (auto appended = append_hex(base, addition))
        set_hex_text(state, std::move(*appended), cx);
}

// Runs when one slider reports a change, but reads all four to build the whole colour. The sliders
// already hold the new position, so they aren't synced back, and the value is committed at once
// rather than only previewed.
void slider_changed(ColorPickerState& state, gui::Context<ColorPickerState>& cx)
{
    auto const color = read_picker_sliders(state, cx.app());
    state.value = color;
    state.preview = color;
    state.hex_text = hsla_to_hex(color);
    cx.emit(ColorPickerChange { color });
    cx.notify();
}

} // namespace

void bind_color_picker_keys(gui::App& app)
{
    // Each new picker state calls this function, so the marker in the app's globals limits
    // registration to once per app.
    if (app.has_global<ColorPickerKeysBound>())
        return;
    app.set_global(ColorPickerKeysBound {});
    auto& actions = app.actions();
    actions.add<pcp::ToggleColorPicker>();
    actions.add<pcp::CloseColorPicker>();
    actions.add<pcp::HexCommit>();
    actions.add<pcp::HexBackspace>();
    actions.add<pcp::HexSelectAll>();
    actions.add<pcp::HexPaste>();
    actions.add<pcp::HexCopy>();
    struct Binding {
        std::string_view context;
        std::string_view keys;
        gui::AnyAction action;
    };
    // The contexts keep the two uses of enter apart: on the picker it toggles, in the hex field it
    // commits. Select all, paste and copy are listed under both cmd and ctrl. A keys text that
    // make rejects would throw from std::get below, when the first picker is created.
    std::vector<Binding> const table {
        { "PrimColorPicker", "enter", pcp::ToggleColorPicker {} },
        { "PrimColorPicker", "escape", pcp::CloseColorPicker {} },
        { "ColorPickerHexInput", "enter", pcp::HexCommit {} },
        { "ColorPickerHexInput", "backspace", pcp::HexBackspace {} },
        { "ColorPickerHexInput", "cmd-a", pcp::HexSelectAll {} },
        { "ColorPickerHexInput", "ctrl-a", pcp::HexSelectAll {} },
        { "ColorPickerHexInput", "cmd-v", pcp::HexPaste {} },
        { "ColorPickerHexInput", "ctrl-v", pcp::HexPaste {} },
        { "ColorPickerHexInput", "cmd-c", pcp::HexCopy {} },
        { "ColorPickerHexInput", "ctrl-c", pcp::HexCopy {} },
    };
    std::vector<gui::KeyBinding> bindings;
    for (auto const& [context, keys, action] : table) {
        // The texts are fixed and valid.
        bindings.push_back(std::get<gui::KeyBinding>(gui::KeyBinding::make(keys, action, context)));
    }
    app.bind_keys(std::move(bindings));
}

ColorPickerState new_color_picker_state(gui::Context<ColorPickerState>& cx)
{
    auto& app = cx.app();
    bind_color_picker_keys(app);
    ColorPickerState state;
    // The sliders run from 0 to 1 in steps of 0.01, the same range as the colour components, so
    // values pass between the two without scaling.
    for (auto& slider : state.sliders) {
        slider = cx.new_entity<SliderState>([](gui::Context<SliderState>&) {
            return slider_step(slider_max(slider_min(new_slider_state(), 0), 1), 0.01f);
        });
        // The subscriptions are stored in the state so that they live as long as it does. Slider
        // events of other kinds than Change are ignored.
        state.slider_subscriptions.push_back(cx.subscribe<SliderEvent>(slider,
            [](ColorPickerState& picker, gui::Entity<SliderState>, SliderEvent const& event,
                gui::Context<ColorPickerState>& picker_cx) {
                if (event.kind == SliderEvent::Kind::Change)
                    slider_changed(picker, picker_cx);
            }));
    }
    state.menu_key = entity_menu_key(cx.entity_id());
    // A state released while its popover is open takes the popover's bounds along.
    state.release_watch
        = app.observe_release(cx.entity_id(), [key = state.menu_key](gui::App&) { remove_bounds(key); });
    return state;
}

// Writes upper-case digits and adds the alpha pair only for a colour that isn't fully opaque.
// Alpha 0.5 ends the text in "80"; alpha 0.999 still gets a pair, but it rounds to "FF".
std::string hsla_to_hex(gui::Hsla color)
{
    auto const rgba = color.to_rgba();
    std::string text = "#";
    append_byte(text, to_byte(rgba.r));
    append_byte(text, to_byte(rgba.g));
    append_byte(text, to_byte(rgba.b));
    if (color.a < 1)
        append_byte(text, to_byte(color.a));
    return text;
}

// Accepts six or eight hex digits in either case, with surrounding blanks and any number of
// leading '#'. Other lengths, such as "#FFF", give nullopt, and that is how callers recognise a
// half-typed text.
std::optional<gui::Hsla> parse_hex(std::string_view text)
{
    auto digits = core::trim(text);
    while (!digits.empty() && digits.front() == '#')
        digits.remove_prefix(1);
    if ((digits.size() != 6 && digits.size() != 8) || !std::ranges::all_of(digits, is_hex_digit))
        return std::nullopt;
    // Reads the two digits at pair position index, so the length and digit checks must come before
    // it. For "#FF800040" the pairs are 255, 128, 0 and 64: the first three pack into 0xFF8000,
    // and the fourth makes alpha 64 / 255, about 0.25.
    auto const pair
        = [&](std::size_t index) { return hex_value(digits[2 * index]) * 16 + hex_value(digits[2 * index + 1]); };
    auto color = rgb_to_hsla((std::uint32_t(pair(0)) << 16) | (std::uint32_t(pair(1)) << 8) | pair(2));
    if (digits.size() == 8)
        color.a = static_cast<float>(pair(3)) / 255.0f;
    return color;
}

// Builds the text in a new string and returns it only if it could still grow into, or already is,
// a full colour. "" with "ab" gives "#ab"; "#12" with "#34" is refused because a '#' may stand
// only at the front; "#12345678" with "9" is refused for length. A single bad character refuses
// the whole addition.
std::optional<std::string> append_hex(std::string_view base, std::string_view addition)
{
    std::string text(base);
    text += addition;
    if (text.empty() || text.front() != '#')
        text.insert(text.begin(), '#');
    if (text.size() > longest_hex_text || !std::all_of(text.begin() + 1, text.end(), is_hex_digit))
        return std::nullopt;
    return text;
}

// Falls back from the preview to the value, and to opaque black when neither is set.
gui::Hsla current_color(ColorPickerState const& state)
{
    if (state.preview)
        return *state.preview;
    return state.value.value_or(gui::hsla(0, 0, 0, 1));
}

// Sets value, preview and text together, so no earlier preview survives. Passing nullopt clears
// all three but leaves the sliders where they are, since there is no colour to place them by. The
// event goes out after the fields are written.
void color_picker_set_color(
    ColorPickerState& state, std::optional<gui::Hsla> color, Emit emit, gui::Context<ColorPickerState>& cx)
{
    state.value = color;
    state.preview = color;
    state.hex_text = hex_text_of(color);
    if (color)
        sync_picker_sliders(state, *color, cx.app());
    if (emit == Emit::Yes)
        cx.emit(ColorPickerChange { color });
    cx.notify();
}

void set_hex_text(ColorPickerState& state, std::string text, gui::Context<ColorPickerState>& cx)
{
    state.hex_select_all = false;
    // Text that doesn't parse yet, such as "#12", is still stored and shown, while preview and
    // sliders keep the last full colour. The value is left alone until a commit.
    if (auto const parsed = parse_hex(text)) {
        state.preview = parsed;
        sync_picker_sliders(state, *parsed, cx.app());
    }
    state.hex_text = std::move(text);
    cx.notify();
}

void set_picker_open(ColorPickerState& state, bool open, gui::Context<ColorPickerState>& cx)
{
    if (state.open == open)
        return;
    if (!open) {
        close_popover(state, cx);
        return;
    }
    state.open = true;
    // Opening starts again from the committed value, dropping a preview or half-typed text left
    // from the last time.
    state.preview = state.value;
    state.hex_text = hex_text_of(state.value);
    cx.notify();
}

void close_color_picker(ColorPickerState& state, gui::Window& window, gui::Context<ColorPickerState>& cx)
{
    // Focus goes back to the picker only if the hex field holds it, so closing doesn't take focus
    // from some other element.
    if (state.hex_focus_handle.is_focused(window))
        state.focus_handle.focus(window);
    close_popover(state, cx);
}

void sync_picker_sliders(ColorPickerState const& state, gui::Hsla color, gui::App& app)
{
    // The order here has to match PickerChannel, which read_picker_sliders uses as the index: hue,
    // saturation, lightness, alpha. There must be a component for each slider.
    std::array const components { color.h, color.s, color.l, color.a };
    for (std::size_t i = 0; i < state.sliders.size(); ++i) {
        state.sliders[i].update(
            app, [value = components[i]](SliderState& slider, gui::Context<SliderState>& slider_cx) {
                slider_set_value(slider, value, slider_cx);
            });
    }
}

gui::Hsla read_picker_sliders(ColorPickerState const& state, gui::App& app)
{
    auto const component = [&](PickerChannel channel) {
        return std::clamp(state.sliders[static_cast<std::size_t>(channel)].read(app).value, 0.0f, 1.0f);
    };
    return gui::Hsla { component(PickerChannel::Hue), component(PickerChannel::Saturation),
        component(PickerChannel::Lightness), component(PickerChannel::Alpha) };
}

// When the popover is open, a press on the trigger may first count as an outside press and close
// it. The dismissal record then stops this function from opening it again.
void color_picker_trigger_press(ColorPickerState& state, bool open_when_drawn, gui::Context<ColorPickerState>& cx)
{
    // Asked first, so that the record of this very press is used up here.
    if (menu_just_dismissed(dismissal_id, cx))
        return;
    // open_when_drawn tells what the user saw when pressing, which can differ from state.open if
    // the popover has closed since that frame.
    if (open_when_drawn || state.open)
        return;
    set_picker_open(state, true, cx);
}

void color_picker_dismiss_on_outside_press(
    ColorPickerState& state, gui::Window& window, gui::Context<ColorPickerState>& cx)
{
    // Must come before the close, which clears state.open. Nothing is recorded for a closed
    // popover, as a leftover record would swallow the next trigger press.
    if (state.open)
        record_menu_dismissal(dismissal_id, cx);
    close_color_picker(state, window, cx);
}

void color_picker_hex_commit(ColorPickerState& state, gui::Window& window, gui::Context<ColorPickerState>& cx)
{
    // Unfinished text changes nothing: the popover stays open and focus stays put, so typing can
    // go on. After a commit the text is rewritten from the colour, so "#ff8000" is shown with
    // upper-case digits.
    auto const parsed = parse_hex(state.hex_text);
    if (!parsed)
        return;
    state.focus_handle.focus(window);
    close_popover(state, cx);
    color_picker_set_color(state, parsed, Emit::Yes, cx);
}

void color_picker_hex_backspace(ColorPickerState& state, gui::Context<ColorPickerState>& cx)
{
    // With everything selected the whole text goes, '#' included; append_hex puts the '#' back
    // with the next character. The preview stays, because empty text doesn't parse.
    if (state.hex_select_all) {
        set_hex_text(state, {}, cx);
        return;
    }
    auto shortened = state.hex_text;
    pop_character(shortened);
    set_hex_text(state, std::move(shortened), cx);
}

void color_picker_hex_select_all(ColorPickerState& state, gui::Context<ColorPickerState>& cx)
{
    state.hex_select_all = true;
    cx.notify();
}

void color_picker_hex_paste(ColorPickerState& state, gui::Context<ColorPickerState>& cx)
{
    // Blanks around the clipboard text, such as a trailing line break, are trimmed because
    // append_hex would refuse them.
    if (auto const pasted = cx.app().read_from_clipboard())
        append_to_hex_text(state, core::trim(*pasted), cx);
}

void color_picker_hex_copy(ColorPickerState const& state, gui::App& app)
{
    app.write_to_clipboard(state.hex_text);
}

void color_picker_hex_key_down(
    ColorPickerState& state, gui::KeyDownEvent const& event, gui::Window& window, gui::Context<ColorPickerState>& cx)
{
    auto const& keystroke = event.keystroke;
    auto const& modifiers = keystroke.modifiers;
    // Keys that produce no text, and combinations with control, alt or platform, return before
    // stop_propagation, so shortcuts such as cmd-v can still be handled elsewhere. Shift isn't
    // tested, so 'A' to 'F' can be typed with it.
    if (!keystroke.key_char || keystroke.key_char->empty() || modifiers.control || modifiers.alt || modifiers.platform)
        return;
    append_to_hex_text(state, *keystroke.key_char, cx);
    // A refused character is the field's too.
    window.stop_propagation();
}

// A press selects the whole text instead of placing a caret, so the next character typed replaces
// it.
void color_picker_hex_press(ColorPickerState& state, gui::Window& window, gui::Context<ColorPickerState>& cx)
{
    state.hex_focus_handle.focus(window);
    state.hex_select_all = true;
    cx.notify();
}

void color_picker_swatch_preview(ColorPickerState& state, gui::Hsla color, gui::Context<ColorPickerState>& cx)
{
    // Pointer moves come continuously.
    if (state.preview == color)
        return;
    // Hovering changes only the preview and the text. Value and sliders stay, and no change is
    // emitted, until color_picker_swatch_commit.
    state.preview = color;
    state.hex_text = hsla_to_hex(color);
    state.hex_select_all = false;
    cx.notify();
}

void color_picker_swatch_commit(ColorPickerState& state, gui::Hsla color, gui::Context<ColorPickerState>& cx)
{
    close_popover(state, cx);
    color_picker_set_color(state, color, Emit::Yes, cx);
}

void color_picker_select_tab(ColorPickerState& state, std::size_t tab, gui::Context<ColorPickerState>& cx)
{
    if (state.tab == tab)
        return;
    state.tab = tab;
    cx.notify();
}

} // namespace kovex::kit
