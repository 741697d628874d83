// The deterministic price feed: a random walk per symbol on its price grid, seeded, moved a
// step at a time (by a timer when running, by the control interface in tests), with a bid and
// an ask around the last price, sizes on both, the size each step traded (which the session's
// volume sums), and the session's open, high, low and the previous session's close.
#pragma once

#include "universe.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kovex::sandbox {

struct Quote {
    double bid { 0 };
    double ask { 0 };
    double last { 0 };
    std::int64_t bid_size { 0 };
    std::int64_t ask_size { 0 };
    // The session's volume: the sum of every step's print size.
    std::int64_t volume { 0 };
    std::int64_t last_size { 0 };
    // The session: where the walk started, its extremes so far, the close of the session
    // before and the last price's change from it.
    double open { 0 };
    double high { 0 };
    double low { 0 };
    double previous_close { 0 };
    double net_change { 0 };
};

// The grid a price moves on: a cent at and above 1, a hundredth of a cent below.
double price_tick(double price);
int price_places(double price);
// The double nearest to the decimal of `places` places nearest to `value`, so that it prints
// as that decimal ("187.42", never "187.42000000000002"); never -0.
double round_decimal(double value, int places);
double round_to_tick(double price);
// The value as a decimal text of so many places ("187.40"), and a price on its grid ("0.4821").
std::string decimal_text(double value, int decimals);
std::string price_text(double price);

// Places of the other decimal values the sandbox gives: money to the cent, an average price
// of several fills to the finest tick.
inline constexpr int money_places = 2;
inline constexpr int average_price_places = 4;

// A step trades 100 to 500 shares, 300 on average: chart history draws its bars' volumes at the
// same rate.
inline constexpr std::int64_t mean_step_size = 300;

// One step of a symbol's tape: the last price after it and the size it printed.
struct TapeStep {
    double price { 0 };
    std::int64_t size { 0 };
};

class PriceFeed {
public:
    explicit PriceFeed(std::uint64_t seed);

    // None for a symbol outside the universe or an option root.
    std::optional<Quote> quote(std::string const& symbol) const;
    void step(std::uint64_t steps = 1);
    std::uint64_t steps() const { return m_steps; }
    std::uint64_t seed() const { return m_seed; }
    // The symbol's tape so far: where it opened (with no size), then each step's last price and
    // print, drawn again from the seed; empty for a symbol the feed does not quote.
    std::vector<TapeStep> tape(std::string const& symbol) const;
    // When the feed started and when each step was taken (Unix seconds), for the history of the
    // bars since the start.
    std::int64_t started() const { return m_started; }
    std::vector<std::int64_t> const& step_times() const { return m_step_times; }
    // Each symbol's last price, as a run keeps it for the next.
    std::map<std::string, double> last_prices() const;
    // The walks of these symbols start again from their last prices (those of an earlier run):
    // the session opens there and the previous close is drawn around it, as for the seed's.
    void resume(std::map<std::string, double> const& last_prices);

private:
    // A symbol's walk, with what a quote needs of the symbol found once: its entry in the
    // universe and its name's share of the draws.
    struct Walk {
        SymbolInfo const* info { nullptr };
        std::uint64_t symbol_draw { 0 };
        // Where the walk starts: the universe's base price, or a resumed last price.
        double base { 0 };
        std::int64_t ticks_from_base { 0 };
        std::int64_t highest_ticks { 0 };
        std::int64_t lowest_ticks { 0 };
        std::int64_t volume { 0 };
        std::int64_t last_size { 0 };
        double previous_close { 0 };
    };
    Quote quote_of(Walk const& walk) const;
    void open_session(Walk& walk, double base) const;

    std::uint64_t m_seed;
    std::uint64_t m_steps { 0 };
    std::int64_t m_started { 0 };
    std::vector<std::int64_t> m_step_times;
    std::unordered_map<std::string, Walk> m_walks;
};

} // namespace kovex::sandbox
