// Tests of the chart page's grid and watchlist records: defaults, the kinds refused, and one bad
// element failing the whole record or list.
#include <kovex/storage/chart_state/chart_page_records.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::storage {
namespace {

// Runs tables of JSON texts through the grid state and watchlist readers and compares each result
// with the expected record, where nullopt means the text is refused. This helper parses the texts,
// and it throws on malformed JSON, so the refusals in the tables come from the readers and not
// from the parser.
Value json(std::string_view text)
{
    return Value::parse(text);
}

TEST(GridState, ReadsWithDefaultsAndRefusesWrongKinds)
{
    struct Case {
        std::string_view text;
        std::optional<GridState> expected;
    };
    // The accepted texts come first and show that "unlinked" and "cells" may be left out, that a
    // null symbol reads as none, and that an extra key is ignored. Each refused text has one thing
    // wrong; in the first of them a valid cell does not save the record from the cell numbered -1.
    Case const cases[] = {
        { R"({"layout": "1"})", GridState { "1", false, {} } },
        { R"({"layout": "2h", "unlinked": true, "cells": [{"cell": 2, "symbol": null}], "extra": 5})",
            GridState { "2h", true, { GridCell { 2, std::nullopt, std::nullopt, std::nullopt } } } },
        { R"({"layout": "4", "cells": [{"cell": 1, "symbol": "MSFT", "interval": "5", "style": "candles"}]})",
            GridState { "4", false, { GridCell { 1, "MSFT", "5", "candles" } } } },
        { R"({"layout": "2v", "cells": [{"cell": 1}, {"cell": -1}]})", std::nullopt },
        { R"({"layout": "2v", "cells": [{"cell": 1.5}]})", std::nullopt },
        { R"({"layout": "2v", "cells": [{"symbol": "AAPL"}]})", std::nullopt },
        { R"({"layout": "2v", "cells": [{"cell": 1, "style": 3}]})", std::nullopt },
        { R"({"layout": "2v", "cells": null})", std::nullopt },
        { R"({"layout": "1", "unlinked": 1})", std::nullopt },
        { R"({"layout": 1})", std::nullopt },
        { R"({"unlinked": false})", std::nullopt },
        { R"("1")", std::nullopt },
    };
    // Streaming the text names the failing case, as the loop goes on after a mismatch.
    for (auto const& c : cases)
        EXPECT_EQ(read_grid_state(json(c.text)), c.expected) << c.text;
}

TEST(PageWatchlists, ReadWholeOrNotAtAll)
{
    using Lists = std::vector<core::Watchlist>;
    struct Case {
        std::string_view text;
        std::optional<Lists> expected;
    };
    // A null id is accepted but a null name is not, and a missing name or symbol list reads as
    // empty. The id 9223372036854775808 is one more than a signed 64-bit integer can hold.
    Case const cases[] = {
        { R"([{"id": null, "name": "New", "symbols": ["AAPL"]}])", Lists { { std::nullopt, "New", { "AAPL" } } } },
        { R"([{"id": 7, "symbols": []}, {"id": -3, "name": "B"}])", Lists { { 7, "", {} }, { -3, "B", {} } } },
        { R"([])", Lists {} },
        { R"([{"id": 1, "name": "A", "symbols": ["AAPL", 5]}])", std::nullopt },
        { R"([{"id": 1, "name": "A"}, {"id": 2.5, "name": "B"}])", std::nullopt },
        { R"([{"id": 9223372036854775808, "name": "A"}])", std::nullopt },
        { R"([{"id": 1, "name": null}])", std::nullopt },
        { R"({"id": 1, "name": "A"})", std::nullopt },
    };
    for (auto const& c : cases)
        EXPECT_EQ(read_page_watchlists(json(c.text)), c.expected) << c.text;
}

} // namespace
} // namespace kovex::storage
