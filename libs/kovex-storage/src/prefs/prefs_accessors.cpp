// The preference accessors and setters: one read or one change of the store each, with the
// stored texts of the choices, the clamps and the fallbacks.
#include <kovex/storage/prefs/prefs_accessors.h>

#include <kovex/core/market/option_chain_columns.h>
#include <kovex/storage/prefs/prefs_record.h>

#include <algorithm>
#include <cmath>

namespace kovex::storage {

namespace {

// NaN has to be caught before the clamp, because its comparisons are false and std::clamp would
// return it unchanged. An infinity also becomes 1, not the nearest limit.
float clamped_font_scale(float scale)
{
    if (!std::isfinite(scale))
        return 1.0f;
    return std::clamp(scale, min_font_scale, max_font_scale);
}

// The choice a stored text names, or `fallback` when it names none.
template<typename E, std::size_t N>
E choice_of(std::string_view text, EnumNames<E, N> const& names, E fallback)
{
    return core::enum_from_name(text, names).value_or(fallback);
}

} // namespace

std::string_view number_font_text(NumberFont font)
{
    return enum_name(font, number_font_names);
}

std::string_view table_density_text(TableDensity density)
{
    return enum_name(density, table_density_names);
}

// Clamped on reading too, since a stored scale need not have come through set_font_scale.
float prefs_font_scale(PrefsStore& store)
{
    return clamped_font_scale(store.read([](Prefs const& prefs) { return prefs.appearance.font_scale; }));
}

NumberFont prefs_number_font(PrefsStore& store)
{
    return store.read([](Prefs const& prefs) {
        // A text that matches no known font reads as Inter; the stored text itself is not
        // corrected.
        return choice_of(prefs.appearance.number_font, number_font_names, NumberFont::Inter);
    });
}

TableDensity prefs_table_density(PrefsStore& store)
{
    return store.read([](Prefs const& prefs) {
        return choice_of(prefs.appearance.table_density.value_or(""), table_density_names, TableDensity::Standard);
    });
}

// True only for a text that names the web renderer; an unknown one counts as native.
bool prefs_web_chart_selected(PrefsStore& store)
{
    return store.read([](Prefs const& prefs) {
        return choice_of(prefs.appearance.chart_renderer, chart_renderer_names, ChartRenderer::Native)
            == ChartRenderer::Web;
    });
}

// True only for a text that names the right side; an unknown one counts as left.
bool prefs_dock_on_right(PrefsStore& store)
{
    return store.read([](Prefs const& prefs) {
        return choice_of(prefs.appearance.dock_side.value_or(""), dock_side_names, DockSide::Left) == DockSide::Right;
    });
}

// The fallback is the very value compared with, so an unknown host counts as floating, where the
// chart and dock questions above answer false. That matters because set_ticket_host stores its
// text unchecked.
bool prefs_ticket_floating(PrefsStore& store)
{
    return store.read([](Prefs const& prefs) {
        return choice_of(prefs.ticket.host.value_or(""), ticket_host_names, TicketHost::Floating)
            == TicketHost::Floating;
    });
}

bool prefs_ticket_pinned(PrefsStore& store)
{
    return store.read([](Prefs const& prefs) { return prefs.ticket.pinned; });
}

OrderDefaults prefs_order_defaults(PrefsStore& store)
{
    return store.read([](Prefs const& prefs) { return prefs.orders; });
}

WatchlistSort prefs_watchlist_sort(PrefsStore& store)
{
    return store.read([](Prefs const& prefs) { return prefs.watchlist_sort; });
}

WatchlistViewMode prefs_watchlist_view(PrefsStore& store)
{
    return store.read([](Prefs const& prefs) { return prefs.watchlist_view; });
}

// The store holds the opposite, watchlist_flash_off, so the value is flipped here and again in
// set_watchlist_flash. Both must change together.
bool prefs_watchlist_flash(PrefsStore& store)
{
    return store.read([](Prefs const& prefs) { return !prefs.watchlist_flash_off; });
}

// The setter stores the list as given, so duplicates and missing columns are settled on each read.
// The callback only copies the list out; the normalising works on that copy and does not alter the
// stored preferences.
WatchlistColumnList prefs_watchlist_columns(PrefsStore& store)
{
    return normalize_watchlist_columns(store.read([](Prefs const& prefs) { return prefs.watchlist_columns; }));
}

// Only the columns inside each set are normalised; the sets themselves, with their names and
// order, come back as stored.
std::vector<ColumnSet> prefs_watchlist_column_sets(PrefsStore& store)
{
    return normalize_column_sets(store.read([](Prefs const& prefs) { return prefs.watchlist_column_sets; }));
}

PositionColumnList prefs_position_columns(PrefsStore& store)
{
    return normalize_position_columns(store.read([](Prefs const& prefs) { return prefs.positions_columns; }));
}

OrderColumnList prefs_order_columns(PrefsStore& store)
{
    return normalize_order_columns(store.read([](Prefs const& prefs) { return prefs.orders_columns; }));
}

TapeColumnList prefs_tape_columns(PrefsStore& store)
{
    return normalize_tape_columns(store.read([](Prefs const& prefs) { return prefs.tape_columns; }));
}

// As with the other column lists, the order is put right on reading, because set_chain_columns
// stores what it is given.
ChainColumns prefs_chain_columns(PrefsStore& store)
{
    return core::normalise_item_orders(store.read([](Prefs const& prefs) { return prefs.chain_columns; }));
}

std::optional<std::int64_t> prefs_selected_watchlist(PrefsStore& store)
{
    return store.read([](Prefs const& prefs) { return prefs.selected_watchlist_id; });
}

std::map<std::string, std::string> prefs_shortcuts(PrefsStore& store)
{
    return store.read([](Prefs const& prefs) { return prefs.shortcuts; });
}

std::vector<std::string> prefs_chart_timeframes(PrefsStore& store)
{
    return store.read([](Prefs const& prefs) { return prefs.chart_timeframes; });
}

// Keeps two cases apart: no value when the view has no entry, and an empty list when an empty list
// was stored for it.
std::optional<std::vector<std::string>> prefs_news_symbols(std::string_view view_key, PrefsStore& store)
{
    // The return type is spelled out because the two returns have different types, from which none
    // could be deduced.
    return store.read([&](Prefs const& prefs) -> std::optional<std::vector<std::string>> {
        auto const found = prefs.news_symbols.find(std::string(view_key));
        if (found == prefs.news_symbols.end())
            return std::nullopt;
        return found->second;
    });
}

TvPrefs prefs_tv(PrefsStore& store)
{
    return store.read([](Prefs const& prefs) { return prefs.tv; });
}

AiChatPrefs prefs_ai_chat(PrefsStore& store)
{
    return store.read([](Prefs const& prefs) { return prefs.ai_chat; });
}

// Stored as its opposite, quit_on_close, and flipped both here and in
// set_keep_running_in_background.
bool prefs_keep_running_in_background(PrefsStore& store)
{
    return store.read([](Prefs const& prefs) { return !prefs.quit_on_close; });
}

void set_font_scale(float scale, PrefsStore& store)
{
    // A NaN would also never compare equal, so every later update would rewrite the file.
    store.update([&](Prefs& prefs) { prefs.appearance.font_scale = clamped_font_scale(scale); });
}

// Stores the name of the font and not its number, so the stored choice does not depend on the
// order of the enumerators.
void set_number_font(NumberFont font, PrefsStore& store)
{
    store.update([&](Prefs& prefs) { prefs.appearance.number_font = number_font_text(font); });
}

void set_table_density(TableDensity density, PrefsStore& store)
{
    store.update([&](Prefs& prefs) { prefs.appearance.table_density = std::string(table_density_text(density)); });
}

void set_chart_renderer(ChartRenderer renderer, PrefsStore& store)
{
    store.update([&](Prefs& prefs) {
        prefs.appearance.chart_renderer = std::string(enum_name(renderer, chart_renderer_names));
    });
}

void set_dock_side(DockSide side, PrefsStore& store)
{
    store.update([&](Prefs& prefs) { prefs.appearance.dock_side = std::string(enum_name(side, dock_side_names)); });
}

// Turns the flag into one of two host names and leaves the storing to set_ticket_host, so "not
// floating" is saved as the sidebar.
void set_ticket_floating(bool floating, PrefsStore& store)
{
    auto const host = floating ? TicketHost::Floating : TicketHost::Sidebar;
    set_ticket_host(std::string(enum_name(host, ticket_host_names)), store);
}

// Takes any text without checking it against the known hosts. One that names none is kept as it
// is, and prefs_ticket_floating then answers true.
void set_ticket_host(std::string host, PrefsStore& store)
{
    store.update([&](Prefs& prefs) { prefs.ticket.host = std::move(host); });
}

void set_ticket_pinned(bool pinned, PrefsStore& store)
{
    store.update([&](Prefs& prefs) { prefs.ticket.pinned = pinned; });
}

namespace {

// NaN never compares equal: it would make every later update rewrite the file.
OrderDefaults finite_order_defaults(OrderDefaults defaults)
{
    // Only values that are not finite are replaced, infinities included; a finite quantity passes
    // whatever its size or sign.
    if (!std::isfinite(defaults.quantity))
        defaults.quantity = default_order_defaults().quantity;
    // A limit that is not finite becomes no limit at all, rather than some default amount.
    if (defaults.review_above && !std::isfinite(*defaults.review_above))
        defaults.review_above.reset();
    return defaults;
}

} // namespace

void set_order_defaults(OrderDefaults defaults, PrefsStore& store)
{
    store.update([&](Prefs& prefs) { prefs.orders = finite_order_defaults(std::move(defaults)); });
}

// Applies the same finite check as the saved form: a NaN held by the store would make later
// updates look like changes even if this call did not save it.
void set_order_defaults_unsaved(OrderDefaults defaults, PrefsStore& store)
{
    store.update_unsaved([&](Prefs& prefs) { prefs.orders = finite_order_defaults(std::move(defaults)); });
}

void set_watchlist_sort(WatchlistSort sort, PrefsStore& store)
{
    store.update([&](Prefs& prefs) { prefs.watchlist_sort = sort; });
}

void set_watchlist_view(WatchlistViewMode mode, PrefsStore& store)
{
    store.update([&](Prefs& prefs) {
        prefs.watchlist_view = mode;
        // Set in the same update as the mode, so the two are never stored apart by this setter.
        prefs.watchlist_view_v2 = true;
    });
}

void set_watchlist_flash(bool flash, PrefsStore& store)
{
    store.update([&](Prefs& prefs) { prefs.watchlist_flash_off = !flash; });
}

// Stored as given, without normalising; prefs_watchlist_columns does that on reading. The other
// column setters below work the same way.
void set_watchlist_columns(WatchlistColumnList columns, PrefsStore& store)
{
    store.update([&](Prefs& prefs) { prefs.watchlist_columns = std::move(columns); });
}

void set_watchlist_column_sets(std::vector<ColumnSet> sets, PrefsStore& store)
{
    store.update([&](Prefs& prefs) { prefs.watchlist_column_sets = std::move(sets); });
}

void set_position_columns(PositionColumnList columns, PrefsStore& store)
{
    store.update([&](Prefs& prefs) { prefs.positions_columns = std::move(columns); });
}

void set_order_columns(OrderColumnList columns, PrefsStore& store)
{
    store.update([&](Prefs& prefs) { prefs.orders_columns = std::move(columns); });
}

void set_tape_columns(TapeColumnList columns, PrefsStore& store)
{
    store.update([&](Prefs& prefs) { prefs.tape_columns = std::move(columns); });
}

void set_chain_columns(ChainColumns columns, PrefsStore& store)
{
    store.update([&](Prefs& prefs) { prefs.chain_columns = columns; });
}

// Passing no value clears the selection.
void set_selected_watchlist(std::optional<std::int64_t> id, PrefsStore& store)
{
    store.update([&](Prefs& prefs) { prefs.selected_watchlist_id = id; });
}

// Replaces the whole map: a shortcut missing from the argument is gone afterwards, not kept from
// before.
void set_prefs_shortcuts(std::map<std::string, std::string> shortcuts, PrefsStore& store)
{
    store.update([&](Prefs& prefs) { prefs.shortcuts = std::move(shortcuts); });
}

void add_chart_timeframe(std::string_view timeframe, PrefsStore& store)
{
    store.update([&](Prefs& prefs) {
        auto& timeframes = prefs.chart_timeframes;
        // Keeps the list free of repeats and in the order of adding. Adding "5m" to "1m", "5m"
        // changes nothing; adding "1h" puts it last. Texts are compared exactly.
        if (std::find(timeframes.begin(), timeframes.end(), timeframe) == timeframes.end())
            timeframes.emplace_back(timeframe);
    });
}

// Removes every exact match; a timeframe that is not in the list leaves it unchanged.
void remove_chart_timeframe(std::string_view timeframe, PrefsStore& store)
{
    store.update([&](Prefs& prefs) { std::erase(prefs.chart_timeframes, timeframe); });
}

// Adds the view's entry or replaces it whole. An empty list is stored too, so prefs_news_symbols
// then returns an empty list and not "no value".
void set_news_symbols(std::string_view view_key, std::vector<std::string> symbols, PrefsStore& store)
{
    store.update([&](Prefs& prefs) { prefs.news_symbols.insert_or_assign(std::string(view_key), std::move(symbols)); });
}

void set_tv(TvPrefs tv, PrefsStore& store)
{
    // A volume above the maximum is lowered before the record is stored; the other members go in
    // as given.
    tv.volume = std::min(tv.volume, max_tv_volume);
    store.update([&](Prefs& prefs) { prefs.tv = tv; });
}

// Changes only the open flag, so the stored width outlives closing and reopening.
void set_ai_chat_open(bool open, PrefsStore& store)
{
    store.update([&](Prefs& prefs) { prefs.ai_chat.open = open; });
}

// A width that is not finite, infinities included, clears the stored one instead of keeping the
// earlier width.
void set_ai_chat_width(float width, PrefsStore& store)
{
    // A NaN could not be written and would make every later update look like a change.
    store.update(
        [&](Prefs& prefs) { prefs.ai_chat.width = std::isfinite(width) ? std::optional(width) : std::nullopt; });
}

void set_keep_running_in_background(bool keep_running, PrefsStore& store)
{
    store.update([&](Prefs& prefs) { prefs.quit_on_close = !keep_running; });
}

} // namespace kovex::storage
