// Carrying out the chart page's messages and sending it what it subscribed to.
#include <kovex/features/web_chart/page_session.h>

#include <kovex/core/linked_orders/advanced_checks.h>
#include <kovex/core/linked_orders/advanced_order.h>
#include <kovex/core/log.h>
#include <kovex/core/symbol_key.h>
#include <kovex/features/web_chart/page_log.h>

#include <nlohmann/json.hpp>

namespace kovex::features::web_chart {

namespace {

// The logger is fetched on first use and then kept, so nothing depends on logging being set up
// before this file's statics.
auto& ipc_log()
{
    static auto const log = core::logger("kovex::features::chart_view::ipc");
    return log;
}

} // namespace

// Gives none when the order can't be turned into a linked group, the same condition
// check_page_advanced_order reports as a missing order.
std::optional<Json> advanced_order_body(chart_page::ChartAdvancedOrder const& order, std::string const& account_id)
{
    auto const group = chart_page::chart_linked_group(order);
    if (!group)
        return std::nullopt;
    return core::to_json_value(core::build_advanced_order_wire(*group, account_id, std::nullopt));
}

// Returns the problems as texts for the user; an empty list means the order passed. The caller
// shows the first one only.
std::vector<std::string> check_page_advanced_order(
    chart_page::ChartAdvancedOrder const& order, ChartPageHost const& host)
{
    auto const group = chart_page::chart_linked_group(order);
    if (!group)
        return { std::string(chart_page::advanced_kind_name(order.kind)) + " order is missing an order" };
    core::PositionContext context;
    if (!order.legs.empty()) {
        // The first leg's symbol stands for the whole order: position and reference price are
        // looked up for it alone. An order without legs is checked against an empty context.
        auto const& symbol = order.legs.front().symbol;
        context.symbol = symbol;
        context.quantity = host.position_quantity(symbol);
        // The store's quotes carry no mark: the last price is the reference.
        if (auto const quote = host.quote(symbol))
            context.mark = quote->last ? quote->last : quote->last_trade;
    }
    std::vector<std::string> problems;
    for (auto const& issue : core::validate_advanced_order_with_position(*group, context))
        problems.push_back(core::fmt_advanced_order_issue(issue));
    return problems;
}

ChartPageSession::ChartPageSession(ChartPageHost& host, std::string symbol)
    : m_host(host)
    , m_log_rate(page_log_lines_per_second)
{
    // Set directly and not through set_symbol, so nothing is sent and no echo is awaited; the page
    // learns its first symbol from the init document.
    settings.symbol = std::move(symbol);
}

// Without a web view the message is dropped, not queued. A page that starts later gets its state
// from the Boot and Ready handlers.
void ChartPageSession::push(Json message)
{
    if (m_host.has_web_view())
        m_host.evaluate(push_script(message));
}

void ChartPageSession::push_batch(std::vector<Json> messages)
{
    if (!m_host.has_web_view())
        return;
    if (auto script = batch_script(messages))
        m_host.evaluate(std::move(*script));
}

void ChartPageSession::push_init()
{
    // Needs a booted page, loaded state and a web view. Boot and set_state_ready both call this,
    // so the document goes out with whichever of them comes last.
    if (!booted() || !m_state_ready || !m_host.has_web_view())
        return;
    // Works on a copy, so the theme and timeframes are asked from the host each time and never
    // become part of the kept settings.
    auto state = settings;
    state.theme = m_host.theme_document();
    state.timeframes = m_host.timeframes();
    m_host.evaluate(init_script(chart_init_document(state)));
}

void ChartPageSession::set_state_ready()
{
    m_state_ready = true;
    push_init();
}

void ChartPageSession::set_symbol(std::string symbol)
{
    if (symbol == settings.symbol)
        return;
    // Stored even when there is no web view, so the next init document carries the new symbol.
    settings.symbol = symbol;
    if (!m_host.has_web_view())
        return;
    // Remembered so that the page's later report of this symbol is known as an echo and not taken
    // for a choice made on the page.
    m_pending_symbols.push_back(symbol);
    // Bounds the queue for a page that doesn't report back; the oldest symbol goes first.
    if (m_pending_symbols.size() > max_pending_symbols)
        m_pending_symbols.pop_front();
    m_host.evaluate(set_symbol_script(symbol));
}

void ChartPageSession::set_account(std::optional<std::string> account_id, bool simulated)
{
    // Without an account account_sim is kept false, so a call with no account but simulated true
    // would look like a change to the next test. This return stops that needless push.
    if (!account_id && !settings.account_id)
        return;
    if (account_id == settings.account_id && simulated == settings.account_sim)
        return;
    settings.account_id = std::move(account_id);
    settings.account_sim = settings.account_id.has_value() && simulated;
    Json message = Json::object();
    message["t"] = "account";
    message["id"] = text_or_null(settings.account_id);
    message["sim"] = settings.account_sim;
    push(std::move(message));
}

void ChartPageSession::handle(ChartPageMessage message)
{
    // The message's type picks the on() overload, so a new alternative in the variant needs a
    // handler before this compiles.
    std::visit([this](auto const& value) { on(value); }, message);
}

// Answers the page under its own request id, so a refused request still ends instead of leaving
// the page waiting.
void ChartPageSession::refuse(std::uint64_t id, std::string_view text)
{
    ipc_log()->debug("chart page request {} refused: {}", id, text);
    push(refused_request_push(id, text));
}

// Merges the three kinds of subscription into one wish per symbol. A symbol with both quotes and
// flow gives a single wish with quotes 1 and trades 1.
std::vector<app::MarketDataWish> ChartPageSession::wishes() const
{
    // The map sorts by symbol, so the same subscriptions give the same list whatever order they
    // were made in.
    std::map<std::string, app::MarketDataWish> entries;
    auto entry = [&](std::string const& symbol) -> app::MarketDataWish& {
        auto& wish = entries[symbol];
        wish.symbol = symbol;
        return wish;
    };
    for (auto const& symbol : m_quote_symbols) {
        auto& wish = entry(symbol);
        wish.quotes = 1;
        wish.is_option = m_option_symbols.contains(symbol) ? 1 : 0;
    }
    for (auto const& symbol : m_depth_symbols) {
        auto& wish = entry(symbol);
        wish.book = 1;
        // Depth and flow both ask for trades, so ending one of them leaves the trades wanted by
        // the other.
        wish.trades = 1;
    }
    for (auto const& [symbol, progress] : m_flow_symbols)
        entry(symbol).trades = 1;
    std::vector<app::MarketDataWish> list;
    for (auto& [symbol, wish] : entries)
        list.push_back(std::move(wish));
    return list;
}

void ChartPageSession::update_wishes()
{
    // Passes the full list, not a difference: a subscription that ended shows by its absence.
    m_host.want_market_data(wishes());
}

void ChartPageSession::reset_subscriptions()
{
    m_ready = false;
    // Every symbol in this map holds one acquire from the FlowSub handler, so the releases must
    // come before the map is cleared.
    for (auto const& [symbol, progress] : m_flow_symbols)
        m_host.release_flow(symbol);
    // Read before the sets are emptied, so the host hears of new wishes only when there was
    // something to drop.
    bool const had = !m_quote_symbols.empty() || !m_depth_symbols.empty() || !m_flow_symbols.empty();
    m_quote_symbols.clear();
    m_option_symbols.clear();
    m_depth_symbols.clear();
    m_flow_symbols.clear();
    m_ticks = {};
    m_depth_states.clear();
    m_pending_advanced.clear();
    // m_flush_scheduled is left alone: a flush already asked for still comes, finds no dirty flag
    // and sends nothing.
    m_ticks_dirty = m_depth_dirty = m_flow_dirty = false;
    if (had)
        update_wishes();
}

void ChartPageSession::on(page::Boot const&)
{
    ipc_log()->debug("chart page booted");
    // A second boot means the page was loaded anew and has lost its subscriptions, so the ones
    // held for the old page are ended first.
    if (m_booted)
        reset_subscriptions();
    m_booted = true;
    m_page_gone = false;
    // The new page won't echo symbols that were sent to the old one.
    m_pending_symbols.clear();
    // Forgetting the sent status makes the next call push it again, which it would otherwise skip
    // as already known.
    m_sent_market_status.reset();
    push_market_status();
    push_init();
}

void ChartPageSession::on(page::Ready const&)
{
    m_ready = true;
    for (auto& message : m_host.account_pushes())
        push(std::move(message));
    // The two pan switches are sent only when on, while the exit click switch goes out in either
    // state.
    if (pan_mode)
        push(switch_push("panMode", true));
    if (canvas_pan)
        push(switch_push("canvasPan", true));
    push_exit_clicks();
    auto keys = m_host.app_keys();
    if (!keys.empty()) {
        // Recorded before the push, so the AppKey handler accepts a key from the moment the page
        // can know it. Keys given at an earlier Ready stay accepted.
        m_pushed_app_keys.insert(keys.begin(), keys.end());
        push(app_keys_push(keys));
    }
}

void ChartPageSession::on(page::Http const& request)
{
    // The account comes from the session's settings and overwrites any accountId in the page's
    // body.
    auto checked = check_page_request(request.method, request.path, request.body, settings.account_id);
    if (auto* refusal = std::get_if<std::string>(&checked)) {
        refuse(request.id, *refusal);
        return;
    }
    auto& sent = std::get<PageRequest>(checked);
    ipc_log()->debug("chart page request {}: {} {}", request.id, sent.method, sent.path);
    m_host.send_request(request.id, std::move(sent));
}

// Refuses at the first failed step: an unreadable order, no account, positions not loaded, then
// the order's own check. A dry run goes through all of these and stops just before sending.
void ChartPageSession::on(page::Advanced const& request)
{
    if (auto const* refusal = std::get_if<std::string>(&request.order)) {
        refuse(request.id, *refusal);
        return;
    }
    if (!settings.account_id) {
        refuse(request.id, "No active account");
        return;
    }
    // The check below compares the order with the held quantity, which means nothing until the
    // positions are in.
    if (!m_host.positions_loaded()) {
        refuse(request.id, "Positions are still loading. Try again in a moment.");
        return;
    }
    auto const& order = std::get<chart_page::ChartAdvancedOrder>(request.order);
    if (auto const problems = check_page_advanced_order(order, m_host); !problems.empty()) {
        refuse(request.id, problems.front());
        return;
    }
    if (request.dry_run) {
        Json body = Json::object();
        body["success"] = true;
        push(http_push(request.id, true, std::move(body)));
        return;
    }
    auto body = advanced_order_body(order, *settings.account_id);
    if (!body) {
        refuse(request.id, std::string(chart_page::advanced_kind_name(order.kind)) + " order is missing an order");
        return;
    }
    // Stored before sending, so the answer finds the order's kind even if it comes back during the
    // call.
    m_pending_advanced.insert_or_assign(request.id, order.kind);
    // Goes to the host directly, because check_page_request refuses a POST to this path.
    m_host.send_request(request.id, PageRequest { "POST", "/v1/orders/advanced", core::json_dump(*body) });
}

void ChartPageSession::on(page::AppKey const& key)
{
    // Only keys the page was handed: the page cannot reach other actions by naming them.
    if (m_pushed_app_keys.contains(key.key))
        m_host.run_app_key(key.key);
}

void ChartPageSession::on(page::Sub const& sub)
{
    m_quote_symbols.insert(sub.symbol);
    if (sub.option)
        m_option_symbols.insert(sub.symbol);
    else
        m_option_symbols.erase(sub.symbol);
    update_wishes();
    auto quote = [this](std::string const& symbol) { return m_host.quote(symbol); };
    // Tries a tick at once, so a quiet symbol doesn't wait for the next market change to show.
    if (auto tick = build_tick_push(m_ticks, m_quote_symbols, quote, m_host.now_ms(), sub.symbol))
        push(std::move(*tick));
}

void ChartPageSession::on(page::Unsub const& unsub)
{
    m_quote_symbols.erase(unsub.symbol);
    m_option_symbols.erase(unsub.symbol);
    // Also drops what the tick state holds for the symbol, so a later subscription starts afresh.
    m_ticks.forget(unsub.symbol);
    update_wishes();
}

void ChartPageSession::on(page::DepthSub const& sub)
{
    m_depth_symbols.insert(sub.symbol);
    // A repeated subscription drops the symbol's old state, so the pushes below are built as for a
    // new subscriber.
    m_depth_states.erase(sub.symbol);
    update_wishes();
    if (auto const* dom = m_host.dom())
        push_batch(build_depth_pushes(m_depth_states, m_depth_symbols, *dom));
}

void ChartPageSession::on(page::DepthUnsub const& unsub)
{
    m_depth_symbols.erase(unsub.symbol);
    m_depth_states.erase(unsub.symbol);
    update_wishes();
}

void ChartPageSession::on(page::FlowSub const& sub)
{
    // Acquires on the first subscription only, to match the single release in FlowUnsub or
    // reset_subscriptions. A repeat just restarts the progress.
    if (!m_flow_symbols.contains(sub.symbol))
        m_host.acquire_flow(sub.symbol);
    m_flow_symbols.insert_or_assign(sub.symbol, FlowProgress {});
    update_wishes();
    push_batch(build_flow_pushes(m_flow_symbols, [this](std::string const& symbol) { return m_host.flow(symbol); }));
}

void ChartPageSession::on(page::FlowUnsub const& unsub)
{
    // Nothing erased means nothing was acquired, so a stray unsubscribe must not release.
    if (m_flow_symbols.erase(unsub.symbol) == 0)
        return;
    m_host.release_flow(unsub.symbol);
    update_wishes();
}

void ChartPageSession::on(page::WatchlistSave const& save)
{
    // Nothing to save: the page settles on the program's lists at once, without an error.
    if (m_host.save_watchlists(save) == false)
        push(m_host.watchlists_push(false));
}

void ChartPageSession::on(page::Symbol const& reported)
{
    // With A, B and C sent and B reported, A and B leave the queue and C is still awaited. The
    // host isn't told, since the change came from the program. Skipped symbols such as A count as
    // overtaken.
    if (!m_pending_symbols.empty()) {
        auto const found = std::find(m_pending_symbols.begin(), m_pending_symbols.end(), reported.symbol);
        if (found != m_pending_symbols.end()) {
            // The page is catching up with symbols the program sent it.
            m_pending_symbols.erase(m_pending_symbols.begin(), found + 1);
            return;
        }
        // A symbol that was never sent is the page's own choice, so the echoes still awaited no
        // longer matter.
        m_pending_symbols.clear();
    }
    if (reported.symbol == settings.symbol)
        return;
    // Stored before the host is told, so a set_symbol call with the same symbol from there returns
    // at once and sends nothing back.
    settings.symbol = reported.symbol;
    m_host.symbol_changed(reported.symbol);
}

void ChartPageSession::on(page::ChartStateChange const& change)
{
    bool changed = false;
    // A missing interval or style leaves the stored one; this message can't clear either.
    if ((change.interval && change.interval != settings.interval) || (change.style && change.style != settings.style)) {
        if (change.interval)
            settings.interval = change.interval;
        if (change.style)
            settings.style = change.style;
        changed = true;
    }
    if (change.grid) {
        std::optional<std::string> layout = change.grid->layout;
        // A single chart is stored as no layout, so "1" and none compare as equal below.
        if (layout == "1")
            layout.reset();
        else if (layout == "g1x3" && (settings.layout == "1+2" || settings.layout == "3h"))
            layout = settings.layout; // shown by the page as a 1 by 3 grid
        // Changes go into a copy, so comparing it with the stored cells shows whether anything
        // really changed.
        auto cells = settings.cells;
        for (auto const& cell : change.grid->cells) {
            // Cells 1 to 3 are the extra charts; other numbers are skipped while the rest of the
            // grid still counts.
            if (cell.cell < 1 || cell.cell > 3)
                continue;
            // Cell 3 reported with one cell stored grows the list to three and leaves cell 2 with
            // default values.
            if (cells.size() < cell.cell)
                cells.resize(cell.cell);
            auto& prefs = cells[cell.cell - 1];
            if (cell.symbol)
                prefs.symbol = cell.symbol;
            if (cell.interval)
                prefs.interval = cell.interval;
            if (cell.style)
                prefs.style = cell.style;
        }
        if (layout != settings.layout || change.grid->unlinked != settings.unlinked || cells != settings.cells) {
            settings.layout = std::move(layout);
            settings.unlinked = change.grid->unlinked;
            settings.cells = std::move(cells);
            changed = true;
        }
    }
    // One notice covers the whole message, even when interval, style and grid all changed.
    if (changed)
        m_host.chart_settings_changed();
}

void ChartPageSession::on(page::Appearance const& appearance)
{
    storage::ChartValueMap map(appearance.settings.begin(), appearance.settings.end());
    if (map == settings.appearance)
        return;
    // The limit applies to the length of the JSON text, not to the number of entries. A text of
    // exactly the limit passes, and a refused one leaves the old appearance in place.
    auto const size = core::json_dump(storage::ordered_map_to_json_object(map)).size();
    if (size > max_page_state_bytes) {
        ipc_log()->warn("chart page appearance refused: {} bytes, above the limit of {}", size, max_page_state_bytes);
        return;
    }
    settings.appearance = std::move(map);
    m_host.chart_settings_changed();
}

void ChartPageSession::on(page::ZazoState const& state)
{
    if (state.state == settings.zazo_state)
        return;
    // No state has no size to check, so it passes and clears the stored one.
    if (state.state && state.state->size() > max_page_state_bytes) {
        ipc_log()->warn(
            "chart page kit state refused: {} bytes, above the limit of {}", state.state->size(), max_page_state_bytes);
        return;
    }
    settings.zazo_state = state.state;
    m_host.chart_settings_changed();
}

void ChartPageSession::on(page::Scripts const& scripts)
{
    // Cell 0 is the main chart, and cells 1 to 3 sit at index 0 to 2. Higher numbers are ignored
    // without a notice.
    if (scripts.cell == 0) {
        if (scripts.scripts == settings.scripts)
            return;
        settings.scripts = scripts.scripts;
    } else if (scripts.cell <= 3) {
        if (settings.cells.size() < scripts.cell)
            settings.cells.resize(scripts.cell);
        auto& cell = settings.cells[scripts.cell - 1];
        if (scripts.scripts == cell.scripts)
            return;
        cell.scripts = scripts.scripts;
    } else {
        return;
    }
    m_host.chart_settings_changed();
}

void ChartPageSession::push_exit_clicks()
{
    push(switch_push("exitClicks", m_host.exit_clicks_on()));
}

void ChartPageSession::set_pan_mode(bool on)
{
    // The exchange stores the new value and hands back the old one, so the page is told only of a
    // real change.
    if (std::exchange(pan_mode, on) != on)
        push(switch_push("panMode", on));
}

void ChartPageSession::set_canvas_pan(bool on)
{
    if (std::exchange(canvas_pan, on) != on)
        push(switch_push("canvasPan", on));
}

void ChartPageSession::on(page::Pan const& pan)
{
    m_host.gesture(PageGesture::Pan, pan.dx, pan.dy, 0);
}

void ChartPageSession::on(page::Zoom const& zoom)
{
    // The three numbers change meaning with the gesture: for a zoom the distance comes first and
    // the point after it, while the other gestures leave the third at 0.
    m_host.gesture(PageGesture::Zoom, zoom.dy, zoom.x, zoom.y);
}

void ChartPageSession::on(page::DragStart const& drag)
{
    m_host.gesture(PageGesture::DragStart, drag.x, drag.y, 0);
}

void ChartPageSession::on(page::DragMove const& drag)
{
    m_host.gesture(PageGesture::DragMove, drag.x, drag.y, 0);
}

void ChartPageSession::on(page::DragEnd const&)
{
    m_host.gesture(PageGesture::DragEnd, 0, 0, 0);
}

void ChartPageSession::on(page::Press const&)
{
    m_host.pressed();
}

void ChartPageSession::on(page::ExitClick const& click)
{
    // During a symbol switch the page may still show the old chart, and a price from there must
    // not become an exit for the new symbol. A click without a symbol is accepted.
    if (click.symbol && !core::same_symbol(*click.symbol, settings.symbol)) {
        ipc_log()->debug("chart exit click dropped: the page was still on another symbol");
        return;
    }
    // Asked again at the click, since the page may not yet have taken in that the switch was
    // turned off.
    if (m_host.exit_clicks_on())
        m_host.exit_clicked(click.kind, click.price);
}

void ChartPageSession::on(page::Log const& log)
{
    switch (m_log_rate.admit(m_host.monotonic_now())) {
    case core::LogAdmission::Write:
        // The page's own debug lines stay at that level; its errors and warnings are the host's
        // warnings.
        if (log.level == "debug")
            ipc_log()->debug("chart page [{}]: {}", log.level, log.msg);
        else
            ipc_log()->warn("chart page [{}]: {}", log.level, log.msg);
        break;
    // Only the first line left out asks for a summary, due at the end of the limiter's second; the
    // later ones just add to the count.
    case core::LogAdmission::FirstLeftOut: m_host.schedule_log_summary(m_log_rate.second_end()); break;
    case core::LogAdmission::LeftOut: break;
    }
}

void ChartPageSession::write_log_summary()
{
    log_left_out_page_messages(m_log_rate, *ipc_log(), "chart page");
}

void ChartPageSession::deliver_http_response(
    std::uint64_t request_id, bool ok, std::string const& body, net::ChartRequestReach reach)
{
    std::optional<chart_page::AdvancedOrderKind> advanced;
    // The entry is removed for every kind of answer, failures included, so each id is used for one
    // reply.
    if (auto const pending = m_pending_advanced.find(request_id); pending != m_pending_advanced.end()) {
        advanced = pending->second;
        m_pending_advanced.erase(pending);
    }
    // The request never left, so the page gets a plain refusal with live false, in the same form
    // as one refused here.
    if (!ok && reach == net::ChartRequestReach::NotSent) {
        refuse(request_id, body);
        return;
    }
    Json reply;
    bool success = ok;
    if (advanced) {
        reply = chart_page::chart_advanced_order_reply(*advanced, ok, body);
        // For an advanced order the reply's own success decides, so a request that went through
        // can still be reported as failed.
        success = core::json_get_true(reply, "success");
    } else {
        ipc_log()->debug("chart page request {} answered: {}", request_id, ok ? "ok" : "failed");
        auto parsed = core::json_read(body);
        // A body that isn't JSON is passed on as a JSON string.
        reply = parsed ? std::move(*parsed) : Json(body);
    }
    // Runs after the reply is built, because it adds its flags to that reply and wraps a plain
    // string in an object.
    if (!ok && reach == net::ChartRequestReach::MayHaveReachedBroker)
        reply = may_have_reached_broker_body(std::move(reply));
    push(http_push(request_id, success, std::move(reply)));
}

void ChartPageSession::mark(bool& dirty)
{
    dirty = true;
    // Ten changes before the next flush schedule it once; flush() clears the flag again.
    if (std::exchange(m_flush_scheduled, true))
        return;
    m_host.schedule_flush();
}

void ChartPageSession::market_changed()
{
    if (!m_quote_symbols.empty()) {
        // Done at every change and not in flush(), so prices that come and go between two flushes
        // still reach the ranges.
        track_traded_ranges(
            m_ticks, m_quote_symbols, [this](std::string const& symbol) { return m_host.quote(symbol); });
        mark(m_ticks_dirty);
    }
    push_market_status();
}

void ChartPageSession::push_market_status()
{
    auto status = m_host.market_status();
    // An equal status is not sent twice. Without a web view it isn't recorded as sent either, so
    // it can still go out later.
    if (!status || !m_host.has_web_view() || status == m_sent_market_status)
        return;
    // Copied before the text is moved into the message below.
    m_sent_market_status = status;
    Json message = Json::object();
    message["t"] = "marketStatus";
    message["status"] = std::move(*status);
    push(std::move(message));
}

void ChartPageSession::book_changed()
{
    // With no depth subscriber nothing is marked, so no flush is scheduled for nothing.
    if (!m_depth_symbols.empty())
        mark(m_depth_dirty);
}

void ChartPageSession::flow_changed()
{
    if (!m_flow_symbols.empty())
        mark(m_flow_dirty);
}

void ChartPageSession::flush()
{
    // Cleared first, so a change that arrives while the pushes are built schedules a flush of its
    // own.
    m_flush_scheduled = false;
    std::vector<Json> pushes;
    if (std::exchange(m_ticks_dirty, false)) {
        auto quote = [this](std::string const& symbol) { return m_host.quote(symbol); };
        if (auto tick = build_tick_push(m_ticks, m_quote_symbols, quote, m_host.now_ms()))
            pushes.push_back(std::move(*tick));
    }
    if (std::exchange(m_depth_dirty, false)) {
        // The dirty flag is already cleared, so without a book the depth waits for the next
        // book_changed().
        if (auto const* dom = m_host.dom()) {
            for (auto& push : build_depth_pushes(m_depth_states, m_depth_symbols, *dom))
                pushes.push_back(std::move(push));
        }
    }
    if (std::exchange(m_flow_dirty, false)) {
        auto flow = [this](std::string const& symbol) { return m_host.flow(symbol); };
        for (auto& push : build_flow_pushes(m_flow_symbols, flow))
            pushes.push_back(std::move(push));
    }
    // Ticks, depth and flow go out in this order as one script; if none had anything to send, no
    // script is run.
    push_batch(std::move(pushes));
}

} // namespace kovex::features::web_chart
