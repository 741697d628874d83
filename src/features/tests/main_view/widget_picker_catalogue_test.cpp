// The widget catalogue's ranking: which kinds a typed text offers, best first, and the ranks of
// single texts.
#include <kovex/features/main_view/widget_picker_catalogue.h>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace kovex::features {
namespace {

using core::PanelKind;

TEST(WidgetCatalogue, RanksTheKindsForATypedTextBestFirstWithTiesInCatalogueOrder)
{
    struct Case {
        std::string_view query;
        std::vector<PanelKind> expected;
    };
    // Ties and blank queries are expected in the order of widget_catalogue_order, so reordering
    // that list changes these expectations.
    std::vector<PanelKind> const everything(widget_catalogue_order.begin(), widget_catalogue_order.end());
    // Blank includes a tab and the wide space U+3000, and "  CHART " shows that outer spaces and
    // case do not count. For "tv", Tv ranks 1 and ActiveTrader 3, so Tv leads although it stands
    // last in the catalogue.
    for (auto const& [query, expected] : std::array<Case, 13> { {
             { "", everything },
             { " \t\u3000", everything },
             { "  CHART ", { PanelKind::Chart } },
             { "order", { PanelKind::OrderHistory, PanelKind::OrderEntry } },
             { "tv", { PanelKind::Tv, PanelKind::ActiveTrader } },
             { "depth", { PanelKind::ActiveTrader, PanelKind::Level2 } },
             { "t&s", { PanelKind::TimeSales } },
             { "time and", { PanelKind::TimeSales } },
             { "at", { PanelKind::ActiveTrader, PanelKind::Watchlist, PanelKind::Chart, PanelKind::AccountDetails } },
             { "acct", { PanelKind::AccountDetails } },
             { "trade", { PanelKind::ActiveTrader, PanelKind::TimeSales, PanelKind::OrderEntry } },
             { "sales", { PanelKind::TimeSales } },
             { "zzz", {} },
         } })
        EXPECT_EQ(rank_widget_kinds(query), expected) << "query \"" << query << "\"";
}

TEST(WidgetCatalogue, AnEmptyQueryEndsWithNewsThenTv)
{
    auto const kinds = rank_widget_kinds("");
    // Stops the test on a wrong count, because the next lines index the list directly.
    ASSERT_EQ(kinds.size(), 12u);
    EXPECT_EQ(kinds[10], PanelKind::News);
    EXPECT_EQ(kinds[11], PanelKind::Tv);
}

TEST(WidgetCatalogue, ScoresATextByTheFirstRuleThatHolds)
{
    struct Case {
        std::string_view text;
        std::string_view query;
        std::optional<WidgetMatchRank> expected;
    };
    // A lower rank is better: 0 at the start of the text, 1 at the start of a later word, 2 inside
    // a word, 3 for letters scattered in order. "oc h" matches as o, c, h with its space left out,
    // and "oyx" fails because no x follows. In "Time&Sales/Tape" the slash starts a word.
    for (auto const& [text, query, expected] : std::array<Case, 9> { {
             { "Option Chain", "opt", 0 },
             { "Option Chain", "cha", 1 },
             { "Time & Sales", "sal", 1 },
             { "Time&Sales/Tape", "tape", 1 },
             { "Option Chain", "tion", 2 },
             { "Option Chain", "oc h", 3 },
             { "Order History", "oyx", std::nullopt },
             { "Straße", "aß", 2 },
             { "Straße", "sße", 3 },
         } })
        EXPECT_EQ(widget_query_score(text, query), expected) << text << " / " << query;
}

TEST(WidgetCatalogue, AKindCountsItsTitleAtAnyRankAndItsKeywordsOneRankLowerUnlessScattered)
{
    struct Case {
        PanelKind kind;
        std::string_view query;
        std::optional<WidgetMatchRank> expected;
    };
    // A title's rank counts as it is and a keyword's is raised by one: "chart" starts the title
    // and gives 0, while "candles" starts a keyword and gives 0 + 1 = 1.
    for (auto const& [kind, query, expected] : std::array<Case, 6> { {
             { PanelKind::Chart, "chart", 0 },
             { PanelKind::Chart, "candles", 1 },
             { PanelKind::Tv, "tv", 1 },
             { PanelKind::ActiveTrader, "tv", 3 },
             { PanelKind::AccountDetails, "acct", 3 },
             { PanelKind::Positions, "pnl", 1 },
         } })
        EXPECT_EQ(match_widget_query(kind, query), expected) << query;
}

} // namespace
} // namespace kovex::features
