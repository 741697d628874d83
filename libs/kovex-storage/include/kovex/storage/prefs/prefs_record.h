// The preferences record of prefs.json: its members with their defaults, the catch-all of
// unknown top-level members, the readers over JSON text and over a generic value, the writer.
#pragma once

#include <kovex/storage/codec.h>
#include <kovex/storage/prefs/prefs_enums.h>
#include <kovex/storage/prefs/prefs_subrecords.h>

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::storage {

// Members in declared order, which is also the written order. Keys, readers, the written form
// and equality follow from the record's member table (prefs_record.cpp): a member added here
// is added there.
struct Prefs {
    std::optional<std::int64_t> selected_watchlist_id;
    OrderDefaults orders { default_order_defaults() };
    Appearance appearance { default_appearance() };
    WatchlistSort watchlist_sort;
    WatchlistColumnList watchlist_columns { default_watchlist_column_prefs() };
    std::vector<ColumnSet> watchlist_column_sets;
    WatchlistViewMode watchlist_view { WatchlistViewMode::Columns };
    // The only migration marker: once true, a stored "auto" view stays "auto".
    bool watchlist_view_v2 { false };
    bool watchlist_flash_off { false };
    PositionColumnList positions_columns { default_position_column_prefs() };
    ChainColumns chain_columns;
    OrderColumnList orders_columns { default_order_column_prefs() };
    TapeColumnList tape_columns { default_tape_column_prefs() };
    TicketPrefs ticket;
    // Key-binding overrides, "<widget>.<action>" to keystroke; "" unbinds a default binding.
    std::map<std::string, std::string> shortcuts;
    TvPrefs tv;
    AiChatPrefs ai_chat;
    // News tab key ("dock", "dock:3") to its symbol filter; an empty list is kept.
    std::map<std::string, std::vector<std::string>> news_symbols;
    std::vector<std::string> chart_timeframes;
    bool quit_on_close { false };
    // Every top-level member with a key of none of the above, as a JSON object in the order
    // first read; written back after the known members.
    Value unknown_members = Value::object();
};

Prefs default_prefs();

// The whole content of prefs.json. Fails on a top-level value that is not an object, a known
// key given twice, and any known member that cannot be read; no partial record is returned.
ReadResult<Prefs> parse_prefs_text(std::string_view text);

// A JSON object read before into a generic value, taken over; accepts exactly what
// parse_prefs_text accepts for a text that repeats no key.
ReadResult<Prefs> parse_prefs_object(Value object);

// The reader behind both: a Node of a parsed Document or of a generic value. The members are
// taken in the order of the text, so a failure is the first in that order.
ReadResult<Prefs> read_prefs_record(Node node);

// One top-level member read alone, as a record holding only it would read it: its error (with
// the member's path and, from a Document, its position) when it cannot be read.
ReadResult<void> read_prefs_member(std::string_view key, Node value);

// The twenty keys in declared order.
std::span<std::string_view const> prefs_keys();

// The record as a generic value: the members the written form holds, in order, then the
// unknown members.
Value prefs_value(Prefs const& prefs);

// The indented file form; nothing follows the closing brace.
std::string write_prefs_json(Prefs const& prefs);

// Every member equal; NaN never equal; the unknown members compared as a map, in any order.
bool prefs_equal(Prefs const& left, Prefs const& right);

} // namespace kovex::storage
