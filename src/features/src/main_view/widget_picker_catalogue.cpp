// The catalogue's keyword table and the ranking of the widget kinds against a query.
#include <kovex/features/main_view/widget_picker_catalogue.h>

#include <kovex/core/text.h>
#include <kovex/features/main_view/panel_labels.h>

#include <algorithm>
#include <string>

namespace kovex::features {

namespace {

// By PanelKind index.
constexpr std::array<std::string_view, 3> watchlist_keywords { "quotes", "symbols", "list" };
// A keyword may hold several words, and each can be matched from its start: "puts" finds this list
// through "calls puts".
constexpr std::array<std::string_view, 4> option_chain_keywords { "options", "chain", "calls puts", "oc" };
constexpr std::array<std::string_view, 3> chart_keywords { "candles", "graph", "price" };
constexpr std::array<std::string_view, 4> positions_keywords { "holdings", "portfolio", "p&l", "pnl" };
constexpr std::array<std::string_view, 3> order_history_keywords { "orders", "fills", "working" };
constexpr std::array<std::string_view, 4> active_trader_keywords { "dom", "ladder", "depth of market", "at" };
constexpr std::array<std::string_view, 5> time_sales_keywords { "t&s", "tape", "prints", "trades", "time and sales" };
constexpr std::array<std::string_view, 5> level2_keywords { "l2", "lvl2", "book", "depth", "bid ask" };
constexpr std::array<std::string_view, 3> account_details_keywords { "balance", "buying power", "account" };
constexpr std::array<std::string_view, 4> order_entry_keywords { "ticket", "trade", "buy sell", "oe" };
constexpr std::array<std::string_view, 5> tv_keywords { "tv", "video", "zirode", "live", "zirode ru" };
constexpr std::array<std::string_view, 2> news_keywords { "headlines", "stories" };

// Indexed by the kind's index, so the order here must follow that of the kinds. A row left out at
// the end would still compile and give its kind an empty list.
constexpr std::array<std::span<std::string_view const>, core::panel_kind_count> keyword_table { {
    watchlist_keywords,
    option_chain_keywords,
    chart_keywords,
    positions_keywords,
    order_history_keywords,
    active_trader_keywords,
    time_sales_keywords,
    level2_keywords,
    account_details_keywords,
    order_entry_keywords,
    tv_keywords,
    news_keywords,
} };

// A keyword that only matches scattered does not count.
constexpr WidgetMatchRank worst_keyword_rank = 2;

// Splits short forms within a run of text, so "p&l" has the words "p" and "l", and the query "l"
// begins one of them.
bool is_word_separator(char byte)
{
    return byte == '&' || byte == '/';
}

// Cuts the text at white space and then at the separators, and tests each piece. A query holding a
// space or a separator can't match here, but may still match as a prefix or substring of the whole
// text.
bool a_word_begins_with(std::string_view text, std::string_view query)
{
    for (auto const run : core::split_at_white_space(text)) {
        std::size_t start = 0;
        while (start < run.size()) {
            auto end = start;
            while (end < run.size() && !is_word_separator(run[end]))
                ++end;
            // Two separators in a row, or one at the start, leave an empty piece, which is passed
            // over.
            if (end > start && run.substr(start, end - start).starts_with(query))
                return true;
            start = end + 1;
        }
    }
    return false;
}

// Each character of the query, white space left out, found after the one before.
bool holds_in_order(std::string_view text, std::string_view query)
{
    // White space is dropped, so a query of several words can match as one run of characters.
    auto const wanted = core::remove_white_space(query);
    std::size_t from = 0;
    std::size_t at = 0;
    while (at < wanted.size()) {
        // Steps by whole characters, so a character of several bytes is looked for as a unit and
        // never in halves.
        auto const next = core::advance_characters(wanted, at, 1);
        auto const found = text.find(std::string_view(wanted).substr(at, next - at), from);
        if (found == std::string_view::npos)
            return false;
        // The search goes on behind the hit, so a letter typed twice needs two places in the text.
        // "wlst" is found in "watchlist" at 0, 5, 7 and 8.
        from = found + (next - at);
        at = next;
    }
    return true;
}

} // namespace

std::span<std::string_view const> widget_keywords(core::PanelKind kind)
{
    return keyword_table[core::panel_kind_index(kind)];
}

// Lower is better: 0 for a prefix of the text, 1 for the start of a word, 2 for anywhere inside, 3
// for characters scattered in order. Only the text is lowered here, so the query must arrive in
// lower case.
std::optional<WidgetMatchRank> widget_query_score(std::string_view text, std::string_view query)
{
    auto const lowered = core::unicode_lower(text);
    std::string_view const subject(lowered);
    if (subject.starts_with(query))
        return 0;
    if (a_word_begins_with(subject, query))
        return 1;
    if (subject.find(query) != std::string_view::npos)
        return 2;
    if (holds_in_order(subject, query))
        return 3;
    return std::nullopt;
}

// Takes the best of the title's rank and the keywords' ranks. The title may match scattered, the
// keywords may not.
std::optional<WidgetMatchRank> match_widget_query(core::PanelKind kind, std::string_view query)
{
    auto best = widget_query_score(panel_title(kind), query);
    for (auto const keyword : widget_keywords(kind)) {
        auto const rank = widget_query_score(keyword, query);
        if (!rank || *rank > worst_keyword_rank)
            continue;
        // A keyword counts one rank worse than the same match in the title, so 0 to 2 become 1 to
        // 3. "tape" is a whole keyword and counts 1, behind a title that starts with the query.
        auto const counted = static_cast<WidgetMatchRank>(*rank + 1);
        if (!best || counted < *best)
            best = counted;
    }
    return best;
}

// Lowers and trims the query once for all the comparisons. Kinds without a match are dropped, so
// the result can be empty.
std::vector<core::PanelKind> rank_widget_kinds(std::string_view query)
{
    auto const lowered = core::unicode_lower(core::trim(query));
    // With nothing typed the whole catalogue is offered in its own order.
    if (lowered.empty())
        return { widget_catalogue_order.begin(), widget_catalogue_order.end() };
    struct Ranked {
        WidgetMatchRank rank;
        core::PanelKind kind;
    };
    std::vector<Ranked> kept;
    for (auto const kind : widget_catalogue_order)
        if (auto const rank = match_widget_query(kind, lowered))
            kept.push_back({ *rank, kind });
    // Stable: equal ranks keep the catalogue order they were gathered in.
    std::stable_sort(kept.begin(), kept.end(), [](Ranked a, Ranked b) { return a.rank < b.rank; });
    std::vector<core::PanelKind> kinds;
    kinds.reserve(kept.size());
    for (auto const& entry : kept)
        kinds.push_back(entry.kind);
    return kinds;
}

} // namespace kovex::features
