// What the sandbox keeps in memory: the demo user and its sessions, accounts and positions,
// orders, watchlists, settings, layouts, the assistant's terms and chats, and what tests asked
// of it (faults, delays, what it received).
#pragma once

#include "http.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kovex::sandbox {

using Clock = std::chrono::steady_clock;

struct DemoUser {
    std::string email { "demo@kovex.example" };
    std::string password { "sandbox-demo" };
    std::string code { "123456" };
    std::string role { "trader" };
};

struct Account {
    std::string sterling_id;
    std::optional<std::string> apex_id;
    bool is_sim { false };
    std::string status { "OPEN" };
    std::string account_class;
    std::int64_t id { 0 };
};

struct Position {
    std::string symbol;
    std::string security_type { "STOCK" };
    double quantity { 0 };
    double average_price { 0 };
    // Realised today against cost, and against the day's reference price (the previous close,
    // or the price of what was opened today): the second is what a close adds to the day's change.
    double realized_today { 0 };
    std::string created_at;
    double mtm_realized_today { 0 };
};

struct Watchlist {
    std::int64_t id { 0 };
    std::string name;
    std::vector<std::string> symbols;
};

struct Chat {
    std::string id;
    std::string title;
    std::string updated_at;
    Json conversations = Json::array();
};

// A test's fault for a path: the next `count` calls answer `status` in the body `shape`
// ("error", "object", "codes", "text", "waf").
struct Fault {
    int count { 0 };
    int status { 500 };
    std::string shape { "error" };
};

struct State {
    DemoUser user;
    // Access tokens and when each expires; the refresh tokens this run signed (a refresh is
    // checked by its signature, so that those of earlier runs hold too); sign-ins waiting for
    // their code.
    std::map<std::string, Clock::time_point> access_tokens;
    std::map<std::string, std::string> refresh_tokens;
    std::map<std::string, std::string> pending_verifications;
    std::map<std::string, int> code_attempts;
    std::map<std::string, bool> sids;
    std::uint64_t next_token { 1 };

    std::vector<Account> accounts;
    std::map<std::string, std::vector<Position>> positions;
    // Cash by account: fills move it.
    std::map<std::string, double> cash;
    std::vector<Watchlist> watchlists;
    std::int64_t next_watchlist { 2 };
    Json user_settings = Json::object();
    std::map<std::string, Json> layouts;
    std::string terms_version { "2026-01" };
    bool terms_accepted { false };
    std::vector<Chat> chats;

    std::map<std::string, Fault> faults;
    // Roles of an advanced order's members ("STOP_LOSS", "CHILD"...) that the next advanced order
    // has rejected, with the broker's text: the rest of the group is placed.
    std::map<std::string, std::string> rejected_members;
    int delay_ms { 0 };
    // The update server's files by path ("/updates/..."), as the control interface put them.
    std::map<std::string, std::string> update_files;
    // Paths of the update server that answer with a redirect to the address instead.
    std::map<std::string, std::string> update_redirects;
    // Paths whose next `count` answers break off: "cut" closes the connection halfway through
    // the body, "stall" sends half of it and then nothing more.
    struct BrokenAnswer {
        std::string shape;
        int count { 0 };
    };
    std::map<std::string, BrokenAnswer> broken_updates;
    std::vector<Json> received;
};

// The state a run starts with.
State initial_state();

} // namespace kovex::sandbox
