// Tests of the stored column, sort and view vocabulary: names, defaults, normalisation, stored forms.
#include <kovex/storage/prefs/prefs_enums.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <string_view>

namespace kovex::storage {
namespace {

// Joins the names in the order of the table, with a comma after each one. The expected texts
// therefore end in a comma.
template<typename Enum>
std::string names_joined()
{
    std::string joined;
    for (auto const& entry : stored_names<Enum>())
        joined += std::string(entry.name) + ",";
    return joined;
}

TEST(PrefsEnumNames, AreListedInNumericOrder)
{
    // These texts are the stored form, and reading matches them exactly. Renaming one would make
    // records that hold the old name fail with UnknownName.
    EXPECT_EQ(names_joined<TapeColumn>(), "time,price,size,");
    EXPECT_EQ(names_joined<OrderColumn>(), "status,side,type,tif,qty,filled,avg_fill,limit,stop,updated,");
    EXPECT_EQ(names_joined<PositionColumn>(),
        "qty,last,avg_cost,take_profit,stop_loss,pnl_open,pnl_today,pnl_realized,market_value,cost_basis,close,"
        "net_change,open,high,low,bid,bid_size,bid_exchange,ask,ask_size,ask_exchange,mark,spread,tick,trade_time,"
        "quote_time,avg_volume,dividend,market_cap,pe,");
    EXPECT_EQ(names_joined<WatchlistColumn>(),
        "price,last,net_change,bid,ask,open,close,high,low,bid_size,bid_exchange,ask_size,ask_exchange,mid_price,"
        "spread,tick,total_volume,trade_time,quote_time,change_percent,avg_volume,market_cap,pe,high52,low52,"
        "off52_high,dividend,div_yield,shares_out,ssr,");
    // The chain columns are stored with capitals, unlike the other tables, so "delta" is not one
    // of their names.
    EXPECT_EQ(names_joined<ChainColumn>(), "Delta,Iv,OpenInterest,Volume,Last,Bid,Ask,");
    EXPECT_EQ(names_joined<SortKey>(),
        "manual,symbol,last,change_percent,volume,avg_volume,market_cap,pe,off52_high,div_yield,regular_last,");
    EXPECT_EQ(names_joined<WatchlistViewMode>(), "auto,compact,columns,");
}

TEST(PrefsEnumNames, MatchExactlyAndCaseSensitively)
{
    EXPECT_EQ(core::enum_from_name("qty", stored_names<PositionColumn>()), PositionColumn::Qty);
    // Neither a different case nor, further down, a leading space is forgiven; the lookup gives
    // nullopt and does not pick a near match.
    EXPECT_EQ(core::enum_from_name("Qty", stored_names<PositionColumn>()), std::nullopt);
    EXPECT_EQ(core::enum_from_name("OpenInterest", stored_names<ChainColumn>()), ChainColumn::OpenInterest);
    EXPECT_EQ(core::enum_from_name("delta", stored_names<ChainColumn>()), std::nullopt);
    EXPECT_EQ(core::enum_from_name("avg_fill", stored_names<OrderColumn>()), OrderColumn::AvgFill);
    EXPECT_EQ(core::enum_from_name("regular_last", stored_names<SortKey>()), SortKey::RegularLast);
    EXPECT_EQ(core::enum_from_name(" auto", stored_names<WatchlistViewMode>()), std::nullopt);
    EXPECT_EQ(stored_name(WatchlistColumn::High52), "high52");
    // Size is number 2, so 3 lies just past the last tape column. Such a value gives an empty
    // name.
    EXPECT_EQ(stored_name(static_cast<TapeColumn>(3)), "");
}

// "name=title," for each column, checking that each stands at its number.
template<typename Column, std::size_t N>
std::string names_and_titles(ColumnVocabulary<Column, N> const& vocabulary)
{
    std::string joined;
    for (std::size_t i = 0; i < N; ++i) {
        // A row's index must equal its column's number. This catches a row that was moved even
        // when the expected text was changed along with it.
        EXPECT_EQ(static_cast<std::size_t>(vocabulary[i].column), i) << vocabulary[i].name;
        joined += std::string(vocabulary[i].name) + "=" + std::string(vocabulary[i].title) + ",";
    }
    return joined;
}

TEST(PrefsEnumTitles, EachColumnOfTheTapeOrdersAndChainHasItsStoredNameAndTitle)
{
    EXPECT_EQ(names_and_titles(tape_column_vocabulary), "time=Time,price=Price,size=Size,");
    EXPECT_EQ(names_and_titles(order_column_vocabulary),
        "status=Status,side=Side,type=Type,tif=TIF,qty=Qty,filled=Filled,avg_fill=Avg Fill,limit=Limit,stop=Stop,"
        "updated=Updated,");
    // Titles are for display and may differ from the stored names: OpenInterest is stored in full
    // but shown as OI, and Delta is shown as the Greek letter.
    EXPECT_EQ(names_and_titles(chain_column_vocabulary),
        "Delta=\u0394,Iv=IV,OpenInterest=OI,Volume=VOL,Last=LAST,Bid=BID,Ask=ASK,");
    EXPECT_EQ(column_title(OrderColumn::Tif, order_column_vocabulary), "TIF");
    EXPECT_EQ(column_title(ChainColumn::OpenInterest, chain_column_vocabulary), "OI");
    // As with stored names, a number past the last column gives an empty title.
    EXPECT_EQ(column_title(static_cast<TapeColumn>(3), tape_column_vocabulary), "");
}

// Writes a list as short text, with "+" for a visible column and "-" for a hidden one, so that a
// test compares order and visibility at once. A hidden size before a visible time gives "size-
// time+ ".
template<typename Pref>
std::string describe(std::vector<Pref> const& columns)
{
    std::string text;
    for (auto const& pref : columns)
        text += std::string(stored_name(pref.column)) + (pref.visible ? "+ " : "- ");
    return text;
}

TEST(PrefsEnumDefaults, ListEveryColumnInNumericOrderWithItsDefaultVisibility)
{
    EXPECT_EQ(describe(default_tape_column_prefs()), "time+ price+ size+ ");
    EXPECT_EQ(describe(default_order_column_prefs()),
        "status+ side+ type+ tif+ qty+ filled+ avg_fill+ limit+ stop+ updated+ ");
    auto const positions = default_position_column_prefs();
    // The assertion ends the test on a wrong size, so the loop below cannot index past the end.
    ASSERT_EQ(positions.size(), 30u);
    auto const watchlist = default_watchlist_column_prefs();
    ASSERT_EQ(watchlist.size(), 30u);
    for (std::size_t i = 0; i < 30; ++i) {
        // The first nine position columns are visible, qty (0) to market_value (8); cost_basis (9)
        // is the first hidden one.
        EXPECT_EQ(positions[i], (PositionColumnPref { static_cast<PositionColumn>(i), i < 9 })) << i;
        // For the watchlist the first nineteen are visible, price (0) to quote_time (18), and
        // change_percent (19) is the first hidden one.
        EXPECT_EQ(watchlist[i], (WatchlistColumnPref { static_cast<WatchlistColumn>(i), i < 19 })) << i;
    }
}

TEST(PrefsEnumNormalize, AnEmptyListGivesTheDefaultOfEachTable)
{
    // With nothing to keep, each column counts as missing and is added with its default, so an
    // empty list cannot leave a table without columns.
    EXPECT_EQ(normalize_tape_columns({}), default_tape_column_prefs());
    EXPECT_EQ(normalize_order_columns({}), default_order_column_prefs());
    EXPECT_EQ(normalize_position_columns({}), default_position_column_prefs());
    EXPECT_EQ(normalize_watchlist_columns({}), default_watchlist_column_prefs());
}

TEST(PrefsEnumNormalize, KeepsFirstEntriesThenAppendsMissingColumnsInNumericOrder)
{
    // Size stays first and hidden, time follows as given, and the missing price is appended with
    // its default visibility.
    EXPECT_EQ(describe(normalize_tape_columns({ { TapeColumn::Size, false }, { TapeColumn::Time, true } })),
        "size- time+ price+ ");

    // Price comes twice with opposite flags. The first entry wins, so it stays visible and the
    // later hidden one is dropped.
    auto const watchlist = normalize_watchlist_columns(
        { { WatchlistColumn::Price, true }, { WatchlistColumn::Last, false }, { WatchlistColumn::Price, false } });
    ASSERT_EQ(watchlist.size(), 30u);
    EXPECT_EQ(watchlist[0], (WatchlistColumnPref { WatchlistColumn::Price, true }));
    EXPECT_EQ(watchlist[1], (WatchlistColumnPref { WatchlistColumn::Last, false }));
    // The kept entries are numbers 0 and 1, so the appended columns happen to stand at their own
    // numbers from 2 on.
    for (std::size_t i = 2; i < 30; ++i)
        EXPECT_EQ(watchlist[i], (WatchlistColumnPref { static_cast<WatchlistColumn>(i), i < 19 })) << i;

    auto const positions = normalize_position_columns({ { PositionColumn::Pe, true } });
    ASSERT_EQ(positions.size(), 30u);
    EXPECT_EQ(positions[0], (PositionColumnPref { PositionColumn::Pe, true }));
    // Pe is the last column, number 29, and now stands first, so each other column moves back by
    // one. Index 1 holds qty (0), and index 10 holds cost_basis (9), the first hidden one.
    for (std::size_t i = 1; i < 30; ++i)
        EXPECT_EQ(positions[i], (PositionColumnPref { static_cast<PositionColumn>(i - 1), i - 1 < 9 })) << i;

    // Again the first of two entries decides, so updated stays hidden although the second entry
    // shows it.
    EXPECT_EQ(describe(normalize_order_columns({ { OrderColumn::Updated, false }, { OrderColumn::Updated, true } })),
        "updated- status+ side+ type+ tif+ qty+ filled+ avg_fill+ limit+ stop+ ");
}

TEST(PrefsEnumNormalize, ColumnSetsKeepNamesAndOrderWithCompleteColumns)
{
    // Each set is completed by itself: "Mine" keeps ssr in front and gains the other 29 columns,
    // while "Empty" becomes the full default list. Neither set is dropped or renamed.
    auto const sets = normalize_column_sets({ { "Mine", { { WatchlistColumn::Ssr, true } } }, { "Empty", {} } });
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].name, "Mine");
    EXPECT_EQ(sets[1].name, "Empty");
    ASSERT_EQ(sets[0].columns.size(), 30u);
    EXPECT_EQ(sets[0].columns[0], (WatchlistColumnPref { WatchlistColumn::Ssr, true }));
    EXPECT_EQ(sets[1].columns, default_watchlist_column_prefs());
}

