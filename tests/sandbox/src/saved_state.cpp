/*
 * Turns the demo state, the order book and the last prices into one JSON document on disk, and
 * back. Saving gathers them into that document, writes it to a second file and renames it over the
 * first. Loading parses the text, checks the layout version, rebuilds watchlists, positions, cash
 * and orders in local copies, applies the change of day to those, and then hands them to the
 * caller's state and book. The two directions share no schema: the member names written here must
 * match those read here.
 */
#include "saved_state.h"

#include "new_york_clock.h"
#include "sandbox.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

namespace kovex::sandbox {

namespace {

// The counterpart of order_of, which demands every member written here. A member added to both
// makes files saved before it fail to load, unless the version is raised and the old layout
// handled as first_version is.
Json order_record(Order const& order)
{
    return Json { { "ordId", order.ord_id }, { "clOrdId", order.cl_ord_id }, { "origClOrdId", order.orig_cl_ord_id },
        { "clientId", order.client_id }, { "accountId", order.account_id }, { "symbol", order.symbol },
        { "securityType", order.security_type }, { "side", order.side }, { "type", order.type },
        { "timeInForce", order.time_in_force }, { "status", order.status }, { "qty", order.qty },
        { "cumQty", order.cum_qty }, { "avgPrice", order.avg_price }, { "price", order.price },
        { "stopPrice", order.stop_price }, { "createdAt", order.created_at }, { "updatedAt", order.updated_at },
        { "text", order.text }, { "listId", order.list_id }, { "parentClOrdId", order.parent_cl_ord_id },
        { "advancedType", order.advanced_type }, { "advancedRole", order.advanced_role }, { "legs", order.legs },
        { "releases", order.releases }, { "oneCancels", order.one_cancels } };
}

// Throws a Json::exception on a missing member or one of the wrong type; load_saved_state catches
// it and gives it as the reason the file does not read.
Order order_of(Json const& record)
{
    Order order;
    auto const text = [&](char const* member, std::string& into) { into = record.at(member).get<std::string>(); };
    auto const number = [&](char const* member, double& into) { into = record.at(member).get<double>(); };
    text("ordId", order.ord_id);
    text("clOrdId", order.cl_ord_id);
    text("origClOrdId", order.orig_cl_ord_id);
    text("clientId", order.client_id);
    text("accountId", order.account_id);
    text("symbol", order.symbol);
    text("securityType", order.security_type);
    text("side", order.side);
    text("type", order.type);
    text("timeInForce", order.time_in_force);
    text("status", order.status);
    number("qty", order.qty);
    number("cumQty", order.cum_qty);
    number("avgPrice", order.avg_price);
    number("price", order.price);
    number("stopPrice", order.stop_price);
    text("createdAt", order.created_at);
    text("updatedAt", order.updated_at);
    text("text", order.text);
    text("listId", order.list_id);
    text("parentClOrdId", order.parent_cl_ord_id);
    text("advancedType", order.advanced_type);
    text("advancedRole", order.advanced_role);
    order.legs = record.at("legs");
    order.releases = record.at("releases").get<std::vector<std::string>>();
    order.one_cancels = record.at("oneCancels").get<std::vector<std::string>>();
    return order;
}

Json position_record(Position const& position)
{
    return Json { { "symbol", position.symbol }, { "securityType", position.security_type },
        { "quantity", position.quantity }, { "averagePrice", position.average_price },
        { "realizedToday", position.realized_today }, { "mtmRealizedToday", position.mtm_realized_today },
        { "createdAt", position.created_at } };
}

Position position_of(Json const& record)
{
    // Filled by place, not by name: createdAt comes before mtmRealizedToday here, though
    // position_record writes them the other way round. Swapping two of the numbers would still
    // compile and load wrong figures.
    return Position { record.at("symbol").get<std::string>(), record.at("securityType").get<std::string>(),
        record.at("quantity").get<double>(), record.at("averagePrice").get<double>(),
        record.at("realizedToday").get<double>(), record.at("createdAt").get<std::string>(),
        record.at("mtmRealizedToday").get<double>() };
}

} // namespace

namespace {

// The file's layout; a file of another version is not read, but for the first, which kept no
// last prices.
constexpr int saved_version = 2;
constexpr int first_version = 1;

// A new day at the broker: yesterday's realised figures and closed positions go, and DAY
// orders still working expired at the close.
void start_new_day(State& state, std::vector<Order>& orders)
{
    // An account whose positions were all closed keeps its entry, now empty. Positions still open
    // keep their quantity and average price; just the day's two realised figures return to zero.
    for (auto& [account, positions] : state.positions) {
        std::erase_if(positions, [](Position const& position) { return position.quantity == 0; });
        for (auto& position : positions)
            position.realized_today = position.mtm_realized_today = 0;
    }
    // Orders with another time in force stay working overnight. An expired order keeps its filled
    // quantity and average price, since those fills did happen.
    for (auto& order : orders) {
        if (order.time_in_force == "DAY" && is_working(order.status)) {
            order.status = "CANCELED";
            order.text = "DAY order expired at the close";
        }
    }
}

} // namespace

std::optional<std::string> load_saved_state(std::filesystem::path const& file, State& state, OrderBook& book,
    std::map<std::string, double>& last_prices, std::chrono::sys_days today, bool& restored)
{
    restored = false;
    std::error_code error;
    if (!std::filesystem::exists(file, error))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Reading through rdbuf leaves the flags of `in` alone, so this catches a file that did not
    // open. An empty file passes here and is refused below, as its text does not parse.
    if (!in && !in.eof())
        return "it cannot be read";
    // With exceptions turned off, malformed text gives a discarded value to test for; this call
    // stands outside the try block.
    auto const saved = Json::parse(text.str(), nullptr, false);
    if (saved.is_discarded() || !saved.is_object())
        return "it is not a JSON object";
    // A file without a version counts as 0, which matches neither known layout.
    auto const version = saved.value("version", 0);
    if (version != saved_version && version != first_version)
        return "it is of another version";
    try {
        // Filling a copy means that a bad watchlist, position, cash amount or order leaves the
        // caller's state as it was. The copy also carries over what the file does not hold, such
        // as the accounts used further down.
        State loaded = state;
        loaded.watchlists.clear();
        for (auto const& list : saved.at("watchlists"))
            loaded.watchlists.push_back({ list.at("id").get<std::int64_t>(), list.at("name").get<std::string>(),
                list.at("symbols").get<std::vector<std::string>>() });
        loaded.next_watchlist = saved.at("nextWatchlist").get<std::int64_t>();
        loaded.positions.clear();
        // An account saved with nothing held is still the user's: its entry is kept, empty.
        for (auto const& [account, positions] : saved.at("positions").items()) {
            auto& held = loaded.positions[account];
            for (auto const& position : positions)
                held.push_back(position_of(position));
        }
        // A file an earlier run wrote without one of the user's accounts leaves it empty, not gone.
        for (auto const& account : loaded.accounts)
            loaded.positions[account.sterling_id];
        loaded.cash = saved.at("cash").get<std::map<std::string, double>>();
        std::vector<Order> orders;
        for (auto const& order : saved.at("orders"))
            orders.push_back(order_of(order));
        // Runs after positions and orders are read, as it changes both. Any difference in date
        // counts as one new day: a file saved on Monday and loaded on Thursday is treated like one
        // loaded on Tuesday.
        if (saved.at("day").get<std::string>() != date_text(today))
            start_new_day(loaded, orders);
        std::map<std::string, double> prices;
        // Asking a first-version file for this member would throw and refuse the whole file.
        if (version != first_version)
            prices = saved.at("lastPrices").get<std::map<std::string, double>>();
        last_prices = std::move(prices);
        state = std::move(loaded);
        book.restore(std::move(orders), saved.at("nextOrder").get<std::uint64_t>());
    } catch (Json::exception const& wrong) {
        return std::string("a member is missing or of the wrong type: ") + wrong.what();
    }
    restored = true;
    return std::nullopt;
}

std::optional<std::string> save_state(std::filesystem::path const& file, State const& state, OrderBook const& book,
    std::map<std::string, double> const& last_prices, std::chrono::sys_days today)
{
    // Money to the cent, as a broker keeps it.
    std::map<std::string, double> cash;
    // Rounds what is written, not the state: a running sandbox keeps its unrounded amounts, and
    // the next run starts from the rounded ones.
    for (auto const& [account, amount] : state.cash)
        cash[account] = round_decimal(amount, money_places);
    // The current version is written whatever was loaded, so a first-version file is upgraded at
    // its first save. The day is what the next load compares with its own.
    Json saved { { "version", saved_version }, { "day", date_text(today) }, { "nextWatchlist", state.next_watchlist },
        { "cash", cash }, { "nextOrder", book.next_number() }, { "lastPrices", last_prices } };
    // The same JSON as the REST answers give, so a change to id, name or symbols there also
    // changes this file, and loading reads those three.
    saved["watchlists"] = watchlists_json(state.watchlists);
    // Set before the loop so that the member exists even with no accounts; loading fails without
    // it. The empty arrays below do the same for an account holding nothing and for an empty book.
    saved["positions"] = Json::object();
    for (auto const& [account, held] : state.positions) {
        saved["positions"][account] = Json::array();
        for (auto const& position : held)
            saved["positions"][account].push_back(position_record(position));
    }
    saved["orders"] = Json::array();
    for (auto const& order : book.orders())
        saved["orders"].push_back(order_record(order));

    std::error_code error;
    // A bare file name has no parent to create. A failure here is not reported at once: the file
    // beside then fails to open, and that is returned.
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), error);
    // For state.json this is state.json.new, in the same directory and so on the same file system,
    // where a rename can replace the old file in one step.
    auto const beside = std::filesystem::path(file.string() + ".new");
    {
        // The inner block closes the stream before the rename, which some platforms refuse for an
        // open file. Flushing before the check brings out write errors, such as a full disk, that
        // would otherwise pass unseen in the destructor. On failure the previous file is still in
        // place, and the partial one is truncated by the next save.
        std::ofstream out(beside, std::ios::binary | std::ios::trunc);
        out << saved.dump();
        out.flush();
        if (!out)
            return "cannot write " + beside.string();
    }
    std::filesystem::rename(beside, file, error);
    if (error)
        return "cannot replace " + file.string() + ": " + error.message();
    return std::nullopt;
}

} // namespace kovex::sandbox
