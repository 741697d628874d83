// The button record views build each frame: its defaults, ids, label and click builders, and the
// size builder's style.
#include <kovex/kit/prim/button.h>

#include <gui/window.h>

#include <gtest/gtest.h>

#include <memory>

namespace kovex::kit {
namespace {

TEST(ButtonRecord, AButtonBuiltWithAnIdAloneHasEveryDefault)
{
    auto const button = new_button("save");
    EXPECT_EQ(button.id, gui::ElementId("save"));
    EXPECT_FALSE(button.label);
    EXPECT_FALSE(button.tooltip);
    EXPECT_FALSE(button.icon);
    EXPECT_FALSE(button.on_click);
    EXPECT_FALSE(button.on_hover);
    EXPECT_EQ(button.tab_index, 0);
    EXPECT_TRUE(button.tab_stop);
    EXPECT_FALSE(button.disabled || button.selected || button.outline || button.loading);
    EXPECT_EQ(button.size, ControlSize::Md);
    EXPECT_EQ(button.variant, ButtonVariant::Default);
    EXPECT_TRUE(button.style().is_empty());
    EXPECT_EQ(button.base.style().flex_shrink, 0.0f) << "it does not shrink in a crowded row";
    EXPECT_EQ(new_button_shared_id(std::string("chat-") + "7").id, gui::ElementId("chat-7"));
}

TEST(ButtonRecord, IndexedIdsDifferByIndexAndAgreeOtherwise)
{
    EXPECT_NE(new_button_indexed_id("dock-preset-delete", 1).id, new_button_indexed_id("dock-preset-delete", 2).id);
    EXPECT_EQ(new_button_indexed_id("dock-preset-delete", 1).id, new_button_indexed_id("dock-preset-delete", 1).id);
}

TEST(ButtonRecord, ALaterLabelOrClickHandlerReplacesAndReleasesTheEarlierOne)
{
    auto first_label = std::weak_ptr<std::string const>();
    auto button = button_label(new_button("go"), "Import");
    first_label = button.label;
    button = button_label(std::move(button), "Done");
    EXPECT_EQ(*button.label, "Done");
    EXPECT_TRUE(first_label.expired());

    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> watch = captured;
    int second = 0;
    button = on_click(std::move(button), [captured](gui::ClickEvent const&, gui::Window&, gui::App&) { ++*captured; });
    captured.reset();
    EXPECT_FALSE(watch.expired()) << "the handler keeps what it captured";
    button = on_click(std::move(button), [&second](gui::ClickEvent const&, gui::Window&, gui::App&) { ++second; });
    EXPECT_TRUE(watch.expired()) << "the first handler is gone with its captures";
    ASSERT_TRUE(button.on_click);
}

TEST(ButtonRecord, TheSizeBuilderWritesHeightPaddingAndRadiusInRemsOfFourteenPixels)
{
    struct Case {
        ControlSize size;
        float height;
        float padding;
        ControlSize label;
    };
    for (auto const& [size, height, padding, label] :
        { Case { ControlSize::Xs, 24, 8, ControlSize::Sm }, Case { ControlSize::Sm, 32, 12, ControlSize::Sm },
            Case { ControlSize::Md, 36, 16, ControlSize::Sm }, Case { ControlSize::Lg, 40, 24, ControlSize::Md } }) {
        auto const button = button_size(new_button("b"), size);
        auto const& style = button.style();
        EXPECT_EQ(style.height, gui::Length(gui::rems(height / 14)));
        EXPECT_EQ(style.min_width, gui::Length(gui::rems(height / 14)));
        EXPECT_EQ(style.padding_left, gui::DefiniteLength(gui::rems(padding / 14)));
        EXPECT_EQ(style.padding_right, gui::DefiniteLength(gui::rems(padding / 14)));
        EXPECT_EQ(style.radius_top_left, gui::AbsoluteLength(gui::rems(6.0f / 14)));
        EXPECT_EQ(style.radius_bottom_right, gui::AbsoluteLength(gui::rems(6.0f / 14)));
        EXPECT_EQ(button.size, label);
    }
}

} // namespace
} // namespace kovex::kit
