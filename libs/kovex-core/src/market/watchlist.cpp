// Watchlist JSON, the selected-list choice, built-in symbol names and the chart page merge.
#include <kovex/core/market/watchlist.h>

#include <kovex/core/text.h>

#include <algorithm>
#include <array>
#include <climits>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

namespace kovex::core {

namespace {

// Reads watchlists from several JSON shapes, writes them back, picks the list to select and works
// out what a chart page's edits mean for the store. Reading tolerates bad entries: a list that
// cannot be read, or that has neither id nor name, is left out and the others are kept.
// merge_page_watchlists changes nothing in the store itself; it returns the lists to save, the ids
// to delete and the selection for the caller to apply. The list with the default name is special
// throughout: it cannot be renamed or deleted from the page, and it is the fallback choice.
constexpr std::string_view default_list_name = "Default";

// Absent or null reads as no id; anything but a JSON integer within 64 signed bits is unreadable.
bool read_id(Json const* value, std::optional<std::int64_t>& id)
{
    if (!value || value->is_null())
        return true;
    // The JSON library also counts unsigned numbers as integers, so this test must come first; a
    // value above the signed maximum would otherwise be converted without a range check.
    if (value->is_number_unsigned()) {
        auto const number = value->get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return false;
        id = static_cast<std::int64_t>(number);
        return true;
    }
    if (value->is_number_integer()) {
        id = value->get<std::int64_t>();
        return true;
    }
    return false;
}

bool read_name(Json const* value, std::string& name)
{
    if (!value)
        return true;
    // Unlike an id, a null name is refused; only an absent one leaves the name empty.
    if (!value->is_string())
        return false;
    name = value->get_ref<std::string const&>();
    return true;
}

bool read_symbols(Json const* value, std::vector<std::string>& symbols)
{
    if (!value)
        return true;
    if (!value->is_array())
        return false;
    symbols.reserve(value->size());
    for (auto const& symbol : *value) {
        // Symbols read so far stay in the vector on failure; read_watchlist then discards the
        // whole list.
        if (!symbol.is_string())
            return false;
        symbols.push_back(symbol.get_ref<std::string const&>());
    }
    return true;
}

std::optional<Watchlist> read_watchlist(Json const& value)
{
    Json const* id = nullptr;
    Json const* name = nullptr;
    Json const* symbols = nullptr;
    if (value.is_object()) {
        id = json_find(value, "id");
        name = json_find(value, "name");
        symbols = json_find(value, "symbols");
    } else if (value.is_array() && value.size() <= 3) {
        auto element = [&](std::size_t index) { return index < value.size() ? &value[index] : nullptr; };
        id = element(0);
        name = element(1);
        symbols = element(2);
    } else {
        return std::nullopt;
    }
    Watchlist list;
    if (!read_id(id, list.id) || !read_name(name, list.name) || !read_symbols(symbols, list.symbols))
        return std::nullopt;
    return list;
}

bool has_id_or_name(Watchlist const& list)
{
    return list.id || !list.name.empty();
}

bool all_strings(Json const& array)
{
    return std::all_of(array.begin(), array.end(), [](Json const& element) { return element.is_string(); });
}

std::vector<std::string> cleaned_symbols(std::vector<std::string> const& symbols)
{
    std::vector<std::string> cleaned;
    cleaned.reserve(symbols.size());
    for (auto const& symbol : symbols) {
        auto clean = clean_watchlist_symbol(symbol);
        // The first occurrence keeps its place, so " aapl", "MSFT", "AAPL" becomes AAPL, MSFT.
        // Comparing after cleaning is what makes the two spellings equal.
        if (!clean.empty() && std::find(cleaned.begin(), cleaned.end(), clean) == cleaned.end())
            cleaned.push_back(std::move(clean));
    }
    return cleaned;
}

Watchlist const* find_by_id(std::vector<Watchlist> const& lists, std::int64_t id)
{
    // A list without an id never matches, because an empty optional differs from any number.
    auto it = std::find_if(lists.begin(), lists.end(), [&](Watchlist const& list) { return list.id == id; });
    return it == lists.end() ? nullptr : &*it;
}

bool has_name(std::vector<Watchlist> const& lists, std::string_view name)
{
    return std::any_of(lists.begin(), lists.end(), [&](Watchlist const& list) { return list.name == name; });
}

std::string free_list_name(
    std::string_view trimmed, std::vector<Watchlist> const& store_lists, std::vector<Watchlist> const& kept)
{
    std::string base(trimmed.empty() ? std::string_view("Watchlist") : trimmed);
    // A name must be free among the stored lists and among the page lists already kept. If "Tech"
    // and "Tech 2" are taken, the new list becomes "Tech 3".
    auto taken = [&](std::string const& name) { return has_name(store_lists, name) || has_name(kept, name); };
    std::string name = base;
    for (std::uint64_t counter = 2; taken(name); ++counter)
        name = base + " " + std::to_string(counter);
    return name;
}

} // namespace

std::vector<Watchlist> watchlists_from_json(Json const& value)
{
    for (auto key : { "watchlist", "data" }) {
        if (auto const* wrapped = json_find(value, key)) {
            auto lists = watchlists_from_json(*wrapped);
            // A wrapper that yields no lists does not end the search: the next key is tried, and
            // then the value itself.
            if (!lists.empty())
                return lists;
        }
    }
    std::vector<Watchlist> lists;
    if (value.is_array()) {
        // This must precede the all_strings test, which is true for an empty array and would
        // produce an empty default list.
        if (value.empty())
            return lists;
        // A bare array of strings is one unnamed list of symbols, not a list of watchlists, so it
        // gets the default name and no id.
        if (all_strings(value)) {
            Watchlist list { std::nullopt, std::string(default_list_name), {} };
            read_symbols(&value, list.symbols);
            lists.push_back(std::move(list));
            return lists;
        }
        for (auto const& element : value) {
            auto list = read_watchlist(element);
            if (list && has_id_or_name(*list))
                lists.push_back(std::move(*list));
        }
        return lists;
    }
    auto list = read_watchlist(value);
    if (list && has_id_or_name(*list))
        lists.push_back(std::move(*list));
    return lists;
}

Json watchlist_to_json(Watchlist const& list)
{
    Json object = Json::object();
    // A missing id is written as 0, and reading it back gives an id of 0, not an absent one.
    object["id"] = list.id.value_or(0);
    object["name"] = list.name;
    object["symbols"] = list.symbols;
    return object;
}

std::optional<std::int64_t> choose_watchlist_id(std::vector<Watchlist> const& lists,
    std::optional<std::int64_t> preferred_id, std::optional<std::string_view> preferred_name)
{
    if (preferred_name) {
        auto named = std::find_if(
            lists.begin(), lists.end(), [&](Watchlist const& list) { return list.name == *preferred_name; });
        // A list found by name but without an id cannot be selected, so the choice falls through
        // to the preferred id.
        if (named != lists.end() && named->id)
            return named->id;
    }
    if (preferred_id && find_by_id(lists, *preferred_id))
        return preferred_id;
    if (lists.empty())
        return std::nullopt;
    auto chosen = std::find_if(
        lists.begin(), lists.end(), [](Watchlist const& list) { return list.name == default_list_name; });
    // Still empty if the chosen list has no id, so callers must expect no id even when there are
    // lists.
    return chosen != lists.end() ? chosen->id : lists.front().id;
}

std::optional<std::string> builtin_symbol_name(std::string_view symbol)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> names { {
        { "AAPL", "Apple Inc" },
        { "AMZN", "Amazon.com" },
        { "GOOG", "Alphabet Inc" },
        { "META", "Meta Platforms" },
        { "MSFT", "Microsoft Corp" },
        { "NFLX", "Netflix Inc" },
        { "NVDA", "Nvidia Corporation" },
        { "QQQ", "Nasdaq 100 ETF" },
        { "SPX", "S&P 500 Index" },
        { "SPY", "S&P 500 ETF" },
        { "TSLA", "Tesla Inc" },
        { "VIX", "CBOE Volatility" },
    } };
    for (auto const& [known, name] : names) {
        if (known == symbol)
            return std::string(name);
    }
    return std::nullopt;
}

