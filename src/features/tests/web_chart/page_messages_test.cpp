// Reading the chart page's messages: what is dropped and what each member reads as.
#include <kovex/features/web_chart/page_messages.h>

#include <kovex/storage/chart_state/chart_state_store.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace kovex::features::web_chart {
namespace {

// Gives raw JSON texts to the page message parser and checks either that nothing comes back or how
// the members read. The parser returns an optional variant; read_as unpacks it into the expected
// message type and hands back a copy. If the text was dropped or holds another type, read_as
// records a failure and returns a default value, so the test runs on without reading an empty
// result. The tests separate two outcomes a change must not mix up: faults that void the whole
// message, and faults that cost only one member or list entry.
template<typename T>
T read_as(std::string_view text)
{
    auto message = parse_chart_page_message(text);
    EXPECT_TRUE(message.has_value()) << text;
    if (!message)
        return T {};
    auto const* value = std::get_if<T>(&*message);
    EXPECT_NE(value, nullptr) << text;
    return value ? *value : T {};
}

// A message is dropped whole when its kind is unknown or a needed member is missing or of the
// wrong type. Kinds match by exact case, so "Boot" fails. The zoom lacks y, the pan has a text for
// dx, and ids of -1 and 1.5 are not whole numbers from zero up.
TEST(ChartPageMessages, DropsWhatDoesNotRead)
{
    for (auto const* text : {
             R"(not json)",
             R"([1,2])",
             R"({"x":1})",
             R"({"t":5})",
             R"({"t":"Boot"})",
             R"({"t":"booted"})",
             R"({"t":"zoom","dy":-3,"x":10})",
             R"({"t":"pan","dx":"1","dy":2})",
             R"({"t":"http","id":-1,"method":"GET","path":"/v1/orders"})",
             R"({"t":"http","id":1.5,"method":"GET","path":"/v1/orders"})",
             R"({"t":"exitClick","kind":"limit","price":1})",
             R"({"t":"sub"})",
             R"({"t":"sub","symbol":7})",
             // A symbol passes the rule of every outside symbol.
             R"x({"t":"sub","symbol":"=HYPERLINK(\"http://x\",\"y\")"})x",
             R"({"t":"symbol","symbol":"AAPL\r\nXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"})",
             R"({"t":"depthSub","symbol":"AB$C"})",
             // A list entry that is not a JSON text voids the save.
             R"({"t":"watchlistSave","lists":[{"id":null,"name":"A","symbols":["SPY",7]}]})",
             R"({"t":"appearance"})",
             R"({"t":"scripts"})",
             R"({"t":"advanced","kind":"OCO","legs":[]})",
             R"({"t":"watchlistSave","lists":[{"id":"x","name":"A","symbols":[]}]})",
             R"({"t":"log","level":"error"})",
         })
        EXPECT_FALSE(parse_chart_page_message(text).has_value()) << text;
}

