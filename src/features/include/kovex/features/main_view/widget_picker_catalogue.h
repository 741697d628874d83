// The widget kinds the widget picker offers: their catalogue order, the search keywords of each,
// and the ranking of the kinds against the text typed into the picker. Pure logic over constant
// tables.
#pragma once

#include <kovex/core/workspace/workspace_vocabulary.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kovex::features {

// The order the kinds are offered in for an empty query, and the tie-break between equal ranks:
// News stands before Tv here.
inline constexpr std::array<core::PanelKind, core::panel_kind_count> widget_catalogue_order {
    core::PanelKind::Watchlist, core::PanelKind::OptionChain, core::PanelKind::Chart, core::PanelKind::Positions,
    core::PanelKind::OrderHistory, core::PanelKind::ActiveTrader, core::PanelKind::TimeSales, core::PanelKind::Level2,
    core::PanelKind::AccountDetails, core::PanelKind::OrderEntry, core::PanelKind::News, core::PanelKind::Tv
};

// How well a text matches a query, 0 (best) to 3.
using WidgetMatchRank = std::uint8_t;

// The kind's search keywords, lower-case, in their fixed order.
std::span<std::string_view const> widget_keywords(core::PanelKind kind);

// The rank of the lower-cased text for a trimmed, lower-cased query: 0 when it begins with the
// query, 1 when one of its words does (words are split at white space, "&" and "/"), 2 when it
// contains the query, 3 when the query's non-white-space characters occur in it in order; none
// otherwise.
std::optional<WidgetMatchRank> widget_query_score(std::string_view text, std::string_view query);

// The kind's rank for a trimmed, lower-cased query: its title at any rank, or its best keyword
// plus 1, counting only keywords that match at rank 0 to 2; none when neither matches.
std::optional<WidgetMatchRank> match_widget_query(core::PanelKind kind, std::string_view query);

// The kinds to offer for the raw text of the picker's field, best first, ties in catalogue
// order; all twelve in catalogue order for a text that is empty once trimmed.
std::vector<core::PanelKind> rank_widget_kinds(std::string_view query);

} // namespace kovex::features
