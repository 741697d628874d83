// The keys of an open menu through the headless harness: Down and Up move the highlight round
// the items, Home and End reach the ends, the highlighted item is scrolled into view in a menu
// too short for its items, Enter chooses it (or, with none, closes the menu), and the page keeps
// its keys while no menu is open.
#include <kovex/kit/prim/drop_down.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/menu_keys.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kovex::kit {
namespace {

constexpr char const* menu_id = "test-menu";
constexpr int item_count = 12;

// A page with a drop-down menu of twelve 24 px items under a trigger at its bottom, where the
// menu has room for about eight items; the page counts the keys that reach it.
struct MenuPage {
    bool open { false };
    std::optional<int> chosen;
    gui::FocusHandle focus;
    std::vector<std::string> page_keys;

    gui::AnyElement render(gui::Window& window, gui::Context<MenuPage>& cx)
    {
        auto const self = cx.weak_entity();
        auto page = gui::div();
        page.id("page").relative().size_full().track_focus(focus).on_key_down([self](gui::KeyDownEvent const& event,
                                                                                  gui::Window&, gui::App& app) {
            self.update(app, [&](MenuPage& p, gui::Context<MenuPage>&) { p.page_keys.push_back(event.keystroke.key); });
        });
        if (!open)
            return gui::AnyElement(std::move(page));
        register_menu(
            menu_id, window, cx, [](MenuPage const& p) { return p.open; },
            [](MenuPage& p, gui::Context<MenuPage>&) { p.open = false; });
        MenuItems keys(cx.entity_id(), menu_id, cx.app());
        auto menu = gui::div();
        menu.id(menu_id).flex().flex_col().w(gui::px(120)).overflow_y_scroll();
        for (int i = 0; i < item_count; ++i)
            menu.child(keys.item(gui::div().id(gui::ElementId("item", static_cast<std::uint64_t>(i))).h(gui::px(24)),
                [self, i](gui::ClickEvent const&, gui::Window&, gui::App& app) {
                    self.update(app, [i](MenuPage& p, gui::Context<MenuPage>& pcx) {
                        p.chosen = i;
                        p.open = false;
                        pcx.notify();
                    });
                }));
        page.child(drop_down_menu(gui::AnyElement(std::move(menu)),
            DropDownPlace { .top = gui::px(20), .left = gui::px(10), .trigger_height = gui::px(20) }));
        return gui::AnyElement(std::move(page));
    }
};

class MenuKeysTest : public ::testing::Test {
protected:
    MenuKeysTest()
        : page(t.app().new_entity(MenuPage {}))
        , window(open())
    {
    }

    gui::Window& open()
    {
        install_menus(t.app());
        auto& opened = t.open_window({ 300, 220 }, gui::AnyView(page));
        page.read(t.app()).focus.focus(opened);
        t.run_until_parked();
        return opened;
    }
    void open_menu()
    {
        page.update(t.app(), [](MenuPage& p, gui::Context<MenuPage>& cx) {
            p.open = true;
            cx.notify();
        });
        t.run_until_parked();
    }
    // The highlighted item, by the background only it has.
    std::optional<int> highlighted()
    {
        std::optional<int> found;
        for (int i = 0; i < item_count; ++i) {
            auto const* item = t.element(window, gui::ElementId("item", static_cast<std::uint64_t>(i)));
            if (item && item->style.background)
                found = i;
        }
        return found;
    }
    bool in_view(int i)
    {
        auto const menu = t.bounds(window, menu_id);
        auto const item = t.bounds(window, gui::ElementId("item", static_cast<std::uint64_t>(i)));
        return menu && item && item->top() >= menu->top() && item->bottom() <= menu->bottom();
    }
    MenuPage const& state() { return page.read(t.app()); }

    gui::TestApp t;
    gui::Entity<MenuPage> page;
    gui::Window& window;
};

TEST_F(MenuKeysTest, DownAndUpGoRoundTheItemsHomeAndEndReachTheEndsAndEachIsScrolledIntoView)
{
    open_menu();
    auto const menu = t.bounds(window, menu_id);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->bottom(), 212) << "cut to the room below the trigger";
    EXPECT_FALSE(highlighted());

    struct Step {
        char const* key;
        int highlighted;
    };
    for (auto const& [key, expected] : std::vector<Step> {
             { "down", 0 },
             { "up", item_count - 1 }, // round from the first to the last
             { "down", 0 }, // and from the last to the first
             { "end", item_count - 1 },
             { "home", 0 },
             { "up", item_count - 1 },
             { "up", item_count - 2 },
         }) {
        EXPECT_TRUE(t.press(window, key)) << key;
        EXPECT_EQ(highlighted(), expected) << key;
        EXPECT_TRUE(in_view(expected)) << key << " brings item " << expected << " into view";
    }
    EXPECT_TRUE(state().page_keys.empty()) << "the open menu had the keys";

    t.press(window, "enter");
    EXPECT_EQ(state().chosen, item_count - 2) << "Enter chose the highlighted item";
    EXPECT_FALSE(state().open);
    t.press(window, "down");
    EXPECT_EQ(state().page_keys, std::vector<std::string> { "down" }) << "with the menu closed the page has them";
}

TEST_F(MenuKeysTest, AReopenedMenuStartsWithoutAHighlightAndEnterWithoutOneClosesItAndGoesNoFurther)
{
    open_menu();
    t.press(window, "down");
    t.press(window, "escape");
    EXPECT_FALSE(state().open);
    open_menu();
    EXPECT_FALSE(highlighted());
    EXPECT_TRUE(t.press(window, "enter"));
    EXPECT_FALSE(state().chosen);
    EXPECT_FALSE(state().open) << "Enter with nothing highlighted closes the menu";
    EXPECT_TRUE(state().page_keys.empty()) << "and is not the page's";
    t.press(window, "enter");
    EXPECT_EQ(state().page_keys, std::vector<std::string> { "enter" }) << "with the menu closed the page has it";
}

} // namespace
} // namespace kovex::kit
