// The frame pacer: the ticker's ticks on a single-shot timer, armed while frames are wanted.
#include "backend/qt/frame_pacer.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace gui::qt {

namespace {

// The primary display's refresh period, 60 Hz where it names none.
int refresh_period_ms()
{
    auto const* screen = QGuiApplication::primaryScreen();
    double const rate = screen && screen->refreshRate() > 1 ? screen->refreshRate() : 60.0;
    return std::clamp(static_cast<int>(std::lround(1000.0 / rate)), 4, 50);
}

} // namespace

FramePacer::FramePacer()
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { tick(); });
}

void FramePacer::add_window(std::uint64_t window, gl::FrameTicker::Callbacks callbacks, bool visible)
{
    m_ticker.add_window(window, std::move(callbacks), visible);
    wake();
}

void FramePacer::remove_window(std::uint64_t window)
{
    m_ticker.remove_window(window);
}

void FramePacer::invalidate(std::uint64_t window)
{
    m_ticker.invalidate(window);
    wake();
}

void FramePacer::set_visible(std::uint64_t window, bool visible)
{
    m_ticker.set_visible(window, visible);
    wake();
}

void FramePacer::wake()
{
    // From idle the first tick comes at once; while frames follow each other they come a
    // refresh apart.
    if (!m_timer.isActive())
        m_timer.start(0);
}

void FramePacer::tick()
{
    ++m_ticks;
    // A tick that drew a frame keeps the timer for the next refresh; one that drew none lets
    // it stop until a window wants a frame again.
    if (m_ticker.tick() > 0)
        m_timer.start(refresh_period_ms());
}

} // namespace gui::qt
