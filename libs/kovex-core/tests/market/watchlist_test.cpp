// Watchlist JSON in its several shapes, the selected-list choice and the chart page merge.
#include <kovex/core/market/watchlist.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::core {

// Lets a failed comparison show the lists.
void PrintTo(Watchlist const& list, std::ostream* out)
{
    *out << "{id=" << (list.id ? std::to_string(*list.id) : std::string("none")) << " name=\"" << list.name
         << "\" symbols=" << testing::PrintToString(list.symbols) << '}';
}

} // namespace kovex::core

using namespace kovex::core;

namespace {

using Lists = std::vector<Watchlist>;

// A function that returns a value cannot use ASSERT, so text that does not parse is reported here
// and the caller goes on with a default Json instead of reading a missing value.
kovex::Json parsed(std::string_view text)
{
    auto value = json_parse(text);
    EXPECT_TRUE(value) << text;
    return value ? *value : kovex::Json();
}

// The stored state that most merge and choice cases start from. They rely on Default being first
// with id 1 and on Tech having id 2.
Lists const store_lists { { 1, "Default", { "AAPL" } }, { 2, "Tech", { "MSFT", "NVDA" } } };

} // namespace

// A list needs an id or a name to count, so symbols alone give nothing. A missing or null id means
// no id, but a null name, null symbols or one symbol that is not a string drops the whole list.
// Inside an array just the unreadable entry is dropped and its neighbours stay.
TEST(WatchlistsFromJson, ReadsEveryShapeAndSkipsUnreadableLists)
{
    struct Case {
        std::string_view json;
        Lists expected;
    };
    auto const max = std::numeric_limits<std::int64_t>::max();
    // Taken from numeric_limits because C++ has no plain literal for this value: the minus would
    // apply to a number that is already too large.
    auto const min = std::numeric_limits<std::int64_t>::min();
    // An object is searched for lists inside it before it is read as a list itself, which is why
    // an empty watchlist array beside an id and a name gives that one list. Strings alone form a
    // list named Default without an id, and their blanks are kept. A list may also be an array of
    // id, name and symbols, where four elements are too many. Ids must be written as integers
    // within 64 bits, so 1.0 and 1e2 are refused although their values are whole.
    for (auto const& [json, expected] : std::array<Case, 26> { {
             { R"({"data":{"watchlist":[{"id":1,"name":"A","symbols":["X"]},{"id":2,"name":"B"}]}})",
                 { { 1, "A", { "X" } }, { 2, "B", {} } } },
             { R"({"watchlist":{"data":[{"id":1,"name":"A","symbols":["X"]},{"id":2,"name":"B"}]}})",
                 { { 1, "A", { "X" } }, { 2, "B", {} } } },
             { R"({"watchlist":[]})", {} },
             { R"({"watchlist":[],"id":3,"name":"Self"})", { { 3, "Self", {} } } },
             { R"({"watchlist":{"symbols":["A"]},"data":{"id":4}})", { { 4, "", {} } } },
             { R"(["AAPL","MSFT"])", { { std::nullopt, "Default", { "AAPL", "MSFT" } } } },
             { R"([" aapl "])", { { std::nullopt, "Default", { " aapl " } } } },
             { R"([{"id":1,"name":"A"},{"id":"2","name":"B"}])", { { 1, "A", {} } } },
             { R"([{"id":1,"name":"A"},{"symbols":["X"]},{"id":3,"name":"C"}])", { { 1, "A", {} }, { 3, "C", {} } } },
             { R"({"symbols":["AAPL"]})", {} },
             { R"({"name":"Tech","extra":true})", { { std::nullopt, "Tech", {} } } },
             { R"({"id":7,"name":""})", { { 7, "", {} } } },
             { R"({"id":null,"name":"A"})", { { std::nullopt, "A", {} } } },
             { R"([[5,"Five",["X"]],[null,"Named"],[],[1,"a",[],4]])",
                 { { 5, "Five", { "X" } }, { std::nullopt, "Named", {} } } },
             { R"({"id":9223372036854775807,"name":"A"})", { { max, "A", {} } } },
             { R"({"id":-9223372036854775808,"name":"A"})", { { min, "A", {} } } },
             { R"({"id":9223372036854775808,"name":"A"})", {} },
             { R"({"id":1.0,"name":"A"})", {} },
             { R"({"id":1e2,"name":"A"})", {} },
             { R"({"id":1,"name":null})", {} },
             { R"({"id":1,"symbols":null})", {} },
             { R"({"id":1,"symbols":["A",2]})", {} },
             { R"([])", {} },
             { R"("Tech")", {} },
             { R"(42)", {} },
             { R"(null)", {} },
         } })
        EXPECT_EQ(watchlists_from_json(parsed(json)), expected) << json;
}

