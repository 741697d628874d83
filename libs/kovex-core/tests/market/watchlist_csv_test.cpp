// Watchlist CSV export, formula escaping, file names, line splitting and the symbol import.
#include <kovex/core/market/watchlist_csv.h>

#include <gtest/gtest.h>
#include <kovex/testing/temp_folder.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

using namespace kovex::core;
using enum WatchlistColumn;
namespace fs = std::filesystem;

namespace {

using Symbols = std::vector<std::string>;

// Each test folder is named after this file.
struct TempFolder : kovex::testing::TempFolder {
    TempFolder()
        : kovex::testing::TempFolder("kovex-watchlist-csv")
    {
    }
};

// The gtest printer quotes the text and escapes control characters, so a failing case with a tab,
// a CR or a NUL byte can still be read in the message.
std::string shown(std::string_view text)
{
    return testing::PrintToString(std::string(text));
}

} // namespace

// A quote inside a field is doubled and the whole field is wrapped, so 6" pipe becomes "6"" pipe".
// A lone CR or a lone LF is enough to need quotes, an apostrophe is not, and an empty field stays
// empty instead of turning into a pair of quotes.
TEST(CsvQuote, QuotesOnlyFieldsWithSeparatorsQuotesOrLineBreaks)
{
    struct Case {
        std::string_view field;
        std::string_view expected;
    };
    for (auto [field, expected] : std::array<Case, 7> { {
             { "AAPL", "AAPL" },
             { "", "" },
             { "Apple, Inc", "\"Apple, Inc\"" },
             { "6\" pipe", "\"6\"\" pipe\"" },
             { "a\rb", "\"a\rb\"" },
             { "a\nb", "\"a\nb\"" },
             { "it's", "it's" },
         } })
        EXPECT_EQ(csv_quote(field), expected) << shown(field);
}

TEST(CsvCellText, WritesEachColumnsValue)
{
    struct Case {
        std::string_view what;
        WatchlistColumn column;
        // A plain function pointer is enough because the lambdas capture nothing. A case names
        // just the quote fields it is about, and the others stay absent.
        void (*fill)(Quote&);
        std::string_view expected;
    };
    // The array size must follow the list. Too many cases do not compile, but too few leave
    // value-initialised ones at the end, whose fill is a null pointer that the loop would call.
    // The trade time case turns 1710509405000 milliseconds, 13:30:05 UTC, into 09:30:05, since New
    // York is four hours behind UTC on that day.
    for (auto [what, column, fill, expected] : std::array<Case, 22> { {
             { "price keeps needed decimals", Price, [](Quote& q) { q.last = 150.5; }, "150.5" },
             { "whole price has no point", Price, [](Quote& q) { q.last = 100; }, "100" },
             { "price prefers last trade", Price,
                 [](Quote& q) {
                     // Both fields are set to different values so that the result shows which one
                     // wins: the Price column takes the last trade, 2, and not last, 1.
                     q.last = 1;
                     q.last_trade = 2;
                 },
                 "2" },
             { "last prefers regular last", Last,
                 [](Quote& q) {
                     // The Last column has its own order of preference: the regular session value,
                     // 3, goes before last, 1.
                     q.last = 1;
                     q.regular_last = 3;
                 },
                 "3" },
             { "four decimals", Bid, [](Quote& q) { q.bid = 0.12345; }, "0.1235" },
             { "change that rounds to zero", NetChange, [](Quote& q) { q.net_change = -0.00001; }, "0" },
             { "negative change", NetChange, [](Quote& q) { q.net_change = -1.25; }, "-1.25" },
             { "volume without grouping", TotalVolume, [](Quote& q) { q.volume = 1234567; }, "1234567" },
             { "size rounds to whole", BidSize, [](Quote& q) { q.bid_size = 1.6; }, "2" },
             { "change percent", ChangePercent,
                 [](Quote& q) {
                     // The percentage is taken from the price before the change: 105 - 5 = 100,
                     // and 5 of 100 is 5. Dividing by last instead would give about 4.76.
                     q.last = 105;
                     q.net_change = 5;
                 },
                 "5" },
             { "pe two decimals", Pe, [](Quote& q) { q.pe = 15.256; }, "15.26" },
             { "not finite", Price, [](Quote& q) { q.last = std::numeric_limits<double>::quiet_NaN(); }, "" },
             { "absent", Ask, [](Quote&) {}, "" },
             { "zero dividend", Dividend, [](Quote& q) { q.dividend = 0; }, "" },
             { "52-week high with price", High52,
                 [](Quote& q) {
                     // A price above the stored high counts as the new high, so 155 is written
                     // although high52 still says 150.
                     q.high52 = 150;
                     q.last = 155;
                 },
                 "155" },
             { "exchange", BidExchange, [](Quote& q) { q.bid_exchange = "Q"; }, "Q" },
             { "tick", Tick, [](Quote& q) { q.tick = -1; }, "-1" },
             { "trade time in New York", TradeTime, [](Quote& q) { q.trade_time = 1710509405000; },
                 "2024-03-15 09:30:05" },
             { "no quote time", QuoteTime, [](Quote&) {}, "" },
             { "ssr set", Ssr, [](Quote& q) { q.ssr = true; }, "Y" },
             { "ssr clear", Ssr, [](Quote& q) { q.ssr = false; }, "N" },
             { "ssr absent", Ssr, [](Quote&) {}, "" },
         } }) {
        // A new quote for each case keeps a value set by one fill from reaching the next, which
        // the cases for absent values depend on.
        Quote quote;
        fill(quote);
        EXPECT_EQ(csv_cell_text(column, quote), expected) << what;
    }
}

