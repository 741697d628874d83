// Notifications in a rooted window through the headless harness.
#include "kit_harness.h"
#include "layer_probes.h"

#include <kovex/kit/prim/notification.h>
#include <kovex/kit/tokens/tokens.h>

#include <kovex/testing/captured_log.h>

#include <gmock/gmock.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace kovex::kit {
namespace {

using namespace std::chrono_literals;
using testing::open_rooted_window;

TEST(Notifications, APushedNotificationIsDrawnAndLeavesAboutFiveSecondsLater)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    testing::load_fonts_and_icons(t);
    auto& window = open_rooted_window(t, { 1000, 700 });
    push_notification(window, success_notification("Order placed"), t.app());
    t.run_until_parked();
    ASSERT_TRUE(t.element(window, "notification"));
    t.advance_clock(5s);
    t.advance_clock(100ms);
    EXPECT_TRUE(t.element(window, "notification")) << "still leaving";
    t.advance_clock(60ms);
    EXPECT_FALSE(t.element(window, "notification"));

    // A window narrower than the card (the order ticket's own) keeps it inside, margins kept.
    auto& narrow = open_rooted_window(t, { 340, 640 });
    push_notification(narrow, warning_notification("Too many legs (max 4)"), t.app());
    t.run_until_parked();
    t.advance_clock(300ms);
    // The card would be 392 px wide with room enough (28 rem of 14 px). In 340 px it has to shrink
    // to 340 − 2 × 16 = 308 px rather than run over the left edge.
    auto const card = t.bounds(narrow, "notification");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->left(), 16);
    EXPECT_EQ(card->right(), 340 - 16);
}

TEST(NotificationCard, LooksAsKeptInALightAndADarkPreset)
{
    testing::expect_light_and_dark_snapshots(
        "notification-card", { 460, 160 }, [](gui::TestApp& t, gui::Window& window) {
            auto notification = warning_notification("Market data is delayed by 15 minutes.");
            notification.title = "Connection trouble";
            push_notification(window, std::move(notification), t.app());
            t.run_until_parked();
            // Past the 250 ms entry, so that the picture shows the card at rest and not in
            // mid-slide.
            t.advance_clock(300ms);
        });
}

// The number after "notification-" in a record's id.
std::uint64_t id_number(Notification const& notification)
{
    auto const& name = notification.id.name.value();
    EXPECT_TRUE(name.starts_with("notification-")) << name;
    return std::stoull(name.substr(std::string("notification-").size()));
}

TEST(NotificationRecords, EachRecordTakesTheNextNumberAndTheDefaults)
{
    struct Case {
        Notification (*make)(std::string);
        NotificationKind kind;
    };
    // The counter is shared by the whole process and other tests may have moved it, so this test
    // compares each number with the one before it instead of with a fixed value.
    auto previous = new_notification();
    EXPECT_EQ(previous.id.tag, default_notification_tag);
    EXPECT_FALSE(previous.kind);
    EXPECT_FALSE(previous.message || previous.title || previous.action || previous.on_dismissed);
    EXPECT_TRUE(previous.autohide);
    EXPECT_FALSE(previous.closing);
    for (auto const& [make, kind] :
        { Case { info_notification, NotificationKind::Info }, Case { success_notification, NotificationKind::Success },
            Case { warning_notification, NotificationKind::Warning },
            Case { error_notification, NotificationKind::Error } }) {
        auto const made = make("Order rejected");
        SCOPED_TRACE(*made.id.name);
        EXPECT_EQ(id_number(made), id_number(previous) + 1);
        EXPECT_EQ(made.id.tag, default_notification_tag);
        EXPECT_NE(made.id, previous.id);
        EXPECT_EQ(made.kind, kind);
        EXPECT_EQ(made.message, "Order rejected");
        EXPECT_FALSE(made.title);
        EXPECT_TRUE(made.autohide);
        // Moves the base on, so the next round expects the number after this one: four makers in a
        // row take four numbers in a row.
        previous = made;
    }
}

TEST(NotificationRecords, TheFirstRecordsOfARunAreNotificationZeroAndOne)
{
    // The counter is the process's: the check runs in a fresh run of this test alone.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // With the threadsafe style the statement runs in a newly started process, where the counter
    // has not been used. That process can report back by its exit code alone, so both names are
    // folded into one flag.
    EXPECT_EXIT(
        {
            auto const first = new_notification();
            auto const second = info_notification("Order placed");
            bool const numbered = first.id.name == "notification-0" && second.id.name == "notification-1";
            std::exit(numbered ? EXIT_SUCCESS : EXIT_FAILURE);
        },
        ::testing::ExitedWithCode(EXIT_SUCCESS), "");
}

