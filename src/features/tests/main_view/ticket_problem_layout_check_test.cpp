// The layout check of the ticket with the problem Review found, docked in the sidebar and in its
// own window at a laptop's and a desktop's screen: the problem's text seen whole, not under the
// footer; and of the ticket at a larger font size, its cost shown whole and its footer in reach.
#include "layout_check.h"
#include "ticket_on_screen.h"

#include <kovex/features/order_ticket/ticket_actions.h>
#include <kovex/kit/theme/theme_presets.h>

#include <gui/test.h>

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace kovex::features {
namespace {

using testing::expect_no_faults;
using testing::theme_name;
using testing::themes;
using testing::TicketHost;
using testing::TicketOnScreen;

// A problem that refuses Review, how the ticket comes to have it, and the text that says it.
struct ProblemCase {
    char const* name;
    void (*make)(TicketOnScreen&);
    char const* text;
};

constexpr std::array<ProblemCase, 2> problem_cases { {
    { "OcoWithoutPosition",
        [](TicketOnScreen& s) {
            s.act([](order_ticket::OrderTicket& t, gui::Window& w, auto& cx) {
                order_ticket::set_order_class(t, core::LinkKind::Oco, w, cx);
            });
            s.type_into(s.ticket().linked_children.front().price_input, "180");
            // Scrolled to the end before Review, the problem appears below what was shown.
            s.scroll_form(true);
        },
        "There's no open position to protect" },
    { "BracketWithoutStopLoss",
        [](TicketOnScreen& s) {
            s.act([](order_ticket::OrderTicket& t, gui::Window& w, auto& cx) {
                order_ticket::set_order_class(t, core::LinkKind::Bracket, w, cx);
            });
            s.type_into(s.ticket().stop_loss_input.input, "");
        },
        "Enter an offset" },
} };

struct TicketScreen {
    float width { 0 };
    float height { 0 };
    float scale { 1 };
};
constexpr std::array<TicketScreen, 2> ticket_screens { { { 1280, 720 }, { 1920, 1080 } } };
// Logical sizes, the last a screen of 2560 × 1440 at scale 2.
constexpr std::array<TicketScreen, 3> larger_screens { { { 1280, 720 }, { 1920, 1080 }, { 1280, 720, 2 } } };
constexpr std::array<TicketHost, 2> hosts { TicketHost::Sidebar, TicketHost::OwnWindow };

// The faults of the ticket's own texts (the rest of the main window has its own check), and of
// each of `wanted` unless it is seen whole.
std::vector<std::string> ticket_faults(TicketOnScreen& s, std::span<std::string const> wanted)
{
    auto& window = s.window();
    testing::GlyphReader const reader(s.w.app());
    auto texts = testing::drawn_texts(window, s.w.app(), reader);
    auto const ticket = s.w.test().bounds(window, "oet");
    if (!ticket)
        return { "the ticket is not drawn" };
    std::erase_if(texts, [&](testing::DrawnText const& text) {
        return testing::overhang(text.box, *ticket).x > 0 || testing::overhang(text.box, *ticket).y > 0;
    });
    auto faults = testing::text_faults(window, texts);
    for (auto& fault : testing::unseen_text_faults(window, texts, wanted))
        faults.push_back(std::move(fault));
    return faults;
}

class TicketProblemLayoutCheck
    : public ::testing::TestWithParam<std::tuple<ProblemCase, TicketHost, TicketScreen, kit::ThemePreset>> { };

TEST_P(TicketProblemLayoutCheck, TheProblemReviewFindsIsSeenWholeAndEveryTextOfTheTicketFits)
{
    auto const [problem, host, screen, theme] = GetParam();
    TicketOnScreen s({ screen.width, screen.height }, host, theme);
    problem.make(s);
    s.w.test().click(s.window(), gui::ElementId("oet-submit"));
    s.redraw();
    EXPECT_TRUE(s.ticket().show_field_errors) << "Review was refused";
    auto& window = s.window();
    std::array<std::string, 1> const wanted { problem.text };
    auto const faults = ticket_faults(s, wanted);
    expect_no_faults(std::string("ticket-problem-") + problem.name + "-" + testing::host_name(host) + "-"
            + std::to_string(static_cast<int>(screen.width)) + "x" + std::to_string(static_cast<int>(screen.height))
            + "-" + theme_name(theme),
        window, faults);
}

INSTANTIATE_TEST_SUITE_P(Problems, TicketProblemLayoutCheck,
    ::testing::Combine(::testing::ValuesIn(problem_cases), ::testing::ValuesIn(hosts),
        ::testing::ValuesIn(ticket_screens), ::testing::ValuesIn(themes)),
    [](auto const& info) {
        auto const screen = std::get<2>(info.param);
        return std::string(std::get<0>(info.param).name) + testing::host_name(std::get<1>(info.param))
            + std::to_string(static_cast<int>(screen.width)) + "x" + std::to_string(static_cast<int>(screen.height))
            + theme_name(std::get<3>(info.param));
    });

// The ticket at font size "Larger" (a quarter larger), docked and in its own window: its labels
// grow with its values and buttons, every text fits its place, the order's cost with the buying
// power left is shown whole at the form's end, and the footer's controls are in reach (the main
// button's label, one line, may end in an ellipsis).
class TicketLargerLayoutCheck : public ::testing::TestWithParam<std::tuple<TicketHost, TicketScreen>> { };

TEST_P(TicketLargerLayoutCheck, EveryTextFitsItsPlaceAndTheCostIsShownWhole)
{
    auto const [host, screen] = GetParam();
    TicketOnScreen s({ screen.width, screen.height }, host, kit::ThemePreset::Dark, 1.25F);
    auto& window = s.window();
    window.set_scale_factor(screen.scale);
    // The window of 340 × 640 scrolls its form to the cost.
    s.scroll_form(true);
    // A limit buy of one AAPL at 188.91 against 2,569,126.54 of buying power.
    std::array<std::string, 3> const wanted { "Est. cost", "$188.91", "\u00b7 BP left $2,568,937.63" };
    auto faults = ticket_faults(s, wanted);
    std::array<gui::ElementId, 3> const controls { gui::ElementId("oet-submit"), gui::ElementId("oet-skip-preview"),
        gui::ElementId("oet-cancel") };
    std::array<gui::ElementId, 1> const scopes { gui::ElementId("oet") };
    for (auto& fault : testing::control_faults(window, controls, scopes))
        faults.push_back(std::move(fault));
    auto const at
        = "x" + std::to_string(static_cast<int>(screen.height)) + "@" + std::to_string(static_cast<int>(screen.scale));
    expect_no_faults(std::string("ticket-larger-") + testing::host_name(host) + "-"
            + std::to_string(static_cast<int>(screen.width)) + at,
        window, faults);
}

INSTANTIATE_TEST_SUITE_P(Hosts, TicketLargerLayoutCheck,
    ::testing::Combine(::testing::ValuesIn(hosts), ::testing::ValuesIn(larger_screens)), [](auto const& info) {
        auto const screen = std::get<1>(info.param);
        return testing::host_name(std::get<0>(info.param)) + std::to_string(static_cast<int>(screen.width)) + "x"
            + std::to_string(static_cast<int>(screen.height)) + "at" + std::to_string(static_cast<int>(screen.scale));
    });

} // namespace
} // namespace kovex::features