// The JSON is compared as text, so the order of the keys is part of what is checked.
TEST(WatchlistToJson, WritesIdNameSymbolsInOrderWithZeroForNoId)
{
    EXPECT_EQ(json_dump(watchlist_to_json({ std::nullopt, "Tech", { "AAPL", "MSFT" } })),
        R"({"id":0,"name":"Tech","symbols":["AAPL","MSFT"]})");
    EXPECT_EQ(json_dump(watchlist_to_json({ -42, "Default", {} })), R"({"id":-42,"name":"Default","symbols":[]})");

    // The way back is tried with a list that has an id, because a missing id is written as 0 and
    // the JSON no longer shows that it was missing.
    Watchlist const list { 9, "Growth", { "TSLA" } };
    EXPECT_EQ(watchlists_from_json(watchlist_to_json(list)), Lists { list });
}

TEST(ChooseWatchlistId, PrefersTheNamedListThenThePreferredIdThenDefault)
{
    struct Case {
        Lists lists;
        std::optional<std::int64_t> preferred_id;
        std::optional<std::string_view> preferred_name;
        std::optional<std::int64_t> expected;
    };
    // Two lists share the name Tech and the first has no id. The search by name does not go on to
    // the second, so the answer is 1 and not 3.
    Lists const tech_without_id { { 1, "Default", {} }, { std::nullopt, "Tech", {} }, { 3, "Tech", {} } };
    // An id that no list has, such as 5, falls back to Default with id 1. Without a Default the
    // first list decides, even if it has no id: the case with A and B then gives no id instead of
    // moving on to 5.
    for (auto const& [lists, preferred_id, preferred_name, expected] : std::array<Case, 9> { {
             { store_lists, 5, std::nullopt, 1 },
             { store_lists, 2, std::nullopt, 2 },
             { store_lists, std::nullopt, "Tech", 2 },
             { store_lists, 1, "Tech", 2 },
             { store_lists, 2, "tech", 2 },
             { tech_without_id, 1, "Tech", 1 },
             { { { 4, "A", {} }, { 5, "B", {} } }, std::nullopt, std::nullopt, 4 },
             { { { std::nullopt, "A", {} }, { 5, "B", {} } }, 9, std::nullopt, std::nullopt },
             { {}, 1, "Default", std::nullopt },
         } })
        EXPECT_EQ(choose_watchlist_id(lists, preferred_id, preferred_name), expected) << testing::PrintToString(
            lists) << " id " << preferred_id.value_or(-1) << " name " << preferred_name.value_or("none");
}

// The lookup neither trims nor changes case, so aapl and " AAPL" find nothing. A caller with raw
// input has to clean the symbol first.
TEST(BuiltinSymbolName, KnowsAFewSymbolsExactly)
{
    struct Case {
        std::string_view symbol;
        std::optional<std::string> expected;
    };
    for (auto const& [symbol, expected] : std::array<Case, 6> { {
             { "AAPL", "Apple Inc" },
             { "SPX", "S&P 500 Index" },
             { "VIX", "CBOE Volatility" },
             { "aapl", std::nullopt },
             { " AAPL", std::nullopt },
             { "IBM", std::nullopt },
         } })
        EXPECT_EQ(builtin_symbol_name(symbol), expected) << symbol;
}

TEST(CleanWatchlistSymbol, TrimsAndUpperCasesFully)
{
    struct Case {
        std::string_view symbol;
        std::string_view expected;
    };
    // Trimming covers the no-break and ideographic spaces, and an invalid UTF-8 byte is passed
    // through while the letters around it are still upper-cased. That literal is split after \xFF
    // because b is a hex digit and would otherwise be read as part of the escape.
    for (auto const& [symbol, expected] : std::array<Case, 5> { {
             { " aapl\t", "AAPL" },
             { "\u00A0brk.b\u3000", "BRK.B" },
             { "straße", "STRASSE" },
             { "a\xFF"
               "b",
                 "A\xFF"
                 "B" },
             { " ", "" },
         } })
        EXPECT_EQ(clean_watchlist_symbol(symbol), expected) << testing::PrintToString(std::string(symbol));
}

