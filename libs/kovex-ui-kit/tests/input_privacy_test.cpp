// What a field that keeps its text private leaves of a typed password once it lets go of it,
// through the headless harness: wiped, cleared (by the program, the user or the clear button)
// or dropped, the last layout is gone and what it held of the text, its shared text and its
// shaped lines, is wiped where it lies, masked or shown in the clear. A plain field's layout is
// left as it was.
#include "kit_harness.h"

#include <kovex/kit/prim/input/input_actions.h>
#include <kovex/kit/prim/input/input_field.h>
#include <kovex/kit/prim/input/input_layout.h>
#include <kovex/kit/prim/input/input_state.h>

#include <gui/elements/div.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::kit {
namespace {

constexpr std::string_view canary = "hunter2-canary";

struct PrivacyView {
    std::optional<gui::Entity<InputState>> state;

    gui::AnyElement render(gui::Window& window, gui::Context<PrivacyView>& cx)
    {
        auto page = gui::div();
        page.id("page").size_full().p(gui::px(10));
        if (state)
            page.child(new_input(*state).with_clear_button(true).into_element(window, cx.app()));
        return gui::AnyElement(std::move(page));
    }
};

enum class Shown { Masked, SecretInTheClear, Plain };

class PrivacyTest : public ::testing::Test {
protected:
    PrivacyTest()
        : view(t.app().new_entity(PrivacyView {}))
        , window(t.open_window({ 320, 80 }, gui::AnyView(view)))
    {
        testing::load_fonts_and_icons(t);
        bind_text_input_keys(t.app());
        window.set_rem_size(14);
    }

    // A field shown so, with the canary typed into it and drawn.
    void type_canary(Shown shown)
    {
        auto state = t.app().new_entity<InputState>([&](gui::Context<InputState>& cx) {
            auto input = new_input_state(window, cx);
            input.masked = shown == Shown::Masked;
            input.secret = shown != Shown::Plain;
            return input;
        });
        view.update(t.app(), [&](PrivacyView& v, gui::Context<PrivacyView>& cx) {
            v.state = state;
            cx.notify();
        });
        t.run_until_parked();
        focus_input(state.read(t.app()), window);
        t.run_until_parked();
        t.type(window, std::string(canary));
        ASSERT_EQ(state.read(t.app()).text, canary);
    }

    gui::Entity<InputState> field() { return *view.read(t.app()).state; }
    InputState const& read() { return field().read(t.app()); }
    void update(std::function<void(InputState&, gui::Context<InputState>&)> change)
    {
        field().update(t.app(), [&](InputState& input, gui::Context<InputState>& cx) { change(input, cx); });
        t.run_until_parked();
    }
    // The view stops drawing the field and lets go of its one handle.
    void drop_field()
    {
        view.update(t.app(), [](PrivacyView& v, gui::Context<PrivacyView>& cx) {
            v.state.reset();
            cx.notify();
        });
        t.run_until_parked();
    }

    testing::ThemeGuard theme;
    gui::TestApp t;
    gui::Entity<PrivacyView> view;
    gui::Window& window;
};

// Whether anything of the layout still spells the canary: its shared text or a shaped line.
bool holds_canary(InputLayout const& layout)
{
    if (layout.text && layout.text->find(canary) != std::string::npos)
        return true;
    for (auto const& line : layout.lines)
        if (line.shaped.text().find(canary) != std::string::npos)
            return true;
    return false;
}

TEST_F(PrivacyTest, AFieldThatLetsGoOfAPasswordWipesWhatItsLastLayoutHeld)
{
    // What comes before the letting go draws new frames, so the layout is taken after it.
    struct Case {
        std::string_view how;
        std::function<void()> before;
        std::function<void()> let_go;
    };
    auto const button = [this] { return t.bounds(window, "clean").value_or(gui::Bounds {}).center(); };
    std::vector<Case> const cases {
        { "wiped by the program", [] {},
            [this] {
                update([](InputState& input, gui::Context<InputState>& cx) {
                    set_input_text(input, "");
                    cx.notify();
                });
            } },
        { "cleared", [] {}, [this] { update(clear_input); } },
        { "emptied by the user", [this] { t.press(window, "ctrl-a"); }, [this] { t.press(window, "backspace"); } },
        { "emptied with the clear button",
            [this, button] {
                t.mouse_move(window, button());
                t.mouse_down(window, button());
            },
            [this, button] { t.mouse_up(window, button()); } },
        { "dropped", [] {}, [this] { drop_field(); } },
    };
    for (auto const shown : { Shown::Masked, Shown::SecretInTheClear }) {
        for (auto const& [how, before, let_go] : cases) {
            auto const label = std::string(how) + (shown == Shown::Masked ? ", masked" : ", shown in the clear");
            type_canary(shown);
            before();
            // Held as anyone holding the layout would hold it.
            auto const kept = read().last_layout;
            ASSERT_TRUE(kept && holds_canary(*kept)) << label;
            if (shown == Shown::SecretInTheClear) {
                ASSERT_EQ(kept->lines.front().shaped.text(), canary) << label;
            }
            let_go();
            EXPECT_FALSE(holds_canary(*kept)) << label;
            EXPECT_TRUE(kept->text->empty()) << label << ": wiped where it lies";
            if (auto const state = view.read(t.app()).state) {
                EXPECT_EQ(read().text, "") << label;
                EXPECT_NE(read().last_layout, kept) << label << ": the last layout was dropped";
            }
        }
    }
}

TEST_F(PrivacyTest, APlainFieldLeavesTheLayoutItSharedAsItWas)
{
    type_canary(Shown::Plain);
    auto const kept = read().last_layout;
    update(clear_input);
    EXPECT_EQ(*kept->text, canary);
    EXPECT_EQ(kept->lines.front().shaped.text(), canary);
}

} // namespace
} // namespace kovex::kit
