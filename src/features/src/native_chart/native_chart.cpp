// The native chart's data flow: requests and answers of the chart proxy, paging, live quotes,
// order flow, indicators, appearance and saving.
#include <kovex/features/native_chart/native_chart.h>

#include <kovex/core/log.h>
#include <kovex/core/market/flow_prints.h>
#include <kovex/features/native_chart/chart_feed.h>
#include <kovex/features/widget_helpers/chart_bar_resample.h>
#include <kovex/kit/theme/theme_palette.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

namespace kovex::features::native_chart {

namespace {

// Runs one chart from request to drawn bars. Activation starts a reload, which asks for symbol
// details and the newest history page; handle_response matches answers to pending requests and
// passes bars to the engine. Live quotes are folded into the last bar, scrolling left asks for
// older pages, and trade prints feed tick studies. Reloading raises m_generation, which delayed
// work compares before it touches the chart. Settings changes go to the engine first and are then
// saved if a save target exists.
constexpr std::size_t max_error_chars = 200;

std::atomic<std::uint64_t> view_counter { 0 };

constexpr chart::Rgba hex(std::uint32_t rgb)
{
    return chart::rgb_hex(rgb);
}

// An unknown index takes the light preset's.
kit::ThemePalette const& palette_of(std::uint8_t preset)
{
    return kit::preset_palette(static_cast<kit::ThemePreset>(preset < kit::theme_preset_count ? preset : 0));
}

// The first characters of a text, cut at a character boundary.
std::string first_chars(std::string const& text, std::size_t count)
{
    // Counts characters by skipping UTF-8 continuation bytes, and cuts where the first excess
    // character starts, so no character is split.
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (chars == count)
                return text.substr(0, i);
            ++chars;
        }
    }
    return text;
}

} // namespace

chart::ChartChromeStyle chart_chrome_style(std::uint8_t preset, kit::ThemePalette const& palette)
{
    // Unknown presets count as light, matching the fallback in palette_of, so the chrome and the
    // palette agree.
    bool const light = preset >= kit::theme_preset_count || kit::is_light_preset(static_cast<kit::ThemePreset>(preset));
    auto chrome = light ? chart::light_chrome_style() : chart::dark_chrome_style();
    chrome.font_family = "Inter";
    chrome.background = hex(palette.surface);
    chrome.text = hex(palette.text_muted);
    chrome.grid = hex(palette.text);
    // The grid uses the text colour at 5% opacity, which keeps it faint on light and dark surfaces
    // alike.
    chrome.grid.a = 0.05f;
    chrome.border = hex(palette.border);
    chrome.up = hex(palette.up);
    chrome.down = hex(palette.down);
    return chrome;
}

chart::ChartChromeStyle preset_chrome(std::uint8_t preset)
{
    return chart_chrome_style(preset, palette_of(preset));
}

chart::ChartOptions preset_options(std::uint8_t preset)
{
    auto options = chart::default_chart_options();
    auto const [up, down] = preset_candle_colors(preset);
    options.up_color = up;
    options.down_color = down;
    return options;
}

std::pair<chart::Rgba, chart::Rgba> preset_candle_colors(std::uint8_t preset)
{
    auto const& palette = palette_of(preset);
    return { hex(palette.up), hex(palette.down) };
}

