// Default column lists and their normalisation, and the stored forms of the tables' column
// records, each described once by its member table.
#include <kovex/storage/prefs/prefs_enums.h>

#include <nlohmann/json.hpp>

#include <utility>

namespace kovex::storage {

namespace {

// The first entry of each column in stored order, then every missing column in numeric order.
template<typename Pref, typename Enum, typename DefaultVisible>
std::vector<Pref> normalize_columns(std::vector<Pref> columns, DefaultVisible default_visible)
{
    auto const count = enum_value_count<Enum>();
    // Indexed by the enumerator's number, which works only while the numbers of a column enum run
    // from 0 to count - 1.
    std::vector<bool> seen(count, false);
    std::vector<Pref> normalized;
    normalized.reserve(count);
    for (auto& pref : columns) {
        auto const index = static_cast<std::size_t>(pref.column);
        // The range check has to stand first, as it guards the access to seen. A number outside
        // the enum is dropped, and so is a column's second entry, even if its visibility differs
        // from the first.
        if (index >= count || seen[index])
            continue;
        seen[index] = true;
        normalized.push_back(std::move(pref));
    }
    // Completes the list, so a column unknown when the list was stored still turns up, at the end.
    // With four columns, a stored 2 (hidden), 0, 2 (shown) becomes 2 (hidden), 0, 1, 3.
    for (auto const& entry : stored_names<Enum>()) {
        auto const index = static_cast<std::size_t>(entry.value);
        if (!seen[index])
            normalized.push_back(Pref { entry.value, default_visible(index) });
    }
    return normalized;
}

// Takes the column's index only to fit the call in normalize_columns; the answer does not depend
// on it.
constexpr auto always_shown = [](std::size_t) { return true; };

// Both members are required, so an entry without its visibility is an error, not a shown column.
// This one table serves reading and writing for every column type.
template<typename Pref>
constexpr auto column_pref_record = stored_record<Pref>("ColumnPref", ArrayForm::Accepted,
    core::MemberTable(core::member("column", &Pref::column, required(stored_enum_of<decltype(Pref::column)>)),
        core::member("visible", &Pref::visible, required(stored_bool))));

template<typename Pref>
constexpr auto column_list = list_of(record_of(column_pref_record<Pref>));

// The columns use the same list form as the watchlist's own columns, so a change to that form
// changes the stored sets as well.
constexpr auto column_set_record = stored_record<ColumnSet>("ColumnSet", ArrayForm::Accepted,
    core::MemberTable(core::member("name", &ColumnSet::name, required(stored_text)),
        core::member("columns", &ColumnSet::columns, required(column_list<WatchlistColumnPref>))));

// Shared by calls and puts, so both sides have the same fixed length, core::chain_column_count.
constexpr auto chain_side = fixed_list_of<core::chain_column_count>(stored_enum_of<ChainColumn>);

// Unlike the members of the column records above, neither side is marked as required.
constexpr auto chain_columns_record = stored_record<ChainColumns>("ChainColumns", ArrayForm::Accepted,
    core::MemberTable(core::member("calls", &ChainColumns::calls, chain_side),
        core::member("puts", &ChainColumns::puts, chain_side)));

constexpr auto watchlist_sort_record = stored_record<WatchlistSort>("WatchlistSort", ArrayForm::Accepted,
    core::MemberTable(core::member("key", &WatchlistSort::key, stored_enum_of<SortKey>),
        core::member("descending", &WatchlistSort::descending, stored_bool)));

} // namespace

// The default is the normalised form of an empty list: every column counts as missing and is added
// in turn. A new column thus joins the defaults without a second list to maintain. The three
// functions below do the same.
TapeColumnList default_tape_column_prefs()
{
    return normalize_tape_columns({});
}

OrderColumnList default_order_column_prefs()
{
    return normalize_order_columns({});
}

PositionColumnList default_position_column_prefs()
{
    return normalize_position_columns({});
}

WatchlistColumnList default_watchlist_column_prefs()
{
    return normalize_watchlist_columns({});
}

TapeColumnList normalize_tape_columns(TapeColumnList columns)
{
    return normalize_columns<TapeColumnPref, TapeColumn>(std::move(columns), always_shown);
}

OrderColumnList normalize_order_columns(OrderColumnList columns)
{
    return normalize_columns<OrderColumnPref, OrderColumn>(std::move(columns), always_shown);
}

// Missing position columns are not all shown: core::positions_column_default_visible decides for
// each index. Columns already in the list keep their stored visibility.
PositionColumnList normalize_position_columns(PositionColumnList columns)
{
    return normalize_columns<PositionColumnPref, PositionColumn>(
        std::move(columns), core::positions_column_default_visible);
}

// Watchlist columns follow the rules in core, not the template above, so a change to
// normalize_columns does not reach them.
WatchlistColumnList normalize_watchlist_columns(WatchlistColumnList columns)
{
    return core::normalize_column_prefs(std::move(columns));
}

// Works on each set alone; sets are neither removed, merged nor reordered, even when two have the
// same name.
std::vector<ColumnSet> normalize_column_sets(std::vector<ColumnSet> sets)
{
    for (auto& set : sets)
        set.columns = normalize_watchlist_columns(std::move(set.columns));
    return sets;
}

// ---- Stored forms --------------------------------------------------------------------------

template<typename Pref>
ReadResult<Pref> read_column_pref(Node node)
{
    return column_pref_record<Pref>.read(node);
}

template<typename Pref>
Value column_pref_value(Pref const& pref)
{
    return column_pref_record<Pref>.value(pref);
}

template<typename Pref>
Value column_list_value(std::vector<Pref> const& columns)
{
    return *column_list<Pref>.write(columns);
}

// The templates are defined in this source file, so other files can link only to the types
// instantiated here. A new column type needs its own line below, or its callers fail at link time.
#define KOVEX_COLUMN_PREF(Pref)                                                                                        \
    template ReadResult<Pref> read_column_pref<Pref>(Node);                                                            \
    template Value column_pref_value<Pref>(Pref const&);                                                               \
    template Value column_list_value<Pref>(std::vector<Pref> const&);

KOVEX_COLUMN_PREF(TapeColumnPref)
KOVEX_COLUMN_PREF(OrderColumnPref)
KOVEX_COLUMN_PREF(PositionColumnPref)
KOVEX_COLUMN_PREF(WatchlistColumnPref)
#undef KOVEX_COLUMN_PREF

ReadResult<TapeColumnList> read_tape_columns(Node node)
{
    return column_list<TapeColumnPref>.read(node);
}

ReadResult<OrderColumnList> read_order_columns(Node node)
{
    return column_list<OrderColumnPref>.read(node);
}

ReadResult<PositionColumnList> read_position_columns(Node node)
{
    return column_list<PositionColumnPref>.read(node);
}

ReadResult<WatchlistColumnList> read_watchlist_columns(Node node)
{
    return column_list<WatchlistColumnPref>.read(node);
}

ReadResult<ColumnSet> read_column_set(Node node)
{
    return column_set_record.read(node);
}

ReadResult<ChainColumns> read_chain_columns(Node node)
{
    return chain_columns_record.read(node);
}

// Compares through the member table also used for reading and writing, so a member added to
// ChainColumns has to be added to the table to count here.
bool chain_columns_equal(ChainColumns const& left, ChainColumns const& right)
{
    return chain_columns_record.equal(left, right);
}

ReadResult<WatchlistSort> read_watchlist_sort(Node node)
{
    return watchlist_sort_record.read(node);
}

Value column_set_value(ColumnSet const& set)
{
    return column_set_record.value(set);
}

Value chain_columns_value(ChainColumns const& columns)
{
    return chain_columns_record.value(columns);
}

Value watchlist_sort_value(WatchlistSort const& sort)
{
    return watchlist_sort_record.value(sort);
}

} // namespace kovex::storage
