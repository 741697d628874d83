// What the option chain's body waits for: the underlying's expiries or the chosen expiry's
// contracts, from the request until its answer, its failure or its time limit, and the text the
// failed body shows then.
#pragma once

#include <gui/app.h>
#include <gui/executor.h>

#include <cstdint>
#include <optional>
#include <string>

namespace kovex::features::option_chain {

struct OptionChainView;

enum class ChainRequest : std::uint8_t { Expiries, Contracts };

struct ChainWait {
    std::optional<ChainRequest> request; // asked and not answered yet; none while nothing waits
    std::optional<std::string> failure; // the server's text, or the no-answer detail once the limit passed
    std::uint64_t generation { 0 }; // counts the waits, so that the timer of an older one does nothing
    gui::Task<> limit; // the time limit's timer; dropping it cancels the timer
};

// Sends the request. While the body has nothing to show for it (no expiries yet, or no chain of
// the chosen expiry), the body waits for the answer until `app::rest_time_limit()` has passed.
void ask_option_data(OptionChainView& view, ChainRequest request, gui::Context<OptionChainView>& cx);

// The wait is over: its timer is cancelled and its failure forgotten.
void drop_chain_wait(ChainWait& wait);

} // namespace kovex::features::option_chain
