// The title bar's connection light: a dot in the worse socket's colour, re-evaluated every
// second (redrawn only when its status changes), a tooltip with one block per socket that counts
// its times up while it shows, and, while it is red, a click that asks for a reconnect.
#pragma once

#include <kovex/app/ports/connection_health_port.h>
#include <kovex/app/ports/network_port.h>
#include <kovex/app/state/app_views.h>
#include <kovex/features/main_view/connection_texts.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/executor.h>
#include <gui/window.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kovex::features {

inline constexpr auto connection_refresh_period = std::chrono::seconds(1);

// The instant of the last reconnect click, shared by the light and its tooltips.
using ReconnectRequestCell = std::shared_ptr<std::optional<app::HealthInstant>>;

// The instant the sockets' health is judged at: the program clock's monotonic time.
using HealthClock = std::function<app::HealthInstant()>;

struct ConnectionServices {
    app::ConnectionHealthPort health;
    app::NetworkPort net;
    HealthClock now;
};

struct ConnectionIndicator {
    ConnectionServices services;
    ReconnectRequestCell last_reconnect_request { std::make_shared<std::optional<app::HealthInstant>>() };
    ConnStatus status { ConnStatus::NotConnected };
    gui::Task<void> refresh;

    gui::AnyElement render(gui::Window& window, gui::Context<ConnectionIndicator>& cx);
};

struct ConnTooltip {
    app::ConnectionHealthPort health;
    HealthClock now;
    ReconnectRequestCell last_reconnect_request;
    gui::Task<void> refresh;

    gui::AnyElement render(gui::Window& window, gui::Context<ConnTooltip>& cx);
};

gui::Entity<ConnectionIndicator> connection_indicator_new(ConnectionServices services, gui::App& app);
gui::Entity<ConnTooltip> conn_tooltip_new(
    app::ConnectionHealthPort health, HealthClock now, ReconnectRequestCell cell, gui::App& app);

// The refresh: re-evaluates and redraws only when the light's status changed.
void refresh_connection_indicator(ConnectionIndicator& indicator, gui::Context<ConnectionIndicator>& cx);
// The click: only while red, one ReconnectSockets, the click's instant kept, evaluated at once.
void request_reconnect(ConnectionIndicator& indicator, gui::Context<ConnectionIndicator>& cx);

// The application state's hold on the light.
class ConnectionIndicatorHolder final : public app::ConnectionIndicatorPort {
public:
    explicit ConnectionIndicatorHolder(gui::Entity<ConnectionIndicator> indicator)
        : m_indicator(std::move(indicator))
    {
    }
    std::optional<gui::AnyView> view(gui::App&) override { return gui::AnyView(m_indicator); }
    gui::Entity<ConnectionIndicator> const& indicator() const { return m_indicator; }

private:
    gui::Entity<ConnectionIndicator> m_indicator;
};

} // namespace kovex::features