TEST(WatchlistCsvText, WritesHeaderAndRowsWithCrLf)
{
    // Dividend data is left out on purpose, so the last cell of this row is empty and the row ends
    // with a comma before its CR LF.
    Quote apple;
    apple.last = 150.5;
    apple.net_change = -1.25;
    apple.bid_size = 300;
    apple.trade_time = 1710509405000;
    // The second row has an empty quote. It still gets one separator per chosen column, five here,
    // so that the cells of all rows stay below their headings.
    std::vector<WatchlistCsvRow> const rows {
        { "AAPL", "Apple, Inc", apple },
        { "XYZ", "6\" pipe", Quote {} },
    };
    EXPECT_EQ(watchlist_csv_text(rows, { Price, NetChange, BidSize, TradeTime, DivYield }),
        "Symbol,Name,Price,Net Chng,Bid Size,Trade Timestamp,Div Yield (est.)\r\n"
        "AAPL,\"Apple, Inc\",150.5,-1.25,300,2024-03-15 09:30:05,\r\n"
        "XYZ,\"6\"\" pipe\",,,,,\r\n");
    // Symbol and Name do not belong to the chosen columns and are written even when none is
    // chosen. The next check shows that the header is also written when there are no rows.
    EXPECT_EQ(watchlist_csv_text(rows, {}), "Symbol,Name\r\nAAPL,\"Apple, Inc\"\r\nXYZ,\"6\"\" pipe\"\r\n");
    EXPECT_EQ(watchlist_csv_text({}, { Ssr }), "Symbol,Name,SSR\r\n");
}

// A spreadsheet may run a cell as a formula when it begins with one of these characters, and a
// leading apostrophe marks it as text. Text that already has apostrophes before such a character
// gets one more, '=x becoming ''=x, because otherwise it could not be told apart from an escaped
// =x when read back. 'abc needs nothing, as no formula character follows, and neither does " =x",
// which begins with a blank.
TEST(CsvFormulaEscape, PrefixesAnApostropheOnlyBeforeFormulaCharacters)
{
    struct Case {
        std::string_view cell;
        std::string_view escaped;
    };
    for (auto [cell, escaped] : std::array<Case, 13> { {
             { "=1+1", "'=1+1" },
             { "\tcmd", "'\tcmd" },
             { "\r=x", "'\r=x" },
             { "'\t", "''\t" },
             { "+A1", "'+A1" },
             { "-2", "'-2" },
             { "@SUM(A1)", "'@SUM(A1)" },
             { "'=x", "''=x" },
             { "'abc", "'abc" },
             { "'", "'" },
             { "a=b", "a=b" },
             { " =x", " =x" },
             { "", "" },
         } }) {
        EXPECT_EQ(csv_escape_formula(cell), escaped) << shown(cell);
        // Removing the escape has to give back the exact cell. That includes 'abc and a lone
        // apostrophe, which were never escaped and must keep the apostrophe they have.
        EXPECT_EQ(csv_unescape_formula(escaped), cell) << shown(escaped);
    }
}

