// Watchlist edits over the real stores and the fake network queues: each edit sends the whole
// set of lists once, refuses while a save is out, and leaves the store's lists to the server's
// answer; the symbol editor, the list-name editor, drops, copies and moves.
#include <kovex/features/watchlist/watchlist_edits.h>

#include "watchlist_harness.h"

#include <kovex/features/watchlist/watchlist_csv_flows.h>
#include <kovex/features/watchlist/watchlist_order.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace kovex::features::watchlist {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::list;
using testing::WatchlistHarness;

using Edit = std::function<void(WatchlistView&, gui::Window&, gui::Context<WatchlistView>&)>;

// The field's text replaced, then Enter pressed in it.
void enter_text(WatchlistHarness& w, gui::Entity<kit::InputState> const& field, std::string const& text)
{
    // Text and Enter go in within one update, so the handler finds the new text when it hears the
    // event. Running until parked lets it finish before the caller checks anything.
    field.update(w.app(), [&](kit::InputState& input, gui::Context<kit::InputState>& icx) {
        kit::set_input_text(input, text);
        icx.emit(kit::InputEvent { kit::input_event::PressEnter {} });
    });
    w.harness.test.run_until_parked();
}

// Types the text into the symbol field of the editor opened on `row` and presses Enter.
void type_symbol(WatchlistHarness& w, std::optional<std::string> row, std::string const& text)
{
    // With no row the editor adds a symbol; with a row it retypes that one. The text is entered
    // after opening, as a user would do it.
    w.update([&](WatchlistView& view, gui::Context<WatchlistView>& cx) {
        begin_symbol_edit(view, row, w.harness.window, cx);
    });
    enter_text(w, w.read().symbol_input, text);
}

// The same steps for the list-name editor. The mode decides whether Enter makes a new list or
// renames the selected one.
void type_name(WatchlistHarness& w, NameEditorMode mode, std::string const& text)
{
    w.update([&](WatchlistView& view, gui::Context<WatchlistView>& cx) {
        open_watchlist_name_editor(view, mode, w.harness.window, cx);
    });
    enter_text(w, w.read().name_input, text);
}

// Hands the edit the harness's window as well, which the editors need for their focus.
void edit(WatchlistHarness& w, Edit const& fn)
{
    w.update([&](WatchlistView& view, gui::Context<WatchlistView>& cx) { fn(view, w.harness.window, cx); });
}

// The lists of the one SaveWatchlists sent since the last look.
std::vector<core::Watchlist> saved_lists(WatchlistHarness& w)
{
    // Looking empties the queue, so a second call sees only later commands.
    auto commands = w.commands();
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value. On
    // a wrong count or kind of command the empty result keeps std::get from throwing.
    EXPECT_EQ(commands.size(), 1u);
    if (commands.size() != 1 || !std::holds_alternative<net::command::SaveWatchlists>(commands.front()))
        return {};
    return std::get<net::command::SaveWatchlists>(commands.front()).watchlists;
}

// The usual starting point: Default, with id 1, is the selected list, and Tech, with id 2, is the
// target for copies, moves and deletes.
struct TwoLists : WatchlistHarness {
    TwoLists() { lists({ list(1, "Default", { "MSFT", "SPY" }), list(2, "Tech", { "NVDA" }) }); }
};

TEST(WatchlistEdits, ATypedSymbolIsTrimmedUpperCasedAndSavedWithEveryList)
{
    TwoLists w;
    // Default is the selected list, so AAPL goes to its end. Tech is sent along unchanged because
    // a save carries the whole set of lists.
    type_symbol(w, std::nullopt, "  aapl ");
    EXPECT_THAT(
        saved_lists(w), ElementsAre(list(1, "Default", { "MSFT", "SPY", "AAPL" }), list(2, "Tech", { "NVDA" })));
    EXPECT_TRUE(w.store().busy);
    EXPECT_EQ(w.store().pending, "AAPL");
    EXPECT_THAT(w.store().lists.front().symbols, ElementsAre("MSFT", "SPY")) << "the store waits for the server";
    // The selection does not wait for the server, although the store's list has no such row yet.
    EXPECT_EQ(w.read().selected_symbol, "AAPL");
    EXPECT_THAT(w.events, ElementsAre(WatchlistEvent { WatchlistSymbolChosen { "AAPL" } }));
}

