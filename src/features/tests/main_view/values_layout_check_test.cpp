// The layout check of values drawn in bounded places beside a narrowed dock: the account's value
// and the level 2 book at "Larger" with the sidebar ticket, the assistant or both. Each value is
// drawn whole or as its start followed by "…", never clipped to a part that reads as another
// figure. Every case saves a picture of the window under test-artefacts/layout-check/.
#include "layout_check.h"
#include "layout_check_window.h"
#include "trading_day.h"
#include "workspace_harness.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace kovex::features {
namespace {

using testing::expect_no_faults;
using testing::MainWindow;
using testing::screen_name;
using testing::side_panel_name;
using testing::SidePanel;

struct ValuesFit {
    testing::Screen screen;
    // What stands beside the dock, opened in this order; None for no second one.
    std::array<SidePanel, 2> panels;
};
constexpr std::array<ValuesFit, 4> values_fits { {
    { testing::screens[0], { SidePanel::SidebarTicket, SidePanel::None } },
    { testing::screens[0], { SidePanel::Assistant, SidePanel::None } },
    { testing::screens[0], { SidePanel::SidebarTicket, SidePanel::Assistant } },
    { testing::screens[1], { SidePanel::SidebarTicket, SidePanel::Assistant } },
} };

std::string panels_name(ValuesFit const& fit)
{
    std::string name;
    for (auto const panel : fit.panels)
        name += side_panel_name(panel);
    return name;
}

// The texts drawn inside `area` that their clip cuts without an ellipsis, and, for each wanted
// value, whether it is drawn there whole or as its start followed by "…".
std::vector<std::string> bounded_value_faults(gui::Bounds area, std::string const& what,
    std::vector<std::string> const& wanted, std::vector<testing::DrawnText> const& texts)
{
    std::vector<std::string> faults;
    std::vector<bool> seen(wanted.size(), false);
    for (auto const& text : texts) {
        if (!area.contains(text.box.center()))
            continue;
        if (text.clip && testing::overhang(text.box, *text.clip).x > testing::layout_slack) {
            faults.push_back(what + " \"" + text.text + "\" is clipped to a part of it, not cut with an ellipsis");
            continue;
        }
        auto const start
            = text.ends_in_ellipsis ? text.text.substr(0, text.text.size() - std::string("\u2026").size()) : text.text;
        for (std::size_t i = 0; i < wanted.size(); ++i)
            if (text.text == wanted[i] || (text.ends_in_ellipsis && wanted[i].starts_with(start)))
                seen[i] = true;
    }
    for (std::size_t i = 0; i < wanted.size(); ++i)
        if (!seen[i])
            faults.push_back(what + " \"" + wanted[i] + "\" is drawn neither whole nor as its start cut with \"…\"");
    return faults;
}

// The account's value and the book's cells at "Larger" beside what narrows the dock.
class BoundedValuesLayoutCheck : public ::testing::TestWithParam<ValuesFit> { };

TEST_P(BoundedValuesLayoutCheck, TheAccountsValueAndTheBooksCellsAreWholeOrTheirStartCutWithAnEllipsis)
{
    using enum core::PanelKind;
    MainWindow main(GetParam().screen, kit::ThemePreset::Dark, testing::larger_font, testing::dock_showing({ Level2 }));
    testing::deliver_book_and_stories(*main.w.harness);
    main.w.redraw();
    for (auto const panel : GetParam().panels) {
        testing::open_side_panel(main, panel);
        if (HasFatalFailure())
            return;
    }
    auto const name = "values-" + screen_name(GetParam().screen) + "-larger-" + panels_name(GetParam());
    std::vector<std::string> faults;
    testing::GlyphReader const reader(main.w.app());
    auto const texts = testing::drawn_texts(main.w.window(), main.w.app(), reader);
    // The account's value and its change: the summary card down to the change's badge, the last
    // of the value's row.
    auto account = main.w.bounds("account-details");
    auto const badge = main.w.bounds("account-change-badge");
    if (account && badge)
        account->size.height = badge->bottom() - account->top();
    auto const book = main.w.bounds("l2-body");
    if (!account || !badge || !book)
        faults.emplace_back("the account's value with its change and the level 2 book are not drawn");
    if (account)
        for (auto& fault :
            bounded_value_faults(*account, "the account's", { "$1,282,491.22", "\u25B2 $3,381.17" }, texts))
            faults.push_back(std::move(fault));
    // The book's best rows: their sizes and prices.
    if (book)
        for (auto& fault : bounded_value_faults(*book, "the book's", { "400", "300", "554.11", "554.13" }, texts))
            faults.push_back(std::move(fault));
    expect_no_faults(name, main.w.window(), faults);
}

INSTANTIATE_TEST_SUITE_P(Screens, BoundedValuesLayoutCheck, ::testing::ValuesIn(values_fits), [](auto const& info) {
    auto const screen = info.param.screen;
    return std::to_string(screen.width) + "x" + std::to_string(screen.height) + "Larger" + panels_name(info.param);
});

} // namespace
} // namespace kovex::features
