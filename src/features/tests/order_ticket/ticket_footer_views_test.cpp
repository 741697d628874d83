// The ticket's footer drawn in a headless window: the main button's faces, the press that places
// at once, the key hints and the keyboard alone reviewing and placing.
#include "ticket_panel_harness.h"

#include "../shared/drawn_text.h"
#include "../shared/field_entry.h"

#include <kovex/features/order_ticket/linked_orders.h>
#include <kovex/features/order_ticket/ticket_actions.h>
#include <kovex/features/order_ticket/ticket_exits.h>
#include <kovex/features/order_ticket/ticket_labels.h>
#include <kovex/features/order_ticket/ticket_staging.h>
#include <kovex/features/order_ticket/ticket_validation.h>
#include <kovex/features/order_ticket/ticket_view_texts.h>
#include <kovex/features/order_ticket/ticket_views.h>
#include <kovex/features/shared/order_labels.h>
#include <kovex/features/shared/typing_filter.h>

#include <kovex/app/actions/order_ticket_bindings.h>
#include <kovex/kit/prim/input/input_actions.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <array>
#include <string>
#include <vector>

namespace kovex::features::order_ticket {
namespace {

using testing::PanelHarness;
using testing::position;

// Each text is checked twice, through footer_face and as drawn, so the wording and the drawing
// can't drift apart unnoticed. The harness opens on a buy of 100 AAPL at 12.50, which the first
// label depends on.
TEST(TicketFooter, NamesTheOrderItWillReviewAndTheBusyStates)
{
    PanelHarness h;
    EXPECT_EQ(footer_face(h.read(), h.app()).text, "Review \u00b7 Buy 100 AAPL @ 12.50 Lmt Day");
    EXPECT_TRUE(h.drew("Review \u00b7 Buy 100 AAPL @ 12.50 Lmt Day"));
    EXPECT_TRUE(h.shows("oet-submit"));

    // Otoco is set through set_order_class to get two child rows. The class is then overwritten in
    // the field itself, so no second call can rebuild the rows, and the "+ 2" of the label counts
    // those two.
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
        set_order_class(t, core::LinkKind::Otoco, w, cx);
        t.order_class = core::LinkKind::Oto; // two children under an OTO label, as the label reads them
    });
    ASSERT_EQ(h.read().linked_children.size(), 2u);
    EXPECT_EQ(footer_face(h.read(), h.app()).text, "Review \u00b7 OTO \u00b7 Buy 100 AAPL @ 12.50 Lmt Day + 2");

    struct Case {
        TicketStage stage;
        bool update;
        char const* text;
    };
    // The first two cases share the Sending stage and differ only in the target: an Update reads
    // "Updating", a New order "Placing".
    for (auto const& [stage, update, text] : std::array<Case, 4> { {
             { stage::Sending {}, true, "Updating\u2026" },
             { stage::Sending {}, false, "Placing\u2026" },
             { stage::PreviewRequested {}, false, "Previewing\u2026" },
             { stage::CancellingExits {}, false, "Cancelling old exits\u2026" },
         } }) {
        // One harness serves all the cases, so each sets class, target and stage afresh. The stage
        // is written directly, which shows a busy face without a command or an answer.
        h.act([&](OrderTicket& t, gui::Window&, auto&) {
            t.order_class = core::LinkKind::Single;
            t.target = update ? TicketTarget(target::Update {}) : TicketTarget(target::New {});
            t.stage = stage;
        });
        h.redraw();
        auto const face = footer_face(h.read(), h.app());
        EXPECT_EQ(face, (FooterFace { "oet-busy", text, false, false })) << text;
        EXPECT_TRUE(h.shows("oet-busy")) << text;
        EXPECT_FALSE(h.shows("oet-submit")) << text;
        h.t.click(*h.window, gui::ElementId("oet-busy"));
        // Only the index of the stage's variant is compared, so this shows that the click moved to
        // no other stage, not that the stage's contents are unchanged.
        EXPECT_EQ(h.read().stage.index(), stage.index()) << "a busy face takes no press: " << text;
    }
}

// The setting alone does not decide. With it on, 3000 at 12.50 still reads "Review", while 100 at
// 12.50, which is 1,250, reads "Place".
TEST(TicketFooter, APressPlacesDirectlyExactlyWhenTheFooterSaysPlace)
{
    PanelHarness h;
    // The click below is expected to switch the setting on, so the test first makes sure that it
    // starts off.
    ASSERT_FALSE(h.read().skip_preview);
    h.t.click(*h.window, gui::ElementId("oet-skip-preview"));
    EXPECT_TRUE(h.read().skip_preview);
    EXPECT_TRUE(storage::prefs_order_defaults(*h.prefs).skip_preview) << "the setting is stored";
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
        stage_order(t, { .symbol = "AAPL", .price = 12.5, .quantity = 3000 }, w, cx);
    });
    h.redraw();
    EXPECT_TRUE(h.drew("Review \u00b7 Buy 3000 AAPL @ 12.50 Lmt Day")) << "37,500 is above the review amount";
    EXPECT_FALSE(h.read().skips_review);

    h.type_into(h.read().quantity_input, "100");
    // The redraw has to come before the press, because skips_review is decided while drawing.
    // Without it the ticket would still hold the decision made for 3000 shares.
    h.redraw();
    EXPECT_TRUE(h.drew("Place \u00b7 Buy 100 AAPL @ 12.50 Lmt Day"));
    EXPECT_TRUE(h.read().skips_review) << "the drawing keeps its decision for the press";
    // Empties the queue, so that the single command counted below can only come from the press.
    h.take_sent();
    h.t.click(*h.window, gui::ElementId("oet-submit"));
    auto const sent = h.take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(net::command_name(sent.front()), "PlaceOrder");
}