// ---- Stored forms --------------------------------------------------------------------------

// The error kind of a failed read, or none when the text read.
template<typename Read>
std::optional<ReadErrorKind> failure_of(std::string_view text, Read read)
{
    auto const result = read_record_text(text, read);
    if (result)
        return std::nullopt;
    return result.error().kind;
}

// Reads a text that is expected to be valid. On failure it reports the error and returns a default
// value, so the caller's comparison still runs.
template<typename Read>
auto read_ok(std::string_view text, Read read)
{
    auto result = read_record_text(text, read);
    // EXPECT is needed here because the ASSERT macros of GoogleTest work only in functions that
    // return void.
    EXPECT_TRUE(result) << text << ": " << (result ? "" : result.error().to_string());
    return result ? *result : typename decltype(result)::value_type {};
}

TEST(PrefsEnumStored, AnEnumerationReadsFromItsNameOrAOneEntryObjectWithNull)
{
    struct Case {
        std::string_view text;
        std::optional<ReadErrorKind> failure;
    };
    // UnknownName is for the right shape with a wrong name, WrongType for a wrong shape. Thus
    // {"Qty": null} fails by its name and {"qty": 1} by its value. The number 0 is refused
    // although it is the number of Qty.
    for (auto const& [text, failure] : std::array<Case, 10> { {
             { R"("qty")", std::nullopt },
             { R"({"qty": null})", std::nullopt },
             { R"("Qty")", ReadErrorKind::UnknownName },
             { R"({"Qty": null})", ReadErrorKind::UnknownName },
             { R"("")", ReadErrorKind::UnknownName },
             { R"({"qty": 1})", ReadErrorKind::WrongType },
             { R"({})", ReadErrorKind::WrongType },
             { R"({"qty": null, "last": null})", ReadErrorKind::WrongType },
             { R"(0)", ReadErrorKind::WrongType },
             { R"(null)", ReadErrorKind::WrongType },
         } }) {
        auto const result = read_record_text(text, read_stored_enum<PositionColumn>);
        if (!failure) {
            EXPECT_EQ(result, PositionColumn::Qty) << text;
            continue;
        }
        // The error may be looked at only when the read failed, so an unexpected success has to
        // end the test here.
        ASSERT_FALSE(result) << text;
        EXPECT_EQ(result.error().kind, *failure) << text << ": " << result.error().to_string();
    }
}