// A rooted window with room for a column of ten cards.
gui::Window& open_tall_window(gui::TestApp& t)
{
    // Fonts and icons go in before the window opens, so that its first frame is already laid out
    // with them. The 900 by 800 size is the base of the positions checked in later tests.
    testing::load_fonts_and_icons(t);
    return open_rooted_window(t, { 900, 800 });
}

// Past a card's 250 ms entry.
void settle(gui::TestApp& t)
{
    // The queued work runs first so that the card is drawn and its entry has begun; the 300 ms
    // then count from there.
    t.run_until_parked();
    t.advance_clock(300ms);
}

// The window must have a root: value() throws when there is none. The handle refers to the live
// list, so a later read through it sees later changes.
gui::Entity<NotificationList> list_of(gui::Window& window, gui::App& app)
{
    return root_of(window, app).value().read(app).notification_list;
}

// The cards of the last drawn frame in the order they were rendered, which the tests below read
// from top to bottom: front() is the oldest card shown and back() the newest.
std::vector<gui::Bounds> drawn_cards(gui::Window const& window)
{
    std::vector<gui::Bounds> cards;
    for (auto const* card : window.rendered_all("notification"))
        cards.push_back(card->bounds);
    return cards;
}

// The user's close: the pointer over the card shows the button, which is clicked.
void click_close(gui::TestApp& t, gui::Window& window)
{
    // The move has to come first, because the button is hidden until the pointer is over the card
    // and takes no click while hidden. A card must be drawn, since its bounds are dereferenced.
    t.mouse_move(window, t.bounds(window, "notification")->center());
    t.click(window, "close");
}

// Counts the calls of a notification's on_dismissed.
std::shared_ptr<int> count_dismissals(Notification& notification)
{
    // The count is shared between the test and the callback, so it can still be read after the
    // list has let the notification go.
    auto count = std::make_shared<int>(0);
    notification.on_dismissed
        = std::make_shared<Notification::OnDismissed const>([count](gui::Window&, gui::App&) { ++*count; });
    return count;
}

// Pushes the notification and draws its first frame; the count of its on_dismissed calls.
std::shared_ptr<int> push_counted(gui::TestApp& t, gui::Window& window, Notification notification)
{
    // The callback has to be attached before the push, which moves the notification away.
    auto count = count_dismissals(notification);
    push_notification(window, std::move(notification), t.app());
    t.run_until_parked();
    return count;
}

TEST(Notifications, WithoutAutohideANotificationStaysUntilItIsClosed)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    auto& window = open_tall_window(t);
    auto notification = info_notification("Alert triggered");
    notification.autohide = false;
    auto const dismissals = push_counted(t, window, std::move(notification));
    settle(t);
    // Twelve times the 5 s after which a notification with autohide would leave.
    t.advance_clock(60s);
    ASSERT_TRUE(t.element(window, "notification"));

    click_close(t, window);
    t.advance_clock(140ms);
    EXPECT_TRUE(t.element(window, "notification")) << "leaving";
    // The callback belongs to the removal and not to the click: at 140 ms the card is on its way
    // out and nobody has been told yet.
    EXPECT_EQ(*dismissals, 0);
    t.advance_clock(20ms);
    EXPECT_FALSE(t.element(window, "notification"));
    EXPECT_EQ(*dismissals, 1);
}