TEST(WatchlistEdits, ASymbolAlreadyListedIsNamedAndSelectedInsteadOfSaved)
{
    TwoLists w;
    type_symbol(w, std::nullopt, "spy");
    EXPECT_THAT(w.commands(), IsEmpty());
    EXPECT_EQ(w.notice(), "SPY is already on Default");
    EXPECT_EQ(w.read().selected_symbol, "SPY");

    // An option's long symbol is shown to the user in its display form, so the notice must use
    // that form and not the raw text.
    WatchlistHarness options;
    options.lists({ list(1, "Default", { "AAPL240315C00150000" }) });
    type_symbol(options, std::nullopt, "aapl240315c00150000");
    EXPECT_EQ(options.notice(), core::display_symbol("AAPL240315C00150000") + " is already on Default");
}

TEST(WatchlistEdits, RetypingKeepsTheRowsPlaceAndTheSameTextChangesNothing)
{
    TwoLists w;
    // After upper-casing, the text equals the row's own symbol. That counts as no change, and not
    // as a symbol that is already listed.
    type_symbol(w, "MSFT", "msft");
    EXPECT_THAT(w.commands(), IsEmpty());
    EXPECT_EQ(w.notice(), std::nullopt);

    // QQQ takes index 0, where MSFT stood, and is not added at the end.
    type_symbol(w, "MSFT", "qqq");
    EXPECT_THAT(saved_lists(w), ElementsAre(list(1, "Default", { "QQQ", "SPY" }), list(2, "Tech", { "NVDA" })));
    EXPECT_EQ(w.store().pending, "QQQ");

    WatchlistHarness empty_enter;
    empty_enter.lists({ list(1, "Default", { "MSFT" }) });
    // Enter on blank text only closes the editor: no command and no complaint.
    type_symbol(empty_enter, std::nullopt, "   ");
    EXPECT_THAT(empty_enter.commands(), IsEmpty());
    EXPECT_EQ(empty_enter.notice(), std::nullopt);
    EXPECT_TRUE(is_symbol_edit_closed(empty_enter.read().symbol_edit));
}

TEST(WatchlistEdits, RemovingTheRetypedRowClosesItsEditor)
{
    TwoLists w;
    edit(w, [](WatchlistView& view, gui::Window& window, gui::Context<WatchlistView>& cx) {
        begin_symbol_edit(view, "SPY", window, cx);
    });
    EXPECT_EQ(w.read().symbol_edit, SymbolEdit { symbol_edit::Replace { "SPY" } });
    // Lists from the server arrive without SPY while its row is being retyped. The editor has no
    // row left to replace, so it must close.
    w.lists({ list(1, "Default", { "MSFT" }), list(2, "Tech", { "NVDA" }) });
    EXPECT_TRUE(is_symbol_edit_closed(w.read().symbol_edit));
}

// The field's blur as the input state reports it, heard before any frame is drawn (a frame
// that does not draw the field would drop its focus).
TEST(WatchlistEdits, LosingFocusClosesTheSymbolEditorWithoutTakingTheFocusFromAnotherWidget)
{
    TwoLists w;
    auto& window = w.harness.window;
    // Moves the focus before it reports the blur, because the view decides by where the focus is
    // when it hears the event. The ASSERT makes sure the editor was open, or the later check for a
    // closed one would prove nothing.
    auto blur_field = [&](std::function<void()> move_focus) {
        w.update([&](WatchlistView& view, gui::Context<WatchlistView>& cx) {
            begin_symbol_edit(view, std::nullopt, window, cx);
        });
        ASSERT_FALSE(is_symbol_edit_closed(w.read().symbol_edit));
        move_focus();
        w.read().symbol_input.update(w.app(), [](kit::InputState&, gui::Context<kit::InputState>& icx) {
            icx.emit(kit::InputEvent { kit::input_event::Blur {} });
        });
    };
    gui::FocusHandle elsewhere;
    // Another element holds the focus by the time the blur is heard, so the view must leave it
    // there.
    blur_field([&] { window.focus(elsewhere); });
    EXPECT_TRUE(is_symbol_edit_closed(w.read().symbol_edit));
    EXPECT_EQ(window.focused(), elsewhere.id());

    // Here nothing holds the focus. The view takes it for itself, so the keyboard still has a
    // target.
    blur_field([&] { window.blur(); });
    EXPECT_TRUE(is_symbol_edit_closed(w.read().symbol_edit));
    EXPECT_EQ(window.focused(), w.read().focus_handle.id()) << "the focus went nowhere: the widget takes it";
    EXPECT_THAT(w.commands(), IsEmpty());
}

