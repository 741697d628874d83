// The order entry's symbol search card and where its picks go.
#include <kovex/features/order_entry/entry_symbol_search.h>

#include <kovex/features/order_entry/entry_row_ops.h>
#include <kovex/features/shared/widget_search.h>

#include <variant>

namespace kovex::features::order_entry {

// Connects a symbol search to the order entry view and shows it as a card while the view's
// search_open flag is set. Attaching builds the search entity, listens to its events and stores it
// on the view; the open, close and card functions depend on that stored entity. A chosen symbol
// goes to apply_entry_symbol_choice, while a dismissal goes through close_entry_symbol_search.
void attach_entry_symbol_search(OrderEntryView& view, gui::Window& window, gui::Context<OrderEntryView>& cx)
{
    auto search = new_widget_search(view.net, window, cx.app());
    search.update(cx.app(), [](WidgetSearch& s, gui::Context<WidgetSearch>&) {
        // The card holds the results under its field, as a press outside the card closes it.
        s.inline_mode = true;
        s.consume_escape = true;
    });
    view.store_subscriptions.push_back(cx.subscribe(search,
        [](OrderEntryView& v, gui::Entity<WidgetSearch>, WidgetSearchEvent const& event,
            gui::Context<OrderEntryView>& vcx) {
            if (auto const* chosen = std::get_if<widget_search_event::Chosen>(&event)) {
                apply_entry_symbol_choice(v, chosen->symbol, vcx);
                // The event handler is given no window, so it asks for focus through this flag
                // instead of moving it directly.
                v.focus_on_render = true;
            } else if (std::holds_alternative<widget_search_event::Dismissed>(event)) {
                close_entry_symbol_search(v, vcx);
                v.focus_on_render = true;
            }
        }));
    view.widget_search = std::move(search);
}

void open_entry_symbol_search(OrderEntryView& view, gui::Window& window, gui::Context<OrderEntryView>& cx)
{
    // Until a search is attached the flag stays down, so opening has no effect.
    if (!view.widget_search)
        return;
    view.search_open = true;
    focus_widget_search_input(view.widget_search->read(cx.app()), window, cx.app());
    cx.notify();
}

void close_entry_symbol_search(OrderEntryView& view, gui::Context<OrderEntryView>& cx)
{
    // A repeated close stops here, so it schedules no second reset and no extra notify.
    if (!view.search_open)
        return;
    view.search_open = false;
    // Later in this update cycle: the search may be the one raising the event being handled.
    if (view.widget_search)
        cx.app().defer([weak = view.widget_search->downgrade()](gui::App& a) {
            // The weak handle lets the search be released before the deferred reset runs.
            weak.update(a, [](WidgetSearch& s, gui::Context<WidgetSearch>& scx) { reset_widget_search(s, scx); });
        });
    cx.notify();
}

std::optional<gui::AnyElement> entry_symbol_search_card(OrderEntryView const& view, gui::Context<OrderEntryView>& cx)
{
    // Review hides the card without clearing search_open, so it shows again if the stage changes
    // while the flag is still set.
    if (!view.search_open || !view.widget_search || std::holds_alternative<stage::Review>(view.stage))
        return std::nullopt;
    return widget_search_card(
        *view.widget_search, cx.entity_id(),
        [self = cx.weak_entity()](gui::Window&, gui::App& a) {
            self.update(a, [](OrderEntryView& v, gui::Context<OrderEntryView>& vcx) {
                if (!v.search_open)
                    return;
                v.search_open = false;
                vcx.notify();
            });
        },
        cx.app());
}

} // namespace kovex::features::order_entry
