// The title bar's market pill: the phase of the US stock market the server last reported (a dot
// and one word) with a tooltip that says since when it holds, in the server's own offset. It
// keeps a copy of the market store's status and redraws only when that copy changes.
#pragma once

#include <kovex/app/state/app_views.h>
#include <kovex/app/stores/market_store.h>
#include <kovex/kit/theme/theme_palette.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/window.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::features {

using MarketStatus = net::MarketStatus;

enum class MarketPhase : std::uint8_t { Open = 0, PreMarket = 1, AfterHours = 2, ExtendedHours = 3, Closed = 4 };

// Tested in this order, exactly and case-sensitively: "open", early hours, after hours,
// "closed", "extended-hours"; anything else shows nothing.
std::optional<MarketPhase> market_phase(std::optional<MarketStatus> const& status);
std::string_view market_phase_word(MarketPhase phase);
std::string_view market_phase_label(MarketPhase phase);
std::uint32_t kit::ThemePalette::*market_phase_role(MarketPhase phase);

// "Since 4:00 PM ET" when the server time falls on today's date in its own offset, else "Since
// Fri, Jun 6, 4:00 PM ET"; none when the server time does not read as RFC 3339.
std::optional<std::string> market_since_text(std::string_view server_time, std::chrono::system_clock::time_point now);
// The label, then " · " and the since text when there is one.
std::string market_tooltip_text(
    MarketPhase phase, std::string_view server_time, std::chrono::system_clock::time_point now);

using WallClock = std::function<std::chrono::system_clock::time_point()>;

struct MarketStatusPill {
    std::optional<MarketStatus> status;
    WallClock now;
    gui::Subscription store_observer;

    gui::AnyElement render(gui::Window& window, gui::Context<MarketStatusPill>& cx);
};

gui::Entity<MarketStatusPill> market_status_pill_new(
    gui::Entity<app::MarketStore> const& store, WallClock now, gui::App& app);

// The observer: takes the store's status when it differs from the copy, and redraws then.
void sync_market_status_pill(MarketStatusPill& pill, app::MarketStore const& store, gui::Context<MarketStatusPill>& cx);

class MarketStatusPillHolder final : public app::MarketStatusPillPort {
public:
    explicit MarketStatusPillHolder(gui::Entity<MarketStatusPill> pill)
        : m_pill(std::move(pill))
    {
    }
    std::optional<gui::AnyView> view(gui::App&) override { return gui::AnyView(m_pill); }

private:
    gui::Entity<MarketStatusPill> m_pill;
};

} // namespace kovex::features