// Every edit that sends lists, as the widget's menus and keys call it.
struct NamedEdit {
    // Printed with a failure, to tell which edit of the loop it was.
    char const* name;
    Edit run;
};

// Each entry is a real change on the lists of TwoLists, before and after AAPL is added: SPY is on
// Default and not on Tech. An edit that changed nothing would send nothing and fail the count
// after the answer.
std::vector<NamedEdit> every_edit()
{
    return {
        { "add", [](auto& v, auto&, auto& cx) { add_watchlist_symbol(v, "IBM", cx); } },
        { "remove", [](auto& v, auto&, auto& cx) { remove_watchlist_symbol(v, "SPY", cx); } },
        { "move", [](auto& v, auto&, auto& cx) { move_watchlist_symbol(v, 0, 1, cx); } },
        { "copy", [](auto& v, auto&, auto& cx) { send_symbol_to_list(v, "SPY", 2, false, cx); } },
        { "move to list", [](auto& v, auto&, auto& cx) { send_symbol_to_list(v, "SPY", 2, true, cx); } },
        { "delete list",
            [](auto& v, auto&, auto& cx) {
                // Default is never deleted, so the entry has to select Tech first.
                select_watchlist_by_name(v, "Tech", cx);
                delete_selected_watchlist(v, cx);
            } },
        { "create",
            [](auto& v, auto& window, auto& cx) {
                open_watchlist_name_editor(v, NameEditorMode::New, window, cx);
                v.name_input.update(cx.app(), [](kit::InputState& input, gui::Context<kit::InputState>&) {
                    kit::set_input_text(input, "Energy");
                });
                // Commits directly instead of through Enter, so the call runs within the same
                // update as the opening and the typing.
                commit_watchlist_name(v, cx);
            } },
        { "rename",
            [](auto& v, auto& window, auto& cx) {
                open_watchlist_name_editor(v, NameEditorMode::Rename, window, cx);
                v.name_input.update(cx.app(),
                    [](kit::InputState& input, gui::Context<kit::InputState>&) { kit::set_input_text(input, "Main"); });
                commit_watchlist_name(v, cx);
            } },
        { "import",
            [](auto& v, auto&, auto& cx) {
                // Enters the import at its last step with the file's text already read, so no
                // dialog or background work is needed.
                finish_watchlist_import(v, "more.csv", false, Result<std::string>("Symbol\nIBM\n"), cx);
            } },
    };
}

TEST(WatchlistEdits, EveryEditSendsOnceAndIsRefusedWhileASaveIsOut)
{
    // Fresh stores for each edit, so the outcome of one cannot carry over to the next.
    for (auto const& second : every_edit()) {
        TwoLists w;
        type_symbol(w, std::nullopt, "aapl");
        // Also empties the queue, so the check after the refused edit sees only that edit.
        ASSERT_EQ(saved_lists(w).size(), 2u) << second.name;
        // The account socket's push of the saved lists comes before the save's own answer.
        w.lists({ list(1, "Default", { "MSFT", "SPY", "AAPL" }), list(2, "Tech", { "NVDA" }) });
        // The arrival of the lists does not end the save; only its own answer does. An edit let
        // through at this point would overlap the one still out.
        ASSERT_TRUE(w.store().busy) << second.name;

        edit(w, second.run);
        EXPECT_THAT(w.command_names(), IsEmpty()) << second.name << " went out during the save";
        EXPECT_EQ(w.notice(), still_saving_message) << second.name;

        w.saved();
        ASSERT_FALSE(w.store().busy);
        // The same edit again, to show that the refusal left nothing behind that blocks it.
        edit(w, second.run);
        auto const sent = w.command_names();
        EXPECT_EQ(sent.size(), 1u) << second.name << " after the answer";
        // Of these edits only deleting a list has a command of its own; the others send the whole
        // set of lists.
        if (!sent.empty() && sent.front() == "SaveWatchlists")
            continue;
        EXPECT_THAT(sent, ElementsAre("DeleteWatchlist")) << second.name;
    }
}

