// The pages of past orders that the order history view loads, newest first.
#pragma once

#include <kovex/core/orders/order_record.h>
#include <kovex/net/events.h>

#include <gui/app.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace kovex::app {

// The view sets `loading` (or `loading_more`) and asks for a page with the store's generation;
// it asks for the first page only when neither `loaded` nor `loading` is set.
struct OrderHistoryStore {
    std::vector<core::OrderRecord> rows; // newest first
    std::optional<std::string> error; // why the first page failed
    std::optional<std::string> more_error; // why a further page failed
    std::unordered_set<std::string> seen_ids; // the ids of the rows
    std::uint64_t generation { 0 }; // raised by every reset; pages of another one are dropped
    std::uint64_t row_changes { 0 }; // raised whenever `rows` changes
    std::uint32_t next { 0 }; // the position of the next page
    bool loading { false };
    bool loading_more { false };
    bool loaded { false }; // a page arrived since the last reset
};

OrderHistoryStore new_order_history_store();

// A first page (cursor 0) replaces the rows, a further one appends the orders not seen yet;
// a page of another generation is dropped without notifying.
void apply_order_history_page(
    OrderHistoryStore& store, net::event::OrderHistoryPage page, gui::Context<OrderHistoryStore>& cx);

// A failure with a cursor other than 0 is that of a further page. One of another generation
// changes nothing.
void apply_order_history_failure(
    OrderHistoryStore& store, net::event::OrderHistoryFailed failure, gui::Context<OrderHistoryStore>& cx);

// Forgets every row and flag and starts a new generation; notifies.
void order_history_reset(OrderHistoryStore& store, gui::Context<OrderHistoryStore>& cx);

} // namespace kovex::app