// The column decides about the escape, not the look of the value: the name -1.25 gets an
// apostrophe, while the net change -1.25 and the tick -1 stay numbers a spreadsheet can calculate
// with. The escape comes before the quoting, so the apostrophe of the HYPERLINK name stands inside
// the quotes.
TEST(CsvFormulaEscape, TextCellsAreEscapedNumbersStayBareAndBothReadBackExactly)
{
    Quote quote;
    quote.net_change = -1.25;
    quote.bid_exchange = "=cmd|' /C calc'!A0";
    quote.tick = -1;
    std::vector<WatchlistCsvRow> const rows {
        { "-A", "=HYPERLINK(\"http://x\",\"y\")", quote },
        { "@B", "'=already quoted", quote },
        { "C", "-1.25", quote },
    };
    auto const text = watchlist_csv_text(rows, { NetChange, BidExchange, Tick });
    EXPECT_EQ(text,
        "Symbol,Name,Net Chng,Bid Exchange,Tick\r\n"
        "'-A,\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\",-1.25,'=cmd|' /C calc'!A0,-1\r\n"
        "'@B,''=already quoted,-1.25,'=cmd|' /C calc'!A0,-1\r\n"
        "C,'-1.25,-1.25,'=cmd|' /C calc'!A0,-1\r\n");

    // Skips the header with its CR LF, so that body begins at the first data row and the loop can
    // walk the rows in step with the lines.
    auto const line_end = text.find("\r\n") + 2;
    std::string_view const body = std::string_view(text).substr(line_end);
    std::size_t start = 0;
    for (auto const& row : rows) {
        // Cutting at the line feed is enough here because no cell of these rows holds a line
        // break. The CR stays at the end of the piece and is trimmed by split_csv_line.
        auto const end = body.find('\n', start);
        auto const fields = split_csv_line(body.substr(start, end - start));
        // split_csv_line also takes the escape apostrophes off, so the fields are compared with
        // the original symbol, name and exchange and not with the escaped text.
        EXPECT_EQ(fields, (Symbols { row.symbol, row.name, "-1.25", *quote.bid_exchange, "-1" })) << row.symbol;
        start = end + 1;
    }
}

// Blanks around the name are trimmed first, and a name with nothing left becomes Watchlist. After
// that one hyphen stands for each unsuitable character, so the seven between a and b give seven
// hyphens. Letters outside ASCII are kept.
TEST(CsvFileName, ReplacesCharactersFileNamesCannotHold)
{
    struct Case {
        std::string_view name;
        std::string_view expected;
    };
    // The name with the NUL byte is given with its length, 3, since a view made from the bare
    // literal would end at the NUL and hold just "a".
    for (auto [name, expected] : std::array<Case, 8> { {
             { " Tech: Q1/Q2 ", "Tech- Q1-Q2.csv" },
             { "", "Watchlist.csv" },
             { " \t ", "Watchlist.csv" },
             { "a\"*<>?\\|b", "a-------b.csv" },
             { "Tech 株 é", "Tech 株 é.csv" },
             { std::string_view("a\0b", 3), "a-b.csv" },
             { "two\nlines", "two-lines.csv" },
             { "/", "-.csv" },
         } })
        EXPECT_EQ(csv_file_name(name), expected) << shown(name);
}