// A dismissal, a second dismissal and the time-out can fall into the same 150 ms exit. Whichever
// comes first decides when the card goes, and the later ones must neither lengthen the exit nor
// tell on_dismissed again.
TEST(Notifications, ClosingTwiceOrJustBeforeTheTimeOutRemovesItOnceAndTellsOnce)
{
    testing::ThemeGuard theme;
    struct Case {
        char const* what;
        std::vector<gui::Duration> closes; // after the push
    };
    for (auto const& c : {
             // With a 150 ms exit the card goes at 1.15 s in the first case. A close at 4.9 s is
             // still leaving when the time-out comes at 5 s; one at 4.8 s is gone by 4.95 s, so
             // the time-out finds nothing; and closes at 4.95 s and 4.99 s leave both the second
             // close and the time-out inside the exit.
             Case { "closed twice", { 1s, 1050ms } },
             Case { "closed while the time-out dismisses it", { 4900ms } },
             Case { "removed just before the time-out", { 4800ms } },
             Case { "closed twice just before the time-out", { 4950ms, 4990ms } },
         }) {
        SCOPED_TRACE(c.what);
        gui::TestApp t;
        auto& window = open_tall_window(t);
        auto const dismissals = push_counted(t, window, info_notification("Order filled"));
        gui::Duration elapsed {};
        for (auto const at : c.closes) {
            // The times in the table count from the push, so the clock moves by the difference: 1
            // s, then 50 ms for the second close.
            t.advance_clock(at - elapsed);
            elapsed = at;
            ASSERT_TRUE(t.element(window, "notification"));
            click_close(t, window);
        }
        // Counted from the last close, which is later than the first, so the exit begun by the
        // first one is over as well.
        t.advance_clock(160ms);
        EXPECT_FALSE(t.element(window, "notification"));
        EXPECT_EQ(*dismissals, 1);
        // Carries the clock well past 5 s from the push, so that a time-out still waiting would
        // have fired.
        t.advance_clock(10s);
        EXPECT_EQ(*dismissals, 1) << "and never again";
        EXPECT_TRUE(list_of(window, t.app()).read(t.app()).notifications.empty());
        // The list keeps its subscriptions beside its notifications, and a removal has to clear
        // both, or they would pile up over a long session.
        EXPECT_TRUE(list_of(window, t.app()).read(t.app()).subscriptions.empty());
    }
}

TEST(Notifications, OfTwelveTheTenNewestAreDrawnAndARemovalShowsTheNewestHiddenOneAtTheTop)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    auto& app = t.app();
    auto& window = open_tall_window(t);
    // A card click runs its action: the action tells which notification the card is.
    std::vector<int> clicked;
    // Autohide is off so that no card leaves by itself while the test clicks. The number is
    // captured by value, since the action runs after the loop has ended.
    for (int i = 0; i < 12; ++i) {
        auto notification = info_notification("Order " + std::to_string(i) + " filled");
        notification.autohide = false;
        notification.action = std::make_shared<Notification::Action const>(
            [&clicked, i](gui::ClickEvent const&, gui::Window&, gui::App&) { clicked.push_back(i); });
        push_notification(window, std::move(notification), app);
    }
    settle(t);
    auto cards = drawn_cards(window);
    // Numbers 2 to 11 are drawn; 0 and 1, the oldest, wait unseen.
    ASSERT_EQ(cards.size(), 10u);
    EXPECT_EQ(list_of(window, app).read(app).notifications.size(), 12u) << "all are kept";
    // The list stands in the window's bottom-right corner, its newest card 16 px up and 16 px in.
    auto const list = *t.bounds(window, "notification-list");
    EXPECT_EQ(list.bottom(), 800);
    EXPECT_EQ(list.right(), 900);
    EXPECT_EQ(cards.back().bottom(), 800 - 16);
    EXPECT_EQ(cards.front().right(), 900 - 16);
    for (std::size_t i = 1; i < cards.size(); ++i)
        EXPECT_NEAR(cards[i].top(), cards[i - 1].bottom() + 10.5f, 1e-3) << "stacked 0.75 rem apart, oldest on top";

    // Waits out the exit of the clicked card, then the entry of the one that may have come in, so
    // that the next click meets cards at rest.
    auto click_top_card = [&] {
        t.click(window, drawn_cards(window).front().center());
        t.advance_clock(160ms);
        settle(t);
    };
    // Number 6, one of those drawn, leaves: number 1 comes in at the top.
    auto six = list_of(window, app).read(app).notifications.at(6);
    six.update(
        app, [&](Notification& state, gui::Context<Notification>& cx) { dismiss_notification(state, window, cx); });
    t.advance_clock(160ms);
    settle(t);
    EXPECT_EQ(drawn_cards(window).size(), 10u);
    click_top_card();
    click_top_card();
    click_top_card();
    // After 6 has left, the top card is 1. Its click lets in the last hidden one, 0, above the
    // rest, and when that goes too the top is 2.
    EXPECT_EQ(clicked, (std::vector<int> { 1, 0, 2 }));
    // Twelve less number 6 and the three clicked ones, with none left hidden.
    EXPECT_EQ(drawn_cards(window).size(), 8u);
}

