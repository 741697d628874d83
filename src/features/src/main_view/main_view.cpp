// Building the main view: the primary widgets with their market-data subscribers, the chat
// panel, the layouts, the two small inputs and the subscriptions, in that order.
#include <kovex/features/main_view/main_view.h>

#include <kovex/app/program/program_clock.h>
#include <kovex/features/ai_chat/chat_panel_port.h>
#include <kovex/features/main_view/canvas_widget_views.h>
#include <kovex/features/main_view/main_view_events.h>
#include <kovex/features/main_view/option_chain_widgets.h>
#include <kovex/features/main_view/order_entry_routing.h>
#include <kovex/features/main_view/panel_labels.h>
#include <kovex/features/main_view/reset_layout.h>
#include <kovex/features/main_view/ticket_host.h>
#include <kovex/features/main_view/widget_factory.h>
#include <kovex/features/main_view/widget_symbols.h>
#include <kovex/features/widget_helpers/flow_store.h>
#include <kovex/storage/prefs/prefs_accessors.h>
#include <kovex/storage/stores.h>
#include <kovex/storage/workspace/canvas_layout_file.h>
#include <kovex/storage/workspace/dock_layout_file.h>

#include <algorithm>
#include <cmath>

namespace kovex::features {

namespace {

using core::PanelKind;

// What the primary widgets start on until the option chain, whose symbol they copy, is built.
constexpr std::string_view starting_symbol = "SPY";

// The kinds whose primary widget streams market data of its own (both charts share the one of
// Chart); the order history and the live TV have none.
bool has_own_subscriber(PanelKind kind)
{
    // The first loop of make_primary_widgets asks this before making a subscriber, so the order
    // history passes through that loop without an entry in primary_subscribers.
    return kind != PanelKind::OrderHistory && kind != PanelKind::Tv;
}

// Counts UTF-8 code points, not bytes, by leaving out the continuation bytes, whose top two bits
// are 10. For "é", bytes C3 A9, C3 masks to C0 and counts while A9 masks to 80 and does not, so
// the result is 1. Invalid UTF-8 is counted by the same rule and not reported.
std::size_t character_count(std::string_view text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Compares against fixed ranges, so the answer does not depend on the locale and a byte of a
// multi-byte UTF-8 character is refused.
bool ascii_alphanumeric(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Makes a single input that takes its rule as a plain function. The lambda given to new_entity
// borrows this call's parameters, while the validator outlives the call.
gui::Entity<kit::InputState> rule_input(
    std::string placeholder, bool (*acceptable)(std::string_view), gui::Window& window, gui::App& app)
{
    return app.new_entity<kit::InputState>([&](gui::Context<kit::InputState>& cx) {
        auto state = kit::with_input_placeholder(kit::new_input_state(window, cx), std::move(placeholder));
        // The function pointer is captured by value, because the validator runs on later edits,
        // when this call's parameters are gone.
        state.validator = [acceptable](std::string_view candidate, gui::App&) { return acceptable(candidate); };
        return state;
    });
}

// Makes the subscriber for a kind, keeps one handle in view.primary_subscribers and returns
// another for the widget. view.registry must be set first, and a second call for the same kind
// replaces the stored handle.
app::MarketDataSubscription primary_subscriber(MainView& view, PanelKind kind)
{
    auto handle = app::new_market_data_subscription(view.registry);
    view.primary_subscribers[kind] = handle;
    return handle;
}

// The primary widgets, in the order the main view makes them.
void make_primary_widgets(MainView& view, gui::Window& window, gui::App& app)
{
    // This loop makes three subscribers but builds just the option chain. The order history,
    // watchlist and positions are built after it, so the option chain exists before the other
    // widgets, and the watchlist and positions find their subscribers already in the map.
    for (auto const kind :
        { PanelKind::Watchlist, PanelKind::OptionChain, PanelKind::Positions, PanelKind::OrderHistory }) {
        if (has_own_subscriber(kind))
            primary_subscriber(view, kind);
        if (kind == PanelKind::OptionChain)
            view.primaries.emplace(kind, new_option_chain_widget(view, view.primary_subscribers[kind], window, app));
        else if (kind != PanelKind::Positions && kind != PanelKind::Watchlist && kind != PanelKind::OrderHistory)
            view.primaries.emplace(kind, new_pending_widget(kind, app));
    }
    view.primaries.emplace(PanelKind::OrderHistory, new_order_history_widget(view, window, app));
    view.primaries.emplace(
        PanelKind::Watchlist, new_watchlist_widget(view, view.primary_subscribers[PanelKind::Watchlist], window, app));
    view.primaries.emplace(
        PanelKind::Positions, new_positions_widget(view, view.primary_subscribers[PanelKind::Positions], app));
    view.primaries.emplace(PanelKind::AccountDetails,
        new_account_details_view(app, primary_subscriber(view, PanelKind::AccountDetails),
            AccountDetailsStores { view.stores.balance, view.stores.positions, view.stores.pnl, view.stores.market },
            app::program_clock(app)));
    // The calls above have already run with the view, so whatever symbol they saw or left there is
    // replaced here. The news view at the end of this function is handed this value.
    view.symbol = std::string(starting_symbol);
    view.primary_symbol = view.symbol;

    // The subscriber is made before the renderer is chosen, since the web chart and the native
    // chart take the same handle from the map.
    primary_subscriber(view, PanelKind::Chart);
    // Without files there are no preferences to read, and the short circuit then selects the
    // native chart. Both renderers go under the one Chart key, so code that reads that entry has
    // to test which type it holds.
    view.web_chart_at_start = view.files && storage::prefs_web_chart_selected(view.files->prefs_store());
    if (view.web_chart_at_start)
        view.primaries.emplace(PanelKind::Chart,
            new_web_chart_widget(
                view, view.primary_subscribers[PanelKind::Chart], widget_ref::Primary { PanelKind::Chart }, app));
    else
        view.primaries.emplace(PanelKind::Chart,
            new_native_chart_widget(
                view, view.primary_subscribers[PanelKind::Chart], widget_ref::Primary { PanelKind::Chart }, app));

    for (auto const kind :
        { PanelKind::ActiveTrader, PanelKind::TimeSales, PanelKind::Level2, PanelKind::OrderEntry }) {
        // The map keeps its own handle, so this local one can be moved into whichever widget the
        // branches below build.
        auto subscriber = primary_subscriber(view, kind);
        if (kind == PanelKind::TimeSales)
            view.primaries.emplace(kind, new_time_sales_widget(view, std::move(subscriber), window, app));
        else if (kind == PanelKind::ActiveTrader)
            view.primaries.emplace(kind, new_active_trader_widget(view, std::move(subscriber), window, app));
        else if (kind == PanelKind::Level2)
            view.primaries.emplace(kind, new_level2_widget(view, std::move(subscriber), window, app));
        else if (kind == PanelKind::OrderEntry)
            view.primaries.emplace(
                kind, new_order_entry_widget(view, std::move(subscriber), widget_ref::Primary { kind }, window, app));
        else
            view.primaries.emplace(kind, new_pending_widget(kind, app));
    }
    // Without files the news view gets a null preferences pointer, so a null there is a normal
    // state.
    news::NewsViewStores news_stores { view.stores.market, view.stores.watchlists, view.stores.positions,
        view.files ? &view.files->prefs_store() : nullptr };
    auto news = news::new_news_view(app, primary_subscriber(view, PanelKind::News), news_stores, std::string("dock"),
        view.symbol, window, app::program_clock(app));
    // The search is attached while the local handle still names the news view; the next statement
    // moves that handle into the map.
    attach_workspace_news_search(news, view.net, window, app);
    view.primaries.emplace(PanelKind::News, std::move(news));
}

} // namespace

// Turns the stored chat width into a usable one: a missing value gives the default, and a finite
// one is held between the minimum and the maximum.
float chat_width_from_prefs(std::optional<float> stored)
{
    // Finiteness is tested before the clamp because comparisons with NaN are false and std::clamp
    // would hand the NaN back. An infinite width also becomes the default and not the maximum.
    if (!stored || !std::isfinite(*stored))
        return default_chat_width;
    return std::clamp(*stored, min_chat_width, max_chat_width);
}

// The limit is 32 characters however many bytes they take: 32 letters of two bytes each make 64
// bytes and still pass. Empty text passes too, so the input can be cleared.
bool tab_name_acceptable(std::string_view text)
{
    return character_count(text) <= 32;
}

// Judges the text while it is being typed, so shorter and empty text must pass;
// import_layout_by_share_code asks for the full eight. Only ASCII gets through, so bytes and
// characters are the same count here.
bool share_code_acceptable(std::string_view text)
{
    return text.size() <= 8 && std::all_of(text.begin(), text.end(), ascii_alphanumeric);
}

// Does nothing when the view has no files, in which case dock changes last only as long as the
// view.
void save_dock(MainView const& view)
{
    if (view.files)
        storage::save_dock_layout(view.dock, view.files->sync_channel(), view.files->clock());
}

float main_view_font_scale(MainView const& view)
{
    return view.files ? storage::prefs_font_scale(view.files->prefs_store()) : 1.0f;
}

MainView::MainView(app::NetworkPort handle)
    : net(std::move(handle))
{
}

// new_main_view builds the view as a local and returns it by value, so the type must stay movable.
MainView::MainView(MainView&&) = default;
MainView& MainView::operator=(MainView&&) = default;
MainView::~MainView() = default;

// Builds the view as a local inside new_entity and hands it over complete. The steps depend on one
// another: stores, files and registry come before the widgets, widgets and chat before their
// subscriptions, and the canvas before the mode copied from it.
gui::Entity<MainView> new_main_view(MainViewSetup setup, gui::Window& window, gui::App& app)
{
    return app.new_entity<MainView>([&](gui::Context<MainView>& cx) {
        MainView view(setup.net);
        view.stores = setup.stores;
        view.files = setup.files;
        view.registry = setup.registry;
        // The id is kept in place of the window itself; in_main_window looks the window up again
        // for each call and copes with its having gone.
        view.window = window.id();
        make_primary_widgets(view, window, app);

        view.chat = ai_chat::new_chat_panel(setup.net, setup.assistant_configured, window, app);
        ai_chat::register_chat_panel(app, view.chat);
        // The dispatcher hands trade prints to the program's order-flow store from the start.
        flow::program_flow_store(app);

        auto const chat = view.files ? storage::prefs_ai_chat(view.files->prefs_store()) : storage::AiChatPrefs {};
        view.chat_width = chat_width_from_prefs(chat.width);
        view.chat_open = chat.open;
        // Needs view.chat and the entries of view.primaries in place: it subscribes to the first
        // and looks the others up with at(), which throws for a missing kind.
        subscribe_main_view_sources(view, window, cx);

        // One scale serves the canvas layout and font_scale_seen below, so the remembered scale is
        // the one the layout was made with.
        float const scale = main_view_font_scale(view);
        view.canvas
            = view.files ? storage::load_canvas_layout(scale, view.files->clock()) : core::default_canvas_layout(scale);
        prune_chart_slots(view);
        view.dock = view.files ? storage::load_dock_layout(view.files->clock()) : core::default_dock_layout();

        view.tab_name_input = rule_input("Tab name", tab_name_acceptable, window, app);
        view.share_code_input = rule_input("Share code", share_code_acceptable, window, app);
        // Both inputs must exist by now, because the subscriptions are made on these two entities.
        subscribe_main_view_inputs(view, window, cx);

        view.mode = view.canvas.mode;
        restore_widget_symbols(view, app);
        view.font_scale_seen = scale;
        view.chat_slot_presence = SlotPresence { 0, view.chat_open, view.chat_open, 0 };
        view.floating_ticket_windows = setup.floating_ticket_windows;
        create_order_ticket(view, window, cx);
        return view;
    });
}

} // namespace kovex::features
