// Tests of the import of a shared web workspace: outcomes and their notices, group offsets,
// sizes, link colours, symbols, names, the enlargement, and the caps on what a board may hold.
#include <kovex/core/workspace/web_layout_import.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace kovex::core {
namespace {

using Shapes = std::vector<Json>;

// The shapes are written into `extra`, which carries other top-level members such as the name; a
// "shapes" member already there would be replaced.
std::string board(Shapes const& shapes, Json extra = Json::object())
{
    extra["shapes"] = shapes;
    return extra.dump();
}

// Null props leave the member out entirely, so a test can tell a shape without props from one
// whose props are unusable.
Json widget(std::string type, double x, double y, Json props = nullptr)
{
    Json shape { { "type", std::move(type) }, { "x", x }, { "y", y } };
    if (!props.is_null())
        shape["props"] = std::move(props);
    return shape;
}

// The y offset is fixed at 0, so the group tests need to check x alone.
Json group(std::string id, double x, std::optional<std::string> parent = std::nullopt)
{
    Json shape { { "id", std::move(id) }, { "type", "group" }, { "x", x }, { "y", 0 } };
    if (parent)
        shape["parentId"] = *parent;
    return shape;
}

Json child_of(Json shape, std::string parent)
{
    shape["parentId"] = std::move(parent);
    return shape;
}

// A failed parse is reported together with the bytes, and the caller then goes on with an empty
// layout instead of reading a missing value.
ImportedLayout imported(std::string const& bytes)
{
    auto layout = parse_web_layout(bytes, 1.0F);
    EXPECT_TRUE(layout) << bytes;
    return layout ? *layout : ImportedLayout {};
}

// Success and failure both become the notice a user would read, which lets one table cover every
// outcome.
std::string outcome_text(std::string const& bytes)
{
    auto layout = parse_web_layout(bytes, 1.0F);
    if (!layout)
        return web_layout_error_text(layout.error());
    return layout_imported_text(layout->name, layout->skipped);
}

TEST(WebLayoutImport, ReportsEachOutcomeWithItsNotice)
{
    auto const chart = widget("trade-chart", 0, 0, { { "w", 900 }, { "h", 600 } });
    auto const calendar = widget("earnings-calendar", 0, 0);
    struct Case {
        std::string bytes;
        std::string text;
    };
    // Groups are not counted as widgets: three calendars and a group give "3 widgets". In the last
    // case one chart is imported and four shapes are left out: the calendar, the one whose type is
    // a number, the level-2 whose NaN is written to JSON as null, and the level-2 without a
    // position. That board has no name, so the notice says Canvas.
    for (auto const& [bytes, text] : std::vector<Case> {
             { "not json", "That share code isn't a valid layout" },
             { "{}", "That share code isn't a valid layout" },
             { R"({"shapes": {}})", "That share code isn't a valid layout" },
             { "[]", "That share code isn't a valid layout" },
             { board({ chart }) + " x", "That share code isn't a valid layout" },
             // A string holding a string: only one level is unwrapped.
             { Json(Json(board({ chart })).dump()).dump(), "That share code isn't a valid layout" },
             { board({}), "The layout has no widgets" },
             { board({ calendar, calendar, calendar, group("g", 0) }),
                 "None of the layout's 3 widgets are available on desktop yet" },
             { board({ widget("sticky-note", 0, 0) }), "None of the layout's 1 widget are available on desktop yet" },
             { board({ chart }, { { "workspaceName", "Desk" } }), "\u201CDesk\u201D opened in a new tab" },
             { board({ chart, calendar }, { { "name", "Desk" } }),
                 "\u201CDesk\u201D opened in a new tab. 1 widget not yet on desktop was left out." },
             { board({ chart, calendar, Json { { "type", 5 } }, widget("level-2", NAN, 0),
                   Json { { "type", "level-2" } } }),
                 "\u201CCanvas\u201D opened in a new tab. 4 widgets not yet on desktop were left out." },
         })
        EXPECT_EQ(outcome_text(bytes), text) << bytes;
    EXPECT_EQ(too_many_canvas_tabs_text(), "You have 5 canvas tabs open. Close one to import a layout.");

    // The document may come wrapped in a JSON string.
    auto const plain = imported(board({ chart }, { { "name", "Desk" } }));
    auto const wrapped = imported(Json(board({ chart }, { { "name", "Desk" } })).dump());
    // Unwrapping one string level must give the same windows and name as the plain document.
    EXPECT_EQ(wrapped.windows, plain.windows);
    EXPECT_EQ(wrapped.name, plain.name);
}

TEST(WebLayoutImport, AddsTheOffsetsOfEnclosingGroups)
{
    auto const chart = widget("trade-chart", 10, 0, { { "w", 900 } });
    struct Case {
        Shapes shapes;
        float x;
    };
    // This widget has an id and a far position, but it is not a group, so a chart that names it as
    // parent gains no offset from it and stays at 10.
    auto other_widget = widget("live-news", 5000, 0);
    other_widget["id"] = "n";
    auto first = group("g", 1);
    auto later = group("g", 7);
    // The chart's own x is 10. Nested groups add up to 10 + 100 + 1000 = 1110, and a parent id
    // that no shape has adds nothing. With two groups "g" at 1 and 7, the later gives 10 + 7 = 17.
    for (auto const& [shapes, x] : std::vector<Case> {
             { { group("outer", 1000), group("inner", 100, "outer"), child_of(chart, "inner") }, 1110 },
             { { other_widget, child_of(chart, "n") }, 10 },
             { { child_of(chart, "nowhere") }, 10 },
             // Of two shapes with one id, the later is the parent.
             { { first, later, child_of(chart, "g") }, 17 },
         }) {
        auto const layout = imported(board(shapes));
        // The chart is the last shape of each board, and the news widget in the second case gives
        // a window too, so the chart is found at the back.
        EXPECT_EQ(layout.windows.back().x, x) << board(shapes);
    }
}

TEST(WebLayoutImport, RefusesGroupsNestedPastTheLimitOrInALoop)
{
    // Builds a chain in which g0 is outermost and each further group sits in the one before it,
    // with the chart in the innermost. The depth must be at least 1, since the chart's parent is
    // number depth - 1.
    auto nested = [](std::size_t depth) {
        Shapes shapes;
        for (std::size_t i = 0; i < depth; ++i)
            shapes.push_back(
                group("g" + std::to_string(i), 1, i == 0 ? std::nullopt : std::optional("g" + std::to_string(i - 1))));
        shapes.push_back(child_of(widget("trade-chart", 0, 0, { { "w", 900 } }), "g" + std::to_string(depth - 1)));
        return board(shapes);
    };
    // Each group adds 1 to a chart at 0, so an x of 32 shows both that the limit is 32 groups and
    // that a chain of exactly that depth is still read in full.
    EXPECT_EQ(imported(nested(max_web_layout_group_depth)).windows[0].x, 32);
    EXPECT_EQ(
        parse_web_layout(nested(max_web_layout_group_depth + 1), 1.0F).error().kind, WebLayoutErrorKind::NotALayout);
    // Group a lies in b and b in a, so walking up the parents would never reach a top. Such a
    // board is refused as a whole, like one nested too deep.
    auto const loop = board({ group("a", 1, "b"), group("b", 1, "a"), child_of(widget("trade-chart", 0, 0), "a") });
    EXPECT_EQ(parse_web_layout(loop, 1.0F).error().kind, WebLayoutErrorKind::NotALayout);
}

TEST(WebLayoutImport, TakesUsableSizesElseTheKindsMinimum)
{
    // The tag shows that an unusable width does not cost the window its other props: it is still
    // linked. Zero, negative and text widths all fall back to 800, while the fractional 900.5 is
    // kept. Props that are no object, like 7, count as none.
    struct Case {
        Json props;
        float w;
        bool linked;
    };
    for (auto const& [props, w, linked] : std::vector<Case> {
             { Json { { "w", 0 }, { "tag", "red" } }, 800, true },
             { Json { { "w", -5 }, { "tag", "red" } }, 800, true },
             { Json { { "w", "900" }, { "tag", "red" } }, 800, true },
             { Json { { "w", 900.5 }, { "tag", "red" } }, 900.5F, true },
             // Too small to give a 32-bit width at all.
             { Json { { "w", 1e-50 }, { "tag", "red" } }, 800, true },
             { nullptr, 800, false },
             { Json(7), 800, false },
         }) {
        auto shape = widget("trade-chart", 0, 0);
        if (!props.is_null())
            shape["props"] = props;
        auto const layout = imported(board({ shape }));
        ASSERT_EQ(layout.windows.size(), 1u);
        EXPECT_EQ(layout.windows[0].w, w) << props;
        // No case gives a height, so each takes the chart's minimum of 550.
        EXPECT_EQ(layout.windows[0].h, 550) << props;
        EXPECT_EQ(layout.windows[0].group.has_value(), linked) << props;
        // The import gives out no window ids; windows leave it with 0.
        EXPECT_EQ(layout.windows[0].id, 0u);
    }

    // A size lost beside a far position as 32-bit floats also takes the minimum, in place.
    auto const far
        = imported(board({ widget("trade-chart", 5'000'000, 5'000'000, Json { { "w", 0.1 }, { "h", 0.1 } }) }));
    ASSERT_EQ(far.windows.size(), 1u);
    EXPECT_EQ(far.windows[0].x, 5'000'000);
    EXPECT_EQ(far.windows[0].y, 5'000'000);
    // Near 5,000,000 neighbouring 32-bit floats are 0.5 apart, so 5,000,000 + 0.1 rounds back to
    // 5,000,000 and the span would be empty. The minimum replaces the size while the position
    // stays.
    EXPECT_EQ(far.windows[0].w, 800);
    EXPECT_EQ(far.windows[0].h, 550);
}

TEST(WebLayoutImport, EnlargesSmallWindowsWithoutNewOverlaps)
{
    // The first chart grows from 500 to its minimum of 800, which moves the edge at 500 to 800 and
    // each later x edge by the same 300. The second chart therefore starts at 800 and ends at
    // 1600. The third ran from 0 to 900 across the moved edge and now ends at 1200, although it
    // lies below the others.
    auto const layout = imported(board({
        widget("trade-chart", 0, 0, { { "w", 500 }, { "h", 600 } }),
        widget("trade-chart", 500, 0, { { "w", 800 }, { "h", 600 } }),
        widget("trade-chart", 0, 700, { { "w", 900 }, { "h", 600 } }),
    }));
    ASSERT_EQ(layout.windows.size(), 3u);
    EXPECT_EQ(layout.windows[0].x, 0);
    EXPECT_EQ(layout.windows[0].w, 800);
    EXPECT_EQ(layout.windows[1].x, 800);
    EXPECT_EQ(layout.windows[1].w, 800);
    EXPECT_EQ(layout.windows[2].w, 1200) << "the chart below spans the edge that moved";

    // A window already wider than its minimum keeps its own width.
    auto const wide = imported(board({ widget("trade-chart", 0, 0, { { "w", 900 } }) }));
    EXPECT_EQ(wide.windows[0].w, 900);

    // Spans at their minimum come back as they were; -0 and 0 are one edge.
    std::vector<AxisSpan> const fitting { { 0, 100, 100 }, { 100, 250, 50 }, { -0.0F, 30, 30 } };
    // Each span is its start, its end and its minimum length; the result holds the new start and
    // end in the order of the input.
    EXPECT_EQ(expand_axis(fitting), (std::vector<std::pair<float, float>> { { 0, 100 }, { 100, 250 }, { 0, 30 } }));
    // A span that grows pushes every later edge out by as much, the gaps kept.
    std::vector<AxisSpan> const growing { { 0, 10, 100 }, { 20, 30, 10 }, { 5, 25, 20 } };
    // The first span needs 100, so its end moves from 10 to 100. The later edges 20, 25 and 30
    // move by the same 90 to 110, 115 and 120, which keeps the gap of 10 after the first span. The
    // edge at 5 lies before the moved one and stays.
    EXPECT_EQ(expand_axis(growing), (std::vector<std::pair<float, float>> { { 0, 100 }, { 110, 120 }, { 5, 115 } }));
}

TEST(WebLayoutImport, LinksOnlyLinkableKindsWithExactTags)
{
    struct Case {
        std::string type;
        std::string tag;
        std::optional<LinkColor> group;
    };
    // Tags match by exact lower-case name, so "Blue" does not link. The last four types carry a
    // valid colour but are not linkable; their windows are imported all the same, without a group.
    for (auto const& [type, tag, group] : std::vector<Case> {
             { "trade-chart", "red", LinkColor::Red },
             { "live-news", "yellow", LinkColor::Yellow },
             { "trade-chart", "Blue", std::nullopt },
             { "trade-chart", "pink", std::nullopt },
             { "positions-list", "blue", std::nullopt },
             { "order-history", "blue", std::nullopt },
             { "account-info", "blue", std::nullopt },
             { "trader-tv", "blue", std::nullopt },
         }) {
        auto const layout = imported(board({ widget(type, 0, 0, { { "tag", tag } }) }));
        EXPECT_EQ(layout.windows[0].group, group) << type << " " << tag;
    }
}

TEST(WebLayoutImport, TakesTheFirstUsableSymbolAndName)
{
    // Symbols are trimmed and put in upper case. A blank "symbol" gives way to the "symbols" list,
    // where the number 5 is passed over and msft is taken ahead of ibm. A "symbols" member that is
    // a text and not a list is ignored.
    auto const layout = imported(board(
        {
            widget("trade-chart", 0, 0, { { "symbol", " aapl " } }),
            widget("trade-chart", 900, 0, { { "symbol", "  " }, { "symbols", { 5, "", "msft", "ibm" } } }),
            widget("trade-chart", 1800, 0, { { "symbols", "spy" } }),
            widget("trade-chart", 2700, 0),
        },
        { { "workspaceName", "   " }, { "name", "  " + std::string(40, 'w') } }));
    // The result has one entry per window, in window order, so a window without a symbol holds an
    // empty entry and does not shift the others.
    EXPECT_EQ(layout.symbols, (std::vector<std::optional<std::string>> { "AAPL", "MSFT", std::nullopt, std::nullopt }));
    // A blank workspaceName falls through to name, which is trimmed and then cut from 40
    // characters to 32.
    EXPECT_EQ(layout.name, std::string(32, 'w'));
    // A name that is not a text counts as missing and leaves the default.
    EXPECT_EQ(imported(board({ widget("level-2", 0, 0) }, { { "name", 3 } })).name, "Canvas");

    // A layout's symbols pass the rule of every outside symbol: what is no symbol is none.
    auto const hostile = imported(board({
        widget("trade-chart", 0, 0, { { "symbol", "AAPL\r\nX" + std::string(10'000, 'A') } }),
        widget("trade-chart", 900, 0, { { "symbol", "=HYPERLINK(\"http://x\",\"y\")" } }),
        widget("trade-chart", 1800, 0, { { "symbol", "AB$C" } }),
        widget("trade-chart", 2700, 0, { { "symbol", "nasdaq:brk.b" } }),
    }));
    // A refused symbol costs its window just the symbol, not the import. The last one loses the
    // prefix up to its colon and becomes BRK.B.
    EXPECT_EQ(hostile.symbols,
        (std::vector<std::optional<std::string>> { std::nullopt, std::nullopt, std::nullopt, "BRK.B" }));
}

TEST(WebLayoutImport, RefusesBoardsBeyondWhatACanvasTabTakes)
{
    auto const chart = widget("trade-chart", 0, 0);
    // Sticky notes give no windows, so the first board shows that the cap on shapes counts every
    // shape, usable or not. Two offsets of 1e308 overflow a double when added. A width of 1e30
    // still fits a 32-bit float but is far too large, while a height of 1e39 is beyond that type's
    // range.
    for (auto const& bytes : std::vector<std::string> {
             board(Shapes(max_web_layout_shapes + 1, widget("sticky-note", 0, 0))),
             board(Shapes(max_canvas_tab_windows + 1, chart)),
             board({ widget("trade-chart", 2e7, 0) }),
             board({ group("g", 1e308), group("h", 1e308, "g"), child_of(chart, "h") }),
             board({ widget("trade-chart", 0, 0, { { "w", 1e30 } }) }),
             board({ widget("trade-chart", 0, 0, { { "h", 1e39 } }) }),
         })
        EXPECT_EQ(parse_web_layout(bytes, 1.0F), tl::unexpected(WebLayoutError { WebLayoutErrorKind::NotALayout, 0 }))
            << bytes.substr(0, 200);
    // The cap itself is allowed: exactly that many charts import, even all at the same position.
    EXPECT_EQ(imported(board(Shapes(max_canvas_tab_windows, chart))).windows.size(), max_canvas_tab_windows);
}

} // namespace
} // namespace kovex::core