TEST(Notifications, APushWithTheIdOfAShownOneReplacesItAtOnceAtTheBottom)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    auto& app = t.app();
    auto& window = open_tall_window(t);
    auto older = info_notification("Order pending");
    // Copied now, because the push below moves the notification away.
    auto const shared_id = older.id;
    auto const older_dismissals = count_dismissals(older);
    push_notification(window, std::move(older), app);
    push_notification(window, info_notification("Quote delayed"), app);
    settle(t);
    // With the 300 ms of settle the first two cards are 3.3 s old when the replacement is pushed.
    t.advance_clock(3s);
    ASSERT_EQ(drawn_cards(window).size(), 2u);

    auto newer = success_notification("Order filled");
    newer.id = shared_id;
    bool newer_clicked = false;
    newer.action = std::make_shared<Notification::Action const>(
        [&](gui::ClickEvent const&, gui::Window&, gui::App&) { newer_clicked = true; });
    push_notification(window, std::move(newer), app);
    t.run_until_parked();
    auto const& entries = list_of(window, app).read(app).notifications;
    ASSERT_EQ(entries.size(), 2u) << "the older one left at once, with no exit";
    // The entry with the shared id is now last, so the replacement does not take over the older
    // one's place in the list but joins it as the newest.
    EXPECT_EQ(entries.back().read(app).id, shared_id);
    EXPECT_EQ(entries.back().read(app).message, "Order filled");
    EXPECT_EQ(drawn_cards(window).size(), 2u);

    // The older one's time-out (5 s after its push) does not reach the newer one.
    t.advance_clock(2200ms);
    ASSERT_EQ(drawn_cards(window).size(), 1u) << "the other one timed out";
    t.click(window, drawn_cards(window).back().center());
    EXPECT_TRUE(newer_clicked) << "the newer one stayed, at the bottom";
    t.advance_clock(10s);
    EXPECT_EQ(*older_dismissals, 0) << "the replaced one is never told";
}

TEST(Notifications, APushToAWindowWithoutARootIsDroppedWithAWarning)
{
    testing::ThemeGuard theme;
    kovex::testing::CapturedLog log("kovex_ui_kit::prim::root");
    gui::TestApp t;
    testing::load_fonts_and_icons(t);
    // This window draws a bare element with no prim Root above it, so a push finds no list to
    // join.
    auto& plain = t.draw({ 600, 400 }, [] { return gui::AnyElement(gui::div().id("plain").size_full()); });
    push_notification(plain, info_notification("Order placed"), t.app());
    push_notification(plain, error_notification("Order rejected"), t.app());
    t.run_until_parked();
    // Two pushes give two warnings: the warning is not held back after the first time.
    EXPECT_THAT(log.warnings(),
        ::testing::ElementsAre(
            "push_notification on a window without a prim Root", "push_notification on a window without a prim Root"));
    EXPECT_FALSE(t.element(plain, "notification"));
    EXPECT_FALSE(t.element(plain, "notification-list"));
}

TEST(Notifications, EachRootedWindowShowsOnlyItsOwn)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    auto& app = t.app();
    // Both windows belong to one app, so a list kept per app instead of per root would show the
    // popout's card in both.
    auto& main = open_tall_window(t);
    auto& popout = open_tall_window(t);
    push_notification(popout, info_notification("Chart saved"), app);
    settle(t);
    EXPECT_FALSE(t.element(main, "notification"));
    EXPECT_EQ(drawn_cards(popout).size(), 1u);

    push_notification(main, info_notification("Order placed"), app);
    push_notification(main, info_notification("Order filled"), app);
    settle(t);
    click_close(t, popout);
    t.advance_clock(160ms);
    // A close in the popout leaves both of the main window's cards standing, though they were
    // pushed to the same app.
    EXPECT_EQ(drawn_cards(main).size(), 2u);
    EXPECT_TRUE(drawn_cards(popout).empty());
}

// The card.

// Where the first glyph of the card's text begins, from the card's left edge.
float text_start(gui::Window const& window, gui::Bounds card)
{
    for (auto const& primitive : window.scene().primitives) {
        auto const* run = std::get_if<gui::GlyphRun>(&primitive.kind);
        if (run && !run->positions.empty())
            return run->positions.front().x - card.left();
    }
    ADD_FAILURE() << "no text";
    return 0;
}