TEST(WatchlistEdits, EditsAfterTheAnswerKeepThePreviousEdit)
{
    TwoLists w;
    type_symbol(w, std::nullopt, "aapl");
    w.commands();
    w.lists({ list(1, "Default", { "MSFT", "SPY", "AAPL" }), list(2, "Tech", { "NVDA" }) });
    w.saved();
    // The second save is built from the store's lists, which hold AAPL once the server has sent
    // them. Built from older lists, it would take AAPL off again.
    type_symbol(w, std::nullopt, "ibm");
    EXPECT_THAT(
        saved_lists(w), ElementsAre(list(1, "Default", { "MSFT", "SPY", "AAPL", "IBM" }), list(2, "Tech", { "NVDA" })));
}

TEST(WatchlistEdits, AFailedSaveLeavesTheListsAndTellsTheUser)
{
    TwoLists w;
    type_symbol(w, std::nullopt, "aapl");
    w.commands();
    // The failure ends the save as an answer does: busy is cleared and the lists stay as they
    // were, which is why the same edit can go out again below.
    w.harness.deliver(net::event::WatchlistUpdateFailed { "HTTP 500: sandbox fault" });
    EXPECT_THAT(w.store().lists, ElementsAre(list(1, "Default", { "MSFT", "SPY" }), list(2, "Tech", { "NVDA" })));
    EXPECT_FALSE(w.store().busy);
    EXPECT_EQ(w.store().error, "HTTP 500: sandbox fault");
    EXPECT_THAT(w.harness.notification_texts(), ElementsAre("Watchlist update failed: HTTP 500: sandbox fault"));

    type_symbol(w, std::nullopt, "aapl");
    EXPECT_THAT(saved_lists(w).front().symbols, ElementsAre("MSFT", "SPY", "AAPL")) << "the edit can be made again";
}

TEST(WatchlistEdits, TheDefaultListIsNeverDeleted)
{
    TwoLists w;
    // Default is selected from the start, so this asks for its deletion. Nothing is sent, and the
    // store must not be left busy waiting for an answer.
    edit(w, [](auto& v, auto&, auto& cx) { delete_selected_watchlist(v, cx); });
    EXPECT_THAT(w.commands(), IsEmpty());
    EXPECT_FALSE(w.store().busy);

    edit(w, [](auto& v, auto&, auto& cx) {
        select_watchlist_by_name(v, "Tech", cx);
        delete_selected_watchlist(v, cx);
    });
    auto const commands = w.commands();
    ASSERT_EQ(commands.size(), 1u);
    // The command names the list by its id, not by its name.
    EXPECT_EQ(std::get<net::command::DeleteWatchlist>(commands.front()).id, 2);
    EXPECT_EQ(w.store().lists.size(), 2u) << "the list goes when the server's lists come";
}