// A press on the main button takes the focus off the field whose key hints were shown: the
// button stays where it was pressed, so that the release on it is its click.
TEST(TicketFooter, ThePressThatEndsAFieldsKeyHintsLeavesTheButtonUnderThePointer)
{
    PanelHarness h;
    kit::input_focus_handle(h.read().quantity_input.read(h.app())).focus(*h.window);
    h.redraw();
    ASSERT_TRUE(h.shows("oet-key-hints"));
    auto const before = h.t.bounds(*h.window, "oet-submit");
    ASSERT_TRUE(before);
    // The centre is worked out from the bounds before the press and used for both press and
    // release. If the layout shifted in between, the release would no longer be where the button
    // was pressed.
    gui::Point<gui::Pixels> const middle { before->origin.x + before->size.width / 2,
        before->origin.y + before->size.height / 2 };
    // Press and release are sent apart, with a frame drawn between them, because a layout change
    // caused by the lost focus shows only once the window is drawn again.
    h.t.mouse_down(*h.window, middle);
    h.redraw();
    EXPECT_EQ(h.t.bounds(*h.window, "oet-submit"), before) << "the button moved under the pointer";
    h.t.mouse_up(*h.window, middle);
    h.redraw();
    EXPECT_TRUE(std::holds_alternative<stage::PreviewRequested>(h.read().stage))
        << "the release on the button asks for the review's preview";
}

TEST(TicketKeyHints, AChildsPriceOffersTheBidAndAsk)
{
    PanelHarness h;
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { set_order_class(t, core::LinkKind::Oto, w, cx); });
    h.redraw();
    auto const child = h.read().linked_children.front();
    kit::input_focus_handle(child.quantity_input.read(h.app())).focus(*h.window);
    h.redraw();
    // The hints are shown for the child's quantity too, so the missing "Ask/Bid" below means that
    // this one hint is left out, not that the whole row is absent.
    EXPECT_TRUE(h.shows("oet-key-hints"));
    EXPECT_FALSE(h.drew("Ask/Bid")) << "not on a child's quantity";
    kit::input_focus_handle(child.price_input.read(h.app())).focus(*h.window);
    h.redraw();
    EXPECT_TRUE(h.drew("Ask/Bid"));
    EXPECT_TRUE(h.drew("Review"));
}

TEST(TicketKeys, TheKeyboardAloneReviewsGoesBackAndPlacesOnce)
{
    PanelHarness h;
    // Both sets of bindings are registered before the first key press, since the test drives the
    // text fields as well as the ticket's focus by keys.
    kit::bind_text_input_keys(h.app());
    h.app().bind_keys(app::order_ticket_focus_bindings());
    auto& window = *h.window;
    auto const submit_focused = [&] { return h.read().submit_focus.is_focused(window); };
    kit::focus_input(h.read().quantity_input.read(h.app()), window);
    h.redraw();
    h.t.press(window, "tab tab");
    ASSERT_TRUE(submit_focused()) << "quantity, price, then the Review control";

    // Enter on the focused control reviews once its release delivers the click.
    h.t.press(window, "enter");
    auto sent = h.take_sent();
    ASSERT_EQ(sent.size(), 1u);
    // The id comes from the command just sent, so the answer belongs to this request. std::get
    // also throws if the command is anything but a preview.
    auto const preview_id = std::get<net::command::PreviewOrder>(sent[0]).request_id;
    h.answer(net::event::OrderPreviewResult { preview_id, {} });
    h.redraw();
    ASSERT_TRUE(std::holds_alternative<stage::Preview>(h.read().stage));
    EXPECT_TRUE(h.read().focus_handle.is_focused(window)) << "the review takes the focus, so its keys reach it";

    h.t.press(window, "escape");
    EXPECT_TRUE(stage_is_editable(h.read().stage)) << "Escape goes back from the review";
    h.redraw();
    ASSERT_TRUE(submit_focused()) << "back on the form, on the Review control";

    // Space on the control reviews again, and after the review's pause Enter on it places.
    h.t.press(window, "space");
    sent = h.take_sent();
    ASSERT_EQ(sent.size(), 1u);
    h.answer(net::event::OrderPreviewResult { std::get<net::command::PreviewOrder>(sent[0]).request_id, {} });
    h.redraw();
    // The review's pause passes on the test clock, without real waiting. The 300 ms must cover the
    // whole pause, so a longer pause needs a larger step here.
    h.t.advance_clock(std::chrono::milliseconds(300));
    h.t.press(window, "tab");
    ASSERT_TRUE(submit_focused());
    h.t.press(window, "enter");
    sent = h.take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<net::command::PlaceOrder>(sent[0]));
    // The order has had no answer yet, so this Enter arrives while the placing is still open and
    // must send nothing more.
    h.t.press(window, "enter");
    EXPECT_TRUE(h.take_sent().empty()) << "placed once";
}

} // namespace
} // namespace kovex::features::order_ticket