// Compares in RGBA with room for less than one step of an 8-bit channel, because the colours come
// from hex values and pass through HSL, which leaves small rounding differences.
bool close_enough(gui::Hsla a, gui::Hsla b)
{
    auto const x = a.to_rgba();
    auto const y = b.to_rgba();
    auto const near = [](float p, float q) { return std::abs(p - q) < 1.0f / 255; };
    return near(x.r, y.r) && near(x.g, y.g) && near(x.b, y.b) && near(x.a, y.a);
}

TEST(NotificationCard, AKindShowsItsIconInThePresetsColourAndMovesTheTextClearOfIt)
{
    testing::ThemeGuard theme;
    struct Case {
        // Without a kind the icon is null and the two colours go unread, as that round ends early.
        std::optional<NotificationKind> kind;
        char const* icon;
        std::uint32_t light;
        std::uint32_t dark;
    };
    for (auto const& c : {
             Case { std::nullopt, nullptr, 0, 0 },
             Case { NotificationKind::Info, "icons/info.svg", 0x06B6D4, 0x22D3EE },
             Case { NotificationKind::Success, "icons/circle-check.svg", 0x22C55E, 0x4ADE80 },
             Case { NotificationKind::Warning, "icons/triangle-alert.svg", 0xEAB308, 0xFACC15 },
             Case { NotificationKind::Error, "icons/circle-x.svg", 0xEF4444, 0xF87171 },
         }) {
        SCOPED_TRACE(c.icon ? c.icon : "no kind");
        gui::TestApp t;
        set_theme_preset(ThemePreset::Dark, t.app());
        auto& window = open_tall_window(t);
        auto notification = new_notification();
        notification.kind = c.kind;
        notification.message = "Order filled";
        push_notification(window, std::move(notification), t.app());
        settle(t);
        auto const card = *t.bounds(window, "notification");
        // The sprites of all four icon files are counted together, so a second icon beside the
        // right one would show, and so would any icon on a card without a kind.
        std::size_t icons = 0;
        for (auto const* path :
            { "icons/info.svg", "icons/circle-check.svg", "icons/triangle-alert.svg", "icons/circle-x.svg" })
            icons += testing::sprites_of(window, path).size();
        if (!c.icon) {
            EXPECT_EQ(icons, 0u);
            EXPECT_EQ(text_start(window, card), 1 + 14) << "border and padding only";
            continue;
        }
        auto const sprites = testing::sprites_of(window, c.icon);
        ASSERT_EQ(icons, 1u);
        ASSERT_EQ(sprites.size(), 1u);
        EXPECT_EQ(sprites[0].bounds.size, (gui::Size<gui::Pixels> { 14, 14 }));
        EXPECT_TRUE(close_enough(sprites[0].color, gui::rgb(c.dark)));
        // The icon moves the text from 15 px to 36 px: 1 px border, 14 px padding and 1.5 × 14 =
        // 21 px for the icon's room.
        EXPECT_EQ(text_start(window, card), 1 + 14 + 21) << "1.5 rem more";

        // A switch of preset shows at the next render.
        set_theme_preset(ThemePreset::Light, t.app());
        // Asks for the render in which the card reads the preset afresh; the notification itself
        // has not changed.
        window.refresh();
        t.run_until_parked();
        auto const lit = testing::sprites_of(window, c.icon);
        ASSERT_EQ(lit.size(), 1u);
        EXPECT_TRUE(close_enough(lit[0].color, gui::rgb(c.light)));
    }
}

