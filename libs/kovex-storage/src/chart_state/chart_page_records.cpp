// The chart page's grid and watchlist records, described once as stored records so that the
// strict kind checks of the stored files apply to them too.
#include <kovex/storage/chart_state/chart_page_records.h>

#include <kovex/storage/stored_record.h>

namespace kovex::storage {

namespace {

// Turns JSON values into grid states and watchlists by handing them to constant record tables,
// then reduces each read to an optional. The error of a failed read is discarded on the way, so a
// caller learns that a value did not read but not why, and nothing is logged here.
constexpr auto cell_record = stored_record<GridCell>("GridCell", ArrayForm::Accepted,
    core::MemberTable(core::member("cell", &GridCell::cell, required(stored_integer<std::uint64_t>)),
        core::member("symbol", &GridCell::symbol, optional_of(stored_text)),
        core::member("interval", &GridCell::interval, optional_of(stored_text)),
        core::member("style", &GridCell::style, optional_of(stored_text))));

// `cells` nests the cell table, which therefore has to be defined first.
constexpr auto grid_record = stored_record<GridState>("GridState", ArrayForm::Accepted,
    core::MemberTable(core::member("layout", &GridState::layout, required(stored_text)),
        core::member("unlinked", &GridState::unlinked, stored_bool),
        core::member("cells", &GridState::cells, list_of(record_of(cell_record)))));

constexpr auto watchlist_record = stored_record<core::Watchlist>("Watchlist", ArrayForm::Accepted,
    core::MemberTable(core::member("id", &core::Watchlist::id, optional_of(stored_integer<std::int64_t>)),
        core::member("name", &core::Watchlist::name, stored_text),
        core::member("symbols", &core::Watchlist::symbols, list_of(stored_text))));

// Moves the record out of a successful read instead of copying it; the result is taken by value,
// so nothing else still refers to it.
template<typename T>
std::optional<T> read_or_none(ReadResult<T> result)
{
    if (!result)
        return std::nullopt;
    return std::move(*result);
}

} // namespace

std::optional<GridState> read_grid_state(Value const& value)
{
    return read_or_none(grid_record.read(Node(value)));
}

std::optional<std::vector<core::Watchlist>> read_page_watchlists(Value const& value)
{
    // The value itself must be the list of watchlists, not an object holding one.
    return read_or_none(list_of(record_of(watchlist_record)).read(Node(value)));
}

} // namespace kovex::storage
