// Tests of how the layout files read and write widget kinds and widget identities.
#include <kovex/storage/workspace/workspace_codecs.h>

#include <gtest/gtest.h>

namespace kovex::storage {
namespace {

using core::PanelKind;
using core::TabId;

// The text is parsed as JSON, so a name needs its own quotes inside the raw string.
ReadResult<PanelKind> kind_of(std::string_view text)
{
    return read_record_text(text, read_panel_kind);
}

TEST(StoredPanelKind, ReadsNamesAndTheUnitObjectFormOnly)
{
    EXPECT_EQ(kind_of(R"("Level2")"), PanelKind::Level2);
    EXPECT_EQ(kind_of(R"({"Level2": null})"), PanelKind::Level2);

    // Names are case-sensitive. A string with an unknown name gets a message listing the accepted
    // ones, while a value of the wrong shape is a `WrongType` error.
    auto const lower = kind_of(R"("level2")");
    ASSERT_FALSE(lower);
    EXPECT_EQ(lower.error().message,
        "unknown variant `level2`, expected one of `Watchlist`, `OptionChain`, `Chart`, `Positions`, "
        "`OrderHistory`, `ActiveTrader`, `TimeSales`, `Level2`, `AccountDetails`, `OrderEntry`, `Tv`, `News`");
    // The object form needs exactly one key with a null value, so a value of 1 or a second key
    // fails.
    for (auto const text : { "7", "null", R"({"Level2": 1})", R"({"Level2": null, "Tv": null})", "[]" })
        EXPECT_EQ(kind_of(text).error().kind, ReadErrorKind::WrongType) << text;
    EXPECT_EQ(panel_kind_value(PanelKind::OrderEntry), Value("OrderEntry"));
}

TEST(StoredTabIds, KeepTheStringsThatNameAWidgetAndDropTheRest)
{
    // Bad elements are dropped without failing the list: of six, two remain. A name without a
    // number, such as "Watchlist", is instance 0 and is written back without one.
    auto const ids = read_record_text(R"(["Watchlist", 7, null, "Chart#2", "Bogus#1", {}])", read_tab_ids);
    ASSERT_TRUE(ids);
    EXPECT_EQ(*ids, (std::vector<TabId> { { PanelKind::Watchlist, 0 }, { PanelKind::Chart, 2 } }));
    EXPECT_EQ(tab_ids_value(*ids), Value::parse(R"(["Watchlist", "Chart#2"])"));
    // That leniency covers elements only; a value that is not an array fails as a whole.
    EXPECT_EQ(read_record_text(R"("Chart")", read_tab_ids).error().kind, ReadErrorKind::WrongType);
}

} // namespace
} // namespace kovex::storage