// Quotes may open in the middle of a field: ab"c,d"e is the single field abc,de. An open quote
// that never closes takes the rest of the line. Trimming also reaches blanks that were inside
// quotes, no-break and ideographic spaces, and CRs at the end of the line, and byte-order marks
// are dropped even within a field. An empty line yields one empty field, not none.
TEST(SplitCsvLine, SplitsQuotedFieldsAndTrims)
{
    struct Case {
        std::string_view line;
        Symbols expected;
    };
    for (auto const& [line, expected] : std::array<Case, 12> { {
             { "a,\"b,c\",d", { "a", "b,c", "d" } },
             { "\"say \"\"hi\"\"\"", { "say \"hi\"" } },
             { "x,y\r\r", { "x", "y" } },
             { "  \"q\"  , z ", { "q", "z" } },
             { "\" padded \"", { "padded" } },
             { "a,", { "a", "" } },
             { "", { "" } },
             { "\"open, never closed", { "open, never closed" } },
             { "ab\"c,d\"e,f", { "abc,de", "f" } },
             { "\xEF\xBB\xBFSymbol,Na\xEF\xBB\xBFme", { "Symbol", "Name" } },
             { "'=x,'-1.25,'abc,''=y", { "=x", "-1.25", "'abc", "'=y" } },
             { "\u00A0AAPL\u3000,\"\"", { "AAPL", "" } },
         } })
        EXPECT_EQ(split_csv_line(line), expected) << shown(line);
}

// The part after the last colon counts, so x:y:bf/b gives BF/B, and AAPL: has nothing left and is
// refused. Upper-casing may lengthen the text, as straße becomes STRASSE. A result of 24
// characters is accepted and one of 25 is not, and digits alone are no symbol.
TEST(NormalizeImportSymbol, AcceptsStockAndOptionSymbolsOnly)
{
    struct Case {
        std::string_view field;
        std::optional<std::string> expected;
    };
    for (auto const& [field, expected] : std::array<Case, 19> { {
             { " aapl ", "AAPL" },
             { "NASDAQ:aapl", "AAPL" },
             { " NYSE : brk.b ", "BRK.B" },
             { "x:y:bf/b", "BF/B" },
             { "^spx", "^SPX" },
             { "RDS-A", "RDS-A" },
             { "aapl240315c00150000", "AAPL240315C00150000" },
             { "AAPL 240315 C 00150000", "AAPL 240315 C 00150000" },
             { "ABCDEFGHIJKLMNOPQRSTUVWX", "ABCDEFGHIJKLMNOPQRSTUVWX" },
             { "straße", "STRASSE" },
             { "SYMBOL-TOO-LONG-FOR-THE-LIMIT", std::nullopt },
             { "ABCDEFGHIJKLMNOPQRSTUVWXY", std::nullopt },
             { "123", std::nullopt },
             { "", std::nullopt },
             { "AAPL:", std::nullopt },
             { "AB$C", std::nullopt },
             { "café", std::nullopt },
             { "=HYPERLINK(\"http://x\",\"y\")", std::nullopt },
             { " =AAPL", std::nullopt },
         } })
        EXPECT_EQ(normalize_import_symbol(field), expected) << shown(field);
}

