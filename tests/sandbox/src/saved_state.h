// The demo user's own things kept across runs in a file: its watchlists, orders, positions and
// cash (to the cent), and each symbol's last price, from which the feed goes on. A run that starts on the file goes on
// where the last one stopped; on a new New York day what realised yesterday is gone, closed positions are no longer
// listed and DAY orders still working have expired, as at a broker.
#pragma once

#include "orders.h"
#include "state.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace kovex::sandbox {

// Reads the file into the state, the book and `last_prices`; none when it held a state (or there
// is no file, `restored` then false), else why it does not read. The day is New York's date of
// now. A file of the first version, without last prices, leaves them empty.
std::optional<std::string> load_saved_state(std::filesystem::path const& file, State& state, OrderBook& book,
    std::map<std::string, double>& last_prices, std::chrono::sys_days today, bool& restored);

// Writes the state and the book to the file through a file beside it, so that a run stopped
// halfway leaves the last whole one; why it could not, if it could not.
std::optional<std::string> save_state(std::filesystem::path const& file, State const& state, OrderBook const& book,
    std::map<std::string, double> const& last_prices, std::chrono::sys_days today);

} // namespace kovex::sandbox
