// The only way the program reads or changes a preference: one accessor and one setter per
// member, each a single hold of the preferences store. Accessors map stored texts to choices
// and clamp numbers; setters save prefs.json only when the record really changed.
#pragma once

#include <kovex/storage/prefs/prefs_enums.h>
#include <kovex/storage/prefs/prefs_store.h>
#include <kovex/storage/prefs/prefs_subrecords.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::storage {

// The choices that the appearance and the ticket keep as texts, each with its one name table:
// setters write the name, accessors look the stored text up exactly (case-sensitive) and fall
// back where the text names none.

// The font of numbers.
enum class NumberFont : std::uint8_t { Inter, SystemUi, SystemMono, Menlo };

inline constexpr EnumNames<NumberFont, 4> number_font_names { {
    { NumberFont::Inter, "inter" },
    { NumberFont::SystemUi, "system-ui" },
    { NumberFont::SystemMono, "system-mono" },
    { NumberFont::Menlo, "menlo" },
} };

// The row density of tables.
enum class TableDensity : std::uint8_t { Compact, Standard, Comfortable };

inline constexpr EnumNames<TableDensity, 3> table_density_names { {
    { TableDensity::Compact, "compact" },
    { TableDensity::Standard, "standard" },
    { TableDensity::Comfortable, "comfortable" },
} };

// How charts are drawn: the terminal's own chart engine or the web chart.
enum class ChartRenderer : std::uint8_t { Native, Web };

inline constexpr EnumNames<ChartRenderer, 2> chart_renderer_names { {
    { ChartRenderer::Native, "native" },
    { ChartRenderer::Web, "zazo-pro" },
} };

// The side of the canvas on which the widget dock sits.
enum class DockSide : std::uint8_t { Left, Right };

inline constexpr EnumNames<DockSide, 2> dock_side_names { {
    { DockSide::Left, "left" },
    { DockSide::Right, "right" },
} };

// Where the order ticket opens: its own floating window or the main window's sidebar.
enum class TicketHost : std::uint8_t { Floating, Sidebar };

inline constexpr EnumNames<TicketHost, 2> ticket_host_names { {
    { TicketHost::Floating, "floating" },
    { TicketHost::Sidebar, "sidebar" },
} };

std::string_view number_font_text(NumberFont font);
std::string_view table_density_text(TableDensity density);

inline constexpr float min_font_scale = 0.85f;
inline constexpr float max_font_scale = 1.3f;
inline constexpr std::uint8_t max_tv_volume = 100;

// Each takes the store last: the program passes the one of its Stores, a test its own.

// Clamped to 0.85 .. 1.3; NaN or infinite gives 1.0.
float prefs_font_scale(PrefsStore& store);
// Exact, case-sensitive match of the stored text; any other text gives Inter.
NumberFont prefs_number_font(PrefsStore& store);
// "compact" and "comfortable"; absent or any other text gives Standard.
TableDensity prefs_table_density(PrefsStore& store);
// True exactly when the chart renderer is "zazo-pro".
bool prefs_web_chart_selected(PrefsStore& store);
// True exactly when the dock side is "right".
bool prefs_dock_on_right(PrefsStore& store);
// False exactly when the ticket's host is "sidebar".
bool prefs_ticket_floating(PrefsStore& store);
bool prefs_ticket_pinned(PrefsStore& store);
OrderDefaults prefs_order_defaults(PrefsStore& store);
WatchlistSort prefs_watchlist_sort(PrefsStore& store);
WatchlistViewMode prefs_watchlist_view(PrefsStore& store);
// True unless flashing was turned off.
bool prefs_watchlist_flash(PrefsStore& store);
// The column lists and chain columns are normalised after the lock is released.
WatchlistColumnList prefs_watchlist_columns(PrefsStore& store);
std::vector<ColumnSet> prefs_watchlist_column_sets(PrefsStore& store);
PositionColumnList prefs_position_columns(PrefsStore& store);
OrderColumnList prefs_order_columns(PrefsStore& store);
TapeColumnList prefs_tape_columns(PrefsStore& store);
ChainColumns prefs_chain_columns(PrefsStore& store);
std::optional<std::int64_t> prefs_selected_watchlist(PrefsStore& store);
std::map<std::string, std::string> prefs_shortcuts(PrefsStore& store);
std::vector<std::string> prefs_chart_timeframes(PrefsStore& store);
// The symbol filter of one news view ("dock", "dock:3"); absent when it has none.
std::optional<std::vector<std::string>> prefs_news_symbols(std::string_view view_key, PrefsStore& store);
TvPrefs prefs_tv(PrefsStore& store);
AiChatPrefs prefs_ai_chat(PrefsStore& store);
// True unless closing the main window quits the program.
bool prefs_keep_running_in_background(PrefsStore& store);

// Clamped to 0.85 .. 1.3; NaN or infinite stores 1.0.
void set_font_scale(float scale, PrefsStore& store);
void set_number_font(NumberFont font, PrefsStore& store);
void set_table_density(TableDensity density, PrefsStore& store);
// "zazo-pro" for the web chart, "native" otherwise.
void set_chart_renderer(ChartRenderer renderer, PrefsStore& store);
// "right" or "left".
void set_dock_side(DockSide side, PrefsStore& store);
// "floating" or "sidebar", through set_ticket_host.
void set_ticket_floating(bool floating, PrefsStore& store);
void set_ticket_host(std::string host, PrefsStore& store);
void set_ticket_pinned(bool pinned, PrefsStore& store);
void set_order_defaults(OrderDefaults defaults, PrefsStore& store);
// The same kept in memory only, for a value still being typed (PrefsStore::update_unsaved).
void set_order_defaults_unsaved(OrderDefaults defaults, PrefsStore& store);
void set_watchlist_sort(WatchlistSort sort, PrefsStore& store);
// Also marks the view as chosen after the migration, so a chosen "auto" stays.
void set_watchlist_view(WatchlistViewMode mode, PrefsStore& store);
void set_watchlist_flash(bool flash, PrefsStore& store);
// Lists are stored as given; the accessors normalise them.
void set_watchlist_columns(WatchlistColumnList columns, PrefsStore& store);
void set_watchlist_column_sets(std::vector<ColumnSet> sets, PrefsStore& store);
void set_position_columns(PositionColumnList columns, PrefsStore& store);
void set_order_columns(OrderColumnList columns, PrefsStore& store);
void set_tape_columns(TapeColumnList columns, PrefsStore& store);
void set_chain_columns(ChainColumns columns, PrefsStore& store);
void set_selected_watchlist(std::optional<std::int64_t> id, PrefsStore& store);
// Replaces the whole override map.
void set_prefs_shortcuts(std::map<std::string, std::string> shortcuts, PrefsStore& store);
// Appended unless the exact text is already in the list.
void add_chart_timeframe(std::string_view timeframe, PrefsStore& store);
// Removes every entry with the exact text.
void remove_chart_timeframe(std::string_view timeframe, PrefsStore& store);
// Inserts or replaces the view's filter; an empty list is kept as an empty list.
void set_news_symbols(std::string_view view_key, std::vector<std::string> symbols, PrefsStore& store);
// Keeps muted and paused; the volume is lowered to at most 100.
void set_tv(TvPrefs tv, PrefsStore& store);
void set_ai_chat_open(bool open, PrefsStore& store);
// Not clamped; a NaN or infinite width stores no width.
void set_ai_chat_width(float width, PrefsStore& store);
void set_keep_running_in_background(bool keep_running, PrefsStore& store);

} // namespace kovex::storage
