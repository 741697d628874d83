// The signed-in window driven as a hand does, fast and in any order: the assistant closed right
// after it answered and another tab clicked at once, and long random runs of tab switches,
// panels opened and closed, pop-outs and their windows, keys and quotes. None may stop the
// program: what a callback reaches while an entity is being updated waits for that update.
#include "canvas_harness.h"

#include <kovex/app/actions/default_bindings.h>
#include <kovex/app/program/process_values.h>
#include <kovex/core/workspace/dock_operations.h>
#include <kovex/features/ai_chat/chat_panel.h>
#include <kovex/features/main_view/shell.h>
#include <kovex/kit/prim/input/input_actions.h>
#include <kovex/kit/prim/input/input_state.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace kovex::features {
namespace {

using namespace std::chrono_literals;
using core::PanelKind;
using testing::open_chat_with_terms;
using testing::Workspace;

namespace turn = core::chat_turn;

// The id under which a tab is drawn, made of its island's number and its place among that island's
// tabs: the second tab of island 4 is "island-4-tab-1". Places shift when tabs move, so the id has
// to be made from the dock as it is at the click, not kept. A tab that is in no island gets an id
// that matches none of these.
gui::ElementId tab_element(core::DockLayout const& dock, core::TabId tab)
{
    auto const island = core::dock_find_island_of_tab(dock, tab);
    if (!island)
        return gui::ElementId("no-such-tab");
    // The island's number was found in this same dock just above, so the node is read as an island
    // without a further test; get_if would give null for any other kind of node.
    auto const* found = std::get_if<core::Island>(core::dock_find_node(dock, *island));
    auto const at = std::find(found->tabs.begin(), found->tabs.end(), tab) - found->tabs.begin();
    return gui::ElementId("island-" + std::to_string(*island) + "-tab-" + std::to_string(at));
}

// A question typed into the composer and sent with Enter, and its whole answer streamed back.
void ask_and_answer(Workspace& w)
{
    auto const chat = w.view().chat;
    kit::focus_input(chat.read(w.app()).input.read(w.app()), w.window());
    w.redraw();
    w.test().type(w.window(), "How is KVXA doing?");
    w.test().press(w.window(), "enter");
    w.test().run_until_parked();
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller's own
    // checks still run afterwards.
    ASSERT_TRUE(chat.read(w.app()).turn) << "the question went out";
    auto const turn_id = chat.read(w.app()).turn ? chat.read(w.app()).turn->turn_id : 0;
    // The answer arrives in the order of a real stream: the ids, the text in two pieces, then the
    // end. Each event carries the id of the turn that the question has just opened, which is why
    // it is read after sending.
    for (auto event : std::vector<core::ChatTurnEvent> { turn::Meta { "c-1", "s-1" }, turn::Token { "KVXA is up " },
             turn::Token { "1.2% today." }, turn::Done { "c-1", "s-1", std::nullopt, {}, {} } })
        w.harness->deliver(net::event::ChatStreamEvent { turn_id, std::move(event) });
    w.redraw();
}

TEST(MainViewSequences, ClosingTheAnsweredAssistantAndClickingTheNewsTabAtOnceOrAFrameLaterKeepsTheProgramRunning)
{
    app::set_assistant_available(true);
    // Two timings of the same clicks: with false no redraw is asked for between closing the
    // assistant and clicking the tab, with true a whole frame is drawn first.
    for (bool const frame_between : { false, true }) {
        Workspace w;
        w.sign_in();
        open_chat_with_terms(w);
        ask_and_answer(w);
        // This is the condition under test: the panel about to close must hold the focus, or
        // closing it would take no focused element away.
        ASSERT_TRUE(w.view().chat.read(w.app()).focus_handle.contains_focused(w.window()))
            << "the composer keeps the focus after the answer";
        w.test().click(w.window(), gui::ElementId("ai-chat-close"));
        if (frame_between)
            w.redraw();
        // The dock is read again here, after the assistant has closed, so the id fits the tab's
        // present place.
        w.test().click(w.window(), tab_element(w.view().dock, { PanelKind::News, 0 }));
        w.redraw();
        EXPECT_FALSE(w.view().chat_open) << frame_between;
        EXPECT_TRUE(core::dock_tab_is_shown(w.view().dock, { PanelKind::News, 0 })) << frame_between;
        EXPECT_TRUE(w.window().focused()) << "the workspace took the focus back: " << frame_between;
    }
}

// One random step of a hand on the window.
class RandomHand {
public:
    // The seed fixes the sequence of steps, so a failing run can be repeated with it. The
    // workspace is only referred to and must outlive the hand.
    RandomHand(Workspace& w, std::uint32_t seed)
        : m_w(w)
        , m_random(seed)
    {
    }