std::string clean_watchlist_symbol(std::string_view symbol)
{
    return unicode_upper(trim(symbol));
}

PageWatchlistMerge merge_page_watchlists(std::vector<Watchlist> const& store_lists, std::vector<Watchlist> page_lists,
    std::optional<std::int64_t> page_selected_id, std::optional<std::int64_t> store_selected_id)
{
    PageWatchlistMerge merge;
    merge.select_id = page_selected_id.value_or(0);
    std::vector<Watchlist> kept;
    kept.reserve(page_lists.size() + store_lists.size());
    for (auto& list : page_lists) {
        list.symbols = cleaned_symbols(list.symbols);
        if (list.id) {
            auto const* stored = find_by_id(store_lists, *list.id);
            // A page list whose id the store does not know is dropped, so a stale page cannot
            // bring back a list that is gone.
            if (!stored)
                continue;
            // The default name is restored whatever the page sent, since later steps recognise
            // this list by name alone. For other lists a blank name means the stored one stays.
            if (stored->name == default_list_name)
                list.name = default_list_name;
            else if (trim(list.name).empty())
                list.name = stored->name;
        } else {
            list.name = free_list_name(trim(list.name), store_lists, kept);
            // Records the name after any number was added, which is the name under which the list
            // is handed out for saving.
            if (!merge.first_new_name)
                merge.first_new_name = list.name;
        }
        kept.push_back(std::move(list));
    }

    for (std::size_t position = 0; position < store_lists.size(); ++position) {
        auto const& stored = store_lists[position];
        if (!stored.id || find_by_id(kept, *stored.id))
            continue;
        // A default list missing from the page goes back to its stored position, capped at the end
        // because kept may be shorter. Any other stored list with an id that the page left out is
        // marked for deletion.
        if (stored.name == default_list_name)
            kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(std::min(position, kept.size())), stored);
        else
            merge.ids_to_delete.push_back(*stored.id);
    }

    // This is what the store will hold once the deletions are done. If the store has A and B and
    // the page sends A unchanged, B is deleted and the rest is equal, so no save is requested. The
    // comparison includes order, so moving a list does cause one.
    std::vector<Watchlist> remaining;
    for (auto const& stored : store_lists) {
        bool const deleted = stored.id
            && std::find(merge.ids_to_delete.begin(), merge.ids_to_delete.end(), *stored.id)
                != merge.ids_to_delete.end();
        if (!deleted)
            remaining.push_back(stored);
    }
    if (kept != remaining)
        merge.lists_to_save = std::move(kept);

    // A selection is asked for only if it differs from the store's and names a stored list; the id
    // of a list unknown to the store is ignored.
    if (!store_lists.empty() && page_selected_id && store_selected_id != page_selected_id
        && find_by_id(store_lists, *page_selected_id))
        merge.select = true;
    return merge;
}

} // namespace kovex::core