TEST(NotificationCard, RemSizesFollowTheFontScaleAndPixelSizesStay)
{
    testing::ThemeGuard theme;
    struct Case {
        char const* scale;
        float rem;
    };
    for (auto const& [scale, rem] : { Case { "1.0", 14 }, Case { "1.3", 18.2f } }) {
        SCOPED_TRACE(scale);
        // The preferences are installed before the window opens, so its first layout already uses
        // the scaled rem: 14 × 1.3 = 18.2 px.
        testing::TestPrefs prefs(testing::font_scale_json(scale));
        gui::TestApp t;
        prefs.install(t.app());
        auto& window = open_tall_window(t);
        push_notification(window, error_notification("Order rejected"), t.app());
        t.run_until_parked();
        // Half of the 250 ms entry, where the easing also gives 0.5, so the card is 45 × 0.5 =
        // 22.5 px above its place.
        t.advance_clock(125ms);
        auto const entering = *t.bounds(window, "notification");
        EXPECT_NEAR(entering.top(), 800 - 16 - entering.size.height - 22.5f, 1e-3)
            << "half way in, by 45 px at every scale";
        t.advance_clock(200ms);

        auto const card = *t.bounds(window, "notification");
        // 28 rem is 392 px at scale 1.0 and 509.6 px at 1.3.
        EXPECT_NEAR(card.size.width, 28 * rem, 1e-3);
        // Finds the painted quad that belongs to the card's bounds, since the corner radius and
        // the border are checked as painted. Both stay at their pixel sizes while the rem grows.
        auto const painted = testing::quad_index(window, card);
        ASSERT_TRUE(painted);
        auto const& quad = std::get<gui::Quad>(window.scene().primitives[*painted].kind);
        EXPECT_EQ(quad.corner_radii.top_left, 8);
        EXPECT_EQ(quad.border_widths.left, 1);
        auto const icon = testing::sprites_of(window, "icons/circle-x.svg").at(0).bounds;
        EXPECT_NEAR(icon.size.width, rem, 1e-3);
        EXPECT_NEAR(icon.top() - card.top(), 1 + 18, 1e-3) << "18 px below the border at every scale";
        EXPECT_NEAR(icon.left() - card.left(), 1 + rem, 1e-3);

        // The close button is measured last because it is not shown until the pointer is over the
        // card.
        t.mouse_move(window, card.center());
        auto const close = t.bounds(window, "close");
        ASSERT_TRUE(close);
        EXPECT_NEAR(close->size.width, 1.25f * rem, 1e-3);
        // The button's gap is 1 px of border and 0.25 rem, so 4.5 px at scale 1.0.
        EXPECT_NEAR(card.right() - close->right(), 1 + 0.25f * rem, 1e-3);
    }
}

TEST(NotificationCard, ANotificationWithNeitherTitleNorMessageIsStillAWholeCard)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    auto& window = open_tall_window(t);
    // A new record has no kind, title or message, so the card has nothing inside to give it a
    // height.
    push_notification(window, new_notification(), t.app());
    settle(t);
    auto const card = t.bounds(window, "notification");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->size.width, 392);
    // 12.25 px of padding above and below and 1 px of border on either side make 26.5 px.
    EXPECT_EQ(card->size.height, 2 * 12.25f + 2) << "its padding and border";
    click_close(t, window);
    // Read straight after the click, while the notification is still in the list playing its exit;
    // once it was removed, front() would have nothing to return.
    EXPECT_TRUE(list_of(window, t.app()).read(t.app()).notifications.front().read(t.app()).closing);
}

TEST(NotificationCard, TheCloseButtonShowsWhileThePointerIsOverTheCardAndReactsToIt)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    // Light, where the hovered and the pressed fills differ.
    set_theme_preset(ThemePreset::Light, t.app());
    // A condition for the test itself: were the two fills equal, the checks below could not tell a
    // pressed button from a hovered one.
    ASSERT_NE(
        palette_role(&ThemePalette::secondary_hover, t.app()), palette_role(&ThemePalette::secondary_active, t.app()));
    auto& window = open_tall_window(t);
    push_notification(window, info_notification("Order placed"), t.app());
    settle(t);
    auto const card = *t.bounds(window, "notification");
    EXPECT_TRUE(testing::sprites_of(window, "icons/close.svg").empty()) << "hidden";
    // At scale 1.0 the button is 17.5 px wide and ends 4.5 px from the card's right edge, so 8 px
    // in from that edge is where it will be once shown.
    t.click(window, gui::Point<gui::Pixels> { card.right() - 8, card.top() + 8 });
    EXPECT_FALSE(list_of(window, t.app()).read(t.app()).notifications.front().read(t.app()).closing)
        << "a hidden button takes no click";

    // The middle of the card is enough to show the button without hovering the button itself,
    // which is why it has no fill yet.
    t.mouse_move(window, card.center());
    ASSERT_EQ(testing::sprites_of(window, "icons/close.svg").size(), 1u);
    auto const close = *t.bounds(window, "close");
    EXPECT_FALSE(testing::background_of(t.element(window, "close"))) << "no fill until hovered";
    // 0.75 rem of 14 px.
    EXPECT_EQ(testing::sprites_of(window, "icons/close.svg")[0].bounds.size, (gui::Size<gui::Pixels> { 10.5f, 10.5f }));

    t.mouse_move(window, close.center());
    EXPECT_EQ(testing::background_of(t.element(window, "close")),
        rgb_to_hsla(palette_role(&ThemePalette::secondary_hover, t.app())));
    // Pressed and held, without a release, so that the pressed fill can be seen.
    t.mouse_down(window, close.center());
    EXPECT_EQ(testing::background_of(t.element(window, "close")),
        rgb_to_hsla(palette_role(&ThemePalette::secondary_active, t.app())));
    // The left button stays down during the move. The card begins at 492 px from the left, so the
    // release at 10 px is well off both the button and the card.
    t.mouse_move(window, { 10, 700 }, gui::MouseButton::Left);
    t.mouse_up(window, { 10, 700 });
    EXPECT_TRUE(testing::sprites_of(window, "icons/close.svg").empty()) << "hidden again off the card";
    EXPECT_FALSE(list_of(window, t.app()).read(t.app()).notifications.front().read(t.app()).closing)
        << "a press released elsewhere is no click";
}