    void step()
    {
        // Ten equal chances: tab clicks have two of them, and every other action has one,
        // including the blind click and the clock's advance by 0 to 399 ms in the default branch.
        switch (pick(10)) {
        case 0:
        case 1: click_a_tab(); break;
        case 2: toggle_chat(); break;
        case 3: click_if_shown(gui::ElementId("ai-chat-close")); break;
        case 4: pop_out_or_back(); break;
        case 5: close_a_popout_window(); break;
        case 6: quotes(); break;
        case 7: press_a_key(); break;
        case 8:
            m_w.test().click(m_w.window(), { static_cast<float>(pick(1200)), static_cast<float>(pick(800)) });
            break;
        default: m_w.test().advance_clock(std::chrono::milliseconds(pick(400))); break;
        }
        // Only about one step in three asks for a refresh, so the actions meet the window in
        // varying states of drawing. Work that a step queued is still run before the next step
        // begins.
        if (pick(3) == 0)
            m_w.window().refresh();
        m_w.test().run_until_parked();
    }

private:
    // An index from 0 to n - 1. n must not be 0: n - 1 would wrap to the largest size_t and the
    // index would run past the list. Callers with a list that may be empty test it first.
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(m_random); }

    // An element that is not on screen makes the step do nothing; that is normal in a random run,
    // not a failure.
    void click_if_shown(gui::ElementId const& id)
    {
        if (m_w.shows(id))
            m_w.test().click(m_w.window(), id);
    }

    void click_a_tab()
    {
        auto const tabs = core::dock_all_tabs(m_w.view().dock);
        if (!tabs.empty())
            click_if_shown(tab_element(m_w.view().dock, tabs[pick(tabs.size())]));
    }

    // Calls the toggle directly instead of clicking, so the assistant can be opened again after
    // its close button has shut it.
    void toggle_chat()
    {
        m_w.in_window([](MainView& view, gui::Window& window, gui::Context<MainView>& cx) {
            toggle_ai_chat_panel(view, window, cx);
        });
    }

    void pop_out_or_back()
    {
        auto const tabs = core::dock_all_tabs(m_w.view().dock);
        if (tabs.empty())
            return;
        // The island is chosen through one of its tabs, so an island with three tabs is picked
        // three times as often as one with a single tab.
        if (auto const island = core::dock_find_island_of_tab(m_w.view().dock, tabs[pick(tabs.size())]))
            click_if_shown(gui::ElementId("island-" + std::to_string(*island) + "-popout"));
    }

    void close_a_popout_window()
    {
        // The other windows are gathered first and one is closed after the loop, so the
        // application's list is not walked while it changes. The main window is left out because
        // the later steps need it.
        std::vector<gui::Window*> others;
        for (auto* window : m_w.app().windows())
            if (window != &m_w.window())
                others.push_back(window);
        if (!others.empty())
            m_w.app().request_close(*others[pick(others.size())]);
    }

    void quotes()
    {
        static constexpr std::array<char const*, 4> symbols { "KVXA", "BRKT", "SPY", "QQQ" };
        for (auto const* symbol : symbols) {
            core::Quote quote;
            quote.symbol = symbol;
            // Whole cents from 100.00 to 104.99: a pick of 250 gives 102.50, with the bid at
            // 102.49 and the ask at 102.51.
            auto const last = 100 + static_cast<double>(pick(500)) / 100;
            quote.last = last;
            quote.bid = last - 0.01;
            quote.ask = last + 0.01;
            m_w.harness->send(net::event::QuoteUpdate { std::move(quote) });
        }
    }

    void press_a_key()
    {
        static constexpr std::array<char const*, 5> keys { "tab", "shift-tab", "escape", "enter", "space" };
        m_w.test().press(m_w.window(), keys[pick(keys.size())]);
    }

    Workspace& m_w;
    std::mt19937 m_random;
};

// One test per seed, so that the three runs of 1,000 steps share the machine rather than one
// time limit.
class MainViewRandomSequences : public ::testing::TestWithParam<std::uint32_t> { };

// Getting through the thousand steps is the main check; what is expected at the end is only that
// the workspace is still active.
TEST_P(MainViewRandomSequences, ThousandsOfRandomTabSwitchesPanelsPopOutsKeysAndQuotesNeverStopTheProgram)
{
    app::set_assistant_available(true);
    std::uint32_t const seed = GetParam();
    Workspace w;
    w.sign_in();
    open_chat_with_terms(w);
    RandomHand hand(w, seed);
    for (int step = 0; step < 1000; ++step)
        hand.step();
    w.redraw();
    // The seed is printed because GoogleTest numbers the cases from 0, so the case ending in /0 is
    // the one with seed 1.
    EXPECT_TRUE(w.view().workspace_active) << "seed " << seed;
}

INSTANTIATE_TEST_SUITE_P(Seeds, MainViewRandomSequences, ::testing::Values(1u, 2u, 3u));

} // namespace
} // namespace kovex::features