TEST(ParseWatchlistCsv, ReadsTheSymbolColumnBelowTheHeaderAndCountsTheRowsItSkips)
{
    struct Case {
        std::string_view what;
        std::string_view text;
        // The numbers after the symbols count, in this order, rejected rows, repeated symbols and
        // formula cells. Cases that leave out the last number expect it to be zero.
        WatchlistCsvImport expected;
    };
    // Without a header the first column is read from the first line on, so aapl, AAPL and
    // NASDAQ:aapl give one symbol and two repeats. Lines above a header found further down are not
    // counted as rejected. In the fourth case 123, AB$C and the overlong symbol make three, while
    // the blank line and the line with just a comma add nothing.
    for (auto const& [what, text, expected] : std::array<Case, 8> { {
             { "ticker header", "Ticker,Name\nAAPL,Apple\nmsft,Microsoft\n", { { "AAPL", "MSFT" }, 0, 0 } },
             { "header on the third line", "Exported\nby a tool\nName,SYMBOL\nTesla,tsla\n", { { "TSLA" }, 0, 0 } },
             { "no header reads the first column", "aapl\nAAPL\nNASDAQ:aapl\nIBM,1", { { "AAPL", "IBM" }, 0, 2 } },
             { "rejected fields are skipped, blank lines not counted",
                 "123\n\nAB$C\nSYMBOL-TOO-LONG-FOR-THE-LIMIT\n , \naapl240315c00150000\n",
                 { { "AAPL240315C00150000" }, 3, 0 } },
             { "short lines are skipped", "Name,Symbol\nonly a name\nAlphabet,GOOG\n", { { "GOOG" }, 1, 0 } },
             { "CR LF and a byte-order mark", "\xEF\xBB\xBFSymbol,Name\r\nSPY,S&P\r\n", { { "SPY" }, 0, 0 } },
             { "nothing", "", {} },
             { "formula cells are skipped with their reason, not cut down to a symbol",
                 "Symbol\n\"=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"\n=1+2\nIBM\n", { { "IBM" }, 0, 0, 2 } },
         } })
        EXPECT_EQ(parse_watchlist_csv(text), expected) << what;
}

// The name =Berkshire is written with an escape apostrophe, which must not disturb the reading of
// the symbol beside it.
TEST(ParseWatchlistCsv, ReadsBackAnExport)
{
    std::vector<WatchlistCsvRow> const rows {
        { "AAPL", "Apple Inc", Quote {} },
        { "BRK.B", "=Berkshire", Quote {} },
        { "SPY240621P00500000", "SPY Put", Quote {} },
    };
    EXPECT_EQ(parse_watchlist_csv(watchlist_csv_text(rows, { Price, Bid })).symbols,
        (Symbols { "AAPL", "BRK.B", "SPY240621P00500000" }));
}

TEST(ParseWatchlistCsv, ReadsCellsQuotedFromTheirStartAcrossLineBreaks)
{
    struct Case {
        std::string_view what;
        std::string_view text;
        Symbols expected;
    };
    // A quote joins lines only if it opens the cell, blanks before it aside, and is closed later
    // on. In 6" pipe it is ordinary text, and after "open no closing quote follows, so both
    // records end with their line and AAPL on the next one is still found. Without that limit one
    // stray quote would swallow the rows below it.
    for (auto const& [what, text, expected] : std::array<Case, 7> { {
             { "symbol after a name with a line feed", "Name,Symbol\n\"Apple\nInc\",AAPL\n", { "AAPL" } },
             { "pieces of a name are no symbols", "Symbol,Name\nAAPL,\"Apple\nMSFT\"\nIBM,x\n", { "AAPL", "IBM" } },
             { "CR LF inside a cell", "Symbol,Name\r\nAAPL,\"a\r\nGOOG\"\r\nIBM\r\n", { "AAPL", "IBM" } },
             { "blanks before the opening quote", "Name,Symbol\n  \"Apple\nInc\" ,AAPL\n", { "AAPL" } },
             { "a quote inside a cell ends with its line", "Symbol,Name\nXYZ,6\" pipe\nAAPL,Apple\"s\n",
                 { "XYZ", "AAPL" } },
             { "a quote that never closes ends with its line", "Symbol,Name\nXYZ,\"open\nAAPL,Apple\n",
                 { "XYZ", "AAPL" } },
             { "a header after a multi-line record", "\"Exported\nby a tool\"\nTicker\ntsla\n", { "TSLA" } },
         } })
        EXPECT_EQ(parse_watchlist_csv(text).symbols, expected) << what;
}

TEST(ParseWatchlistCsv, ReadsBackAnExportOfNamesWithSeparatorsQuotesAndLineBreaks)
{
    Quote quote;
    quote.last = 187.26;
    quote.net_change = -1.25;
    // This puts a line break into a column after the name as well, so every exported row spans at
    // least two lines.
    quote.bid_exchange = "Q\nX";
    // The names are built to look like rows when they are cut at their line breaks: "\nTSLA\n"
    // would leave a line with TSLA alone, which reads as a symbol. The expected list has none of
    // these pieces and keeps the order of the rows.
    std::vector<WatchlistCsvRow> const rows {
        { "AAPL", "Apple, Inc", quote },
        { "BRK.B", "6\" \"pipe\",", quote },
        { "MSFT", "two\nlines", quote },
        { "IBM", "carriage\rreturn", quote },
        { "SPY240621P00500000", "crlf\r\nNASDAQ:FAKE", quote },
        { "GOOG", "\nTSLA\n", quote },
        { "RDS-A", "=SUM(A1)\r\n+1", quote },
        { "BF/B", "\"\r\n\"", quote },
    };
    EXPECT_EQ(parse_watchlist_csv(watchlist_csv_text(rows, { Price, NetChange, BidExchange })).symbols,
        (Symbols { "AAPL", "BRK.B", "MSFT", "IBM", "SPY240621P00500000", "GOOG", "RDS-A", "BF/B" }));
}

TEST(ParseWatchlistCsv, ReadsAFileOfACommonCsvWriter)
{
    // As a common CSV writer saves it: a byte-order mark, CR LF after each record, cells with
    // separators, quotes or line breaks quoted, and line breaks inside cells kept as they are.
    std::string_view const text = "\xEF\xBB\xBFName,Symbol,Notes\r\n"
                                  "\"Apple\nInc.\",aapl,\"Line one\r\nSYMBOL two\"\r\n"
                                  "\"Berkshire, \"\"B\"\"\",BRK.B,\r\n"
                                  "Microsoft,NASDAQ:MSFT,\"ends with a line feed\n\"\r\n";
    EXPECT_EQ(parse_watchlist_csv(text).symbols, (Symbols { "AAPL", "BRK.B", "MSFT" }));
}

// The text comes back unchanged, with its CR LF line ends. Making sense of the content is left to
// parse_watchlist_csv.
TEST(ReadWatchlistCsvFile, ReadsAUtf8FileOfAtMostOneMebibyte)
{
    TempFolder folder;
    auto const small = folder.write("list.csv", "Symbol\r\naapl\r\nNASDAQ:msft\r\n");
    EXPECT_EQ(read_watchlist_csv_file(small), std::string("Symbol\r\naapl\r\nNASDAQ:msft\r\n"));

    std::string limit = "TSLA\n";
    // Filling up with line feeds gives a file of exactly the allowed size that is still valid
    // UTF-8, so size alone decides. The limit itself is accepted.
    limit.resize(static_cast<std::size_t>(csv_import_max_bytes), '\n');
    auto const at_limit = folder.write("limit.csv", limit);
    EXPECT_EQ(read_watchlist_csv_file(at_limit), limit);
}

TEST(ReadWatchlistCsvFile, SaysWhyItRefusesLargeMissingAndNonUtf8FilesAndFolders)
{
    TempFolder folder;
    std::string large = "TSLA\n";
    // One byte above the limit is the smallest file that must be refused.
    large.resize(static_cast<std::size_t>(csv_import_max_bytes) + 1, '\n');
    struct Case {
        fs::path path;
        std::string_view message;
    };
    // The files are written while the array is built, before the first case runs. The byte in the
    // UTF-8 message counts from zero: the header line takes 12 bytes and "AAPL,Caf" another 8, so
    // \xE9 is byte 20. It would have to begin a longer sequence, but a line feed follows.
    for (auto const& [path, message] : std::array<Case, 4> { {
             { folder.write("large.csv", large), "the file is larger than 1 MiB" },
             { folder.path() / "missing.csv", "No such file or directory" },
             { folder.path(), "the path does not name a file" },
             { folder.write("latin1.csv", "Symbol,Name\nAAPL,Caf\xE9\n"), "not UTF-8 text (byte 20)" },
         } }) {
        auto const text = read_watchlist_csv_file(path);
        // This has to be an ASSERT, since the next line reads the error, which is there only when
        // the call gave no text.
        ASSERT_FALSE(text) << path;
        EXPECT_EQ(text.error().message, message) << "the reason alone, without the path";
    }
}