TEST(ChartPageMessages, ReadsEachKindsMembers)
{
    // A member the kind does not know, here x, is ignored and does not void the message.
    EXPECT_TRUE(std::holds_alternative<page::Boot>(*parse_chart_page_message(R"({"t":"boot","x":1})")));
    auto const http
        = read_as<page::Http>(R"({"t":"http","id":7,"method":"GET","path":"/v1/chart/history","body":null})");
    EXPECT_EQ(http.id, 7u);
    // A null body reads as no body, not as a JSON null to be sent on.
    EXPECT_FALSE(http.body.has_value());
    EXPECT_EQ(read_as<page::Http>(R"({"t":"http","id":7,"method":"POST","path":"/v1/orders","body":{"a":1}})").body,
        Json::parse(R"({"a":1})"));
    // The symbol type is matched by exact case: "OPTION" does not void the message, but it reads
    // as not an option.
    EXPECT_FALSE(read_as<page::Sub>(R"({"t":"sub","symbol":"AAPL","symbolType":"OPTION"})").option);
    EXPECT_TRUE(read_as<page::Sub>(R"({"t":"sub","symbol":"AAPL","symbolType":"option"})").option);
    // Blanks are trimmed, the exchange prefix is cut and the rest is raised to upper case, so "
    // nasdaq:brk.b " becomes BRK.B.
    EXPECT_EQ(read_as<page::Symbol>(R"({"t":"symbol","symbol":" nasdaq:brk.b "})").symbol, "BRK.B");
    auto const click = read_as<page::ExitClick>(R"({"t":"exitClick","kind":"target","price":101.25})");
    // The page's word for a take profit is "target"; "limit" is among the dropped messages above.
    EXPECT_EQ(click.kind, page::ExitClickKind::TakeProfit);
    EXPECT_DOUBLE_EQ(click.price, 101.25);
    EXPECT_FALSE(click.symbol.has_value());
    auto const zoom = read_as<page::Zoom>(R"({"t":"zoom","dy":-3,"x":10,"y":2.5})");
    // -3 and 2.5 have exact float values, so plain equality is enough here.
    EXPECT_EQ(zoom.dy, -3.0f);
    EXPECT_EQ(zoom.y, 2.5f);
}

TEST(ChartPageMessages, ScriptsAndAppearanceTolerateOtherShapes)
{
    // A scripts member of the wrong shape reads as an empty list and a missing cell as 0. Leaving
    // out the scripts member altogether drops the message.
    auto const scripts = read_as<page::Scripts>(R"({"t":"scripts","scripts":{}})");
    EXPECT_EQ(scripts.cell, 0u);
    EXPECT_TRUE(scripts.scripts.empty());
    // A cell that is not a whole number falls back to 0; 2.5 is not cut down to 2.
    EXPECT_EQ(read_as<page::Scripts>(R"({"t":"scripts","cell":2.5,"scripts":[]})").cell, 0u);
    EXPECT_EQ(read_as<page::Scripts>(R"({"t":"scripts","cell":2,"scripts":[]})").cell, 2u);
    // The page's scripts are cleaned as the page's: a blank script goes, an input that is not a
    // plain value is dropped.
    auto const cleaned = read_as<page::Scripts>(
        R"json({"t":"scripts","scripts":[{"script":"   "},{"script":"plot(close)","inputs":{"n":[1],"m":2}}]})json");
    ASSERT_EQ(cleaned.scripts.size(), 1u);
    EXPECT_EQ(cleaned.scripts[0].script, "plot(close)");
    EXPECT_EQ(cleaned.scripts[0].inputs, (storage::ChartValueMap { { "m", 2 } }));
    // Settings that are an array read as an empty map, while a message without settings is
    // dropped.
    EXPECT_TRUE(read_as<page::Appearance>(R"({"t":"appearance","settings":[1,2]})").settings.empty());

    Json many = Json::object();
    many["t"] = "appearance";
    many["settings"] = Json::object();
    // The null value and the empty key are left out and take no place under the limit. If the
    // empty key took one, k1255 would fall out.
    many["settings"]["skipped"] = nullptr;
    many["settings"][""] = 1;
    // Counting from 1000 gives all the keys four digits, so their text order is their numeric
    // order. Of k1000 to k1299 the first 256 are kept, which ends at k1255.
    for (int i = 0; i < 300; ++i)
        many["settings"]["k" + std::to_string(1000 + i)] = i;
    auto const appearance = read_as<page::Appearance>(core::json_dump(many));
    EXPECT_EQ(appearance.settings.size(), storage::MAX_PAGE_MAP_ENTRIES);
    EXPECT_TRUE(appearance.settings.contains("k1255"));
    EXPECT_FALSE(appearance.settings.contains("k1256"));
}

