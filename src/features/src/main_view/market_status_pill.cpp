// The market pill: its phase, its tooltip's texts and its view.
#include <kovex/features/main_view/market_status_pill.h>

#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <fmt/format.h>

#include <array>
#include <charconv>

namespace kovex::features {

namespace {

using namespace std::chrono;

// A timestamp as written, with the offset it was written in.
struct OffsetTime {
    // The date and time as the text shows them, with the offset not applied. UTC would be local
    // minus offset.
    local_seconds local;
    // Signed minutes ahead of UTC, so "-04:00" is -240 and "Z" is 0.
    minutes offset;
};

// Reads exactly count digits starting at at, without signs or blanks. Text that is too short gives
// nothing, which lets callers probe fixed positions without checking the length first. For "2025"
// the value grows 2, 20, 202, 2025.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count)
{
    if (at + count > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// "2025-06-06T16:00:00-04:00", with optional fractional seconds, "Z" for UTC, and "t" or a
// blank for the "T".
std::optional<OffsetTime> parse_rfc3339(std::string_view text)
{
    auto const y = digits(text, 0, 4), mo = digits(text, 5, 2), d = digits(text, 8, 2);
    auto const h = digits(text, 11, 2), mi = digits(text, 14, 2), s = digits(text, 17, 2);
    // Once the seconds have been read, the text is known to have at least 19 characters. The tests
    // run left to right, so text[16] and the other separators are looked at only after that is
    // settled.
    if (!y || !mo || !d || !h || !mi || !s || text[4] != '-' || text[7] != '-' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    if (text[10] != 'T' && text[10] != 't' && text[10] != ' ')
        return std::nullopt;
    // Position 19 is just past the seconds. A fraction is skipped and its value dropped, but a dot
    // needs at least one digit after it.
    std::size_t at = 19;
    if (at < text.size() && text[at] == '.') {
        ++at;
        std::size_t const first = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        if (at == first)
            return std::nullopt;
    }
    // A time without "Z" or an offset is refused, since its place in UTC would be unknown.
    if (at >= text.size())
        return std::nullopt;
    minutes offset { 0 };
    if (text[at] == 'Z' || text[at] == 'z') {
        if (at + 1 != text.size())
            return std::nullopt;
    } else if (text[at] == '+' || text[at] == '-') {
        auto const oh = digits(text, at + 1, 2), om = digits(text, at + 4, 2);
        // The digits are tested before text[at + 3], because reading the minutes proves that
        // position exists. Requiring the text to end at at + 6 refuses anything after the offset.
        if (!oh || !om || text[at + 3] != ':' || at + 6 != text.size() || *oh > 23 || *om > 59)
            return std::nullopt;
        // The sign is applied to the sum, so it covers the minutes as well: "-03:30" gives 210 and
        // then -210.
        offset = hours(*oh) + minutes(*om);
        if (text[at] == '-')
            offset = -offset;
    } else {
        return std::nullopt;
    }
    year_month_day const date { year(*y), month(static_cast<unsigned>(*mo)), day(static_cast<unsigned>(*d)) };
    // date.ok() catches a month of 13 or a 30 February. A second of 60 is allowed for leap seconds
    // and carries over in the sum below, so 23:59:60 becomes midnight of the next day.
    if (!date.ok() || *h > 23 || *mi > 59 || *s > 60)
        return std::nullopt;
    return OffsetTime { local_days(date) + hours(*h) + minutes(*mi) + seconds(*s), offset };
}

constexpr std::array<char const*, 7> weekdays { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
constexpr std::array<char const*, 12> months { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct",
    "Nov", "Dec" };

// Writes a 12-hour time without seconds: 00:05 gives "12:05 AM", 12:00 gives "12:00 PM" and 16:00
// gives "4:00 PM".
std::string clock_text(local_seconds at)
{
    hh_mm_ss const time { at - floor<days>(at) };
    auto const hour = time.hours().count();
    int const twelve = hour % 12 == 0 ? 12 : static_cast<int>(hour % 12);
    return fmt::format("{}:{:02} {}", twelve, time.minutes().count(), hour < 12 ? "AM" : "PM");
}

} // namespace

// Picks one phase from a status, the first match winning. No status, or a market word not listed
// here, gives no phase, and the pill is then drawn empty.
std::optional<MarketPhase> market_phase(std::optional<MarketStatus> const& status)
{
    if (!status)
        return std::nullopt;
    if (status->market == "open")
        return MarketPhase::Open;
    // The two flags are tested before the words "closed" and "extended-hours", which are broader:
    // a market reported as closed with early_hours set is shown as pre-market.
    if (status->early_hours)
        return MarketPhase::PreMarket;
    if (status->after_hours)
        return MarketPhase::AfterHours;
    if (status->market == "closed")
        return MarketPhase::Closed;
    if (status->market == "extended-hours")
        return MarketPhase::ExtendedHours;
    return std::nullopt;
}

std::string_view market_phase_word(MarketPhase phase)
{
    // Indexed by the enumerator's value, so the order must follow MarketPhase; the labels in the
    // next function depend on the same order.
    constexpr std::array<std::string_view, 5> words { "Open", "Pre-market", "After-hours", "Extended hours", "Closed" };
    return words[static_cast<std::size_t>(phase)];
}

std::string_view market_phase_label(MarketPhase phase)
{
    constexpr std::array<std::string_view, 5> labels { "US market open", "US market: pre-market",
        "US market: after-hours", "US market: extended hours", "US market closed" };
    return labels[static_cast<std::size_t>(phase)];
}

std::uint32_t kit::ThemePalette::*market_phase_role(MarketPhase phase)
{
    // There is no default case, so compilers that check switches over enums can point out a phase
    // added later. The three phases outside regular hours share the color returned at the end.
    switch (phase) {
    case MarketPhase::Open: return &kit::ThemePalette::up;
    case MarketPhase::Closed: return &kit::ThemePalette::text_muted;
    case MarketPhase::PreMarket:
    case MarketPhase::AfterHours:
    case MarketPhase::ExtendedHours: break;
    }
    return &kit::ThemePalette::warning;
}

// Writes when the phase began, with the date only if that was not today. For
// 2025-06-06T16:00:00-04:00, a now of 01:00 UTC on 7 June is 21:00 on 6 June there and gives
// "Since 4:00 PM ET"; a day later it gives "Since Fri, Jun 6, 4:00 PM ET".
std::optional<std::string> market_since_text(std::string_view server_time, system_clock::time_point now)
{
    auto const since = parse_rfc3339(server_time);
    if (!since)
        return std::nullopt;
    // Today is judged in the server time's own offset, and the time is written as the server
    // wrote it.
    auto const now_there = local_seconds((floor<seconds>(now) + since->offset).time_since_epoch());
    auto const day_since = floor<days>(since->local);
    if (day_since == floor<days>(now_there))
        return "Since " + clock_text(since->local) + " ET";
    year_month_day const date { day_since };
    weekday const wd { day_since };
    // c_encoding counts from 0 for Sunday, matching the table, while months count from 1 and need
    // the subtraction.
    return fmt::format("Since {}, {} {}, {} ET", weekdays[wd.c_encoding()],
        months[static_cast<unsigned>(date.month()) - 1], static_cast<unsigned>(date.day()), clock_text(since->local));
}

std::string market_tooltip_text(MarketPhase phase, std::string_view server_time, system_clock::time_point now)
{
    std::string text(market_phase_label(phase));
    // A server time that cannot be read leaves just the label, so the tooltip still has text.
    if (auto since = market_since_text(server_time, now))
        text += " · " + *since;
    return text;
}

// Takes the store's current status at once, so the first drawing does not wait for a change. Later
// changes arrive through the observer, which is kept in the pill.
gui::Entity<MarketStatusPill> market_status_pill_new(
    gui::Entity<app::MarketStore> const& store, WallClock now, gui::App& app)
{
    return app.new_entity<MarketStatusPill>([&](gui::Context<MarketStatusPill>& cx) {
        MarketStatusPill pill { app::market_status(store.read(app)), std::move(now), {} };
        pill.store_observer = cx.observe(store,
            [](MarketStatusPill& p, gui::Entity<app::MarketStore> observed, gui::Context<MarketStatusPill>& pcx) {
                sync_market_status_pill(p, observed.read(pcx.app()), pcx);
            });
        return pill;
    });
}

void sync_market_status_pill(MarketStatusPill& pill, app::MarketStore const& store, gui::Context<MarketStatusPill>& cx)
{
    auto status = app::market_status(store);
    // The store may announce changes that do not touch the market status; comparing first spares
    // the pill a redraw for those.
    if (status == pill.status)
        return;
    pill.status = std::move(status);
    cx.notify();
}

gui::AnyElement MarketStatusPill::render(gui::Window& window, gui::Context<MarketStatusPill>& cx)
{
    auto& app = cx.app();
    auto const phase = market_phase(status);
    auto pill = gui::div();
    pill.id("market-status");
    // Past this point status is known to be set, because market_phase gives no phase without one;
    // the tooltip below reads status->server_time on that ground.
    if (!phase)
        return gui::AnyElement(std::move(pill));
    pill.flex()
        .flex_row()
        .items_center()
        .h(kit::design_px(22))
        .p_x(gui::rems(0.375f))
        .gap(gui::rems(0.375f))
        .rounded(gui::px(6))
        .child(gui::div()
                   .w(gui::px(6))
                   .h(gui::px(6))
                   .flex_none()
                   .rounded(gui::px(3))
                   .bg(kit::theme_color(market_phase_role(*phase), app)))
        .child(gui::div()
                   .text_size(kit::design_px(12))
                   .text_color(kit::theme_color(&kit::ThemePalette::text_muted, app))
                   .child(std::string(market_phase_word(*phase))));
    // The callback captures the phase, server time and clock by value, not the pill itself. The
    // clock is called when the tooltip is built, so a tooltip opened after midnight judges "today"
    // by that moment and not by the last drawing.
    auto trigger = kit::tooltip_trigger_new(
        window, gui::ElementId("market-status"),
        [phase = *phase, server_time = status->server_time, now = now](gui::Window& w, gui::App& a) {
            return kit::text_tooltip_builder(market_tooltip_text(phase, server_time, now()))(w, a);
        },
        app);
    kit::wire_tooltip_trigger(pill, trigger, app);
    return gui::AnyElement(std::move(pill));
}

} // namespace kovex::features