TEST(MergePageWatchlists, ReconcilesThePageListsWithTheStoreLists)
{
    struct Case {
        std::string_view what;
        Lists page;
        std::vector<std::int64_t> ids_to_delete;
        // No value means that the lists need no saving, which also holds when deleting by id is
        // all there is to do. An empty list would say something else: save no lists.
        std::optional<Lists> lists_to_save;
        std::optional<std::string> first_new_name;
    };
    Watchlist const default_list = store_lists[0];
    Watchlist const tech = store_lists[1];
    // Default survives whatever the page sends: it is never deleted and keeps its name. A new list
    // arrives without an id, and its trimmed name gets a number if it is taken, so " Tech "
    // becomes Tech 2. A blank name becomes Watchlist, and a second Watchlist then becomes
    // Watchlist 2. Symbols are cleaned, with empty and repeated ones removed: aapl, " AAPL ", ""
    // and msft leave AAPL and MSFT.
    for (auto const& [what, page, ids_to_delete, lists_to_save, first_new_name] :
        std::array<Case, 10> { {
            { "unchanged", store_lists, {}, std::nullopt, std::nullopt },
            { "Tech removed", { default_list }, { 2 }, std::nullopt, std::nullopt },
            { "Default removed is put back first", { tech }, {}, std::nullopt, std::nullopt },
            { "everything removed", {}, { 2 }, std::nullopt, std::nullopt },
            { "new list named like a store list", { default_list, tech, { std::nullopt, " Tech ", { "nvda" } } }, {},
                Lists { default_list, tech, { std::nullopt, "Tech 2", { "NVDA" } } }, "Tech 2" },
            { "new lists without names count up",
                { default_list, tech, { std::nullopt, " ", {} }, { std::nullopt, "Watchlist", {} } }, {},
                Lists { default_list, tech, { std::nullopt, "Watchlist", {} }, { std::nullopt, "Watchlist 2", {} } },
                "Watchlist" },
            { "blank name takes the store name", { default_list, { 2, " \t", tech.symbols } }, {}, std::nullopt,
                std::nullopt },
            { "Default cannot be renamed, others can",
                { { 1, "Mine", default_list.symbols }, { 2, "Growth", tech.symbols } }, {},
                Lists { default_list, { 2, "Growth", tech.symbols } }, std::nullopt },
            { "unknown id is dropped", { default_list, tech, { 9, "Gone", { "X" } } }, {}, std::nullopt, std::nullopt },
            { "symbols are cleaned", { { 1, "Default", { "aapl", " AAPL ", "", "msft" } }, tech }, {},
                Lists { { 1, "Default", { "AAPL", "MSFT" } }, tech }, std::nullopt },
        } }) {
        // Neither side has a selection here, so select must stay false however the lists change.
        auto const merge = merge_page_watchlists(store_lists, page, std::nullopt, std::nullopt);
        EXPECT_EQ(merge.ids_to_delete, ids_to_delete) << what;
        EXPECT_EQ(merge.lists_to_save, lists_to_save) << what;
        EXPECT_EQ(merge.first_new_name, first_new_name) << what;
        EXPECT_FALSE(merge.select) << what;
    }
}

// The page sends C and A. B is missing and gets deleted, while Default is missing too but goes
// back to index 2, its place in the store. The page order of the others is kept, and as C, A,
// Default differs from the stored order, the lists have to be saved.
TEST(MergePageWatchlists, PutsDefaultBackAtItsStorePosition)
{
    Lists const store { { 1, "A", {} }, { 2, "B", {} }, { 3, "Default", {} }, { 4, "C", {} } };
    auto const merge = merge_page_watchlists(store, { { 4, "C", {} }, { 1, "A", {} } }, std::nullopt, std::nullopt);
    EXPECT_EQ(merge.ids_to_delete, (std::vector<std::int64_t> { 2 }));
    EXPECT_EQ(merge.lists_to_save, (Lists { { 4, "C", {} }, { 1, "A", {} }, { 3, "Default", {} } }));
}

// A page selection counts when it differs from the stored one and its id is among the lists. Id 2
// is therefore taken over from 1 or from no selection, but not when 2 is already selected, and the
// unknown id 9 is ignored.
TEST(MergePageWatchlists, SelectsThePageSelectionOnlyWhenItIsNewAndKnown)
{
    struct Case {
        Lists store;
        std::optional<std::int64_t> page_selected;
        std::optional<std::int64_t> store_selected;
        bool select;
    };
    for (auto const& [store, page_selected, store_selected, select] : std::array<Case, 6> { {
             { store_lists, 2, 1, true },
             { store_lists, 2, std::nullopt, true },
             { store_lists, 2, 2, false },
             { store_lists, 9, 1, false },
             { store_lists, std::nullopt, 1, false },
             { {}, 2, 1, false },
         } }) {
        // The same lists are passed as store and as page, so nothing but the selection can affect
        // the result.
        auto const merge = merge_page_watchlists(store, store, page_selected, store_selected);
        EXPECT_EQ(merge.select, select) << "page " << page_selected.value_or(-1) << " store "
                                        << store_selected.value_or(-1) << " lists " << store.size();
        // The id has a meaning only together with select, so it is not looked at in the cases that
        // select nothing.
        if (merge.select) {
            EXPECT_EQ(merge.select_id, *page_selected);
        }
    }
}
