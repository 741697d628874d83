// The show message's way to the UI thread.
#include <kovex/app/platform/tray.h>
#include <kovex/app/platform/tray_show_relay.h>

namespace kovex::app {

std::shared_ptr<TrayShowRelay> TrayShowRelay::create(gui::App& app)
{
    return std::shared_ptr<TrayShowRelay>(new TrayShowRelay(app));
}

void TrayShowRelay::post_show()
{
    // The post happens under the lock: `cut` waits for one under way, so the executor is never
    // reached once the App is going.
    std::scoped_lock hold(m_lock);
    if (m_app)
        m_app->foreground().post_from_any_thread([self = shared_from_this()] { self->deliver(); });
}

void TrayShowRelay::cut()
{
    std::scoped_lock hold(m_lock);
    m_app = nullptr;
}

bool TrayShowRelay::is_cut() const
{
    std::scoped_lock hold(m_lock);
    return m_app == nullptr;
}

void TrayShowRelay::deliver()
{
    gui::App* app = nullptr;
    {
        std::scoped_lock hold(m_lock);
        app = m_app;
    }
    // Only the UI thread cuts, and this runs on it: the App cannot go in between.
    if (!app)
        return;
    show_from_tray(*app);
}

} // namespace kovex::app