TEST(PrefsEnumStored, AnUnknownNameListsTheNamesInNumericOrder)
{
    // Only the capital differs from a known name. The searches below are case-sensitive, so
    // "delta" finds the quoted input and "Delta" the list of names.
    auto const result = read_record_text(R"("delta")", read_stored_enum<ChainColumn>);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ReadErrorKind::UnknownName);
    auto const message = result.error().to_string();
    EXPECT_NE(message.find("delta"), std::string::npos) << message;
    auto const first = message.find("Delta");
    auto const last = message.find("Ask");
    ASSERT_NE(first, std::string::npos) << message;
    ASSERT_NE(last, std::string::npos) << message;
    EXPECT_LT(first, message.find("OpenInterest")) << message;
    // This also catches a message without OpenInterest: find would then give npos, which is not
    // less than last.
    EXPECT_LT(message.find("OpenInterest"), last) << message;
}

TEST(PrefsEnumStored, AColumnPrefReadsFromItsObjectOrItsPair)
{
    struct Case {
        std::string_view text;
        std::optional<ReadErrorKind> failure;
    };
    // In the object form the keys may come in either order, and an unknown key is skipped along
    // with its nested value. The pair must have exactly two elements, and neither form has a
    // default for a missing part.
    for (auto const& [text, failure] : std::array<Case, 12> { {
             { R"({"column": "qty", "visible": true})", std::nullopt },
             { R"({"visible": true, "width": [1, {"a": 2}], "column": "qty"})", std::nullopt },
             { R"({"column": {"qty": null}, "visible": true})", std::nullopt },
             { R"(["qty", true])", std::nullopt },
             { R"({"column": "qty"})", ReadErrorKind::MissingKey },
             { R"({"visible": true})", ReadErrorKind::MissingKey },
             { R"({"column": "qty", "column": "last", "visible": true})", ReadErrorKind::RepeatedKey },
             { R"(["qty"])", ReadErrorKind::WrongLength },
             { R"(["qty", true, true])", ReadErrorKind::WrongLength },
             { R"({"column": "qty", "visible": 1})", ReadErrorKind::WrongType },
             { R"({"column": "Qty", "visible": true})", ReadErrorKind::UnknownName },
             { R"("qty")", ReadErrorKind::WrongType },
         } }) {
        auto const result = read_record_text(text, read_column_pref<PositionColumnPref>);
        if (failure) {
            ASSERT_FALSE(result) << text;
            EXPECT_EQ(result.error().kind, *failure) << text << ": " << result.error().to_string();
        } else {
            EXPECT_EQ(result, (PositionColumnPref { PositionColumn::Qty, true })) << text;
        }
    }
}

