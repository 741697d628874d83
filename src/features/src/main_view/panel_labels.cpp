// The per-kind texts of the workspace, in PanelKind order.
#include <kovex/features/main_view/panel_labels.h>

#include <kovex/features/tv/tv_display_name.h>

#include <array>

namespace kovex::features {

namespace {

struct PanelTexts {
    std::string_view short_label;
    std::string_view title;
    std::string_view key;
    std::string_view icon;
};

// Rows are found by position through panel_kind_index, so a new or moved PanelKind needs its row
// at the same place. One row too many does not compile, but one too few does: the last row would
// then hold empty texts.
constexpr std::array<PanelTexts, core::panel_kind_count> panel_texts { {
    { "Watchlist", "Watchlist", "watchlist", "icons/widget-watchlist.svg" },
    { "Chain", "Option Chain", "option_chain", "icons/widget-option-chain.svg" },
    { "Chart", "Chart", "chart", "icons/widget-chart.svg" },
    { "Positions", "Positions", "positions", "icons/widget-positions.svg" },
    { "Orders", "Order History", "order_history", "icons/widget-order-history.svg" },
    { "Trader", "Active Trader", "active_trader", "icons/widget-active-trader.svg" },
    { "T&S", "Time & Sales", "time_sales", "icons/widget-time-sales.svg" },
    { "L2", "Level 2", "level2", "icons/widget-level2.svg" },
    { "Account", "Account Details", "account_details", "icons/widget-account-details.svg" },
    { "Entry", "Order Entry", "order_entry", "icons/widget-order-entry.svg" },
    // The live TV's title is the build's name of it.
    { "TV", "", "tv", "icons/widget-tv.svg" },
    { "News", "News", "news", "icons/widget-news.svg" },
} };

// Gives a reference into the constant table, which lives as long as the program, so the views
// handed out by the functions below do not expire.
PanelTexts const& texts(core::PanelKind kind)
{
    return panel_texts[core::panel_kind_index(kind)];
}

} // namespace

std::string_view panel_short_label(core::PanelKind kind)
{
    return texts(kind).short_label;
}

std::string_view panel_title(core::PanelKind kind)
{
    // The live TV is answered before the table is read, because its title comes from
    // tv_display_name. Its short label, key and icon still come from its row.
    if (kind == core::PanelKind::Tv)
        return tv::tv_display_name();
    return texts(kind).title;
}

std::string_view panel_kind_key(core::PanelKind kind)
{
    return texts(kind).key;
}

std::string_view panel_icon_path(core::PanelKind kind)
{
    return texts(kind).icon;
}

} // namespace kovex::features