enum class Gesture {
    CardClick,
    CloseClick,
    MiddleClick,
    RightClick,
    // A middle press that left the card, then one that came onto it.
    MiddlePressesAcrossTheEdge,
};

// Plays the gesture at the centre of the card at rest. The card must be drawn, since its bounds
// are dereferenced.
void perform(gui::TestApp& t, gui::Window& window, Gesture gesture)
{
    auto const middle = t.bounds(window, "notification")->center();
    // Left of the card, whose left edge is at 900 − 16 − 392 = 492.
    gui::Point<gui::Pixels> const outside { 20, 700 };
    switch (gesture) {
    case Gesture::CardClick: t.click(window, middle); break;
    case Gesture::CloseClick: click_close(t, window); break;
    case Gesture::MiddleClick:
        t.mouse_down(window, middle, gui::MouseButton::Middle);
        t.mouse_up(window, middle, gui::MouseButton::Middle);
        break;
    case Gesture::RightClick:
        t.mouse_down(window, middle, gui::MouseButton::Right);
        t.mouse_up(window, middle, gui::MouseButton::Right);
        break;
    case Gesture::MiddlePressesAcrossTheEdge:
        // The first press begins on the card and ends outside, the second the other way round.
        // Press and release both have to fall on the card to count, so a card that listened to
        // either one alone would be dismissed here.
        t.mouse_down(window, middle, gui::MouseButton::Middle);
        t.mouse_move(window, outside, gui::MouseButton::Middle);
        t.mouse_up(window, outside, gui::MouseButton::Middle);
        t.mouse_down(window, outside, gui::MouseButton::Middle);
        t.mouse_move(window, middle, gui::MouseButton::Middle);
        t.mouse_up(window, middle, gui::MouseButton::Middle);
        break;
    }
}

// What a click does depends on the button and on whether there is an action. A left click on the
// card counts only with an action and then does both things; the close button and the middle
// button dismiss and leave the action alone; the right button does nothing.
TEST(NotificationCard, ClicksDismissAndRunTheActionAsTheirButtonSays)
{
    testing::ThemeGuard theme;
    struct Case {
        char const* what;
        bool with_action;
        Gesture gesture;
        bool dismisses;
        bool runs_action;
    };
    for (auto const& c : {
             Case { "card click with an action", true, Gesture::CardClick, true, true },
             Case { "card click without one", false, Gesture::CardClick, false, false },
             Case { "close click with an action", true, Gesture::CloseClick, true, false },
             Case { "middle click with an action", true, Gesture::MiddleClick, true, false },
             Case { "middle click without one", false, Gesture::MiddleClick, true, false },
             Case { "right click", true, Gesture::RightClick, false, false },
             Case { "middle presses across the edge", true, Gesture::MiddlePressesAcrossTheEdge, false, false },
         }) {
        SCOPED_TRACE(c.what);
        gui::TestApp t;
        auto& window = open_tall_window(t);
        auto notification = info_notification("Order filled");
        // Without autohide a card that goes can have been sent away by the gesture alone.
        notification.autohide = false;
        // What the action found: whether the notification was dismissed already.
        std::vector<bool> action_saw_closing;
        if (c.with_action) {
            notification.action = std::make_shared<Notification::Action const>(
                [&](gui::ClickEvent const&, gui::Window& w, gui::App& a) {
                    // The notification is the only one in the list, so front() is it. It is still
                    // there when the action runs, because the exit has just begun.
                    action_saw_closing.push_back(list_of(w, a).read(a).notifications.front().read(a).closing);
                });
        }
        auto const dismissals = push_counted(t, window, std::move(notification));
        settle(t);

        perform(t, window, c.gesture);
        EXPECT_EQ(action_saw_closing, c.runs_action ? std::vector<bool> { true } : std::vector<bool> {})
            << "the action runs after the dismissal";
        // Past the 150 ms exit, so a dismissed card has been removed and its on_dismissed called.
        t.advance_clock(160ms);
        EXPECT_EQ(drawn_cards(window).empty(), c.dismisses);
        EXPECT_EQ(*dismissals, c.dismisses ? 1 : 0);
    }
}

