// The settings page's input rules, shown values, initials, focus hint, version line and the
// application bindings that take a shortcut's key.
#include <kovex/features/settings/settings_texts.h>

#include <kovex/update/update_status.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace kovex::features::settings {
namespace {

// The limit is on the number of digits: 999999 has six and passes, 1234567 has seven and fails.
// Empty text passes so that the field can be cleared while typing, and a leading space is refused,
// not trimmed.
TEST(SettingsTexts, TheQuantityFieldTakesAtMostSixDigits)
{
    for (auto const& [text, accepted] : std::to_array<std::pair<std::string_view, bool>>({
             { "", true },
             { "1", true },
             { "999999", true },
             { "1234567", false },
             { "12a", false },
             { "1.5", false },
             { " 1", false },
         }))
        EXPECT_EQ(accept_quantity_text(text), accepted) << text;
}

// The rule judges text that is still being typed, so a lone point and .5 pass although they are
// not finished amounts. Whole digits and decimals are limited separately: 123456789.12 fills both
// limits, while 1234567890 has a tenth whole digit and 1.123 a third decimal.
TEST(SettingsTexts, TheReviewFieldTakesNineDigitsAndTwoDecimals)
{
    for (auto const& [text, accepted] : std::to_array<std::pair<std::string_view, bool>>({
             { "", true },
             { ".", true },
             { ".5", true },
             { "123456789.12", true },
             { "123456789", true },
             { "1234567890", false },
             { "1.123", false },
             { "1.2.3", false },
             { "12e3", false },
         }))
        EXPECT_EQ(accept_review_above_text(text), accepted) << text;
}

// The quantity is rounded to a whole number, so 12.6 shows as 13. A whole review amount shows no
// decimals and a fractional one shows two, and a negative amount shows the default of 25000.
TEST(SettingsTexts, StoredDefaultsShowAsTheTicketReadsThem)
{
    core::OrderDefaults defaults;
    EXPECT_EQ(quantity_field_text(defaults), "1");
    EXPECT_EQ(review_above_field_text(defaults), "25000");
    defaults.quantity = 12.6;
    defaults.review_above = 1500.5;
    EXPECT_EQ(quantity_field_text(defaults), "13");
    EXPECT_EQ(review_above_field_text(defaults), "1500.50");
    defaults.review_above = -3;
    EXPECT_EQ(review_above_field_text(defaults), "25000");
}

// Whether decimals show depends on the stored value before rounding: 1e-7 is not whole and gives
// 0.00, while negative zero is whole and gives 0 without its sign. Large amounts must not switch
// to exponent form.
TEST(SettingsTexts, AwkwardStoredAmountsShowAsWellFormedNumbers)
{
    struct Case {
        double review_above;
        std::string_view expected;
    };
    for (auto [review_above, expected] : std::array<Case, 5> { {
             { 0.1 + 0.2, "0.30" },
             { 187.42000000000002, "187.42" },
             { 1e-7, "0.00" },
             { -0.0, "0" },
             { 1e12, "1000000000000" },
         } }) {
        core::OrderDefaults defaults;
        defaults.review_above = review_above;
        EXPECT_EQ(review_above_field_text(defaults), expected) << review_above;
    }
}

TEST(SettingsTexts, TheInitialIsTheFirstLetterOrDigitUpperCased)
{
    // Leading punctuation is skipped, and a title without a letter or digit gives a question mark.
    // The two bytes C3 9F are one letter whose upper case is two, hence SS. That literal is split
    // because the e after it would otherwise be read as part of the hex escape.
    for (auto const& [title, initial] : std::to_array<std::pair<std::string_view, std::string_view>>({
             { "Signed in", "S" },
             { "_jane@example.com", "J" },
             { "\xC3\x9F"
               "eta@example.com",
                 "SS" },
             { "...", "?" },
             { "", "?" },
             { "7trader", "7" },
         }))
        EXPECT_EQ(account_initial(title), initial) << title;
}

TEST(SettingsTexts, TheFocusHintJoinsArrowsAndSpellsOtherKeys)
{
    FocusKeyLabels labels { "left", "right", "up", "down", "\u21B5", "escape" };
    EXPECT_EQ(focus_hint(labels),
        "Use \u2190\u2191\u2192\u2193 to move between widgets, \u21B5 to lock in, \u238B to unlock.");
    // One key that is not an arrow is enough to put spaces between all four.
    labels.left = "H";
    EXPECT_EQ(
        focus_hint(labels), "Use H \u2191 \u2192 \u2193 to move between widgets, \u21B5 to lock in, \u238B to unlock.");
    // A direction without a key shows a dash to keep its place in the row, while a missing unlock
    // key is spelled out.
    labels.left = "left";
    labels.up = "";
    labels.unlock = "";
    EXPECT_EQ(focus_hint(labels),
        "Use \u2190 \u2013 \u2192 \u2193 to move between widgets, \u21B5 to lock in, (unbound) to unlock.");
    // Arrows swapped among themselves still join without spaces.
    FocusKeyLabels swapped { "right", "left", "down", "up", "\u21B5", "escape" };
    EXPECT_EQ(focus_hint(swapped),
        "Use \u2192\u2193\u2190\u2191 to move between widgets, \u21B5 to lock in, \u238B to unlock.");
}

TEST(SettingsTexts, StatusAndVersionLines)
{
    // The two empty parts of the version add nothing to the line.
    EXPECT_EQ(version_line(update::SemVer { 1, 2, 3, {}, {} }, "stable"), "Kovex 1.2.3 \u00B7 stable channel");
    // Only the version is set, so the text starts from 0%.
    update::status::Downloading downloading;
    downloading.version = update::SemVer { 2, 0, 0, {}, {} };
    EXPECT_EQ(update::update_status_text(downloading), "Downloading Kovex 2.0.0\u2026 0%");
}

// A binding takes the key if it has no context or one that encloses the whole page, and a more
// specific context counts only when it is the one asked about.
TEST(SettingsTexts, AppBindingsConflictByTheirContext)
{
    auto const key = std::get<gui::Keystroke>(gui::Keystroke::parse("ctrl-k"));
    // The two last entries can never match: one carries no single key, the other a different one.
    std::vector<AppBindingFacts> bindings {
        { 1, key, std::nullopt, "everywhere" },
        { 1, key, "Root", "root" },
        { 1, key, "Kovex", "app" },
        { 1, key, "KovexWidget", "widget" },
        { 1, key, "OrderEntry", "entry" },
        { 2, std::nullopt, std::nullopt, "sequence" },
        { 1, std::get<gui::Keystroke>(gui::Keystroke::parse("ctrl-j")), std::nullopt, "other key" },
    };
    EXPECT_EQ(
        conflicting_actions(bindings, key, std::nullopt), (std::vector<std::string> { "everywhere", "root", "app" }));
    // Naming OrderEntry adds that entry alone. The KovexWidget one is still left out, and the
    // results keep the order of the list.
    EXPECT_EQ(conflicting_actions(bindings, key, "OrderEntry"),
        (std::vector<std::string> { "everywhere", "root", "app", "entry" }));
}

} // namespace
} // namespace kovex::features::settings