std::uint64_t next_native_chart_view_id()
{
    // fetch_add returns the old value, so ids start at 1. Relaxed order is enough because only
    // uniqueness matters here.
    return view_counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

NativeChart::NativeChart(std::string symbol, NativeChartHost host, std::uint8_t theme_preset)
    : m_host(std::move(host))
    , m_view_id(next_native_chart_view_id())
    , m_symbol(std::move(symbol))
    , m_theme_preset(theme_preset)
    , m_engine(chart::new_chart(preset_chrome(theme_preset), preset_options(theme_preset)))
    , m_self(std::make_shared<NativeChart*>(this))
{
    // Stands in until handle_symbol_info installs the symbol's own hours or clears the session.
    m_engine.session = chart::default_session();
    m_live.interval = m_interval;
}

// Gives back the flow symbol acquired in refresh_flow_subscription, keeping acquire and release
// paired in the shared store.
NativeChart::~NativeChart()
{
    if (m_flow_symbol && m_host.flow_store)
        m_host.flow_store->release_flow_symbol(*m_flow_symbol);
}

// Until this runs, symbol and interval changes are just stored; the first call loads whatever is
// current, and later calls do nothing.
void NativeChart::activate()
{
    if (m_active)
        return;
    m_active = true;
    reload();
}

// Starts over for the current symbol and interval. Clearing m_pending makes answers to earlier
// requests unmatched, and the raised generation stops a gap fill that is still waiting on its
// timer.
void NativeChart::reload()
{
    ++m_generation;
    m_pending.clear();
    m_older_in_flight = false;
    m_history_exhausted = false;
    m_live = chart_bars::LiveBarState {};
    // The fresh live state must get the interval back, since ticks and replay work from this
    // state.
    m_live.interval = m_interval;
    // The tag describes the previous quote: 2 means there was none, 1 that it carried volume, 0
    // that it did not.
    m_previous_tag = 2;
    m_status = "Loading\u2026";
    m_failure.reset();
    chart::set_chart_bars(m_engine, {}, chart::KeepAnchor::No);
    m_engine.price_increment.reset();
    // Zero tells feed_flow to clear the engine's prints and feed the store's prints from the
    // beginning.
    m_prints_fed = 0;
    refresh_flow_subscription();
    send_request({ ChartRequestKind::SymbolInfo, false, false, m_generation }, chart_symbols_path(m_symbol));
    send_request({ ChartRequestKind::History, false, false, m_generation },
        build_chart_history_query(m_symbol, m_interval, newest_page_bars, std::nullopt, m_host.now_ms()));
}

void NativeChart::send_request(ChartDataRequest request, std::string path)
{
    // The request is recorded before it is sent, so its answer can be matched however soon it
    // arrives.
    std::uint64_t const number = m_next_request++;
    m_pending.emplace(number, request);
    if (m_host.send)
        m_host.send(net::command::ChartHttpRequest { "GET", std::move(path), std::nullopt, m_view_id, number });
}

// The new symbol is saved even while the chart is inactive; loading then waits for activate.
void NativeChart::set_symbol(std::string symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = std::move(symbol);
    save_symbol_interval();
    if (m_active)
        reload();
}

// Returns whether the interval changed. As with set_symbol, saving does not depend on the chart
// being active.
bool NativeChart::set_interval(ChartInterval interval)
{
    if (interval == m_interval)
        return false;
    m_interval = interval;
    save_symbol_interval();
    if (m_active)
        reload();
    return true;
}

void NativeChart::save_symbol_interval()
{
    if (m_save_target && m_host.chart_state)
        save_cell_symbol_interval(*m_host.chart_state, *m_save_target, m_symbol, m_interval);
}

// Takes over stored preferences without writing them back. An empty symbol or an interval text
// that does not parse leaves the current value in place.
void NativeChart::apply_cell_state(storage::ChartPrefs prefs)
{
    if (prefs.symbol && !prefs.symbol->empty())
        m_symbol = std::move(*prefs.symbol);
    if (prefs.interval)
        if (auto const interval = parse_chart_interval(*prefs.interval))
            m_interval = *interval;
    m_appearance = std::move(prefs.appearance);
    m_indicators = std::move(prefs.indicators);
    chart::set_chart_studies(m_engine, collect_engine_studies(m_indicators, m_zone));
    // Runs after the studies are set, because the engine's studies decide whether flow is wanted.
    // An inactive chart gets this from reload instead.
    if (m_active)
        refresh_flow_subscription();
    apply_theme();
}

// The return value says whether the answer belongs to this chart, not whether it was used: an
// unknown request id still returns true, which stops the caller from offering it to other charts.
bool NativeChart::handle_response(net::event::ChartHttpResponse const& answer)
{
    if (answer.view_id != m_view_id)
        return false;
    auto const found = m_pending.find(answer.request_id);
    if (found == m_pending.end())
        return true;
    ChartDataRequest const request = found->second;
    m_pending.erase(found);
    if (request.generation != m_generation)
        return true;
    switch (request.kind) {
    case ChartRequestKind::History: handle_history(request, answer.ok, answer.body); break;
    case ChartRequestKind::SymbolInfo:
        if (answer.ok)
            handle_symbol_info(answer.body);
        break;
    case ChartRequestKind::GapFill:
        if (answer.ok) {
            auto const reply = parse_chart_history_reply(answer.body);
            if (auto const* bars = std::get_if<HistoryBars>(&reply)) {
                auto added = to_chart_bars(bars->bars);
                auto const& loaded = m_engine.bars; // oldest first
                // Works on a copy, so that loaded stays sorted and unchanged for the binary search
                // while new bars are appended here.
                std::vector<chart::Bar> merged = loaded;
                for (auto const& bar : added) {
                    // Both ends are excluded: with a gap from 100 to 400, bars at 100 and 400 are
                    // skipped and bars between them are considered.
                    if (bar.time <= request.gap_from || bar.time >= request.gap_to)
                        continue;
                    auto const known = std::ranges::lower_bound(loaded, bar.time, {}, &chart::Bar::time);
                    if (known != loaded.end() && known->time == bar.time)
                        continue;
                    // Looks through the appended tail alone, which catches a time repeated within
                    // the answer itself; loaded bars were checked just above.
                    if (std::any_of(merged.begin() + static_cast<std::ptrdiff_t>(loaded.size()), merged.end(),
                            [&](auto const& b) { return b.time == bar.time; }))
                        continue;
                    merged.push_back(bar);
                }
                if (merged.size() > loaded.size()) {
                    std::stable_sort(
                        merged.begin(), merged.end(), [](auto const& a, auto const& b) { return a.time < b.time; });
                    // Keeps the anchor so that filling a gap does not reset the user's position.
                    chart::set_chart_bars(m_engine, std::move(merged), chart::KeepAnchor::Yes);
                }
            }
        }
        break;
    }
    return true;
}

void NativeChart::handle_history(ChartDataRequest const& request, bool ok, std::string const& body)
{
    // Cleared before the outcome is known, so a failed or unreadable page does not block later
    // paging.
    if (request.older)
        m_older_in_flight = false;
    if (!ok) {
        history_failed(request, first_chars(body, max_error_chars));
        return;
    }
    auto reply = parse_chart_history_reply(body);
    if (auto* error = std::get_if<HistoryError>(&reply)) {
        history_failed(request, error->message);
        return;
    }
    if (auto* bars = std::get_if<HistoryBars>(&reply)) {
        install_bars(to_chart_bars(std::move(bars->bars)), request.older);
        // New bars change the times that prints are assigned to, so the prints are fed again from
        // the start.
        if (m_flow_symbol)
            m_prints_fed = 0;
        feed_flow();
        return;
    }
    auto const& none = std::get<HistoryNoData>(reply);
    // One retry is allowed per request. Without a next time, or after that retry, an older page
    // ends paging and a first page shows "No data".
    if (!none.next_time || request.retried) {
        if (request.older)
            m_history_exhausted = true;
        else
            m_status = "No data";
        return;
    }
    ChartDataRequest retry = request;
    retry.retried = true;
    // Asks for a page ending one past the time the server named, so that a bar at that time can
    // fall inside an exclusive end.
    send_request(
        retry, build_chart_history_query(m_symbol, m_interval, newest_page_bars, *none.next_time + 1, m_host.now_ms()));
    // The flag was cleared on entry, and without setting it again a scroll could start a second
    // older page beside the retry.
    if (request.older)
        m_older_in_flight = true;
}

// A failed older page just ends paging and leaves the loaded bars on show; a failed first page
// sets the status and failure text.
void NativeChart::history_failed(ChartDataRequest const& request, std::string const& error)
{
    core::logger(native_chart_log_target)
        ->warn("native chart history {} {}: {}", m_symbol, format_chart_interval(m_interval), error);
    if (request.older) {
        m_history_exhausted = true;
        return;
    }
    m_status = "Chart data unavailable";
    m_failure = error;
}

// Minute intervals are resampled to the chosen count; day, week and month bars pass through
// unchanged.
std::vector<chart::Bar> NativeChart::to_chart_bars(std::vector<chart::Bar> bars) const
{
    if (m_interval.unit != IntervalUnit::Minutes)
        return bars;
    return chart_bars::resample_chart_bars(bars, m_interval.count, false);
}

void NativeChart::install_bars(std::vector<chart::Bar> bars, bool older)
{
    if (!older) {
        m_status = bars.empty() ? std::optional<std::string>("No data") : std::nullopt;
        // The page's last bar becomes the live bar unless ticks have already built a newer one.
        if (!bars.empty() && (!m_live.live_bar || bars.back().time >= m_live.live_bar->time)) {
            m_live.live_bar = bars.back();
            m_live.history_end = bars.back().time;
        }
        chart::set_chart_bars(m_engine, std::move(bars), chart::KeepAnchor::No);
        // Replays ticks held back in the live state, after the history is installed, so they land
        // on top of it.
        for (auto const& bar : chart_bars::replay_pending_ticks(m_live))
            chart::push_chart_bar(m_engine, bar);
        return;
    }
    if (!m_engine.bars.empty()) {
        std::int64_t const oldest = m_engine.bars.front().time;
        // Drops bars that overlap what is loaded, so joining the two lists leaves no repeated
        // times at the seam.
        std::erase_if(bars, [&](auto const& bar) { return bar.time >= oldest; });
    }
    if (bars.empty())
        return;
    // A cell holds at most max_cell_bars: the page's oldest bars beyond it are dropped and
    // paging ends.
    std::size_t const room = max_cell_bars > m_engine.bars.size() ? max_cell_bars - m_engine.bars.size() : 0;
    // With room for 100 and a page of 150, the 50 oldest go and the 100 nearest the loaded bars
    // stay. A page that fits exactly also ends paging, and no room at all empties the page.
    if (bars.size() >= room) {
        bars.erase(bars.begin(), bars.end() - static_cast<std::ptrdiff_t>(room));
        m_history_exhausted = true;
    }
    if (bars.empty())
        return;
    // The page is wholly older than the loaded bars, so putting it in front keeps the times
    // ascending.
    bars.insert(bars.end(), m_engine.bars.begin(), m_engine.bars.end());
    chart::set_chart_bars(m_engine, std::move(bars), chart::KeepAnchor::Yes);
}

void NativeChart::handle_symbol_info(std::string const& body)
{
    auto const info = parse_chart_symbol_info(body);
    if (!info)
        return;
    chart::ZoneId const zone = chart::resolve_time_zone(info->time_zone);
    // The studies are built with the zone, so they are rebuilt when it changes.
    if (zone != m_zone) {
        m_zone = zone;
        chart::set_chart_studies(m_engine, collect_engine_studies(m_indicators, m_zone));
    }
    // A zero or negative tick leaves the price increment unset instead of passing it to the
    // engine.
    m_engine.price_increment = info->min_tick > 0 ? std::optional(info->min_tick) : std::nullopt;
    m_engine.time_zone = zone;
    if (info->sessions) {
        auto session = chart::default_session();
        session.regular_open = info->sessions->regular.start;
        session.regular_close = info->sessions->regular.end;
        session.extended_open = info->sessions->extended.start;
        session.extended_close = info->sessions->extended.end;
        session.zone = zone;
        m_engine.session = session;
    } else {
        m_engine.session.reset();
    }
}

// Meant to be called freely while the view moves: it does nothing while a page is on its way,
// after paging has ended, or while a status text is set.
void NativeChart::request_older_history()
{
    if (!m_active || m_older_in_flight || m_history_exhausted || m_status || m_engine.bars.empty())
        return;
    std::size_t const loaded = m_engine.bars.size();
    if (loaded >= max_cell_bars) {
        m_history_exhausted = true;
        return;
    }
    auto const range = chart::visible_bar_range(m_engine);
    double const first = range.left;
    double const last = range.right;
    // Asks once the left edge is within a tenth of the visible width from the oldest bar. With 100
    // bars visible, a left edge at 20 waits and one at 8 sends the request.
    if (first > 0.1 * std::max(last - first, 0.0))
        return;
    m_older_in_flight = true;
    // Asks for as many bars as are loaded, within the page limits, and the next line trims that to
    // the space left in the cell.
    std::uint64_t countback = std::clamp<std::uint64_t>(loaded, newest_page_bars, max_older_page_bars);
    countback = std::min<std::uint64_t>(countback, max_cell_bars - loaded);
    send_request({ ChartRequestKind::History, true, false, m_generation },
        build_chart_history_query(m_symbol, m_interval, countback, m_engine.bars.front().time, m_host.now_ms()));
}

// Folds a quote's price into the live bar and returns whether the engine's bars changed. A quote
// without a finite price is ignored and leaves the remembered price and volume alone.
bool NativeChart::apply_quote(core::Quote const& quote)
{
    if (!m_active)
        return false;
    // The last trade price, as the store's tick direction follows it.
    auto const price = quote.last ? quote.last : quote.last_trade;
    if (!price || !std::isfinite(*price))
        return false;
    bool const has_volume = quote.volume.has_value();
    double const cumulative = quote.volume.value_or(0);
    double volume = 0;
    // Quotes repeating the previous price are dropped when neither has volume, or when both have
    // the same cumulative volume.
    if (m_previous_tag != 2) {
        bool const same_price = *price == m_previous_price;
        if (same_price && m_previous_tag == 0 && !has_volume)
            return false;
        if (same_price && m_previous_tag == 1 && has_volume && cumulative == m_previous_volume)
            return false;
        // Turns the day's running total into this tick's share: 1000 followed by 1250 adds 250.
        // The first quote, or a total that falls, adds 0 and becomes the new baseline.
        if (m_previous_tag == 1 && has_volume && cumulative >= m_previous_volume)
            volume = cumulative - m_previous_volume;
    }
    m_previous_tag = has_volume ? 1 : 0;
    m_previous_volume = cumulative;
    m_previous_price = *price;
    auto const bar
        = chart_bars::fold_live_tick(m_live, { std::nullopt, std::nullopt, *price, volume, m_host.now_ms() });
    bool changed = false;
    if (bar)
        changed = chart::push_chart_bar(m_engine, *bar);
    if (m_live.backfill_gap) {
        auto const [from, to] = *m_live.backfill_gap;
        // Cleared before the task starts, so the same gap is not requested again by the next
        // quote.
        m_live.backfill_gap.reset();
        start_gap_task(from, to);
    }
    return changed;
}

// Waits before asking for the missing bars. The weak pointer covers a chart destroyed meanwhile,
// and the generation check covers one that was reloaded for another symbol or interval.
void NativeChart::start_gap_task(std::int64_t from, std::int64_t to)
{
    if (!m_host.after)
        return;
    std::weak_ptr<NativeChart*> const self = m_self;
    std::uint64_t const generation = m_generation;
    m_host.after(gap_fill_delay_ms, [self, generation, from, to] {
        auto const alive = self.lock();
        if (!alive)
            return;
        NativeChart& chart = **alive;
        if (chart.m_generation != generation)
            return;
        chart.send_request({ ChartRequestKind::GapFill, false, false, generation, from, to },
            build_chart_history_query(
                chart.m_symbol, chart.m_interval, newest_page_bars, std::nullopt, chart.m_host.now_ms()));
    });
}

// Holds a store subscription to the chart's symbol exactly while a tick study is present. Call it
// after a change of symbol or studies; if neither changes what is wanted, it just feeds new
// prints.
void NativeChart::refresh_flow_subscription()
{
    bool const has_tick = chart::chart_has_tick_study(m_engine);
    std::optional<std::string> wanted = has_tick ? std::optional(m_symbol) : std::nullopt;
    if (wanted != m_flow_symbol) {
        if (m_host.flow_store) {
            if (m_flow_symbol)
                m_host.flow_store->release_flow_symbol(*m_flow_symbol);
            if (wanted)
                m_host.flow_store->acquire_flow_symbol(*wanted);
        }
        chart::clear_flow_data(m_engine);
        m_flow_symbol = std::move(wanted);
        m_prints_fed = 0;
    }
    feed_flow();
}

// Passes prints not yet fed to the engine and returns how many entries were added, which the view
// uses to decide on a redraw.
std::size_t NativeChart::feed_flow()
{
    if (!m_flow_symbol || !m_host.flow_store)
        return 0;
    if (m_prints_fed == 0)
        chart::clear_flow_data(m_engine);
    auto const* data = m_host.flow_store->flow(*m_flow_symbol);
    if (!data)
        return 0;
    std::uint64_t const evicted = data->dropped();
    // m_prints_fed counts from the start of the stream, including prints the store has dropped.
    // With 120 fed, 50 dropped and 100 held, reading starts at index 70, passes on 30 and sets the
    // count to 150.
    std::uint64_t const start = m_prints_fed > evicted ? m_prints_fed - evicted : 0;
    m_prints_fed = evicted + data->size();
    std::vector<core::FlowPrint> fresh;
    fresh.reserve(data->size() - static_cast<std::size_t>(start));
    for (std::size_t i = static_cast<std::size_t>(start); i < data->size(); ++i)
        fresh.push_back(data->at(i));
    std::vector<chart::FlowPrint> prints;
    // Recent bar times serve as anchors for bar_bucket_start, so prints are matched to bars the
    // chart shows.
    auto const anchors = recent_bar_times(m_engine.bar_times);
    core::flow_print_entries(
        core::FlowPrintRuns { fresh, {} },
        [&](std::int64_t time) { return bar_bucket_start(m_interval, time, anchors); },
        [&](core::FlowEntry const& entry) {
            prints.push_back(
                { entry.bar_time, entry.price, entry.size, entry.sell ? chart::FlowSide::Sell : chart::FlowSide::Buy });
        });
    if (!prints.empty())
        chart::add_flow_prints(m_engine, prints);
    return prints.size();
}

// The common path for adding, removing and hiding indicators. The studies must reach the engine
// before the flow subscription is refreshed, because that step asks the engine whether a tick
// study exists.
void NativeChart::apply_indicators(std::vector<ChartIndicator> indicators)
{
    if (indicators.size() > max_chart_indicators)
        indicators.resize(max_chart_indicators);
    m_indicators = std::move(indicators);
    chart::set_chart_studies(m_engine, collect_engine_studies(m_indicators, m_zone));
    refresh_flow_subscription();
    if (m_save_target && m_host.chart_state)
        save_cell_indicators(*m_host.chart_state, *m_save_target, m_indicators);
}

void NativeChart::add_indicator(std::string_view kind)
{
    if (m_indicators.size() >= max_chart_indicators)
        return;
    // Edits a copy, so m_indicators changes in apply_indicators alone, together with the engine
    // and the saved state.
    auto list = m_indicators;
    list.push_back(new_chart_indicator(kind, m_indicators));
    apply_indicators(std::move(list));
}

void NativeChart::remove_indicator(std::size_t index)
{
    if (index >= m_indicators.size())
        return;
    auto list = m_indicators;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    apply_indicators(std::move(list));
}

void NativeChart::toggle_indicator_hidden(std::size_t index)
{
    if (index >= m_indicators.size())
        return;
    auto list = m_indicators;
    list[index].hidden = !list[index].hidden;
    apply_indicators(std::move(list));
}

// A false return means the option set was not changed, and then neither the redraw settings nor
// the saved state is touched.
bool NativeChart::set_appearance_option(std::string_view key, std::optional<storage::Value> value)
{
    if (!chart_option_set(m_appearance, key, std::move(value)))
        return false;
    apply_theme();
    if (m_save_target && m_host.chart_state)
        save_cell_appearance(*m_host.chart_state, *m_save_target, m_appearance);
    return true;
}

bool NativeChart::reset_appearance()
{
    if (!clear_known_chart_options(m_appearance))
        return false;
    apply_theme();
    if (m_save_target && m_host.chart_state)
        save_cell_appearance(*m_host.chart_state, *m_save_target, m_appearance);
    return true;
}

void NativeChart::set_theme_preset(std::uint8_t preset)
{
    m_theme_preset = preset;
    apply_theme();
}

// Starts from the preset and lays the user's choices over it. Rebuilding from scratch is what
// returns a cleared option to its preset value.
void NativeChart::apply_theme()
{
    auto chrome = preset_chrome(m_theme_preset);
    auto options = preset_options(m_theme_preset);
    apply_chart_appearance(m_appearance, chrome, options);
    chart::set_chart_chrome_style(m_engine, std::move(chrome));
    chart::set_chart_options(m_engine, std::move(options));
}

} // namespace kovex::features::native_chart
