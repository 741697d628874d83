// The chart page's web view and the host side of its session.
#include <kovex/features/web_chart/chart_web_page.h>

#include <kovex/core/log.h>
#include <kovex/features/web_chart/page_web_view.h>

#include <gui/window.h>

#include <nlohmann/json.hpp>

namespace kovex::features::web_chart {

namespace {

// Connects a chart page running in a web view to its session and to the application's callbacks.
// Text from the page is parsed and queued, then handed to the session in a later foreground task;
// scripts for the page are held until the session has booted and then run in order. The remaining
// methods let the session reach the application: they forward to optional callbacks in m_sources,
// with a neutral answer where a callback is absent. Delayed work holds weak references or its own
// copies, so it never keeps the page alive.
template<typename Result, typename Function, typename... Args>
Result call_or(Function const& function, Result fallback, Args&&... args)
{
    if (!function)
        return fallback;
    return function(std::forward<Args>(args)...);
}

// The counterpart of call_or for callbacks without a result: an absent one makes the call do
// nothing.
template<typename Function, typename... Args>
void call_if(Function const& function, Args&&... args)
{
    if (function)
        function(std::forward<Args>(args)...);
}

} // namespace

gui::WebSchemeHandler chart_scheme_handler(std::shared_ptr<AssetServer const> assets)
{
    return page_scheme_handler("chart", std::move(assets));
}

std::shared_ptr<ChartWebPage> ChartWebPage::make(gui::App& app, ChartPageSources sources, std::string symbol)
{
    // Shared ownership is required, because build, receive and the scheduling methods use
    // weak_from_this. On a page not owned by a shared_ptr those weak references would be empty and
    // the callbacks would silently do nothing.
    return std::make_shared<ChartWebPage>(app, std::move(sources), std::move(symbol));
}

ChartWebPage::ChartWebPage(gui::App& app, ChartPageSources sources, std::string symbol)
    : m_app(app)
    , m_view_id(app::next_request_id())
    , m_sources(std::move(sources))
    , m_session(*this, std::move(symbol))
{
}

bool ChartWebPage::build(gui::Window& window, std::shared_ptr<AssetServer const> assets, kit::ThemePreset preset,
    std::optional<std::filesystem::path> profile_folder)
{
    // The view's callbacks hold this weak reference, so page and view don't keep each other alive,
    // and a callback that comes after the page is gone does nothing.
    std::weak_ptr<ChartWebPage> weak = weak_from_this();
    PageWebViewSpec spec { "chart", std::string(chart_page_url), std::string(chart_page_origin), std::move(assets),
        [weak](std::string const& text) {
            if (auto self = weak.lock())
                self->receive(text);
        },
        [weak] {
            if (auto self = weak.lock())
                self->m_session.page_gone();
        },
        m_sources.open_url, preset, std::move(profile_folder) };
    m_view = build_page_web_view(m_app, window, std::move(spec));
    // On false there is no view: evaluate drops its scripts and push_draft_lines returns early.
    return m_view != nullptr;
}

void ChartWebPage::deliver_http_response(
    std::uint64_t view_id, std::uint64_t request_id, bool ok, std::string const& body, net::ChartRequestReach reach)
{
    // An answer that carries another page's view id is ignored here, so request ids need to be
    // distinct just within one page.
    if (view_id == m_view_id)
        m_session.deliver_http_response(request_id, ok, body, reach);
}

void ChartWebPage::push_draft_lines()
{
    // The view is tested first, so the lines aren't built when there is nothing to show them.
    if (m_view && m_sources.draft_lines_push)
        evaluate(push_script(m_sources.draft_lines_push()));
}

void ChartWebPage::receive(std::string const& text)
{
    auto message = parse_chart_page_message(text);
    // Text that doesn't parse is dropped before it touches the inbox or schedules a task.
    if (!message)
        return;
    m_inbox.push_back(std::move(*message));
    // One task drains the whole inbox, so a burst of three messages posts one task: the first
    // finds the flag false and posts, the other two just join the queue.
    if (std::exchange(m_taking_scheduled, true))
        return;
    // Carried out after the callback, never inside whatever update delivered the text.
    m_app.foreground().post([weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->take_messages();
    });
}

void ChartWebPage::take_messages()
{
    // Cleared before the loop so that a message arriving while another is handled can schedule a
    // new task. If this loop takes that message too, the later task finds the inbox empty and
    // ends.
    m_taking_scheduled = false;
    while (!m_inbox.empty()) {
        // Taken out of the queue before handling, since handling may lead to new messages being
        // appended.
        auto message = std::move(m_inbox.front());
        m_inbox.pop_front();
        m_session.handle(std::move(message));
        // Handling a message may be what boots the session, and the scripts held until then should
        // go out before the next message is handled.
        release_held_scripts();
    }
}

void ChartWebPage::release_held_scripts()
{
    if (!m_view || !m_session.booted())
        return;
    while (!m_held_scripts.empty()) {
        auto script = std::move(m_held_scripts.front());
        m_held_scripts.pop_front();
        m_view->evaluate_script(script, {});
    }
}

void ChartWebPage::evaluate(std::string script)
{
    if (!m_view)
        return;
    if (!m_session.booted()) {
        // At the limit the oldest script makes room for the newest: with a limit of three and A,
        // B, C held, adding D leaves B, C, D. The warning is written once in the page's lifetime,
        // however many are dropped.
        if (m_held_scripts.size() == max_held_page_scripts) {
            m_held_scripts.pop_front();
            if (!std::exchange(m_held_overflow_logged, true))
                core::logger("kovex::features::chart_view::ipc")
                    ->warn("chart page has not booted: scripts beyond {} held for it are dropped, oldest first",
                        max_held_page_scripts);
        }
        m_held_scripts.push_back(std::move(script));
        return;
    }
    // What was held goes first, so the page sees everything in the order it was made.
    release_held_scripts();
    m_view->evaluate_script(script, {});
}

void ChartWebPage::send_request(std::uint64_t request_id, PageRequest request)
{
    call_if(m_sources.send_request, request_id, std::move(request));
}

void ChartWebPage::want_market_data(std::vector<app::MarketDataWish> wishes)
{
    call_if(m_sources.want_market_data, std::move(wishes));
}

void ChartWebPage::run_app_key(std::string const& key)
{
    if (!m_sources.run_app_key)
        return;
    // After the current update: the action may change the view that handles the message.
    m_app.foreground().post([run = m_sources.run_app_key, key] { run(key); });
}

void ChartWebPage::schedule_flush()
{
    m_app.foreground().schedule_at(m_app.clock().now() + push_flush_delay, [weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->m_session.flush();
    });
}

core::LogRate::Instant ChartWebPage::monotonic_now() const
{
    // The same clock that schedule_flush adds its delay to, so times derived from it can be passed
    // to schedule_at.
    return m_app.clock().now();
}

void ChartWebPage::schedule_log_summary(core::LogRate::Instant due)
{
    m_app.foreground().schedule_at(due, [weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->m_session.write_log_summary();
    });
}

std::int64_t ChartWebPage::now_ms() const
{
    // Wall-clock milliseconds since the epoch, which can jump when the system time is set;
    // intervals belong to monotonic_now. A clock set before the epoch gives 0 instead of a
    // negative number.
    auto const now
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
              .count();
    return now > 0 ? now : 0;
}

std::optional<core::Quote> ChartWebPage::quote(std::string const& symbol) const
{
    return call_or(m_sources.quote, std::optional<core::Quote> {}, symbol);
}

app::DomStore const* ChartWebPage::dom() const
{
    // The cast gives call_or its result type. A bare nullptr would deduce std::nullptr_t, and the
    // callback's pointer could not be returned as that.
    return call_or(m_sources.dom, static_cast<app::DomStore const*>(nullptr));
}

flow::FlowData const* ChartWebPage::flow(std::string const& symbol) const
{
    return call_or(m_sources.flow, static_cast<flow::FlowData const*>(nullptr), symbol);
}

void ChartWebPage::acquire_flow(std::string const& symbol)
{
    call_if(m_sources.acquire_flow, symbol);
}

void ChartWebPage::release_flow(std::string const& symbol)
{
    call_if(m_sources.release_flow, symbol);
}

bool ChartWebPage::positions_loaded() const
{
    // Without a callback the positions count as not loaded, which keeps the 0.0 that
    // position_quantity then returns distinguishable from a known flat position.
    return call_or(m_sources.positions_loaded, false);
}

double ChartWebPage::position_quantity(std::string const& symbol) const
{
    return call_or(m_sources.position_quantity, 0.0, symbol);
}

std::optional<Json> ChartWebPage::market_status() const
{
    return call_or(m_sources.market_status, std::optional<Json> {});
}

void ChartWebPage::symbol_changed(std::string const& symbol)
{
    call_if(m_sources.symbol_changed, symbol);
}

void ChartWebPage::chart_settings_changed()
{
    call_if(m_sources.settings_changed);
}

void ChartWebPage::gesture(PageGesture kind, float a, float b, float c)
{
    call_if(m_sources.gesture, kind, a, b, c);
}

void ChartWebPage::pressed()
{
    call_if(m_sources.pressed);
}

void ChartWebPage::exit_clicked(page::ExitClickKind kind, double price)
{
    call_if(m_sources.exit_clicked, kind, price);
}

Json ChartWebPage::theme_document() const
{
    return call_or(m_sources.theme_document, Json::object());
}

std::vector<std::string> ChartWebPage::timeframes() const
{
    return call_or(m_sources.timeframes, std::vector<std::string> {});
}

std::vector<std::string> ChartWebPage::app_keys() const
{
    return call_or(m_sources.app_keys, std::vector<std::string> {});
}

bool ChartWebPage::exit_clicks_on() const
{
    return call_or(m_sources.exit_clicks_on, false);
}

std::vector<Json> ChartWebPage::account_pushes() const
{
    return call_or(m_sources.account_pushes, std::vector<Json> {});
}

std::optional<bool> ChartWebPage::save_watchlists(page::WatchlistSave const& save)
{
    // Three outcomes: empty when there is no callback to save with, otherwise whatever the
    // callback answers.
    return call_or(m_sources.save_watchlists, std::optional<bool> {}, save);
}

Json ChartWebPage::watchlists_push(bool error) const
{
    // The fallback is a JSON null, unlike theme_document, whose fallback is an empty object that
    // can be read as a document.
    return call_or(m_sources.watchlists_push, Json(nullptr), error);
}

} // namespace kovex::features::web_chart
