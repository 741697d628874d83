// The order history store: pages of past orders by generation, without repeated orders.
#include <kovex/app/stores/order_history_store.h>

#include <kovex/app/stores/orders_store.h>
#include <kovex/app/stores/store_log.h>
#include <kovex/core/orders/order_instant.h>

#include <algorithm>
#include <utility>

namespace kovex::app {

// Builds the list of past orders from pages that are fetched by cursor. A page or a failure counts
// only when its generation equals the store's, and a reset raises that number, so answers to
// requests made before it are ignored. The rows and the set of seen ids are cleared together and
// filled together, which keeps each order in the list once.
OrderHistoryStore new_order_history_store()
{
    return OrderHistoryStore {};
}

void apply_order_history_page(
    OrderHistoryStore& store, net::event::OrderHistoryPage page, gui::Context<OrderHistoryStore>& cx)
{
    if (page.generation != store.generation) {
        store_log()->info("order history page @{} from before a reset, dropped", page.cursor);
        return;
    }
    store_log()->info(
        "order history page @{}: {} order(s), next={}", page.cursor, page.orders.size(), page.next_cursor);
    // Cursor 0 is the first page and starts the list anew. The ids must go with the rows, or each
    // reloaded order would be skipped as a repeat.
    if (page.cursor == 0) {
        store.rows.clear();
        store.seen_ids.clear();
    }
    bool appended = false;
    for (auto& order : page.orders) {
        // A failed insert means the order is already listed, and the earlier copy stays. With ids
        // 9 and 8 held, a page of 8 and 7 adds only 7.
        if (!store.seen_ids.insert(order.id).second)
            continue;
        store.rows.push_back(std::move(order));
        appended = true;
    }
    if (appended) {
        std::stable_sort(store.rows.begin(), store.rows.end(), core::order_newer);
    }
    // An empty first page counts as a change too, since it may have cleared rows. A later page
    // holding only repeats leaves the counter alone.
    if (appended || page.cursor == 0)
        ++store.row_changes;
    store.next = page.next_cursor;
    store.loading = false;
    store.loading_more = false;
    store.loaded = true;
    store.error.reset();
    store.more_error.reset();
    cx.notify();
}

void apply_order_history_failure(
    OrderHistoryStore& store, net::event::OrderHistoryFailed failure, gui::Context<OrderHistoryStore>& cx)
{
    if (failure.generation != store.generation)
        return;
    // A failed later page has its own error field; in both cases the rows already loaded stay.
    if (failure.cursor != 0) {
        store.loading_more = false;
        store.more_error = std::move(failure.message);
    } else {
        store.loading = false;
        store.error = std::move(failure.message);
    }
    cx.notify();
}

void order_history_reset(OrderHistoryStore& store, gui::Context<OrderHistoryStore>& cx)
{
    store.rows.clear();
    store.seen_ids.clear();
    store.error.reset();
    store.more_error.reset();
    store.next = 0;
    store.loading = false;
    store.loading_more = false;
    store.loaded = false;
    ++store.generation;
    ++store.row_changes;
    cx.notify();
}

} // namespace kovex::app