TEST(PrefsEnumStored, AColumnListIsReadWholeAndIsNotOptional)
{
    // The two forms of an entry may be mixed within one list, and the order of the text is kept.
    EXPECT_EQ(read_ok(R"([["size", false], {"column": "time", "visible": true}])", read_tape_columns),
        (TapeColumnList { { TapeColumn::Size, false }, { TapeColumn::Time, true } }));
    EXPECT_EQ(read_ok("[]", read_order_columns), OrderColumnList {});
    // Null is not taken as an empty list; it is an error of type.
    EXPECT_EQ(failure_of("null", read_watchlist_columns), ReadErrorKind::WrongType);
    // One bad entry fails the whole list. The good entry before it is not returned by itself.
    EXPECT_EQ(failure_of(R"([["qty", true], ["Qty", true]])", read_position_columns), ReadErrorKind::UnknownName);
    EXPECT_EQ(failure_of(R"([["price", true], ["price"]])", read_watchlist_columns), ReadErrorKind::WrongLength);
}

TEST(PrefsEnumStored, AColumnSetNeedsItsNameAndColumns)
{
    auto const expected = ColumnSet { "Mine", { { WatchlistColumn::Ssr, true } } };
    // The object form ignores the order of the keys and the extra "note"; the array form depends
    // on position, name first and columns second.
    EXPECT_EQ(read_ok(R"({"columns": [["ssr", true]], "name": "Mine", "note": 1})", read_column_set), expected);
    EXPECT_EQ(read_ok(R"(["Mine", [{"column": "ssr", "visible": true}]])", read_column_set), expected);
    // A set without columns is an error, while a set with an empty list is valid and is completed
    // by normalisation.
    EXPECT_EQ(failure_of(R"({"name": "Mine"})", read_column_set), ReadErrorKind::MissingKey);
    EXPECT_EQ(failure_of(R"(["Mine"])", read_column_set), ReadErrorKind::WrongLength);
    EXPECT_EQ(failure_of(R"({"name": "A", "name": "B", "columns": []})", read_column_set), ReadErrorKind::RepeatedKey);
}