// Follows one card through its entry and its exit, measuring each frame as the distance from where
// the card rests.
TEST(NotificationCard, SlidesDownWhileFadingInAndRightWhileFadingOut)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    auto& app = t.app();
    auto& window = open_tall_window(t);
    auto const dismissals = push_counted(t, window, info_notification("Order placed"));
    // At rest the card sits 16 px up from the bottom, 16 px in from the right.
    float const rest_x = 900 - 16 - 392;
    // Taken from the height of the card at hand, since the card stands on the bottom margin and
    // its height depends on the text.
    auto rest_y = [](gui::Bounds card) { return 800 - 16 - card.size.height; };
    struct Frame {
        gui::Duration after;
        float dx;
        float dy;
        float opacity;
        bool shadows;
    };
    // Time since the push, then since the first dismissal.
    gui::Duration elapsed {};
    auto check = [&](std::vector<Frame> const& frames) {
        for (auto const& frame : frames) {
            t.advance_clock(frame.after - elapsed);
            elapsed = frame.after;
            SCOPED_TRACE(std::chrono::duration_cast<std::chrono::milliseconds>(frame.after).count());
            // Looked up anew for each frame. The assertion ends this call of check and not the
            // whole test.
            auto const* card = t.element(window, "notification");
            ASSERT_TRUE(card);
            EXPECT_NEAR(card->bounds.left() - rest_x, frame.dx, 1e-3);
            EXPECT_NEAR(card->bounds.top() - rest_y(card->bounds), frame.dy, 1e-3);
            // A card at rest may carry no opacity, which counts as fully opaque.
            EXPECT_NEAR(card->style.opacity.value_or(1), frame.opacity, 1e-4);
            EXPECT_EQ(card->style.box_shadow.size(), frame.shadows ? 2u : 0u);
        }
    };
    // Eased by 3t² − 2t³ over 250 ms.
    check({
        { 0ms, 0, -45, 0, false },
        { 125ms, 0, -22.5f, 0.5f, false },
        { 200ms, 0, -45 * 0.104f, 0.896f, true },
        { 250ms, 0, 0, 1, true },
        { 400ms, 0, 0, 1, true },
    });

    // The handle keeps the notification alive after the list has dropped it, so the last check can
    // tell being removed from being destroyed.
    auto entity = list_of(window, app).read(app).notifications.front();
    auto dismiss = [&] {
        entity.update(
            app, [&](Notification& state, gui::Context<Notification>& cx) { dismiss_notification(state, window, cx); });
        // Draws the first frame of the exit, from which the times that follow are counted.
        t.run_until_parked();
    };
    dismiss();
    elapsed = {};
    // The exit eases over 250 ms as well, though the card is removed at 150: 50 ms is t = 0.2 and
    // gives 0.12 − 0.016 = 0.104. The card is therefore still partly visible when it goes.
    check({
        { 0ms, 0, 0, 1, true },
        { 50ms, 45 * 0.104f, 0, 0.896f, true },
    });
    // A second dismissal does not start the exit over.
    dismiss();
    // This is t = 0.4, or 0.48 − 0.128 = 0.352. Had the second dismissal begun the exit again, the
    // card would be back at the 0.104 of 50 ms. The opacity of 0.648 is under 0.85, so the shadows
    // are gone.
    check({ { 100ms, 45 * 0.352f, 0, 0.648f, false } });
    t.advance_clock(50ms);
    EXPECT_FALSE(t.element(window, "notification")) << "removed 150 ms after the dismissal";
    t.advance_clock(1s);
    EXPECT_EQ(*dismissals, 1) << "once, though the entity still lives here";
}

} // namespace
} // namespace kovex::kit