// An active id of 1.5 costs only that member and the lists still read, whereas a list id that is a
// text voids the save. Negative ids such as -4 are accepted, and so is a save with no lists.
TEST(ChartPageMessages, WatchlistSaveReadsNewListsAndActiveId)
{
    auto const save = read_as<page::WatchlistSave>(
        R"({"t":"watchlistSave","lists":[{"id":null,"name":"New","symbols":[]}],"active":1.5})");
    ASSERT_EQ(save.lists.size(), 1u);
    EXPECT_EQ(save.lists[0].name, "New");
    EXPECT_EQ(
        read_as<page::WatchlistSave>(R"({"t":"watchlistSave","lists":[{"id":null,"name":"A","symbols":[" spy"]}]})")
            .lists[0]
            .symbols,
        std::vector<std::string> { "SPY" });
    EXPECT_FALSE(save.active.has_value());
    EXPECT_EQ(read_as<page::WatchlistSave>(R"({"t":"watchlistSave","lists":[],"active":-4})").active, -4);
}

// An entry that is a text but no symbol is dropped alone, unlike the number 7 that voids a save
// above. Of nine entries in the first list five stay. A dollar sign may lead, as in $SPX, but not
// stand inside, as in AB$C, and the line break at the end of KVXA is trimmed.
TEST(ChartPageMessages, WatchlistSaveDropsOnlyTheEntriesThatAreNoSymbolAndKeepsTheLists)
{
    Json message = Json::parse(R"json({"t":"watchlistSave","active":7,"lists":[
        {"id":7,"name":"A","symbols":["SPY","=1+2","KVXA\r\n","","AB$C"," nasdaq:aapl","$SPX"]},
        {"id":null,"name":"B","symbols":["=HYPERLINK(\"http://x\")"]}]})json");
    message["lists"][0]["symbols"].push_back(std::string(10'000, 'K'));
    // A good symbol after the 10,000-letter one shows that reading goes on past a dropped entry.
    message["lists"][0]["symbols"].push_back("msft");
    auto const text = core::json_dump(message);
    auto const save = read_as<page::WatchlistSave>(text);
    ASSERT_EQ(save.lists.size(), 2u) << text;
    EXPECT_EQ(save.lists[0].id, 7);
    EXPECT_EQ(save.lists[0].symbols, (std::vector<std::string> { "SPY", "KVXA", "AAPL", "$SPX", "MSFT" }));
    EXPECT_EQ(save.lists[1].name, "B");
    // A list that loses all its entries is kept with its name, so the save does not lose the list
    // itself.
    EXPECT_TRUE(save.lists[1].symbols.empty());
    EXPECT_EQ(save.active, 7);
}

// An OCO with one leg still reads as a message: the order member then holds the refusal text in
// place of an order, and the id is kept beside it. A missing dryRun reads as false.
TEST(ChartPageMessages, AdvancedOrderThatDoesNotReadCarriesItsRefusal)
{
    auto const advanced = read_as<page::Advanced>(
        R"({"t":"advanced","id":3,"kind":"OCO","legs":[{"symbol":"AAPL","side":"BUY","qty":1,"type":"LIMIT","price":10}]})");
    EXPECT_EQ(advanced.id, 3u);
    EXPECT_FALSE(advanced.dry_run);
    auto const* refusal = std::get_if<std::string>(&advanced.order);
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(*refusal, "OCO order is missing an order");
}

// A null state reads as no value, while "{}" is kept as the text it is and not parsed.
TEST(ChartPageMessages, ZazoStateNullClearsAndGridIsOptional)
{
    EXPECT_FALSE(read_as<page::ZazoState>(R"({"t":"zazoState","state":null})").state.has_value());
    EXPECT_EQ(read_as<page::ZazoState>(R"({"t":"zazoState","state":"{}"})").state, "{}");
    auto const change = read_as<page::ChartStateChange>(R"({"t":"chartState","interval":"5","grid":{"cells":"x"}})");
    EXPECT_EQ(change.interval, "5");
    // A grid that does not read is left out without losing the interval beside it.
    EXPECT_FALSE(change.grid.has_value());
}

} // namespace
} // namespace kovex::features::web_chart
