// The preferences record of prefs.json, described once by its member table: keys, reading,
// the written form and equality all follow from it.
#include <kovex/storage/prefs/prefs_record.h>

#include <kovex/core/json.h>
#include <kovex/storage/stored_record.h>

#include <cstdint>

namespace kovex::storage {

namespace {

// Lets the loader and the store handle Prefs through one constant table. Text enters by
// parse_prefs_text and an already parsed object by parse_prefs_object, and both end in
// read_prefs_record; on the way out prefs_value feeds write_prefs_json. read_prefs_member offers
// the same table one key at a time, which the tolerant load uses to tell the members it can keep
// from those it must drop. No call leaves state behind for the next.
constexpr auto text_list = list_of(stored_text);

// Members in declared order, which is also the written order; the unknown members follow.
constexpr auto prefs_record = stored_record<Prefs, &Prefs::unknown_members>("Prefs", ArrayForm::Refused,
    core::MemberTable(core::member("selected_watchlist_id", &Prefs::selected_watchlist_id,
                          optional_of(stored_integer<std::int64_t>, WhenEmpty::Written)),
        core::member("orders", &Prefs::orders, via(read_order_defaults, order_defaults_value, order_defaults_equal)),
        core::member("appearance", &Prefs::appearance, via(read_appearance, appearance_value)),
        core::member("watchlist_sort", &Prefs::watchlist_sort, via(read_watchlist_sort, watchlist_sort_value)),
        core::member("watchlist_columns", &Prefs::watchlist_columns,
            via(read_watchlist_columns, column_list_value<WatchlistColumnPref>)),
        core::member("watchlist_column_sets", &Prefs::watchlist_column_sets,
            list_of(via(read_column_set, column_set_value), WhenEmpty::LeftOut)),
        core::member("watchlist_view", &Prefs::watchlist_view, stored_enum_of<WatchlistViewMode>),
        core::member("watchlist_view_v2", &Prefs::watchlist_view_v2, stored_flag),
        core::member("watchlist_flash_off", &Prefs::watchlist_flash_off, stored_flag),
        core::member("positions_columns", &Prefs::positions_columns,
            via(read_position_columns, column_list_value<PositionColumnPref>)),
        core::member(
            "chain_columns", &Prefs::chain_columns, via(read_chain_columns, chain_columns_value, chain_columns_equal)),
        core::member(
            "orders_columns", &Prefs::orders_columns, via(read_order_columns, column_list_value<OrderColumnPref>)),
        core::member("tape_columns", &Prefs::tape_columns, via(read_tape_columns, column_list_value<TapeColumnPref>)),
        core::member("ticket", &Prefs::ticket, via(read_ticket_prefs, ticket_prefs_value)),
        core::member("shortcuts", &Prefs::shortcuts, text_map_of(stored_text, WhenEmpty::LeftOut)),
        core::member("tv", &Prefs::tv, via(read_tv_prefs, tv_prefs_value)),
        core::member("ai_chat", &Prefs::ai_chat, via(read_ai_chat_prefs, ai_chat_prefs_value)),
        core::member("news_symbols", &Prefs::news_symbols, text_map_of(text_list, WhenEmpty::LeftOut)),
        core::member("chart_timeframes", &Prefs::chart_timeframes, list_of(stored_text, WhenEmpty::LeftOut)),
        core::member("quit_on_close", &Prefs::quit_on_close, stored_flag)),
    default_prefs);

} // namespace

Prefs default_prefs()
{
    return Prefs {};
}

std::span<std::string_view const> prefs_keys()
{
    return prefs_record.keys();
}

// Tries one member without producing a record: the value lands in a scratch Prefs that is thrown
// away, so only success or the error comes out. The loader rebuilds a record afterwards from the
// members that passed.
ReadResult<void> read_prefs_member(std::string_view key, Node value)
{
    auto scratch = default_prefs();
    DroppedItems dropped;
    return prefs_record.read_member_value(key, value, scratch, dropped);
}

// The strict read: a failure gives no record, which is what sends read_tolerantly on to the
// members one by one. The watchlist view is not migrated here; the callers in prefs_file.cpp do
// that on the result.
ReadResult<Prefs> read_prefs_record(Node node)
{
    return prefs_record.read(node);
}

// Gives the record as the text has it, with no migration and no salvage of single members;
// parse_prefs_tolerant does both.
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
    return prefs_record.value(prefs);
}

std::string write_prefs_json(Prefs const& prefs)
{
    return write_indented(prefs_value(prefs));
}

// The unknown members are compared too, so a change in them alone still counts.
// PrefsStore::update_with neither saves nor marks a change when this returns true, so a difference
// missed here would be left unsaved.
bool prefs_equal(Prefs const& left, Prefs const& right)
{
    return prefs_record.equal(left, right) && core::json_same_members(left.unknown_members, right.unknown_members);
}

} // namespace kovex::storage
