// Reading and writing the preferences record of prefs.json.
#include <kovex/storage/prefs/prefs_record.h>

#include <algorithm>
#include <array>
#include <utility>

namespace kovex::storage {

namespace {

constexpr std::array<std::string_view, 20> prefs_keys {
    "selected_watchlist_id",
    "orders",
    "appearance",
    "watchlist_sort",
    "watchlist_columns",
    "watchlist_column_sets",
    "watchlist_view",
    "watchlist_view_v2",
    "watchlist_flash_off",
    "positions_columns",
    "chain_columns",
    "orders_columns",
    "tape_columns",
    "ticket",
    "shortcuts",
    "tv",
    "ai_chat",
    "news_symbols",
    "chart_timeframes",
    "quit_on_close",
};

bool is_prefs_key(std::string_view key)
{
    return std::ranges::find(prefs_keys, key) != prefs_keys.end();
}

ReadResult<std::vector<std::string>> read_text_list(Node node)
{
    return read_list(node, read_text);
}

ReadResult<std::map<std::string, std::string>> read_shortcuts(Node node)
{
    return read_text_map(node, read_text);
}

ReadResult<std::map<std::string, std::vector<std::string>>> read_news_symbols(Node node)
{
    return read_text_map(node, read_text_list);
}

Value text_list_value(std::vector<std::string> const& texts)
{
    auto value = Value::array();
    for (auto const& text : texts)
        value.push_back(text);
    return value;
}

} // namespace

Prefs default_prefs()
{
    return Prefs {};
}

ReadResult<Prefs> read_prefs_record(Node node)
{
    auto reader = KX_TRY(RecordReader::open(node, "Prefs", prefs_keys, ArrayForm::Refused));
    auto prefs = default_prefs();
    KX_TRY(reader.read_optional("selected_watchlist_id", prefs.selected_watchlist_id, read_integer<std::int64_t>));
    KX_TRY(reader.read("orders", prefs.orders, read_order_defaults));
    KX_TRY(reader.read("appearance", prefs.appearance, read_appearance));
    KX_TRY(reader.read("watchlist_sort", prefs.watchlist_sort, read_watchlist_sort));
    KX_TRY(reader.read("watchlist_columns", prefs.watchlist_columns, read_watchlist_columns));
    KX_TRY(reader.read("watchlist_column_sets", prefs.watchlist_column_sets, read_column_sets));
    KX_TRY(reader.read("watchlist_view", prefs.watchlist_view, read_watchlist_view_mode));
    KX_TRY(reader.read("watchlist_view_v2", prefs.watchlist_view_v2, read_bool));
    KX_TRY(reader.read("watchlist_flash_off", prefs.watchlist_flash_off, read_bool));
    KX_TRY(reader.read("positions_columns", prefs.positions_columns, read_position_columns));
    KX_TRY(reader.read("chain_columns", prefs.chain_columns, read_chain_columns));
    KX_TRY(reader.read("orders_columns", prefs.orders_columns, read_order_columns));
    KX_TRY(reader.read("tape_columns", prefs.tape_columns, read_tape_columns));
    KX_TRY(reader.read("ticket", prefs.ticket, read_ticket_prefs));
    KX_TRY(reader.read("shortcuts", prefs.shortcuts, read_shortcuts));
    KX_TRY(reader.read("tv", prefs.tv, read_tv_prefs));
    KX_TRY(reader.read("ai_chat", prefs.ai_chat, read_ai_chat_prefs));
    KX_TRY(reader.read("news_symbols", prefs.news_symbols, read_news_symbols));
    KX_TRY(reader.read("chart_timeframes", prefs.chart_timeframes, read_text_list));
    KX_TRY(reader.read("quit_on_close", prefs.quit_on_close, read_bool));
    prefs.unknown_members = reader.unknown_members();
    return prefs;
}

ReadResult<Prefs> parse_prefs_text(std::string_view text)
{
    return read_record_text(text, read_prefs_record);
}

ReadResult<Prefs> parse_prefs_object(Value object)
{
    return read_record_value(object, read_prefs_record);
}

Value prefs_value(Prefs const& prefs)
{
    auto value = Value::object();
    value["selected_watchlist_id"] = prefs.selected_watchlist_id ? Value(*prefs.selected_watchlist_id) : Value(nullptr);
    value["orders"] = order_defaults_value(prefs.orders);
    value["appearance"] = appearance_value(prefs.appearance);
    value["watchlist_sort"] = watchlist_sort_value(prefs.watchlist_sort);
    value["watchlist_columns"] = column_list_value(prefs.watchlist_columns);
    if (!prefs.watchlist_column_sets.empty())
        value["watchlist_column_sets"] = column_sets_value(prefs.watchlist_column_sets);
    value["watchlist_view"] = watchlist_view_mode_value(prefs.watchlist_view);
    if (prefs.watchlist_view_v2)
        value["watchlist_view_v2"] = true;
    if (prefs.watchlist_flash_off)
        value["watchlist_flash_off"] = true;
    value["positions_columns"] = column_list_value(prefs.positions_columns);
    value["chain_columns"] = chain_columns_value(prefs.chain_columns);
    value["orders_columns"] = column_list_value(prefs.orders_columns);
    value["tape_columns"] = column_list_value(prefs.tape_columns);
    value["ticket"] = ticket_prefs_value(prefs.ticket);
    if (!prefs.shortcuts.empty()) {
        auto& shortcuts = value["shortcuts"] = Value::object();
        for (auto const& [key, keystroke] : prefs.shortcuts)
            shortcuts[key] = keystroke;
    }
    value["tv"] = tv_prefs_value(prefs.tv);
    value["ai_chat"] = ai_chat_prefs_value(prefs.ai_chat);
    if (!prefs.news_symbols.empty()) {
        auto& news = value["news_symbols"] = Value::object();
        for (auto const& [key, symbols] : prefs.news_symbols)
            news[key] = text_list_value(symbols);
    }
    if (!prefs.chart_timeframes.empty())
        value["chart_timeframes"] = text_list_value(prefs.chart_timeframes);
    if (prefs.quit_on_close)
        value["quit_on_close"] = true;
    // An unknown member can only hold a key of its own: one under a known key would replace
    // that member here, or be written twice and make the file unreadable.
    if (prefs.unknown_members.is_object()) {
        for (auto const& [key, member] : prefs.unknown_members.items())
            if (!is_prefs_key(key))
                value[key] = member;
    }
    return value;
}

std::string write_prefs_json(Prefs const& prefs)
{
    return write_indented(prefs_value(prefs));
}

} // namespace kovex::storage