TEST(PrefsEnumStored, ChainColumnsTakeTheDefaultOfAMissingSideAndNeedSevenNames)
{
    // The seven call columns in reverse of their default order, so a side that was really read
    // cannot be mistaken for the default.
    constexpr auto calls = R"(["Ask", "Bid", "Last", "Volume", "OpenInterest", "Iv", "Delta"])";
    ChainColumnOrder const reversed { ChainColumn::Ask, ChainColumn::Bid, ChainColumn::Last, ChainColumn::Volume,
        ChainColumn::OpenInterest, ChainColumn::Iv, ChainColumn::Delta };

    auto const only_calls = read_ok(std::string(R"({"calls": )") + calls + "}", read_chain_columns);
    EXPECT_EQ(only_calls.calls, reversed);
    EXPECT_EQ(only_calls.puts, core::default_put_columns);

    // The outer array is positional. Its one element is the call side, and the absent second
    // leaves the put side at its default.
    auto const pair = read_ok(std::string("[") + calls + "]", read_chain_columns);
    EXPECT_EQ(pair.calls, reversed);
    EXPECT_EQ(pair.puts, core::default_put_columns);

    auto const empty = read_ok("{}", read_chain_columns);
    EXPECT_EQ(empty.calls, core::default_call_columns);
    EXPECT_EQ(empty.puts, core::default_put_columns);

    // Six names are too few and eight too many. In the third text both levels are wrong: the sides
    // are empty, and there are three of them.
    for (auto text : {
             R"({"puts": ["Bid", "Ask", "Last", "Volume", "OpenInterest", "Iv"]})",
             R"({"puts": ["Bid", "Ask", "Last", "Volume", "OpenInterest", "Iv", "Delta", "Delta"]})",
             R"([[], [], []])",
         })
        EXPECT_EQ(failure_of(text, read_chain_columns), ReadErrorKind::WrongLength) << text;
    EXPECT_EQ(
        failure_of(R"({"calls": ["delta", "Iv", "OpenInterest", "Volume", "Last", "Bid", "Ask"]})", read_chain_columns),
        ReadErrorKind::UnknownName);
    // A repeated key is refused even when both values are the same.
    EXPECT_EQ(failure_of(std::string(R"({"calls": )") + calls + R"(, "calls": )" + calls + "}", read_chain_columns),
        ReadErrorKind::RepeatedKey);
}

TEST(PrefsEnumStored, AChainSideNamingAColumnTwiceReadsAndIsNormalisedToItsDefault)
{
    // Reading checks the names and their number, not whether a name repeats. The call side has Bid
    // twice and no Ask, so it reads and is put right by the separate normalisation.
    auto const columns = read_ok(R"({"calls": ["Bid", "Bid", "Last", "Volume", "OpenInterest", "Iv", "Delta"],
        "puts": ["Delta", "Iv", "OpenInterest", "Volume", "Last", "Bid", "Ask"]})",
        read_chain_columns);
    EXPECT_EQ(columns.calls[0], ChainColumn::Bid);
    EXPECT_EQ(columns.calls[1], ChainColumn::Bid);
    auto const normalised = core::normalise_item_orders(columns);
    EXPECT_EQ(normalised.calls, core::default_call_columns);
    EXPECT_EQ(normalised.puts, core::default_call_columns); // a complete order, kept as stored
}