TEST(WatchlistEdits, CopyingToAListThatHoldsTheSymbolDoesNothingAndMovingStillRemovesIt)
{
    WatchlistHarness w;
    w.lists({ list(1, "Default", { "SPY", "NVDA" }), list(2, "Tech", { "NVDA" }), list(3, "Index", {}) });
    // Tech already holds NVDA, so the copy changes nothing, and neither a command nor a notice
    // follows.
    edit(w, [](auto& v, auto&, auto& cx) { send_symbol_to_list(v, "NVDA", 2, false, cx); });
    EXPECT_THAT(w.commands(), IsEmpty());
    EXPECT_EQ(w.notice(), std::nullopt);

    edit(w, [](auto& v, auto&, auto& cx) {
        set_selected_symbol(v, "NVDA", cx);
        // Moving takes NVDA off Default, while Tech keeps its single NVDA and does not get a
        // second one. The selection is cleared because the row has left the shown list.
        send_symbol_to_list(v, "NVDA", 2, true, cx);
    });
    EXPECT_THAT(
        saved_lists(w), ElementsAre(list(1, "Default", { "SPY" }), list(2, "Tech", { "NVDA" }), list(3, "Index", {})));
    EXPECT_EQ(w.notice(), "Moved NVDA to Tech");
    EXPECT_EQ(w.read().selected_symbol, std::nullopt);

    // Only the answer comes, without new lists, so the store still has NVDA on Default. That is
    // why the next save shows it there again.
    w.saved();
    edit(w, [](auto& v, auto&, auto& cx) { send_symbol_to_list(v, "SPY", 3, false, cx); });
    EXPECT_THAT(saved_lists(w),
        ElementsAre(list(1, "Default", { "SPY", "NVDA" }), list(2, "Tech", { "NVDA" }), list(3, "Index", { "SPY" })));
    EXPECT_EQ(w.notice(), "Copied SPY to Index");
}

TEST(WatchlistEdits, RemovingAndReorderingSaveTheChangedList)
{
    TwoLists w;
    edit(w, [](auto& v, auto&, auto& cx) {
        set_selected_symbol(v, "SPY", cx);
        remove_watchlist_symbol(v, "SPY", cx);
    });
    EXPECT_THAT(saved_lists(w).front().symbols, ElementsAre("MSFT"));
    EXPECT_EQ(w.read().selected_symbol, std::nullopt);
    // A removal marks the symbol as pending just as an addition does.
    EXPECT_EQ(w.store().pending, "SPY");
    w.saved();

    // The removal never reached the store's lists, so the order is still MSFT, SPY, and moving
    // index 1 to 0 swaps them. A reorder concerns no single symbol and leaves pending empty.
    edit(w, [](auto& v, auto&, auto& cx) { move_watchlist_symbol(v, 1, 0, cx); });
    EXPECT_THAT(saved_lists(w).front().symbols, ElementsAre("SPY", "MSFT"));
    EXPECT_EQ(w.store().pending, std::nullopt);
    w.saved();

    // A row dropped on its own place is no change and sends nothing.
    edit(w, [](auto& v, auto&, auto& cx) { move_watchlist_symbol(v, 1, 1, cx); });
    EXPECT_THAT(w.commands(), IsEmpty());
}

TEST(WatchlistNameEditor, NamesAreCheckedExactlyAndANewListIsSelectedOnArrival)
{
    TwoLists w;
    type_name(w, NameEditorMode::New, "  ");
    EXPECT_EQ(w.read().name_error, empty_name_message);
    EXPECT_EQ(w.read().name_editor, NameEditorMode::New);

    // The name is compared exactly, so "Tech" is taken, while " tech " below is trimmed and
    // accepted as a different name. Column sets differ here: they ignore case.
    type_name(w, NameEditorMode::New, "Tech");
    EXPECT_EQ(w.read().name_error, name_taken_message);
    EXPECT_THAT(w.commands(), IsEmpty());

    type_name(w, NameEditorMode::New, " tech ");
    EXPECT_THAT(saved_lists(w),
        ElementsAre(list(1, "Default", { "MSFT", "SPY" }), list(2, "Tech", { "NVDA" }),
            core::Watchlist { std::nullopt, "tech", {} }));
    EXPECT_EQ(w.read().name_editor, NameEditorMode::Closed);
    EXPECT_EQ(w.store().select_name, "tech");

    // The list now has an id, so the name remembered in select_name can be turned into a
    // selection.
    w.lists({ list(1, "Default", { "MSFT", "SPY" }), list(2, "Tech", { "NVDA" }), list(3, "tech") });
    w.saved();
    EXPECT_EQ(w.store().selected, 3);
}

