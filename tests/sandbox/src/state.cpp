// The demo user's starting state.
#include "state.h"

namespace kovex::sandbox {

// Builds by hand the state a run begins with: a live margin account holding one long and one short
// position, a simulated cash account, and the watchlist, layout and chat that belong to the demo
// user. Members not set here keep the defaults of State.
State initial_state()
{
    State state;
    state.accounts = {
        { "KVX10001", "5KV10001", false, "OPEN", "MARGIN", 101 },
        { "KVXSIM01", std::nullopt, true, "OPEN", "CASH", 102 },
    };
    state.positions["KVX10001"] = {
        { "KVXA", "STOCK", 100, 180.50, 0, "2026-12-01T14:30:00Z" },
        { "BRKT", "STOCK", -50, 44.00, 0, "2026-12-10T15:00:00Z" },
    };
    // The simulated account gets an entry with no positions, so its key is present in the map.
    state.positions["KVXSIM01"] = {};
    state.cash = { { "KVX10001", 100000.0 }, { "KVXSIM01", 25000.0 } };
    // Id 1 is taken here; next_watchlist starts at 2 and so stays clear of it.
    state.watchlists = { { 1, "Default", { "KVXA", "BRKT", "SPX5", "QQQN" } } };
    state.layouts["MORNING1"] = Json::parse(R"({"workspaceName":"Morning","shapes":[
        {"id":"g1","type":"group","x":100,"y":50},
        {"id":"s1","type":"trade-chart","x":0,"y":0,"parentId":"g1","props":{"w":800,"h":500,"tag":"blue","symbol":"KVXA"}},
        {"id":"s2","type":"watch-list","x":820,"y":0,"props":{"w":300,"h":500,"tag":"blue"}}]})");
    state.chats = { { "c-1", "KVXA outlook", "2026-12-20T14:30:00Z",
        Json::parse(R"([{"query":"How is KVXA doing?","response":"A strong quarter [S1].",
            "metadata":{"sources":[{"n":1,"title":"Quarterly report","url":"https://news.kovex.example/kvxa","domain":"news.kovex.example"}],"tool_calls":[]},
            "suggestions":[{"text":"Compare with BRKT"}]}])") } };
    return state;
}

} // namespace kovex::sandbox