TEST(PrefsEnumStored, AWatchlistSortTakesDefaultsForMissingMembers)
{
    struct Case {
        std::string_view text;
        WatchlistSort expected;
    };
    // The defaults are the manual key and ascending order, and they fill in for a missing member
    // in both forms. An array may be shorter than two elements, as "[]" shows, but not longer.
    for (auto const& [text, expected] : std::array<Case, 6> { {
             { "{}", {} },
             { "[]", {} },
             { R"({"descending": true})", { SortKey::Manual, true } },
             { R"({"key": "pe", "descending": true, "x": null})", { SortKey::Pe, true } },
             { R"(["regular_last"])", { SortKey::RegularLast, false } },
             { R"([{"symbol": null}, true])", { SortKey::Symbol, true } },
         } })
        EXPECT_EQ(read_ok(text, read_watchlist_sort), expected) << text;
    EXPECT_EQ(failure_of(R"({"key": "pe", "key": "pe"})", read_watchlist_sort), ReadErrorKind::RepeatedKey);
    EXPECT_EQ(failure_of(R"(["pe", false, 1])", read_watchlist_sort), ReadErrorKind::WrongLength);
    EXPECT_EQ(failure_of(R"({"key": "Last"})", read_watchlist_sort), ReadErrorKind::UnknownName);
    // A member that is present with null is not a missing one, so it gets an error and not the
    // default.
    EXPECT_EQ(failure_of(R"({"descending": null})", read_watchlist_sort), ReadErrorKind::WrongType);
    EXPECT_EQ(failure_of(R"("manual")", read_watchlist_sort), ReadErrorKind::WrongType);
}

TEST(PrefsEnumStored, AViewModeIsItsName)
{
    EXPECT_EQ(read_ok(R"("auto")", read_stored_enum<WatchlistViewMode>), WatchlistViewMode::Auto);
    EXPECT_EQ(read_ok(R"("compact")", read_stored_enum<WatchlistViewMode>), WatchlistViewMode::Compact);
    EXPECT_EQ(failure_of(R"("Columns")", read_stored_enum<WatchlistViewMode>), ReadErrorKind::UnknownName);
    // Writing uses the plain name; the one-entry object is accepted when reading but is not the
    // written form.
    EXPECT_EQ(write_compact(stored_enum_value(WatchlistViewMode::Columns)), R"("columns")");
}

TEST(PrefsEnumStored, RecordsAreWrittenWithEveryMemberInDeclaredOrder)
{
    // Comparing the exact text fixes the order of the keys as well as the values.
    EXPECT_EQ(write_compact(column_pref_value(TapeColumnPref { TapeColumn::Size, false })),
        R"({"column":"size","visible":false})");
    EXPECT_EQ(write_compact(column_list_value(OrderColumnList {})), "[]");
    EXPECT_EQ(write_compact(column_set_value({ "Mine", { { WatchlistColumn::Ssr, true } } })),
        R"({"name":"Mine","columns":[{"column":"ssr","visible":true}]})");
    // An empty initialiser gives both default sides, and both are written out although reading
    // would supply them.
    EXPECT_EQ(write_compact(chain_columns_value({})),
        R"({"calls":["Delta","Iv","OpenInterest","Volume","Last","Bid","Ask"],)"
        R"("puts":["Bid","Ask","Last","Volume","OpenInterest","Iv","Delta"]})");
    EXPECT_EQ(write_compact(watchlist_sort_value({})), R"({"key":"manual","descending":false})");
}

TEST(PrefsEnumStored, WrittenListsReadBackUnchanged)
{
    // The indented form is read back here, so the round trip also covers line breaks and spaces
    // between the values.
    EXPECT_EQ(read_ok(write_indented(column_list_value(default_position_column_prefs())), read_position_columns),
        default_position_column_prefs());
    EXPECT_EQ(read_ok(write_indented(column_list_value(default_watchlist_column_prefs())), read_watchlist_columns),
        default_watchlist_column_prefs());
    // Both members differ from their defaults, so a member lost on the way would show.
    WatchlistSort const sort { SortKey::Off52High, true };
    EXPECT_EQ(read_ok(write_indented(watchlist_sort_value(sort)), read_watchlist_sort), sort);
}

} // namespace
} // namespace kovex::storage