TEST(WatchlistNameEditor, RenamingToItsOwnNameSendsNothing)
{
    TwoLists w;
    // The list's own name does not count as taken: the editor closes as if the rename were done.
    type_name(w, NameEditorMode::Rename, "Default");
    EXPECT_THAT(w.commands(), IsEmpty());
    EXPECT_EQ(w.read().name_editor, NameEditorMode::Closed);

    type_name(w, NameEditorMode::Rename, "Main");
    EXPECT_THAT(saved_lists(w), ElementsAre(list(1, "Main", { "MSFT", "SPY" }), list(2, "Tech", { "NVDA" })));
}

TEST(WatchlistDrops, ADropSelectsAListedSymbolOrAddsIt)
{
    TwoLists w;
    // The result is the message for a refused drop, or nothing when the drop was taken.
    auto drop = [&](std::string text) {
        return w.update(
            [&](WatchlistView& view, gui::Context<WatchlistView>& cx) { return drop_on_watchlist(view, text, cx); });
    };
    // The space inside the text is removed too, not only those around it, so " s py " finds SPY.
    EXPECT_EQ(drop(" s py "), std::nullopt);
    EXPECT_EQ(w.read().selected_symbol, "SPY") << "listed with other spacing and case";
    EXPECT_THAT(w.commands(), IsEmpty());

    EXPECT_EQ(drop("ibm"), std::nullopt);
    EXPECT_THAT(saved_lists(w).front().symbols, ElementsAre("MSFT", "SPY", "IBM"));
    EXPECT_EQ(w.read().selected_symbol, "IBM");
    // The save of IBM is still out. The refusal comes back as the drop's result, for the caller to
    // show.
    EXPECT_EQ(drop("qqq"), std::string(still_saving_message));

    WatchlistHarness none;
    EXPECT_EQ(none.update([](WatchlistView& view, gui::Context<WatchlistView>& cx) {
        return drop_on_watchlist(view, "AAPL240315C00150000", cx);
    }),
        std::string(drop_without_list_message));
}

TEST(WatchlistLists, SwitchingByNameSkipsUnsavedListsAndClosesTheEditors)
{
    WatchlistHarness w;
    // The list without an id stands between two saved ones, as a list does that the server has not
    // answered yet.
    w.lists(
        { list(1, "Default", { "SPY" }), core::Watchlist { std::nullopt, "New", {} }, list(4, "Tech", { "NVDA" }) });
    edit(w, [](auto& v, auto& window, auto& cx) {
        set_selected_symbol(v, "SPY", cx);
        begin_symbol_edit(v, std::nullopt, window, cx);
        select_watchlist_by_name(v, "New", cx);
    });
    EXPECT_EQ(w.store().selected, 1) << "a list without an id cannot be selected";
    // Switching lists drops the selected symbol and closes the editor, since both belonged to the
    // list just left.
    edit(w, [](auto& v, auto&, auto& cx) { select_watchlist_by_name(v, "Tech", cx); });
    EXPECT_EQ(w.store().selected, 4);
    EXPECT_EQ(w.read().selected_symbol, std::nullopt);
    EXPECT_TRUE(is_symbol_edit_closed(w.read().symbol_edit));
}

TEST(WatchlistLists, ThePickerAndTheRowMenuOfferTheSavedLists)
{
    std::vector<core::Watchlist> const lists { list(1, "Default", { "SPY" }),
        core::Watchlist { std::nullopt, "Unsaved", { "SPY" } }, list(2, "Tech", { "NVDA" }),
        list(3, "Index", { "SPY" }) };
    // The picker offers all four lists, the unsaved one as well; the mark goes by id, so 2 marks
    // Tech.
    EXPECT_THAT(watchlist_choices(lists, 2),
        ElementsAre(WatchlistChoice { "Default", false }, WatchlistChoice { "Unsaved", false },
            WatchlistChoice { "Tech", true }, WatchlistChoice { "Index", false }));
    // The row menu leaves out the current list, id 1, and the one without an id, which cannot be a
    // target. The last value tells whether that list already holds SPY: Index does, Tech does not.
    EXPECT_THAT(other_watchlists(lists, 1, "SPY"),
        ElementsAre(OtherWatchlist { "Tech", 2, false }, OtherWatchlist { "Index", 3, true }));
}

} // namespace
} // namespace kovex::features::watchlist
